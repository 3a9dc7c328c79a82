// Definitions shared by the meter engine and the meter display: parameter
// indices, modes, presets, calibration and threshold tables, conversions.
// Constants and pure functions only: safe on any thread.
#ifndef TARNVU_METER_DEFINITIONS_HPP
#define TARNVU_METER_DEFINITIONS_HPP

#include <cmath>
#include <cstdint>

namespace tarnvu {

enum ParameterIndex : uint32_t {
    kParamInput = 0,
    kParamOutput,
    kParamResponse,
    kParamCalibration,
    kParamMode,
    kParamPeakThreshold,
    kParamNeedle,
    kParamNeedleR,
    kParamVU,
    kParamVUR,
    kParamTruePeak,
    kParamPeakLed,
    kParamCount
};

constexpr uint32_t kFirstOutputParam = kParamNeedle;

enum MeterMode : int32_t {
    kModeSum = 0,
    kModeLeft,
    kModeRight,
    kModeSide,
    kModeDual,
    kModeCount
};

struct ParameterLimits {
    float min;
    float max;
    float def;
};

constexpr ParameterLimits kParamLimits[kParamCount] = {
    { -24.0f, 24.0f, 0.0f },   // Input
    { -24.0f, 24.0f, 0.0f },   // Output
    { 0.0f, 1.0f, 0.5f },      // Response
    { 0.0f, 6.0f, 1.0f },      // Calibration
    { 0.0f, 4.0f, 0.0f },      // Mode
    { 0.0f, 5.0f, 2.0f },      // Peak Threshold
    { 0.0f, 2.0f, 0.0f },      // Needle
    { 0.0f, 2.0f, 0.0f },      // Needle R
    { -40.0f, 6.0f, -40.0f },  // VU
    { -40.0f, 6.0f, -40.0f },  // VU R
    { -90.0f, 12.0f, -90.0f }, // True Peak
    { 0.0f, 1.0f, 0.0f },      // Peak LED
};

struct TarnVUPreset {
    const char* name;
    float calibration;
    float response;
    float mode;
    float peakThreshold;
};

constexpr int32_t kPresetCount = 7;

constexpr TarnVUPreset kPresets[kPresetCount] = {
    { "MIX BUS -18",   1.0f, 0.5f, 0.0f, 2.0f },
    { "TRACKING -20",  0.0f, 1.0f, 0.0f, 0.0f },
    { "MIX READY -14", 3.0f, 0.5f, 0.0f, 3.0f },
    { "MASTER -10",    5.0f, 0.5f, 0.0f, 4.0f },
    { "REFERENCE -12", 4.0f, 0.5f, 0.0f, 4.0f },
    { "STEREO L | R",  1.0f, 0.5f, 4.0f, 2.0f },
    { "PROGRAM SLOW",  1.0f, 0.0f, 0.0f, 2.0f },
};

constexpr int32_t kCalibrationCount = 7;
constexpr float kCalibrationLevels[kCalibrationCount] = { -20.0f, -18.0f, -16.0f, -14.0f, -12.0f, -10.0f, -8.0f };
constexpr const char* kCalibrationLabels[kCalibrationCount] = {
    "-20 dBFS", "-18 dBFS", "-16 dBFS", "-14 dBFS", "-12 dBFS", "-10 dBFS", "-8 dBFS"
};

constexpr int32_t kPeakThresholdCount = 6;
constexpr float kPeakThresholds[kPeakThresholdCount] = { -12.0f, -9.0f, -6.0f, -3.0f, -1.0f, -0.1f };
constexpr const char* kPeakThresholdLabels[kPeakThresholdCount] = {
    "-12 dBTP", "-9 dBTP", "-6 dBTP", "-3 dBTP", "-1 dBTP", "-0.1 dBTP"
};

constexpr const char* kModeLabels[kModeCount] = { "L+R", "Left", "Right", "Side", "L | R" };

// Decibels to a linear gain: the one form every user shares, so equal
// arguments give bit-identical gains in the engine and the display.
inline float dbToGain(float db)
{
    float x = db * 0.05f;
    x = x * 2.3025851f;
    return static_cast<float>(std::exp(static_cast<double>(x)));
}

// Response (0 slow .. 1 fast) to the needle integration time in seconds.
inline float responseToSeconds(float response)
{
    float r = response > 0.0f ? response : 0.0f;
    r = r < 1.0f ? r : 1.0f;
    if (r <= 0.5f)
        return (1.0f - r) * 0.6f;
    return (0.5f - r) * 0.4f + 0.3f;
}

// Enumerated value of a parameter: value + 0.5 truncated toward zero. Values
// beyond the int32 range saturate and a NaN gives 0, so the conversion is
// always defined.
inline int32_t enumValue(float value)
{
    const float v = value + 0.5f;
    if (!(v == v))
        return 0;
    if (v >= 2147483520.0f)
        return INT32_MAX;
    if (v <= -2147483648.0f)
        return INT32_MIN;
    return static_cast<int32_t>(v);
}

// Row of a table with `count` rows for an enumerated value: below 0 gives
// row 0, beyond the end the last row.
inline int32_t tableRow(int32_t enumerated, int32_t count)
{
    if (enumerated < 0)
        return 0;
    return enumerated < count ? enumerated : count - 1;
}

inline int32_t tableRowOf(float value, int32_t count)
{
    return tableRow(enumValue(value), count);
}

} // namespace tarnvu

#endif
