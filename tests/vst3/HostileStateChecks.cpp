// `hostile-states`: sessions a host may hand over damaged or from elsewhere —
// values that are not numbers, infinite or far out of range, odd program
// numbers, cut-off data. Each restores into a fresh instance without harm, and
// processing a tone afterwards gives finite readings and finite audio.
#include "BlockRunner.hpp"
#include "CommandSupport.hpp"
#include "Commands.hpp"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// Symbols in the order the state text lists them. kDefaultValues gives the value for each symbol
// at the same index.
const char* const kInputSymbols[] = { "input", "output", "response", "calibration", "mode", "peak_ref" };
const char* const kDefaultValues[] = { "0", "0", "0.5", "1", "0", "2" };
// Each number replaces one input at a time, and then all six inputs at once.
const char* const kHostileNumbers[] = { "nan", "-nan", "inf", "-inf", "1e999", "-1e999", "1e38", "-1e38" };
// Program entries that are not a number, negative, just past seven programs, or beyond any 32-bit
// value.
const char* const kHostilePrograms[] = { "nan", "-1", "7", "99999", "4294967295", "1e999" };

struct StateCase {
    std::string name;
    std::vector<uint8_t> bytes;
};

// Each field ends with its own NUL, so even an empty field takes one byte.
void appendField(std::vector<uint8_t>& bytes, const std::string& field)
{
    bytes.insert(bytes.end(), field.begin(), field.end());
    bytes.push_back(0);
}

// The kit's state text: NUL-separated program entry, then symbol and value
// pairs between markers, closed by 0xFE and a NUL.
std::vector<uint8_t> stateText(const std::string& program, const std::string (&values)[6])
{
    std::vector<uint8_t> bytes;
    appendField(bytes, "__dpf_program__");
    appendField(bytes, program);
    appendField(bytes, "__dpf_parameters_begin__");
    for (size_t i = 0; i < 6; ++i)
    {
        appendField(bytes, kInputSymbols[i]);
        appendField(bytes, values[i]);
    }
    appendField(bytes, "__dpf_parameters_end__");
    bytes.push_back(0xFE);
    bytes.push_back(0);
    return bytes;
}

// Builds 67 cases in all. The 8 hostile numbers each give 7 cases, one per input plus one for all
// inputs. Then come 6 hostile programs and 5 truncations of a well-formed state.
std::vector<StateCase> hostileCases()
{
    std::string defaults[6];
    for (size_t i = 0; i < 6; ++i)
        defaults[i] = kDefaultValues[i];

    std::vector<StateCase> cases;
    for (const char* number : kHostileNumbers)
    {
        for (size_t i = 0; i < 6; ++i)
        {
            std::string values[6];
            std::copy(std::begin(defaults), std::end(defaults), values);
            values[i] = number;
            cases.push_back({ std::string(kInputSymbols[i]) + "=" + number, stateText("0", values) });
        }
        std::string values[6];
        std::fill(std::begin(values), std::end(values), number);
        cases.push_back({ std::string("every input=") + number, stateText("0", values) });
    }
    for (const char* program : kHostilePrograms)
        cases.push_back({ std::string("program=") + program, stateText(program, defaults) });

    const std::vector<uint8_t> whole = stateText("0", defaults);
    // The cut points are: nothing at all; one byte; 16 bytes, which is exactly "__dpf_program__"
    // (15 characters) and its NUL; half the state; and everything except the closing 0xFE and NUL.
    const size_t cuts[] = { 0, 1, 16, whole.size() / 2, whole.size() - 2 };
    for (const size_t cut : cuts)
    {
        const auto end = whole.begin() + static_cast<std::ptrdiff_t>(cut);
        cases.push_back({ "state cut to " + std::to_string(cut) + " bytes", std::vector<uint8_t>(whole.begin(), end) });
    }
    return cases;
}

void checkCase(const HostModule& module, const StateCase& state, CheckReport& report)
{
    // Each case gets a fresh instance, so harm done in one case cannot carry into the next.
    const std::unique_ptr<PluginInstance> instance = newInstance(module, report);
    if (instance == nullptr)
        return;
    // Refusing a damaged state is fine; only what follows matters.
    instance->restoreState(state.bytes);

    std::string error;
    if (!report.expect(instance->startProcessing(kSampleRate, kBlockSize, error),
                       "processing after restoring " + state.name, "started", error))
        return;

    BlockRunner runner(*instance, kBlockSize);
    runner.run(24000, sineSource(0.17804, 1000.0, kSampleRate));
    const ParameterEntry* const vu = instance->findParameter("VU");
    double reading = 0.0;
    // Passes only if the plug-in reported a VU output change during the run. A missing "VU"
    // parameter fails the same check.
    report.expect(vu != nullptr && runner.lastOutput(vu->id, reading),
                  "readings reported after restoring " + state.name, "VU changes", "none");
    report.expect(runner.outputsFinite(), "readings after restoring " + state.name, "all finite", "not all finite");
    report.expect(runner.audioFinite(), "audio after restoring " + state.name, "all finite", "not all finite");
}

} // namespace

int runHostileStateChecks(const Arguments& arguments)
{
    if (arguments.size() != 1)
    {
        std::fprintf(stderr, "usage: tarnvu-vst3-host hostile-states <bundle>\n");
        return kExitUsage;
    }

    CheckReport report;
    // Without a module no case runs, and the result is whatever loading left in the report.
    const std::unique_ptr<HostModule> module = loadModule(arguments[0], report);
    if (module != nullptr)
    {
        for (const StateCase& state : hostileCases())
            checkCase(*module, state, report);
    }
    return report.finish();
}
