// A JACK client that patches a steady sine through another client, as a user
// patches a signal generator and a level meter around an effect: the same
// tone into both of its audio inputs, its audio outputs back into ours. Its
// MIDI output goes to the client's MIDI input, as a controller keyboard's does.
#ifndef TARNVU_TESTS_TONE_LOOP_HPP
#define TARNVU_TESTS_TONE_LOOP_HPP

#include "MidiSlot.hpp"

#include <jack/jack.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ToneLoop
{
public:
    // Opens a client on the server named by JACK_DEFAULT_SERVER (never starts
    // one) and loops the tone of the given peak amplitude through `target`.
    ToneLoop(const std::string& target, float amplitude);
    ~ToneLoop();
    ToneLoop(const ToneLoop&) = delete;
    ToneLoop& operator=(const ToneLoop&) = delete;

    bool ok() const { return fError.empty(); }
    const std::string& error() const { return fError; }

    // Gain of the loop in dB, both channels together: returned RMS over sent
    // RMS across the same frames, after the settle time. NaN on a stall.
    double gainDb(double settleSeconds, double lengthSeconds);

    // Sends one short MIDI message (1 to 3 bytes) and returns once it has gone
    // out; false for another size or on a stall.
    bool sendMidi(const std::vector<uint8_t>& message);

private:
    static int processCallback(jack_nframes_t frames, void* self);
    void process(jack_nframes_t frames);
    // Waits for the process thread to make `done` true; false when it has not
    // within the given number of seconds, which only a stalled graph takes.
    template <class Done>
    static bool waitFor(double seconds, Done done);

    std::string fError;
    jack_client_t* fClient = nullptr;
    jack_port_t* fOut[2] = {};
    jack_port_t* fIn[2] = {};
    jack_port_t* fMidiOut = nullptr;
    tarnvu_test::MidiSlot fMidi;
    float fAmplitude;
    double fPhase = 0.0;
    double fPhaseStep = 0.0;

    // Window handed to the process thread: armed by the main thread, filled
    // and marked done by the process thread.
    std::atomic<bool> fArmed { false };
    std::atomic<bool> fDone { false };
    uint64_t fSkip = 0;
    uint64_t fLength = 0;
    double fSentSquares = 0.0;
    double fReturnedSquares = 0.0;
};

#endif
