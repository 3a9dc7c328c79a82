// A JACK client that drives another client the way a user's patchbay does:
// it plays a steady 1 kHz sine into that client's audio inputs, reads what
// comes back from its audio outputs, and sends it MIDI messages.
#pragma once

#include "../support/MidiSlot.hpp"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// Any failed expectation or broken JACK call: the probe reports it and exits non-zero.
struct ProbeFailure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// RMS of what the probe sent and of what came back, per channel, for each
// whole period of the tone in the measured window. A sine's RMS over one whole
// period does not depend on where the period starts, so sent and returned
// periods compare directly whatever the graph's latency.
struct PeriodLevels
{
    std::vector<double> sentRms[2];
    std::vector<double> returnedRms[2];
};

class LoopbackProbe
{
public:
    // Opens the client on the server named by JACK_DEFAULT_SERVER; never starts one.
    LoopbackProbe(const char* clientName, const float sineAmplitudes[2]);
    ~LoopbackProbe();

    LoopbackProbe(const LoopbackProbe&) = delete;
    LoopbackProbe& operator=(const LoopbackProbe&) = delete;

    void activate();

    // Full names of another client's ports ("client:port").
    std::vector<std::string> portsOf(const std::string& clientName) const;
    unsigned long portFlags(const std::string& fullName) const;
    std::string portType(const std::string& fullName) const;

    // Our sine into the target's audio inputs, its outputs back into ours,
    // our MIDI output into its MIDI input.
    void connectTo(const std::string& targetClient, const std::string& midiInputPort);

    // Hands one short MIDI message (1 to 3 bytes) to the process thread and
    // returns once it has gone out.
    void sendMidi(const std::vector<uint8_t>& message);

    // Lets settleFrames pass from now, then measures the given number of
    // whole periods of the tone.
    PeriodLevels measure(uint32_t settleFrames, uint32_t periods);

    uint32_t sampleRate() const;
    uint32_t xrunCount() const;

private:
    static int processCallback(jack_nframes_t frames, void* self);
    static int xrunCallback(void* self);
    void process(jack_nframes_t frames);
    void accumulateWindow(const float* const sent[2], const float* const returned[2], jack_nframes_t frames);

    // Blocks until the process thread makes the condition true; a stalled
    // graph ends the probe with a message instead of hanging the test.
    template <class Condition>
    void waitFor(const char* what, Condition condition) const;

    jack_client_t* fClient = nullptr;
    jack_port_t* fOut[2] = {};
    jack_port_t* fIn[2] = {};
    jack_port_t* fMidiOut = nullptr;
    float fAmplitude[2];
    uint32_t fFramesPerPeriod = 0;
    uint32_t fPeriodFrame = 0;  // position of the next sample within the tone's period

    // Frames processed so far: written by the process thread only.
    std::atomic<uint64_t> fFrame{0};
    std::atomic<uint32_t> fXruns{0};

    tarnvu_test::MidiSlot fMidi;

    // Measurement window, armed by the main thread, filled by the process
    // thread into storage sized before arming.
    std::atomic<bool> fArmed{false};
    std::atomic<bool> fWindowDone{false};
    uint64_t fWindowStart = 0;
    PeriodLevels fLevels;
    size_t fPeriodsFilled = 0;
    uint32_t fFramesInPeriod = 0;
    double fSentSquares[2] = {};
    double fReturnedSquares[2] = {};
};
