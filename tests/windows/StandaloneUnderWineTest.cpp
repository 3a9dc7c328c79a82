// The Windows standalone started under wine with no JACK server and no sound
// device: it must look for the JACK library at run time, fall back to its
// native audio, and end at once with the kit's message instead of hanging.
#include "WineRun.hpp"
#include "WindowsBuild.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tarnvu::testing {
namespace {

struct StandaloneStart {
    const char* name;
    bool withJackLibrary; // a libjack64.dll next to the program, with no server behind it
    std::vector<const char*> expectedOut;
    std::vector<const char*> expectedErr;
};

void PrintTo(const StandaloneStart& start, std::ostream* os) { *os << start.name; }

const StandaloneStart kStarts[] = {
    { "WithoutJackLibrary",
      false,
      {},
      { "Failed to load JACK DLL", "libjack64.dll", "RtApi", "Failed to create the JACK client" } },
    { "WithJackLibraryButNoServer",
      true,
      { "libjack64.dll loaded successfully!", "fake JACK library: client open \"TARN VU\"" },
      { "RtApi", "Failed to create the JACK client" } },
};

// The program alone in its own folder, with or without the JACK library beside
// it: Windows looks for a DLL next to the program first.
std::filesystem::path installStandalone(const StandaloneStart& start)
{
    const std::filesystem::path folder = std::filesystem::path(TARNVU_WINE_WORK_DIR) / start.name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::filesystem::path program = folder / kStandalone.filename();
    std::filesystem::copy_file(kStandalone, program);
    if (start.withJackLibrary)
        std::filesystem::copy_file(kTestProgramsDir / "libjack64.dll", folder / "libjack64.dll");
    return program;
}

class StandaloneUnderWine : public ::testing::TestWithParam<StandaloneStart> {};

TEST_P(StandaloneUnderWine, FallsBackToNativeAudioAndEndsWithTheKitsMessage)
{
    ASSERT_TRUE(std::filesystem::exists(kStandalone)) << kStandalone << kMissingBuildHint;
    ASSERT_TRUE(std::filesystem::exists(kTestProgramsDir / "libjack64.dll"))
        << kTestProgramsDir / "libjack64.dll" << kMissingBuildHint;

    const ChildResult run = runUnderWine(installStandalone(GetParam()));

    ASSERT_NE(run.exitCode, kTimedOut) << "the program did not end\n" << run.out << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    for (const char* text : GetParam().expectedOut)
        EXPECT_NE(run.out.find(text), std::string::npos) << "missing on stdout: " << text << "\n" << run.out;
    for (const char* text : GetParam().expectedErr)
        EXPECT_NE(run.err.find(text), std::string::npos) << "missing on stderr: " << text << "\n" << run.err;
}

INSTANTIATE_TEST_SUITE_P(Windows, StandaloneUnderWine, ::testing::ValuesIn(kStarts),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace tarnvu::testing
