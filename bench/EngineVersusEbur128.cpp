// Cost of the meter's processing routine per stereo frame, next to
// libebur128's true-peak measurement on the same signal at the same block
// sizes, with the engine's speed-up over it.
#include "KitEngine.hpp"
#include "MusicLikeSignal.hpp"
#include "PerFrameReporter.hpp"

#include <benchmark/benchmark.h>
#include <ebur128.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

using DISTRHO::KitEngine;
using tarnvu_bench::StereoSignal;

namespace {

// Passed to the engine and, as an unsigned long, to libebur128, so both meters run at 48 kHz.
constexpr double kSampleRate = 48000.0;
// A power of two, so every block size tiles the signal exactly; about 1.4 s.
constexpr std::size_t kSignalFrames = std::size_t(1) << 16;
// Fixed, so every run measures the same samples.
constexpr unsigned kSignalSeed = 1402u;
// Each size divides kSignalFrames, so the signal holds 2048, 128 and 16 whole blocks and the
// wrap-around in the loops lands back on frame 0.
constexpr uint32_t kBlockSizes[] = { 32, 512, 4096 };

struct MeterMode {
    const char* key;   // in benchmark names, which filters treat as regular expressions
    const char* label; // as the meter shows it
    int32_t value;
};
constexpr MeterMode kMeterModes[] = {
    { "sum", "L+R", tarnvu::kModeSum },
    { "dual", "L | R", tarnvu::kModeDual },
};

// Built on the first call and kept in a function-local static, so it is generated once per
// program; each benchmark calls it before its timed loop, so generation never counts in a run's
// time.
const StereoSignal& benchSignal()
{
    static const StereoSignal signal = tarnvu_bench::makeMusicLikeSignal(kSignalFrames, kSampleRate, kSignalSeed);
    return signal;
}

// Each iteration is one block, the blocks walking through the signal.
void engineBlocks(benchmark::State& state, int32_t mode, uint32_t blockSize)
{
    const StereoSignal& signal = benchSignal();
    KitEngine engine(kSampleRate, blockSize);
    engine.set(tarnvu::kParamMode, static_cast<float>(mode));
    std::vector<float> outL(blockSize), outR(blockSize);
    float* outputs[2] = { outL.data(), outR.data() };

    std::size_t position = 0;
    for (auto _ : state)
    {
        // Reads blockSize frames starting at position; the exact tiling keeps position + blockSize
        // within the signal.
        const float* inputs[2] = { &signal.left[position], &signal.right[position] };
        engine.kit().run(inputs, outputs, blockSize);
        // Reading the first output sample keeps the compiler from treating the block's work as
        // unused.
        benchmark::DoNotOptimize(outputs[0][0]);
        position = (position + blockSize) % kSignalFrames;
    }
    // Counting frames as items makes the reported rate frames per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * blockSize);
}

void ebur128TruePeakBlocks(benchmark::State& state, uint32_t blockSize)
{
    // The interleaved copy is made before timing starts; it holds two floats per stereo frame,
    // hence the index 2 * position below.
    const std::vector<float> frames = benchSignal().interleaved();
    ebur128_state* meter = ebur128_init(2, static_cast<unsigned long>(kSampleRate), EBUR128_MODE_TRUE_PEAK);
    if (meter == nullptr)
    {
        state.SkipWithError("libebur128 could not be set up");
        return;
    }

    std::size_t position = 0;
    for (auto _ : state)
    {
        if (ebur128_add_frames_float(meter, &frames[2 * position], blockSize) != EBUR128_SUCCESS)
        {
            state.SkipWithError("libebur128 refused the frames");
            break;
        }
        position = (position + blockSize) % kSignalFrames;
    }
    // Read once after the loop, outside the timed part, so the measurement has an observable
    // result; only channel 0 is queried.
    double peak = 0.0;
    ebur128_true_peak(meter, 0, &peak);
    benchmark::DoNotOptimize(peak);
    ebur128_destroy(&meter);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * blockSize);
}

void registerBenchmarks(tarnvu_bench::PerFrameReporter& reporter)
{
    for (const uint32_t block : kBlockSizes)
    {
        // Gives names such as libebur128_true_peak/512 and engine/dual/512, which the reporter
        // matches to runs by function name; registering the reference ahead of both engine modes
        // at each block size lets its run come first.
        const std::string reference = "libebur128_true_peak/" + std::to_string(block);
        benchmark::RegisterBenchmark(reference.c_str(), ebur128TruePeakBlocks, block)->UseRealTime();
        reporter.describeReference(reference, "libebur128", block);

        for (const MeterMode& mode : kMeterModes)
        {
            const std::string name = std::string("engine/") + mode.key + "/" + std::to_string(block);
            // UseRealTime makes wall-clock time, which the reporter turns into ns per frame,
            // decide the iteration count.
            benchmark::RegisterBenchmark(name.c_str(), engineBlocks, mode.value, block)->UseRealTime();
            reporter.describeSubject(name, std::string("engine ") + mode.label, block);
        }
    }
}

float linearToDb(double linear)
{
    return static_cast<float>(20.0 * std::log10(linear));
}

// Both meters read the whole signal once: their true peaks agree to a fraction
// of a dB (the engine tests hold them to it), which shows that both measured
// the same thing.
void printTruePeaks(std::ostream& out)
{
    const StereoSignal& signal = benchSignal();
    constexpr uint32_t kBlock = 512;

    KitEngine engine(kSampleRate, kBlock);
    std::vector<float> outL(kBlock), outR(kBlock);
    float* outputs[2] = { outL.data(), outR.data() };
    // The engine reads the whole signal once, as 128 blocks of 512, since 512 divides
    // kSignalFrames.
    for (std::size_t position = 0; position < kSignalFrames; position += kBlock)
    {
        const float* inputs[2] = { &signal.left[position], &signal.right[position] };
        engine.kit().run(inputs, outputs, kBlock);
    }

    const std::vector<float> frames = signal.interleaved();
    double left = 0.0, right = 0.0;
    ebur128_state* meter = ebur128_init(2, static_cast<unsigned long>(kSampleRate), EBUR128_MODE_TRUE_PEAK);
    if (meter == nullptr)
        return;
    // libebur128 takes the whole signal in a single call, and the larger of its two channel peaks
    // is printed beside the engine's single reading.
    ebur128_add_frames_float(meter, frames.data(), kSignalFrames);
    ebur128_true_peak(meter, 0, &left);
    ebur128_true_peak(meter, 1, &right);
    ebur128_destroy(&meter);

    char line[160];
    std::snprintf(line, sizeof line, "True peak of the signal: engine %.2f dBTP, libebur128 %.2f dBTP\n",
                  engine.get(tarnvu::kParamTruePeak), linearToDb(left > right ? left : right));
    out << line;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    tarnvu_bench::PerFrameReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                                  : benchmark::ConsoleReporter::OO_Tabular);
    // Registration comes before the runs because it records each name's column and block size in
    // the reporter, which ReportRuns needs.
    registerBenchmarks(reporter);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The summary and true-peak lines are printed after every run, so they appear below the
    // console table.
    reporter.printSummary(std::cout);
    printTruePeaks(std::cout);
    benchmark::Shutdown();
    return reporter.exitStatus();
}
