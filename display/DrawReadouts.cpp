// The Mode button with its label, the VU readout at the lower left of the
// face and the true-peak readout at its lower right.
#include "TarnVUUI.hpp"

#include "DisplayRules.hpp"

START_NAMESPACE_DISTRHO

namespace {

// Hover ids are control ids, and the Mode button's id is the mode parameter's index. That is why
// comparing against it detects hovering here.
constexpr int32_t kModeButtonId = tarnvu::kParamMode;

// Builds an opaque colour; Rgb carries no alpha.
Color toColor(const tarnvu::display::Rgb& rgb)
{
    return Color(rgb.r, rgb.g, rgb.b);
}

} // namespace

void TarnVUUI::drawReadouts()
{
    const bool hovered = fHoverIndex == kModeButtonId;

    beginPath();
    // Bounds 86..178 by 402..430, the same box the pointer hit test uses, so the highlight matches
    // where a click lands.
    roundedRect(86.0f, 402.0f, 92.0f, 28.0f, 3.0f);
    fillColor(Color(90, 70, 34, hovered ? 0.133f : 0.063f));
    fill();
    strokeColor(Color(90, 70, 34, hovered ? 0.588f : 0.306f));
    strokeWidth(1.0f);
    stroke();

    drawText("uib", 15.0f, 2.0f, ALIGN_LEFT | ALIGN_MIDDLE, hovered ? Color(88, 68, 30) : Color(120, 98, 58),
             98.0f, 416.0f, tarnvu::display::modeLabel(fParams[tarnvu::kParamMode]));

    // One 64-byte buffer serves both readouts in turn. Each formatter cuts its text to that size.
    char text[64];
    tarnvu::display::formatVuReadout(text, sizeof(text), fParams[tarnvu::kParamMode], fParams[tarnvu::kParamVU],
                                     fParams[tarnvu::kParamVUR]);
    drawText("ui", 15.0f, 1.0f, ALIGN_LEFT | ALIGN_MIDDLE, toColor(tarnvu::display::kReadoutInk), 96.0f, 438.0f,
             text);

    const float truePeak = fParams[tarnvu::kParamTruePeak];
    tarnvu::display::formatTruePeakReadout(text, sizeof(text), truePeak);
    // Right-aligned at x 904, balancing the VU readout at the left. It turns red once the true
    // peak is above -0.1 dBTP.
    drawText("ui", 15.0f, 1.0f, ALIGN_RIGHT | ALIGN_MIDDLE, toColor(tarnvu::display::truePeakReadoutColour(truePeak)),
             904.0f, 438.0f, text);
}

END_NAMESPACE_DISTRHO
