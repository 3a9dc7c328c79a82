// Whatever arrives (broken samples, corrupt stored values), every reading stays
// finite, the meter recovers, and the audio is the input times the gains.
#include "KitEngine.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

using namespace DISTRHO;
using namespace tarnvu;

namespace {

// One second of samples at 48 kHz; the tones below are one second or half a second long.
constexpr size_t kRate = 48000;

void expectFiniteReadings(KitEngine& engine, const char* what)
{
    // Covers each output parameter, from kFirstOutputParam up to but not including kParamCount.
    for (uint32_t i = kFirstOutputParam; i < kParamCount; ++i)
        ASSERT_TRUE(std::isfinite(engine.get(i))) << what << ": reading " << i << " = " << engine.get(i);
}

} // namespace

TEST(BadSamples, ReadingsStayFiniteAndRecover)
{
    // NaN and both infinities, plus finite values that overflow once scaled.
    struct Case { const char* name; float value; } cases[] = {
        { "NaN", NAN }, { "+infinity", INFINITY }, { "-infinity", -INFINITY },
        { "1e38", 1e38f }, { "-1e38", -1e38f }, { "largest float", FLT_MAX },
    };
    const std::vector<float> tone = tarnvu_test::sine(0.25f, 1000, kRate, kRate);

    // A clean engine fed the same tone gives the needle and true-peak readings that each broken
    // run must return to.
    KitEngine reference;
    tarnvu_test::runBlocks(reference, tone, tone);
    const float toneNeedle = reference.get(kParamNeedle);
    const float tonePeak = reference.get(kParamTruePeak);

    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        KitEngine engine;
        // Activation sees Input at +24 dB and Output at −6 dB; both go back to 0 dB before any
        // audio is processed.
        engine.set(kParamInput, 24.0f);
        engine.set(kParamOutput, -6.0f);
        engine.kit().activate();
        engine.set(kParamInput, 0.0f);
        engine.set(kParamOutput, 0.0f);

        // A burst of broken samples in one channel, then the tone again.
        std::vector<float> left = tone, right = tone;
        // The broken samples are 1000 to 1099 of the left channel, so the burst spans two
        // 256-sample blocks: the one from 768 and the one from 1024.
        for (size_t i = 1000; i < 1100; ++i)
            left[i] = c.value;
        float highestNeedle = 0.0f;
        for (size_t i = 0; i < left.size(); i += 256)
        {
            engine.process(&left[i], &right[i], 256);
            expectFiniteReadings(engine, c.name);
            highestNeedle = std::max(highestNeedle, engine.get(kParamNeedle));
            for (size_t k = 0; k < 256; ++k)
            {
                // A sample whose product with 16 is not finite is exempt from the left-output
                // check; for example, 1e38·16 = 1.6e39 exceeds FLT_MAX. The right channel carries
                // only the tone and must stay finite at every sample.
                const bool broken = !std::isfinite(left[i + k] * 16.0f);
                if (!broken)
                {
                    ASSERT_TRUE(std::isfinite(engine.outL[k])) << i + k;
                }
                ASSERT_TRUE(std::isfinite(engine.outR[k])) << i + k;
            }
        }
        // 2.5 is the needle's upper stop, so the burst must drive it there, however short it is.
        EXPECT_EQ(highestNeedle, 2.5f) << "a broken burst shows as an overload";

        // Needles recover within their ballistics, the peak within hold and release.
        for (int second = 0; second < 5; ++second)
            tarnvu_test::runBlocks(engine, tone, tone);
        expectFiniteReadings(engine, c.name);
        EXPECT_NEAR(engine.get(kParamNeedle), toneNeedle, 1e-3f);
        EXPECT_NEAR(engine.get(kParamNeedleR), toneNeedle, 1e-3f);
        EXPECT_NEAR(engine.get(kParamTruePeak), tonePeak, 0.01f);
        // After five clean seconds, the peak lamp must be out again.
        EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);
    }
}

