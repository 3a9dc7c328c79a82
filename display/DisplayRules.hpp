// The display's pure rules: where a needle points, what the readouts say and
// in which colour, which mode label shows, how strong each background stripe
// is. No kit and no drawing here, so every rule can be checked on its own.
#ifndef TARNVU_DISPLAY_RULES_HPP
#define TARNVU_DISPLAY_RULES_HPP

#include "MeterDefinitions.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace tarnvu {
namespace display {

struct Rgb {
    int r;
    int g;
    int b;
};

inline bool operator==(const Rgb& a, const Rgb& b)
{
    return a.r == b.r && a.g == b.g && a.b == b.b;
}

// The Mode button's own labels (the parameter's enumeration labels differ in case).
constexpr int32_t kModeLabelCount = 5;
constexpr const char* kModeLabels[kModeLabelCount] = { "L+R", "LEFT", "RIGHT", "SIDE", "L | R" };

constexpr float kDegreesToRadians = 0.017453294f;
constexpr float kAngleAtRest = -0.99483776f;   // -57 degrees, the left end of the scale
constexpr float kAngleAtStop = 1.1142182f;     // +63.84 degrees, the needle's right stop
constexpr float kPlus3VuRecip = 0.7079455f;    // 1 / linear value of +3 VU
constexpr float kLinearAtStop = 1.4972903f;    // 1.06 / kPlus3VuRecip
constexpr float kHalfPi = 1.5707964f;

// Angle from straight up, clockwise positive, in radians, of a linear meter
// value (1.0 = 0 VU). The scale marks are placed with it. NaN reads as rest so
// a broken value never sends a transform into NaN.
inline float vuToAngle(float lin)
{
    float norm = lin * kPlus3VuRecip;
    if (!(norm >= 0.0f))
        norm = 0.0f;
    else if (norm > 1.06f)
        norm = 1.06f;
    const float degrees = norm * 114.0f - 57.0f;
    return degrees * kDegreesToRadians;
}

// The same rule as the needle applies it to a delivered Needle reading, which
// may lie anywhere (the engine's stop is 2.5, a host may send anything).
inline float needleAngle(float value)
{
    const float t = kPlus3VuRecip * value;
    if (!(t >= 0.0f))
        return kAngleAtRest;
    if (value > kLinearAtStop)
        return kAngleAtStop;
    const float degrees = 114.0f * t - 57.0f;
    return degrees * kDegreesToRadians;
}

// The scale's centre and the needles' pivot, in design units.
constexpr float kPivotX = 500.0f;
constexpr float kPivotY = 440.0f;

struct Point {
    float x;
    float y;
};

// The point at a radius from the pivot along an angle from straight up.
inline Point pointOnScale(float radius, float angle)
{
    return { kPivotX + radius * std::sin(angle), kPivotY - radius * std::cos(angle) };
}

// NanoVG counts arc angles from the +x axis; the meter counts from straight up.
inline float arcAngle(float angle)
{
    return angle - kHalfPi;
}

// Whether the second needle is drawn: only in "L | R" exactly.
inline bool showsSecondNeedle(float mode)
{
    return enumValue(mode) == kModeDual;
}

inline int32_t modeLabelIndex(float mode)
{
    return tableRowOf(mode, kModeLabelCount);
}

inline const char* modeLabel(float mode)
{
    return kModeLabels[modeLabelIndex(mode)];
}

constexpr float kVuBlankAtOrBelow = -39.0f;
constexpr float kTruePeakBlankAtOrBelow = -89.0f;
constexpr float kTruePeakOverAbove = -0.1f;

// Readings far beyond any meter's range would not fit the readout's buffer;
// snprintf cuts them, which is the intended outcome, not a slip.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-truncation"
#endif

// The VU readout. The two-channel form follows the unclamped rounded mode;
// numbers or dashes are decided by VU alone. Cut to the buffer like snprintf.
inline void formatVuReadout(char* buffer, size_t size, float mode, float vu, float vuR)
{
    const bool twoChannel = enumValue(mode) > kModeSide;
    const bool live = vu > kVuBlankAtOrBelow;
    if (twoChannel && live)
        std::snprintf(buffer, size, "L %+.1f   R %+.1f", static_cast<double>(vu), static_cast<double>(vuR));
    else if (twoChannel)
        std::snprintf(buffer, size, "L --   R --");
    else if (live)
        std::snprintf(buffer, size, "%+.1f VU", static_cast<double>(vu));
    else
        std::snprintf(buffer, size, "-- VU");
}

inline void formatTruePeakReadout(char* buffer, size_t size, float truePeak)
{
    if (truePeak > kTruePeakBlankAtOrBelow)
        std::snprintf(buffer, size, "TRUE PEAK %+.1f dBTP", static_cast<double>(truePeak));
    else
        std::snprintf(buffer, size, "TRUE PEAK  --");
}

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

constexpr Rgb kReadoutInk = { 120, 98, 58 };
constexpr Rgb kReadoutOver = { 168, 32, 36 };

inline Rgb truePeakReadoutColour(float truePeak)
{
    return truePeak > kTruePeakOverAbove ? kReadoutOver : kReadoutInk;
}

// Background stripes: one every 3 units, five strengths in a 51-unit pattern
// so the brushed texture does not look regular.
constexpr int32_t kStripeCount = 334;
constexpr float kStripeStep = 3.0f;

inline float stripeAlpha(float x)
{
    const int32_t k = (static_cast<int32_t>(x) % 17) % 5;
    return static_cast<float>(k) * 0.004f + 0.014f;
}

} // namespace display
} // namespace tarnvu

#endif
