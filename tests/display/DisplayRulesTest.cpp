// The display's pure rules against the figures the meter is built to: needle
// and scale angles, readout texts and colours, mode labels, stripe strengths.
#include "DisplayRules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace tarnvu::display;

// Non-finite inputs go into every rule below; each must still land on a defined angle, text, label
// or colour.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Turns a rule's radians back into degrees by dividing by the rules' own factor, so the tick table
// can be written in degrees.
float degrees(float radians)
{
    return radians / kDegreesToRadians;
}

// A linear input and the angle in radians that both needle rules must give for it.
struct AngleCase {
    float value;
    float radians;
};

TEST(NeedleAngle, LimitsAndLandmarks)
{
    // +3 VU as a linear value, 10^(3/20), about 1.4125.
    const float plus3Vu = std::pow(10.0f, 3.0f / 20.0f);
    const AngleCase cases[] = {
        { 0.0f, -0.99483776f },
        { -0.0f, -0.99483776f },
        { -0.3f, -0.99483776f },
        { -kInf, -0.99483776f },
        { kNaN, -0.99483776f },
        { 1.0f, 23.705788f * kDegreesToRadians },
        { plus3Vu, 57.0f * kDegreesToRadians },
        { 1.4972903f, 63.84f * kDegreesToRadians },
        { 1.4972904f, 1.1142182f },
        { 2.0f, 1.1142182f },
        { 2.5f, 1.1142182f },
        { kInf, 1.1142182f },
    };
    // Both rules are held to the same table within 2e-6 rad; the trace names the input of a
    // failing case.
    for (const AngleCase& c : cases)
    {
        SCOPED_TRACE(c.value);
        EXPECT_NEAR(needleAngle(c.value), c.radians, 2e-6f);
        EXPECT_NEAR(vuToAngle(c.value), c.radians, 2e-6f);
    }
}

// A needle at a linear value points exactly at the scale's mark for it.
TEST(NeedleAngle, AgreesWithTheScaleEverywhere)
{
    // Steps of 0.001 from -0.1 to 2.6 cover the rest region, the whole scale and the region past
    // the stop; ASSERT halts at the first disagreement instead of reporting thousands.
    for (int i = -100; i <= 2600; ++i)
    {
        const float value = static_cast<float>(i) * 0.001f;
        ASSERT_NEAR(needleAngle(value), vuToAngle(value), 1e-6f) << value;
    }
}

TEST(NeedleAngle, NeverLeavesTheDial)
{
    for (int i = -50; i <= 50; ++i)
    {
        // Powers of two from 2^-50 to 2^50 with odd exponents negated, so i = -3 gives -0.125 and
        // i = 4 gives 16: tiny, huge and negative inputs alike.
        const float value = std::ldexp(1.0f, i) * (i % 2 ? -1.0f : 1.0f);
        const float angle = needleAngle(value);
        ASSERT_GE(angle, kAngleAtRest) << value;
        ASSERT_LE(angle, kAngleAtStop) << value;
    }
}

struct TickCase {
    float vu;
    float degrees;
};

// The scale's major marks sit at these angles; a wrong factor or grouping in
// the rule moves them visibly.
TEST(ScaleAngle, MajorMarks)
{
    // dbToGain turns each VU mark into the linear value the rule takes; the table runs from -24 VU
    // at -51.908 degrees to +3 VU at 57, each within 0.006 degrees.
    const TickCase cases[] = {
        { -24.0f, -51.908f }, { -20.0f, -48.93f }, { -10.0f, -31.48f }, { -7.0f, -20.95f },
        { -5.0f, -11.62f },   { -3.0f, 0.14f },    { -2.0f, 7.11f },    { -1.0f, 14.93f },
        { 0.0f, 23.71f },     { 1.0f, 33.55f },    { 2.0f, 44.60f },    { 3.0f, 57.00f },
    };
    for (const TickCase& c : cases)
        EXPECT_NEAR(degrees(vuToAngle(tarnvu::dbToGain(c.vu))), c.degrees, 0.006f) << c.vu << " VU";
}

// Each expected angle is the dial angle less pi/2: 0 VU gives 0.413744 - 1.570796 = -1.157052,
// matching NanoVG, whose angle zero points along +x.
TEST(ScaleAngle, ArcEndsAsNanoVgTakesThem)
{
    EXPECT_NEAR(arcAngle(vuToAngle(tarnvu::dbToGain(-24.0f))), -2.4767587f, 1e-6f);
    EXPECT_NEAR(arcAngle(vuToAngle(1.0f)), -1.1570523f, 1e-6f);
    EXPECT_NEAR(arcAngle(vuToAngle(tarnvu::dbToGain(3.0f))), -0.5759593f, 1e-6f);
}