TEST(BadSamples, AudioPassesAsInputTimesGains)
{
    KitEngine engine;
    // At the default gains each value passes through unchanged, NaN included, while the readings
    // stay finite.
    const float in[4] = { NAN, INFINITY, 1e38f, 0.5f };
    engine.process(in, in, 4);
    EXPECT_TRUE(std::isnan(engine.outL[0]));
    EXPECT_EQ(engine.outL[1], INFINITY);
    EXPECT_EQ(engine.outL[2], 1e38f);
    EXPECT_EQ(engine.outL[3], 0.5f);
    expectFiniteReadings(engine, "mixed block");
}

TEST(BadParameterValues, StoredAsDeliveredUsedSafely)
{
    // Each case is a non-finite or far-out-of-range value for one parameter.
    struct Case { uint32_t index; float value; } cases[] = {
        { kParamInput, NAN }, { kParamInput, INFINITY }, { kParamInput, -INFINITY }, { kParamInput, 1e38f },
        { kParamOutput, NAN }, { kParamOutput, INFINITY }, { kParamOutput, -INFINITY }, { kParamOutput, 1e38f },
        { kParamResponse, NAN }, { kParamResponse, INFINITY }, { kParamResponse, -1e38f },
        { kParamCalibration, NAN }, { kParamCalibration, INFINITY }, { kParamCalibration, -1e38f },
        { kParamMode, NAN }, { kParamMode, -INFINITY }, { kParamMode, 1e38f },
        { kParamPeakThreshold, NAN }, { kParamPeakThreshold, INFINITY }, { kParamPeakThreshold, 1e38f },
    };
    const std::vector<float> tone = tarnvu_test::sine(0.5f, 1000, kRate, kRate / 2);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "parameter " << c.index << " = " << c.value);
        KitEngine engine;
        engine.set(c.index, c.value);
        const float stored = engine.get(c.index);
        // NaN never equals itself, so a stored NaN is matched with isnan.
        EXPECT_TRUE(stored == c.value || (std::isnan(stored) && std::isnan(c.value)));

        engine.kit().activate();
        tarnvu_test::runBlocks(engine, tone, tone);
        expectFiniteReadings(engine, "after the block");
        // The left output of the last block run must be finite even with the stored bad value.
        for (float s : engine.outL)
            ASSERT_TRUE(std::isfinite(s));
        EXPECT_TRUE(std::isfinite(engine.probe().omega()));
        EXPECT_TRUE(std::isfinite(engine.probe().meterGain()));
        EXPECT_TRUE(std::isfinite(engine.probe().peakThresholdGain()));
    }
}

TEST(BadParameterValues, GainsActAsTheirDefaultOrTheirDeclaredLimit)
{
    // NaN and both infinities act as 0 dB (gain 1). Finite values clamp to ±24 dB; for example,
    // 100 dB acts as dbToGain(24) and −60 dB as dbToGain(−24).
    struct Case { float db; float gain; } cases[] = {
        { NAN, 1.0f }, { INFINITY, 1.0f }, { -INFINITY, 1.0f },
        { 1e38f, dbToGain(24.0f) }, { 100.0f, dbToGain(24.0f) }, { -60.0f, dbToGain(-24.0f) },
    };
    for (const Case& c : cases)
    {
        KitEngine engine;
        engine.set(kParamInput, c.db);
        engine.set(kParamOutput, c.db);
        engine.kit().activate();
        EXPECT_EQ(engine.probe().inputGain(), c.gain) << c.db;
        EXPECT_EQ(engine.probe().outputGain(), c.gain) << c.db;
    }
}

TEST(BadParameterValues, EnumeratedAndResponseActAsTheirDefault)
{
    KitEngine engine;
    // The defaults are captured first; with no activation in between, the NaN writes must leave
    // every derived value exactly as it was.
    const float omega = engine.probe().omega();
    const float meterGain = engine.probe().meterGain();
    const float threshold = engine.probe().peakThresholdGain();
    engine.set(kParamResponse, NAN);
    engine.set(kParamCalibration, NAN);
    engine.set(kParamPeakThreshold, NAN);
    EXPECT_EQ(engine.probe().omega(), omega);
    EXPECT_EQ(engine.probe().meterGain(), meterGain);
    EXPECT_EQ(engine.probe().peakThresholdGain(), threshold);
}
