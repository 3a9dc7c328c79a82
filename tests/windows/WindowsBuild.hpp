// Where the Windows builds and the tools that check them are, as configured.
#ifndef TARNVU_TESTS_WINDOWS_BUILD_HPP
#define TARNVU_TESTS_WINDOWS_BUILD_HPP

#include <filesystem>
#include <string>

namespace tarnvu::testing {

// TARNVU_WINDOWS_BUILD_DIR is a string literal from the build configuration, and every path below
// is built from it.
inline const std::filesystem::path kWindowsBuildDir = TARNVU_WINDOWS_BUILD_DIR;
inline const std::filesystem::path kVst3Bundle = kWindowsBuildDir / "bin/TARNVU.vst3";
// The module inside the bundle's Contents/x86_64-win folder, the file objdump inspects for the
// VST3 checks.
inline const std::filesystem::path kVst3Module = kVst3Bundle / "Contents/x86_64-win/TARNVU.vst3";
inline const std::filesystem::path kStandalone = kWindowsBuildDir / "bin/TARNVU-standalone.exe";
inline const std::filesystem::path kTestProgramsDir = kWindowsBuildDir / "test-programs";

// Adjacent literals join, so the build directory ends the hint, which follows a printed path in
// assertion messages.
inline const std::string kMissingBuildHint =
    " is missing: cross-build the Windows deliverables first with scripts/build-windows.sh " TARNVU_WINDOWS_BUILD_DIR;

} // namespace tarnvu::testing

#endif
