// The VU scale: an ink arc up to 0 VU and a red one beyond, minor and major
// ticks, the numerals and the "VU" legend. The scale never changes, so every
// tick's end points are worked out once, when the module loads.
#include "TarnVUUI.hpp"

#include "DisplayRules.hpp"

START_NAMESPACE_DISTRHO

namespace {

using tarnvu::display::Point;
using tarnvu::display::arcAngle;
using tarnvu::display::pointOnScale;
using tarnvu::display::vuToAngle;

// Values in VU. Only the major ticks carry numerals, paired by index with kScaleMajorLabels.
constexpr float kScaleMinorTicks[] = { -15.0f, -12.0f, -9.0f, -8.0f, -6.0f, -4.0f,
                                       -2.5f, -1.5f, -0.5f, 0.5f, 1.5f, 2.5f };
constexpr float kScaleMajorTicks[] = { -20.0f, -10.0f, -7.0f, -5.0f, -3.0f, -2.0f,
                                       -1.0f, 0.0f, 1.0f, 2.0f, 3.0f };
constexpr const char* kScaleMajorLabels[] = { "-20", "-10", "-7", "-5", "-3", "-2",
                                              "-1", "0", "+1", "+2", "+3" };
constexpr int kMinorCount = sizeof(kScaleMinorTicks) / sizeof(kScaleMinorTicks[0]);
constexpr int kMajorCount = sizeof(kScaleMajorTicks) / sizeof(kScaleMajorTicks[0]);
static_assert(kMajorCount == sizeof(kScaleMajorLabels) / sizeof(kScaleMajorLabels[0]),
              "one numeral per major tick");

// Ticks run outward from the arc radius (282) to 300 for minor and 312 for major ticks. Numerals
// are centred further out, at 330.
constexpr float kArcRadius = 282.0f;
constexpr float kMinorOuterRadius = 300.0f;
constexpr float kMajorOuterRadius = 312.0f;
constexpr float kNumeralRadius = 330.0f;
// The ink arc starts at -24 VU, a little beyond the leftmost -20 mark, so that mark does not sit
// at the arc's very end.
constexpr float kArcStartVu = -24.0f;
constexpr float kArcEndVu = 3.0f;

struct Tick {
    Point inner;
    Point outer;
    Point numeral;
    // Set for 0 VU and above, so the 0 tick and everything to its right take the red of the red
    // arc.
    bool red;
};

// Arc ends are stored already shifted into NanoVG's frame by arcAngle, ready to pass to arc().
struct ScaleGeometry {
    float inkArcStart;
    float redArcStart;
    float redArcEnd;
    Tick minor[kMinorCount];
    Tick major[kMajorCount];
};

float angleOfVu(const float vu)
{
    return vuToAngle(tarnvu::dbToGain(vu));
}

Tick tickAt(const float vu, const float outerRadius)
{
    const float angle = angleOfVu(vu);
    return { pointOnScale(kArcRadius, angle), pointOnScale(outerRadius, angle),
             pointOnScale(kNumeralRadius, angle), vu >= 0.0f };
}

ScaleGeometry buildScaleGeometry()
{
    ScaleGeometry g {};
    g.inkArcStart = arcAngle(angleOfVu(kArcStartVu));
    g.redArcStart = arcAngle(angleOfVu(0.0f));
    g.redArcEnd = arcAngle(angleOfVu(kArcEndVu));
    for (int i = 0; i < kMinorCount; ++i)
        g.minor[i] = tickAt(kScaleMinorTicks[i], kMinorOuterRadius);
    for (int i = 0; i < kMajorCount; ++i)
        g.major[i] = tickAt(kScaleMajorTicks[i], kMajorOuterRadius);
    return g;
}

// Built once during static initialisation of this file, so drawing only reads stored points.
const ScaleGeometry kScale = buildScaleGeometry();

const Color kInk(28, 23, 17);
const Color kRed(172, 36, 40);
const Color kInkNumeral(24, 20, 15);
const Color kRedNumeral(168, 32, 36);

} // namespace

void TarnVUUI::drawScale()
{
    beginPath();
    // Centred on the pivot (500,440) and drawn clockwise from -24 VU to 0 VU. Butt caps end the
    // stroke exactly at those angles, so the ink and red arcs meet without overlapping.
    arc(500.0f, 440.0f, kArcRadius, kScale.inkArcStart, kScale.redArcStart, CW);
    strokeColor(kInk);
    strokeWidth(2.4f);
    lineCap(BUTT);
    stroke();

    beginPath();
    arc(500.0f, 440.0f, kArcRadius, kScale.redArcStart, kScale.redArcEnd, CW);
    strokeColor(kRed);
    strokeWidth(5.0f);
    lineCap(BUTT);
    stroke();

    for (const Tick& tick : kScale.minor)
    {
        beginPath();
        moveTo(tick.inner.x, tick.inner.y);
        lineTo(tick.outer.x, tick.outer.y);
        strokeColor(tick.red ? kRed : kInk);
        strokeWidth(tick.red ? 2.6f : 1.8f);
        lineCap(ROUND);
        stroke();
    }

    // An indexed loop, because each numeral comes from the parallel label array.
    for (int i = 0; i < kMajorCount; ++i)
    {
        const Tick& tick = kScale.major[i];
        beginPath();
        moveTo(tick.inner.x, tick.inner.y);
        lineTo(tick.outer.x, tick.outer.y);
        strokeColor(tick.red ? kRed : kInk);
        strokeWidth(tick.red ? 4.2f : 3.2f);
        lineCap(ROUND);
        stroke();

        drawText("ui", 27.0f, 0.0f, ALIGN_CENTER | ALIGN_MIDDLE, tick.red ? kRedNumeral : kInkNumeral,
                 tick.numeral.x, tick.numeral.y, kScaleMajorLabels[i]);
    }

    // The legend sits 88 units above the pivot, inside the arc.
    drawText("uib", 62.0f, 2.0f, ALIGN_CENTER | ALIGN_MIDDLE, kInkNumeral, 500.0f, 352.0f, "VU");
}

END_NAMESPACE_DISTRHO
