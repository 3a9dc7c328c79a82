// Parameter values, programs, derived coefficients and the oversampling filter.
#include "KitEngine.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

using namespace DISTRHO;
using namespace tarnvu;

namespace {

// Compares every parameter, inputs and readings alike, against one expected row and names the
// index on failure.
void expectValues(KitEngine& engine, const float (&expected)[kParamCount])
{
    for (uint32_t i = 0; i < kParamCount; ++i)
        EXPECT_EQ(engine.get(i), expected[i]) << "parameter " << i;
}

} // namespace

TEST(ParameterControl, NewEngineIsAtDefaultsAndRest)
{
    KitEngine engine;
    expectValues(engine, { 0, 0, 0.5f, 1, 0, 2, 0, 0, -40, -40, -90, 0 });
    // The smoothed gains start at unity, matching the 0 dB defaults.
    EXPECT_EQ(engine.probe().inputGain(), 1.0f);
    EXPECT_EQ(engine.probe().outputGain(), 1.0f);
}

TEST(ParameterControl, UnknownAndOutputIndicesAreIgnored)
{
    KitEngine engine;
    const std::vector<float> tone = tarnvu_test::sine(tarnvu_test::kToneAmplitude, 1000, 48000, 4800);
    engine.process(tone.data(), tone.data(), 4800);
    const float needle = engine.get(kParamNeedle);
    ASSERT_GT(needle, 0.0f);

    // Writes to the six readings and to unknown indices must be dropped: the needle keeps its
    // value and the LED stays 0 although 0.25 was sent.
    for (uint32_t index : { 6u, 7u, 8u, 9u, 10u, 11u, 12u, 999u })
        engine.kit().setParameterValue(index, 0.25f);
    EXPECT_EQ(engine.get(kParamNeedle), needle);
    EXPECT_EQ(engine.get(kParamPeakLed), 0.0f);
    // Reads past the table return 0.
    for (uint32_t index : { 12u, 13u, 0xFFFFFFFFu })
        EXPECT_EQ(engine.probe().parameterValue(index), 0.0f);
}

TEST(ParameterControl, ResponseSetsTheNeedleSpeed)
{
    // The speeds 7, 14 and 42 go with times of 0.6 s, 0.3 s and 0.1 s, each product about 4.2;
    // responses outside 0 to 1 take the speed of the nearer end.
    struct Case { float response; float omega; } cases[] = {
        { 0.0f, 7.0f }, { 0.5f, 14.0f }, { 1.0f, 42.0f }, { 1.7f, 42.0f }, { -0.3f, 7.0f },
    };
    KitEngine engine;
    for (const Case& c : cases)
    {
        engine.set(kParamResponse, c.response);
        // The raw value is stored even when it is out of range; only the derived speed is clamped.
        EXPECT_EQ(engine.get(kParamResponse), c.response) << "stored as delivered";
        EXPECT_EQ(engine.probe().omega(), c.omega) << c.response;
    }
}

TEST(ParameterControl, CalibrationSelectsTheMeterGain)
{
    // Each calibration row is 2 dB lower and each gain is the previous one divided by dbToGain(2)
    // ≈ 1.2589, so 11.10721 / 1.2589 ≈ 8.823; 2.4 reads row 2, 2.5 row 3, -0.7 row 0 and 9 row 6.
    struct Case { float value; float gain; } cases[] = {
        { 0, 11.10721f }, { 1, 8.822771f }, { 2, 7.008176f }, { 3, 5.566792f }, { 4, 4.421860f },
        { 5, 3.512408f }, { 6, 2.790005f },
        { 2.4f, 7.008176f }, { 2.5f, 5.566792f }, { -0.7f, 11.10721f }, { 9.0f, 2.790005f },
    };
    KitEngine engine;
    for (const Case& c : cases)
    {
        engine.set(kParamCalibration, c.value);
        EXPECT_NEAR(engine.probe().meterGain(), c.gain, 2e-6f * c.gain) << c.value;
    }
}

TEST(ParameterControl, PeakThresholdSelectsTheLedLevel)
{
    // Each gain is dbToGain of the matching threshold label, from 0.2511886 for -12 dBTP to
    // 0.9885531 for -0.1 dBTP.
    const float gains[] = { 0.2511886f, 0.3548134f, 0.5011872f, 0.7079458f, 0.8912509f, 0.9885531f };
    KitEngine engine;
    for (int i = 0; i < 6; ++i)
    {
        engine.set(kParamPeakThreshold, float(i));
        EXPECT_NEAR(engine.probe().peakThresholdGain(), gains[i], 1e-6f) << i;
    }
}

TEST(ParameterControl, RateDerivedValues)
{
    KitEngine engine(48000.0);
    TarnVUPluginProbe probe = engine.probe();
    // At 48 kHz gainSmooth is 1 - exp(-1/960), one 20 ms time constant; peakRelease raised to the
    // 48000th power is about 0.0316, a fall of about 30 dB per second.
    EXPECT_NEAR(probe.invSampleRate(), 2.083333e-5f, 1e-11f);
    EXPECT_NEAR(probe.gainSmooth(), 0.0010411f, 1e-7f);
    EXPECT_NEAR(probe.peakRelease(), 0.99992806f, 1e-8f);
    // The LED hold is 0.4 s and the peak hold 1.5 s as sample counts: 19200 and 72000 at 48 kHz,
    // 17640 and 66150 at 44.1 kHz.
    EXPECT_EQ(probe.ledHoldSamples(), 19200);
    EXPECT_EQ(probe.peakHoldSamples(), 72000);

    probe.sampleRateChanged(2.0);
    // At 2 Hz the 0.4 s LED hold is 0.8 of a sample, yet it comes out as 1 rather than 0.
    EXPECT_EQ(probe.ledHoldSamples(), 1);
    EXPECT_EQ(probe.peakHoldSamples(), 3);

    probe.sampleRateChanged(44100.0);
    EXPECT_EQ(probe.ledHoldSamples(), 17640);
    EXPECT_EQ(probe.peakHoldSamples(), 66150);
}

