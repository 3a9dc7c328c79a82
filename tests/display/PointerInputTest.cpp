// The display's pointer handlers driven with the kit's own event records, on a
// display created through the kit's exporter: every begin-edit, value and
// end-edit that reaches the kit is recorded and checked in order.
#include "EditRecordingDisplay.hpp"
#include "XvfbServer.hpp"
#include "../support/ControlSpots.hpp"

#include "MeterDefinitions.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// One private X server for the whole program: the display needs a window.
class PrivateXServer : public testing::Environment
{
public:
    // Starts the X server once, before any test: every EditRecordingDisplay builds a real window
    // through the kit's exporter.
    void SetUp() override
    {
        fServer.reset(new XvfbServer());
        ASSERT_TRUE(fServer->running()) << "Xvfb did not start";
    }
    // Destroys the server once the last test has run.
    void TearDown() override { fServer.reset(); }

private:
    std::unique_ptr<XvfbServer> fServer;
};

// Called during static initialisation so the environment is registered before the tests start;
// googletest owns and deletes it, and the pointer is kept only so the call happens.
const testing::Environment* const kXServer = testing::AddGlobalTestEnvironment(new PrivateXServer);

using namespace tarnvu;
using DISTRHO::beginEdit;
using DISTRHO::EditRecordingDisplay;
using DISTRHO::endEdit;
using DISTRHO::SentEdit;
using DISTRHO::valueSent;

using Edits = std::vector<SentEdit>;
using namespace tarnvu_test;


// One whole edit, as a click or a wheel step sends it.
Edits wholeEdit(uint32_t index, float value)
{
    // Begin, the value, then end for one parameter: the shape of every click, reset and wheel
    // step.
    return { beginEdit(index), valueSent(index, value), endEdit(index) };
}

