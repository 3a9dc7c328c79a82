// The display rendered for real: created through the kit in a window on a
// private X server (Mesa's software OpenGL), fed parameter values through the
// kit as a host feeds them, and read back from the screen. Probes look for a
// class of colour (the dark needle, the cream face, the scale's red) at a few
// places that a wrong angle, a wrong mode rule or a wrong scale would miss.
#include "KitDisplay.hpp"
#include "XvfbServer.hpp"

#include "MeterDefinitions.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

namespace {

using namespace tarnvu;

// Window pixels of a design-space point at the window's size.
struct Probe {
    float x;
    float y;
};

constexpr float kPi = 3.14159265f;

// The point at a radius from the pivot (500, 440) at degrees from straight up.
Probe onDial(float radius, float degrees)
{
    const float a = degrees * kPi / 180.0f;
    return { 500.0f + radius * std::sin(a), 440.0f - radius * std::cos(a) };
}

// The needle (20, 17, 13), the housing and the panel; not the scale's red.
bool isDark(const Pixel& p) { return p.r < 120 && p.g < 120 && p.b < 120; }
bool isFace(const Pixel& p) { return p.r >= 170 && p.g >= 140 && p.b >= 100; }
bool isScaleRed(const Pixel& p) { return p.r >= 120 && p.r - p.g >= 70 && p.r - p.b >= 70; }
// The second needle: a translucent brass brown over the face.
bool isBrass(const Pixel& p) { return p.r >= 100 && p.g >= 60 && p.b < 100 && p.r - p.b >= 50 && !isDark(p); }

using Look = std::function<bool(const Pixel&)>;

// Whether any pixel within one pixel of the probe looks so: anti-aliasing may
// soften a thin line's centre, never its whole neighbourhood.
bool seenNear(const Picture& picture, Probe probe, const Look& look)
{
    const int cx = static_cast<int>(probe.x * picture.width / 1000.0f);
    const int cy = static_cast<int>(probe.y * picture.height / 640.0f);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
        {
            const int px = cx + dx;
            const int py = cy + dy;
            if (px < 0 || py < 0 || px >= static_cast<int>(picture.width) || py >= static_cast<int>(picture.height))
                continue;
            if (look(picture.at(static_cast<uint32_t>(px), static_cast<uint32_t>(py))))
                return true;
        }
    return false;
}

bool allNear(const Picture& picture, Probe probe, const Look& look)
{
    return !seenNear(picture, probe, [&](const Pixel& p) { return !look(p); });
}

int countIn(const Picture& picture, Probe topLeft, Probe bottomRight, const Look& look)
{
    int count = 0;
    const uint32_t x0 = static_cast<uint32_t>(topLeft.x * picture.width / 1000.0f);
    const uint32_t x1 = static_cast<uint32_t>(bottomRight.x * picture.width / 1000.0f);
    const uint32_t y0 = static_cast<uint32_t>(topLeft.y * picture.height / 640.0f);
    const uint32_t y1 = static_cast<uint32_t>(bottomRight.y * picture.height / 640.0f);
    for (uint32_t y = y0; y < y1; ++y)
        for (uint32_t x = x0; x < x1; ++x)
            count += look(picture.at(x, y)) ? 1 : 0;
    return count;
}

constexpr float kRestDegrees = -57.0f;
constexpr float kZeroVuDegrees = 23.705788f;
constexpr float kStopDegrees = 63.84f;
// Inside the scale's arc, where only a needle can darken the face.
constexpr float kNeedleProbeRadius = 250.0f;
// On the 0 VU tick, between the arc and the tick's outer end.
constexpr float kTickProbeRadius = 300.0f;

class DisplayRender : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { sServer.reset(new XvfbServer()); }
    static void TearDownTestSuite() { sServer.reset(); }

    void SetUp() override
    {
        ASSERT_TRUE(sServer->running()) << "Xvfb did not start";
        fDisplay.reset(new KitDisplay());
        ASSERT_TRUE(fDisplay->ready()) << "the kit did not open the display's window";
    }

    void TearDown() override { fDisplay.reset(); }

    static std::unique_ptr<XvfbServer> sServer;
    std::unique_ptr<KitDisplay> fDisplay;
};

std::unique_ptr<XvfbServer> DisplayRender::sServer;

