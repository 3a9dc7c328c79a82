// `editor`: the plug-in's editor as a host opens it on Linux: the controller's
// view attached to a host window under X11, driven by the host's run loop,
// resized by the host, and used with the pointer; every edit the view makes
// must reach the host as begin-edit, value, end-edit, also when the host
// removes the view in the middle of one. A program the host chooses while the
// view is open shows in its picture.
#include "CommandSupport.hpp"
#include "Commands.hpp"
#include "EditorHost.hpp"
#include "UserSession.hpp"

#include "travesty/factory.h"

#include <X11/Xlib.h>
// Xlib's own Region would clash with the screenshot regions of UserSession.hpp.
#define Region XlibRegion
#include <X11/Xutil.h>
#undef Region

#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

const char* const kPlatform = "X11EmbedWindowID";

// Bounds on waiting for the view to catch up; never part of a verdict.
constexpr int kMaxTurns = 600;
constexpr useconds_t kTurnPause = 5000;

struct Colour {
    int r;
    int g;
    int b;
};

class HostWindow
{
public:
    HostWindow()
        : fDisplay(XOpenDisplay(nullptr))
    {
        if (fDisplay == nullptr)
            return;
        fWindow = XCreateSimpleWindow(fDisplay, DefaultRootWindow(fDisplay), 0, 0, 1000, 640, 0, 0, 0);
        XMapWindow(fDisplay, fWindow);
        XSync(fDisplay, False);
    }
    ~HostWindow()
    {
        if (fDisplay == nullptr)
            return;
        XDestroyWindow(fDisplay, fWindow);
        XCloseDisplay(fDisplay);
    }

    bool ok() const { return fDisplay != nullptr; }
    ::Window id() const { return fWindow; }

    void resize(int width, int height)
    {
        XResizeWindow(fDisplay, fWindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
        XSync(fDisplay, False);
    }

    // What the screen shows at a point of the host window, the view included.
    Colour at(int x, int y)
    {
        XImage* const image = XGetImage(fDisplay, fWindow, x, y, 1, 1, AllPlanes, ZPixmap);
        if (image == nullptr)
            return Colour { -1, -1, -1 };
        const unsigned long value = XGetPixel(image, 0, 0);
        XDestroyImage(image);
        return Colour { static_cast<int>((value >> 16) & 0xff), static_cast<int>((value >> 8) & 0xff),
                        static_cast<int>(value & 0xff) };
    }

private:
    ::Display* fDisplay = nullptr;
    ::Window fWindow = 0;
};

bool isFace(const Colour& c) { return c.r >= 170 && c.g >= 140 && c.b >= 100; }
bool isPanel(const Colour& c) { return c.r + c.g + c.b < 120 && c.r >= 0; }

class EditorSession
{
public:
    EditorSession(v3_plugin_view** view, EditorFrame& frame)
        : fView(view), fFrame(frame) {}

    // Turns the run loop until the condition holds or the bound runs out.
    bool runUntil(const std::function<bool()>& condition)
    {
        for (int i = 0; i < kMaxTurns; ++i) {
            fFrame.runOnce();
            if (condition())
                return true;
            usleep(kTurnPause);
        }
        return false;
    }

