// The pointer rules of the display: where a pointer lands in the design space,
// which control it hits, when two presses make a double press, and what value
// a click, a drag or a wheel step gives. No kit here, so each rule can be
// checked on its own; the handlers in PointerInput.cpp only wire them up.
#ifndef TARNVU_INPUT_RULES_HPP
#define TARNVU_INPUT_RULES_HPP

#include "MeterDefinitions.hpp"

#include <cstdint>

namespace tarnvu {
namespace display {

// Control ids. The six that edit one parameter carry that parameter's index,
// so hover, drag and click state double as parameter indices.
constexpr int32_t kControlNone = -1;
constexpr int32_t kControlInputKnob = kParamInput;
constexpr int32_t kControlOutputKnob = kParamOutput;
constexpr int32_t kControlResponseKnob = kParamResponse;
constexpr int32_t kControlCalButton = kParamCalibration;
constexpr int32_t kControlModeButton = kParamMode;
constexpr int32_t kControlPeakLed = kParamPeakThreshold;
constexpr int32_t kControlPreviousPreset = 100;
constexpr int32_t kControlNextPreset = 101;

constexpr float kDesignWidth = 1000.0f;
constexpr float kDesignHeight = 640.0f;

struct DesignPoint {
    float x;
    float y;
};

// Window pixels to design units: product first, then quotient, in double,
// rounded once, so a control keeps its place whatever the window size.
inline DesignPoint toDesign(double px, double py, uint32_t width, uint32_t height)
{
    const double x = (1000.0 * px) / static_cast<double>(width);
    const double y = (640.0 * py) / static_cast<double>(height);
    return DesignPoint { static_cast<float>(x), static_cast<float>(y) };
}

struct CircleArea {
    int32_t id;
    float cx;
    float cy;
    float radiusSquared;
};

// Knobs first: the wheel looks at these three rows only.
constexpr int32_t kKnobAreaCount = 3;
constexpr int32_t kCircleAreaCount = 7;
constexpr CircleArea kCircleAreas[kCircleAreaCount] = {
    { kControlResponseKnob, 336.0f, 556.0f, 1764.0f },
    { kControlInputKnob, 664.0f, 556.0f, 1764.0f },
    { kControlOutputKnob, 830.0f, 556.0f, 1764.0f },
    { kControlCalButton, 151.0f, 556.0f, 676.0f },
    { kControlPeakLed, 498.0f, 556.0f, 676.0f },
    { kControlPreviousPreset, 404.0f, 60.0f, 400.0f },
    { kControlNextPreset, 596.0f, 60.0f, 400.0f },
};

inline bool insideCircle(const CircleArea& area, DesignPoint p)
{
    const float dx = p.x - area.cx;
    const float dy = p.y - area.cy;
    return dx * dx + dy * dy <= area.radiusSquared;
}

// The mode button's outline; its edges do not count.
inline bool insideModeButton(DesignPoint p)
{
    return p.x > 86.0f && p.x < 178.0f && p.y > 402.0f && p.y < 430.0f;
}

inline int32_t firstCircleHit(DesignPoint p, int32_t rows)
{
    for (int32_t i = 0; i < rows; ++i)
        if (insideCircle(kCircleAreas[i], p))
            return kCircleAreas[i].id;
    return kControlNone;
}

// The control under a point, areas tested in their fixed order.
inline int32_t controlAt(DesignPoint p)
{
    const int32_t id = firstCircleHit(p, kCircleAreaCount);
    if (id != kControlNone)
        return id;
    return insideModeButton(p) ? kControlModeButton : kControlNone;
}

inline int32_t knobAt(DesignPoint p)
{
    return firstCircleHit(p, kKnobAreaCount);
}

inline bool isKnob(int32_t id)
{
    return id == kControlInputKnob || id == kControlOutputKnob || id == kControlResponseKnob;
}

// A second press on the same control within 399 ms. The time stamps are
// unsigned and may wrap: the difference is taken modulo 2^32, so a press
// stamped earlier than the last one counts as far apart.
constexpr uint32_t kDoublePressMaxMs = 399;

inline bool isDoublePress(int32_t lastIndex, uint32_t lastTime, int32_t index, uint32_t time)
{
    return lastIndex == index && static_cast<uint32_t>(time - lastTime) <= kDoublePressMaxMs;
}

// Limits a value to lo..hi. NaN and anything else that is not above lo gives
// lo, the quiet end, so a broken value never travels on to the engine.
inline float limitTo(float value, float lo, float hi)
{
    if (!(value > lo))
        return lo;
    return value < hi ? value : hi;
}

// The next value of an enumerated parameter with `count` entries: round, add
// one, wrap with the sign of the dividend. Worked in 64 bits so the largest
// rounded value cannot overflow.
inline float nextEnumeratedValue(float value, int32_t count)
{
    const int64_t next = (static_cast<int64_t>(enumValue(value)) + 1) % count;
    return static_cast<float>(next);
}

struct EnumeratedControl {
    int32_t id;
    uint32_t param;
    int32_t count;
};

constexpr EnumeratedControl kEnumeratedControls[] = {
    { kControlCalButton, kParamCalibration, kCalibrationCount },
    { kControlPeakLed, kParamPeakThreshold, kPeakThresholdCount },
    { kControlModeButton, kParamMode, kModeCount },
};

constexpr float kDragSensitivity = 1.0f / 220.0f;
constexpr float kFineDragSensitivity = 1.0f / 1100.0f;

// Travel since the press in design units, positive upward.
inline float dragTravel(double startY, double py, uint32_t height)
{
    return static_cast<float>(((startY - py) * 640.0) / static_cast<double>(height));
}

// A knob's value for a travel since the press: 220 units span the whole range,
// 1100 in fine mode. Only the press and this event count, nothing accumulates.
inline float dragValue(int32_t knob, float startValue, float travel, bool fine)
{
    const float s = fine ? kFineDragSensitivity : kDragSensitivity;
    if (knob == kControlResponseKnob)
        return limitTo(startValue + travel * s, 0.0f, 1.0f);
    return limitTo(startValue + (travel * 48.0f) * s, -24.0f, 24.0f);
}

// One wheel event is one step whatever its size; no upward part steps down.
inline float wheelValue(int32_t knob, float value, double deltaY)
{
    const float step = knob == kControlResponseKnob ? 0.02f : 0.5f;
    const float v = deltaY > 0.0 ? value + step : value - step;
    if (knob == kControlResponseKnob)
        return limitTo(v, 0.0f, 1.0f);
    return limitTo(v, -24.0f, 24.0f);
}

inline float defaultValue(int32_t knob)
{
    return kParamLimits[knob].def;
}

} // namespace display
} // namespace tarnvu

#endif