TEST_F(DisplayRender, OpensAtDesignSizeResizableWithAspectKept)
{
    EXPECT_EQ(fDisplay->width(), 1000u);
    EXPECT_EQ(fDisplay->height(), 640u);
    EXPECT_TRUE(fDisplay->resizable());
    uint32_t minWidth = 0, minHeight = 0;
    bool keepAspect = false;
    fDisplay->geometryConstraints(minWidth, minHeight, keepAspect);
    EXPECT_EQ(minWidth, 600u);
    EXPECT_EQ(minHeight, 384u);
    EXPECT_TRUE(keepAspect);
}

bool isTitleCream(const Pixel& p) { return p.r >= 180 && p.g >= 170 && p.b >= 140; }
bool isSubtitleGrey(const Pixel& p) { return p.r >= 70 && p.r - p.b >= 8 && p.r < 180; }

// Both embedded faces reach the drawing context: a face that failed to
// register would leave its texts blank and everything else drawn.
TEST_F(DisplayRender, TextIsSetInBothEmbeddedFaces)
{
    const Picture picture = fDisplay->capture();
    EXPECT_GE(countIn(picture, { 62.0f, 45.0f }, { 250.0f, 75.0f }, isTitleCream), 100) << "title, bold";
    EXPECT_GE(countIn(picture, { 690.0f, 52.0f }, { 940.0f, 68.0f }, isSubtitleGrey), 40) << "subtitle, regular";
    EXPECT_GE(countIn(picture, { 440.0f, 325.0f }, { 560.0f, 380.0f }, isDark), 400) << "legend, bold";
    EXPECT_GE(countIn(picture, { 230.0f, 210.0f }, { 272.0f, 236.0f }, isDark), 60) << "numeral -20, regular";
}

struct NeedleCase {
    const char* name;
    bool deliver;
    float needle;
    bool atRest;     // dark on the line of -57 degrees
    bool onZeroVu;   // the 0 VU tick covered by the needle
    bool atStop;     // dark on the line of +63.84 degrees
};

void PrintTo(const NeedleCase& c, std::ostream* os) { *os << c.name; }

class NeedlePosition : public DisplayRender, public ::testing::WithParamInterface<NeedleCase> {};

TEST_P(NeedlePosition, PointsWhereTheReadingSays)
{
    const NeedleCase& c = GetParam();
    if (c.deliver)
        fDisplay->deliver(kParamNeedle, c.needle);
    const Picture picture = fDisplay->capture();

    EXPECT_EQ(seenNear(picture, onDial(kNeedleProbeRadius, kRestDegrees), isDark), c.atRest);
    EXPECT_EQ(allNear(picture, onDial(kNeedleProbeRadius, kRestDegrees), isFace), !c.atRest);
    EXPECT_EQ(seenNear(picture, onDial(kTickProbeRadius, kZeroVuDegrees), isDark), c.onZeroVu);
    // Uncovered, the 0 VU tick shows the scale's red.
    EXPECT_TRUE(seenNear(picture, onDial(kTickProbeRadius, kZeroVuDegrees), isScaleRed));
    EXPECT_EQ(seenNear(picture, onDial(kNeedleProbeRadius, kStopDegrees), isDark), c.atStop);
}

INSTANTIATE_TEST_SUITE_P(
    Readings, NeedlePosition,
    ::testing::Values(NeedleCase { "StartValues", false, 0.0f, true, false, false },
                      NeedleCase { "Zero", true, 0.0f, true, false, false },
                      NeedleCase { "ZeroVu", true, 1.0f, false, true, false },
                      NeedleCase { "EngineStopBeyondRange", true, 2.5f, false, false, true },
                      NeedleCase { "Negative", true, -0.5f, true, false, false },
                      NeedleCase { "NotANumber", true, NAN, true, false, false }),
    [](const ::testing::TestParamInfo<NeedleCase>& c) { return std::string(c.param.name); });

struct ModeCase {
    const char* name;
    float mode;
    bool secondNeedle;
};

void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class SecondNeedle : public DisplayRender, public ::testing::WithParamInterface<ModeCase> {};

// Needle R at 0.3 (about -32.8 degrees), well apart from the main needle at 0 VU.
TEST_P(SecondNeedle, ShownOnlyInTwoChannelMode)
{
    const ModeCase& c = GetParam();
    const float needleR = 0.3f;
    const float needleRDegrees = needleR * 80.70579f - 57.0f;
    fDisplay->deliver(kParamMode, c.mode);
    fDisplay->deliver(kParamNeedle, 1.0f);
    fDisplay->deliver(kParamNeedleR, needleR);
    const Picture picture = fDisplay->capture();

    EXPECT_EQ(seenNear(picture, onDial(200.0f, needleRDegrees), isBrass), c.secondNeedle);
    EXPECT_EQ(allNear(picture, onDial(200.0f, needleRDegrees), isFace), !c.secondNeedle);
    EXPECT_TRUE(seenNear(picture, onDial(kNeedleProbeRadius, kZeroVuDegrees), isDark));
}

