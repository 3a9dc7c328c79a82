// True peak by 4x oversampling, its hold and release, and the peak LED.
#include "KitEngine.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

using namespace DISTRHO;
using namespace tarnvu;

namespace {

// Builds a silent buffer of `frames` samples and writes each (index, value) pair over it; every
// index must be below `frames`, and a later pair at the same index overwrites an earlier one.
std::vector<float> impulses(size_t frames, std::initializer_list<std::pair<size_t, float>> hits)
{
    std::vector<float> signal(frames, 0.0f);
    for (const auto& hit : hits)
        signal[hit.first] = hit.second;
    return signal;
}

void feed(KitEngine& engine, const std::vector<float>& signal)
{
    // Feeds the same samples to the left and right channels, so a reading reflects the signal
    // rather than a difference between channels.
    tarnvu_test::runBlocks(engine, signal, signal, 4096);
}

enum class Channels { kBoth, kLeftOnly, kRightOnly };

const char* channelsName(Channels channels)
{
    // The kBoth case breaks out to the shared return, so every enumerator yields a label for
    // failure messages.
    switch (channels)
    {
    case Channels::kLeftOnly: return "left only";
    case Channels::kRightOnly: return "right only";
    case Channels::kBoth: break;
    }
    return "both channels";
}

// The signal on the chosen channels, silence on the other.
void feed(KitEngine& engine, const std::vector<float>& signal, Channels channels)
{
    // The silence matches the signal's length, so both channels get equally long buffers.
    const std::vector<float> silence(signal.size(), 0.0f);
    tarnvu_test::runBlocks(engine, channels == Channels::kRightOnly ? silence : signal,
                           channels == Channels::kLeftOnly ? silence : signal, 4096);
}

// A full-scale sine at a quarter of the sample rate with its crests between
// samples: every sample lies at +-0.7071 (-3.01 dBFS), starting abruptly.
std::vector<float> quarterRateSine(size_t frames)
{
    std::vector<float> s(frames);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(std::sin(M_PI * 0.5 * double(i) + M_PI * 0.25));
    return s;
}

} // namespace

TEST(TruePeak, ReadingsOfKnownSignals)
{
    // A lone sample reads exactly its own level (0 dBTP). The step reads about +0.97 dBTP, above
    // any of its samples, because the interpolated points overshoot at the edge.
    struct Case { const char* name; std::vector<float> signal; Channels channels; float dbtp; } cases[] = {
        { "single full-scale sample", impulses(2400, { { 100, 1.0f } }), Channels::kBoth, 0.0f },
        { "step to full scale", [] { std::vector<float> s(2400, 0.0f); std::fill(s.begin() + 100, s.end(), 1.0f); return s; }(), Channels::kBoth, 0.973f },
        // The ringing of the abrupt start, still held.
        { "quarter-rate sine started abruptly", quarterRateSine(24000), Channels::kBoth, -0.138f },
        { "quarter-rate sine started abruptly", quarterRateSine(24000), Channels::kLeftOnly, -0.138f },
        { "quarter-rate sine started abruptly", quarterRateSine(24000), Channels::kRightOnly, -0.138f },
    };
    for (const auto& c : cases)
    {
        // A fresh engine for each case, so no held peak carries over from the case before.
        KitEngine engine;
        feed(engine, c.signal, c.channels);
        EXPECT_NEAR(engine.get(kParamTruePeak), c.dbtp, 0.0015f) << c.name << ", " << channelsName(c.channels);
    }
}

TEST(TruePeak, SteadyQuarterRateSineOnceTheStartHasBeenReleased)
{
    // The 96000 frames outlast the 72000-sample hold shown in the hold test, so the start's -0.138
    // reading has been released and the steady -0.197 remains.
    const std::vector<float> s = quarterRateSine(2 * 48000);
    EXPECT_NEAR(s[0], 0.7071f, 1e-4f);
    // Its samples stay 2 dB under the -1 dBTP threshold and its true peak
    // 0.1 dB under -0.1 dBTP: only the interpolated points light the LED.
    struct Case { Channels channels; float thresholdIndex; bool lit; } cases[] = {
        { Channels::kBoth, 4, true }, { Channels::kLeftOnly, 4, true }, { Channels::kRightOnly, 4, true },
        { Channels::kBoth, 5, false }, { Channels::kRightOnly, 5, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << channelsName(c.channels) << ", threshold index " << c.thresholdIndex);
        KitEngine engine;
        // The threshold is set before any audio, so every sample is compared against it.
        engine.set(kParamPeakThreshold, c.thresholdIndex);
        feed(engine, s, c.channels);
        // The same reading whether the tone is on one channel or both.
        EXPECT_NEAR(engine.get(kParamTruePeak), -0.197f, 0.0015f);
        EXPECT_EQ(engine.get(kParamPeakLed), c.lit ? 1.0f : 0.0f);
    }
}