// Appends b to a copy of a, so expectations can be built from pieces in sending order.
Edits operator+(Edits a, const Edits& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(PointerInput, OnlyTheFirstButtonCounts)
{
    EditRecordingDisplay d;
    // Buttons 2, 3 and 4 are refused on CAL, press and release alike, and send nothing.
    for (const uint button : { 2u, 3u, 4u }) {
        SCOPED_TRACE(button);
        EXPECT_FALSE(d.press(kCalButton.x, kCalButton.y, 100, button));
        EXPECT_FALSE(d.release(kCalButton.x, kCalButton.y, 110, button));
    }
    EXPECT_EQ(d.sent(), Edits());

    // Nor does another button end a drag: the first button's release does.
    ASSERT_TRUE(d.press(kInputKnob.x, kInputKnob.y, 1000));
    // A button-3 release in mid-drag is refused and the drag goes on: 55 units up from 0 still
    // gives +12 dB.
    EXPECT_FALSE(d.release(kInputKnob.x, kInputKnob.y, 1010, 3));
    EXPECT_TRUE(d.move(kInputKnob.x, kInputKnob.y - 55));
    EXPECT_TRUE(d.release(kInputKnob.x, kInputKnob.y - 55, 1020));
    EXPECT_EQ(d.sent(), Edits({ beginEdit(kParamInput), valueSent(kParamInput, 12.0f), endEdit(kParamInput) }));
}

TEST(PointerInput, PressesAwayFromTheControlsAreLeftAlone)
{
    EditRecordingDisplay d;
    // kNowhere, the mode button's left and bottom edges, and a point half a unit outside the
    // Response knob's radius-42 circle all miss.
    for (const Spot spot : { kNowhere, Spot { 86, 416 }, Spot { 132, 430 }, Spot { 378.5, 556 } }) {
        SCOPED_TRACE(testing::Message() << spot.x << "," << spot.y);
        EXPECT_FALSE(d.press(spot.x, spot.y, 100));
    }
    // A release ends whatever drag runs, and is used even when none does.
    EXPECT_TRUE(d.release(kNowhere.x, kNowhere.y, 120));
    EXPECT_EQ(d.sent(), Edits());
}

// A knob's spot and parameter, its value before the press, the travel, Shift, and the value each
// move must send.
struct DragCase {
    const char* what;
    Spot knob;
    uint32_t param;
    float start;
    double travel;  // pixels upward at 1000 x 640
    bool shift;
    float value;
};

TEST(PointerInput, DragSendsAValueAtEveryMovementInsideOneEdit)
{
    // The same figures as the pure drag rule, now reaching the kit through the handlers.
    const DragCase cases[] = {
        { "Response 55 up", kResponseKnob, kParamResponse, 0.5f, 55, false, 0.75f },
        { "Response 55 down", kResponseKnob, kParamResponse, 0.5f, -55, false, 0.25f },
        { "Response 330 up stops at 1", kResponseKnob, kParamResponse, 0.5f, 330, false, 1.0f },
        { "Response fine", kResponseKnob, kParamResponse, 0.5f, 55, true, 0.55f },
        { "Input 55 up", kInputKnob, kParamInput, 0.0f, 55, false, 12.0f },
        { "Input fine 275 up", kInputKnob, kParamInput, 0.0f, 275, true, 12.0f },
        { "Input fine 55 up", kInputKnob, kParamInput, 0.0f, 55, true, 2.4f },
        { "Output from -6, 55 down", kOutputKnob, kParamOutput, -6.0f, -55, false, -18.0f },
        { "Output stops at -24", kOutputKnob, kParamOutput, 0.0f, -500, false, -24.0f },
        { "Input stops at +24", kInputKnob, kParamInput, 20.0f, 55, false, 24.0f },
    };
    for (const DragCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh display per case, so no press timing or open edit carries over.
        EditRecordingDisplay d;
        // The kit hands the start value to the display as a host would, before the press.
        d.kit().parameterChanged(c.param, c.start);
        ASSERT_TRUE(d.press(c.knob.x, c.knob.y, 1000));
        // The press opens the edit but sends no value until the pointer moves.
        EXPECT_EQ(d.sent(), Edits({ beginEdit(c.param) }));
        // The sideways shift of 30 either way shows that only vertical travel counts.
        EXPECT_TRUE(d.move(c.knob.x + 30, c.knob.y - c.travel, c.shift));
        // The same place again sends the same value again.
        EXPECT_TRUE(d.move(c.knob.x - 30, c.knob.y - c.travel, c.shift));
        EXPECT_TRUE(d.release(c.knob.x, c.knob.y - c.travel, 1500));
        const Edits expected = { beginEdit(c.param), valueSent(c.param, c.value), valueSent(c.param, c.value),
                                 endEdit(c.param) };
        EXPECT_EQ(d.sent(), expected);
    }
}

TEST(PointerInput, DragFollowsThePressNotTheLastMovement)
{
    EditRecordingDisplay d;
    // Each move is computed from the press's place and value, not from the previous move:
    // returning to the press gives 0.5 again, and the same 55 units give 0.55 with Shift and 0.75
    // without.
    ASSERT_TRUE(d.press(kResponseKnob.x, kResponseKnob.y, 1000));
    d.move(kResponseKnob.x, kResponseKnob.y - 330);   // beyond the top: 1
    d.move(kResponseKnob.x, kResponseKnob.y);         // back at the press: 0.5 again
    d.move(kResponseKnob.x, kResponseKnob.y - 55, true);
    d.move(kResponseKnob.x, kResponseKnob.y - 55);    // Shift let go: the whole travel rescales
    d.release(kResponseKnob.x, kResponseKnob.y - 55, 2000);
    const Edits expected = { beginEdit(kParamResponse), valueSent(kParamResponse, 1.0f),
                             valueSent(kParamResponse, 0.5f), valueSent(kParamResponse, 0.55f),
                             valueSent(kParamResponse, 0.75f), endEdit(kParamResponse) };
    EXPECT_EQ(d.sent(), expected);
}

TEST(PointerInput, DragAndPressPlacesFollowTheWindowSize)
{
    EditRecordingDisplay d;
    // ASSERT because every place below assumes the new size; resize gives up after its polling
    // rounds if the display never takes it.
    ASSERT_TRUE(d.resize(1500, 960));
    // (504, 834) pixels is the Response knob's centre; 82.5 pixels are 55 units.
    ASSERT_TRUE(d.press(504, 834, 1000));
    d.move(504, 834 - 82.5);
    d.release(504, 834 - 82.5, 1100);
    // Pixels (336, 556) are design (224, 370.7) at this size, away from every control.
    EXPECT_FALSE(d.press(336, 556, 2000));  // the old place of the knob is empty now
    EXPECT_EQ(d.sent(), Edits({ beginEdit(kParamResponse), valueSent(kParamResponse, 0.75f),
                                endEdit(kParamResponse) }));
}

// Stamps of the first and second press, and whether the second must reset the knob.
struct DoublePressCase {
    const char* what;
    uint32_t first;
    uint32_t second;
    bool reset;
};

TEST(PointerInput, DoublePressResetsAKnobWithin399Milliseconds)
{
    // Each case measures from the first press, whose release carries the same stamp, to the
    // second; the wrapped pairs are 399 and 400 ms apart across 2^32.
    const DoublePressCase cases[] = {
        { "399 ms apart", 1000, 1399, true },
        { "400 ms apart", 1000, 1400, false },
        { "same stamp", 1000, 1000, true },
        { "stamp wrapped, 399 ms apart", 0xFFFFFF00u, 0x8Fu, true },
        { "stamp wrapped, 400 ms apart", 0xFFFFFF00u, 0x90u, false },
        { "second stamped earlier", 1000, 999, false },
    };
    // The value the 55-unit drag reaches, and the default a reset sends: 0 dB for the gains, 0.5
    // for Response.
    const struct { Spot spot; uint32_t param; float moved; float def; } knobs[] = {
        { kInputKnob, kParamInput, 12.0f, 0.0f },
        { kOutputKnob, kParamOutput, 12.0f, 0.0f },
        { kResponseKnob, kParamResponse, 0.75f, 0.5f },
    };
    for (const auto& knob : knobs) {
        for (const DoublePressCase& c : cases) {
            SCOPED_TRACE(testing::Message() << "parameter " << knob.param << ", " << c.what);
            EditRecordingDisplay d;
            // The drag first moves the knob off its default so a reset shows in the value sent.
            d.press(knob.spot.x, knob.spot.y, c.first);
            d.move(knob.spot.x, knob.spot.y - 55);
            d.release(knob.spot.x, knob.spot.y - 55, c.first);
            ASSERT_EQ(d.sent(), Edits({ beginEdit(knob.param), valueSent(knob.param, knob.moved),
                                        endEdit(knob.param) }));
            d.clearSent();

            // The second press is used either way: a reset sends a whole edit, otherwise a new
            // drag opens with a begin only.
            EXPECT_TRUE(d.press(knob.spot.x, knob.spot.y, c.second));
            if (c.reset) {
                EXPECT_EQ(d.sent(), wholeEdit(knob.param, knob.def));
            } else {
                EXPECT_EQ(d.sent(), Edits({ beginEdit(knob.param) }));
            }
        }
    }
}

TEST(PointerInput, AfterAResetNoDragRuns)
{
    EditRecordingDisplay d;
    // Input starts at 7 dB so the reset to 0 is visible.
    d.kit().parameterChanged(kParamInput, 7.0f);
    // Presses at 100 and 300 are 200 ms apart, so the second one resets.
    d.press(kInputKnob.x, kInputKnob.y, 100);
    d.release(kInputKnob.x, kInputKnob.y, 150);
    d.clearSent();
    EXPECT_TRUE(d.press(kInputKnob.x, kInputKnob.y, 300));
    EXPECT_FALSE(d.move(kInputKnob.x, kInputKnob.y - 50));   // only hover now
    // The release is still used, though it sends nothing.
    EXPECT_TRUE(d.release(kInputKnob.x, kInputKnob.y - 50, 350));
    EXPECT_EQ(d.sent(), wholeEdit(kParamInput, 0.0f));

    // A third press within 399 ms of the second resets again.
    d.clearSent();
    EXPECT_TRUE(d.press(kInputKnob.x, kInputKnob.y, 699));
    EXPECT_EQ(d.sent(), wholeEdit(kParamInput, 0.0f));
}

TEST(PointerInput, APressElsewhereBreaksThePairButAMissDoesNot)
{
    {
        // A CAL click between two Output presses 100 ms apart makes the second an ordinary press
        // that opens a drag.
        EditRecordingDisplay d;
        d.press(kOutputKnob.x, kOutputKnob.y, 100);
        d.release(kOutputKnob.x, kOutputKnob.y, 110);
        d.press(kCalButton.x, kCalButton.y, 150);
        d.release(kCalButton.x, kCalButton.y, 160);
        // Drops the calibration step the CAL click sent.
        d.clearSent();
        d.press(kOutputKnob.x, kOutputKnob.y, 200);
        EXPECT_EQ(d.sent(), Edits({ beginEdit(kParamOutput) }));
    }
    {
        EditRecordingDisplay d;
        // Output starts at -3 so the reset to 0 shows; the refused miss at 150 leaves the pairing,
        // so the press at 200 resets.
        d.kit().parameterChanged(kParamOutput, -3.0f);
        d.press(kOutputKnob.x, kOutputKnob.y, 100);
        d.release(kOutputKnob.x, kOutputKnob.y, 110);
        EXPECT_FALSE(d.press(kNowhere.x, kNowhere.y, 150));
        d.clearSent();
        d.press(kOutputKnob.x, kOutputKnob.y, 200);
        EXPECT_EQ(d.sent(), wholeEdit(kParamOutput, 0.0f));
    }
}

struct StepCase {
    Spot control;
    uint32_t param;
    float start;
    float next;
    float nextAgain;
};

TEST(PointerInput, ClicksStepEnumeratedParametersAndWrap)
{
    // Calibration wraps after 6, the peak threshold after 5 and the mode after 4; fractional
    // starts round first, so 2.49 steps to 3 and 3.6 wraps to 0.
    const StepCase cases[] = {
        { kCalButton, kParamCalibration, 1, 2, 3 },
        { kCalButton, kParamCalibration, 5, 6, 0 },
        { kCalButton, kParamCalibration, 6, 0, 1 },
        { kCalButton, kParamCalibration, 2.49f, 3, 4 },
        { kPeakLed, kParamPeakThreshold, 2, 3, 4 },
        { kPeakLed, kParamPeakThreshold, 5, 0, 1 },
        { kModeButton, kParamMode, 0, 1, 2 },
        { kModeButton, kParamMode, 3, 4, 0 },
        { kModeButton, kParamMode, 3.6f, 0, 1 },
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "parameter " << c.param << " from " << c.start);
        EditRecordingDisplay d;
        d.kit().parameterChanged(c.param, c.start);
        // The step is sent on the press; the release adds nothing, as the two edits below show for
        // three calls.
        EXPECT_TRUE(d.press(c.control.x, c.control.y, 100));
        EXPECT_TRUE(d.release(c.control.x, c.control.y, 110));
        // The display keeps what it sent: a second click steps on from there,
        // however quickly it follows.
        EXPECT_TRUE(d.press(c.control.x, c.control.y, 120));
        EXPECT_EQ(d.sent(), wholeEdit(c.param, c.next) + wholeEdit(c.param, c.nextAgain));
    }
}

