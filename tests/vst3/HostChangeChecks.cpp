/*
 * Delivers each parameter change from a fixed table to a fresh processing instance while a sine
 * tone runs through a BlockRunner. The change arrives in one of four ways. The checks then cover:
 * no block refused, the block carrying the change acting as its delivery implies, the settled
 * level and VU reading, the saved component state and silence on standard output and error. Each
 * change gets its own instance, so state from one cannot reach the next.
 */
#include "HostChangeChecks.hpp"

#include "BlockRunner.hpp"
#include "CommandSupport.hpp"
#include "OutputCapture.hpp"
#include "SavedState.hpp"

#include <cmath>
#include <functional>

namespace {

// Block start is offset 0 in a tone block; later is kLaterFrame; the two flush kinds are blocks of
// no frames, placed after audio or before any.
enum class Delivery { kBlockStart, kLaterInBlock, kFlush, kFlushBeforeAudio };

// Integer division, so an odd block size rounds down.
constexpr int32_t kLaterFrame = kBlockSize / 2;

// kFlushBeforeAudio breaks out to the trailing return, so every path returns a text.
std::string describe(const Delivery delivery)
{
    switch (delivery)
    {
    case Delivery::kBlockStart: return "at the first frame of a block";
    case Delivery::kLaterInBlock: return "half way through a block";
    case Delivery::kFlush: return "in a block of no frames between blocks of audio";
    case Delivery::kFlushBeforeAudio: break;
    }
    return "in a block of no frames before any audio";
}

bool isFlush(const Delivery delivery)
{
    return delivery == Delivery::kFlush || delivery == Delivery::kFlushBeforeAudio;
}

// What a saved state holds: the program, and each input parameter by symbol.
struct SavedValues {
    // A whole number, because the state stores the program as a double that readSavedValues
    // rounds.
    long program;
    double input;
    double output;
    double response;
    double calibration;
    double mode;
    double peakThreshold;
};

struct HostChange {
    const char* title;
    double plain;
    Delivery delivery;
    // Input, in dB, set before the change (delivered the same way when the
    // change comes before any audio, else at the first block); 0 for none.
    double inputBefore;
    // The -18 dBFS tone once settled after the change: its level through the
    // plug-in in dB, and its VU reading.
    double levelDb;
    double vu;
    // What the state saved after settling must hold for this change.
    SavedValues saved;
};

// Program 3, "MASTER -10": calibration 5 (-10 dBFS, so the tone reads -8 VU),
// response 0.5, mode 0, peak threshold 4. Program 6, "PROGRAM SLOW":
// calibration 1, response 0, mode 0, peak threshold 2. A program also sets
// Input and Output to 0 dB.
const HostChange kChanges[] = {
    // title, value, delivery, Input before, level, VU,
    // saved { program, input, output, response, calibration, mode, peak threshold }
    { "Input", 6.0, Delivery::kBlockStart, 0.0, 6.0, 6.0, { 0, 6.0, 0.0, 0.5, 1, 0, 2 } },
    { "Input", -6.0, Delivery::kBlockStart, 0.0, -6.0, -6.0, { 0, -6.0, 0.0, 0.5, 1, 0, 2 } },
    { "Output", 6.0, Delivery::kBlockStart, 0.0, 6.0, 0.0, { 0, 0.0, 6.0, 0.5, 1, 0, 2 } },
    { "Output", -12.0, Delivery::kBlockStart, 0.0, -12.0, 0.0, { 0, 0.0, -12.0, 0.5, 1, 0, 2 } },
    { "Output", -12.0, Delivery::kLaterInBlock, 0.0, -12.0, 0.0, { 0, 0.0, -12.0, 0.5, 1, 0, 2 } },
    { "Input", -9.0, Delivery::kFlushBeforeAudio, 0.0, -9.0, -9.0, { 0, -9.0, 0.0, 0.5, 1, 0, 2 } },
    { "Input", 4.5, Delivery::kFlush, 0.0, 4.5, 4.5, { 0, 4.5, 0.0, 0.5, 1, 0, 2 } },
    { "Current Program", 3, Delivery::kBlockStart, 6.0, 0.0, -8.0, { 3, 0.0, 0.0, 0.5, 5, 0, 4 } },
    { "Current Program", 3, Delivery::kLaterInBlock, 6.0, 0.0, -8.0, { 3, 0.0, 0.0, 0.5, 5, 0, 4 } },
    { "Current Program", 3, Delivery::kFlush, 6.0, 0.0, -8.0, { 3, 0.0, 0.0, 0.5, 5, 0, 4 } },
    { "Current Program", 6, Delivery::kFlushBeforeAudio, 6.0, 0.0, 0.0, { 6, 0.0, 0.0, 0.0, 1, 0, 2 } },
};

// The program and the six input values of a saved state.
bool readSavedValues(const std::vector<uint8_t>& bytes, SavedValues& saved)
{
    // The first symbol that savedValue cannot find fails the whole read and may leave `saved`
    // partly filled. The program number is rounded by lround, so 2.9999999 becomes 3.
    double program = 0.0;
    const struct {
        const char* symbol;
        double* value;
    } symbols[] = {
        { "input", &saved.input }, { "output", &saved.output }, { "response", &saved.response },
        { "calibration", &saved.calibration }, { "mode", &saved.mode }, { "peak_ref", &saved.peakThreshold },
    };
    for (const auto& symbol : symbols)
        if (!savedValue(bytes, symbol.symbol, *symbol.value))
            return false;
    if (!savedValue(bytes, "__dpf_program__", program))
        return false;
    saved.program = std::lround(program);
    return true;
}

// Stops early if saving fails or the state is unreadable. Otherwise the program must match exactly
// and each value within 1e-6.
void expectSaved(const PluginInstance& instance, const SavedValues& expected, const std::string& situation,
                 CheckReport& report)
{
    std::vector<uint8_t> bytes;
    if (!report.expectInt("saving the component state " + situation, V3_OK, instance.saveState(bytes)))
        return;
    SavedValues saved {};
    if (!report.expect(readSavedValues(bytes, saved), "the state saved " + situation + " is readable",
                       "a program and six values", std::to_string(bytes.size()) + " bytes without them"))
        return;
    report.expectInt("program in the state saved " + situation, expected.program, saved.program);
    const struct {
        const char* title;
        double expected;
        double saved;
    } values[] = {
        { "Input", expected.input, saved.input },
        { "Output", expected.output, saved.output },
        { "Response", expected.response, saved.response },
        { "Calibration", expected.calibration, saved.calibration },
        { "Mode", expected.mode, saved.mode },
        { "Peak Threshold", expected.peakThreshold, saved.peakThreshold },
    };
    for (const auto& value : values)
        report.expectNear(quoted(value.title) + " in the state saved " + situation, value.expected, 1e-6,
                          value.saved);
}

void checkHostChange(const HostModule& module, const HostChange& change, CheckReport& report)
{
    const std::unique_ptr<PluginInstance> instance = newProcessingInstance(module, report);
    if (instance == nullptr)
        return;
    const ParameterEntry* const entry = requireParameter(*instance, change.title, report);
    const ParameterEntry* const input = requireParameter(*instance, "Input", report);
    OutputCapture output;
    // Nothing is processed if either parameter is missing or output cannot be captured.
    if (entry == nullptr || input == nullptr
        || !report.expect(output.ok(), "capturing standard output and error around processing", "possible",
                          output.error()))
        return;

    BlockRunner runner(*instance, kBlockSize);
    const SignalSource tone = sineSource(kToneAmplitude, kToneFrequency, kSampleRate);
    int refused = 0;
    // Capture is opened only around the call, so only text printed while processing is checked.
    // Each call that returns false adds one to `refused`.
    const auto process = [&](const std::function<bool()>& call) {
        output.begin();
        refused += call() ? 0 : 1;
        output.end();
    };
    const auto runTone = [&](const int64_t frames) { process([&] { return runner.run(frames, tone); }); };
    const auto runFlush = [&] { process([&] { return runner.runFlush(); }); };

    // When the change comes before audio, the Input edit goes in its own block of no frames;
    // otherwise it is pending when the first settle block runs.
    if (change.inputBefore != 0.0)
    {
        runner.edit(input->id, instance->plainToNormalised(input->id, change.inputBefore));
        if (change.delivery == Delivery::kFlushBeforeAudio)
            runFlush();
    }
    // Except before audio, the tone settles first, so levelBefore is the settled level without the
    // change.
    if (change.delivery != Delivery::kFlushBeforeAudio)
        runTone(kSettleFrames);
    const double levelBefore = runner.lastBlockGainDb();

    const double normalised = instance->plainToNormalised(entry->id, change.plain);
    // Only the later-in-block delivery moves the edit off frame 0.
    runner.edit(entry->id, normalised, change.delivery == Delivery::kLaterInBlock ? kLaterFrame : 0);
    if (isFlush(change.delivery))
        runFlush();
    else
        runTone(kBlockSize);
    const double levelOfCarrier = runner.lastBlockGainDb();
    // Settles after the change so the final level and VU reflect it.
    runTone(kSettleFrames);

    std::string situation = "after " + quoted(change.title) + " = " + formatNumber(change.plain) + " "
                          + describe(change.delivery);
    if (change.inputBefore != 0.0)
        situation += " (Input " + formatNumber(change.inputBefore) + " dB before)";

    // Every call through `process` counts toward this total, flushes included.
    report.expectInt("blocks refused " + situation, 0, refused);
    // A change at the first frame acts from there; a later one after the block.
    if (change.delivery == Delivery::kBlockStart)
        report.expect(std::fabs(levelOfCarrier - levelBefore) > 0.1,
                      "the block that carries the change " + situation + " moves the level",
                      "away from " + formatNumber(levelBefore) + " dB", formatNumber(levelOfCarrier) + " dB");
    else if (change.delivery == Delivery::kLaterInBlock)
        report.expectNear("level (dB) of the block that carries the change " + situation, levelBefore, 0.01,
                          levelOfCarrier);
    // Within 0.01 dB. In the table, Output rows move the level but keep VU at 0, while Input rows
    // move both.
    report.expectNear("tone level through the plug-in (dB) " + situation, change.levelDb, 0.01,
                      runner.lastBlockGainDb());
    // The VU reading must be within 0.1 of the table value.
    expectReading(runner, *instance, "VU", change.vu, 0.1, situation, report);
    expectSaved(*instance, change.saved, situation, report);
    const std::string printed = output.text();
    report.expect(printed.empty(), "nothing printed while processing " + situation, "nothing",
                  describeCapturedText(printed));
}

} // namespace

// Runs each entry of kChanges in table order.
void checkHostChanges(const HostModule& module, CheckReport& report)
{
    for (const HostChange& change : kChanges)
        checkHostChange(module, change, report);
}
