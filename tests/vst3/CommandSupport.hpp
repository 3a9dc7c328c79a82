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

// The module of the bundle; a failure is reported and gives null.
std::unique_ptr<HostModule> loadModule(const std::string& bundlePath, CheckReport& report);

// A fresh instance of the module's plug-in; a failure is reported and gives null.
std::unique_ptr<PluginInstance> newInstance(const HostModule& module, CheckReport& report);

// A fresh instance that is already processing; a failure is reported and gives null.
std::unique_ptr<PluginInstance> newProcessingInstance(const HostModule& module, CheckReport& report);

// The parameter with this title; its absence is reported and gives null.
const ParameterEntry* requireParameter(const PluginInstance& instance, const std::string& title, CheckReport& report);

// A plain decimal number, read the same way whatever the process locale.
bool parseNumber(const std::string& text, double& value);

bool readFile(const std::string& path, std::vector<uint8_t>& bytes);
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

#endif
