// The preset box at the top of the panel: the name of the preset the current
// settings are (or "CUSTOM"), between the previous and next chevrons.
#include "TarnVUUI.hpp"

#include "InputRules.hpp"
#include "PresetRules.hpp"

START_NAMESPACE_DISTRHO

namespace {

using namespace tarnvu;
using namespace tarnvu::display;

// A chevron is drawn from its arm x to its tip x, so the tip's side sets which way it points.
struct Chevron {
    int32_t id;
    float tipX;
    float armX;
};

// The previous chevron's tip lies left of its arms, so it points left. The next chevron mirrors it
// about x 500 (599.5 = 1000 − 400.5).
constexpr Chevron kPreviousChevron = { kControlPreviousPreset, 400.5f, 407.5f };
constexpr Chevron kNextChevron = { kControlNextPreset, 599.5f, 592.5f };

} // namespace

// The match is recomputed on every call from the current parameter copy, with nothing cached.
int32_t TarnVUUI::findPreset() const
{
    return matchPreset(fParams);
}

void TarnVUUI::drawPresetSelector()
{
    const int32_t row = findPreset();
    // Hovering either chevron brightens the outline of the whole box.
    const bool chevronHovered = fHoverIndex == kControlPreviousPreset || fHoverIndex == kControlNextPreset;

    beginPath();
    roundedRect(384.0f, 43.0f, 232.0f, 34.0f, 3.0f);
    fillColor(Color(0, 0, 0, 0.275f));
    fill();
    strokeColor(chevronHovered ? Color(96, 90, 76) : Color(56, 54, 50));
    strokeWidth(1.0f);
    stroke();

    // A matched row shows its name in light ink. Otherwise "CUSTOM" appears in a dimmer tone.
    if (row != kNoPreset)
        drawText("uib", 13.0f, 3.0f, ALIGN_CENTER | ALIGN_MIDDLE, Color(214, 196, 150), 500.0f, 59.0f,
                 kPresets[row].name);
    else
        drawText("uib", 13.0f, 3.0f, ALIGN_CENTER | ALIGN_MIDDLE, Color(128, 122, 110), 500.0f, 59.0f, "CUSTOM");

    for (const Chevron& chevron : { kPreviousChevron, kNextChevron }) {
        beginPath();
        // An open two-segment stroke from y 54 to the tip at 60 and back to 66. It is centred on y
        // 60, the centre of the chevron's hit circle.
        moveTo(chevron.armX, 54.0f);
        lineTo(chevron.tipX, 60.0f);
        lineTo(chevron.armX, 66.0f);
        strokeColor(fHoverIndex == chevron.id ? Color(232, 216, 178) : Color(126, 120, 108));
        strokeWidth(2.0f);
        lineCap(ROUND);
        lineJoin(ROUND);
        stroke();
    }
}

END_NAMESPACE_DISTRHO