// Starting values of the four preset parameters, the chevron pressed, and the preset row whose
// values must be sent.
struct ChevronCase {
    const char* what;
    float response;
    float calibration;
    float mode;
    float peakThreshold;
    Spot chevron;
    int32_t row;
};

// A preset row as the display sends it: calibration, response, mode, then peak threshold, each in
// its own edit; the gains are not part of it.
Edits presetEdits(int32_t row)
{
    const TarnVUPreset& p = kPresets[row];
    return wholeEdit(kParamCalibration, p.calibration) + wholeEdit(kParamResponse, p.response)
         + wholeEdit(kParamMode, p.mode) + wholeEdit(kParamPeakThreshold, p.peakThreshold);
}

TEST(PointerInput, ChevronsSendFourValuesEachInItsOwnEdit)
{
    // The start values act as row 0, stepping to row 1 on next and row 6 on previous, so rows wrap
    // between 0 and 6; near-miss values still count as row 5, and values matching no row with
    // nothing applied yet step as from the start values.
    const ChevronCase cases[] = {
        { "start values, next", 0.5f, 1, 0, 2, kNextChevron, 1 },
        { "start values, previous", 0.5f, 1, 0, 2, kPreviousChevron, 6 },
        { "row 6, next", 0.0f, 1, 0, 2, kNextChevron, 0 },
        { "row 3, previous", 0.5f, 5, 0, 4, kPreviousChevron, 2 },
        { "row 3, next", 0.5f, 5, 0, 4, kNextChevron, 4 },
        { "row 5 within tolerance", 0.504f, 1.2f, 3.8f, 2.2f, kNextChevron, 6 },
        { "no match, nothing applied yet, next", 0.7f, 1, 0, 2, kNextChevron, 1 },
        { "no match, nothing applied yet, previous", 0.7f, 1, 0, 2, kPreviousChevron, 6 },
    };
    for (const ChevronCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditRecordingDisplay d;
        d.kit().parameterChanged(kParamResponse, c.response);
        d.kit().parameterChanged(kParamCalibration, c.calibration);
        d.kit().parameterChanged(kParamMode, c.mode);
        d.kit().parameterChanged(kParamPeakThreshold, c.peakThreshold);
        // Gains set away from zero so the wheel check below can see whether the chevron changed
        // them.
        d.kit().parameterChanged(kParamInput, 5.0f);
        d.kit().parameterChanged(kParamOutput, -7.0f);
        EXPECT_TRUE(d.press(c.chevron.x, c.chevron.y, 100));
        EXPECT_TRUE(d.release(c.chevron.x, c.chevron.y, 110));
        EXPECT_EQ(d.sent(), presetEdits(c.row));

        // The gains are untouched: the wheel steps on from them.
        d.clearSent();
        // Steps from 5 and -7 show the display still holds the gains set before the chevron.
        d.scroll(kInputKnob.x, kInputKnob.y, 1);
        d.scroll(kOutputKnob.x, kOutputKnob.y, -1);
        EXPECT_EQ(d.sent(), wholeEdit(kParamInput, 5.5f) + wholeEdit(kParamOutput, -7.5f));
    }
}

