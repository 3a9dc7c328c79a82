// The standalone meter used as a person uses it: a steady tone patched through
// it under JACK, its window driven with the pointer and the wheel, the effect
// checked where a person hears it (the level that comes back) or sees it (the
// window's picture). Prints one line per check and a closing count; exit
// status 0 only when every check holds.
#include "ToneLoop.hpp"
#include "UserSession.hpp"
#include "../support/ControlSpots.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace tarnvu_test;

const char* const kMeter = "TARN VU";

// A sine whose RMS lies at -18 dBFS, the start calibration: it reads 0 VU.
const float kToneAmplitude = static_cast<float>(std::sqrt(2.0) * std::pow(10.0, -18.0 / 20.0));

constexpr double kLevelToleranceDb = 0.02;
constexpr double kLevelSteadyDb = 0.005;
constexpr double kReadingToleranceVu = 0.15;
// Bounds on how often a result is looked at again while the window's event
// loop and the audio catch up with an action; never part of a verdict.
constexpr int kLevelTries = 12;
constexpr int kPictureTries = 60;

int gPassed = 0;
int gFailed = 0;

void check(bool ok, const std::string& what)
{
    std::printf("%s: %s\n", ok ? "PASS" : "FAIL", what.c_str());
    std::fflush(stdout);
    (ok ? gPassed : gFailed) += 1;
}

std::string dB(double value)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%+.3f dB", value);
    return text;
}


constexpr Region kCalTitle = { 71, 487, 160, 26 };
constexpr Region kVuReadout = { 90, 426, 200, 24 };
constexpr Region kPresetName = { 410, 46, 180, 26 };
constexpr Region kInputValue = { 624, 600, 80, 20 };
constexpr Region kOutputValue = { 790, 600, 80, 20 };

const char* const kDigits = "+-.0123456789VU ";

// The number in a "%+.1f VU" readout; NaN when none can be read.
double readingOf(const std::string& text)
{
    const size_t start = text.find_first_of("+-0123456789");
    if (start == std::string::npos)
        return std::nan("");
    char* end = nullptr;
    const double value = std::strtod(text.c_str() + start, &end);
    return end == text.c_str() + start ? std::nan("") : value;
}

bool near(const Rgb& p, const Rgb& colour, int tolerance)
{
    return std::abs(p.r - colour.r) <= tolerance && std::abs(p.g - colour.g) <= tolerance
        && std::abs(p.b - colour.b) <= tolerance;
}

struct Highlight {
    const char* control;
    Spot centre;
    double innerRadius;
    double outerRadius;
    Rgb colour;
};

// Pixels of the highlight colour in the ring band around a control.
int highlightPixels(const Screenshot& shot, const Highlight& h)
{
    int count = 0;
    for (int y = static_cast<int>(h.centre.y - h.outerRadius); y <= h.centre.y + h.outerRadius; ++y)
        for (int x = static_cast<int>(h.centre.x - h.outerRadius); x <= h.centre.x + h.outerRadius; ++x) {
            const double r = std::hypot(x - h.centre.x, y - h.centre.y);
            if (r >= h.innerRadius && r <= h.outerRadius && x >= 0 && y >= 0 && x < shot.width
                && y < shot.height && near(shot.at(x, y), h.colour, 30))
                ++count;
        }
    return count;
}

class Check
{
public:
    Check(ToneLoop& loop, UserSession& user)
        : fLoop(loop), fUser(user) {}

    // The loop gain once it holds still: two measurements in a row that
    // agree, so a gain still gliding after an action is not taken for its end.
    double settledLevel()
    {
        double last = std::nan("");
        for (int i = 0; i < kLevelTries; ++i) {
            const double level = fLoop.gainDb(0.25, 0.1);
            if (std::fabs(level - last) <= kLevelSteadyDb)
                return level;
            last = level;
        }
        return std::nan("");
    }

    // Waits until the window has handled everything sent to it so far: the
    // window handles its events in order, so once a later hover shows, every
    // earlier press, drag and wheel step has reached the meter.
    bool caughtUp()
    {
        const Highlight lamp = { "PEAK lamp", { 498, 556 }, 14, 18, { 196, 176, 132 } };
        fUser.pointTo(kNowhere.x, kNowhere.y);
        const bool away = pictureShows("barrier", [&](const Screenshot& s) { return highlightPixels(s, lamp) == 0; });
        fUser.pointTo(lamp.centre.x, lamp.centre.y);
        const bool over = pictureShows("barrier", [&](const Screenshot& s) { return highlightPixels(s, lamp) >= 40; });
        fUser.pointTo(kNowhere.x, kNowhere.y);
        return away && over;
    }

    void expectLevel(double expected, const std::string& what)
    {
        if (!caughtUp()) {
            check(false, what + ": the window did not catch up with the pointer");
            return;
        }
        const double level = settledLevel();
        check(std::fabs(level - expected) <= kLevelToleranceDb, what + ": the tone comes back at " + dB(level)
                                                                    + ", expected " + dB(expected));
    }

