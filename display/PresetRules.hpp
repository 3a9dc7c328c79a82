// Which preset row the current settings are, and which row a chevron steps to.
// The name in the preset box is worked out from the values on every frame, so
// it follows every change, whoever made it.
#ifndef TARNVU_PRESET_RULES_HPP
#define TARNVU_PRESET_RULES_HPP

#include "MeterDefinitions.hpp"

#include <cmath>
#include <cstdint>

namespace tarnvu {
namespace display {

constexpr int32_t kNoPreset = -1;
constexpr float kEnumeratedTolerance = 0.25f;
constexpr float kResponseTolerance = 0.005f;

inline bool closeTo(float value, float target, float tolerance)
{
    return std::fabs(value - target) < tolerance;
}

inline bool presetMatches(const TarnVUPreset& row, const float* params)
{
    return closeTo(params[kParamCalibration], row.calibration, kEnumeratedTolerance)
        && closeTo(params[kParamMode], row.mode, kEnumeratedTolerance)
        && closeTo(params[kParamPeakThreshold], row.peakThreshold, kEnumeratedTolerance)
        && closeTo(params[kParamResponse], row.response, kResponseTolerance);
}

// First row whose four settings match; the gains never take part.
inline int32_t matchPreset(const float* params)
{
    for (int32_t i = 0; i < kPresetCount; ++i)
        if (presetMatches(kPresets[i], params))
            return i;
    return kNoPreset;
}

inline int32_t wrapPresetRow(int32_t row)
{
    if (row < 0)
        return kPresetCount - 1;
    return row < kPresetCount ? row : 0;
}

// The row a chevron applies (direction -1 previous, +1 next). Matching values
// decide; the last row applied counts only while the values match none.
inline int32_t stepPreset(int32_t matched, int32_t lastApplied, int32_t direction)
{
    const int32_t from = matched != kNoPreset ? matched : lastApplied;
    return wrapPresetRow(from + direction);
}

} // namespace display
} // namespace tarnvu

#endif
