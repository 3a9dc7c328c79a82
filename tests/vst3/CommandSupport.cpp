/*
 * Wraps module loading, instance creation and parameter lookup so that each failure becomes a
 * reported check and a null result the caller must test. expectReading chains two checks, the
 * parameter's presence and an output change for it, before it compares the plain value. The number
 * and file helpers report nothing and answer only true or false.
 */
#include "CommandSupport.hpp"

#include "BlockRunner.hpp"

#include <fstream>
#include <iterator>
#include <locale>
#include <sstream>

std::unique_ptr<HostModule> loadModule(const std::string& bundlePath, CheckReport& report)
{
    std::string error;
    std::unique_ptr<HostModule> module = HostModule::load(bundlePath, error);
    if (module == nullptr)
        report.fail("loading the module " + bundlePath, error);
    return module;
}

std::unique_ptr<PluginInstance> newInstance(const HostModule& module, CheckReport& report)
{
    std::string error;
    std::unique_ptr<PluginInstance> instance = PluginInstance::create(module, error);
    if (instance == nullptr)
        report.fail("creating a plug-in instance", error);
    return instance;
}

std::unique_ptr<PluginInstance> newProcessingInstance(const HostModule& module, CheckReport& report)
{
    std::unique_ptr<PluginInstance> instance = newInstance(module, report);
    std::string error;
    if (instance != nullptr && !instance->startProcessing(kSampleRate, kBlockSize, error))
    {
        report.fail("starting to process", error);
        // The instance that would not start is destroyed here, as its unique_ptr goes out of
        // scope.
        return nullptr;
    }
    return instance;
}

const ParameterEntry* requireParameter(const PluginInstance& instance, const std::string& title, CheckReport& report)
{
    const ParameterEntry* const entry = instance.findParameter(title);
    // Reported either way, so a found parameter also counts as a passed check.
    report.expect(entry != nullptr, "parameter \"" + title + "\" is listed", "present", "missing");
    return entry;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

void expectReading(const BlockRunner& runner, const PluginInstance& instance, const std::string& title,
                   const double expected, const double tolerance, const std::string& situation, CheckReport& report)
{
    const ParameterEntry* const entry = requireParameter(instance, title, report);
    if (entry == nullptr)
        return;
    double normalised = 0.0;
    // The near check runs only when an output change arrived. The normalised value is turned into
    // the parameter's plain units before comparing.
    if (report.expect(runner.lastOutput(entry->id, normalised), quoted(title) + " reported " + situation,
                      "an output change", "none"))
        report.expectNear(quoted(title) + " " + situation, expected, tolerance,
                          instance.normalisedToPlain(entry->id, normalised));
}

bool parseNumber(const std::string& text, double& value)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    in >> value;
    // The whole text must be consumed: "1.5" passes, "1.5x" and "1.5 " fail at peek, and an empty
    // text fails outright.
    return !text.empty() && !in.fail() && in.peek() == std::char_traits<char>::eof();
}

bool readFile(const std::string& path, std::vector<uint8_t>& bytes)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // False when the file could not be opened or the write failed.
    return static_cast<bool>(out);
}
