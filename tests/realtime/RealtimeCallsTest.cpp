// What the plug-in bindings call on the audio thread must neither allocate nor
// take a lock: the processing routine in every mode, at every block size, in
// place or not, and after any change; the parameter setter and the program
// loader too, which a host's queued changes and a MIDI program change reach
// on that thread; and the parameter reads that follow each block.
#include "CallTally.hpp"
#include "KitEngine.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

using DISTRHO::KitEngine;
using DISTRHO::PluginExporter;

namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kLongestBlock = 4096;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A quarter second of a loud tone that drives the needles onto their stop and
// lights the LED; 1.8 s of silence in which the needles fall back onto their
// rest and the held peak runs out of its hold and falls; then a quarter second
// of a quiet tone with samples that no converter delivers.
std::vector<float> exerciseChannel(double frequency)
{
    constexpr size_t kTone = 3 * kLongestBlock;
    constexpr size_t kSilence = 21 * kLongestBlock;
    std::vector<float> channel(kTone + kSilence + kTone, 0.0f);
    for (size_t i = 0; i < kTone; ++i)
    {
        const double phase = 2.0 * M_PI * frequency * static_cast<double>(i) / kRate;
        channel[i] = static_cast<float>(0.95 * std::sin(phase));
        channel[kTone + kSilence + i] = static_cast<float>(0.05 * std::sin(phase));
    }
    const float oddities[] = { kNaN, kInf, -kInf, 1e30f, -1e30f, 1e-40f };
    for (size_t k = 0; k < sizeof(oddities) / sizeof(oddities[0]); ++k)
        channel[kTone + kSilence + 1000 * (k + 1)] = oddities[k];
    return channel;
}

// The engine as a binding drives it, with every buffer allocated beforehand.
class AudioThread
{
public:
    AudioThread()
        : fEngine(kRate, kLongestBlock),
          fSignalL(exerciseChannel(997.0)),
          fSignalR(exerciseChannel(1499.0)),
          fOutL(kLongestBlock),
          fOutR(kLongestBlock)
    {
    }

    PluginExporter& kit() { return fEngine.kit(); }
    size_t signalFrames() const { return fSignalL.size(); }

    // Runs `frames` frames of the signal in blocks of `blockSize`, each one
    // followed by a read of every parameter, and counts what that called.
    Tally runBlocks(uint32_t blockSize, size_t frames, bool inPlace)
    {
        Tally tally;
        // Empty blocks cover no frames; a few dozen of them stand for the stretch.
        const size_t blocks = blockSize == 0 ? 64 : (frames + blockSize - 1) / blockSize;
        for (size_t block = 0; block < blocks; ++block)
        {
            if (fPosition + blockSize > fSignalL.size())
                fPosition = 0;
            const float* inputs[2] = { &fSignalL[fPosition], &fSignalR[fPosition] };
            float* outputs[2] = { fOutL.data(), fOutR.data() };
            if (inPlace)
            {
                std::copy_n(inputs[0], blockSize, fOutL.data());
                std::copy_n(inputs[1], blockSize, fOutR.data());
                inputs[0] = fOutL.data();
                inputs[1] = fOutR.data();
            }
            fPosition += blockSize;

            tarnvu_counting_start();
            kit().run(inputs, outputs, blockSize);
            for (uint32_t index = 0; index < tarnvu::kParamCount; ++index)
                fReadings[index] = kit().getParameterValue(index);
            tally.add(tarnvu_counting_stop());
        }
        return tally;
    }

    Tally counted(const std::function<void()>& action)
    {
        Tally tally;
        tarnvu_counting_start();
        action();
        tally.add(tarnvu_counting_stop());
        return tally;
    }

    float reading(uint32_t index) const { return fReadings[index]; }

private:
    KitEngine fEngine;
    std::vector<float> fSignalL, fSignalR, fOutL, fOutR;
    size_t fPosition = 0;
    float fReadings[tarnvu::kParamCount] = {};
};

// ---- every block size in every mode ----------------------------------------

using BlockCase = std::tuple<uint32_t, float, bool>;

class BlocksInEveryMode : public ::testing::TestWithParam<BlockCase>
{
};

TEST_P(BlocksInEveryMode, AllocateNothingAndTakeNoLock)
{
    const uint32_t blockSize = std::get<0>(GetParam());
    const float mode = std::get<1>(GetParam());
    const bool inPlace = std::get<2>(GetParam());

    AudioThread audio;
    audio.kit().setParameterValue(tarnvu::kParamMode, mode);
    const Tally tally = audio.runBlocks(blockSize, audio.signalFrames(), inPlace);

    expectNoHeapOrLockCalls(tally);
    if (blockSize > 0)
    {
        // The blocks did carry the signal through the meters.
        EXPECT_GT(audio.reading(tarnvu::kParamTruePeak), -6.0f);
    }
}

// 0 frames is a block too; 441 leaves a remainder against every power of two.
INSTANTIATE_TEST_SUITE_P(Realtime, BlocksInEveryMode,
                         ::testing::Combine(::testing::Values(0u, 1u, 32u, 441u, 512u, 4096u),
                                            ::testing::Values(0.0f, 1.0f, 2.0f, 3.0f, 4.0f, 7.0f, -1.0f, kNaN),
                                            ::testing::Bool()));

// ---- changes between and during blocks ---------------------------------------

struct Change {
    std::string name;
    std::function<void(PluginExporter&)> apply;
    bool onAudioThread; // whether the bindings may make this change there
};

std::vector<Change> everyChange()
{
    std::vector<Change> changes;
    for (uint32_t program = 0; program < static_cast<uint32_t>(tarnvu::kPresetCount); ++program)
        changes.push_back({ "program " + std::to_string(program),
                            [program](PluginExporter& kit) { kit.loadProgram(program); }, true });

    for (uint32_t index = 0; index < tarnvu::kFirstOutputParam; ++index)
    {
        const tarnvu::ParameterLimits& limits = tarnvu::kParamLimits[index];
        const float values[] = { limits.min, limits.max, limits.def, limits.min - 1000.0f, limits.max + 1000.0f,
                                 kNaN, kInf, -kInf };
        for (const float value : values)
            changes.push_back({ "parameter " + std::to_string(index) + " = " + std::to_string(value),
                                [index, value](PluginExporter& kit) { kit.setParameterValue(index, value); }, true });
    }

    for (const double rate : { 22050.0, 44100.0, 96000.0, 192000.0, 48000.0 })
        changes.push_back({ "sample rate " + std::to_string(rate),
                            [rate](PluginExporter& kit) { kit.setSampleRate(rate, true); }, false });

    changes.push_back({ "deactivate and activate",
                        [](PluginExporter& kit) {
                            kit.deactivate();
                            kit.activate();
                        },
                        false });
    return changes;
}

TEST(RealtimeChanges, NeitherTheChangeNorTheBlocksAfterItAllocateOrLock)
{
    constexpr uint32_t kBlockSizes[] = { 1, 32, 441, 512, 4096 };
    AudioThread audio;
    size_t step = 0;
    for (const Change& change : everyChange())
    {
        SCOPED_TRACE(change.name);
        const Tally ofChange = audio.counted([&] { change.apply(audio.kit()); });
        if (change.onAudioThread)
            expectNoHeapOrLockCalls(ofChange);

        const uint32_t blockSize = kBlockSizes[step++ % (sizeof(kBlockSizes) / sizeof(kBlockSizes[0]))];
        expectNoHeapOrLockCalls(audio.runBlocks(blockSize, 3 * kLongestBlock, step % 2 == 0));
    }
}

} // namespace
