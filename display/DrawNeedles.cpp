// The moving parts: the second needle in "L | R", the main needle with its
// shadow and counterweight, and the pivot hub that covers the needle roots.
#include "TarnVUUI.hpp"

#include "DisplayRules.hpp"

START_NAMESPACE_DISTRHO

namespace {

using tarnvu::display::kPivotX;
using tarnvu::display::kPivotY;

// The shadow falls a little right of and below the needle.
constexpr float kShadowX = 502.5f;
constexpr float kShadowY = 445.0f;

// Shapes in the needle's own frame: origin at the pivot, pointing straight up.
void traceSecondNeedle(NanoVG& vg)
{
    vg.moveTo(-2.2f, 14.0f);
    vg.lineTo(-0.7f, -316.0f);
    vg.lineTo(0.7f, -316.0f);
    vg.lineTo(2.2f, 14.0f);
    vg.closePath();
}

void traceMainNeedle(NanoVG& vg)
{
    vg.moveTo(-3.6f, 14.0f);
    vg.lineTo(-1.0f, -324.0f);
    vg.lineTo(0.0f, -328.0f);
    vg.lineTo(1.0f, -324.0f);
    vg.lineTo(3.6f, 14.0f);
    vg.closePath();
}

} // namespace

void TarnVUUI::drawNeedles()
{
    if (tarnvu::display::showsSecondNeedle(fParams[tarnvu::kParamMode]))
    {
        save();
        translate(kPivotX, kPivotY);
        rotate(tarnvu::display::needleAngle(fParams[tarnvu::kParamNeedleR]));
        beginPath();
        traceSecondNeedle(*this);
        fillColor(Color(122, 88, 34, 0.824f));
        fill();
        restore();
    }

    const float angle = tarnvu::display::needleAngle(fParams[tarnvu::kParamNeedle]);

    save();
    translate(kShadowX, kShadowY);
    rotate(angle);
    beginPath();
    traceMainNeedle(*this);
    fillColor(Color(96, 72, 32, 0.216f));
    fill();
    restore();

    save();
    translate(kPivotX, kPivotY);
    rotate(angle);
    beginPath();
    traceMainNeedle(*this);
    fillColor(Color(20, 17, 13));
    fill();
    beginPath();
    roundedRect(-5.5f, 12.0f, 11.0f, 34.0f, 5.0f);
    fillColor(Color(24, 21, 17));
    fill();
    restore();
}

void TarnVUUI::drawPivot()
{
    beginPath();
    moveTo(438.0f, 450.0f);
    lineTo(456.0f, 428.0f);
    lineTo(544.0f, 428.0f);
    lineTo(562.0f, 450.0f);
    closePath();
    fillColor(Color(18, 16, 14));
    fill();

    beginPath();
    circle(kPivotX, kPivotY, 36.0f);
    fillPaint(linearGradient(500.0f, 404.0f, 500.0f, 476.0f, Color(126, 128, 132), Color(28, 29, 32)));
    fill();

    beginPath();
    circle(kPivotX, kPivotY, 36.0f);
    strokeColor(Color(10, 10, 12));
    strokeWidth(1.5f);
    stroke();

    beginPath();
    circle(kPivotX, kPivotY, 22.0f);
    fillPaint(linearGradient(500.0f, 418.0f, 500.0f, 462.0f, Color(46, 47, 50), Color(96, 98, 102)));
    fill();

    beginPath();
    circle(kPivotX, kPivotY, 9.0f);
    fillColor(Color(16, 16, 18));
    fill();

    beginPath();
    circle(497.5f, 437.0f, 3.0f);
    fillColor(Color(120, 122, 126, 0.627f));
    fill();
}

END_NAMESPACE_DISTRHO
