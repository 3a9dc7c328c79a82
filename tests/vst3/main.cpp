// tarnvu-vst3-host: loads the built TARNVU.vst3 bundle as a VST3 host does and
// checks what the plug-in answers, or saves and restores its state.
//
//   tarnvu-vst3-host [--locale NAME] COMMAND ARGUMENTS...
//
// --locale sets the process locale (setlocale LC_ALL) before the module is
// loaded, so the plug-in runs under it as under a host with that locale.
#include "Commands.hpp"

#include <clocale>
#include <cstdio>
#include <cstring>

namespace {

const HostCommand kCommands[] = {
    { "check", "<bundle>", "all checks of the module, its parameters, audio and state", runModuleChecks },
    { "hostile-states", "<bundle>", "restores damaged and out-of-range states and processes after each",
      runHostileStateChecks },
    { "save-state", "<bundle> <out-file> [title=value ...]",
      "sets parameters by title (plain values) and writes the component state", runSaveState },
    { "load-state", "<bundle> <in-file>",
      "restores a state into a fresh instance and prints title=value and program=n", runLoadState },
#ifdef TARNVU_VST3_HOST_EDITOR
    { "editor", "<bundle>",
      "opens the editor in a host window (X11), resizes it and checks that its edits reach the host",
      runEditorChecks },
#endif
};

void printUsage()
{
    std::fprintf(stderr, "usage: tarnvu-vst3-host [--locale NAME] COMMAND ARGUMENTS...\n");
    for (const HostCommand& command : kCommands)
        std::fprintf(stderr, "  %s %s\n      %s\n", command.name, command.arguments, command.summary);
}

const HostCommand* findCommand(const char* name)
{
    for (const HostCommand& command : kCommands)
        if (std::strcmp(command.name, name) == 0)
            return &command;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    int next = 1;
    if (next + 1 < argc && std::strcmp(argv[next], "--locale") == 0)
    {
        if (std::setlocale(LC_ALL, argv[next + 1]) == nullptr)
        {
            std::fprintf(stderr, "tarnvu-vst3-host: locale \"%s\" is not available\n", argv[next + 1]);
            return kExitUsage;
        }
        next += 2;
    }

    if (next >= argc)
    {
        printUsage();
        return kExitUsage;
    }

    const HostCommand* const command = findCommand(argv[next]);
    if (command == nullptr)
    {
        std::fprintf(stderr, "tarnvu-vst3-host: unknown command \"%s\"\n", argv[next]);
        printUsage();
        return kExitUsage;
    }
    return command->run(Arguments(argv + next + 1, argv + argc));
}
