// The engine's true peak against libebur128's, an independent implementation
// of the same 4x oversampled measurement: on tones whose crests fall between
// samples, on one channel or both, and on the benchmark's music-like signal,
// the engine reads no more than 0.4 dB under and 0.2 dB over it.
#include "KitEngine.hpp"
#include "MusicLikeSignal.hpp"

#include <ebur128.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

using namespace DISTRHO;
using tarnvu_bench::StereoSignal;

namespace {

constexpr double kSampleRate = 48000.0;
constexpr uint32_t kBlock = 512;
constexpr double kBelowReferenceDb = -0.4;
constexpr double kAboveReferenceDb = 0.2;

constexpr double kMinus6Db = 0.5011872336272722;
// Half a second, the first 20 ms a raised-cosine fade: an abrupt start
// overshoots by as much as each meter's filter rings, which is not what the
// tone tests.
constexpr std::size_t kToneFrames = 24000;
constexpr std::size_t kFadeFrames = 960;

// amplitude * cos(2 pi n / period + pi / period): every crest lies midway
// between two samples, so the samples stay cos(pi / period) under it.
std::vector<float> tone(double period, double amplitude)
{
    std::vector<float> out(kToneFrames);
    for (std::size_t n = 0; n < out.size(); ++n)
    {
        const double fade = n < kFadeFrames ? 0.5 - 0.5 * std::cos(M_PI * double(n) / kFadeFrames) : 1.0;
        out[n] = static_cast<float>(fade * amplitude * std::cos(2.0 * M_PI * (double(n) + 0.5) / period));
    }
    return out;
}

std::vector<float> silence()
{
    return std::vector<float>(kToneFrames, 0.0f);
}

// The highest True Peak the engine published over the run, block by block:
// it holds a peak for 1.5 s only, then releases it.
double engineDbtp(const StereoSignal& signal)
{
    KitEngine engine(kSampleRate, kBlock);
    double highest = -std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < signal.frames(); i += kBlock)
    {
        const auto frames = static_cast<uint32_t>(std::min<std::size_t>(kBlock, signal.frames() - i));
        engine.process(&signal.left[i], &signal.right[i], frames);
        highest = std::max(highest, double(engine.get(tarnvu::kParamTruePeak)));
    }
    return highest;
}

double ebur128Dbtp(const StereoSignal& signal)
{
    ebur128_state* meter = ebur128_init(2, static_cast<unsigned long>(kSampleRate), EBUR128_MODE_TRUE_PEAK);
    if (meter == nullptr)
    {
        ADD_FAILURE() << "libebur128 could not be set up";
        return std::numeric_limits<double>::quiet_NaN();
    }
    const std::vector<float> frames = signal.interleaved();
    double left = 0.0, right = 0.0;
    const bool measured = ebur128_add_frames_float(meter, frames.data(), signal.frames()) == EBUR128_SUCCESS
        && ebur128_true_peak(meter, 0, &left) == EBUR128_SUCCESS
        && ebur128_true_peak(meter, 1, &right) == EBUR128_SUCCESS;
    ebur128_destroy(&meter);
    if (!measured)
    {
        ADD_FAILURE() << "libebur128 refused the signal";
        return std::numeric_limits<double>::quiet_NaN();
    }
    return 20.0 * std::log10(std::max(left, right));
}

} // namespace

TEST(TruePeakReference, AgreesWithLibebur128)
{
    struct Case {
        const char* name;
        StereoSignal signal;
    } cases[] = {
        { "music-like signal", tarnvu_bench::makeMusicLikeSignal(std::size_t(1) << 16, kSampleRate, 1402u) },
        { "fs/4, samples at 0.707 of the crest", { tone(4.0, kMinus6Db), tone(4.0, kMinus6Db) } },
        { "fs/6, samples at 0.866 of the crest", { tone(6.0, kMinus6Db), tone(6.0, kMinus6Db) } },
        { "fs/8, samples at 0.924 of the crest", { tone(8.0, kMinus6Db), tone(8.0, kMinus6Db) } },
        { "fs/4 on the right only", { silence(), tone(4.0, kMinus6Db) } },
        { "fs/6 on the left only", { tone(6.0, kMinus6Db), silence() } },
    };
    for (const Case& c : cases)
    {
        const double engine = engineDbtp(c.signal);
        const double reference = ebur128Dbtp(c.signal);
        const std::string readings = std::string(c.name) + ": engine " + std::to_string(engine)
            + " dBTP, libebur128 " + std::to_string(reference) + " dBTP";
        EXPECT_GE(engine - reference, kBelowReferenceDb) << readings;
        EXPECT_LE(engine - reference, kAboveReferenceDb) << readings;
    }
}
