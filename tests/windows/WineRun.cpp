#include "WineRun.hpp"

#include <algorithm>

namespace tarnvu::testing {

namespace {
// Generous: a cold wine start on a loaded machine takes seconds, a hang forever.
constexpr const char* kLimitSeconds = "180";
constexpr const char* kKillAfterSeconds = "10";
// No Mono or Gecko prompts, and none of wine's audio drivers: the program meets
// no sound device, also on a machine that has one.
constexpr const char* kNoAudioOverrides = "WINEDLLOVERRIDES=mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d";
} // namespace

ChildResult runUnderWine(const std::filesystem::path& program, const std::vector<std::string>& args)
{
    std::vector<std::string> argv = { "env", kNoAudioOverrides, "timeout", "-k", kKillAfterSeconds, kLimitSeconds,
                                      TARNVU_WINE64, program.string() };
    argv.insert(argv.end(), args.begin(), args.end());
    return runChild(argv);
}

std::string windowsPath(const std::filesystem::path& path)
{
    std::string text = "Z:" + std::filesystem::absolute(path).lexically_normal().string();
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

} // namespace tarnvu::testing
