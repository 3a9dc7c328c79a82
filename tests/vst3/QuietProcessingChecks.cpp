/*
 * Checks that processing prints nothing to standard output or error, and that it behaves the same
 * whether or not the host passes an output parameter change list. checkProcessingWithoutOutputList
 * runs two instances in lockstep through Lockstep, with one capture each. It compares every output
 * sample, the level change after an Input edit, the saved state and its restore, and the meter
 * readings once the list returns. checkQuietProcessing runs checkQuietBlocks with and then without
 * a list, editing named parameters between captured blocks. Captures are begun only around
 * processing calls, so the report's own printing is never caught.
 */
#include "QuietProcessingChecks.hpp"

#include "BlockRunner.hpp"
#include "CommandSupport.hpp"
#include "OutputCapture.hpp"

#include <cmath>
#include <functional>

namespace {

// The Input edit in dB; the level, state and restore checks all expect this value back.
constexpr double kInputGainDb = 6.0;

std::string listWording(const bool passed)
{
    return passed ? "with an output change list" : "without an output change list";
}

// False stops the caller before any processing, since nothing printed could be seen.
bool captureReady(const OutputCapture& capture, CheckReport& report)
{
    return report.expect(capture.ok(), "capturing standard output and error around processing", "possible",
                         capture.error());
}

// text() rereads the whole file, so this covers every begin/end pair of the capture.
void expectNothingPrinted(const OutputCapture& capture, const std::string& what, CheckReport& report)
{
    const std::string text = capture.text();
    report.expect(text.empty(), "nothing printed to standard output or error while processing " + what, "nothing",
                  describeCapturedText(text));
}

// One instance fed with an output list, one without, block for block alike.
struct Lockstep {
    // References only; the runners belong to the caller and must outlive the lockstep.
    BlockRunner& listed;
    BlockRunner& unlisted;
    OutputCapture listedOutput;
    OutputCapture unlistedOutput;
    // Counts refused calls across both instances.
    int refused = 0;
    // Counts (channel, frame) positions whose floats compare unequal; a NaN on either side also
    // counts.
    long long samplesDiffering = 0;

    Lockstep(BlockRunner& withList, BlockRunner& withoutList)
        : listed(withList),
          unlisted(withoutList)
    {
    }

    // Only the processing call runs under the capture; the comparison of the
    // two blocks' audio follows it.
    void step(const std::function<bool(BlockRunner&)>& process)
    {
        // Each instance has its own capture, so a print can be traced to the listed or the
        // unlisted side.
        listedOutput.begin();
        const bool listedOk = process(listed);
        listedOutput.end();
        unlistedOutput.begin();
        const bool unlistedOk = process(unlisted);
        unlistedOutput.end();
        refused += (listedOk ? 0 : 1) + (unlistedOk ? 0 : 1);

        // The listed runner's frame count is used for both outputs.
        const int32_t frames = listed.lastBlockFrames();
        for (int channel = 0; channel < 2; ++channel)
            for (int32_t i = 0; i < frames; ++i)
            {
                const size_t at = static_cast<size_t>(i);
                // Exact comparison: any difference in a sample adds 1.
                samplesDiffering += listed.lastBlockOutput(channel)[at] != unlisted.lastBlockOutput(channel)[at];
            }
    }

    void run(const int64_t frames, const SignalSource& source)
    {
        // Rounds up to whole blocks: with a block size of 512, a request for 1000 frames runs two
        // blocks, 1024 frames.
        for (int64_t done = 0; done < frames; done += kBlockSize)
            step([&](BlockRunner& runner) { return runner.run(kBlockSize, source); });
    }
};

} // namespace

