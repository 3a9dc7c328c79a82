// The preset box: which row the settings match, within which tolerances, and
// which row each chevron steps to.
#include "PresetRules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace tarnvu;
using namespace tarnvu::display;

// One row of the match table: four parameter values and the row matchPreset must return for them,
// or kNoPreset when no row matches.
struct MatchCase {
    float response;
    float calibration;
    float mode;
    float peakThreshold;
    int32_t row;
};

TEST(PresetMatch, FirstRowWithinTheTolerances)
{
    // A NaN in response or calibration must match no row, since every comparison with NaN is
    // false.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const MatchCase cases[] = {
        { 0.5f, 1, 0, 2, 0 },
        { 1.0f, 0, 0, 0, 1 },
        { 0.5f, 3, 0, 3, 2 },
        { 0.5f, 5, 0, 4, 3 },
        { 0.5f, 4, 0, 4, 4 },
        { 0.5f, 1, 4, 2, 5 },
        { 0.0f, 1, 0, 2, 6 },
        { 0.5f, 1.2f, 0, 2, 0 },
        { 0.5f, 1.25f, 0, 2, kNoPreset },   // strict: exactly 0.25 away is out
        { 0.5f, 0.75f, 0, 2, kNoPreset },
        { 0.5f, 1, 0.24f, 2, 0 },
        { 0.5f, 1, 3.76f, 2, 5 },
        { 0.5f, 1, 3.75f, 2, kNoPreset },
        { 0.5f, 1, 0, 2.2f, 0 },
        { 0.5f, 1, 0, 1.75f, kNoPreset },
        { 0.504f, 1, 0, 2, 0 },
        { 0.496f, 1, 0, 2, 0 },
        { 0.51f, 1, 0, 2, kNoPreset },
        { 0.004f, 1, 0, 2, 6 },
        { 0.995f, 0, 0, 0, 1 },
        { 0.5f, 2, 0, 2, kNoPreset },
        { nan, 1, 0, 2, kNoPreset },
        { 0.5f, nan, 0, 2, kNoPreset },
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "response " << c.response << ", cal " << c.calibration << ", mode "
                                        << c.mode << ", peak " << c.peakThreshold);
        // Each case runs at three input gains, with output set to the negated gain, so a match
        // that varied with either level would fail.
        for (const float gain : { 0.0f, -24.0f, 17.5f }) {
            // Zero-initialised, so any parameter the case does not set reads as 0.
            float params[kParamCount] = {};
            params[kParamInput] = gain;
            params[kParamOutput] = -gain;
            params[kParamResponse] = c.response;
            params[kParamCalibration] = c.calibration;
            params[kParamMode] = c.mode;
            params[kParamPeakThreshold] = c.peakThreshold;
            EXPECT_EQ(matchPreset(params), c.row);
        }
    }
}

// One step: the row the values match, the row last applied, the chevron direction (+1 or -1) and
// the row expected.
struct StepCase {
    int32_t matched;
    int32_t lastApplied;
    int32_t direction;
    int32_t row;
};

// A matched row is the starting point and lastApplied is ignored (3 with last 5, +1 gives 4); with
// kNoPreset the step starts from lastApplied. Both wrap around rows 0 to 6, so 0 stepping -1 gives
// 6 and 6 stepping +1 gives 0.
TEST(PresetStep, MatchingValuesDecideElseTheLastRowApplied)
{
    const StepCase cases[] = {
        { 0, 0, +1, 1 },
        { 0, 0, -1, 6 },
        { 6, 6, +1, 0 },
        { 6, 2, -1, 5 },
        { 3, 0, -1, 2 },
        { 3, 5, +1, 4 },
        { kNoPreset, 0, -1, 6 },
        { kNoPreset, 0, +1, 1 },
        { kNoPreset, 6, +1, 0 },
        { kNoPreset, 6, -1, 5 },
        { kNoPreset, 3, +1, 4 },
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "matched " << c.matched << ", last " << c.lastApplied << ", dir "
                                        << c.direction);
        EXPECT_EQ(stepPreset(c.matched, c.lastApplied, c.direction), c.row);
    }
}

} // namespace