    bool size(int& width, int& height)
    {
        v3_view_rect rect {};
        if (v3_cpp_obj(fView)->get_size(fView, &rect) != V3_OK)
            return false;
        width = rect.right - rect.left;
        height = rect.bottom - rect.top;
        return true;
    }

private:
    v3_plugin_view** fView;
    EditorFrame& fFrame;
};

std::string editText(const HostEdit& e)
{
    switch (e.kind) {
    case HostEdit::kBegin: return "begin(" + std::to_string(e.id) + ")";
    case HostEdit::kPerform: return "value(" + std::to_string(e.id) + ", " + formatNumber(e.normalised) + ")";
    case HostEdit::kEnd: break;
    }
    return "end(" + std::to_string(e.id) + ")";
}

std::string editsText(const std::vector<HostEdit>& edits)
{
    std::string text;
    for (const HostEdit& e : edits)
        text += (text.empty() ? "" : " ") + editText(e);
    return text.empty() ? "none" : text;
}

void expectEdits(CheckReport& report, EditorSession& session, RecordingComponentHandler& handler,
                 const std::string& what, const std::vector<HostEdit>& expected)
{
    session.runUntil([&] { return handler.edits().size() >= expected.size(); });
    // A few more turns: anything beyond the one edit would show now.
    for (int i = 0; i < 20; ++i)
        session.runUntil([] { return true; });
    bool same = handler.edits().size() == expected.size();
    for (size_t i = 0; same && i < expected.size(); ++i)
        same = handler.edits()[i].kind == expected[i].kind && handler.edits()[i].id == expected[i].id
            && std::fabs(handler.edits()[i].normalised - expected[i].normalised) < 1e-6;
    report.expect(same, what, editsText(expected), editsText(handler.edits()));
    handler.edits().clear();
}

void expectOneEdit(CheckReport& report, EditorSession& session, RecordingComponentHandler& handler,
                   const std::string& what, v3_param_id id, double normalised)
{
    expectEdits(report, session, handler, what,
                { { HostEdit::kBegin, id, 0.0 }, { HostEdit::kPerform, id, normalised }, { HostEdit::kEnd, id, 0.0 } });
}

bool pointer(const std::string& arguments)
{
    return std::system(("xdotool " + arguments).c_str()) == 0;
}

// Texts of the picture at 1500 x 960 (design units times 1.5): the preset
// box, the CAL title and the Input value under its knob.
constexpr Region kPresetName = { 615, 69, 270, 39 };
constexpr Region kCalTitle = { 106, 730, 240, 39 };
constexpr Region kInputValue = { 906, 897, 180, 36 };
constexpr int kReadTries = 40;

// Reads a text of the view's picture, light on dark, until it says
// `expected` or the tries run out; gives the last reading, blanks left out.
std::string readUntil(EditorSession& session, UserSession& screen, const Region& region, const char* letters,
                      const std::string& expected)
{
    std::string text;
    for (int i = 0; i < kReadTries && text != expected; ++i) {
        for (int turn = 0; turn < 4; ++turn)
            session.runUntil([] { return true; });
        text = withoutBlanks(screen.read(screen.capture("editor"), region, true, letters));
    }
    return text;
}

void expectText(CheckReport& report, EditorSession& session, UserSession& screen, const std::string& what,
                const Region& region, const char* letters, const std::string& expected)
{
    report.expectText(what, expected, readUntil(session, screen, region, letters, expected));
}

// Where screenshots go: the run's scratch folder when it has one.
std::string scratchFolder()
{
    const char* const folder = std::getenv("TARNVU_SCRATCH_DIR");
    return folder != nullptr && *folder != 0 ? folder : "/tmp";
}

void checkPicture(CheckReport& report, EditorSession& session, HostWindow& host, int width, int height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    // Design points: the middle of the meter face, and the panel beside the strip.
    const int faceX = static_cast<int>(500.0 * width / 1000.0);
    const int faceY = static_cast<int>(250.0 * height / 640.0);
    const int panelX = static_cast<int>(30.0 * width / 1000.0);
    const int panelY = static_cast<int>(600.0 * height / 640.0);
    const bool drawn = session.runUntil([&] {
        return isFace(host.at(faceX, faceY)) && isPanel(host.at(panelX, panelY));
    });
    report.expect(drawn, "the view draws the meter at " + size, "cream face, dark panel",
                  drawn ? "cream face, dark panel" : "not drawn");
}

void checkResize(CheckReport& report, EditorSession& session, HostWindow& host, v3_plugin_view** view,
                 int width, int height)
{
    const std::string size = std::to_string(width) + " x " + std::to_string(height);
    v3_view_rect rect { 0, 0, width, height };
    report.expect(v3_cpp_obj(view)->check_size_constraint(view, &rect) == V3_OK
                      && rect.right - rect.left == width && rect.bottom - rect.top == height,
                  "the view accepts " + size, size,
                  std::to_string(rect.right - rect.left) + " x " + std::to_string(rect.bottom - rect.top));
    host.resize(width, height);
    rect = v3_view_rect { 0, 0, width, height };
    report.expectInt("on_size to " + size, V3_OK, v3_cpp_obj(view)->on_size(view, &rect));
    int w = 0, h = 0;
    const bool taken = session.runUntil([&] { return session.size(w, h) && w == width && h == height; });
    report.expect(taken, "the view takes the size " + size, size, std::to_string(w) + " x " + std::to_string(h));
    checkPicture(report, session, host, width, height);
}

} // namespace