TEST(TruePeak, BothChannelsAreMeasuredInEveryMode)
{
    for (float mode : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f })
    {
        KitEngine engine;
        engine.set(kParamMode, mode);
        const std::vector<float> silent(2400, 0.0f);
        const std::vector<float> hit = impulses(2400, { { 10, 0.5f } });
        // Only the right channel carries the hit, so each mode must feed that channel to the
        // true-peak meter.
        tarnvu_test::runBlocks(engine, silent, hit);
        // 20 * log10(0.5) is about -6.02 dB, the hit's own level.
        EXPECT_NEAR(engine.get(kParamTruePeak), 20.0f * std::log10(0.5f), 1e-5f) << mode;
    }
}

TEST(TruePeakHold, HoldsForTheHoldTimeThenReleasesThirtyDecibelsPerSecond)
{
    const float held = 20.0f * std::log10(0.5f);
    KitEngine engine;
    // The hit is sample 0 and the buffer is 72000 long, so the last sample fed is the final held
    // one and the reading must be exactly unchanged.
    feed(engine, impulses(72000, { { 0, 0.5f } }));
    EXPECT_EQ(engine.get(kParamTruePeak), held) << "unchanged for 72000 samples counting its own";

    const std::vector<float> one(1, 0.0f);
    // Sample 72001 is the first one released.
    engine.process(one.data(), one.data(), 1);
    EXPECT_LT(engine.get(kParamTruePeak), held);

    // With the one sample before, 48000 samples of release take about 30 dB off the held level.
    feed(engine, std::vector<float>(47999, 0.0f));
    EXPECT_NEAR(engine.get(kParamTruePeak), held - 30.005f, 0.01f);
}

TEST(TruePeakHold, EqualPeakDoesNotExtendAHigherOneRestarts)
{
    // An equal 0.5 at sample 36000 leaves the hold ending at 72000. A higher 0.6 restarts it, so
    // the hold ends 72000 samples after sample 36000, at 108000.
    struct Case { float second; size_t holdEnds; } cases[] = {
        { 0.5f, 72000 },
        { 0.6f, 36000 + 72000 },
    };
    for (const Case& c : cases)
    {
        KitEngine engine;
        // Exactly `holdEnds` frames are fed, so the next single sample must be the first to fall.
        feed(engine, impulses(c.holdEnds, { { 0, 0.5f }, { 36000, c.second } }));
        const float held = engine.get(kParamTruePeak);
        EXPECT_NEAR(held, 20.0f * std::log10(c.second), 1e-5f);
        const std::vector<float> one(1, 0.0f);
        engine.process(one.data(), one.data(), 1);
        EXPECT_LT(engine.get(kParamTruePeak), held) << c.second;
    }
}

TEST(PeakLed, LightsAtTheThresholdAndHoldsFourHundredMilliseconds)
{
    KitEngine below;
    const float threshold = below.probe().peakThresholdGain();
    ASSERT_NEAR(threshold, 0.5011872f, 1e-6f);
    // The largest float below the threshold does not light the LED, so the comparison is "at or
    // above".
    feed(below, impulses(100, { { 0, std::nextafter(threshold, 0.0f) } }));
    EXPECT_EQ(below.get(kParamPeakLed), 0.0f) << "just below the threshold";

    KitEngine engine;
    feed(engine, impulses(1, { { 0, threshold } }));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f) << "exactly at the threshold";
    // 1 + 19198 = 19199 samples counting the hit.
    feed(engine, std::vector<float>(19199 - 1, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f) << "a block ending on the 19199th sample after the hit";
    feed(engine, std::vector<float>(1, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f) << "19200 samples counting the hit";
    // Sample 19201 after the hit's start clears the LED, so it stays lit for 19200 samples
    // including the hit.
    feed(engine, std::vector<float>(1, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);
}

TEST(PeakLed, AHitThatRunsOutWithinOneBlockIsNeverPublished)
{
    KitEngine engine;
    const float threshold = engine.probe().peakThresholdGain();
    // The hit lights the LED and runs out inside the same 19201-frame call. The LED is published
    // only at the end of a call, so it reads 0.
    const std::vector<float> signal = impulses(19201, { { 0, threshold } });
    engine.process(signal.data(), signal.data(), 19201);
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);
}

TEST(PeakLed, ThresholdChangeKeepsALitLedRunningOut)
{
    KitEngine engine;
    feed(engine, impulses(100, { { 0, 0.6f } }));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f);
    // Raising the threshold does not clear an LED that is already lit; it still runs out on its
    // own timer.
    engine.set(kParamPeakThreshold, 5.0f);
    feed(engine, std::vector<float>(100, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f);
    // 100 + 19200 silent samples take the LED past its 19200-sample hold.
    feed(engine, std::vector<float>(19200, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);
    feed(engine, impulses(100, { { 0, 0.9f } }));
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f) << "0.9 is below the new -0.1 dBTP threshold";
    // 0.99 is about -0.087 dB, just over the -0.1 dBTP threshold.
    feed(engine, impulses(100, { { 0, 0.99f } }));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f);
}