// A VU mark and the design-unit point where its numeral sits.
struct PointCase {
    float vu;
    float x;
    float y;
};

TEST(ScaleAngle, NumeralPlaces)
{
    // The points fit a centre at (500, 440) and radius 330 with y growing downward: -3 VU at 0.14
    // degrees gives x = 500 + 330 sin ≈ 500.8 and y = 440 - 330 cos ≈ 110.
    const PointCase cases[] = { { -3.0f, 500.8f, 110.0f }, { 3.0f, 776.8f, 260.3f }, { -20.0f, 251.2f, 223.2f } };
    for (const PointCase& c : cases)
    {
        const Point p = pointOnScale(330.0f, vuToAngle(tarnvu::dbToGain(c.vu)));
        EXPECT_NEAR(p.x, c.x, 0.06f) << c.vu;
        EXPECT_NEAR(p.y, c.y, 0.06f) << c.vu;
    }
}

// Mode as the host sends it, the two levels in VU, and the exact text expected.
struct VuCase {
    float mode;
    float vu;
    float vuR;
    const char* text;
};

TEST(VuReadout, TextByModeAndLevel)
{
    // Single-channel modes show dashes at -39 VU and below, while -38.96 rounds to -39.0; -0.04
    // keeps its minus sign and only a true zero gets a plus. In the two-channel form only the
    // first level decides the dashes: -45 or NaN blanks both sides even with a right level of -3,
    // yet a right level of -80 is printed.
    const VuCase cases[] = {
        { 0.0f, -40.0f, -40.0f, "-- VU" },
        { 0.0f, -39.0f, 0.0f, "-- VU" },
        { 0.0f, -38.96f, -80.0f, "-39.0 VU" },
        { 0.0f, -0.04f, 0.0f, "-0.0 VU" },
        { 2.0f, 0.0f, -40.0f, "+0.0 VU" },
        { 1.0f, 7.96f, 7.96f, "+8.0 VU" },
        { 3.49f, -12.3f, -3.0f, "-12.3 VU" },
        { -7.0f, -5.0f, 0.0f, "-5.0 VU" },
        { kNaN, -5.0f, 0.0f, "-5.0 VU" },
        { 4.0f, -12.3f, -80.0f, "L -12.3   R -80.0" },
        { 4.0f, -45.0f, -3.0f, "L --   R --" },
        { 4.0f, -39.0f, 6.0f, "L --   R --" },
        { 3.5f, 1.25f, -0.05f, "L +1.2   R -0.1" },
        // Any rounded mode above "Side" takes the two-channel form.
        { 9.0f, -6.0f, -7.0f, "L -6.0   R -7.0" },
        { 0.0f, kNaN, 0.0f, "-- VU" },
        { 4.0f, kNaN, 0.0f, "L --   R --" },
    };
    for (const VuCase& c : cases)
    {
        char text[64];
        formatVuReadout(text, sizeof(text), c.mode, c.vu, c.vuR);
        EXPECT_STREQ(text, c.text) << "mode " << c.mode << " VU " << c.vu << " VU R " << c.vuR;
    }
}

// Level in dBTP, the exact text, and whether the readout must take the over colour.
struct PeakCase {
    float truePeak;
    const char* text;
    bool over;
};

TEST(TruePeakReadout, TextAndColour)
{
    // Readings at -89 and below, and NaN, show dashes. Colour goes by the raw value, so -0.09
    // prints as -0.1 yet is already over, while -0.1 itself is not.
    const PeakCase cases[] = {
        { -90.0f, "TRUE PEAK  --", false },
        { -89.897003f, "TRUE PEAK  --", false },
        { -89.0f, "TRUE PEAK  --", false },
        { -88.96f, "TRUE PEAK -89.0 dBTP", false },
        { -6.0f, "TRUE PEAK -6.0 dBTP", false },
        { -0.1f, "TRUE PEAK -0.1 dBTP", false },
        { -0.09f, "TRUE PEAK -0.1 dBTP", true },
        { 0.0f, "TRUE PEAK +0.0 dBTP", true },
        { 12.0f, "TRUE PEAK +12.0 dBTP", true },
        { 15.24f, "TRUE PEAK +15.2 dBTP", true },
        { kNaN, "TRUE PEAK  --", false },
    };
    for (const PeakCase& c : cases)
    {
        char text[64];
        formatTruePeakReadout(text, sizeof(text), c.truePeak);
        EXPECT_STREQ(text, c.text) << c.truePeak;
        // The over colour and the normal one; the comparison relies on Rgb providing ==.
        const Rgb expected = c.over ? Rgb { 168, 32, 36 } : Rgb { 120, 98, 58 };
        EXPECT_TRUE(truePeakReadoutColour(c.truePeak) == expected) << c.truePeak;
    }
}

