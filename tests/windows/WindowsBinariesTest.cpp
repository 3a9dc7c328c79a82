// The Windows deliverables as a Windows loader sees them: 64-bit, linked
// statically against the compiler's runtimes (a user installs one file or one
// bundle and nothing else), and exposing what a VST3 host calls.
#include "ChildProcess.hpp"
#include "PeListing.hpp"
#include "WindowsBuild.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace tarnvu::testing {
namespace {

// One built file and whether the Windows loader must see it as a DLL. name also becomes the suffix
// of each test's name.
struct Deliverable {
    const char* name;
    std::filesystem::path path;
    bool isDll;
};

// Lets gtest print a parameter by its name instead of its bytes.
void PrintTo(const Deliverable& deliverable, std::ostream* os) { *os << deliverable.name; }

const Deliverable kDeliverables[] = {
    { "Vst3Module", kVst3Module, true },
    { "Standalone", kStandalone, false },
};

// DLLs that ship with every Windows installation.
const std::set<std::string> kSystemDlls = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "opengl32.dll", "comdlg32.dll", "shell32.dll",
    "dwmapi.dll", "msvcrt.dll", "ole32.dll", "oleaut32.dll", "dsound.dll", "winmm.dll",
    "advapi32.dll", "avrt.dll", "shlwapi.dll", "comctl32.dll", "imm32.dll", "version.dll",
    "uxtheme.dll", "ksuser.dll", "mfplat.dll", "setupapi.dll",
};

PeListing listingOf(const std::filesystem::path& path)
{
    // A nonzero objdump exit fails the current test, but the output, possibly empty, is still
    // parsed and returned.
    const ChildResult objdump = runChild({ TARNVU_MINGW_OBJDUMP, "-p", path.string() });
    EXPECT_EQ(objdump.exitCode, 0) << objdump.err;
    return parsePeListing(objdump.out);
}

bool imports(const PeListing& listing, const std::string& dll)
{
    // Each imported name is lowercased before comparing, because Windows DLL names ignore case.
    // dll must already be lower case.
    return std::any_of(listing.importedDlls.begin(), listing.importedDlls.end(),
                       [&](const std::string& name) { return lowerCase(name) == dll; });
}

class WindowsDeliverable : public ::testing::TestWithParam<Deliverable> {
protected:
    void SetUp() override
    {
        // A missing file ends SetUp with a fatal failure and gtest then skips the test body, so no
        // test reads an empty listing.
        ASSERT_TRUE(std::filesystem::exists(GetParam().path)) << GetParam().path << kMissingBuildHint;
        fListing = listingOf(GetParam().path);
    }
    // Filled once per test in SetUp.
    PeListing fListing;
};

TEST_P(WindowsDeliverable, IsA64BitWindowsFileOfItsKind)
{
    EXPECT_EQ(fListing.fileFormat, "pei-x86-64");
    EXPECT_EQ(fListing.isDll, GetParam().isDll);
}

TEST_P(WindowsDeliverable, ImportsOnlyWindowsSystemDlls)
{
    // An empty import list would let the loop below pass with nothing checked.
    EXPECT_FALSE(fListing.importedDlls.empty());
    for (const std::string& dll : fListing.importedDlls)
        EXPECT_TRUE(kSystemDlls.count(lowerCase(dll)) == 1)
            << dll << " is not a Windows system DLL (the C++ and GCC runtimes and winpthread must be linked statically)";
}

// Each deliverable's name becomes the test-name suffix, e.g.
// Windows/WindowsDeliverable.IsA64BitWindowsFileOfItsKind/Vst3Module.
INSTANTIATE_TEST_SUITE_P(Windows, WindowsDeliverable, ::testing::ValuesIn(kDeliverables),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(WindowsVst3Module, ExportsExactlyTheVst3EntryPoints)
{
    ASSERT_TRUE(std::filesystem::exists(kVst3Module)) << kVst3Module << kMissingBuildHint;
    // Exact and sorted, to match parsePeListing's sorted exports, so any extra or missing export
    // fails.
    const std::vector<std::string> expected = { "DllMain", "ExitDll", "GetPluginFactory", "InitDll" };
    EXPECT_EQ(listingOf(kVst3Module).exports, expected);
}

TEST(WindowsStandalone, LoadsTheJackLibraryAtRunTimeOnly)
{
    ASSERT_TRUE(std::filesystem::exists(kStandalone)) << kStandalone << kMissingBuildHint;
    // The JACK DLL must not be a load-time import, yet its name must appear somewhere in the
    // file's bytes, as a string for a load at run time.
    EXPECT_FALSE(imports(listingOf(kStandalone), "libjack64.dll"))
        << "a load-time import would keep the program from starting where JACK is not installed";
    EXPECT_NE(readWholeFile(kStandalone.string()).find("libjack64.dll"), std::string::npos)
        << "the program never names the JACK library it should load";
}

TEST(WindowsStandalone, CarriesTheNativeAudioFallback)
{
    ASSERT_TRUE(std::filesystem::exists(kStandalone)) << kStandalone << kMissingBuildHint;
    const PeListing listing = listingOf(kStandalone);
    // The fallback is detected through load-time imports of DirectSound and WinMM.
    EXPECT_TRUE(imports(listing, "dsound.dll")) << "no DirectSound: the RtAudio fallback is not linked in";
    EXPECT_TRUE(imports(listing, "winmm.dll")) << "no WinMM: the RtMidi part of the fallback is not linked in";
}

} // namespace
} // namespace tarnvu::testing
