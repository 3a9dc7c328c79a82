// The meter display: an analogue VU meter face with needles, readouts and a
// control strip, drawn with NanoVG in a fixed 1000 x 640 design space from the
// display's own copy of the twelve parameter values.
#ifndef TARNVU_TARNVU_UI_HPP
#define TARNVU_TARNVU_UI_HPP

#include "DistrhoUI.hpp"
#include "MeterDefinitions.hpp"

START_NAMESPACE_DISTRHO

class TarnVUUI : public UI
{
public:
    TarnVUUI();
    ~TarnVUUI() override;

protected:
    void onNanoDisplay() override;
    void parameterChanged(uint32_t index, float value) override;
    // The kit insists on this with programs on; the display shows no program
    // number (its preset box follows the parameter values instead).
    void programLoaded(uint32_t index) override;
    bool onMouse(const MouseEvent& ev) override;
    bool onMotion(const MotionEvent& ev) override;
    bool onScroll(const ScrollEvent& ev) override;

private:
    void drawBackground();
    void drawHousing();
    void drawMeterFace();
    void drawScale();
    void drawGlass();
    void drawNeedles();
    void drawPivot();
    void drawReadouts();
    void drawPresetSelector();
    void drawControlStrip();
    void drawKnob(float x, float y, float value, int id);
    void drawCalButton(float x, float y);
    void drawPeakLed(float x, float y, bool lit);

    // Row of the preset table that the current settings match, -1 for none.
    int32_t findPreset() const;

    void pressKnob(int32_t knob, uint32_t time, double y);
    void pressEnumerated(int32_t id, uint32_t time);
    void pressChevron(int32_t id, uint32_t time);
    void endDrag();
    void rememberPress(int32_t id, uint32_t time);
    // One whole edit of one parameter: begin, value, end.
    void sendEdit(uint32_t index, float value);

    // Every text goes through here, so each one sets the same five settings in
    // the same order and leaves letter spacing at 0 for whatever follows.
    void drawText(const char* face, float size, float spacing, int align, const Color& color,
                  float x, float y, const char* text);

    float fParams[tarnvu::kParamCount];
    int32_t fDragIndex;
    int32_t fHoverIndex;
    int32_t fPresetIndex;
    double fDragStartY;
    float fDragStartValue;
    uint32_t fLastClickTime;
    int32_t fLastClickIndex;
};

END_NAMESPACE_DISTRHO

#endif
