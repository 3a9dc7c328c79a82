// The processing routine: gain stage, needles, true peak, hold, LED, output.
#include "TarnVUPlugin.hpp"

#include <cmath>
#include <emmintrin.h>

START_NAMESPACE_DISTRHO

using namespace tarnvu;

namespace {

// Samples beyond +60 dBFS, infinities and NaNs meter as a +60 dBFS sample (a
// NaN as its negative, which rectifies the same): the readings stay finite and
// come back within their ballistics once the signal is sane again. The audio
// itself passes untouched.
constexpr float kMeterCeiling = 1000.0f;

inline float meteredSample(float x)
{
    // Operand order matters: a NaN compares false and yields the bound.
    const float low = (-kMeterCeiling < x) ? x : -kMeterCeiling;
    return (low < kMeterCeiling) ? low : kMeterCeiling;
}

// Below this the held peak reads the floor anyway; flushing it keeps the
// release from grinding through denormals where the host leaves them on.
constexpr float kHeldPeakFlush = 1e-30f;

struct Needle {
    float pos;
    float vel;
};

struct NeedleModel {
    float w2;
    float d;
    float dt;
};

// Semi-implicit Euler step of pos'' + d pos' + w2 pos = w2 drive, with a
// hard rest at 0 and an upper stop at 2.5 that holds the position only.
inline void stepNeedle(Needle& needle, float drive, const NeedleModel& model)
{
    needle.vel = needle.vel + ((drive - needle.pos) * model.w2 - model.d * needle.vel) * model.dt;
    const float q = model.dt * needle.vel + needle.pos;
    if (q < 0.0f)
    {
        needle.pos = 0.0f;
        needle.vel = needle.vel > 0.0f ? needle.vel : 0.0f;
    }
    else
    {
        needle.pos = q < 2.5f ? q : 2.5f;
    }
}

inline void meterSources(int32_t mode, float l, float r, float& a, float& b)
{
    switch (mode)
    {
    case kModeLeft:  a = b = l; break;
    case kModeRight: a = b = r; break;
    case kModeSide:  a = b = (l - r) * 0.5f; break;
    case kModeDual:  a = l; b = r; break;
    default:         a = b = (l + r) * 0.5f; break;
    }
}

inline float readingDb(float linear, float floor)
{
    const float x = linear > floor ? linear : floor;
    return 20.0f * static_cast<float>(std::log10(static_cast<double>(x)));
}

// Twelve newest samples of one channel, written twice so that the k-th newest
// sample is always window[top - k] without wrapping.
struct MirroredHistory {
    float window[2 * TarnVUPlugin::kTaps];
};

} // namespace

