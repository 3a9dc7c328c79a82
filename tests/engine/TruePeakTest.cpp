// True peak by 4x oversampling, its hold and release, and the peak LED.
#include "KitEngine.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

using namespace DISTRHO;
using namespace tarnvu;

namespace {

std::vector<float> impulses(size_t frames, std::initializer_list<std::pair<size_t, float>> hits)
{
    std::vector<float> signal(frames, 0.0f);
    for (const auto& hit : hits)
        signal[hit.first] = hit.second;
    return signal;
}

void feed(KitEngine& engine, const std::vector<float>& signal)
{
    tarnvu_test::runBlocks(engine, signal, signal, 4096);
}

} // namespace

TEST(TruePeak, ReadingsOfKnownSignals)
{
    struct Case { const char* name; std::vector<float> signal; float dbtp; } cases[] = {
        { "single full-scale sample", impulses(2400, { { 100, 1.0f } }), 0.0f },
        { "step to full scale", [] { std::vector<float> s(2400, 0.0f); std::fill(s.begin() + 100, s.end(), 1.0f); return s; }(), 0.973f },
        { "quarter-rate sine started abruptly", [] {
              std::vector<float> s(24000);
              for (size_t i = 0; i < s.size(); ++i)
                  s[i] = float(std::sin(M_PI * 0.5 * double(i) + M_PI * 0.25));
              return s; }(), -0.138f },
    };
    for (const auto& c : cases)
    {
        KitEngine engine;
        feed(engine, c.signal);
        EXPECT_NEAR(engine.get(kParamTruePeak), c.dbtp, 0.0015f) << c.name;
    }
}

TEST(TruePeak, SteadyQuarterRateSineOnceTheStartHasBeenReleased)
{
    KitEngine engine;
    std::vector<float> s(2 * 48000);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = float(std::sin(M_PI * 0.5 * double(i) + M_PI * 0.25));
    EXPECT_NEAR(s[0], 0.7071f, 1e-4f);
    feed(engine, s);
    EXPECT_NEAR(engine.get(kParamTruePeak), -0.197f, 0.0015f);
}

TEST(TruePeak, BothChannelsAreMeasuredInEveryMode)
{
    for (float mode : { 0.0f, 1.0f, 2.0f, 3.0f, 4.0f })
    {
        KitEngine engine;
        engine.set(kParamMode, mode);
        const std::vector<float> silent(2400, 0.0f);
        const std::vector<float> hit = impulses(2400, { { 10, 0.5f } });
        tarnvu_test::runBlocks(engine, silent, hit);
        EXPECT_NEAR(engine.get(kParamTruePeak), 20.0f * std::log10(0.5f), 1e-5f) << mode;
    }
}

TEST(TruePeakHold, HoldsForTheHoldTimeThenReleasesThirtyDecibelsPerSecond)
{
    const float held = 20.0f * std::log10(0.5f);
    KitEngine engine;
    feed(engine, impulses(72000, { { 0, 0.5f } }));
    EXPECT_EQ(engine.get(kParamTruePeak), held) << "unchanged for 72000 samples counting its own";

    const std::vector<float> one(1, 0.0f);
    engine.process(one.data(), one.data(), 1);
    EXPECT_LT(engine.get(kParamTruePeak), held);

    feed(engine, std::vector<float>(47999, 0.0f));
    EXPECT_NEAR(engine.get(kParamTruePeak), held - 30.005f, 0.01f);
}

TEST(TruePeakHold, EqualPeakDoesNotExtendAHigherOneRestarts)
{
    struct Case { float second; size_t holdEnds; } cases[] = {
        { 0.5f, 72000 },
        { 0.6f, 36000 + 72000 },
    };
    for (const Case& c : cases)
    {
        KitEngine engine;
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
    feed(below, impulses(100, { { 0, std::nextafter(threshold, 0.0f) } }));
    EXPECT_EQ(below.get(kParamPeakLed), 0.0f) << "just below the threshold";

    KitEngine engine;
    feed(engine, impulses(1, { { 0, threshold } }));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f) << "exactly at the threshold";
    feed(engine, std::vector<float>(19199 - 1, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f) << "a block ending on the 19199th sample after the hit";
    feed(engine, std::vector<float>(1, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f) << "19200 samples counting the hit";
    feed(engine, std::vector<float>(1, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);
}

TEST(PeakLed, AHitThatRunsOutWithinOneBlockIsNeverPublished)
{
    KitEngine engine;
    const float threshold = engine.probe().peakThresholdGain();
    const std::vector<float> signal = impulses(19201, { { 0, threshold } });
    engine.process(signal.data(), signal.data(), 19201);
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);
}

TEST(PeakLed, ThresholdChangeKeepsALitLedRunningOut)
{
    KitEngine engine;
    feed(engine, impulses(100, { { 0, 0.6f } }));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f);
    engine.set(kParamPeakThreshold, 5.0f);
    feed(engine, std::vector<float>(100, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f);
    feed(engine, std::vector<float>(19200, 0.0f));
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);
    feed(engine, impulses(100, { { 0, 0.9f } }));
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f) << "0.9 is below the new -0.1 dBTP threshold";
    feed(engine, impulses(100, { { 0, 0.99f } }));
    EXPECT_EQ(engine.get(kParamPeakLed), 1.0f);
}
