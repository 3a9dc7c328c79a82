/*
 * Implements a JACK client that plays a sine on two output ports from JACK's process thread and,
 * while armed, records the RMS of each whole tone period for what it sent and what came back. The
 * main thread builds the probe, activates it, connects it, then calls sendMidi or measure. Both
 * block in waitFor, polling atomics that the process thread sets. fFrame, advanced only by the
 * process thread at the end of each cycle, is the shared clock. It places the measurement window
 * and shows whether the graph is still running.
 */
#include "LoopbackProbe.hpp"

#include <cerrno>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

constexpr uint32_t kToneHz = 1000;
// 2π, used to turn a sample's position within the tone period into a phase.
constexpr double kTwoPi = 6.283185307179586;

// A graph that makes no progress for this long has stopped; the probe gives up
// instead of hanging its test. This guards against hangs, it measures no speed.
constexpr auto kStallLimit = std::chrono::seconds(15);

std::string portName(const char* client, const char* port)
{
    return std::string(client) + ":" + port;
}

void connectOrFail(jack_client_t* client, const std::string& source, const std::string& destination)
{
    const int result = jack_connect(client, source.c_str(), destination.c_str());
    // EEXIST counts as success, so ports that are already wired do not fail the probe.
    if (result != 0 && result != EEXIST)
        throw ProbeFailure("cannot connect " + source + " to " + destination);
}

}  // namespace