void TarnVUPlugin::run(const float** const inputs, float** const outputs, const uint32_t frames)
{
    Needle needle1 { fNeedlePos1, fNeedleVel1 };
    Needle needle2 { fNeedlePos2, fNeedleVel2 };
    float inputGain = fInputGain;
    float outputGain = fOutputGain;
    float heldPeak = fHeldPeak;
    int32_t peakHoldCounter = fPeakHoldCounter;
    int32_t ledCounter = fLedCounter;

    if (frames > 0)
    {
        const int32_t mode = enumValue(usableParameter(kParamMode));
        const float inputTarget = dbToGain(usableGainDb(kParamInput));
        const float outputTarget = dbToGain(usableGainDb(kParamOutput));
        const float w = fOmega;
        const NeedleModel model { w * w, 1.652f * w, fInvSampleRate };
        const int32_t peakHoldSamples = fPeakHoldSamples;
        const float thresholdGain = fPeakThresholdGain;
        const int32_t ledHoldSamples = fLedHoldSamples;

        // Column k holds coefficient k of all four phases, so one broadcast
        // history sample feeds the four running sums at once; each sum still
        // adds its products in tap order.
        __m128 columns[kTaps];
        for (int k = 0; k < kTaps; ++k)
            columns[k] = _mm_setr_ps(fPolyphase[0][k], fPolyphase[1][k], fPolyphase[2][k], fPolyphase[3][k]);

        MirroredHistory historyL, historyR;
        for (int k = 0; k < kTaps; ++k)
        {
            historyL.window[k] = historyL.window[k + kTaps] = fHistoryL[k];
            historyR.window[k] = historyR.window[k + kTaps] = fHistoryR[k];
        }
        int32_t historyPos = fHistoryPos;

        const __m128 signMask = _mm_set1_ps(-0.0f);
        const float* const inL = inputs[0];
        const float* const inR = inputs[1];
        float* const outL = outputs[0];
        float* const outR = outputs[1];

        for (uint32_t i = 0; i < frames; ++i)
        {
            const float s = fGainSmooth;
            inputGain = inputGain + (inputTarget - inputGain) * s;
            const float l = inL[i] * inputGain;
            const float r = inR[i] * inputGain;
            outputGain = outputGain + (outputTarget - outputGain) * s;

            const float ml = meteredSample(l);
            const float mr = meteredSample(r);

            float a, b;
            meterSources(mode, ml, mr, a, b);
            const float g = fMeterGain;
            stepNeedle(needle1, std::fabs(a) * g, model);
            stepNeedle(needle2, std::fabs(b) * g, model);

            historyL.window[historyPos] = historyL.window[historyPos + kTaps] = ml;
            historyR.window[historyPos] = historyR.window[historyPos + kTaps] = mr;
            const float* const newestL = historyL.window + historyPos + kTaps;
            const float* const newestR = historyR.window + historyPos + kTaps;
            __m128 sumL = _mm_mul_ps(columns[0], _mm_set1_ps(newestL[0]));
            __m128 sumR = _mm_mul_ps(columns[0], _mm_set1_ps(newestR[0]));
            for (int k = 1; k < kTaps; ++k)
            {
                sumL = _mm_add_ps(sumL, _mm_mul_ps(columns[k], _mm_set1_ps(newestL[-k])));
                sumR = _mm_add_ps(sumR, _mm_mul_ps(columns[k], _mm_set1_ps(newestR[-k])));
            }
            historyPos = historyPos + 1 < kTaps ? historyPos + 1 : 0;

            __m128 peaks = _mm_max_ps(_mm_andnot_ps(signMask, sumL), _mm_andnot_ps(signMask, sumR));
            peaks = _mm_max_ps(peaks, _mm_shuffle_ps(peaks, peaks, _MM_SHUFFLE(1, 0, 3, 2)));
            peaks = _mm_max_ps(peaks, _mm_shuffle_ps(peaks, peaks, _MM_SHUFFLE(2, 3, 0, 1)));
            float tp = _mm_cvtss_f32(peaks);
            tp = std::fabs(ml) > tp ? std::fabs(ml) : tp;
            tp = std::fabs(mr) > tp ? std::fabs(mr) : tp;

            if (tp > heldPeak)
            {
                heldPeak = tp;
                peakHoldCounter = peakHoldSamples;
            }
            else if (--peakHoldCounter <= 0)
            {
                heldPeak = heldPeak * fPeakRelease;
                heldPeak = heldPeak < kHeldPeakFlush ? 0.0f : heldPeak;
                peakHoldCounter = 0;
            }

            if (tp >= thresholdGain)
                ledCounter = ledHoldSamples;
            else if (ledCounter > 0)
                --ledCounter;

            outL[i] = l * outputGain;
            outR[i] = r * outputGain;
        }

        for (int k = 0; k < kTaps; ++k)
        {
            fHistoryL[k] = historyL.window[k];
            fHistoryR[k] = historyR.window[k];
        }
        fHistoryPos = historyPos;
    }

    fNeedlePos1 = needle1.pos;
    fNeedleVel1 = needle1.vel;
    fNeedlePos2 = needle2.pos;
    fNeedleVel2 = needle2.vel;
    fInputGain = inputGain;
    fOutputGain = outputGain;
    fHeldPeak = heldPeak;
    fPeakHoldCounter = peakHoldCounter;
    fLedCounter = ledCounter;

    fParams[kParamNeedle] = needle1.pos;
    fParams[kParamNeedleR] = needle2.pos;
    fParams[kParamVU] = readingDb(needle1.pos, 1e-4f);
    fParams[kParamVUR] = readingDb(needle2.pos, 1e-4f);
    fParams[kParamTruePeak] = readingDb(heldPeak, 3.2e-5f);
    fParams[kParamPeakLed] = ledCounter > 0 ? 1.0f : 0.0f;
}

END_NAMESPACE_DISTRHO