void checkProcessingWithoutOutputList(const HostModule& module, CheckReport& report)
{
    // Two separate instances, so neither's state affects the other.
    const std::unique_ptr<PluginInstance> listedInstance = newProcessingInstance(module, report);
    const std::unique_ptr<PluginInstance> unlistedInstance = newProcessingInstance(module, report);
    if (listedInstance == nullptr || unlistedInstance == nullptr)
        return;
    // The id found here is used for the edits to both instances.
    const ParameterEntry* const input = requireParameter(*unlistedInstance, "Input", report);
    if (input == nullptr)
        return;

    BlockRunner withList(*listedInstance, kBlockSize);
    BlockRunner withoutList(*unlistedInstance, kBlockSize);
    withoutList.passOutputList(false);
    Lockstep lockstep(withList, withoutList);
    // Both captures must work before any block runs.
    if (!captureReady(lockstep.listedOutput, report) || !captureReady(lockstep.unlistedOutput, report))
        return;

    // The tone settles, an Input edit arrives as an input change, an empty
    // block comes in the middle of the glide, and the new level settles.
    const SignalSource tone = sineSource(kToneAmplitude, kToneFrequency, kSampleRate);
    lockstep.run(kSettleFrames, tone);
    // The reference level for the gain change, taken before the edit.
    const double levelBefore = withoutList.lastBlockGainDb();
    // Converted once by one controller and sent to both, so the two instances receive identical
    // input changes.
    const double inputNormalised = unlistedInstance->plainToNormalised(input->id, kInputGainDb);
    withList.edit(input->id, inputNormalised);
    withoutList.edit(input->id, inputNormalised);
    lockstep.run(kBlockSize, tone);
    // The empty block falls one block after the edit, in the middle of the glide.
    lockstep.step([](BlockRunner& runner) { return runner.runEmptyBlock(); });
    lockstep.run(kSettleFrames, tone);

    const std::string situation = "after Input +6 dB, passed without an output change list";
    // Any nonzero count means a process call was refused on either side.
    report.expectInt("blocks refused, with and without an output change list", 0, lockstep.refused);
    expectNothingPrinted(lockstep.unlistedOutput,
                         "blocks without an output change list (a tone, an Input change, an empty block)", report);
    expectNothingPrinted(lockstep.listedOutput,
                         "blocks with an output change list (a tone, an Input change, an empty block)", report);
    report.expectInt("output samples that differ between processing with and without an output change list", 0,
                     lockstep.samplesDiffering);
    // The level must move by the Input gain within 0.01 dB.
    report.expectNear("audio level change (dB) " + situation, kInputGainDb, 0.01,
                      withoutList.lastBlockGainDb() - levelBefore);

    // The edit is in the component's state, as it is with a list.
    std::vector<uint8_t> unlistedState;
    std::vector<uint8_t> listedState;
    report.expectInt("saving the component state " + situation, V3_OK, unlistedInstance->saveState(unlistedState));
    report.expectInt("saving the component state after the same blocks with an output change list", V3_OK,
                     listedInstance->saveState(listedState));
    // The two states are compared byte for byte; the reported sizes show what was compared.
    report.expect(unlistedState == listedState,
                  "component state identical after the same blocks with and without an output change list",
                  std::to_string(listedState.size()) + " identical bytes",
                  std::to_string(unlistedState.size()) + " bytes that differ");
    // A fresh instance, not processing, shows the edit travels in the state alone.
    if (const std::unique_ptr<PluginInstance> restored = newInstance(module, report))
    {
        report.expectInt("restoring that state into a fresh instance", V3_OK, restored->restoreState(unlistedState));
        report.expectNear("\"Input\" restored from the state saved " + situation, kInputGainDb, 1e-6,
                          restored->plain(input->id));
    }

    // The meter ran all along: the first block that brings a list again
    // brings its readings, and the controller takes them.
    withoutList.passOutputList(true);
    // A new capture, so this block's output is judged on its own.
    OutputCapture firstListedOutput;
    if (!captureReady(firstListedOutput, report))
        return;
    firstListedOutput.begin();
    const bool firstListedOk = withoutList.run(kBlockSize, tone);
    firstListedOutput.end();
    report.expect(firstListedOk, "the first block with an output change list after blocks without", "accepted",
                  "refused");
    expectNothingPrinted(firstListedOutput, "the first block with an output change list after blocks without",
                         report);
    const std::string again = "in the first block with an output change list after 3 s without";
    // The tone's peak in dBFS plus the gain: an amplitude of 0.5 gives 20·log10(0.5) ≈ −6.02 dB,
    // plus 6 gives about −0.02 dB.
    const double truePeak = 20.0 * std::log10(kToneAmplitude) + kInputGainDb;
    expectReading(withoutList, *unlistedInstance, "VU", kInputGainDb, 0.1, again, report);
    expectReading(withoutList, *unlistedInstance, "VU R", kInputGainDb, 0.1, again, report);
    expectReading(withoutList, *unlistedInstance, "True Peak", truePeak, 0.1, again, report);
    // Reading VU from the controller shows that process() passed the meter's output changes on.
    if (const ParameterEntry* const vu = requireParameter(*unlistedInstance, "VU", report))
        report.expectNear("\"VU\" in the controller " + again, kInputGainDb, 0.1, unlistedInstance->plain(vu->id));
    report.expectNear("\"Input\" in the controller " + situation, kInputGainDb, 1e-6,
                      unlistedInstance->plain(input->id));
}