LoopbackProbe::LoopbackProbe(const char* clientName, const float sineAmplitudes[2])
    : fAmplitude{sineAmplitudes[0], sineAmplitudes[1]}
{
    jack_status_t status = jack_status_t(0);
    // JackNoStartServer makes the open fail instead of launching a server; status then carries the
    // failure bits for the message.
    fClient = jack_client_open(clientName, JackNoStartServer, &status);
    if (fClient == nullptr)
        throw ProbeFailure("no JACK server answers (status 0x" + std::to_string(unsigned(status)) + ")");

    const char* const outNames[2] = {"out_1", "out_2"};
    const char* const inNames[2] = {"in_1", "in_2"};
    for (int c = 0; c < 2; ++c)
    {
        fOut[c] = jack_port_register(fClient, outNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        fIn[c] = jack_port_register(fClient, inNames[c], JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (fOut[c] == nullptr || fIn[c] == nullptr)
            throw ProbeFailure("cannot register the probe's audio ports");
    }
    fMidiOut = jack_port_register(fClient, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (fMidiOut == nullptr)
        throw ProbeFailure("cannot register the probe's MIDI port");

    // Whole samples per period keep the tone exactly periodic.
    if (sampleRate() % kToneHz != 0)
        throw ProbeFailure("the sample rate holds no whole number of samples per 1 kHz period");
    // At 48000 Hz this gives 48 frames per period. At 44100 Hz the check above rejects the rate,
    // because 44.1 is not a whole number.
    fFramesPerPeriod = sampleRate() / kToneHz;

    // fFramesPerPeriod is set before the callbacks are installed, because process() divides by it
    // and wraps on it.
    if (jack_set_process_callback(fClient, processCallback, this) != 0 ||
        jack_set_xrun_callback(fClient, xrunCallback, this) != 0)
        throw ProbeFailure("cannot set the probe's callbacks");
}

LoopbackProbe::~LoopbackProbe()
{
    if (fClient != nullptr)
        jack_client_close(fClient);
}

void LoopbackProbe::activate()
{
    // From here process() runs on JACK's thread and the sine starts playing, whether or not
    // anything is connected.
    if (jack_activate(fClient) != 0)
        throw ProbeFailure("cannot activate the probe");
}

uint32_t LoopbackProbe::sampleRate() const
{
    return jack_get_sample_rate(fClient);
}

uint32_t LoopbackProbe::xrunCount() const
{
    // Relaxed ordering is enough: the count is only compared before and after a step, and no other
    // data depends on it.
    return fXruns.load(std::memory_order_relaxed);
}

std::vector<std::string> LoopbackProbe::portsOf(const std::string& clientName) const
{
    // Prefix match rather than a regular expression: client names may hold
    // characters that a pattern would read as syntax.
    const std::string prefix = clientName + ":";
    std::vector<std::string> names;
    // With no patterns every port in the graph is listed. A null result means there are no ports,
    // and the array must go back through jack_free.
    if (const char** all = jack_get_ports(fClient, nullptr, nullptr, 0))
    {
        for (const char** name = all; *name != nullptr; ++name)
            if (std::string(*name).rfind(prefix, 0) == 0)
                names.emplace_back(*name);
        jack_free(all);
    }
    return names;
}

unsigned long LoopbackProbe::portFlags(const std::string& fullName) const
{
    // An unknown name throws rather than returning empty flags, so a vanished port cannot pass a
    // direction check.
    const jack_port_t* port = jack_port_by_name(fClient, fullName.c_str());
    if (port == nullptr)
        throw ProbeFailure("no port " + fullName);
    return static_cast<unsigned long>(jack_port_flags(port));
}

std::string LoopbackProbe::portType(const std::string& fullName) const
{
    const jack_port_t* port = jack_port_by_name(fClient, fullName.c_str());
    if (port == nullptr)
        throw ProbeFailure("no port " + fullName);
    return jack_port_type(port);
}

void LoopbackProbe::connectTo(const std::string& targetClient, const std::string& midiInputPort)
{
    for (int c = 0; c < 2; ++c)
    {
        const std::string number = std::to_string(c + 1);
        // Channel N goes out to audio_in_N and comes back from audio_out_N, so a swapped pair
        // shows up as the wrong level on each side.
        connectOrFail(fClient, jack_port_name(fOut[c]), portName(targetClient.c_str(), ("audio_in_" + number).c_str()));
        connectOrFail(fClient, portName(targetClient.c_str(), ("audio_out_" + number).c_str()), jack_port_name(fIn[c]));
    }
    connectOrFail(fClient, jack_port_name(fMidiOut), portName(targetClient.c_str(), midiInputPort.c_str()));
}

void LoopbackProbe::sendMidi(const std::vector<uint8_t>& message)
{
    if (!fMidi.post(message))
        throw ProbeFailure("the probe sends MIDI messages of 1 to 3 bytes only");
    // Returns once the process thread has put the message into a cycle's MIDI buffer. It does not
    // wait for the target to act on it.
    waitFor("a MIDI message to go out", [this] { return fMidi.sent(); });
}

PeriodLevels LoopbackProbe::measure(uint32_t settleFrames, uint32_t periods)
{
    if (periods == 0)
        throw ProbeFailure("a measurement needs at least one period");
    for (int c = 0; c < 2; ++c)
    {
        // Storage is sized here, before arming, so the process thread only writes into slots
        // 0..periods-1 and never allocates.
        fLevels.sentRms[c].assign(periods, 0.0);
        fLevels.returnedRms[c].assign(periods, 0.0);
        fSentSquares[c] = fReturnedSquares[c] = 0.0;
    }
    fPeriodsFilled = 0;
    fFramesInPeriod = 0;
    // The window opens settleFrames after the frame the process thread has reached. With a
    // 24000-frame settle at frame 96000, sampling starts at frame 120000.
    fWindowStart = fFrame.load(std::memory_order_acquire) + settleFrames;
    fWindowDone.store(false, std::memory_order_relaxed);
    // The release store publishes the resets above. The process thread sees them through its
    // acquire load of fArmed before it touches any of them.
    fArmed.store(true, std::memory_order_release);

    waitFor("the measurement window to fill", [this] { return fWindowDone.load(std::memory_order_acquire); });
    // Once fWindowDone reads true, the process thread has disarmed, so fLevels is stable while it
    // is copied out.
    return fLevels;
}

template <class Condition>
void LoopbackProbe::waitFor(const char* what, Condition condition) const
{
    // Polls every 5 ms. The stall timer restarts whenever fFrame moves, so a condition that stays
    // false while the graph keeps running is waited on without limit.
    uint64_t lastFrame = fFrame.load(std::memory_order_acquire);
    auto lastProgress = std::chrono::steady_clock::now();
    while (!condition())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const uint64_t frame = fFrame.load(std::memory_order_acquire);
        const auto now = std::chrono::steady_clock::now();
        if (frame != lastFrame)
        {
            lastFrame = frame;
            lastProgress = now;
        }
        else if (now - lastProgress > kStallLimit)
            throw ProbeFailure(std::string("the JACK graph stopped running while waiting for ") + what);
    }
}

int LoopbackProbe::processCallback(jack_nframes_t frames, void* self)
{
    // self is the this pointer given at registration. Returning 0 keeps the client in the graph.
    static_cast<LoopbackProbe*>(self)->process(frames);
    return 0;
}

int LoopbackProbe::xrunCallback(void* self)
{
    static_cast<LoopbackProbe*>(self)->fXruns.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

void LoopbackProbe::process(jack_nframes_t frames)
{
    float* sent[2];
    const float* returned[2];
    for (int c = 0; c < 2; ++c)
    {
        sent[c] = static_cast<float*>(jack_port_get_buffer(fOut[c], frames));
        returned[c] = static_cast<const float*>(jack_port_get_buffer(fIn[c], frames));
    }

    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        // The phase comes from an integer position that wraps each period, so the tone does not
        // drift however long it runs. Both channels get the same sample, scaled by their own
        // amplitude.
        const float s = float(std::sin(kTwoPi * fPeriodFrame / fFramesPerPeriod));
        sent[0][i] = fAmplitude[0] * s;
        sent[1][i] = fAmplitude[1] * s;
        if (++fPeriodFrame == fFramesPerPeriod)
            fPeriodFrame = 0;
    }

    // Runs every cycle, because the MIDI buffer must be cleared even when nothing is pending.
    fMidi.write(fMidiOut, frames);
    if (fArmed.load(std::memory_order_acquire))
        accumulateWindow(sent, returned, frames);

    // fFrame is advanced only after accumulateWindow, which reads it as the index of this block's
    // first frame. A single writer makes a plain load and store enough.
    fFrame.store(fFrame.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

void LoopbackProbe::accumulateWindow(const float* const sent[2], const float* const returned[2], jack_nframes_t frames)
{
    const uint64_t first = fFrame.load(std::memory_order_relaxed);
    const size_t periods = fLevels.sentRms[0].size();
    for (jack_nframes_t i = 0; i < frames; ++i)
    {
        // The settle time may end partway through a block, so samples are skipped one by one up to
        // fWindowStart.
        if (first + i < fWindowStart)
            continue;
        for (int c = 0; c < 2; ++c)
        {
            fSentSquares[c] += double(sent[c][i]) * double(sent[c][i]);
            fReturnedSquares[c] += double(returned[c][i]) * double(returned[c][i]);
        }
        // Windowed periods are counted from the window start, not from the tone's phase. A whole
        // period's sum of squares is the same whatever its starting point.
        if (++fFramesInPeriod < fFramesPerPeriod)
            continue;

        for (int c = 0; c < 2; ++c)
        {
            // RMS is the square root of the mean square. A 0.1 amplitude sine gives about 0.0707.
            fLevels.sentRms[c][fPeriodsFilled] = std::sqrt(fSentSquares[c] / fFramesPerPeriod);
            fLevels.returnedRms[c][fPeriodsFilled] = std::sqrt(fReturnedSquares[c] / fFramesPerPeriod);
            fSentSquares[c] = fReturnedSquares[c] = 0.0;
        }
        fFramesInPeriod = 0;
        // After the last period the window disarms, and the rest of the block is ignored.
        if (++fPeriodsFilled == periods)
        {
            fArmed.store(false, std::memory_order_relaxed);
            // The release pairs with measure's acquire, so the filled fLevels is visible before
            // measure returns it.
            fWindowDone.store(true, std::memory_order_release);
            return;
        }
    }
}
