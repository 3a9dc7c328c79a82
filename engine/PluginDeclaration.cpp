// What the engine tells the kit about itself: identity, ports, parameters and
// program names. Constant answers only.
#include "TarnVUPlugin.hpp"

START_NAMESPACE_DISTRHO

using namespace tarnvu;

namespace {

// One row per parameter, indexed by ParameterIndex. The strings are literals, so the pointers
// copied into Parameter stay valid.
struct ParameterDeclaration {
    uint32_t hints;
    const char* name;
    const char* symbol;
    const char* unit;
};

// The list parameters are also integer, so hosts step them in whole values. The outputs are
// flagged as output only, and their values reach the host through getParameterValue.
constexpr uint32_t kInputHints = kParameterIsAutomatable;
constexpr uint32_t kListHints = kParameterIsAutomatable | kParameterIsInteger;
constexpr uint32_t kOutputHints = kParameterIsOutput;

// Rows must follow the ParameterIndex order. Ranges are not kept here but come from kParamLimits
// by the same index.
constexpr ParameterDeclaration kDeclarations[kParamCount] = {
    { kInputHints, "Input", "input", "dB" },
    { kInputHints, "Output", "output", "dB" },
    { kInputHints, "Response", "response", "" },
    { kListHints, "Calibration", "calibration", "dBFS" },
    { kListHints, "Mode", "mode", "" },
    { kListHints, "Peak Threshold", "peak_ref", "dBTP" },
    { kOutputHints, "Needle", "needle", "" },
    { kOutputHints, "Needle R", "needle_r", "" },
    { kOutputHints, "VU", "vu", "VU" },
    { kOutputHints, "VU R", "vu_r", "VU" },
    { kOutputHints, "True Peak", "true_peak", "dBTP" },
    { kOutputHints, "Peak LED", "peak_led", "" },
};

// Builds a restricted list whose values 0 .. count-1 are the rows of the matching table, so the
// value the host stores picks the same row that tableRowOf picks in the engine. The array goes to
// the parameter and is not freed here. The count is narrowed to uint8_t, so it must stay at most
// 255; here it is 5 to 7.
void setEnumeration(Parameter& parameter, const char* const* labels, int32_t count)
{
    ParameterEnumerationValue* const values = new ParameterEnumerationValue[count];
    for (int32_t i = 0; i < count; ++i)
    {
        values[i].value = static_cast<float>(i);
        values[i].label = labels[i];
    }
    parameter.enumValues.count = static_cast<uint8_t>(count);
    // Restricts the host to the listed values only.
    parameter.enumValues.restrictedMode = true;
    parameter.enumValues.values = values;
}

} // namespace

const char* TarnVUPlugin::getLabel() const { return "TARNVU"; }

const char* TarnVUPlugin::getDescription() const
{
    return "Medidor VU analogico com balistica normativa de 300 ms, calibracao em dBFS, "
           "pico verdadeiro por sobreamostragem 4x e estagio de ganho.";
}

const char* TarnVUPlugin::getMaker() const { return "Quillmere"; }
const char* TarnVUPlugin::getHomePage() const { return TARNVU_HOME_PAGE; }
const char* TarnVUPlugin::getLicense() const { return "GPL-3.0-or-later"; }
uint32_t TarnVUPlugin::getVersion() const { return d_version(1, 4, 2); }
int64_t TarnVUPlugin::getUniqueId() const { return d_cconst('Q', 'T', 'V', 'U'); }

void TarnVUPlugin::initAudioPort(const bool input, const uint32_t index, AudioPort& port)
{
    // Both the inputs and the outputs are put in the stereo group before the kit fills in the rest
    // of the port.
    port.groupId = kPortGroupStereo;
    Plugin::initAudioPort(input, index, port);
}

void TarnVUPlugin::initParameter(const uint32_t index, Parameter& parameter)
{
    // An unknown index leaves the parameter as the kit gave it.
    if (index >= kParamCount)
        return;

    const ParameterDeclaration& declaration = kDeclarations[index];
    parameter.hints = declaration.hints;
    parameter.name = declaration.name;
    parameter.symbol = declaration.symbol;
    parameter.unit = declaration.unit;
    parameter.ranges.min = kParamLimits[index].min;
    parameter.ranges.max = kParamLimits[index].max;
    parameter.ranges.def = kParamLimits[index].def;

    // The three list parameters get their labels; their declared ranges 0..6, 0..4 and 0..5 end at
    // count - 1.
    switch (index)
    {
    case kParamCalibration:
        setEnumeration(parameter, kCalibrationLabels, kCalibrationCount);
        break;
    case kParamMode:
        setEnumeration(parameter, kModeLabels, kModeCount);
        break;
    case kParamPeakThreshold:
        setEnumeration(parameter, kPeakThresholdLabels, kPeakThresholdCount);
        break;
    default:
        break;
    }
}

void TarnVUPlugin::initProgramName(const uint32_t index, String& programName)
{
    // An index past the table gets preset 0's name, matching loadProgram's fallback.
    programName = kPresets[index < static_cast<uint32_t>(kPresetCount) ? index : 0].name;
}

END_NAMESPACE_DISTRHO
