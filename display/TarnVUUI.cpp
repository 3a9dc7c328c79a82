// The display object: construction, the parameter copy, and the frame that
// runs the drawing routines in their fixed order.
#include "TarnVUUI.hpp"

#include "FontData.hpp"

START_NAMESPACE_DISTRHO

namespace {

// Design size of the picture: onNanoDisplay scales by 1/1000 and 1/640 (0.001 and 0.0015625), so
// every drawing routine works in these units whatever the window size. The minimum size keeps the
// same 1.5625 ratio.
constexpr uint kDesignWidth = 1000;
constexpr uint kDesignHeight = 640;
constexpr uint kMinimumWidth = 600;
constexpr uint kMinimumHeight = 384;

} // namespace

TarnVUUI::TarnVUUI()
    : UI(kDesignWidth, kDesignHeight, false),
      fDragIndex(-1),
      fHoverIndex(-1),
      fPresetIndex(0),
      fDragStartY(0.0),
      fDragStartValue(0.0f),
      fLastClickTime(0),
      fLastClickIndex(-1)
{
    // The display's copy starts at the declared defaults, outputs included (Needle 0, VU -40, True
    // Peak -90), so frames drawn before the host delivers anything show the needle at rest.
    for (uint32_t i = 0; i < tarnvu::kParamCount; ++i)
        fParams[i] = tarnvu::kParamLimits[i].def;

    // The arrays are constant and outlive every context: read in place, never freed.
    createFontFromMemory("ui", tarnvu::display::kFontRegular, tarnvu::display::kFontRegularSize, false);
    createFontFromMemory("uib", tarnvu::display::kFontBold, tarnvu::display::kFontBoldSize, false);

    // The third argument keeps the aspect ratio while the user resizes, down to 600 x 384.
    setGeometryConstraints(kMinimumWidth, kMinimumHeight, true, false, true);
}

TarnVUUI::~TarnVUUI()
{
}

void TarnVUUI::parameterChanged(const uint32_t index, const float value)
{
    // An index past the table is dropped, so nothing is written beyond fParams.
    if (index >= tarnvu::kParamCount)
        return;
    // Stored as delivered, NaN or out of range included; the strip helpers clamp and round when
    // they read it.
    fParams[index] = value;
    repaint();
}

void TarnVUUI::programLoaded(uint32_t)
{
}

void TarnVUUI::onNanoDisplay()
{
    // The save/restore pair keeps the scale from compounding from one frame to the next.
    save();
    // Each axis gets its own factor, so a window at another ratio stretches the picture instead of
    // leaving borders; at 1500 x 960 both factors are 1.5.
    scale(static_cast<float>(getWidth()) * 0.001f, static_cast<float>(getHeight()) * 0.0015625f);

    // Painting order: each routine draws over the ones before it, so the glass covers the needles
    // and the strip comes last.
    drawBackground();
    drawText("uib", 30.0f, 5.0f, ALIGN_LEFT | ALIGN_MIDDLE, Color(233, 221, 194), 62.0f, 60.0f, "TARN VU");
    drawText("ui", 13.0f, 4.5f, ALIGN_RIGHT | ALIGN_MIDDLE, Color(139, 133, 119), 938.0f, 60.0f,
             "ANALOG ENERGY METER");
    drawPresetSelector();
    drawHousing();
    drawMeterFace();
    drawScale();
    drawNeedles();
    drawPivot();
    drawReadouts();
    drawGlass();
    drawControlStrip();

    restore();
}

void TarnVUUI::drawText(const char* const face, const float size, const float spacing, const int align,
                        const Color& color, const float x, const float y, const char* const text)
{
    fontFace(face);
    fontSize(size);
    textLetterSpacing(spacing);
    textAlign(align);
    fillColor(color);
    beginPath();
    NanoVG::text(x, y, text, nullptr);
    textLetterSpacing(0.0f);
}

UI* createUI()
{
    return new TarnVUUI();
}

END_NAMESPACE_DISTRHO
