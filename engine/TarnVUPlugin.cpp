/*
 * Sets up and steers the meter engine. The constructor loads the input defaults, designs the
 * true-peak interpolation filter once, derives the per-sample coefficients and clears the meter
 * state. Parameter writes and program loads store inputs and rederive coefficients; activation and
 * sample-rate changes clear the meter state. Every read of a stored input goes through
 * usableParameter or usableGainDb, so a non-finite or out-of-range value never reaches the
 * coefficients or gains.
 */
#include "TarnVUPlugin.hpp"

#include <cmath>

START_NAMESPACE_DISTRHO

using namespace tarnvu;

TarnVUPlugin::TarnVUPlugin()
    : Plugin(kParamCount, kPresetCount, 0)
{
    // Only the inputs are set here; resetState, called last, sets the outputs.
    for (uint32_t i = 0; i < kFirstOutputParam; ++i)
        fParams[i] = kParamLimits[i].def;
    fSampleRate = static_cast<float>(getSampleRate());
    designOversamplingFilter();
    updateCoefficients();
    resetState();
}

TarnVUPlugin::~TarnVUPlugin() = default;

// 48-tap windowed-sinc (4-term Blackman-Harris) for 4x interpolation, split
// into 4 phases of 12 taps, each phase normalised to unity DC gain.
void TarnVUPlugin::designOversamplingFilter()
{
    constexpr int kLength = kPhases * kTaps;
    float prototype[kLength];
    for (int n = 0; n < kLength; ++n)
    {
        // The centre of the 48 taps is 23.5 and each tap is a quarter sample, so the sinc crosses
        // zero every 4 taps. For example, n = 0 gives u = -5.875.
        const double u = (n - 23.5) * 0.25;
        const double pi = 3.141592653589793;
        // 0.3183098861837907 is 1/pi, so s = sin(pi u)/(pi u), with 1 taken as the limit at u = 0.
        const double s = std::fabs(u) < 1e-9 ? 1.0 : std::sin(pi * u) * 0.3183098861837907 / u;
        // The step is 2 pi / 47, so the window runs from n = 0 to n = 47 across the whole
        // prototype.
        const double a = n * 0.13368479376977843;
        const double w = 0.35875 - 0.48829 * std::cos(a) + 0.14128 * std::cos(2.0 * a) - 0.01168 * std::cos(3.0 * a);
        prototype[n] = static_cast<float>(w * s);
    }

    // Phase p takes taps p, p+4, p+8, and so on. Dividing by their sum gives each phase a DC gain
    // of 1, so a constant input interpolates to that same constant in all four phases. A near-zero
    // sum leaves the phase unscaled.
    for (int p = 0; p < kPhases; ++p)
    {
        double sum = 0.0;
        for (int k = 0; k < kTaps; ++k)
            sum += prototype[p + kPhases * k];
        const float g = std::fabs(sum) > 1e-9 ? static_cast<float>(1.0 / sum) : 1.0f;
        for (int k = 0; k < kTaps; ++k)
            fPolyphase[p][k] = prototype[p + kPhases * k] * g;
    }
}

// A stored value that is not a number (a corrupt session, say) acts as the
// parameter's default wherever it is used.
float TarnVUPlugin::usableParameter(const uint32_t index) const
{
    const float value = fParams[index];
    return std::isfinite(value) ? value : kParamLimits[index].def;
}

// Input and Output act as at most their declared range, so no stored value can
// push the gain stage to infinity.
float TarnVUPlugin::usableGainDb(const uint32_t index) const
{
    const float db = usableParameter(index);
    const ParameterLimits& limits = kParamLimits[index];
    // Clamped to the declared range; for example, +40 dB acts as +24 dB.
    return db < limits.min ? limits.min : (db > limits.max ? limits.max : db);
}

