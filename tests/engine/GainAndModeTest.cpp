// Gain stage, meter modes, empty blocks and in-place processing.
#include "KitEngine.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

using namespace DISTRHO;
using namespace tarnvu;
using tarnvu_test::kToneAmplitude;

namespace {

// The six published readings, in the order the meter parameters are declared.
struct Readings {
    float needle, needleR, vu, vuR, truePeak, led;
};

Readings readingsOf(KitEngine& engine)
{
    return { engine.get(kParamNeedle), engine.get(kParamNeedleR), engine.get(kParamVU),
             engine.get(kParamVUR), engine.get(kParamTruePeak), engine.get(kParamPeakLed) };
}

// A fresh engine per call, so one case's held peak or needle state never carries into the next.
Readings meterStereo(float mode, const std::vector<float>& left, const std::vector<float>& right)
{
    KitEngine engine;
    engine.set(kParamMode, mode);
    tarnvu_test::runBlocks(engine, left, right);
    return readingsOf(engine);
}

} // namespace

TEST(Processing, EmptyBlockPublishesTheRestingReadings)
{
    KitEngine engine;
    // A zero-length run gets null buffers; it must read nothing yet still publish the readings.
    engine.kit().run(nullptr, nullptr, 0);
    const Readings r = readingsOf(engine);
    EXPECT_EQ(r.needle, 0.0f);
    EXPECT_EQ(r.needleR, 0.0f);
    // The resting VU reads -80, below the declared -40 minimum, and the true peak rests near -89.9
    // rather than at its -90 default.
    EXPECT_EQ(r.vu, -80.0f);
    EXPECT_EQ(r.vuR, -80.0f);
    EXPECT_FLOAT_EQ(r.truePeak, -89.897003f);
    EXPECT_EQ(r.led, 0.0f);
}

TEST(Processing, EmptyBlockLeavesTheStateAsItWas)
{
    KitEngine engine;
    const std::vector<float> tone = tarnvu_test::sine(kToneAmplitude, 1000, 48000, 4800);
    // 4800 samples of 1 kHz set the meter moving, so the empty run has live state to leave alone.
    engine.process(tone.data(), tone.data(), 4800);
    const Readings before = readingsOf(engine);
    engine.kit().run(nullptr, nullptr, 0);
    const Readings after = readingsOf(engine);
    EXPECT_EQ(after.needle, before.needle);
    EXPECT_EQ(after.truePeak, before.truePeak);
    // One more sample moves the needle, showing the state was still live after the empty run.
    engine.process(tone.data(), tone.data(), 1);
    EXPECT_NE(engine.get(kParamNeedle), before.needle);
}

TEST(Processing, SilenceStaysAtRest)
{
    KitEngine engine;
    const std::vector<float> silence(48000, 0.0f);
    tarnvu_test::runBlocks(engine, silence, silence);
    const Readings r = readingsOf(engine);
    EXPECT_EQ(r.needle, 0.0f);
    EXPECT_EQ(r.needleR, 0.0f);
    EXPECT_EQ(r.vu, -80.0f);
    EXPECT_FLOAT_EQ(r.truePeak, -89.897003f);
    // Silence in gives exact zeros out through the gain stage.
    for (float s : engine.outL)
        EXPECT_EQ(s, 0.0f);
}