TEST(PointerInput, WithoutAMatchTheLastRowAppliedDecides)
{
    EditRecordingDisplay d;
    // Chevrons act on the press alone; these presses need no releases.
    d.press(kNextChevron.x, kNextChevron.y, 100);       // row 1
    d.press(kNextChevron.x, kNextChevron.y, 1000);      // row 2
    d.press(kResponseKnob.x, kResponseKnob.y, 2000);    // drag Response off every row
    // 10 units move Response by about 0.045, off every row.
    d.move(kResponseKnob.x, kResponseKnob.y - 10);
    d.release(kResponseKnob.x, kResponseKnob.y - 10, 2100);
    d.clearSent();
    // With no row matching, next steps from row 2, the last one applied.
    d.press(kNextChevron.x, kNextChevron.y, 3000);
    EXPECT_EQ(d.sent(), presetEdits(3));
    d.clearSent();
    // Matching values decide over the last row applied.
    d.kit().parameterChanged(kParamCalibration, 0.0f);
    d.kit().parameterChanged(kParamResponse, 1.0f);
    d.kit().parameterChanged(kParamPeakThreshold, 0.0f);
    // Previous giving row 0 shows these values match row 1; stepping from the last applied row 3
    // would have given row 2.
    d.press(kPreviousChevron.x, kPreviousChevron.y, 4000);
    EXPECT_EQ(d.sent(), presetEdits(0));
}

