// Pieces the subcommands share: opening the module and instances, looking up
// parameters, reading numbers and files.
#ifndef TARNVU_VST3HOST_COMMAND_SUPPORT_HPP
#define TARNVU_VST3HOST_COMMAND_SUPPORT_HPP

#include "CheckReport.hpp"
#include "HostModule.hpp"
#include "PluginInstance.hpp"

#include <memory>
#include <string>
#include <vector>

// The processing set-up every command uses.
constexpr double kSampleRate = 48000.0;
constexpr int32_t kBlockSize = 512;

// A 1 kHz sine whose RMS level is -18 dBFS: 0 VU at the default calibration.
constexpr double kToneAmplitude = 0.17804;
constexpr double kToneFrequency = 1000.0;
constexpr int64_t kSettleFrames = 72000; // 1.5 s, well past the needle's 300 ms

class BlockRunner;

// The module of the bundle; a failure is reported and gives null.
std::unique_ptr<HostModule> loadModule(const std::string& bundlePath, CheckReport& report);

// A fresh instance of the module's plug-in; a failure is reported and gives null.
std::unique_ptr<PluginInstance> newInstance(const HostModule& module, CheckReport& report);

// A fresh instance that is already processing; a failure is reported and gives null.
std::unique_ptr<PluginInstance> newProcessingInstance(const HostModule& module, CheckReport& report);

// The parameter with this title; its absence is reported and gives null.
const ParameterEntry* requireParameter(const PluginInstance& instance, const std::string& title, CheckReport& report);

std::string quoted(const std::string& text);

// The plain value of an output parameter as its last output change reported
// it; its absence is reported.
void expectReading(const BlockRunner& runner, const PluginInstance& instance, const std::string& title,
                   double expected, double tolerance, const std::string& situation, CheckReport& report);

// A plain decimal number, read the same way whatever the process locale.
bool parseNumber(const std::string& text, double& value);

bool readFile(const std::string& path, std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
