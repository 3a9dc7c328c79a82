/*
 * Patches a 1 kHz sine through another JACK client and measures how loud it comes back. The
 * constructor opens the client, registers two audio outputs, two audio inputs and a MIDI output,
 * installs the process callback, activates, and then wires the ports to the target; each failure
 * leaves a message in fError and stops there. On the process thread, each cycle writes the tone to
 * both outputs. While gainDb has a window armed, that thread skips the settle frames, sums the
 * squares sent and returned, and then raises fDone. gainDb and sendMidi poll from the calling
 * thread through waitFor. Check ok() before calling either.
 */
#include "ToneLoop.hpp"

#include <chrono>
#include <cmath>
#include <thread>

namespace {

// With the sample rate this fixes the phase step per frame.
constexpr double kToneHz = 1000.0;
constexpr double kTwoPi = 6.283185307179586;
// Beyond what any wait should take, so that a stalled graph ends the wait
// instead of hanging the check.
constexpr double kStallSeconds = 20.0;

} // namespace

ToneLoop::ToneLoop(const std::string& target, const float amplitude)
    : fAmplitude(amplitude)
{
    jack_status_t status;
    // JackNoStartServer makes the open fail rather than start a server of its own.
    fClient = jack_client_open("tarnvu-ui-check", JackNoStartServer, &status);
    // The other members stay null, and the destructor checks fClient before touching the client.
    if (fClient == nullptr) {
        fError = "no JACK server to connect to";
        return;
    }
    // At 48000 Hz this is 2π·1000/48000 ≈ 0.1309 radians per frame, so there are 48 frames per
    // cycle.
    fPhaseStep = kTwoPi * kToneHz / static_cast<double>(jack_get_sample_rate(fClient));
    const char* outNames[2] = { "tone_1", "tone_2" };
    const char* inNames[2] = { "back_1", "back_2" };
    for (int c = 0; c < 2; ++c) {
        fOut[c] = jack_port_register(fClient, outNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        fIn[c] = jack_port_register(fClient, inNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (fOut[c] == nullptr || fIn[c] == nullptr) {
            fError = "could not register the loop's ports";
            return;
        }
    }
    fMidiOut = jack_port_register(fClient, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (fMidiOut == nullptr) {
        fError = "could not register the loop's MIDI port";
        return;
    }
    // JACK takes the process callback only before activation, and connections only after it, so
    // this order is required.
    jack_set_process_callback(fClient, processCallback, this);
    if (jack_activate(fClient) != 0) {
        fError = "could not activate the loop client";
        return;
    }
    for (int c = 0; c < 2; ++c) {
        const std::string n = std::to_string(c + 1);
        // For a target named "X" this joins tone_1 to X:audio_in_1 and X:audio_out_1 to back_1,
        // and likewise for channel 2.
        if (jack_connect(fClient, jack_port_name(fOut[c]), (target + ":audio_in_" + n).c_str()) != 0
            || jack_connect(fClient, (target + ":audio_out_" + n).c_str(), jack_port_name(fIn[c])) != 0) {
            fError = "could not connect the loop through " + target;
            return;
        }
    }
    // This is the last step, so a failure only records the message.
    if (jack_connect(fClient, jack_port_name(fMidiOut), (target + ":events-in").c_str()) != 0)
        fError = "could not connect the loop's MIDI output to " + target;
}

ToneLoop::~ToneLoop()
{
    // Deactivating first stops the callback before the client is closed.
    if (fClient != nullptr) {
        jack_deactivate(fClient);
        jack_client_close(fClient);
    }
}

int ToneLoop::processCallback(const jack_nframes_t frames, void* const self)
{
    // self is the this pointer registered with the callback. Returning 0 keeps the client running.
    static_cast<ToneLoop*>(self)->process(frames);
    return 0;
}

void ToneLoop::process(const jack_nframes_t frames)
{
    float* out[2];
    const float* in[2];
    for (int c = 0; c < 2; ++c) {
        out[c] = static_cast<float*>(jack_port_get_buffer(fOut[c], frames));
        in[c] = static_cast<const float*>(jack_port_get_buffer(fIn[c], frames));
    }
    // This flag is read once per cycle. The acquire pairs with the release in gainDb, so fSkip and
    // fLength are seen as they were set before arming.
    const bool measuring = fArmed.load(std::memory_order_acquire) && !fDone.load(std::memory_order_relaxed);
    for (jack_nframes_t i = 0; i < frames; ++i) {
        const float sample = fAmplitude * static_cast<float>(std::sin(fPhase));
        fPhase += fPhaseStep;
        // Wrapping keeps the phase small, so sin() stays precise over long runs.
        if (fPhase >= kTwoPi)
            fPhase -= kTwoPi;
        // Both channels get the same sample, which is why the sent sum adds 2·sample².
        out[0][i] = sample;
        out[1][i] = sample;
        if (!measuring)
            continue;
        // The settle count runs down across cycles before any frame is counted.
        if (fSkip > 0) {
            --fSkip;
            continue;
        }
        if (fLength == 0)
            continue;
        --fLength;
        fSentSquares += 2.0 * static_cast<double>(sample) * sample;
        fReturnedSquares += static_cast<double>(in[0][i]) * in[0][i] + static_cast<double>(in[1][i]) * in[1][i];
    }
    // The release store publishes both sums to the waiting thread.
    if (measuring && fLength == 0)
        fDone.store(true, std::memory_order_release);
    // MIDI goes out every cycle, whether a measurement is armed or not.
    fMidi.write(fMidiOut, frames);
}

template <class Done>
bool ToneLoop::waitFor(const double seconds, Done done)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > limit)
            return false;
        // Polls every 10 ms until done() holds or the deadline passes.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

double ToneLoop::gainDb(const double settleSeconds, const double lengthSeconds)
{
    const double rate = static_cast<double>(jack_get_sample_rate(fClient));
    // For 0.25 s of settle and 0.1 s of length at 48000 Hz, this gives 12000 frames skipped, then
    // 4800 frames measured; fractions are truncated.
    fSkip = static_cast<uint64_t>(settleSeconds * rate);
    fLength = static_cast<uint64_t>(lengthSeconds * rate);
    fSentSquares = 0.0;
    fReturnedSquares = 0.0;
    // Clearing done before arming keeps a flag left over from the last window from ending this
    // wait.
    fDone.store(false, std::memory_order_relaxed);
    fArmed.store(true, std::memory_order_release);

    // A bound against a stalled graph only: the dummy backend runs at the
    // wall clock, so the window fills in about settle + length seconds.
    const bool filled = waitFor(settleSeconds + lengthSeconds + kStallSeconds,
                                [this] { return fDone.load(std::memory_order_acquire); });
    // The ratio of summed squares over the same frames and channels is a power ratio, hence
    // 10·log10. For example, returned squares four times the sent ones give +6.02 dB.
    fArmed.store(false, std::memory_order_release);
    return filled ? 10.0 * std::log10(fReturnedSquares / fSentSquares) : std::nan("");
}

bool ToneLoop::sendMidi(const std::vector<uint8_t>& message)
{
    // If post refuses the message, the && skips the wait.
    return fMidi.post(message) && waitFor(kStallSeconds, [this] { return fMidi.sent(); });
}
