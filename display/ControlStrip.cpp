// The control strip beneath the meter: CAL button, Response knob, PEAK lamp,
// Input and Output knobs, each with its title and the line that states its
// setting. It only draws; PointerInput.cpp changes what it shows.
#include "TarnVUUI.hpp"

#include "InputRules.hpp"
#include "StripRules.hpp"

#include <cmath>
#include <cstdio>

START_NAMESPACE_DISTRHO

namespace {

using namespace tarnvu;
using namespace tarnvu::display;

// Layout in the display's design coordinates: titles at y 500, controls centred on y 556, value
// lines at 610 to 612, and the strip spanning 486 to 620.
constexpr float kControlRowY = 556.0f;
constexpr float kTitleY = 500.0f;
constexpr float kStripTop = 486.0f;
constexpr float kStripBottom = 620.0f;
// Vertical separators, each between two neighbouring control centres, for example 236 between CAL
// at 151 and Response at 336.
constexpr float kDividers[] = { 236.0f, 423.0f, 572.0f, 739.0f };

constexpr float kCalX = 151.0f;
constexpr float kResponseX = 336.0f;
constexpr float kPeakX = 498.0f;
constexpr float kInputX = 664.0f;
constexpr float kOutputX = 830.0f;

constexpr int kCentreMiddle = NanoVG::ALIGN_CENTER | NanoVG::ALIGN_MIDDLE;

// Font size, letter spacing, NanoVG alignment flags and an RGB colour in 0 to 255.
struct TextStyle {
    float size;
    float spacing;
    int align;
    int r, g, b;
};

constexpr TextStyle kTitleStyle = { 15.0f, 3.0f, kCentreMiddle, 203, 193, 172 };
constexpr TextStyle kValueStyle = { 12.0f, 0.0f, kCentreMiddle, 160, 152, 136 };
constexpr TextStyle kThresholdStyle = { 11.0f, 1.5f, kCentreMiddle, 160, 152, 136 };
constexpr TextStyle kReferenceStyle = { 11.0f, 2.0f, kCentreMiddle, 120, 115, 104 };
// SLOW is left-aligned at x 272 and FAST right-aligned at x 400, so both grow inward within the
// Response section.
constexpr TextStyle kSlowStyle = { 11.0f, 1.5f, NanoVG::ALIGN_LEFT | NanoVG::ALIGN_MIDDLE, 112, 107, 97 };
constexpr TextStyle kFastStyle = { 11.0f, 1.5f, NanoVG::ALIGN_RIGHT | NanoVG::ALIGN_MIDDLE, 112, 107, 97 };

struct Point {
    float x;
    float y;
};

// The point at an angle clockwise from straight up, y growing downward.
Point polar(float x, float y, float distance, float radians)
{
    // For example, 90 degrees gives (x + distance, y), directly to the right, and 0 gives a point
    // directly above.
    return Point { x + distance * std::sin(radians), y - distance * std::cos(radians) };
}

float degreesToRadians(float degrees)
{
    return degrees * 0.017453294f;
}

// The dots sit at 28 * i - 140 degrees, running from -140 through 0 at dot 5, the one drawn
// brighter, to +140.
constexpr int kScaleDotCount = 11;
constexpr int kMiddleScaleDot = 5;
// 40 steps of pi / 20 make one full turn.
constexpr int kGripLineCount = 40;
constexpr float kGripLineStep = 0.15707964f; // pi / 20

} // namespace

