// What the kit learns about the engine: identity, ports, parameters, programs.
#include "KitEngine.hpp"

#include <gtest/gtest.h>

#include <string>

using namespace DISTRHO;
using namespace tarnvu;

TEST(Declaration, Identity)
{
    KitEngine engine;
    PluginExporter& kit = engine.kit();
    EXPECT_STREQ(kit.getName(), "TARN VU");
    EXPECT_STREQ(kit.getLabel(), "TARNVU");
    EXPECT_STREQ(kit.getMaker(), "Quillmere");
    EXPECT_STREQ(kit.getLicense(), "GPL-3.0-or-later");
    EXPECT_STREQ(kit.getDescription(),
                 "Medidor VU analogico com balistica normativa de 300 ms, calibracao em dBFS, pico verdadeiro por "
                 "sobreamostragem 4x e estagio de ganho.");
    EXPECT_GT(std::string(kit.getHomePage()).size(), 0u);
    EXPECT_EQ(kit.getVersion(), 0x010402u);
    // The unique id packs four characters into 32 bits with the first in the top byte, so 'Q'
    // fills bits 24 to 31 and 'U' bits 0 to 7.
    EXPECT_EQ(kit.getUniqueId(), ('Q' << 24) | ('T' << 16) | ('V' << 8) | 'U');
}

TEST(Declaration, FourAudioPortsInOneStereoGroup)
{
    KitEngine engine;
    PluginExporter& kit = engine.kit();
    // Inputs and outputs share one loop; names and symbols count from 1, so port index 0 is "Audio
    // Input 1" with symbol "audio_in_1".
    for (bool input : { true, false })
    {
        for (uint32_t i = 0; i < 2; ++i)
        {
            const AudioPort& port = kit.getAudioPort(input, i);
            const std::string number = std::to_string(i + 1);
            EXPECT_EQ(std::string(port.name), (input ? "Audio Input " : "Audio Output ") + number);
            EXPECT_EQ(std::string(port.symbol), (input ? "audio_in_" : "audio_out_") + number);
            EXPECT_EQ(port.hints, 0u);
            EXPECT_EQ(port.groupId, uint32_t(kPortGroupStereo));
        }
    }
    // All four ports sit in the one stereo group, so exactly one group must be declared.
    ASSERT_EQ(kit.getPortGroupCount(), 1u);
    EXPECT_STREQ(kit.getPortGroupByIndex(0).name, "Stereo");
    EXPECT_STREQ(kit.getPortGroupByIndex(0).symbol, "dpf_stereo");
}

TEST(Declaration, Parameters)
{
    // One row per parameter in index order; the hints are DPF flag values, 0x01 automatable, 0x04
    // integer (0x05 is both) and 0x10 output.
    struct Row { uint32_t hints; const char* name; const char* symbol; const char* unit; float min, max, def; };
    // The array is sized by kParamCount, so the twelve rows must cover that count; any extra slot
    // would be zero-initialised and fail the comparisons.
    const Row rows[kParamCount] = {
        { 0x01, "Input", "input", "dB", -24, 24, 0 },
        { 0x01, "Output", "output", "dB", -24, 24, 0 },
        { 0x01, "Response", "response", "", 0, 1, 0.5f },
        { 0x05, "Calibration", "calibration", "dBFS", 0, 6, 1 },
        { 0x05, "Mode", "mode", "", 0, 4, 0 },
        { 0x05, "Peak Threshold", "peak_ref", "dBTP", 0, 5, 2 },
        { 0x10, "Needle", "needle", "", 0, 2, 0 },
        { 0x10, "Needle R", "needle_r", "", 0, 2, 0 },
        { 0x10, "VU", "vu", "VU", -40, 6, -40 },
        { 0x10, "VU R", "vu_r", "VU", -40, 6, -40 },
        { 0x10, "True Peak", "true_peak", "dBTP", -90, 12, -90 },
        { 0x10, "Peak LED", "peak_led", "", 0, 1, 0 },
    };

    KitEngine engine;
    PluginExporter& kit = engine.kit();
    ASSERT_EQ(kit.getParameterCount(), uint32_t(kParamCount));
    for (uint32_t i = 0; i < kParamCount; ++i)
    {
        // SCOPED_TRACE tags every failure inside the loop with the parameter's name, which is
        // easier to map back to a row than the bare index.
        SCOPED_TRACE(rows[i].name);
        EXPECT_EQ(kit.getParameterHints(i), rows[i].hints);
        EXPECT_STREQ(kit.getParameterName(i), rows[i].name);
        EXPECT_STREQ(kit.getParameterSymbol(i), rows[i].symbol);
        EXPECT_STREQ(kit.getParameterUnit(i), rows[i].unit);
        // No parameter sets a short name, description, designation, MIDI CC or group, so each of
        // these must read as the kit's empty default.
        EXPECT_STREQ(kit.getParameterShortName(i), "");
        EXPECT_STREQ(kit.getParameterDescription(i), "");
        EXPECT_EQ(kit.getParameterRanges(i).min, rows[i].min);
        EXPECT_EQ(kit.getParameterRanges(i).max, rows[i].max);
        EXPECT_EQ(kit.getParameterRanges(i).def, rows[i].def);
        EXPECT_EQ(kit.getParameterDesignation(i), kParameterDesignationNull);
        EXPECT_EQ(kit.getParameterMidiCC(i), 0);
        EXPECT_EQ(kit.getParameterGroupId(i), uint32_t(kPortGroupNone));
    }
}

