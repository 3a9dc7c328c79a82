// The pointer rules: hit areas, double presses, enumerated steps, drags and
// the wheel, each checked over a table of cases.
#include "InputRules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tarnvu;
using namespace tarnvu::display;

// Non-finite inputs each rule must turn into a defined result.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A design-unit point and what controlAt and knobAt must each report for it.
struct HitCase {
    float x;
    float y;
    int32_t control;
    int32_t knob;
};

TEST(HitAreas, ControlAndKnobUnderAPoint)
{
    // The cases pin down the shapes: the three knobs are circles of radius 42 around (336, 556),
    // (664, 556) and (830, 556); CAL and the peak LED have radius 26 around (151, 556) and (498,
    // 556); the chevrons have radius 20 around (404, 60) and (596, 60); the mode button is the
    // open rectangle from (86, 402) to (178, 430). knobAt names only the three knobs, and a NaN
    // coordinate must hit nothing.
    const HitCase cases[] = {
        // centres
        { 336, 556, kControlResponseKnob, kControlResponseKnob },
        { 664, 556, kControlInputKnob, kControlInputKnob },
        { 830, 556, kControlOutputKnob, kControlOutputKnob },
        { 151, 556, kControlCalButton, kControlNone },
        { 498, 556, kControlPeakLed, kControlNone },
        { 404, 60, kControlPreviousPreset, kControlNone },
        { 596, 60, kControlNextPreset, kControlNone },
        { 132, 416, kControlModeButton, kControlNone },
        // exactly on a circle counts, just beyond does not
        { 378, 556, kControlResponseKnob, kControlResponseKnob },
        { 664, 514, kControlInputKnob, kControlInputKnob },
        { 830, 598, kControlOutputKnob, kControlOutputKnob },
        { 378.01f, 556, kControlNone, kControlNone },
        { 664, 513.99f, kControlNone, kControlNone },
        { 161, 580, kControlCalButton, kControlNone },     // 10, 24: radius 26
        { 151, 582.01f, kControlNone, kControlNone },
        { 474, 546, kControlPeakLed, kControlNone },       // -24, -10
        { 524.01f, 556, kControlNone, kControlNone },
        { 416, 76, kControlPreviousPreset, kControlNone }, // 12, 16: radius 20
        { 383.99f, 60, kControlNone, kControlNone },
        { 580, 48, kControlNextPreset, kControlNone },
        { 616.01f, 60, kControlNone, kControlNone },
        // the mode button's edges miss, its inside hits
        { 86, 416, kControlNone, kControlNone },
        { 178, 416, kControlNone, kControlNone },
        { 132, 402, kControlNone, kControlNone },
        { 132, 430, kControlNone, kControlNone },
        { 86.01f, 402.01f, kControlModeButton, kControlNone },
        { 177.99f, 429.99f, kControlModeButton, kControlNone },
        // empty places
        { 500, 440, kControlNone, kControlNone },
        { 500, 60, kControlNone, kControlNone },
        { 0, 0, kControlNone, kControlNone },
        { kNaN, 556, kControlNone, kControlNone },
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.y << ")");
        EXPECT_EQ(controlAt({ c.x, c.y }), c.control);
        EXPECT_EQ(knobAt({ c.x, c.y }), c.knob);
    }
}

// Window pixels, the window size, and the design point they map to.
struct ConversionCase {
    double px;
    double py;
    uint32_t width;
    uint32_t height;
    float x;
    float y;
};

