// One short MIDI message at a time, handed from a test client's main thread to
// its JACK process thread, which writes it into the MIDI output port's buffer
// of the next cycle. A single packed atomic keeps the process thread free of
// locks and allocations.
#ifndef TARNVU_TESTS_MIDI_SLOT_HPP
#define TARNVU_TESTS_MIDI_SLOT_HPP

#include <jack/jack.h>
#include <jack/midiport.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace tarnvu_test {

class MidiSlot
{
public:
    // Main thread: hands over a message of 1 to 3 bytes; false for any other size.
    bool post(const std::vector<uint8_t>& message)
    {
        if (message.empty() || message.size() > 3)
            return false;
        uint32_t packed = static_cast<uint32_t>(message.size());
        for (size_t i = 0; i < message.size(); ++i)
            packed |= static_cast<uint32_t>(message[i]) << (8 * (i + 1));
        fSent.store(false, std::memory_order_relaxed);
        fPending.store(packed, std::memory_order_release);
        return true;
    }

    // Main thread: whether the message last posted has gone out.
    bool sent() const { return fSent.load(std::memory_order_acquire); }

    // Process thread, once every cycle: the port's buffer must be cleared
    // each cycle whether or not a message waits.
    void write(jack_port_t* port, jack_nframes_t frames)
    {
        void* const buffer = jack_port_get_buffer(port, frames);
        jack_midi_clear_buffer(buffer);

        const uint32_t packed = fPending.load(std::memory_order_acquire);
        if (packed == 0)
            return;

        const size_t size = packed & 0xFFu;
        jack_midi_data_t data[3];
        for (size_t i = 0; i < size; ++i)
            data[i] = static_cast<jack_midi_data_t>(packed >> (8 * (i + 1)));

        if (jack_midi_event_write(buffer, 0, data, size) != 0)
            return; // no room this cycle: it goes out with the next one

        fPending.store(0, std::memory_order_relaxed);
        fSent.store(true, std::memory_order_release);
    }

private:
    // Size in the low byte, data above; 0 when empty.
    std::atomic<uint32_t> fPending { 0 };
    std::atomic<bool> fSent { false };
};

} // namespace tarnvu_test

#endif
