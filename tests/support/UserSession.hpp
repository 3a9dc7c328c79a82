// What a user does with the meter's window and what they see of it: pointer
// moves, clicks, drags and wheel steps through xdotool on the real window,
// screenshots through ImageMagick's import, text read back with tesseract.
#ifndef TARNVU_TESTS_USER_SESSION_HPP
#define TARNVU_TESTS_USER_SESSION_HPP

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    int r;
    int g;
    int b;
};

struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
    std::string path;

    Rgb at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

struct Region {
    int x;
    int y;
    int width;
    int height;
};

// The characters the meter's texts are read with: names and titles, and the
// gain values under the knobs.
constexpr const char* kLabelLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ|+-.0123456789 ";
constexpr const char* kGainLetters = "+-.0123456789dB ";

// A text as read, with its blanks left out (the reader's spacing of spaced
// letters varies).
std::string withoutBlanks(const std::string& text);

class UserSession
{
public:
    // Finds the window titled `title` on the current display; `workDir` takes
    // the screenshots.
    UserSession(const std::string& title, const std::string& workDir);
    // A window known by its id, such as a host's window with a plug-in's view in it.
    UserSession(unsigned long window, const std::string& workDir);

    bool ok() const { return fWindow != 0; }
    int width() const { return fWidth; }
    int height() const { return fHeight; }

    // Window coordinates in pixels.
    bool pointTo(double x, double y);
    bool click(double x, double y, int times = 1);
    bool wheel(double x, double y, bool up, int steps);
    bool drag(double x, double y, double dy, bool shift);

    Screenshot capture(const std::string& name);

    // The text in a region of a screenshot, one line. Light text on a dark
    // ground is turned dark on light first, as the reader wants it.
    std::string read(const Screenshot& shot, const Region& region, bool lightOnDark, const char* allowed);

private:
    void readGeometry();
    bool xdotool(const std::string& arguments);

    unsigned long fWindow = 0;
    int fWidth = 0;
    int fHeight = 0;
    std::string fWorkDir;
    int fShots = 0;
};

#endif