TEST(HitAreas, WindowPixelsToDesignUnits)
{
    // x scales by 1000 / width and y by 640 / height, each on its own: 504 * 1000 / 1500 = 336 and
    // 834 * 640 / 960 = 556, and in the 1200 x 640 window 403.2 maps to 336.
    const ConversionCase cases[] = {
        { 336, 556, 1000, 640, 336, 556 },
        { 504, 834, 1500, 960, 336, 556 },
        { 201.6, 333.6, 600, 384, 336, 556 },
        { 403.2, 556, 1200, 640, 336, 556 }, // stretched window: the areas stretch too
        { 0, 0, 600, 384, 0, 0 },
        { 1500, 960, 1500, 960, 1000, 640 },
    };
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.px << "," << c.py << " in " << c.width << "x" << c.height);
        const DesignPoint p = toDesign(c.px, c.py, c.width, c.height);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
    // The scaled pixel point lands on the same control as its design point.
    EXPECT_EQ(controlAt(toDesign(504, 834, 1500, 960)), kControlResponseKnob);
}

// The last press's control and stamp, the new press's, and whether they make a double press.
struct DoublePressCase {
    int32_t lastIndex;
    uint32_t lastTime;
    int32_t index;
    uint32_t time;
    bool doublePress;
};

TEST(DoublePress, SameControlWithin399Milliseconds)
{
    // The cases fit an unsigned 32-bit difference below 400: from 0xFFFFFF00 to 0x8F is 0x100 +
    // 0x8F = 399 ms, and a stamp one earlier than the last press wraps to a huge difference and
    // fails. A last index of -1 matches no control.
    const DoublePressCase cases[] = {
        { 2, 1000, 2, 1000, true },
        { 2, 1000, 2, 1399, true },
        { 2, 1000, 2, 1400, false },
        { 0, 5000, 0, 5399, true },
        { 1, 5000, 1, 5400, false },
        { 2, 1000, 0, 1100, false },     // another control
        { -1, 0, 2, 100, false },        // nothing pressed yet
        { 2, 1000, 2, 999, false },      // stamped earlier than the last press
        { 2, 0xFFFFFF00u, 2, 0x8Fu, true },   // wrapped: 399 ms later
        { 2, 0xFFFFFF00u, 2, 0x90u, false },  // wrapped: 400 ms later
        { 2, 0xFFFFFFFFu, 2, 0u, true },
    };
    for (const DoublePressCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lastIndex << "@" << c.lastTime << " then " << c.index << "@" << c.time);
        EXPECT_EQ(isDoublePress(c.lastIndex, c.lastTime, c.index, c.time), c.doublePress);
    }
}

// A parameter value, its number of choices, and the value one step gives.
struct EnumeratedCase {
    float value;
    int32_t count;
    float next;
};

TEST(EnumeratedStep, RoundsStepsAndWraps)
{
    // The counts implied are 7 calibrations, 6 peak thresholds and 5 modes. The cases fit adding
    // 0.5, cutting toward zero, adding one and taking the remainder: 1.49 becomes 1 and steps to
    // 2, 3.6 becomes 4 and wraps to 0, -3 becomes -2 and steps to -1. NaN counts as 0, and 3e9
    // like infinity acts as 2^31 - 1, so 2^31 mod 5 gives 3.
    const EnumeratedCase cases[] = {
        { 0, kCalibrationCount, 1 },
        { 1, kCalibrationCount, 2 },
        { 6, kCalibrationCount, 0 },
        { 5, kPeakThresholdCount, 0 },
        { 2, kPeakThresholdCount, 3 },
        { 4, kModeCount, 0 },
        { 3.6f, kModeCount, 0 },
        { 3.49f, kModeCount, 4 },
        { 1.49f, kCalibrationCount, 2 },
        { 1.5f, kCalibrationCount, 3 },
        { -0.4f, kModeCount, 1 },
        { -3, kCalibrationCount, -1 },   // the remainder keeps the dividend's sign
        { 9, kCalibrationCount, 3 },
        { kNaN, kCalibrationCount, 1 },
        { kInf, kCalibrationCount, 2 },  // 2^31 mod 7, no overflow
        { 3e9f, kModeCount, 3 },
    };
    for (const EnumeratedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value << " of " << c.count);
        EXPECT_EQ(nextEnumeratedValue(c.value, c.count), c.next);
    }
}

