// The host's subcommands. Each lives in its own source file and is listed in
// the command table in main.cpp.
#ifndef TARNVU_VST3HOST_COMMANDS_HPP
#define TARNVU_VST3HOST_COMMANDS_HPP

#include <string>
#include <vector>

// Exit codes shared by all commands.
constexpr int kExitSuccess = 0;
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

using Arguments = std::vector<std::string>;

struct HostCommand {
    const char* name;
    const char* arguments;
    const char* summary;
    int (*run)(const Arguments& arguments);
};

int runModuleChecks(const Arguments& arguments);
int runHostileStateChecks(const Arguments& arguments);
int runSaveState(const Arguments& arguments);
int runLoadState(const Arguments& arguments);
#ifdef TARNVU_VST3_HOST_EDITOR
int runEditorChecks(const Arguments& arguments);
#endif

#endif