void TarnVUUI::drawControlStrip()
{
    // Shared by every formatted line; snprintf truncates rather than overrunning it.
    char buffer[48];
    const auto drawStripText = [this](const TextStyle& style, float x, float y, const char* text) {
        // Every strip line uses the font named ui.
        drawText("ui", style.size, style.spacing, style.align, Color(style.r, style.g, style.b), x, y, text);
    };

    for (const float x : kDividers) {
        // A fresh path for each divider, so each stroke draws only its own line.
        beginPath();
        moveTo(x, kStripTop);
        lineTo(x, kStripBottom);
        strokeColor(Color(52, 52, 58));
        strokeWidth(1.0f);
        stroke();
    }

    std::snprintf(buffer, sizeof(buffer), "CAL %d", calibrationTitleLevel(fParams[kParamCalibration]));
    drawStripText(kTitleStyle, kCalX, kTitleY, buffer);
    drawCalButton(kCalX, kControlRowY);
    drawStripText(kReferenceStyle, kCalX, 612.0f, "0 VU REF");

    drawStripText(kTitleStyle, kResponseX, kTitleY, "RESPONSE");
    // The Response parameter goes to the knob unchanged, while Input and Output are mapped through
    // gainKnobPosition first.
    drawKnob(kResponseX, kControlRowY, fParams[kParamResponse], kControlResponseKnob);
    std::snprintf(buffer, sizeof(buffer), "%d ms", responseMilliseconds(fParams[kParamResponse]));
    drawStripText(kValueStyle, kResponseX, 610.0f, buffer);
    drawStripText(kSlowStyle, 272.0f, 610.0f, "SLOW");
    drawStripText(kFastStyle, 400.0f, 610.0f, "FAST");

    drawStripText(kTitleStyle, kPeakX, kTitleY, "PEAK");
    drawPeakLed(kPeakX, kControlRowY, lampLit(fParams[kParamPeakLed]));
    drawStripText(kThresholdStyle, kPeakX, 612.0f, thresholdLabel(fParams[kParamPeakThreshold]));

    drawStripText(kTitleStyle, kInputX, kTitleY, "INPUT");
    drawKnob(kInputX, kControlRowY, gainKnobPosition(fParams[kParamInput]), kControlInputKnob);
    // %+.1f always shows a sign: 3 gives +3.0 dB and -0.5 gives -0.5 dB.
    std::snprintf(buffer, sizeof(buffer), "%+.1f dB", static_cast<double>(fParams[kParamInput]));
    drawStripText(kValueStyle, kInputX, 610.0f, buffer);

    drawStripText(kTitleStyle, kOutputX, kTitleY, "OUTPUT");
    drawKnob(kOutputX, kControlRowY, gainKnobPosition(fParams[kParamOutput]), kControlOutputKnob);
    std::snprintf(buffer, sizeof(buffer), "%+.1f dB", static_cast<double>(fParams[kParamOutput]));
    drawStripText(kValueStyle, kOutputX, 610.0f, buffer);
}

void TarnVUUI::drawKnob(const float x, const float y, const float value, const int id)
{
    // The ring lights while the pointer hovers over the knob or drags it, matched by the control
    // id.
    const bool highlighted = fHoverIndex == id || fDragIndex == id;

    for (int i = 0; i < kScaleDotCount; ++i) {
        const Point dot = polar(x, y, 46.0f, degreesToRadians(static_cast<float>(28 * i - 140)));
        beginPath();
        circle(dot.x, dot.y, 2.0f);
        fillColor(i == kMiddleScaleDot ? Color(214, 196, 150) : Color(150, 140, 118));
        fill();
    }

    // The shadow is offset 3 px down and is 1 px wider, painted before the body so only its lower
    // edge shows.
    beginPath();
    circle(x, y + 3.0f, 33.0f);
    fillColor(Color(0, 0, 0, 0.471f));
    fill();

    beginPath();
    circle(x, y, 32.0f);
    fillPaint(linearGradient(x, y - 32.0f, x, y + 32.0f, Color(58, 58, 62), Color(14, 14, 16)));
    fill();

    // The grip stays put; only the pointer turns with the value.
    for (int i = 0; i < kGripLineCount; ++i) {
        const float angle = static_cast<float>(i) * kGripLineStep;
        const Point inner = polar(x, y, 26.0f, angle);
        const Point outer = polar(x, y, 31.5f, angle);
        beginPath();
        moveTo(inner.x, inner.y);
        lineTo(outer.x, outer.y);
        strokeColor(Color(255, 255, 255, i % 2 == 0 ? 0.24f : 0.1f));
        strokeWidth(1.2f);
        stroke();
    }

    // The cap, at radius 24, sits inside the grip lines, which start at radius 26.
    beginPath();
    circle(x, y, 24.0f);
    fillPaint(linearGradient(x, y - 24.0f, x, y + 24.0f, Color(54, 54, 58), Color(18, 18, 21)));
    fill();

    beginPath();
    circle(x, y, 24.0f);
    strokeColor(Color(255, 255, 255, 0.09f));
    strokeWidth(1.0f);
    stroke();

    // The rim is stroked after the fills so the highlight colour stays on top of the gradient.
    beginPath();
    circle(x, y, 32.0f);
    strokeColor(highlighted ? Color(190, 172, 132) : Color(78, 78, 84));
    strokeWidth(highlighted ? 1.5f : 1.0f);
    stroke();

    // The pointer runs from radius 6 to 27 at the angle knobPointerDegrees gives for the value.
    const float angle = degreesToRadians(knobPointerDegrees(value));
    const Point root = polar(x, y, 6.0f, angle);
    const Point tip = polar(x, y, 27.0f, angle);
    beginPath();
    moveTo(root.x, root.y);
    lineTo(tip.x, tip.y);
    strokeColor(Color(238, 234, 224));
    strokeWidth(3.0f);
    lineCap(ROUND);
    stroke();
}