void TarnVUPlugin::updateCoefficients()
{
    fInvSampleRate = 1.0f / fSampleRate;

    // Response 0, 0.5 and 1 give 0.6 s, 0.3 s and 0.1 s. The 0.05 s floor keeps fOmega bounded; at
    // 0.3 s, fOmega is 14.
    float tau = responseToSeconds(usableParameter(kParamResponse));
    tau = tau > 0.05f ? tau : 0.05f;
    fOmega = 4.2000003f / tau;

    const float level = kCalibrationLevels[tableRowOf(usableParameter(kParamCalibration), kCalibrationCount)];
    // Calibration 1 gives row 1 (-18 dBFS), then dbToGain(18), about 7.943, times 1.110721, about
    // 8.823.
    fMeterGain = dbToGain(-level) * 1.110721f;

    // The default row 2 is -6 dBTP, a linear threshold of about 0.501 that run compares with each
    // true-peak sample.
    fPeakThresholdGain = dbToGain(kPeakThresholds[tableRowOf(usableParameter(kParamPeakThreshold), kPeakThresholdCount)]);

    // 0.4 s of samples, 19200 at 48 kHz. The value is at least 1, so a reading at or above the
    // threshold still lights the LED when the rate is very low.
    const int32_t ledHold = static_cast<int32_t>(0.4f * fSampleRate);
    fLedHoldSamples = ledHold > 0 ? ledHold : 1;

    // One-pole smoothing step per sample toward the gain targets; at 48 kHz it is about 0.00104.
    fGainSmooth = 1.0f - static_cast<float>(std::exp(static_cast<double>(-50.0f * fInvSampleRate)));
    fPeakHoldSamples = static_cast<int32_t>(1.5f * fSampleRate);
    // Per-sample decay of the held peak once the 1.5 s hold has run out; over one second it
    // multiplies by exp(-3.4545), about 0.0316, which is -30 dB.
    fPeakRelease = static_cast<float>(std::exp(static_cast<double>(-3.4545f * fInvSampleRate)));
}

void TarnVUPlugin::resetState()
{
    // The gains jump straight to their targets, so no ramp follows activation. The outputs go back
    // to their floors: Needle 0, VU -40, True Peak -90, LED 0.
    fNeedlePos1 = fNeedleVel1 = fNeedlePos2 = fNeedleVel2 = 0.0f;
    for (int k = 0; k < kTaps; ++k)
        fHistoryL[k] = fHistoryR[k] = 0.0f;
    fHistoryPos = 0;
    fLedCounter = 0;
    fHeldPeak = 0.0f;
    fPeakHoldCounter = 0;
    fInputGain = dbToGain(usableGainDb(kParamInput));
    fOutputGain = dbToGain(usableGainDb(kParamOutput));
    for (uint32_t i = kFirstOutputParam; i < kParamCount; ++i)
        fParams[i] = kParamLimits[i].def;
}

float TarnVUPlugin::getParameterValue(const uint32_t index) const
{
    // An unknown index reads 0.
    return index < kParamCount ? fParams[index] : 0.0f;
}

void TarnVUPlugin::setParameterValue(const uint32_t index, const float value)
{
    // Host writes to output parameters are ignored; only run and resetState set those.
    if (index >= kFirstOutputParam)
        return;
    fParams[index] = value;
    // Response, calibration and threshold reach run only through the derived values, so they must
    // be rederived on every write.
    updateCoefficients();
}

void TarnVUPlugin::loadProgram(const uint32_t index)
{
    // An index past the table loads preset 0.
    const TarnVUPreset& preset = kPresets[index < static_cast<uint32_t>(kPresetCount) ? index : 0];
    fParams[kParamCalibration] = preset.calibration;
    fParams[kParamResponse] = preset.response;
    fParams[kParamMode] = preset.mode;
    fParams[kParamPeakThreshold] = preset.peakThreshold;
    // Each preset also returns both gain stages to 0 dB. The meter state is kept, so the needles
    // move on from where they were.
    fParams[kParamInput] = 0.0f;
    fParams[kParamOutput] = 0.0f;
    updateCoefficients();
}

void TarnVUPlugin::activate()
{
    resetState();
}

void TarnVUPlugin::sampleRateChanged(const double newSampleRate)
{
    // Coefficients are rederived for the new rate, then the state is cleared, because hold and LED
    // counters counted at the old rate.
    fSampleRate = static_cast<float>(newSampleRate);
    updateCoefficients();
    resetState();
}

Plugin* createPlugin()
{
    return new TarnVUPlugin();
}

END_NAMESPACE_DISTRHO
