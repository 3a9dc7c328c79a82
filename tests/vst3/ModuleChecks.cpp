// `check`: the module as a host meets it — factory and classes, buses,
// parameter declarations and texts, programs, the meter's response to a tone,
// changes the host delivers in every way it may, a state carried into a fresh
// instance, and processing without an output change list and without printing.
#include "BlockRunner.hpp"
#include "CommandSupport.hpp"
#include "Commands.hpp"
#include "HostChangeChecks.hpp"
#include "QuietProcessingChecks.hpp"

#include <cmath>
#include <cstring>
#include <cstdio>

namespace {

const char* const kPluginName = "TARN VU";
const char* const kVendor = "Quillmere";

// Packs four characters with the first one in the top byte. Example: "QTVU" gives 0x51<<24 |
// 0x54<<16 | 0x56<<8 | 0x55 = 0x51545655. It always reads exactly four bytes.
uint32_t fourCharacterCode(const char* code)
{
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value = value << 8 | static_cast<uint8_t>(code[i]);
    return value;
}

// The third word of a class id carries the plug-in's unique id.
uint32_t classUniqueId(const ClassEntry& entry)
{
    uint32_t words[4];
    // The 16-byte id is copied as four words in the machine's own byte order, so words[2] comes
    // from bytes 8 to 11.
    std::memcpy(words, entry.id, sizeof(words));
    return words[2];
}

void checkFactory(const HostModule& module, CheckReport& report)
{
    report.expectText("factory vendor", kVendor, module.factoryVendor());

    const ClassEntry* const effect = module.findClass(kAudioEffectCategory);
    // The class details are read only once the class is found; a missing class ends this check
    // after that one failure.
    if (!report.expect(effect != nullptr, "the factory offers an audio-effect class", quoted(kAudioEffectCategory),
                       "none"))
        return;
    report.expectText("effect class name", kPluginName, effect->name);
    report.expectText("effect class sub-categories", "Fx|Analyzer", effect->subCategories);
    report.expectText("effect class version", "1.4.2", effect->version);
    report.expectText("effect class vendor", kVendor, effect->vendor);
    report.expectInt("effect class id carries the unique id QTVU", fourCharacterCode("QTVU"), classUniqueId(*effect));
}

// One class when the component is its own controller, two when the
// controller is separate; both carry the plug-in's name.
void checkControllerLayout(const HostModule& module, const PluginInstance& instance, CheckReport& report)
{
    const size_t expectedClasses = instance.hasSeparateController() ? 2 : 1;
    report.expectInt("number of factory classes", static_cast<long long>(expectedClasses),
                     static_cast<long long>(module.classes().size()));
    if (!instance.hasSeparateController())
        return;
    const ClassEntry* const controller = module.findClass(kControllerCategory);
    if (report.expect(controller != nullptr, "the factory offers a controller class", quoted(kControllerCategory),
                      "none"))
        report.expectText("controller class name", kPluginName, controller->name);
}

void checkBuses(const PluginInstance& instance, CheckReport& report)
{
    v3_component** const component = instance.component();
    // v3_cpp_obj turns the interface pointer into its call table; each call still takes the
    // interface pointer as its first argument.
    v3_component* const calls = v3_cpp_obj(component);

    struct BusCount {
        int32_t mediaType;
        int32_t direction;
        const char* what;
        int32_t count;
    };
    // The plug-in must have exactly one audio bus in each direction and no event buses.
    const BusCount counts[] = {
        { V3_AUDIO, V3_INPUT, "audio input buses", 1 },
        { V3_AUDIO, V3_OUTPUT, "audio output buses", 1 },
        { V3_EVENT, V3_INPUT, "event input buses", 0 },
        { V3_EVENT, V3_OUTPUT, "event output buses", 0 },
    };
    for (const BusCount& row : counts)
        report.expectInt(row.what, row.count, calls->get_bus_count(component, row.mediaType, row.direction));

    v3_audio_processor** const processor = instance.processor();
    const v3_speaker_arrangement stereo = V3_SPEAKER_L | V3_SPEAKER_R;
    // Left, right, centre and both surround channels: the five channels of a 5.0 layout.
    const v3_speaker_arrangement surround = stereo | V3_SPEAKER_C | V3_SPEAKER_LS | V3_SPEAKER_RS;
    for (const int32_t direction : { V3_INPUT, V3_OUTPUT })
    {
        const std::string side = direction == V3_INPUT ? "input" : "output";
        v3_bus_info info {};
        // Bus info comes from the component and the speaker arrangement from the processor. Both
        // sides must report two channels arranged as left plus right.
        if (report.expectInt("audio " + side + " bus 0 info", V3_OK,
                             calls->get_bus_info(component, V3_AUDIO, direction, 0, &info)))
        {
            report.expectInt("audio " + side + " bus channels", 2, info.channel_count);
            report.expectInt("audio " + side + " bus is a main bus", V3_MAIN, info.bus_type);
        }
        v3_speaker_arrangement arrangement = 0;
        // The return code is not checked here. The arrangement starts at 0, so a failed call reads
        // as not stereo.
        v3_cpp_obj(processor)->get_bus_arrangement(processor, direction, 0, &arrangement);
        report.expectInt("audio " + side + " bus arrangement is stereo", static_cast<long long>(stereo),
                         static_cast<long long>(arrangement));
    }

    struct Layout {
        const char* what;
        v3_speaker_arrangement input;
        v3_speaker_arrangement output;
        bool accepted;
    };
    // Only stereo in and stereo out may be accepted. That layout is tried last, so the last
    // arrangement requested is stereo.
    const Layout layouts[] = {
        { "mono in, mono out", V3_SPEAKER_M, V3_SPEAKER_M, false },
        { "stereo in, mono out", stereo, V3_SPEAKER_M, false },
        { "5.0 in and out", surround, surround, false },
        { "stereo in, stereo out", stereo, stereo, true },
    };
    for (const Layout& layout : layouts)
    {
        v3_speaker_arrangement input = layout.input;
        v3_speaker_arrangement output = layout.output;
        const bool accepted = v3_cpp_obj(processor)->set_bus_arrangements(processor, &input, 1, &output, 1) == V3_OK;
        report.expect(accepted == layout.accepted, std::string("bus layout ") + layout.what,
                      layout.accepted ? "accepted" : "refused", accepted ? "accepted" : "refused");
    }

    struct SampleSize {
        int32_t size;
        const char* what;
        bool accepted;
    };
    // 32-bit samples must be accepted and 64-bit samples refused.
    const SampleSize sizes[] = { { V3_SAMPLE_32, "32-bit", true }, { V3_SAMPLE_64, "64-bit", false } };
    for (const SampleSize& row : sizes)
    {
        const bool accepted = v3_cpp_obj(processor)->can_process_sample_size(processor, row.size) == V3_OK;
        report.expect(accepted == row.accepted, std::string(row.what) + " processing",
                      row.accepted ? "accepted" : "refused", accepted ? "accepted" : "refused");
    }
}

struct ExpectedParameter {
    const char* title;
    const char* units;
    int32_t stepCount;
    bool readOnly;
    bool list;
    double defaultPlain;
};

// One row per visible parameter: six host controls, then six read-only meter outputs. Defaults are
// plain values, and for list parameters plain values count entries from 0. Example: Calibration
// 1.0 is its second entry, "-18 dBFS".
const ExpectedParameter kExpectedParameters[] = {
    { "Input", "dB", 0, false, false, 0.0 },
    { "Output", "dB", 0, false, false, 0.0 },
    { "Response", "", 0, false, false, 0.5 },
    { "Calibration", "dBFS", 6, false, true, 1.0 },
    { "Mode", "", 4, false, true, 0.0 },
    { "Peak Threshold", "dBTP", 5, false, true, 2.0 },
    { "Needle", "", 0, true, false, 0.0 },
    { "Needle R", "", 0, true, false, 0.0 },
    { "VU", "VU", 0, true, false, -40.0 },
    { "VU R", "VU", 0, true, false, -40.0 },
    { "True Peak", "dBTP", 0, true, false, -90.0 },
    { "Peak LED", "", 0, true, false, 0.0 },
};

std::string yesNo(const bool value)
{
    return value ? "yes" : "no";
}

void checkParameters(const PluginInstance& instance, CheckReport& report)
{
    for (const ExpectedParameter& expected : kExpectedParameters)
    {
        // A missing parameter is reported through requireParameter and skipped; the other rows are
        // still checked.
        const ParameterEntry* const entry = requireParameter(instance, expected.title, report);
        if (entry == nullptr)
            continue;
        const std::string name = quoted(expected.title);
        report.expectText(name + " unit", expected.units, entry->units);
        report.expectInt(name + " step count", expected.stepCount, entry->stepCount);
        report.expect(entry->readOnly() == expected.readOnly, name + " read-only", yesNo(expected.readOnly),
                      yesNo(entry->readOnly()));
        // A parameter must be automatable exactly when it is not read-only.
        report.expect(((entry->flags & V3_PARAM_CAN_AUTOMATE) != 0) == !expected.readOnly, name + " automatable",
                      yesNo(!expected.readOnly), yesNo((entry->flags & V3_PARAM_CAN_AUTOMATE) != 0));
        report.expect(entry->isList() == expected.list, name + " is a list", yesNo(expected.list),
                      yesNo(entry->isList()));
        report.expect(!entry->hidden(), name + " visible", "yes", "no");
        // The default is compared in plain units, after the plug-in's own conversion from
        // normalised, within 1e-6.
        report.expectNear(name + " default", expected.defaultPlain, 1e-6,
                          instance.normalisedToPlain(entry->id, entry->defaultNormalised));
    }

    int visible = 0;
    for (const ParameterEntry& entry : instance.parameters())
        visible += entry.hidden() ? 0 : 1;
    // Twelve is the number of rows in kExpectedParameters; the hidden "Current Program" parameter
    // is left out of this count.
    report.expectInt("visible parameters", 12, visible);
}

struct ExpectedTexts {
    const char* title;
    std::vector<std::string> texts;
};

const char* const kProgramNames[] = {
    "MIX BUS -18", "TRACKING -20", "MIX READY -14", "MASTER -10", "REFERENCE -12", "STEREO L | R", "PROGRAM SLOW",
};

// Each entry of a list parameter, as the host shows it.
void checkValueTexts(const PluginInstance& instance, CheckReport& report)
{
    // The number of texts in a list fixes its expected step count: seven texts mean six steps.
    const ExpectedTexts lists[] = {
        { "Calibration", { "-20 dBFS", "-18 dBFS", "-16 dBFS", "-14 dBFS", "-12 dBFS", "-10 dBFS", "-8 dBFS" } },
        { "Mode", { "L+R", "Left", "Right", "Side", "L | R" } },
        { "Peak Threshold", { "-12 dBTP", "-9 dBTP", "-6 dBTP", "-3 dBTP", "-1 dBTP", "-0.1 dBTP" } },
        { "Current Program", std::vector<std::string>(std::begin(kProgramNames), std::end(kProgramNames)) },
    };
    for (const ExpectedTexts& list : lists)
    {
        const ParameterEntry* const entry = requireParameter(instance, list.title, report);
        if (entry == nullptr)
            continue;
        const int32_t steps = static_cast<int32_t>(list.texts.size()) - 1;
        // A wrong step count skips the texts, because the normalised positions would then not line
        // up with the entries.
        if (!report.expectInt(quoted(list.title) + " step count", steps, entry->stepCount))
            continue;
        for (int32_t i = 0; i <= steps; ++i)
        {
            // Entry i sits at normalised i / steps. Example: "Mode" has five texts and four steps,
            // so entry 2, "Right", is asked for at 0.5.
            const std::string text = instance.valueText(entry->id, static_cast<double>(i) / steps);
            report.expectText(quoted(list.title) + " entry " + std::to_string(i),
                              list.texts[static_cast<size_t>(i)], text);
        }
    }

    const ParameterEntry* const program = instance.findParameter("Current Program");
    if (program != nullptr)
    {
        report.expect(program->hidden() && program->isList() && (program->flags & V3_PARAM_PROGRAM_CHANGE) != 0,
                      "\"Current Program\" is a hidden program-change list", "yes", "no");
    }
}

struct ProgramRow {
    double calibration;
    double response;
    double mode;
    double peakThreshold;
};

// Choosing a program through the controller loads its values.
void checkPrograms(const HostModule& module, CheckReport& report)
{
    // One row per program, in the order of kProgramNames; list values count entries from 0.
    // Example: row 0 sets Calibration to entry 1, "-18 dBFS", and Peak Threshold to entry 2, "-6
    // dBTP".
    const ProgramRow rows[] = {
        { 1, 0.5, 0, 2 }, { 0, 1.0, 0, 0 }, { 3, 0.5, 0, 3 }, { 5, 0.5, 0, 4 },
        { 4, 0.5, 0, 4 }, { 1, 0.5, 4, 2 }, { 1, 0.0, 0, 2 },
    };
    const std::unique_ptr<PluginInstance> instance = newInstance(module, report);
    if (instance == nullptr)
        return;
    const ParameterEntry* const program = requireParameter(*instance, "Current Program", report);
    if (program == nullptr)
        return;

    // From the last row backwards, so every step changes the program.
    for (int32_t p = 6; p >= 0; --p)
    {
        const ProgramRow& row = rows[p];
        const std::string name = std::string("program ") + quoted(kProgramNames[p]);
        // Program p is chosen at normalised p / 6, so program 3 is chosen at 0.5. The controller
        // must answer V3_OK.
        report.expectInt(name + " accepted", V3_OK, instance->setNormalised(program->id, p / 6.0));
        const struct {
            const char* title;
            double value;
        } values[] = {
            { "Calibration", row.calibration },
            { "Response", row.response },
            { "Mode", row.mode },
            { "Peak Threshold", row.peakThreshold },
        };
        for (const auto& value : values)
        {
            // Values are read back in plain units right after the program change, with no
            // processing in between.
            if (const ParameterEntry* const entry = requireParameter(*instance, value.title, report))
                report.expectNear(name + " sets " + value.title, value.value, 1e-6, instance->plain(entry->id));
        }
    }
}

// The plain value of an output parameter as its last output change reported it.
bool receivedPlain(const BlockRunner& runner, const PluginInstance& instance, const ParameterEntry& entry,
                   double& plain)
{
    double normalised = 0.0;
    // Returns false when no output change for this parameter arrived during the run. Otherwise the
    // last reported value is converted to plain units.
    if (!runner.lastOutput(entry.id, normalised))
        return false;
    plain = instance.normalisedToPlain(entry.id, normalised);
    return true;
}

// A steady tone at the calibration level reads 0 VU on both needles; its true
// peak is the sine's peak; the audio passes unchanged.
void checkTone(const HostModule& module, CheckReport& report)
{
    const std::unique_ptr<PluginInstance> instance = newProcessingInstance(module, report);
    if (instance == nullptr)
        return;
    BlockRunner runner(*instance, kBlockSize);
    report.expect(runner.run(kSettleFrames, sineSource(kToneAmplitude, kToneFrequency, kSampleRate)),
                  "processing a -18 dBFS tone", "every block accepted", "a block refused");

    const std::string situation = "after 1.5 s of a -18 dBFS tone";
    // The tone's amplitude expressed in dB; an amplitude of 0.5, for example, would give about
    // -6.02.
    const double truePeak = 20.0 * std::log10(kToneAmplitude);
    expectReading(runner, *instance, "VU", 0.0, 0.1, situation, report);
    expectReading(runner, *instance, "VU R", 0.0, 0.1, situation, report);
    // The needles are checked in their own units, with a tighter tolerance than the VU readings.
    expectReading(runner, *instance, "Needle", 1.0, 0.012, situation, report);
    expectReading(runner, *instance, "Needle R", 1.0, 0.012, situation, report);
    expectReading(runner, *instance, "True Peak", truePeak, 0.1, situation, report);

    if (const ParameterEntry* const led = requireParameter(*instance, "Peak LED", report))
    {
        double plain = 0.0;
        const bool reported = receivedPlain(runner, *instance, *led, plain);
        // The LED passes if it reported no change at all or reported exactly 0.
        report.expect(!reported || plain == 0.0, "\"Peak LED\" dark below its threshold", "0 or no change",
                      formatNumber(plain));
    }
    // The last block's level change through the plug-in must be within 0.001 dB of none.
    report.expectNear("audio level through the plug-in at unity gain (dB)", 0.0, 0.001, runner.lastBlockGainDb());
}

struct StateValue {
    const char* title;
    double plain;
};

// Non-default values, some of them not whole numbers, survive a save into a
// fresh instance exactly.
void checkStateRoundtrip(const HostModule& module, CheckReport& report)
{
    // Values chosen away from the defaults, including fractions such as 3.7 and -7.25 and list
    // entries other than the first.
    const StateValue values[] = {
        { "Input", 3.7 }, { "Output", -7.25 }, { "Response", 0.3 },
        { "Calibration", 4.0 }, { "Mode", 3.0 }, { "Peak Threshold", 1.0 },
    };
    const std::unique_ptr<PluginInstance> source = newProcessingInstance(module, report);
    if (source == nullptr)
        return;
    BlockRunner runner(*source, kBlockSize);
    for (const StateValue& value : values)
    {
        if (const ParameterEntry* const entry = requireParameter(*source, value.title, report))
            runner.edit(entry->id, source->plainToNormalised(entry->id, value.plain));
    }
    // One silent block carries the queued edits through a processing call before the state is
    // saved.
    runner.run(kBlockSize, sineSource(0.0, kToneFrequency, kSampleRate));

    std::vector<uint8_t> state;
    report.expectInt("saving the component state", V3_OK, source->saveState(state));

    // The restored instance comes from newInstance, not the processing helper, so the state is
    // restored before any processing starts.
    const std::unique_ptr<PluginInstance> restored = newInstance(module, report);
    if (restored == nullptr)
        return;
    report.expectInt("restoring the state into a fresh instance", V3_OK, restored->restoreState(state));

    for (const StateValue& value : values)
    {
        const ParameterEntry* const entry = restored->findParameter(value.title);
        if (entry == nullptr)
            continue;
        const std::string name = quoted(value.title);
        // Expected values are rounded to float first, so 3.7 is compared as its nearest float.
        const float expected = static_cast<float>(value.plain);
        report.expectNear(name + " before saving", expected, 1e-6, source->plain(entry->id));
        report.expectNear(name + " after restoring", expected, 1e-6, restored->plain(entry->id));
        // Normalised values must match exactly, not just within a tolerance.
        report.expect(restored->normalised(entry->id) == source->normalised(entry->id),
                      name + " normalised value identical after restoring",
                      formatNumber(source->normalised(entry->id)), formatNumber(restored->normalised(entry->id)));
    }
}

} // namespace

int runModuleChecks(const Arguments& arguments)
{
    if (arguments.size() != 1)
    {
        std::fprintf(stderr, "usage: tarnvu-vst3-host check <bundle>\n");
        return kExitUsage;
    }

    CheckReport report;
    const std::unique_ptr<HostModule> module = loadModule(arguments[0], report);
    // Only a failed load skips everything. The checks that make their own instances still run when
    // the shared instance below cannot be made.
    if (module != nullptr)
    {
        checkFactory(*module, report);
        // The declaration checks share this one instance; every later check makes its own.
        if (const std::unique_ptr<PluginInstance> instance = newInstance(*module, report))
        {
            checkControllerLayout(*module, *instance, report);
            checkBuses(*instance, report);
            checkParameters(*instance, report);
            checkValueTexts(*instance, report);
        }
        checkPrograms(*module, report);
        checkTone(*module, report);
        checkHostChanges(*module, report);
        checkStateRoundtrip(*module, report);
        checkProcessingWithoutOutputList(*module, report);
        checkQuietProcessing(*module, report);
    }
    return report.finish();
}
