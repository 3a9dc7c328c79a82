// Needle ballistics at 48 kHz, followed sample by sample through the kit.
#include "KitEngine.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

using namespace DISTRHO;
using namespace tarnvu;
using tarnvu_test::kToneAmplitude;

namespace {

constexpr double kRate = 48000.0;

// Converts a sample count to milliseconds. For example, 14371 samples is about 299.4 ms.
double ms(size_t samples) { return 1000.0 * double(samples) / kRate; }

// The needle position after every sample of a tone of `toneSamples` followed
// by `silenceSamples` of silence.
std::vector<float> needleTrace(float amplitude, float response, size_t toneSamples, size_t silenceSamples)
{
    KitEngine engine(kRate);
    engine.set(kParamResponse, response);
    std::vector<float> signal = tarnvu_test::sine(amplitude, 1000, kRate, toneSamples);
    // Zero padding after the tone supplies the silence.
    signal.resize(toneSamples + silenceSamples, 0.0f);
    std::vector<float> trace(signal.size());
    // trace[i] is the needle after sample i has been processed.
    tarnvu_test::runPerSample(engine, signal, signal, [&](size_t i) { trace[i] = engine.get(kParamNeedle); });
    return trace;
}

size_t firstAtOrAbove(const std::vector<float>& trace, float level, size_t from = 0)
{
    for (size_t i = from; i < trace.size(); ++i)
        if (trace[i] >= level)
            return i;
    // Returns the trace length when the level is never reached.
    return trace.size();
}

float meanOf(const std::vector<float>& trace, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += trace[i];
    // Averages [from, to); this needs to > from.
    return float(sum / double(to - from));
}

} // namespace

TEST(Ballistics, ToneAtCalibrationLevelReadsZeroVuAfterThreeHundredMilliseconds)
{
    const std::vector<float> trace = needleTrace(kToneAmplitude, 0.5f, 3 * 48000, 0);
    // The third second is taken as settled, well past the rise and the overshoot.
    const float settled = meanOf(trace, 2 * 48000, 3 * 48000);
    EXPECT_GE(settled, 0.99855f);
    EXPECT_LE(settled, 1.0007f);

    const size_t reach = firstAtOrAbove(trace, 0.99f * settled);
    // reach is an index, so reach + 1 is the number of samples taken to reach 99%.
    EXPECT_GE(ms(reach + 1), 299.3);
    EXPECT_LE(ms(reach + 1), 299.4);

    const auto peak = std::max_element(trace.begin(), trace.end());
    // The needle overshoots by about 1%, peaking near 398 ms.
    EXPECT_NEAR(*peak / settled - 1.0f, 0.010f, 0.0005f);
    EXPECT_NEAR(ms(size_t(peak - trace.begin())), 398.0, 3.0);

    // The bounds start outside any needle value, so the first sample sets both.
    float lo = 10, hi = -10;
    for (size_t i = 2 * 48000; i < 3 * 48000; ++i)
    {
        lo = std::min(lo, trace[i]);
        hi = std::max(hi, trace[i]);
    }
    EXPECT_LT(hi - lo, 1e-5f) << "remaining ripple";
}

TEST(Ballistics, ResponseSetsTheIntegrationTime)
{
    // Response 0 slows the rise to 598.7 ms and response 1 speeds it to 99.8 ms; the 1% overshoot
    // stays the same for both.
    struct Case { float response; double reachMs; } cases[] = { { 0.0f, 598.7 }, { 1.0f, 99.8 } };
    for (const Case& c : cases)
    {
        const std::vector<float> trace = needleTrace(kToneAmplitude, c.response, 4 * 48000, 0);
        const float settled = meanOf(trace, 3 * 48000, 4 * 48000);
        const size_t reach = firstAtOrAbove(trace, 0.99f * settled);
        EXPECT_NEAR(ms(reach + 1), c.reachMs, 0.1) << c.response;
        const float peak = *std::max_element(trace.begin(), trace.end());
        EXPECT_NEAR(peak / settled - 1.0f, 0.010f, 0.0005f) << c.response;
    }
}

TEST(Ballistics, NeedleFallsAndRestsAtZeroWhenTheToneStops)
{
    const size_t tone = 2 * 48000;
    const std::vector<float> trace = needleTrace(kToneAmplitude, 0.5f, tone, 48000);
    const float reading = trace[tone - 1];

    size_t fall = tone;
    // Finds the first sample after the tone where the needle falls below 1% of its reading.
    while (trace[fall] > 0.01f * reading)
        ++fall;
    EXPECT_NEAR(ms(fall - tone + 1), 299.4, 0.2);

    size_t rest = trace.size();
    // Walks back over trailing exact zeros to where the needle last stood off zero.
    while (rest > tone && trace[rest - 1] == 0.0f)
        --rest;
    EXPECT_NEAR(ms(rest - tone), 322.0, 1.0);
}

TEST(Ballistics, OverloadHitsTheStopAndLingersThere)
{
    // Tones 12 and 20 dB above calibration: the louder one reaches the stop sooner and stays there
    // longer after the tone ends.
    struct Case { float db; double toStopMs; double afterEndMs; } cases[] = {
        { 12.0f, 135.0, 20.0 },
        { 20.0f, 65.0, 60.0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.db);
        const size_t tone = 48000;
        const std::vector<float> trace = needleTrace(kToneAmplitude * dbToGain(c.db), 0.5f, tone, 48000);
        const size_t stop = firstAtOrAbove(trace, 2.5f);
        EXPECT_NEAR(ms(stop + 1), c.toStopMs, 1.0);
        EXPECT_EQ(trace[tone - 1], 2.5f);

        size_t leave = tone;
        // Counts the samples that stay pinned at the stop after the tone ends.
        while (trace[leave] == 2.5f)
            ++leave;
        EXPECT_NEAR(ms(leave - tone), c.afterEndMs, 1.0);
    }
}

TEST(Ballistics, ReadingsInDecibels)
{
    KitEngine engine;
    // A zero-length block with no buffers still publishes the idle readings.
    engine.process(nullptr, nullptr, 0);
    EXPECT_EQ(engine.get(kParamVU), -80.0f);
    EXPECT_EQ(engine.get(kParamVUR), -80.0f);
    EXPECT_FLOAT_EQ(engine.get(kParamTruePeak), -89.897003f);
    EXPECT_EQ(engine.get(kParamNeedle), 0.0f);
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);

    // At the upper stop the VU reading is +7.9588.
    const std::vector<float> loud = tarnvu_test::sine(1.0f, 1000, 48000, 48000);
    tarnvu_test::runBlocks(engine, loud, loud);
    EXPECT_EQ(engine.get(kParamNeedle), 2.5f);
    EXPECT_NEAR(engine.get(kParamVU), 7.9588f, 1e-4f);
}
