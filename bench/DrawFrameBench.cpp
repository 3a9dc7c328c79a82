// The CPU cost of one frame of the meter display at its design size, 1000 x
// 640, under Mesa's software OpenGL on a private X server: the display created
// through the kit, a new needle reading delivered as a host delivers it, and
// one turn of the kit's event loop, which draws the frame (every NanoVG call of
// the display), lets the GL finish it and presents it. CPU time is counted for
// the whole process, so the renderer's own threads are included.
#include "ErrorNotingReporter.hpp"
#include "KitDisplay.hpp"
#include "XvfbServer.hpp"

#include "MeterDefinitions.hpp"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <memory>

namespace {

void drawFrame(benchmark::State& state)
{
    XvfbServer server;
    if (!server.running())
    {
        state.SkipWithError("Xvfb did not start");
        return;
    }
    KitDisplay display;
    if (!display.ready())
    {
        state.SkipWithError("the kit did not open the display's window");
        return;
    }
    if (static_cast<int64_t>(display.width()) != state.range(0))
        display.resize(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    display.capture();

    // A needle sweeping in small steps, and the mode showing both needles, so
    // every frame draws the most the meter face can show.
    display.deliver(tarnvu::kParamMode, static_cast<float>(tarnvu::kModeDual));
    float needle = 0.0f;
    for (auto _ : state)
    {
        needle = needle < 1.4f ? needle + 0.01f : 0.0f;
        display.deliver(tarnvu::kParamNeedle, needle);
        display.deliver(tarnvu::kParamNeedleR, 1.4f - needle);
        display.deliver(tarnvu::kParamVU, needle * 10.0f - 10.0f);
        display.deliver(tarnvu::kParamTruePeak, needle * 4.0f - 4.0f);
        display.idle();
    }
    state.counters["frames_per_cpu_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BENCHMARK(drawFrame)
    ->Args({ 1000, 640 })
    ->Args({ 1500, 960 })
    ->ArgNames({ "width", "height" })
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime();

} // namespace

// As BENCHMARK_MAIN, but a run that could not draw fails the program.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    tarnvu_bench::ErrorNotingReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Color
                                                                     : benchmark::ConsoleReporter::OO_None);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.exitStatus();
}