    // Looks at the window until `seen` holds for a screenshot or the tries run out.
    bool pictureShows(const std::string& name, const std::function<bool(const Screenshot&)>& seen)
    {
        for (int i = 0; i < kPictureTries; ++i)
            if (seen(fUser.capture(name)))
                return true;
        return false;
    }

    std::string textIn(const std::string& name, const Region& region, bool lightOnDark, const char* allowed)
    {
        return withoutBlanks(fUser.read(fUser.capture(name), region, lightOnDark, allowed));
    }

    bool textBecomes(const std::string& name, const Region& region, bool lightOnDark, const char* allowed,
                     const std::string& expected, std::string& last)
    {
        return pictureShows(name, [&](const Screenshot& shot) {
            last = withoutBlanks(fUser.read(shot, region, lightOnDark, allowed));
            return last == expected;
        });
    }

    // The VU readout once it holds still: two readings in a row that agree.
    double steadyReading()
    {
        double last = std::nan("");
        for (int i = 0; i < kPictureTries; ++i) {
            const double now = readingOf(textIn("vu", kVuReadout, false, kDigits));
            if (now == last)
                return now;
            last = now;
        }
        return std::nan("");
    }

private:
    ToneLoop& fLoop;
    UserSession& fUser;
};

void hoverHighlights(UserSession& user, Check& c)
{
    const Highlight cases[] = {
        { "Input knob", kInputKnob, 30, 34, { 190, 172, 132 } },
        { "Output knob", kOutputKnob, 30, 34, { 190, 172, 132 } },
        { "CAL button", kCalButton, 12, 16, { 196, 176, 132 } },
        { "PEAK lamp", { 498, 556 }, 14, 18, { 196, 176, 132 } },
    };
    for (const Highlight& h : cases) {
        user.pointTo(kNowhere.x, kNowhere.y);
        const bool plain = c.pictureShows("away", [&](const Screenshot& s) { return highlightPixels(s, h) == 0; });
        user.pointTo(h.centre.x, h.centre.y);
        int lit = 0;
        const bool shown = c.pictureShows("hover", [&](const Screenshot& s) {
            lit = highlightPixels(s, h);
            return lit >= 40;
        });
        check(plain && shown, std::string("hovering lights the ring of the ") + h.control + " (" + std::to_string(lit)
                                  + " lit pixels)");
    }
    user.pointTo(kNowhere.x, kNowhere.y);
}

void wheelOverInput(UserSession& user, Check& c)
{
    c.expectLevel(0.0, "at the start");
    user.wheel(kInputKnob.x, kInputKnob.y, true, 1);
    c.expectLevel(0.5, "one wheel step up over Input");
    user.wheel(kInputKnob.x, kInputKnob.y, true, 3);
    c.expectLevel(2.0, "three more steps up over Input");
    user.wheel(kInputKnob.x, kInputKnob.y, false, 1);
    c.expectLevel(1.5, "one step down over Input");
    user.wheel(kInputKnob.x, kInputKnob.y, false, 3);
    c.expectLevel(0.0, "three more steps down over Input");
    user.wheel(kCalButton.x + 200, kCalButton.y - 200, true, 2);
    c.expectLevel(0.0, "the wheel away from the knobs");
}

void dragOutput(UserSession& user, Check& c)
{
    user.drag(kOutputKnob.x, kOutputKnob.y, -55, false);
    c.expectLevel(12.0, "a drag 55 pixels up on Output");
    user.click(kOutputKnob.x, kOutputKnob.y, 2);
    c.expectLevel(0.0, "a double click on Output resets it");
    user.drag(kOutputKnob.x, kOutputKnob.y, -55, true);
    c.expectLevel(2.4, "the same drag with Shift held");
    user.drag(kOutputKnob.x, kOutputKnob.y, 110, false);
    c.expectLevel(-21.6, "a drag 110 pixels down");
    user.click(kOutputKnob.x, kOutputKnob.y, 2);
    c.expectLevel(0.0, "a double click resets it again");
}

void presetChevrons(UserSession& user, Check& c)
{
    std::string name = c.textIn("preset", kPresetName, true, kLabelLetters);
    check(name == "MIXBUS-18", "the preset box names MIX BUS -18 at the start (read \"" + name + "\")");
    const double before = c.settledLevel();

    user.click(kNextChevron.x, kNextChevron.y);
    bool shown = c.textBecomes("preset", kPresetName, true, kLabelLetters, "TRACKING-20", name);
    check(shown, "the next-preset chevron names TRACKING -20 (read \"" + name + "\")");
    const double after = c.settledLevel();
    check(std::fabs(after - before) <= kLevelToleranceDb,
          "the chevron leaves the output level as it was: " + dB(before) + " then " + dB(after));

    user.click(kPreviousChevron.x, kPreviousChevron.y);
    shown = c.textBecomes("preset", kPresetName, true, kLabelLetters, "MIXBUS-18", name);
    check(shown, "the previous-preset chevron names MIX BUS -18 again (read \"" + name + "\")");
}