// Values no meter sends still fit the 64-byte buffer, cut and terminated.
TEST(Readouts, HugeValuesAreCutToTheBuffer)
{
    char text[64];
    // Filling with 'x' first means only a terminator the formatter writes can end the string.
    std::memset(text, 'x', sizeof(text));
    formatVuReadout(text, sizeof(text), 4.0f, 3e38f, -3e38f);
    // Two 39-digit numbers cannot fit, so the text is cut to 63 characters plus the terminator.
    EXPECT_EQ(std::strlen(text), 63u);
    EXPECT_EQ(std::string(text).substr(0, 4), "L +3");

    // The largest float still fits whole in the true-peak form.
    std::memset(text, 'x', sizeof(text));
    // FLT_MAX prints with 39 integer digits: 10 + 1 + 39 + 2 + 5 = 57 characters, under the 63
    // allowed.
    formatTruePeakReadout(text, sizeof(text), 3.4028235e38f);
    const std::string peak(text);
    EXPECT_EQ(peak.substr(0, 12), "TRUE PEAK +3");
    EXPECT_EQ(peak.substr(peak.size() - 7), ".0 dBTP");
}

// Mode as sent, the label shown, and whether the right channel's needle is drawn.
struct ModeCase {
    float mode;
    const char* label;
    bool secondNeedle;
};

TEST(ModeLabel, RoundsAndClamps)
{
    // The mode rounds half up, so 0.5 is LEFT and 3.5 is L | R; below 0, NaN and -inf read L+R,
    // anything above 4 reads L | R. Only a mode rounding to exactly 4 draws the second needle:
    // 4.5, 7, 1e30 and infinity keep the label without it.
    const ModeCase cases[] = {
        { 0.0f, "L+R", false },     { 0.49f, "L+R", false },    { 0.5f, "LEFT", false },
        { 1.0f, "LEFT", false },    { 2.0f, "RIGHT", false },   { 3.0f, "SIDE", false },
        { 3.49f, "SIDE", false },   { 3.5f, "L | R", true },    { 4.0f, "L | R", true },
        { 4.49f, "L | R", true },   { 4.5f, "L | R", false },   { 7.0f, "L | R", false },
        { -0.6f, "L+R", false },    { -3.0f, "L+R", false },    { kNaN, "L+R", false },
        { kInf, "L | R", false },   { -kInf, "L+R", false },    { 1e30f, "L | R", false },
    };
    for (const ModeCase& c : cases)
    {
        EXPECT_STREQ(modeLabel(c.mode), c.label) << c.mode;
        EXPECT_EQ(showsSecondNeedle(c.mode), c.secondNeedle) << c.mode;
    }
}

TEST(Stripes, AlphaPattern)
{
    // The five alpha levels; each stripe picks one by its index in the seventeen-long pattern,
    // which then repeats.
    const float levels[] = { 0.014f, 0.018f, 0.022f, 0.026f, 0.030f };
    const int firstSeventeen[] = { 0, 3, 1, 4, 2, 0, 1, 4, 2, 0, 3, 1, 2, 0, 3, 1, 4 };
    float x = 0.0f;
    for (int i = 0; i < kStripeCount; ++i)
    {
        const int k = firstSeventeen[i % 17];
        ASSERT_FLOAT_EQ(stripeAlpha(x), levels[k]) << "stripe " << i << " at x " << x;
        x += kStripeStep;
    }
    // The last stripe starts at 999 and reaches past the design width.
    EXPECT_EQ(x - kStripeStep, 999.0f);
}

TEST(Stripes, NamedExamples)
{
    // At a step of 3 these are stripes 0, 1, 3, 6 and 17; 51 is one full pattern on and takes
    // stripe 0's level again.
    const std::pair<float, float> cases[] = { { 0.0f, 0.014f }, { 3.0f, 0.026f }, { 9.0f, 0.030f },
                                              { 18.0f, 0.018f }, { 51.0f, 0.014f } };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(stripeAlpha(c.first), c.second) << c.first;
}

} // namespace
