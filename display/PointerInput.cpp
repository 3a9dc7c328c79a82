// Pointer input: presses, drags and wheel steps become edits of the input
// parameters, each sent through the kit inside its own begin/end edit and
// copied into the display's parameter copy at once; hovering highlights.
#include "TarnVUUI.hpp"

#include "InputRules.hpp"
#include "PresetRules.hpp"

START_NAMESPACE_DISTRHO

using namespace tarnvu;
using namespace tarnvu::display;

bool TarnVUUI::onMouse(const MouseEvent& ev)
{
    if (ev.button != 1)
        return false;

    if (!ev.press) {
        endDrag();
        return true;
    }

    const int32_t id = controlAt(toDesign(ev.pos.getX(), ev.pos.getY(), getWidth(), getHeight()));
    if (id == kControlNone)
        return false;

    if (isKnob(id))
        pressKnob(id, ev.time, ev.pos.getY());
    else if (id == kControlPreviousPreset || id == kControlNextPreset)
        pressChevron(id, ev.time);
    else
        pressEnumerated(id, ev.time);
    return true;
}

bool TarnVUUI::onMotion(const MotionEvent& ev)
{
    if (fDragIndex >= 0) {
        const float travel = dragTravel(fDragStartY, ev.pos.getY(), getHeight());
        const bool fine = (ev.mod & DGL_NAMESPACE::kModifierShift) != 0;
        const float value = dragValue(fDragIndex, fDragStartValue, travel, fine);
        // Sent at every movement, changed or not: the edit is the host's to thin out.
        fParams[fDragIndex] = value;
        setParameterValue(static_cast<uint32_t>(fDragIndex), value);
        repaint();
        return true;
    }

    const int32_t hovered = controlAt(toDesign(ev.pos.getX(), ev.pos.getY(), getWidth(), getHeight()));
    if (hovered != fHoverIndex) {
        fHoverIndex = hovered;
        repaint();
    }
    // Hovering never uses up the event.
    return false;
}

bool TarnVUUI::onScroll(const ScrollEvent& ev)
{
    const int32_t knob = knobAt(toDesign(ev.pos.getX(), ev.pos.getY(), getWidth(), getHeight()));
    if (knob == kControlNone)
        return false;

    // A running drag keeps its own start: its next movement sets the value again.
    // On the knob being dragged the step joins the drag's open edit, since hosts
    // group automation and undo by begin/end pairs and one may not nest in another.
    const uint32_t index = static_cast<uint32_t>(knob);
    const bool insideDrag = knob == fDragIndex;
    if (!insideDrag)
        editParameter(index, true);
    const float value = wheelValue(knob, fParams[index], ev.delta.getY());
    fParams[index] = value;
    setParameterValue(index, value);
    if (!insideDrag)
        editParameter(index, false);
    repaint();
    return true;
}

void TarnVUUI::pressKnob(const int32_t knob, const uint32_t time, const double y)
{
    // A drag still open here lost its release (to another window, say): close
    // its edit before anything else opens one.
    endDrag();

    const bool doublePress = isDoublePress(fLastClickIndex, fLastClickTime, knob, time);
    rememberPress(knob, time);

    const uint32_t index = static_cast<uint32_t>(knob);
    if (doublePress) {
        fParams[index] = defaultValue(knob);
        sendEdit(index, fParams[index]);
        repaint();
        return;
    }

    // The drag's edit stays open until the button comes up.
    fDragIndex = knob;
    fDragStartY = y;
    fDragStartValue = fParams[index];
    editParameter(index, true);
}

void TarnVUUI::pressEnumerated(const int32_t id, const uint32_t time)
{
    rememberPress(id, time);
    for (const EnumeratedControl& control : kEnumeratedControls) {
        if (control.id != id)
            continue;
        fParams[control.param] = nextEnumeratedValue(fParams[control.param], control.count);
        sendEdit(control.param, fParams[control.param]);
        repaint();
    }
}

void TarnVUUI::pressChevron(const int32_t id, const uint32_t time)
{
    rememberPress(id, time);
    const int32_t row = stepPreset(findPreset(), fPresetIndex, id == kControlNextPreset ? +1 : -1);
    const TarnVUPreset& preset = kPresets[row];

    // All four land in the copy before any is sent; the gains stay as they are.
    fParams[kParamResponse] = preset.response;
    fParams[kParamCalibration] = preset.calibration;
    fParams[kParamMode] = preset.mode;
    fParams[kParamPeakThreshold] = preset.peakThreshold;

    for (const uint32_t index : { kParamCalibration, kParamResponse, kParamMode, kParamPeakThreshold })
        sendEdit(index, fParams[index]);

    fPresetIndex = row;
    repaint();
}

void TarnVUUI::endDrag()
{
    if (fDragIndex < 0)
        return;
    editParameter(static_cast<uint32_t>(fDragIndex), false);
    fDragIndex = kControlNone;
}

void TarnVUUI::rememberPress(const int32_t id, const uint32_t time)
{
    fLastClickIndex = id;
    fLastClickTime = time;
}

void TarnVUUI::sendEdit(const uint32_t index, const float value)
{
    editParameter(index, true);
    setParameterValue(index, value);
    editParameter(index, false);
}

END_NAMESPACE_DISTRHO