void calButton(UserSession& user, Check& c)
{
    std::string title = c.textIn("cal", kCalTitle, true, kLabelLetters);
    check(title == "CAL-18", "the CAL title reads CAL -18 at the start (read \"" + title + "\")");
    const double before = c.steadyReading();
    check(std::fabs(before) <= kReadingToleranceVu,
          "the tone at the calibration level reads 0 VU (read " + std::to_string(before) + ")");

    user.click(kCalButton.x, kCalButton.y);
    const bool stepped = c.textBecomes("cal", kCalTitle, true, kLabelLetters, "CAL-16", title);
    check(stepped, "a click on CAL steps the title to CAL -16 (read \"" + title + "\")");
    // The needle takes its time to settle; a reading still on its way is read again.
    double after = std::nan("");
    for (int i = 0; i < 5 && !(std::fabs(after - (before - 2.0)) <= kReadingToleranceVu); ++i)
        after = c.steadyReading();
    check(std::fabs(after - (before - 2.0)) <= kReadingToleranceVu,
          "the VU reading of the tone moves by -2 dB: " + std::to_string(before) + " then " + std::to_string(after));
    c.expectLevel(0.0, "CAL leaves the output level alone");
}

// What the window shows of the settings a program sets, as read without blanks.
struct Picture {
    const char* preset;
    const char* cal;
    const char* input;
    const char* output;
};

void expectPicture(Check& c, const Picture& picture, const std::string& after)
{
    const struct {
        const char* what;
        Region region;
        const char* allowed;
        const char* expected;
    } texts[] = {
        { "the preset box", kPresetName, kLabelLetters, picture.preset },
        { "the CAL title", kCalTitle, kLabelLetters, picture.cal },
        { "the Input value", kInputValue, kGainLetters, picture.input },
        { "the Output value", kOutputValue, kGainLetters, picture.output },
    };
    for (const auto& text : texts) {
        std::string read;
        const bool shown = c.textBecomes("program", text.region, true, text.allowed, text.expected, read);
        check(shown, after + ", " + text.what + " reads " + text.expected + " (read \"" + read + "\")");
    }
}

// A program change from a MIDI controller on channel 1 loads that program,
// and the window follows it as it follows its own controls. The settings are
// first moved off program 3's, so that only the program can bring them back.
void programChange(ToneLoop& loop, UserSession& user, Check& c)
{
    user.click(kCalButton.x, kCalButton.y);
    user.wheel(kInputKnob.x, kInputKnob.y, true, 1);
    user.drag(kOutputKnob.x, kOutputKnob.y, -55, false);
    c.expectLevel(12.5, "CAL stepped, Input a step up, Output dragged 55 pixels up");

    const Picture moved = { "CUSTOM", "CAL-14", "+0.5dB", "+12.0dB" };
    const struct {
        const char* what;
        std::vector<uint8_t> message;
        double level;
        Picture picture;
    } rows[] = {
        // The meter listens on channel 1 only: another channel's change leaves all as it was.
        { "program change 3 on channel 2", { 0xC1, 0x03 }, 12.5, moved },
        { "program change 3 on channel 1", { 0xC0, 0x03 }, 0.0, { "MASTER-10", "CAL-10", "+0.0dB", "+0.0dB" } },
    };
    for (const auto& row : rows) {
        const bool sent = loop.sendMidi(row.message);
        check(sent, std::string(row.what) + " goes out to the meter");
        if (!sent)
            return;
        c.expectLevel(row.level, std::string("after ") + row.what);
        expectPicture(c, row.picture, std::string("after ") + row.what);
    }
}

} // namespace

int main(int argc, char** argv)
{
    const std::string workDir = argc > 1 ? argv[1] : ".";

    ToneLoop loop(kMeter, kToneAmplitude);
    if (!loop.ok()) {
        std::printf("FAIL: %s\n", loop.error().c_str());
        return 1;
    }
    UserSession user(kMeter, workDir);
    check(user.ok(), "the meter's window is on the screen");
    if (!user.ok())
        return 1;
    check(user.width() == 1000 && user.height() == 640,
          "the window opens at 1000 x 640 (" + std::to_string(user.width()) + " x " + std::to_string(user.height())
              + ")");

    Check c(loop, user);
    hoverHighlights(user, c);
    wheelOverInput(user, c);
    dragOutput(user, c);
    presetChevrons(user, c);
    calButton(user, c);
    programChange(loop, user, c);

    std::printf("%d passed, %d failed\n", gPassed, gFailed);
    return gFailed == 0 ? 0 : 1;
}
