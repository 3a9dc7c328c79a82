// The definitions both the engine and the display rely on.
#include "MeterDefinitions.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>

using namespace tarnvu;

// The defaults are the same twelve values the declaration test expects, and preset 0 must
// reproduce the four settable ones, so loading it leaves those parameters where they start.
TEST(Definitions, DefaultsInIndexOrderAndFirstPresetMatchesThem)
{
    const float expected[kParamCount] = { 0, 0, 0.5f, 1, 0, 2, 0, 0, -40, -40, -90, 0 };
    for (uint32_t i = 0; i < kParamCount; ++i)
        EXPECT_EQ(kParamLimits[i].def, expected[i]) << "parameter " << i;

    EXPECT_EQ(kPresets[0].response, kParamLimits[kParamResponse].def);
    EXPECT_EQ(kPresets[0].calibration, kParamLimits[kParamCalibration].def);
    EXPECT_EQ(kPresets[0].mode, kParamLimits[kParamMode].def);
    EXPECT_EQ(kPresets[0].peakThreshold, kParamLimits[kParamPeakThreshold].def);
}

TEST(Definitions, PresetRowsAreDistinctWhereTheyShouldBe)
{
    // Counting over every preset means a new row that also changes mode or response breaks the
    // "exactly one" expectations below.
    int nonSumModes = 0, slow = 0, fast = 0;
    for (const TarnVUPreset& p : kPresets)
    {
        nonSumModes += p.mode != kModeSum;
        slow += p.response == 0.0f;
        fast += p.response == 1.0f;
    }
    EXPECT_EQ(nonSumModes, 1);
    EXPECT_EQ(kPresets[5].mode, float(kModeDual));
    EXPECT_STREQ(kPresets[5].name, "STEREO L | R");
    EXPECT_EQ(slow, 1);
    EXPECT_EQ(kPresets[6].response, 0.0f);
    EXPECT_EQ(fast, 1);
    EXPECT_EQ(kPresets[1].response, 1.0f);
}

TEST(Definitions, DbToGainIsTheSinglePrecisionForm)
{
    // Each expected gain is 10^(db/20); the tolerance is one part per million of that gain.
    struct Case { float db; float gain; } cases[] = {
        { 0.0f, 1.0f },
        { -6.0f, 0.5011872f },
        { -18.0f, 0.1258925f },
        { 6.0f, 1.995262f },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(dbToGain(c.db), c.gain, 1e-6f * c.gain) << c.db;

    EXPECT_EQ(dbToGain(0.0f), 1.0f);
    // One single-precision step below 0.1f: the rounding of each step shows.
    EXPECT_EQ(dbToGain(-20.0f), 0.099999994f);
    EXPECT_NE(dbToGain(-20.0f), 0.1f);
}

TEST(Definitions, ResponseToSeconds)
{
    // The cases trace a piecewise line: 0.6 s at 0, (1 - r) × 0.6 down to 0.3 s at 0.5, then on to
    // 0.1 s at 1, with inputs outside 0 to 1 held at the ends.
    struct Case { float response; float seconds; } cases[] = {
        { -5.0f, 0.6f }, { 0.0f, 0.6f }, { 0.25f, 0.45f }, { 0.5f, 0.3f },
        { 0.75f, 0.2f }, { 1.0f, 0.10000001f }, { 7.0f, 0.10000001f },
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(responseToSeconds(c.response), c.seconds) << c.response;
    EXPECT_EQ(responseToSeconds(1.0f), 0.10000001f);
    EXPECT_EQ(responseToSeconds(0.5f), 0.3f);
    EXPECT_EQ(responseToSeconds(0.0f), (1.0f - 0.0f) * 0.6f);
}

TEST(Definitions, EnumerationRoundingAndTableLookup)
{
    // The finite cases match adding 0.5 and truncating toward zero: 1.49 gives 1.99 and so 1, -0.6
    // gives -0.1 and so 0, -1.6 gives -1.1 and so -1.
    struct Case { float value; int32_t enumerated; } rounding[] = {
        { 1.49f, 1 }, { 1.5f, 2 }, { -0.4f, 0 }, { -0.6f, 0 }, { -1.6f, -1 }, { 6.7f, 7 },
        // Beyond the int32 range the conversion saturates instead of being undefined.
        { 1e38f, INT32_MAX }, { -1e38f, INT32_MIN }, { INFINITY, INT32_MAX }, { -INFINITY, INT32_MIN },
        { NAN, 0 },
    };
    for (const Case& c : rounding)
        EXPECT_EQ(enumValue(c.value), c.enumerated) << c.value;

    // tableRowOf rounds the same way and then clamps to 0 through count - 1, so 6.7 rounds to 7
    // and is held at row 6 of the seven calibration rows.
    struct Lookup { float value; int32_t count; int32_t row; } lookups[] = {
        { 6.7f, kCalibrationCount, 6 }, { -1.6f, kCalibrationCount, 0 },
        { 5.0f, kPeakThresholdCount, 5 }, { 2.49f, kPeakThresholdCount, 2 }, { 2.5f, kPeakThresholdCount, 3 },
        { 1e38f, kPeakThresholdCount, 5 }, { -1e38f, kCalibrationCount, 0 },
    };
    for (const Lookup& l : lookups)
        EXPECT_EQ(tableRowOf(l.value, l.count), l.row) << l.value;

    // Row 6 of the calibration table is the -8 dBFS entry and row 5 of the thresholds the -0.1
    // dBTP one.
    EXPECT_EQ(kCalibrationLevels[tableRowOf(6.7f, kCalibrationCount)], -8.0f);
    EXPECT_EQ(kPeakThresholds[tableRowOf(5.0f, kPeakThresholdCount)], -0.1f);
}

TEST(Definitions, LabelsReadExactly)
{
    // These are the same strings the declaration test expects as the mode enumeration labels.
    const char* modes[] = { "L+R", "Left", "Right", "Side", "L | R" };
    for (int i = 0; i < kModeCount; ++i)
        EXPECT_STREQ(kModeLabels[i], modes[i]);
    EXPECT_STREQ(kCalibrationLabels[0], "-20 dBFS");
    EXPECT_STREQ(kCalibrationLabels[6], "-8 dBFS");
    EXPECT_STREQ(kPeakThresholdLabels[5], "-0.1 dBTP");
}
