// What the control strip shows for a set of parameter values: the CAL level,
// the integration time, the threshold label, the lamp, the knob positions.
// Worked out afresh on every frame from the display's copy of the values.
#ifndef TARNVU_STRIP_RULES_HPP
#define TARNVU_STRIP_RULES_HPP

#include "InputRules.hpp"
#include "MeterDefinitions.hpp"

#include <cstdint>

namespace tarnvu {
namespace display {

// The strip's own threshold labels, worded like the parameter's entries.
constexpr const char* kStripThresholdLabels[kPeakThresholdCount] = {
    "-12 dBTP", "-9 dBTP", "-6 dBTP", "-3 dBTP", "-1 dBTP", "-0.1 dBTP"
};

// The level in the "CAL %d" title, from -20 to -8.
inline int32_t calibrationTitleLevel(float calibration)
{
    return static_cast<int32_t>(kCalibrationLevels[tableRowOf(calibration, kCalibrationCount)]);
}

// The integration time in whole milliseconds, 600 (slow) to 100 (fast).
inline int32_t responseMilliseconds(float response)
{
    return static_cast<int32_t>(responseToSeconds(response) * 1000.0f + 0.5f);
}

inline const char* thresholdLabel(float peakThreshold)
{
    return kStripThresholdLabels[tableRowOf(peakThreshold, kPeakThresholdCount)];
}

inline bool lampLit(float peakLed)
{
    return peakLed > 0.5f;
}

// A gain in dB as a knob position: -24 dB at 0, 0 dB at 0.5, +24 dB at 1.
inline float gainKnobPosition(float db)
{
    return (db + 24.0f) * 0.020833334f;
}

// A knob position as the pointer's angle in degrees, clockwise from straight
// up: the knob sweeps 280 degrees, -140 at 0 to +140 at 1.
inline float knobPointerDegrees(float position)
{
    return limitTo(position, 0.0f, 1.0f) * 280.0f - 140.0f;
}

} // namespace display
} // namespace tarnvu

#endif