TEST(Modes, SourcesOfTheTwoNeedles)
{
    const std::vector<float> tone = tarnvu_test::sine(kToneAmplitude, 1000, 48000, 48000);
    const std::vector<float> silence(tone.size(), 0.0f);
    const Readings moving = meterStereo(0.0f, tone, tone);
    // A full tone on both channels in L+R must swing the needle past 0.9, which makes 0.1 a clear
    // threshold for "moves" in the cases below.
    ASSERT_GT(moving.needle, 0.9f);

    struct Case { const char* name; float mode; const std::vector<float>& left; const std::vector<float>& right;
                  bool needleMoves; bool needleRMoves; } cases[] = {
        { "Side with identical channels", 3.0f, tone, tone, false, false },
        { "L | R with the left only", 4.0f, tone, silence, true, false },
        { "L | R with the right only", 4.0f, silence, tone, false, true },
        { "Left with the right only", 1.0f, silence, tone, false, false },
        { "Right with the right only", 2.0f, silence, tone, true, true },
        { "0.5 rounds to Left", 0.5f, silence, tone, false, false },
        { "4.6 falls back to L+R", 4.6f, silence, tone, true, true },
        { "-1 falls back to L+R", -1.0f, silence, tone, true, true },
        { "NaN falls back to L+R", NAN, silence, tone, true, true },
    };
    // Mode values round before use: 0.5 becomes 1 (Left), while 4.6 becomes 5, past the last mode,
    // and like -1 and NaN falls back to L+R.
    for (const Case& c : cases)
    {
        const Readings r = meterStereo(c.mode, c.left, c.right);
        EXPECT_EQ(r.needle > 0.1f, c.needleMoves) << c.name;
        EXPECT_EQ(r.needleR > 0.1f, c.needleRMoves) << c.name;
        EXPECT_GT(r.truePeak, -16.0f) << c.name << ": the true peak follows the signal in every mode";
        // Only L | R drives the two needles separately; every other mode must publish identical
        // left and right readings.
        if (c.mode != 4.0f)
        {
            EXPECT_EQ(r.needle, r.needleR) << c.name;
            EXPECT_EQ(r.vu, r.vuR) << c.name;
        }
    }
}

TEST(Modes, LevelsOfATwoChannelTone)
{
    // A tone at the calibration level reads 0 VU; half of it reads 20 log10(0.5)
    // = -6.02 VU; a needle with nothing to show rests at the -80 VU floor.
    const std::vector<float> tone = tarnvu_test::sine(kToneAmplitude, 1000, 48000, 2 * 48000);
    // The inverted tone lets Side, half the difference of the channels, reach full level, and
    // shows that polarity does not change an L | R reading.
    const std::vector<float> inverted = tarnvu_test::sine(-kToneAmplitude, 1000, 48000, 2 * 48000);
    const std::vector<float> half = tarnvu_test::sine(0.5f * kToneAmplitude, 1000, 48000, 2 * 48000);
    const std::vector<float> silence(tone.size(), 0.0f);
    struct Case { const char* name; float mode; const std::vector<float>& left; const std::vector<float>& right;
                  // L+R averages the channels, so one channel alone gives half the level, 20
                  // log10(0.5) = -6.02 VU; Side of one channel alone reads the same, and in L | R
                  // the silent side rests at -80.
                  float vu; float vuR; } cases[] = {
        { "L+R, the left only", 0.0f, tone, silence, -6.02f, -6.02f },
        { "L+R, both", 0.0f, tone, tone, 0.0f, 0.0f },
        { "Side, opposite channels", 3.0f, tone, inverted, 0.0f, 0.0f },
        { "Side, the left only", 3.0f, tone, silence, -6.02f, -6.02f },
        { "Side, the right only", 3.0f, silence, tone, -6.02f, -6.02f },
        { "L | R, the left only", 4.0f, tone, silence, 0.0f, -80.0f },
        { "L | R, the right only", 4.0f, silence, tone, -80.0f, 0.0f },
        { "L | R, the right at half", 4.0f, inverted, half, 0.0f, -6.02f },
    };
    for (const Case& c : cases)
    {
        const Readings r = meterStereo(c.mode, c.left, c.right);
        EXPECT_NEAR(r.vu, c.vu, 0.03f) << c.name;
        EXPECT_NEAR(r.vuR, c.vuR, 0.03f) << c.name;
    }
}

