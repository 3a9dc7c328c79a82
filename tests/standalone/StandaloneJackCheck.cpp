// Drives a running TARNVU-standalone through its JACK ports as a user's
// patchbay would: checks the ports it offers, loops a 1 kHz sine through it,
// and moves its gain with MIDI controller and program changes.
// Exit status 0 when every check holds, 1 otherwise.
#include "LoopbackProbe.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

const char* const kMeterClient = "TARN VU";
const char* const kMeterMidiInput = "events-in";

// Different levels per channel, so a swapped or mixed pair cannot pass.
const float kSineAmplitudes[2] = {0.1f, 0.05f};

// How closely the returned level must follow the expected gain.
constexpr double kToleranceDb = 0.01;

// One second of the 1 kHz tone, judged period by period. Without realtime
// scheduling the server may now and then hand back a stale block (an xrun);
// the median over the periods is immune to a few of them, while a share of
// periods off the expected gain beyond this one means the audio itself is
// damaged.
constexpr uint32_t kMeasuredPeriods = 1000;
constexpr double kMaxShareOffGain = 0.05;

struct ExpectedPort
{
    const char* name;
    const char* type;
    unsigned long direction;
};

const ExpectedPort kMeterPorts[] = {
    {"audio_in_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput},
    {"audio_in_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput},
    {"audio_out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput},
    {"audio_out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput},
    {"events-in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput},
};

// Controller 0 on channel 1 reaches Input, whose -24..+24 dB range the value
// 0..127 spans linearly (value / 127 of the range above -24 dB). Input moves
// the audio as well as the meter, so the loop gain follows it. A program
// change sets Input and Output back to 0 dB. Messages that reach no parameter
// or program leave the gain where the step before put it.
struct Step
{
    const char* what;
    std::vector<uint8_t> midi;  // empty: send nothing, measure as it stands
    double expectedGainDb;
};

const Step kSteps[] = {
    {"defaults pass the audio at unity gain", {}, 0.0},
    {"controller 0 = 127 sets Input to +24 dB", {0xB0, 0, 127}, 24.0},
    {"controller 0 = 0 sets Input to -24 dB", {0xB0, 0, 0}, -24.0},
    {"controller 0 = 64 sets Input to +0.189 dB", {0xB0, 0, 64}, 0.18897638},
    {"controller 0 = 100 sets Input to +13.795 dB", {0xB0, 0, 100}, 13.795276},
    {"controller 7 reaches no parameter", {0xB0, 7, 0}, 13.795276},
    {"controller 0 on channel 2 is ignored", {0xB1, 0, 0}, 13.795276},
    {"program change 2 (MIX READY -14) returns to unity", {0xC0, 2}, 0.0},
    {"controller 0 = 32 sets Input to -11.906 dB", {0xB0, 0, 32}, -11.905512},
    {"program change 7 names no program and is ignored", {0xC0, 7}, -11.905512},
    {"program change on channel 2 is ignored", {0xC1, 0}, -11.905512},
    {"program change 6 (PROGRAM SLOW) returns to unity", {0xC0, 6}, 0.0},
    {"controller 0 = 127 after a program change still reaches Input", {0xB0, 0, 127}, 24.0},
    {"program change 0 (MIX BUS -18) returns to unity", {0xC0, 0}, 0.0},
};

bool hasPort(const std::vector<std::string>& names, const std::string& name)
{
    for (const std::string& seen : names)
        if (seen == name)
            return true;
    return false;
}

// Every expected port with its type and direction, and nothing more.
void checkMeterPorts(const LoopbackProbe& probe)
{
    const std::vector<std::string> seen = probe.portsOf(kMeterClient);
    if (seen.empty())
        throw ProbeFailure(std::string("no JACK client named \"") + kMeterClient + "\"");

    std::printf("ports of \"%s\":\n", kMeterClient);
    for (const std::string& name : seen)
        std::printf("  %s (%s)\n", name.c_str(), probe.portType(name).c_str());

    std::vector<std::string> expectedNames;
    for (const ExpectedPort& port : kMeterPorts)
    {
        const std::string name = std::string(kMeterClient) + ":" + port.name;
        expectedNames.push_back(name);
        if (!hasPort(seen, name))
            throw ProbeFailure("missing port " + name);
        if (probe.portType(name) != port.type)
            throw ProbeFailure(name + " has type " + probe.portType(name) + ", expected " + port.type);
        if ((probe.portFlags(name) & (JackPortIsInput | JackPortIsOutput)) != port.direction)
            throw ProbeFailure(name + " has the wrong direction");
    }
    for (const std::string& name : seen)
        if (!hasPort(expectedNames, name))
            throw ProbeFailure("unexpected port " + name);
}

double median(std::vector<double> values)
{
    const size_t middle = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + middle, values.end());
    return values[middle];
}

struct ChannelGain
{
    double medianDb;
    size_t periodsOffGain;
};

ChannelGain channelGain(const std::vector<double>& sentRms, const std::vector<double>& returnedRms, double expectedDb)
{
    std::vector<double> gains(sentRms.size());
    size_t off = 0;
    for (size_t i = 0; i < gains.size(); ++i)
    {
        gains[i] = 20.0 * std::log10(returnedRms[i] / sentRms[i]);
        if (!(std::fabs(gains[i] - expectedDb) <= kToleranceDb))
            ++off;
    }
    return {median(gains), off};
}

std::string describe(const std::vector<uint8_t>& midi)
{
    if (midi.empty())
        return "no MIDI";
    std::string text;
    char byte[4];
    for (uint8_t b : midi)
    {
        std::snprintf(byte, sizeof byte, "%02X ", b);
        text += byte;
    }
    text.pop_back();
    return text;
}

struct StepOutcome
{
    bool ok;
    ChannelGain gain[2];
};

// Sends the step's message, lets the gain settle and judges the returned level.
StepOutcome attemptStep(LoopbackProbe& probe, const Step& step)
{
    if (!step.midi.empty())
        probe.sendMidi(step.midi);

    // Half a second is 25 time constants of the 20 ms gain glide, far beyond
    // the graph's latency.
    const PeriodLevels levels = probe.measure(probe.sampleRate() / 2, kMeasuredPeriods);
    const uint32_t maxOff = uint32_t(kMaxShareOffGain * kMeasuredPeriods);

    StepOutcome outcome{true, {}};
    for (int c = 0; c < 2; ++c)
    {
        const ChannelGain gain = channelGain(levels.sentRms[c], levels.returnedRms[c], step.expectedGainDb);
        outcome.gain[c] = gain;
        outcome.ok = outcome.ok && std::fabs(gain.medianDb - step.expectedGainDb) <= kToleranceDb &&
                     gain.periodsOffGain <= maxOff;
    }
    return outcome;
}

void report(const char* verdict, const Step& step, const StepOutcome& outcome)
{
    std::printf("%-5s %-62s [%s] expected %+.4f dB, left %+.4f dB, right %+.4f dB, periods off %zu/%zu\n", verdict,
                step.what, describe(step.midi).c_str(), step.expectedGainDb, outcome.gain[0].medianDb,
                outcome.gain[1].medianDb, outcome.gain[0].periodsOffGain, outcome.gain[1].periodsOffGain);
}

// Without realtime scheduling a client can miss a cycle (an xrun), and the
// MIDI that went out in that cycle never arrives. A failed step that saw an
// xrun proves nothing, so it runs again; every message here is idempotent
// (an absolute controller value, a program number), so sending it again is
// what a user would do. A failure without an xrun is final.
bool runStep(LoopbackProbe& probe, const Step& step)
{
    constexpr int kMaxAttempts = 5;
    for (int attempt = 1;; ++attempt)
    {
        const uint32_t xrunsBefore = probe.xrunCount();
        const StepOutcome outcome = attemptStep(probe, step);
        const bool sawXrun = probe.xrunCount() != xrunsBefore;
        if (outcome.ok)
        {
            report("ok", step, outcome);
            return true;
        }
        if (!sawXrun || attempt == kMaxAttempts)
        {
            report("FAIL", step, outcome);
            return false;
        }
        report("xrun", step, outcome);
    }
}

}  // namespace

int main()
{
    try
    {
        LoopbackProbe probe("tarnvu-loopback-probe", kSineAmplitudes);
        checkMeterPorts(probe);
        probe.activate();
        probe.connectTo(kMeterClient, kMeterMidiInput);

        int failed = 0;
        for (const Step& step : kSteps)
            failed += runStep(probe, step) ? 0 : 1;

        if (probe.portsOf(kMeterClient).empty())
            throw ProbeFailure(std::string("\"") + kMeterClient + "\" left the JACK graph during the run");

        const int total = int(sizeof kSteps / sizeof kSteps[0]);
        std::printf("xruns reported by the server during the run: %u\n", probe.xrunCount());
        if (failed > 0)
        {
            std::printf("standalone under JACK: %d of %d gain checks failed\n", failed, total);
            return 1;
        }
        std::printf("standalone under JACK: all %d gain checks hold\n", total);
        return 0;
    }
    catch (const ProbeFailure& failure)
    {
        std::fprintf(stderr, "FAIL: %s\n", failure.what());
        return 1;
    }
}
