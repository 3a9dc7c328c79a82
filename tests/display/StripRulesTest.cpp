// What the control strip shows for a set of values: CAL level, time text,
// threshold label, lamp and knob pointer.
#include "StripRules.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

using namespace tarnvu;
using namespace tarnvu::display;

TEST(StripValues, CalibrationTitleLevel)
{
    const struct { float value; int32_t level; } cases[] = {
        { 0, -20 }, { 1, -18 }, { 2, -16 }, { 3, -14 }, { 4, -12 }, { 5, -10 }, { 6, -8 },
        { 2.49f, -16 }, { 2.5f, -14 }, { -3, -20 }, { 9, -8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(calibrationTitleLevel(c.value), c.level);
    }
}

// The time falls linearly from 600 to 300 ms over the first half of response, then from 300 to 100
// ms over the second, e.g. 0.51 gives 300 - 0.01 × 400 = 296; out-of-range input clamps to 600 or
// 100.
TEST(StripValues, IntegrationTimeInMilliseconds)
{
    const struct { float response; int32_t ms; } cases[] = {
        { 0, 600 }, { 0.25f, 450 }, { 0.5f, 300 }, { 0.51f, 296 }, { 0.75f, 200 }, { 1, 100 },
        { -1, 600 }, { 2, 100 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.response);
        EXPECT_EQ(responseMilliseconds(c.response), c.ms);
    }
}

// Steps 0 to 5 have one label each; 5.4 and 7 keep the last label and -1 keeps the first.
TEST(StripValues, ThresholdLabel)
{
    const struct { float value; const char* label; } cases[] = {
        { 0, "-12 dBTP" }, { 1, "-9 dBTP" }, { 2, "-6 dBTP" }, { 3, "-3 dBTP" }, { 4, "-1 dBTP" },
        { 5, "-0.1 dBTP" }, { 5.4f, "-0.1 dBTP" }, { 7, "-0.1 dBTP" }, { -1, "-12 dBTP" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_STREQ(thresholdLabel(c.value), c.label);
    }
}

// Lit only strictly above 0.5, so 0.5 itself and NaN leave the lamp dark.
TEST(StripValues, LampLitAboveHalf)
{
    const struct { float value; bool lit; } cases[] = {
        { 0, false }, { 0.5f, false }, { 0.51f, true }, { 1, true },
        { std::numeric_limits<float>::quiet_NaN(), false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(lampLit(c.value), c.lit);
    }
}

// Position 0 to 1 maps linearly onto -140 to +140 degrees and clamps outside that range;
// gainKnobPosition puts ±24 dB at the ends and clamps beyond, so 12 dB lands three quarters along,
// at 70 degrees.
TEST(StripValues, KnobPointerSweeps280Degrees)
{
    const struct { float position; float degrees; } cases[] = {
        { gainKnobPosition(0), 0 }, { gainKnobPosition(-24), -140 }, { gainKnobPosition(24), 140 },
        { gainKnobPosition(30), 140 }, { gainKnobPosition(-30), -140 }, { gainKnobPosition(12), 70 },
        { 0.5f, 0 }, { 0, -140 }, { 1, 140 }, { -0.2f, -140 }, { 1.5f, 140 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_NEAR(knobPointerDegrees(c.position), c.degrees, 1e-4);
    }
}

} // namespace
