/*
 * Runs the plugin UI through DPF's UIExporter in a real X window, so a test can deliver parameter
 * values as a host would and read the drawn pixels back from the X server. The constructor opens
 * the display named by DISPLAY, creates the exporter, shows its window and pumps idle ticks until
 * the window is viewable, then moves it to the origin. Callers check ready() first, since the
 * other methods dereference the exporter, which stays null when no display opens. Each wait is
 * bounded by kMaxSettleRounds rounds of kRoundPause.
 */
#include "KitDisplay.hpp"

// X first: the kit's headers make DGL's Window visible at global scope, which
// X's own headers cannot cope with. The window id is held as an XID for the same reason.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include "DistrhoUIInternal.hpp"

// Sizes are compared first, which lets the loop index other.pixels with this picture's indices.
bool Picture::operator==(const Picture& other) const
{
    if (width != other.width || height != other.height)
        return false;
    for (size_t i = 0; i < pixels.size(); ++i)
    {
        const Pixel& a = pixels[i];
        const Pixel& b = other.pixels[i];
        if (a.r != b.r || a.g != b.g || a.b != b.b)
            return false;
    }
    return true;
}

namespace {

// Bounds for waiting on the X server; generous, never part of a verdict.
constexpr int kMaxSettleRounds = 200;
// 200 rounds of 5000 µs give about one second of sleeping per bounded wait.
constexpr useconds_t kRoundPause = 5000;

// Returning 0 lets the run go on after an X error, e.g. a query on a window not yet mapped, where
// Xlib's default handler would exit the process.
int ignoreXErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

struct KitDisplay::Impl {
    Display* x = nullptr;
    std::unique_ptr<DISTRHO::UIExporter> ui;
    XID window = 0;

    void idle()
    {
        ui->plugin_idle();
        // XSync waits until the server has handled every request sent so far, so the next query or
        // grab sees the kit's drawing.
        XSync(x, False);
    }

    bool viewable()
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(x, window, &attributes) && attributes.map_state == IsViewable;
    }

    Picture grab()
    {
        Picture picture;
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(x, window, &attributes))
            return picture;
        // The channel shifts read red from bits 16–23, green from 8–15 and blue from 0–7 of each
        // 24-bit pixel value.
        XImage* image = XGetImage(x, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
        if (image == nullptr)
            return picture;
        picture.width = static_cast<uint32_t>(attributes.width);
        picture.height = static_cast<uint32_t>(attributes.height);
        picture.pixels.resize(static_cast<size_t>(picture.width) * picture.height);
        for (uint32_t py = 0; py < picture.height; ++py)
            for (uint32_t px = 0; px < picture.width; ++px)
            {
                const unsigned long value = XGetPixel(image, static_cast<int>(px), static_cast<int>(py));
                picture.pixels[py * picture.width + px] = Pixel { static_cast<int>((value >> 16) & 0xff),
                                                                  static_cast<int>((value >> 8) & 0xff),
                                                                  static_cast<int>(value & 0xff) };
            }
        XDestroyImage(image);
        return picture;
    }
};

KitDisplay::KitDisplay()
    : fImpl(new Impl)
{
    fImpl->x = XOpenDisplay(nullptr);
    if (fImpl->x == nullptr)
        return;
    XSetErrorHandler(ignoreXErrors);

    fImpl->ui.reset(new DISTRHO::UIExporter(nullptr, 0, 48000.0, nullptr, nullptr, nullptr, nullptr, nullptr,
                                            nullptr));
    fImpl->window = static_cast<XID>(fImpl->ui->getNativeWindowHandle());
    fImpl->ui->setWindowVisible(true);
    // If the window never becomes viewable the loop simply ends, and ready() later reports false.
    for (int i = 0; i < kMaxSettleRounds && !fImpl->viewable(); ++i)
    {
        fImpl->idle();
        usleep(kRoundPause);
    }
    // At the origin, so even the largest window lies wholly on the screen.
    XMoveWindow(fImpl->x, fImpl->window, 0, 0);
    fImpl->idle();
}

KitDisplay::~KitDisplay()
{
    // The exporter and its window go first, while this display connection is still open.
    fImpl->ui.reset();
    if (fImpl->x != nullptr)
        XCloseDisplay(fImpl->x);
}

bool KitDisplay::ready() const
{
    return fImpl->x != nullptr && fImpl->ui != nullptr && fImpl->window != 0 && fImpl->viewable();
}

uint32_t KitDisplay::width() const
{
    return fImpl->ui->getWidth();
}

uint32_t KitDisplay::height() const
{
    return fImpl->ui->getHeight();
}

bool KitDisplay::resizable() const
{
    return fImpl->ui->isResizable();
}

void KitDisplay::geometryConstraints(uint32_t& minWidth, uint32_t& minHeight, bool& keepAspect) const
{
    uint w = 0, h = 0;
    fImpl->ui->getGeometryConstraints(w, h, keepAspect);
    minWidth = w;
    minHeight = h;
}

void KitDisplay::deliver(const uint32_t index, const float value)
{
    fImpl->ui->parameterChanged(index, value);
}

bool KitDisplay::resize(const uint32_t newWidth, const uint32_t newHeight)
{
    // The window is also moved to 0,0, so a large size still fits wholly on the screen.
    XMoveResizeWindow(fImpl->x, fImpl->window, 0, 0, newWidth, newHeight);
    // Succeeds only once the kit itself reports the new size; after 200 rounds without that it
    // gives up and returns false.
    for (int i = 0; i < kMaxSettleRounds; ++i)
    {
        fImpl->idle();
        if (width() == newWidth && height() == newHeight)
            return true;
        usleep(kRoundPause);
    }
    return false;
}

void KitDisplay::idle()
{
    fImpl->idle();
}

Picture KitDisplay::capture()
{
    fImpl->idle();
    Picture last = fImpl->grab();
    for (int i = 0; i < kMaxSettleRounds; ++i)
    {
        fImpl->idle();
        Picture next = fImpl->grab();
        // Two successive grabs must be identical and match the kit's own size; otherwise the
        // latest grab, which may be empty, is returned after the last round.
        if (next == last && next.width == width() && next.height == height())
            return next;
        last = std::move(next);
        usleep(kRoundPause);
    }
    return last;
}