TEST(ParameterControl, RateChangeClearsTheMeter)
{
    KitEngine engine;
    const std::vector<float> tone = tarnvu_test::sine(0.9f, 1000, 48000, 4800);
    engine.process(tone.data(), tone.data(), 4800);
    // Changing the rate, even to the rate already in use, resets the readings to their defaults
    // and the held peak to zero.
    engine.probe().sampleRateChanged(48000.0);
    expectValues(engine, { 0, 0, 0.5f, 1, 0, 2, 0, 0, -40, -40, -90, 0 });
    EXPECT_EQ(engine.probe().heldPeak(), 0.0f);
}

TEST(ParameterControl, GainsGlideButActivateJumps)
{
    KitEngine engine;
    engine.set(kParamInput, 6.0f);
    // Setting a gain moves only its target; the smoothed gain stays at 1 until processing glides
    // it or activate jumps it.
    EXPECT_EQ(engine.probe().inputGain(), 1.0f);
    engine.kit().activate();
    EXPECT_NEAR(engine.probe().inputGain(), 1.995262f, 1e-6f);
}

TEST(ParameterControl, ProgramsLoadTheirRowWithoutResetting)
{
    // Programs 7 and 1000 lie past the seven presets and load row 0, as the name lookup falls back
    // to row 0.
    struct Case { uint32_t program; float calibration, response, mode, threshold; } cases[] = {
        { 0, 1, 0.5f, 0, 2 }, { 1, 0, 1.0f, 0, 0 }, { 2, 3, 0.5f, 0, 3 }, { 3, 5, 0.5f, 0, 4 },
        { 4, 4, 0.5f, 0, 4 }, { 5, 1, 0.5f, 4, 2 }, { 6, 1, 0.0f, 0, 2 },
        { 7, 1, 0.5f, 0, 2 }, { 1000, 1, 0.5f, 0, 2 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program);
        KitEngine engine;
        // Input, output and mode are moved off their defaults and the meter is run, so after
        // loading each value that should stay untouched can be told apart from a reset.
        engine.set(kParamInput, -7.5f);
        engine.set(kParamOutput, 3.25f);
        engine.set(kParamMode, 3.0f);
        const std::vector<float> tone = tarnvu_test::sine(0.9f, 1000, 48000, 4800);
        engine.process(tone.data(), tone.data(), 4800);
        float before[kParamCount];
        for (uint32_t i = 0; i < kParamCount; ++i)
            before[i] = engine.get(i);
        const float heldPeak = engine.probe().heldPeak();
        const float inputGain = engine.probe().inputGain();

        // A program sets the four preset fields and zeroes input and output, but leaves the
        // readings, held peak and smoothed gain as they were; the needle speed follows the new
        // response.
        engine.probe().loadProgram(c.program);

        EXPECT_EQ(engine.get(kParamCalibration), c.calibration);
        EXPECT_EQ(engine.get(kParamResponse), c.response);
        EXPECT_EQ(engine.get(kParamMode), c.mode);
        EXPECT_EQ(engine.get(kParamPeakThreshold), c.threshold);
        EXPECT_EQ(engine.get(kParamInput), 0.0f);
        EXPECT_EQ(engine.get(kParamOutput), 0.0f);
        for (uint32_t i = kFirstOutputParam; i < kParamCount; ++i)
            EXPECT_EQ(engine.get(i), before[i]) << "reading " << i << " untouched";
        EXPECT_EQ(engine.probe().heldPeak(), heldPeak);
        EXPECT_EQ(engine.probe().inputGain(), inputGain);
        EXPECT_EQ(engine.probe().omega(), c.response == 1.0f ? 42.0f : (c.response == 0.0f ? 7.0f : 14.0f));
    }
}

TEST(OversamplingFilter, PhasesMatchTheDesign)
{
    // Expected taps of phases 0 and 1; phases 3 and 2 must be these same taps in reverse order.
    const float phase0[12] = { -1.244036e-6f, 0.0001726952f, -0.001877329f, 0.009869197f, -0.03576037f, 0.1225504f,
                               0.9719755f, -0.08763804f, 0.02647237f, -0.00681701f, 0.001130478f, -7.664686e-5f };
    const float phase1[12] = { -1.692778e-5f, 0.0008398466f, -0.007211906f, 0.0337087f, -0.1159038f, 0.4409679f,
                               0.7661349f, -0.1557232f, 0.04677692f, -0.01106607f, 0.00156188f, -6.822791e-5f };
    KitEngine engine;
    TarnVUPluginProbe probe = engine.probe();
    for (int k = 0; k < 12; ++k)
    {
        EXPECT_NEAR(probe.polyphase(0, k), phase0[k], 1e-6 * std::fabs(phase0[k]) + 1e-12) << k;
        EXPECT_NEAR(probe.polyphase(1, k), phase1[k], 1e-6 * std::fabs(phase1[k]) + 1e-12) << k;
        EXPECT_NEAR(probe.polyphase(3, k), probe.polyphase(0, 11 - k), 1e-7) << k;
        EXPECT_NEAR(probe.polyphase(2, k), probe.polyphase(1, 11 - k), 1e-7) << k;
    }
    // Each phase's taps sum to 1, so a constant signal passes every phase at unity gain.
    for (int p = 0; p < 4; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < 12; ++k)
            sum += probe.polyphase(p, k);
        EXPECT_NEAR(sum, 1.0, 1e-6) << "phase " << p;
    }
}