// Where the wheel turns, which parameter, its start, both deltas, and the value one step must
// send.
struct WheelCase {
    const char* what;
    Spot spot;
    uint32_t param;
    float start;
    double deltaY;
    double deltaX;
    float next;
};

TEST(PointerInput, WheelStepsAKnobInOneEditPerEvent)
{
    // Only deltaY picks the direction: a delta of 5 still steps once, and a purely horizontal
    // event steps down. (336, 598) is on the Response circle's edge, 42 below its centre.
    const WheelCase cases[] = {
        { "Input up", kInputKnob, kParamInput, 0, 1, 0, 0.5f },
        { "Input up, big delta", kInputKnob, kParamInput, 0, 5, 0, 0.5f },
        { "Input up to the top", kInputKnob, kParamInput, 23.8f, 1, 0, 24.0f },
        { "Output down", kOutputKnob, kParamOutput, 0, -1, 0, -0.5f },
        { "Output sideways steps down", kOutputKnob, kParamOutput, 0, 0, 1, -0.5f },
        { "Response up", kResponseKnob, kParamResponse, 0.5f, 1, 0, 0.52f },
        { "Response down to the bottom", kResponseKnob, kParamResponse, 0.01f, -1, 0, 0.0f },
        { "Response at the knob's edge", Spot { 336, 598 }, kParamResponse, 0.5f, -1, 0, 0.48f },
    };
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditRecordingDisplay d;
        d.kit().parameterChanged(c.param, c.start);
        // Each scroll is one whole edit, as the rule gives for one event.
        EXPECT_TRUE(d.scroll(c.spot.x, c.spot.y, c.deltaY, c.deltaX));
        EXPECT_EQ(d.sent(), wholeEdit(c.param, c.next));
    }
}