TEST(Gains, OutputMovesOnlyTheAudioInputMovesBoth)
{
    const std::vector<float> tone = tarnvu_test::sine(kToneAmplitude, 1000, 48000, 48000);
    // Input scales both the audio and the meter, output only the audio: +6 in gives +6 on both,
    // while -12 in with +12 out nets 0 dB of audio but reads -12 VU.
    struct Case { float input, output; float audioDb; float vuDb; } cases[] = {
        { 0, 0, 0, 0 }, { 0, -6, -6, 0 }, { 6, 0, 6, 6 }, { -12, 12, 0, -12 },
    };
    for (const Case& c : cases)
    {
        KitEngine engine;
        engine.set(kParamInput, c.input);
        engine.set(kParamOutput, c.output);
        // activate jumps the smoothed gains to their targets, so the check does not have to wait
        // out the glide.
        engine.kit().activate();
        tarnvu_test::runBlocks(engine, tone, tone, 48000);
        // The check falls 1000 samples before the end, at a sample well away from zero, so out /
        // in is the steady gain.
        const size_t i = 47000 + 6; // a crest of the 1 kHz tone
        EXPECT_NEAR(engine.outL[i] / tone[i], dbToGain(c.audioDb), 1e-5f) << c.input << "/" << c.output;
        EXPECT_NEAR(engine.outR[i] / tone[i], dbToGain(c.audioDb), 1e-5f);
        EXPECT_NEAR(engine.get(kParamVU), c.vuDb, 0.02f) << c.input << "/" << c.output;
    }
}

TEST(Gains, ChangesGlideInWithTwentyMillisecondTimeConstant)
{
    KitEngine engine;
    const std::vector<float> ones(960, 1.0f);
    // Processing one sample first means the change made next glides from unity gain.
    engine.process(ones.data(), ones.data(), 1);
    engine.set(kParamOutput, 6.0f);
    engine.process(ones.data(), ones.data(), 960);
    const float target = dbToGain(6.0f);
    // 960 samples is 20 ms at 48 kHz; after one time constant a first-order glide covers 1 - e^-1,
    // about 63.2 % of the step: 1 + 0.995 × 0.632 ≈ 1.629 for +6 dB.
    const float afterTimeConstant = 1.0f + (target - 1.0f) * (1.0f - std::exp(-1.0f));
    EXPECT_NEAR(engine.outL[959], afterTimeConstant, 2e-3f);
    // The first sample after the change moves by a single smoothing step, about 0.00104 × 0.995,
    // so it lies just above 1 and below 1.002.
    EXPECT_GT(engine.outL[0], 1.0f);
    EXPECT_LT(engine.outL[0], 1.002f);
}

TEST(Processing, InPlaceBuffersGetTheSameSamples)
{
    std::vector<float> left = tarnvu_test::sine(0.7f, 997, 48000, 4096);
    std::vector<float> right = tarnvu_test::sine(0.4f, 3001, 48000, 4096);

    KitEngine separate;
    separate.set(kParamInput, 3.5f);
    separate.set(kParamOutput, -2.0f);
    separate.process(left.data(), right.data(), 4096);

    KitEngine inPlace;
    inPlace.set(kParamInput, 3.5f);
    inPlace.set(kParamOutput, -2.0f);
    // The output pointers alias the inputs, so each slot is overwritten with its own result; the
    // samples and readings must equal the separate-buffer run exactly.
    const float* inputs[2] = { left.data(), right.data() };
    float* outputs[2] = { left.data(), right.data() };
    inPlace.kit().run(inputs, outputs, 4096);

    EXPECT_EQ(left, separate.outL);
    EXPECT_EQ(right, separate.outR);
    EXPECT_EQ(inPlace.get(kParamTruePeak), separate.get(kParamTruePeak));
    EXPECT_EQ(inPlace.get(kParamNeedle), separate.get(kParamNeedle));
}

TEST(Processing, BlockSizeDoesNotChangeTheResult)
{
    const std::vector<float> left = tarnvu_test::sine(0.5f, 440, 48000, 9000);
    const std::vector<float> right = tarnvu_test::sine(0.3f, 5000, 48000, 9000);
    float needle = 0, truePeak = 0;
    // The first pass, with one-sample blocks, sets the reference; each larger block size must
    // reproduce it exactly, not just closely.
    for (uint32_t block : { 1u, 32u, 512u, 4096u })
    {
        KitEngine engine;
        // L | R mode, so the right needle follows the right channel alone.
        engine.set(kParamMode, 4.0f);
        tarnvu_test::runBlocks(engine, left, right, block);
        if (block == 1)
        {
            needle = engine.get(kParamNeedleR);
            truePeak = engine.get(kParamTruePeak);
        }
        EXPECT_EQ(engine.get(kParamNeedleR), needle) << block;
        EXPECT_EQ(engine.get(kParamTruePeak), truePeak) << block;
    }
}
