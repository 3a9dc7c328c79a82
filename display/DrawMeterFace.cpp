// The fixed parts of the meter around the scale: the housing with its window,
// the cream face, and the glass that lies over everything inside the window.
#include "TarnVUUI.hpp"

START_NAMESPACE_DISTRHO

namespace {

constexpr float kFaceX = 68.0f;
constexpr float kFaceY = 94.0f;
constexpr float kFaceWidth = 864.0f;
constexpr float kFaceHeight = 356.0f;
constexpr float kFaceRadius = 4.0f;

} // namespace

// Paints the housing body, 50..950 by 76..468, then the window 12 units inside it on each side.
// Each shape is filled before its edge is stroked, so the edge line stays on top.
void TarnVUUI::drawHousing()
{
    beginPath();
    roundedRect(50.0f, 76.0f, 900.0f, 392.0f, 14.0f);
    fillPaint(linearGradient(0.0f, 76.0f, 0.0f, 468.0f, Color(44, 44, 49), Color(9, 9, 11)));
    fill();

    // Edges inset by half a unit so the 1-unit lines sit inside their shapes.
    beginPath();
    roundedRect(50.5f, 76.5f, 899.0f, 391.0f, 14.0f);
    strokeColor(Color(70, 70, 78));
    strokeWidth(1.0f);
    stroke();

    beginPath();
    roundedRect(62.0f, 88.0f, 876.0f, 368.0f, 8.0f);
    fillColor(Color(6, 6, 7));
    fill();

    beginPath();
    roundedRect(62.5f, 88.5f, 875.0f, 367.0f, 8.0f);
    strokeColor(Color(0, 0, 0));
    strokeWidth(1.0f);
    stroke();
}

void TarnVUUI::drawMeterFace()
{
    beginPath();
    roundedRect(kFaceX, kFaceY, kFaceWidth, kFaceHeight, kFaceRadius);
    // Base cream fill. Its radial gradient is centred at 500,410, just above the pivot. It stays
    // light out to radius 30 and reaches the darker tone at radius 540, which is about the
    // distance to the far corners.
    fillPaint(radialGradient(500.0f, 410.0f, 30.0f, 540.0f, Color(246, 231, 189), Color(196, 170, 118)));
    fill();

    beginPath();
    roundedRect(kFaceX, kFaceY, kFaceWidth, kFaceHeight, kFaceRadius);
    // A warm glow that must be drawn after the base fill. It starts at alpha 0.353 and is fully
    // transparent by radius 300, so only the middle of the face is lifted.
    fillPaint(radialGradient(500.0f, 380.0f, 20.0f, 300.0f, Color(255, 246, 214, 0.353f),
                             Color(255, 246, 214, 0.0f)));
    fill();

    beginPath();
    roundedRect(kFaceX, kFaceY, kFaceWidth, kFaceHeight, kFaceRadius);
    // Vignette: transparent inside the face rectangle and feathered over 78 units to a translucent
    // brown at the edges, darkening the border of the face.
    fillPaint(boxGradient(kFaceX, kFaceY, kFaceWidth, kFaceHeight, 6.0f, 78.0f, Color(0, 0, 0, 0.0f),
                          Color(66, 46, 18, 0.62f)));
    fill();
}

void TarnVUUI::drawGlass()
{
    beginPath();
    // Sheen triangle across the top-left corner, 300 units along the top edge and 210 down the
    // left. Its gradient runs from the corner to 166.4,235.1, the point where a perpendicular from
    // the corner meets the diagonal, so the sheen fades out exactly on that edge.
    moveTo(68.0f, 94.0f);
    lineTo(368.0f, 94.0f);
    lineTo(68.0f, 304.0f);
    closePath();
    fillPaint(linearGradient(68.0f, 94.0f, 166.4f, 235.1f, Color(255, 252, 244, 0.105f),
                             Color(255, 252, 244, 0.0f)));
    fill();

    beginPath();
    // A strip 26 units high across the full face width, fading from alpha 0.102 at the top to
    // nothing at y 120.
    rect(68.0f, 94.0f, 864.0f, 26.0f);
    fillPaint(linearGradient(68.0f, 94.0f, 68.0f, 120.0f, Color(255, 255, 255, 0.102f),
                             Color(255, 255, 255, 0.0f)));
    fill();

    beginPath();
    roundedRect(kFaceX, kFaceY, kFaceWidth, kFaceHeight, kFaceRadius);
    strokeColor(Color(0, 0, 0, 0.353f));
    strokeWidth(1.5f);
    stroke();
}

END_NAMESPACE_DISTRHO
