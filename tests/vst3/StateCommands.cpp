// `save-state` and `load-state`: a session saved by one host run and restored
// by another, with the parameters given and printed as plain values by title.
#include "BlockRunner.hpp"
#include "CommandSupport.hpp"
#include "Commands.hpp"

#include <cmath>
#include <cstdio>

namespace {

// One `title=value` argument: the parameter's title and the plain value to set it to, before
// normalisation.
struct Assignment {
    std::string title;
    double plain;
};

bool parseAssignment(const std::string& text, Assignment& assignment)
{
    // The split is at the last '=', so a title may itself contain '=': "a=b=3" gives title "a=b"
    // and value 3. A text starting with '=' has an empty title and is refused.
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0)
        return false;
    assignment.title = text.substr(0, equals);
    return parseNumber(text.substr(equals + 1), assignment.plain);
}

// Applies the assignments as host edits, carried to the processor by one
// processing block, so the component's state holds them.
bool applyAssignments(PluginInstance& instance, const std::vector<Assignment>& assignments, CheckReport& report)
{
    // Every edit goes onto this one runner, so all of them reach the processor together in the
    // single block run at the end.
    BlockRunner runner(instance, kBlockSize);
    for (const Assignment& assignment : assignments)
    {
        const ParameterEntry* const entry = requireParameter(instance, assignment.title, report);
        // The first unknown or read-only title stops the whole set before any block runs, so a
        // partial set is never processed.
        if (entry == nullptr)
            return false;
        if (!report.expect(!entry->readOnly(), "\"" + assignment.title + "\" can be set", "an input parameter",
                           "read-only"))
            return false;
        // Host edits carry normalised values, so the plain value goes through the instance's own
        // mapping.
        runner.edit(entry->id, instance.plainToNormalised(entry->id, assignment.plain));
    }
    // One block of kBlockSize frames carries the queued edits.
    return report.expect(runner.run(kBlockSize, sineSource(0.0, 1000.0, kSampleRate)),
                         "processing the edits", "block accepted", "block refused");
}

} // namespace

int runSaveState(const Arguments& arguments)
{
    // The bundle and the output file are required, and every argument after them must be an
    // assignment.
    if (arguments.size() < 2)
    {
        std::fprintf(stderr, "usage: tarnvu-vst3-host save-state <bundle> <out-file> [title=value ...]\n");
        return kExitUsage;
    }
    std::vector<Assignment> assignments;
    // Every assignment is parsed before the module loads, so a malformed one exits with the usage
    // code and nothing is loaded.
    for (size_t i = 2; i < arguments.size(); ++i)
    {
        Assignment assignment;
        if (!parseAssignment(arguments[i], assignment))
        {
            std::fprintf(stderr, "tarnvu-vst3-host: \"%s\" is not title=number\n", arguments[i].c_str());
            return kExitUsage;
        }
        assignments.push_back(assignment);
    }

    CheckReport report;
    const std::unique_ptr<HostModule> module = loadModule(arguments[0], report);
    // A failed load leaves module null and skips creating the instance. report.finish then returns
    // the status for whatever the report recorded.
    const std::unique_ptr<PluginInstance> instance = module ? newProcessingInstance(*module, report) : nullptr;
    if (instance == nullptr || !applyAssignments(*instance, assignments, report))
        return report.finish();

    std::vector<uint8_t> state;
    // The file is written only when saveState returned V3_OK.
    if (report.expectInt("saving the component state", V3_OK, instance->saveState(state)))
        report.expect(writeFile(arguments[1], state), "writing " + arguments[1], "written", "write failed");
    return report.finish();
}

int runLoadState(const Arguments& arguments)
{
    if (arguments.size() != 2)
    {
        std::fprintf(stderr, "usage: tarnvu-vst3-host load-state <bundle> <in-file>\n");
        return kExitUsage;
    }

    CheckReport report;
    std::vector<uint8_t> state;
    // The file is read before the module loads, so a missing or unreadable file fails without
    // loading the plug-in.
    if (!report.expect(readFile(arguments[1], state), "reading " + arguments[1], "read", "read failed"))
        return report.finish();

    const std::unique_ptr<HostModule> module = loadModule(arguments[0], report);
    // Unlike save-state, this uses newInstance, so every printed value comes from the restored
    // state alone.
    const std::unique_ptr<PluginInstance> instance = module ? newInstance(*module, report) : nullptr;
    if (instance == nullptr
        || !report.expectInt("restoring the state into a fresh instance", V3_OK, instance->restoreState(state)))
        return report.finish();

    for (const ParameterEntry& entry : instance->parameters())
    {
        // Read-only and hidden parameters are skipped, so each printed line is an input
        // parameter's title=value.
        if (entry.readOnly() || entry.hidden())
            continue;
        std::printf("%s=%s\n", entry.title.c_str(), formatNumber(instance->plain(entry.id)).c_str());
    }
    if (const ParameterEntry* const program = instance->findParameter("Current Program"))
        std::printf("program=%ld\n", std::lround(instance->plain(program->id)));
    // stdout is flushed so every value line is written out before the status is returned.
    std::fflush(stdout);
    return report.finish();
}
