/*
 * Builds the benchmarks' stereo test signal from one seeded generator. composeNotes draws each
 * note's timing, pitch, decay, pan and phases, and addNote sums each note's harmonics into both
 * channels. addNoise then adds high-passed noise to the left channel and then the right, and
 * normaliseToPeak scales the result so its largest sample sits at kPeakLevel. All randomness comes
 * from the one SeededRandom, passed by reference through these steps in that order, so the samples
 * depend on the order of the draws as well as on the seed; reordering any step changes the signal
 * a seed gives.
 */
#include "MusicLikeSignal.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace tarnvu_bench {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kPeakLevel = 0.8912509381337456; // -1 dBFS
constexpr double kBeatSeconds = 0.25;
constexpr double kNoteLifeSeconds = 2.0;
constexpr int kNotesPerBeat = 3;
constexpr int kHarmonics = 5;
constexpr double kRightDetune = 1.002; // about 3.5 cents

// splitmix64: its sequence is fixed by the seed alone, unlike the standard
// distributions, whose output differs between library versions.
class SeededRandom
{
public:
    explicit SeededRandom(uint64_t seed) : fState(seed) {}

    // Uniform in [-1, 1).
    double next()
    {
        uint64_t z = (fState += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        // z >> 11 keeps 53 bits, so the product lies in [0, 2) and subtracting 1 gives [-1, 1).
        return static_cast<double>(z >> 11) * 0x1.0p-52 - 1.0;
    }

    // Uniform in [0, 1).
    double unit() { return 0.5 * (next() + 1.0); }

    // The result is an index in 0 .. count-1; the min holds that upper bound whatever rounding
    // does to unit() * count.
    int below(int count) { return std::min(count - 1, static_cast<int>(unit() * count)); }

private:
    uint64_t fState;
};

struct Note {
    double start;
    double frequency;
    double decay;
    double gainL;
    double gainR;
    double phase[kHarmonics];
};

double envelope(double age, double decay)
{
    constexpr double kAttack = 0.005;
    // A negative age occurs for the first sample of a note, because addNote truncates the start to
    // a whole frame and that frame can fall just before the start.
    if (age < 0.0)
        return 0.0;
    // Linear rise to 1 over 5 ms, then an exponential fall with decay as its time constant.
    return age < kAttack ? age / kAttack : std::exp(-(age - kAttack) / decay);
}

std::vector<Note> composeNotes(double seconds, SeededRandom& random)
{
    static const int kScale[] = { 0, 3, 5, 7, 10, 12, 15 };
    constexpr int kScaleSize = sizeof(kScale) / sizeof(kScale[0]);

    std::vector<Note> notes;
    // kBeatSeconds is exact in binary, so start stays an exact multiple of it and the beat index
    // used for the bass test below is exact.
    for (double start = 0.0; start < seconds; start += kBeatSeconds)
    {
        for (int n = 0; n < kNotesPerBeat; ++n)
        {
            Note note {};
            note.start = start + 0.01 * random.unit();
            // A scale step plus a random octave: step 15 in the upper octave gives 220 *
            // 2^(27/12), about 1047 Hz.
            note.frequency = 220.0 * std::pow(2.0, (kScale[random.below(kScaleSize)] + 12 * random.below(2)) / 12.0);
            note.decay = 0.2 + 0.4 * random.unit();
            // The pan angle lies in [0.1 pi, 0.4 pi); cos and sin give constant-power gains, both
            // about 0.707 times level at the midpoint.
            const double pan = 0.25 * kTwoPi * (0.2 + 0.6 * random.unit());
            const double level = 0.5 + 0.5 * random.unit();
            note.gainL = level * std::cos(pan);
            note.gainR = level * std::sin(pan);
            for (double& phase : note.phase)
                phase = kTwoPi * random.unit();
            notes.push_back(note);
        }
        // A bass note on every other beat, the same in both channels.
        if (static_cast<int>(start / kBeatSeconds) % 2 == 0)
            notes.push_back(Note { start, 55.0 * std::pow(2.0, random.below(5) / 12.0), 0.3, 1.2, 1.2, { 0.0 } });
    }
    return notes;
}

// One note's harmonics with amplitude falling as 1/k^1.3; the right channel
// slightly detuned so the two sides differ in more than level.
void addNote(const Note& note, double sampleRate, StereoSignal& out)
{
    const std::size_t first = static_cast<std::size_t>(note.start * sampleRate);
    // Each note lasts 2 s, clipped to the end of the signal; a note whose jittered start falls
    // past the end gives last < first and adds nothing.
    const std::size_t last = std::min(out.frames(), first + static_cast<std::size_t>(kNoteLifeSeconds * sampleRate));
    for (std::size_t i = first; i < last; ++i)
    {
        const double t = static_cast<double>(i) / sampleRate;
        const double env = envelope(t - note.start, note.decay);
        double left = 0.0, right = 0.0;
        for (int k = 1; k <= kHarmonics; ++k)
        {
            // The test uses the detuned right-channel frequency, so both channels stop at the same
            // harmonic, below 0.45 times the sample rate.
            if (note.frequency * k * kRightDetune >= 0.45 * sampleRate)
                break;
            const double amplitude = std::pow(k, -1.3);
            const double angle = kTwoPi * note.frequency * k * (t - note.start);
            left += amplitude * std::sin(angle + note.phase[k - 1]);
            right += amplitude * std::sin(angle * kRightDetune + note.phase[k - 1]);
        }
        out.left[i] += static_cast<float>(env * note.gainL * left);
        out.right[i] += static_cast<float>(env * note.gainR * right);
    }
}

// Brushed noise: a quiet bed plus short bursts on every eighth note, high-
// passed so it sits above the notes; independent in each channel.
void addNoise(std::vector<float>& channel, double sampleRate, SeededRandom& random)
{
    constexpr double kEighth = kBeatSeconds * 0.5;
    double previousIn = 0.0, highPassed = 0.0;
    for (std::size_t i = 0; i < channel.size(); ++i)
    {
        const double t = static_cast<double>(i) / sampleRate;
        // Time since the latest eighth-note boundary: the level is 0.27 at a boundary and falls
        // with a 30 ms time constant towards the 0.02 bed.
        const double burstAge = std::fmod(t, kEighth);
        const double level = 0.02 + 0.25 * std::exp(-burstAge / 0.03);
        const double in = random.next();
        // One-pole high-pass with coefficient 0.9.
        highPassed = 0.9 * (highPassed + in - previousIn);
        previousIn = in;
        channel[i] += static_cast<float>(level * highPassed);
    }
}

void normaliseToPeak(StereoSignal& signal, double peak)
{
    float highest = 0.0f;
    for (std::size_t i = 0; i < signal.frames(); ++i)
        highest = std::max({ highest, std::fabs(signal.left[i]), std::fabs(signal.right[i]) });
    // An all-zero signal is left as it is rather than divided by zero.
    if (highest == 0.0f)
        return;
    const double scale = peak / highest;
    for (std::size_t i = 0; i < signal.frames(); ++i)
    {
        signal.left[i] = static_cast<float>(signal.left[i] * scale);
        signal.right[i] = static_cast<float>(signal.right[i] * scale);
    }
}

} // namespace

std::vector<float> StereoSignal::interleaved() const
{
    std::vector<float> frames2(2 * frames());
    for (std::size_t i = 0; i < frames(); ++i)
    {
        frames2[2 * i] = left[i];
        frames2[2 * i + 1] = right[i];
    }
    return frames2;
}

StereoSignal makeMusicLikeSignal(std::size_t frames, double sampleRate, unsigned seed)
{
    StereoSignal signal { std::vector<float>(frames, 0.0f), std::vector<float>(frames, 0.0f) };
    SeededRandom random(seed);
    // The duration is frames / sampleRate, about 1.37 s for 65536 frames at 48 kHz.
    for (const Note& note : composeNotes(static_cast<double>(frames) / sampleRate, random))
        addNote(note, sampleRate, signal);
    // The left noise is drawn after all the notes and the right noise after the left, so the two
    // channels get different noise from the one generator.
    addNoise(signal.left, sampleRate, random);
    addNoise(signal.right, sampleRate, random);
    normaliseToPeak(signal, kPeakLevel);
    return signal;
}

} // namespace tarnvu_bench