int runEditorChecks(const Arguments& arguments)
{
    if (arguments.size() != 1) {
        std::fprintf(stderr, "usage: tarnvu-vst3-host editor <bundle>\n");
        return kExitUsage;
    }
    CheckReport report;
    HostWindow host;
    if (!host.ok()) {
        report.fail("opening the X display", "no display (DISPLAY is not set or the server is gone)");
        return report.finish();
    }

    EditorHostApplication application;
    RecordingComponentHandler handler;
    EditorFrame frame;

    std::unique_ptr<HostModule> module = loadModule(arguments[0], report);
    if (module == nullptr)
        return report.finish();

    // The editor talks to its controller through messages that the host makes.
    v3_plugin_factory_3** factory3 = nullptr;
    v3_cpp_obj_query_interface(module->factory(), v3_plugin_factory_3_iid, &factory3);
    if (factory3 == nullptr) {
        report.fail("asking the factory for its third interface", "not offered");
        return report.finish();
    }
    v3_cpp_obj(factory3)->set_host_context(factory3, application.asContext());
    v3_cpp_obj_unref(factory3);

    std::unique_ptr<PluginInstance> instance = newInstance(*module, report);
    if (instance == nullptr)
        return report.finish();
    v3_edit_controller** const controller = instance->controller();
    v3_cpp_obj(controller)->set_component_handler(controller, handler.asInterface());

    const ParameterEntry* const calibration = requireParameter(*instance, "Calibration", report);
    const ParameterEntry* const input = requireParameter(*instance, "Input", report);
    const ParameterEntry* const program = requireParameter(*instance, "Current Program", report);
    v3_plugin_view** const view = v3_cpp_obj(controller)->create_view(controller, "editor");
    report.expect(view != nullptr, "the controller creates its editor view", "a view", view ? "a view" : "none");
    if (view == nullptr || calibration == nullptr || input == nullptr || program == nullptr)
        return report.finish();

    report.expectInt("the view supports X11 embedding", V3_OK,
                     v3_cpp_obj(view)->is_platform_type_supported(view, kPlatform));
    report.expectInt("the view is resizable", V3_TRUE, v3_cpp_obj(view)->can_resize(view));
    v3_view_rect initial {};
    v3_cpp_obj(view)->get_size(view, &initial);
    report.expect(initial.right - initial.left == 1000 && initial.bottom - initial.top == 640,
                  "the view's size before it is attached", "1000 x 640",
                  std::to_string(initial.right - initial.left) + " x " + std::to_string(initial.bottom - initial.top));

    v3_cpp_obj(view)->set_frame(view, frame.asInterface());
    report.expectInt("attaching the view to the host window", V3_OK,
                     v3_cpp_obj(view)->attached(view, reinterpret_cast<void*>(host.id()), kPlatform));

    {
        EditorSession session(view, frame);
        checkPicture(report, session, host, 1000, 640);
        checkResize(report, session, host, view, 600, 384);
        checkResize(report, session, host, view, 1500, 960);

        // At 1500 x 960: a click on CAL (151, 556 in design units) steps the
        // calibration from row 1 to row 2 of 7; a wheel step up over Input
        // (664, 556) raises it from 0 to +0.5 dB of -24..+24.
        const std::string window = std::to_string(host.id());
        handler.edits().clear();
        pointer("mousemove --window " + window + " 226 834 click 1");
        expectOneEdit(report, session, handler, "a click on CAL reaches the host", calibration->id, 2.0 / 6.0);
        report.expectNear("the controller holds the new calibration", 2.0 / 6.0, 1e-6,
                          v3_cpp_obj(controller)->get_parameter_normalised(controller, calibration->id));

        pointer("mousemove --window " + window + " 996 834 click 4");
        expectOneEdit(report, session, handler, "a wheel step over Input reaches the host", input->id,
                      24.5 / 48.0);

        // A drag of Input from +0.5 dB with a wheel step on the same knob half
        // way: the step joins the drag's edit, which stays one begin and one
        // end. 33 pixels at 960 high are 22 design units, 4.8 dB of travel.
        pointer("mousemove --window " + window + " 996 834 mousedown 1 mousemove --window " + window
                + " 996 801 click 4 mousemove --window " + window + " 996 768 mouseup 1");
        expectEdits(report, session, handler, "a wheel step during a drag of the same knob stays inside its edit",
                    { { HostEdit::kBegin, input->id, 0.0 },
                      { HostEdit::kPerform, input->id, 29.3 / 48.0 },
                      { HostEdit::kPerform, input->id, 29.8 / 48.0 },
                      { HostEdit::kPerform, input->id, 34.1 / 48.0 },
                      { HostEdit::kEnd, input->id, 0.0 } });
        pointer("mousemove --window " + window + " 10 10");
        session.runUntil([] { return true; });

        // The host chooses program 3, "MASTER -10" (calibration -10 dBFS,
        // Input and Output 0 dB), as it does from its program menu: through
        // the controller while the view is open. The picture shows the
        // program, and the next edits start from its values.
        UserSession screen(host.id(), scratchFolder());
        expectText(report, session, screen, "the Input value before the program change", kInputValue, kGainLetters,
                   "+10.1dB");
        report.expectInt("the controller takes program 3", V3_OK,
                         v3_cpp_obj(controller)->set_parameter_normalised(controller, program->id, 3.0 / 6.0));
        expectText(report, session, screen, "the preset box after the host chose program 3", kPresetName,
                   kLabelLetters, "MASTER-10");
        expectText(report, session, screen, "the CAL title after the host chose program 3", kCalTitle, kLabelLetters,
                   "CAL-10");
        expectText(report, session, screen, "the Input value after the host chose program 3", kInputValue,
                   kGainLetters, "+0.0dB");
        pointer("mousemove --window " + window + " 226 834 click 1");
        expectOneEdit(report, session, handler, "a click on CAL after program 3 steps from its calibration",
                      calibration->id, 6.0 / 6.0);

        // A drag of Input from the program's 0 dB, still open when the host
        // removes the view: 22 design units up are +4.8 dB.
        pointer("mousemove --window " + window + " 996 834 mousedown 1 mousemove --window " + window + " 996 801");
        expectEdits(report, session, handler, "a drag of Input from the program's 0 dB, before the view goes",
                    { { HostEdit::kBegin, input->id, 0.0 }, { HostEdit::kPerform, input->id, 28.8 / 48.0 } });
    }

    report.expectInt("removing the view", V3_OK, v3_cpp_obj(view)->removed(view));
    // The edit the view left open is ended once, and nothing else arrives,
    // not even when the button comes up afterwards.
    pointer("mouseup 1");
    for (int i = 0; i < 20; ++i)
        frame.runOnce();
    report.expect(handler.edits().size() == 1 && handler.edits()[0].kind == HostEdit::kEnd
                      && handler.edits()[0].id == input->id,
                  "the drag's edit after the host removed the view mid-drag", editText({ HostEdit::kEnd, input->id, 0.0 }),
                  editsText(handler.edits()));
    v3_cpp_obj_unref(view);
    v3_cpp_obj(controller)->set_component_handler(controller, nullptr);
    instance.reset();
    return report.finish();
}
