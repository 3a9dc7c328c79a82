// Running the Windows builds under wine, in the prefix the test environment
// names (see wine-prefix.sh), without any sound device, bounded so that a
// program that never ends fails its test instead of holding up the run.
#ifndef TARNVU_TESTS_WINE_RUN_HPP
#define TARNVU_TESTS_WINE_RUN_HPP

#include "ChildProcess.hpp"

#include <filesystem>
#include <string>
#include <vector>

namespace tarnvu::testing {

// The exit code of `timeout` when the limit ran out.
constexpr int kTimedOut = 124;

ChildResult runUnderWine(const std::filesystem::path& program, const std::vector<std::string>& args = {});

// The path as a Windows program under wine reaches it (drive Z: is the root).
std::string windowsPath(const std::filesystem::path& path);

} // namespace tarnvu::testing

#endif