// Knob, value at the press, pointer y at the press and now, window height, Shift held, and the
// value expected.
struct DragCase {
    int32_t knob;
    float start;
    double startY;
    double y;
    uint32_t height;
    bool fine;
    float value;
};

TEST(Drag, TravelSinceThePressSetsTheValue)
{
    // The cases fit 220 design units of upward travel spanning a knob's whole range: 55 units move
    // Response by 0.25 and a gain by 12 dB, Shift cuts that to a fifth (0.05 or 2.4 dB), and
    // results clamp to 0..1 or -24..+24. A NaN start gives the range's bottom whatever the travel.
    const DragCase cases[] = {
        { kControlResponseKnob, 0.5f, 300, 245, 640, false, 0.75f },
        { kControlResponseKnob, 0.5f, 300, 355, 640, false, 0.25f },
        { kControlResponseKnob, 0.5f, 300, -30, 640, false, 1.0f },
        { kControlResponseKnob, 0.5f, 300, 300, 640, false, 0.5f },
        { kControlResponseKnob, 0.2f, 300, 600, 640, false, 0.0f },
        { kControlResponseKnob, 0.5f, 300, 245, 640, true, 0.55f },
        { kControlInputKnob, 0, 300, 245, 640, false, 12.0f },
        { kControlInputKnob, 0, 300, 25, 640, true, 12.0f },
        { kControlInputKnob, 0, 300, 245, 640, true, 2.4f },
        { kControlOutputKnob, 0, 450, 367.5, 960, false, 12.0f },   // 82.5 px = 55 units
        { kControlOutputKnob, -6, 300, 355, 640, false, -18.0f },
        { kControlOutputKnob, 0, 0, 2000, 640, false, -24.0f },
        { kControlInputKnob, 20, 300, 245, 640, false, 24.0f },
        { kControlInputKnob, kNaN, 300, 245, 640, false, -24.0f },  // a broken start stays quiet
        { kControlResponseKnob, kNaN, 300, 245, 640, false, 0.0f },
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "knob " << c.knob << " from " << c.start << ", y " << c.startY
                                        << " -> " << c.y << (c.fine ? " fine" : ""));
        EXPECT_FLOAT_EQ(dragValue(c.knob, c.start, dragTravel(c.startY, c.y, c.height), c.fine), c.value);
    }
}

// Knob, its value, the event's vertical delta, and the value one step gives.
struct WheelCase {
    int32_t knob;
    float value;
    double deltaY;
    float next;
};

TEST(Wheel, OneStepPerEventWithinTheRange)
{
    // Gains step by 0.5 dB and Response by 0.02 per event, up for a positive deltaY and down
    // otherwise, clamped to the range; NaN lands at the bottom and infinity at the top, here 24
    // even on a downward step.
    const WheelCase cases[] = {
        { kControlInputKnob, 0, 1, 0.5f },
        { kControlInputKnob, 0, 7.5, 0.5f },     // the size of the delta does not count
        { kControlInputKnob, 0, -0.1, -0.5f },
        { kControlInputKnob, 0, 0, -0.5f },      // no vertical part steps down
        { kControlInputKnob, 23.8f, 1, 24.0f },
        { kControlOutputKnob, -24, -1, -24.0f },
        { kControlOutputKnob, 24, 1, 24.0f },
        { kControlResponseKnob, 0.5f, 1, 0.52f },
        { kControlResponseKnob, 0.5f, -1, 0.48f },
        { kControlResponseKnob, 0.01f, -1, 0.0f },
        { kControlResponseKnob, 0.99f, 1, 1.0f },
        { kControlInputKnob, kNaN, 1, -24.0f },
        { kControlOutputKnob, kInf, -1, 24.0f },
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "knob " << c.knob << " at " << c.value << ", delta " << c.deltaY);
        EXPECT_FLOAT_EQ(wheelValue(c.knob, c.value, c.deltaY), c.next);
    }
}

} // namespace