void TarnVUUI::drawCalButton(const float x, const float y)
{
    // Only hover highlights the button; it has no drag state.
    const bool hovered = fHoverIndex == kControlCalButton;

    beginPath();
    circle(x, y + 2.0f, 15.0f);
    fillColor(Color(0, 0, 0, 0.471f));
    fill();

    beginPath();
    circle(x, y, 14.0f);
    fillPaint(linearGradient(x, y - 14.0f, x, y + 14.0f, hovered ? Color(70, 68, 62) : Color(52, 52, 56),
                             Color(15, 15, 17)));
    fill();

    beginPath();
    circle(x, y, 14.0f);
    strokeColor(hovered ? Color(196, 176, 132) : Color(74, 74, 80));
    strokeWidth(hovered ? 1.4f : 1.0f);
    stroke();

    beginPath();
    // The index dot sits 6 px above the centre.
    circle(x, y - 6.0f, 2.4f);
    fillColor(hovered ? Color(248, 226, 168) : Color(226, 198, 128));
    fill();
}

void TarnVUUI::drawPeakLed(const float x, const float y, const bool lit)
{
    const bool hovered = fHoverIndex == kControlPeakLed;

    // The glow, of radius 30, is painted first so the housing covers its middle and only a halo
    // shows.
    if (lit) {
        beginPath();
        circle(x, y, 30.0f);
        fillPaint(radialGradient(x, y, 4.0f, 30.0f, Color(255, 40, 30, 0.51f), Color(255, 40, 30, 0.0f)));
        fill();
    }

    beginPath();
    circle(x, y, 16.0f);
    fillPaint(linearGradient(x, y - 16.0f, x, y + 16.0f, Color(40, 40, 44), Color(12, 12, 14)));
    fill();

    beginPath();
    circle(x, y, 16.0f);
    strokeColor(hovered ? Color(196, 176, 132) : Color(66, 66, 72));
    strokeWidth(hovered ? 1.4f : 1.0f);
    stroke();

    beginPath();
    circle(x, y, 10.0f);
    // The lens gradient is centred 3 px left of and 4 px above the centre, near the highlight spot
    // drawn below.
    fillPaint(lit ? radialGradient(x - 3.0f, y - 4.0f, 1.0f, 13.0f, Color(255, 168, 150), Color(206, 16, 10))
                  : radialGradient(x - 3.0f, y - 4.0f, 1.0f, 13.0f, Color(96, 26, 24), Color(44, 10, 10)));
    fill();

    beginPath();
    circle(x - 3.5f, y - 4.5f, 2.6f);
    // The spot is brighter while the lamp is lit.
    fillColor(Color(255, 255, 255, lit ? 0.706f : 0.235f));
    fill();
}

END_NAMESPACE_DISTRHO