TEST(PointerInput, WheelAwayFromTheKnobsIsLeftAlone)
{
    EditRecordingDisplay d;
    // Controls that are not knobs refuse the wheel just as empty space does.
    for (const Spot spot : { kCalButton, kPeakLed, kModeButton, kPreviousChevron, kNextChevron, kNowhere }) {
        SCOPED_TRACE(testing::Message() << spot.x << "," << spot.y);
        EXPECT_FALSE(d.scroll(spot.x, spot.y, 1));
    }
    EXPECT_EQ(d.sent(), Edits());
}

// Hosts group automation writing and undo steps by begin/end pairs: every
// value must lie inside an open edit of its parameter, no edit may open twice,
// and every edit that opens closes exactly once.
testing::AssertionResult editsPaired(const Edits& edits)
{
    // Indices with an edit currently open; a begin adds one, an end removes it.
    std::vector<uint32_t> open;
    const auto isOpen = [&open](uint32_t index) {
        return std::find(open.begin(), open.end(), index) != open.end();
    };
    for (size_t i = 0; i < edits.size(); ++i) {
        const SentEdit& e = edits[i];
        // Checks run before the list changes: pushing first would make every begin find itself
        // already open.
        if (e.kind == SentEdit::kBegin && isOpen(e.index))
            return testing::AssertionFailure() << "edit " << i << ", " << e << ", opens an open edit again";
        if (e.kind != SentEdit::kBegin && !isOpen(e.index))
            return testing::AssertionFailure() << "edit " << i << ", " << e << ", is outside any open edit";
        if (e.kind == SentEdit::kBegin)
            open.push_back(e.index);
        // The check above guarantees the index is listed here, so find never returns end() to
        // erase.
        if (e.kind == SentEdit::kEnd)
            open.erase(std::find(open.begin(), open.end(), e.index));
    }
    // Only the first parameter still open is named.
    if (!open.empty())
        return testing::AssertionFailure() << "the edit of parameter " << open.front() << " is never closed";
    return testing::AssertionSuccess();
}

// A captureless lambda converts to this plain function pointer, so each case is a gesture and the
// exact edits it must send.
struct OverlapCase {
    const char* what;
    void (*gesture)(EditRecordingDisplay&);
    Edits expected;
};