namespace {

// A parameter title and the plain value to set through plainToNormalised.
struct Edit {
    const char* title;
    double plain;
};

// Programs first: a program change moves the other parameters in the
// controller, so the edits after it still change something.
const Edit kEdits[] = {
    { "Current Program", 2.0 }, { "Input", -4.5 }, { "Output", -7.25 }, { "Response", 0.3 },
    { "Calibration", 4.0 }, { "Mode", 3.0 }, { "Peak Threshold", 0.0 },
};

// One capture spans every processing call in the run.
void checkQuietBlocks(const HostModule& module, const bool passList, CheckReport& report)
{
    const std::unique_ptr<PluginInstance> instance = newProcessingInstance(module, report);
    if (instance == nullptr)
        return;
    BlockRunner runner(*instance, kBlockSize);
    runner.passOutputList(passList);
    OutputCapture output;
    if (!captureReady(output, report))
        return;

    // Counts refused process calls.
    int refused = 0;
    // Edits go to the controller outside the capture: only processing is watched.
    const auto process = [&](const std::function<bool()>& call) {
        output.begin();
        refused += call() ? 0 : 1;
        output.end();
    };
    const SignalSource tone = sineSource(kToneAmplitude, kToneFrequency, kSampleRate);
    const SignalSource loud = sineSource(0.9, kToneFrequency, kSampleRate);
    const SignalSource silence = sineSource(0.0, kToneFrequency, kSampleRate);
    // Frame counts truncated from the rate: at 44100 Hz these are 22050 and 4410.
    const int64_t halfSecond = static_cast<int64_t>(kSampleRate / 2);
    const int64_t tenthSecond = static_cast<int64_t>(kSampleRate / 10);

    process([&] { return runner.run(halfSecond, tone); });
    for (const Edit& edit : kEdits)
    {
        // A missing parameter is reported by requireParameter and its edit skipped, but the block
        // still runs.
        if (const ParameterEntry* const entry = requireParameter(*instance, edit.title, report))
            runner.edit(entry->id, instance->plainToNormalised(entry->id, edit.plain));
        process([&] { return runner.run(tenthSecond, tone); });
    }
    // The first empty block carries this edit and the second carries none, giving empty blocks
    // with and without an edit.
    if (const ParameterEntry* const entry = requireParameter(*instance, "Input", report))
        runner.edit(entry->id, instance->plainToNormalised(entry->id, 0.0));
    process([&] { return runner.runEmptyBlock(); });
    process([&] { return runner.runEmptyBlock(); });
    // Over the -12 dBTP threshold: the LED lights and the hold catches it;
    // then silence lets both fall back.
    process([&] { return runner.run(halfSecond, loud); });
    process([&] { return runner.run(halfSecond, silence); });

    const std::string mode = listWording(passList);
    report.expectInt("blocks refused " + mode + " (edits, empty blocks, a loud tone)", 0, refused);
    // Both the audio and the output change values must be finite.
    report.expect(runner.audioFinite() && runner.outputsFinite(),
                  "audio and output changes finite " + mode + " (edits, empty blocks, a loud tone)", "yes", "no");
    expectNothingPrinted(output,
                         "blocks " + mode + ": a tone, an edit of every parameter, empty blocks with and without "
                         "an edit, a loud tone, silence",
                         report);
}

} // namespace

void checkQuietProcessing(const HostModule& module, CheckReport& report)
{
    // Each run builds its own instance, so the second starts fresh.
    checkQuietBlocks(module, true, report);
    checkQuietBlocks(module, false, report);
}
