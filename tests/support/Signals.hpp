// Test signals and block drivers shared by the engine tests.
#ifndef TARNVU_TESTS_SIGNALS_HPP
#define TARNVU_TESTS_SIGNALS_HPP

#include "KitEngine.hpp"

#include <cmath>
#include <functional>
#include <vector>

namespace tarnvu_test {

// A 1 kHz sine whose RMS lies at the calibration level of -18 dBFS.
constexpr float kToneAmplitude = 0.17804f;

inline std::vector<float> sine(float amplitude, double frequency, double rate, size_t frames, size_t start = 0)
{
    std::vector<float> out(frames);
    for (size_t i = 0; i < frames; ++i)
        out[i] = static_cast<float>(amplitude * std::sin(2.0 * M_PI * frequency * double(start + i) / rate));
    return out;
}

// Feeds `frames` samples one frame per block and calls `observe` with the
// sample index after each one, so readings can be followed sample by sample.
inline void runPerSample(DISTRHO::KitEngine& engine, const std::vector<float>& left, const std::vector<float>& right,
                         const std::function<void(size_t)>& observe)
{
    for (size_t i = 0; i < left.size(); ++i)
    {
        engine.process(&left[i], &right[i], 1);
        observe(i);
    }
}

inline void runBlocks(DISTRHO::KitEngine& engine, const std::vector<float>& left, const std::vector<float>& right,
                      uint32_t blockSize = 512)
{
    for (size_t i = 0; i < left.size(); i += blockSize)
    {
        const uint32_t n = static_cast<uint32_t>(std::min<size_t>(blockSize, left.size() - i));
        engine.process(&left[i], &right[i], n);
    }
}

} // namespace tarnvu_test

#endif