TEST(Declaration, EnumeratedParametersListTheirLabels)
{
    // Only the three integer inputs carry labels; each label's value is its position as a float,
    // so "-18 dBFS" is 1.0 and "L | R" is 4.0.
    struct Enumeration { uint32_t index; std::vector<std::string> labels; } enumerations[] = {
        { kParamCalibration, { "-20 dBFS", "-18 dBFS", "-16 dBFS", "-14 dBFS", "-12 dBFS", "-10 dBFS", "-8 dBFS" } },
        { kParamMode, { "L+R", "Left", "Right", "Side", "L | R" } },
        { kParamPeakThreshold, { "-12 dBTP", "-9 dBTP", "-6 dBTP", "-3 dBTP", "-1 dBTP", "-0.1 dBTP" } },
    };
    KitEngine engine;
    for (const Enumeration& e : enumerations)
    {
        const ParameterEnumerationValues& values = engine.kit().getParameterEnumValues(e.index);
        ASSERT_EQ(values.count, e.labels.size());
        // restrictedMode tells hosts to offer only the listed values, not the range between them.
        EXPECT_TRUE(values.restrictedMode);
        for (size_t i = 0; i < e.labels.size(); ++i)
        {
            EXPECT_EQ(values.values[i].value, float(i));
            EXPECT_EQ(std::string(values.values[i].label), e.labels[i]);
        }
    }
    // Every other index, inputs and outputs alike, must report an empty enumeration.
    for (uint32_t index : { 0u, 1u, 2u, 6u, 7u, 8u, 9u, 10u, 11u })
        EXPECT_EQ(engine.kit().getParameterEnumValues(index).count, 0) << index;
}

// Indices past the table, up to the largest uint32, must leave a freshly constructed Parameter as
// it was (hints 0, range 0 to 1) rather than read beyond the tables.
TEST(Declaration, IndicesBeyondTheTablesKeepTheKitsDefaults)
{
    KitEngine engine;
    for (uint32_t index : { 12u, 1000u, 0xFFFFFFFFu })
    {
        Parameter parameter;
        engine.probe().initParameter(index, parameter);
        EXPECT_EQ(parameter.hints, 0u);
        EXPECT_STREQ(parameter.name, "");
        EXPECT_STREQ(parameter.symbol, "");
        EXPECT_EQ(parameter.ranges.min, 0.0f);
        EXPECT_EQ(parameter.ranges.max, 1.0f);
        EXPECT_EQ(parameter.enumValues.count, 0);

        String name;
        engine.probe().initProgramName(index, name);
        // A program index past the seven presets falls back to the first preset's name.
        EXPECT_STREQ(name, "MIX BUS -18");
    }
}

TEST(Declaration, ProgramNames)
{
    const char* names[] = { "MIX BUS -18", "TRACKING -20", "MIX READY -14", "MASTER -10",
                            "REFERENCE -12", "STEREO L | R", "PROGRAM SLOW" };
    KitEngine engine;
    // Seven programs, named in the order of the preset table.
    ASSERT_EQ(engine.kit().getProgramCount(), 7u);
    for (uint32_t i = 0; i < 7; ++i)
        EXPECT_STREQ(engine.kit().getProgramName(i), names[i]);
}
