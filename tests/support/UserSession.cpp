/*
 * Acts on a real window through shell commands: xdotool finds the window and moves, clicks,
 * scrolls and drags the pointer, ImageMagick import saves screenshots that are read back as
 * pixels, and convert with tesseract reads text from a cropped region. The window id and its size
 * are read once at construction. Every action is a separate command, and failures show up as
 * false, an empty string or a zero-sized screenshot.
 */
#include "UserSession.hpp"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Runs the command through the shell and collects its standard output. If the command cannot be
// started the result is empty, and the exit status is ignored.
std::string output(const std::string& command)
{
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
            text += buffer;
        pclose(pipe);
    }
    return text;
}

bool run(const std::string& command)
{
    // True only when the shell reports exit status 0.
    return std::system(command.c_str()) == 0;
}

std::string number(double value)
{
    // Uses default stream formatting, so 664 prints as "664" and 12.5 as "12.5".
    std::ostringstream out;
    out << value;
    return out.str();
}

// A binary PPM (P6, 8 bits), as import writes it.
bool readPpm(const std::string& path, Screenshot& shot)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.width >> shot.height >> maxValue;
    // Consumes the single whitespace byte after the max value, which separates the header from the
    // binary pixel data.
    in.get();
    if (!in || magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0)
        return false;
    // Three bytes per pixel in R, G, B order. A 1000 x 640 shot reads 1,920,000 bytes.
    std::vector<unsigned char> bytes(static_cast<size_t>(shot.width) * shot.height * 3);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!in)
        return false;
    shot.pixels.resize(static_cast<size_t>(shot.width) * shot.height);
    for (size_t i = 0; i < shot.pixels.size(); ++i)
        shot.pixels[i] = Rgb { bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2] };
    return true;
}

} // namespace

// Only space characters are removed; tabs and newlines stay.
std::string withoutBlanks(const std::string& text)
{
    std::string kept;
    for (const char c : text)
        if (c != ' ')
            kept += c;
    return kept;
}

UserSession::UserSession(const std::string& title, const std::string& workDir)
    : fWorkDir(workDir)
{
    // xdotool's --sync waits for the window; timeout bounds that wait.
    const std::string id = output("timeout 30 xdotool search --sync --onlyvisible --name '^" + title + "$' | head -n1");
    // When nothing is found strtoul gives 0, and readGeometry then leaves the size unset.
    fWindow = std::strtoul(id.c_str(), nullptr, 10);
    readGeometry();
}

UserSession::UserSession(const unsigned long window, const std::string& workDir)
    : fWindow(window), fWorkDir(workDir)
{
    readGeometry();
}

void UserSession::readGeometry()
{
    if (fWindow == 0)
        return;
    std::istringstream geometry(output("xdotool getwindowgeometry --shell " + std::to_string(fWindow)));
    for (std::string line; std::getline(geometry, line);) {
        // Parses the WIDTH= and HEIGHT= lines of the shell-style output; 6 and 7 are the lengths
        // of those prefixes.
        if (line.rfind("WIDTH=", 0) == 0)
            fWidth = std::atoi(line.c_str() + 6);
        else if (line.rfind("HEIGHT=", 0) == 0)
            fHeight = std::atoi(line.c_str() + 7);
    }
}

bool UserSession::xdotool(const std::string& arguments)
{
    return run("xdotool " + arguments);
}

bool UserSession::pointTo(const double x, const double y)
{
    // Coordinates are relative to the window, so the same spots work wherever it sits on screen.
    return xdotool("mousemove --window " + std::to_string(fWindow) + " " + number(x) + " " + number(y));
}

bool UserSession::click(const double x, const double y, const int times)
{
    // Presses 100 ms apart: well inside the display's double-press time.
    return pointTo(x, y) && xdotool("click --repeat " + std::to_string(times) + " --delay 100 1");
}

bool UserSession::wheel(const double x, const double y, const bool up, const int steps)
{
    // X11 buttons 4 and 5 are wheel up and wheel down.
    return pointTo(x, y) && xdotool("click --repeat " + std::to_string(steps) + " --delay 50 " + (up ? "4" : "5"));
}

bool UserSession::drag(const double x, const double y, const double dy, const bool shift)
{
    const std::string window = std::to_string(fWindow);
    std::string moves;
    // Five equal moves, so dy = 50 moves 10 px each. A single xdotool call keeps button 1, and
    // shift when asked, held down throughout.
    for (int step = 1; step <= 5; ++step)
        moves += " mousemove --window " + window + " " + number(x) + " " + number(y + dy * step / 5.0);
    const std::string body = "mousedown 1" + moves + " mouseup 1";
    if (!pointTo(x, y))
        return false;
    if (!shift)
        return xdotool(body);
    return xdotool("keydown shift " + body + " keyup shift");
}

Screenshot UserSession::capture(const std::string& name)
{
    Screenshot shot;
    // The third shot named "meter" becomes workDir/3-meter.ppm. The counter advances even when the
    // capture fails.
    shot.path = fWorkDir + "/" + std::to_string(++fShots) + "-" + name + ".ppm";
    if (!run("import -window " + std::to_string(fWindow) + " -depth 8 " + shot.path) || !readPpm(shot.path, shot))
        shot.width = shot.height = 0;
    return shot;
}

std::string UserSession::read(const Screenshot& shot, const Region& region, const bool lightOnDark,
                              const char* allowed)
{
    const std::string crop = shot.path + "-" + std::to_string(region.x) + "-" + std::to_string(region.y) + ".png";
    const std::string geometry = std::to_string(region.width) + "x" + std::to_string(region.height) + "+"
                               + std::to_string(region.x) + "+" + std::to_string(region.y);
    // Grey, scaled 4x, negated for light-on-dark text and normalized, so tesseract sees dark text
    // on a light background.
    if (!run("convert " + shot.path + " -crop " + geometry + " +repage -colorspace Gray -resize 400% "
             + (lightOnDark ? "-negate " : "") + "-normalize " + crop))
        return std::string();
    // psm 7 reads the image as a single line of text, and the whitelist limits the result to the
    // allowed characters.
    std::string text = output("tesseract " + crop + " - --psm 7 -c tessedit_char_whitelist='" + allowed
                              + "' 2>/dev/null");
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ' || text.back() == '\f'))
        text.pop_back();
    return text;
}