INSTANTIATE_TEST_SUITE_P(Modes, SecondNeedle,
                         ::testing::Values(ModeCase { "Sum", 0.0f, false }, ModeCase { "Left", 1.0f, false },
                                           ModeCase { "Right", 2.0f, false }, ModeCase { "Side", 3.0f, false },
                                           ModeCase { "Dual", 4.0f, true }, ModeCase { "RoundsToSide", 3.49f, false },
                                           ModeCase { "RoundsToDual", 3.5f, true },
                                           ModeCase { "BeyondRange", 5.0f, false }),
                         [](const ::testing::TestParamInfo<ModeCase>& c) { return std::string(c.param.name); });

struct PeakCase {
    const char* name;
    float truePeak;
    bool red;
};

void PrintTo(const PeakCase& c, std::ostream* os) { *os << c.name; }

class TruePeakColour : public DisplayRender, public ::testing::WithParamInterface<PeakCase> {};

TEST_P(TruePeakColour, RedOnlyAboveTheLimit)
{
    const PeakCase& c = GetParam();
    fDisplay->deliver(kParamTruePeak, c.truePeak);
    const Picture picture = fDisplay->capture();

    // The readout's line at the lower right of the face.
    const int redPixels = countIn(picture, { 700.0f, 428.0f }, { 910.0f, 448.0f }, isScaleRed);
    if (c.red)
        EXPECT_GE(redPixels, 40);
    else
        EXPECT_EQ(redPixels, 0);
}

INSTANTIATE_TEST_SUITE_P(Levels, TruePeakColour,
                         ::testing::Values(PeakCase { "Silence", -90.0f, false }, PeakCase { "Low", -20.0f, false },
                                           PeakCase { "AtLimit", -0.1f, false },
                                           PeakCase { "JustAbove", -0.09f, true },
                                           PeakCase { "Over", 1.5f, true },
                                           PeakCase { "BeyondRange", 15.24f, true }),
                         [](const ::testing::TestParamInfo<PeakCase>& c) { return std::string(c.param.name); });

struct SizeCase {
    const char* name;
    uint32_t width;
    uint32_t height;
};

void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

class WindowSize : public DisplayRender, public ::testing::WithParamInterface<SizeCase> {};

// The whole picture follows the window: each axis by its own factor, so at
// another ratio the meter stretches instead of leaving borders.
TEST_P(WindowSize, PictureFillsTheWindow)
{
    const SizeCase& c = GetParam();
    ASSERT_TRUE(fDisplay->resize(c.width, c.height));
    const Picture picture = fDisplay->capture();
    ASSERT_EQ(picture.width, c.width);
    ASSERT_EQ(picture.height, c.height);

    EXPECT_TRUE(seenNear(picture, onDial(kNeedleProbeRadius, kRestDegrees), isDark));
    EXPECT_TRUE(allNear(picture, onDial(kNeedleProbeRadius, -kRestDegrees), isFace));
    EXPECT_TRUE(seenNear(picture, onDial(kTickProbeRadius, kZeroVuDegrees), isScaleRed));
    // The face reaches to within a few units of its window at each side...
    EXPECT_TRUE(allNear(picture, { 120.0f, 300.0f }, isFace));
    EXPECT_TRUE(allNear(picture, { 880.0f, 300.0f }, isFace));
    // ...and the housing and panel below it are dark.
    EXPECT_TRUE(allNear(picture, { 300.0f, 462.0f }, isDark));
    EXPECT_TRUE(allNear(picture, { 40.0f, 300.0f }, isDark));

    fDisplay->deliver(kParamNeedle, 1.0f);
    const Picture moved = fDisplay->capture();
    EXPECT_TRUE(seenNear(moved, onDial(kTickProbeRadius, kZeroVuDegrees), isDark));
    EXPECT_TRUE(allNear(moved, onDial(kNeedleProbeRadius, kRestDegrees), isFace));
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowSize,
                         ::testing::Values(SizeCase { "Minimum", 600, 384 }, SizeCase { "Large", 1500, 960 },
                                           SizeCase { "Wide", 1400, 640 }, SizeCase { "Tall", 1000, 800 }),
                         [](const ::testing::TestParamInfo<SizeCase>& c) { return std::string(c.param.name); });

} // namespace
