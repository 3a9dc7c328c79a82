// The meter display as a host creates it: through the kit's UI exporter, in a
// top-level window on the current X display. Parameter values go in through
// the exporter as a host delivers them; the picture comes back from the X
// server, as a screenshot would take it.
#ifndef TARNVU_TESTS_KIT_DISPLAY_HPP
#define TARNVU_TESTS_KIT_DISPLAY_HPP

#include <cstdint>
#include <memory>
#include <vector>

struct Pixel {
    int r;
    int g;
    int b;
};

struct Picture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<Pixel> pixels;

    Pixel at(uint32_t x, uint32_t y) const { return pixels[y * width + x]; }
    bool operator==(const Picture& other) const;
};

class KitDisplay
{
public:
    KitDisplay();
    ~KitDisplay();
    KitDisplay(const KitDisplay&) = delete;
    KitDisplay& operator=(const KitDisplay&) = delete;

    bool ready() const;

    uint32_t width() const;
    uint32_t height() const;
    bool resizable() const;
    void geometryConstraints(uint32_t& minWidth, uint32_t& minHeight, bool& keepAspect) const;

    void deliver(uint32_t index, float value);

    // Resizes the window from outside, as a window manager or host does, and
    // waits until the kit has taken the new size.
    bool resize(uint32_t width, uint32_t height);

    // One turn of the kit's event loop, as a host's idle tick gives it: a
    // pending repaint is drawn and presented before it returns.
    void idle();

    // Lets the kit redraw until the window content is stable, then reads it.
    Picture capture();

private:
    struct Impl;
    std::unique_ptr<Impl> fImpl;
};

#endif