TEST(PointerInput, OverlappingGesturesCloseEveryEditExactlyOnce)
{
    const OverlapCase cases[] = {
        { "a wheel step on the dragged knob joins its edit; the drag keeps its own start",
          [](EditRecordingDisplay& d) {
              // Input starts at 0 dB. The wheel's 0.5 joins the open edit without a begin or end
              // of its own; the move still counts from the press value 0, giving 12 rather than
              // 12.5; the second wheel step goes down from 12 to 11.5.
              d.press(kInputKnob.x, kInputKnob.y, 100);
              d.scroll(kInputKnob.x, kInputKnob.y, 1);
              d.move(kInputKnob.x, kInputKnob.y - 55);
              d.scroll(kInputKnob.x, kInputKnob.y, -1);
              d.release(kInputKnob.x, kInputKnob.y - 55, 200);
          },
          { beginEdit(kParamInput), valueSent(kParamInput, 0.5f), valueSent(kParamInput, 12.0f),
            valueSent(kParamInput, 11.5f), endEdit(kParamInput) } },
        { "a wheel step on another knob during a drag is an edit of its own",
          [](EditRecordingDisplay& d) {
              // The Output step comes wrapped in its own begin and end, nested inside the Response
              // edit, which closes only on release.
              d.press(kResponseKnob.x, kResponseKnob.y, 100);
              d.scroll(kOutputKnob.x, kOutputKnob.y, 1);
              d.move(kResponseKnob.x, kResponseKnob.y - 55);
              d.release(kResponseKnob.x, kResponseKnob.y - 55, 200);
          },
          Edits({ beginEdit(kParamResponse) }) + wholeEdit(kParamOutput, 0.5f)
              + Edits({ valueSent(kParamResponse, 0.75f), endEdit(kParamResponse) }) },
        { "a press on another knob after a lost release ends the drag first",
          [](EditRecordingDisplay& d) {
              // No release before the Output press: Input's edit ends first, then Output's opens,
              // and 55 units down give -12.
              d.press(kInputKnob.x, kInputKnob.y, 100);
              d.move(kInputKnob.x, kInputKnob.y - 55);
              d.press(kOutputKnob.x, kOutputKnob.y, 1000);
              d.move(kOutputKnob.x, kOutputKnob.y + 55);
              d.release(kOutputKnob.x, kOutputKnob.y + 55, 1100);
          },
          { beginEdit(kParamInput), valueSent(kParamInput, 12.0f), endEdit(kParamInput),
            beginEdit(kParamOutput), valueSent(kParamOutput, -12.0f), endEdit(kParamOutput) } },
        { "a press on the same knob after a lost release starts a new drag from the value reached",
          [](EditRecordingDisplay& d) {
              // Presses 900 ms apart, so no double press: the second drag starts from the 12 dB
              // reached and climbs to 24.
              d.press(kInputKnob.x, kInputKnob.y, 100);
              d.move(kInputKnob.x, kInputKnob.y - 55);
              d.press(kInputKnob.x, kInputKnob.y, 1000);
              d.move(kInputKnob.x, kInputKnob.y - 55);
              d.release(kInputKnob.x, kInputKnob.y - 55, 1100);
          },
          { beginEdit(kParamInput), valueSent(kParamInput, 12.0f), endEdit(kParamInput),
            beginEdit(kParamInput), valueSent(kParamInput, 24.0f), endEdit(kParamInput) } },
        { "a double press after a lost release ends the drag, then resets in an edit of its own",
          [](EditRecordingDisplay& d) {
              // The second press 200 ms later is a double press: it closes the drag's edit and
              // sends the reset to 0.5, and the move and release after it send nothing.
              d.press(kResponseKnob.x, kResponseKnob.y, 100);
              d.move(kResponseKnob.x, kResponseKnob.y - 55);
              d.press(kResponseKnob.x, kResponseKnob.y, 300);
              d.move(kResponseKnob.x, kResponseKnob.y - 110);
              d.release(kResponseKnob.x, kResponseKnob.y - 110, 400);
          },
          Edits({ beginEdit(kParamResponse), valueSent(kParamResponse, 0.75f), endEdit(kParamResponse) })
              + wholeEdit(kParamResponse, 0.5f) },
        { "a click on CAL during a drag leaves the drag's edit open until the release",
          [](EditRecordingDisplay& d) {
              // CAL steps calibration to 2 in its own edit during the drag, and the move still
              // counts from the Input press, giving 12.
              d.press(kInputKnob.x, kInputKnob.y, 100);
              d.press(kCalButton.x, kCalButton.y, 1000);
              d.move(kInputKnob.x, kInputKnob.y - 55);
              d.release(kInputKnob.x, kInputKnob.y - 55, 1100);
          },
          Edits({ beginEdit(kParamInput) }) + wholeEdit(kParamCalibration, 2.0f)
              + Edits({ valueSent(kParamInput, 12.0f), endEdit(kParamInput) }) },
    };
    for (const OverlapCase& c : cases) {
        SCOPED_TRACE(c.what);
        EditRecordingDisplay d;
        c.gesture(d);
        EXPECT_EQ(d.sent(), c.expected);
        // Beyond the exact order, each expected list is itself checked against the pairing rules.
        EXPECT_TRUE(editsPaired(d.sent()));
    }
}

} // namespace
