// The display exactly as a binding creates it: through the kit's UI exporter,
// in a window of its own on the test's X display, with the exporter's edit
// callbacks recording every begin-edit, value and end-edit the display sends.
#ifndef TARNVU_TESTS_EDIT_RECORDING_DISPLAY_HPP
#define TARNVU_TESTS_EDIT_RECORDING_DISPLAY_HPP

#include "DistrhoUIInternal.hpp"
#include "TarnVUUI.hpp"

#include <memory>
#include <ostream>
#include <type_traits>
#include <vector>

START_NAMESPACE_DISTRHO

struct SentEdit {
    enum Kind { kBegin, kValue, kEnd };
    Kind kind;
    uint32_t index;
    float value;

    bool operator==(const SentEdit& other) const
    {
        return kind == other.kind && index == other.index && (kind != kValue || value == other.value);
    }
};

inline SentEdit beginEdit(uint32_t index) { return SentEdit { SentEdit::kBegin, index, 0.0f }; }
inline SentEdit valueSent(uint32_t index, float value) { return SentEdit { SentEdit::kValue, index, value }; }
inline SentEdit endEdit(uint32_t index) { return SentEdit { SentEdit::kEnd, index, 0.0f }; }

inline std::ostream& operator<<(std::ostream& out, const SentEdit& edit)
{
    switch (edit.kind) {
    case SentEdit::kBegin: return out << "begin(" << edit.index << ")";
    case SentEdit::kValue: return out << "value(" << edit.index << ", " << edit.value << ")";
    case SentEdit::kEnd: break;
    }
    return out << "end(" << edit.index << ")";
}

// The pointer handlers are protected, as the kit declares them; the tests call
// them through member pointers taken here, the one place allowed to name them.
struct PointerHandlers : TarnVUUI {
    using TarnVUUI::onMouse;
    using TarnVUUI::onMotion;
    using TarnVUUI::onScroll;
};

class EditRecordingDisplay
{
public:
    EditRecordingDisplay()
        : fExporter(new UIExporter(this, 0, 48000.0, recordEdit, recordValue, nullptr, nullptr, nullptr, nullptr))
    {
        // The exporter keeps the display it created as its first member.
        static_assert(std::is_standard_layout<UIExporter>::value, "the exporter's layout changed");
        fDisplay = static_cast<TarnVUUI*>(*reinterpret_cast<UI**>(fExporter.get()));
    }

    UIExporter& kit() { return *fExporter; }
    TarnVUUI& display() { return *fDisplay; }
    const std::vector<SentEdit>& sent() const { return fSent; }

    // Shows the window and resizes it from outside, as a window manager does,
    // then lets the kit run until the display has taken the new size.
    bool resize(uint width, uint height);
    void clearSent() { fSent.clear(); }

    bool press(double x, double y, uint32_t time, uint button = 1) { return mouse(x, y, time, button, true); }
    bool release(double x, double y, uint32_t time, uint button = 1) { return mouse(x, y, time, button, false); }

    bool move(double x, double y, bool shift = false)
    {
        DGL_NAMESPACE::Widget::MotionEvent ev;
        ev.pos = DGL_NAMESPACE::Point<double>(x, y);
        ev.mod = shift ? DGL_NAMESPACE::kModifierShift : 0;
        return (fDisplay->*(&PointerHandlers::onMotion))(ev);
    }

    bool scroll(double x, double y, double deltaY, double deltaX = 0.0)
    {
        DGL_NAMESPACE::Widget::ScrollEvent ev;
        ev.pos = DGL_NAMESPACE::Point<double>(x, y);
        ev.delta = DGL_NAMESPACE::Point<double>(deltaX, deltaY);
        return (fDisplay->*(&PointerHandlers::onScroll))(ev);
    }

private:
    bool mouse(double x, double y, uint32_t time, uint button, bool pressed)
    {
        DGL_NAMESPACE::Widget::MouseEvent ev;
        ev.button = button;
        ev.press = pressed;
        ev.time = time;
        ev.pos = DGL_NAMESPACE::Point<double>(x, y);
        return (fDisplay->*(&PointerHandlers::onMouse))(ev);
    }

    static void recordEdit(void* self, uint32_t index, bool started)
    {
        static_cast<EditRecordingDisplay*>(self)->fSent.push_back(started ? beginEdit(index) : endEdit(index));
    }

    static void recordValue(void* self, uint32_t index, float value)
    {
        static_cast<EditRecordingDisplay*>(self)->fSent.push_back(valueSent(index, value));
    }

    std::vector<SentEdit> fSent;
    std::unique_ptr<UIExporter> fExporter;
    TarnVUUI* fDisplay = nullptr;
};

END_NAMESPACE_DISTRHO

#endif
