// A deterministic stereo signal with the traits that matter to a meter's cost:
// notes with harmonics and decaying envelopes, a bass line and filtered noise,
// different on the left and the right, with its highest sample at -1 dBFS.
#ifndef TARNVU_BENCH_MUSIC_LIKE_SIGNAL_HPP
#define TARNVU_BENCH_MUSIC_LIKE_SIGNAL_HPP

#include <cstddef>
#include <vector>

namespace tarnvu_bench {

struct StereoSignal {
    std::vector<float> left;
    std::vector<float> right;

    std::size_t frames() const { return left.size(); }
    // Left and right alternating, as libraries that take interleaved frames want them.
    std::vector<float> interleaved() const;
};

// The same seed always gives the same samples, on every machine.
StereoSignal makeMusicLikeSignal(std::size_t frames, double sampleRate, unsigned seed);

} // namespace tarnvu_bench

#endif
