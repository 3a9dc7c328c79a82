// Xlib before the kit: the kit brings its own Window into scope.
#include <X11/Xlib.h>
#include <unistd.h>

#include "EditRecordingDisplay.hpp"

START_NAMESPACE_DISTRHO

namespace {

// Bounds for waiting on the X server, never part of a verdict.
constexpr int kMaxRounds = 400;
constexpr useconds_t kRoundPause = 5000;

} // namespace

bool EditRecordingDisplay::resize(const uint width, const uint height)
{
    ::Display* const x = XOpenDisplay(nullptr);
    if (x == nullptr)
        return false;

    fExporter->setWindowVisible(true);
    const ::Window window = static_cast< ::Window>(fExporter->getNativeWindowHandle());
    XMoveResizeWindow(x, window, 0, 0, width, height);
    XSync(x, False);

    bool resized = false;
    for (int i = 0; i < kMaxRounds && !resized; ++i) {
        fExporter->plugin_idle();
        resized = fDisplay->getWidth() == width && fDisplay->getHeight() == height;
        if (!resized)
            usleep(kRoundPause);
    }
    XCloseDisplay(x);
    return resized;
}

END_NAMESPACE_DISTRHO
