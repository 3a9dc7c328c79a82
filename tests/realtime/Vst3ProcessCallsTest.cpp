// The VST3 processor applies a host's parameter changes on the audio thread:
// a program chosen through the hidden "Current Program" parameter, at the
// start of a block or later in it, and any change that arrives in a block of
// no frames (the flush hosts send while no audio runs). None of that may
// allocate or lock. The built bundle is loaded as a host loads it, and only
// the processor's own process calls are counted.
#include "CallTally.hpp"
#include "HostModule.hpp"
#include "PluginInstance.hpp"
#include "SavedState.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kFrames = 512;
constexpr int32_t kLaterFrame = 300;
constexpr int32_t kProgramCount = 7;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Calibration row of each program, in program order: MIX BUS -18,
// TRACKING -20, MIX READY -14, MASTER -10, REFERENCE -12, STEREO L | R,
// PROGRAM SLOW.
constexpr double kProgramCalibration[kProgramCount] = { 1, 0, 3, 5, 4, 1, 1 };

enum class Where { FrameZero, LaterFrame, Flush };

struct Case {
    std::string name;
    const char* title; // the parameter the host changes
    double normalised;
    Where where;
    int program;        // the program the saved state names afterwards; -1: not looked at
    const char* symbol; // a parameter the saved state holds afterwards
    double value;
};

void PrintTo(const Case& change, std::ostream* out) { *out << change.name; }

std::vector<Case> everyCase()
{
    const struct {
        Where where;
        const char* name;
    } places[] = { { Where::FrameZero, "AtFrameZero" }, { Where::LaterFrame, "LaterInBlock" }, { Where::Flush, "InFlush" } };

    std::vector<Case> cases;
    for (int program = 0; program < kProgramCount; ++program)
        for (const auto& place : places)
            cases.push_back({ "Program" + std::to_string(program) + place.name, "Current Program", program / 6.0,
                              place.where, program, "calibration", kProgramCalibration[program] });

    // Values no program list has: the nearest end is chosen.
    const struct {
        const char* name;
        double normalised;
        int program;
    } hostile[] = { { "NaN", kNaN, 0 }, { "BelowRange", -1.0, 0 }, { "AboveRange", 2.0, 6 } };
    for (const auto& value : hostile)
        for (const Where where : { Where::FrameZero, Where::Flush })
            cases.push_back({ std::string("Program") + value.name + (where == Where::Flush ? "InFlush" : "AtFrameZero"),
                              "Current Program", value.normalised, where, value.program, "calibration",
                              kProgramCalibration[value.program] });

    // +6 dB on the Input range of -24..+24 dB.
    cases.push_back({ "InputInFlush", "Input", 0.625, Where::Flush, -1, "input", 6.0 });
    return cases;
}

class ProcessorChanges : public ::testing::TestWithParam<Case>
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        sModule = HostModule::load(TARNVU_VST3_BUNDLE, error);
        sLoadError = error;
    }

    static void TearDownTestSuite() { sModule.reset(); }

    void SetUp() override
    {
        ASSERT_NE(sModule, nullptr) << sLoadError;
        std::string error;
        fInstance = PluginInstance::create(*sModule, error);
        ASSERT_NE(fInstance, nullptr) << error;
        ASSERT_TRUE(fInstance->startProcessing(kRate, kFrames, error)) << error;

        for (int32_t i = 0; i < kFrames; ++i)
        {
            const float sample = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 1000.0 * i / kRate));
            fInputL[i] = fInputR[i] = sample;
        }

        // The plug-in adds a queue and a point per reported parameter; they are
        // made once here so that the list never grows inside a counted call.
        for (const ParameterEntry& entry : fInstance->parameters())
            fOutputChanges.add(entry.id, 0, 0.0);
        fOutputChanges.clear();
    }

    // One process call as a host makes it, with a tone in a block of frames
    // and, for a flush, no audio buses at all; only the call itself is counted.
    Tally process(int32_t frames)
    {
        const bool flush = frames == 0;
        const StereoBlock block { { flush ? nullptr : fInputL, flush ? nullptr : fInputR },
                                  { flush ? nullptr : fOutputL, flush ? nullptr : fOutputR },
                                  frames };
        Tally tally;
        tarnvu_counting_start();
        const v3_result result = fInstance->processOnly(block, fInputChanges, &fOutputChanges);
        tally.add(tarnvu_counting_stop());
        EXPECT_EQ(result, V3_OK);
        return tally;
    }

    // The component's saved state holds `expected` for `key`.
    void expectSaved(const std::string& key, double expected)
    {
        std::vector<uint8_t> state;
        ASSERT_EQ(fInstance->saveState(state), V3_OK);
        double saved = kNaN;
        ASSERT_TRUE(savedValue(state, key, saved)) << key << " missing from the saved state";
        EXPECT_NEAR(saved, expected, 1e-4) << key << " in the saved state";
    }

    std::unique_ptr<PluginInstance> fInstance;
    ParameterChanges fInputChanges;
    ParameterChanges fOutputChanges;

private:
    float fInputL[kFrames] = {}, fInputR[kFrames] = {}, fOutputL[kFrames] = {}, fOutputR[kFrames] = {};
    static std::unique_ptr<HostModule> sModule;
    static std::string sLoadError;
};

std::unique_ptr<HostModule> ProcessorChanges::sModule;
std::string ProcessorChanges::sLoadError;

TEST_P(ProcessorChanges, AllocateNothingTakeNoLockAndTakeEffect)
{
    const Case& change = GetParam();
    const ParameterEntry* const program = fInstance->findParameter("Current Program");
    const ParameterEntry* const changed = fInstance->findParameter(change.title);
    ASSERT_NE(program, nullptr);
    ASSERT_NE(changed, nullptr) << change.title;

    // Another program first, one whose calibration differs too, so the
    // change has something to undo.
    const int earlierProgram = change.program == 3 ? 1 : 3;
    fInputChanges.add(program->id, 0, earlierProgram / 6.0);
    {
        SCOPED_TRACE("block choosing the earlier program");
        expectNoHeapOrLockCalls(process(kFrames));
    }
    expectSaved("__dpf_program__", earlierProgram);

    fInputChanges.clear();
    fInputChanges.add(changed->id, change.where == Where::LaterFrame ? kLaterFrame : 0, change.normalised);
    {
        SCOPED_TRACE("call carrying the change");
        expectNoHeapOrLockCalls(process(change.where == Where::Flush ? 0 : kFrames));
    }

    fInputChanges.clear();
    {
        SCOPED_TRACE("block after the change");
        expectNoHeapOrLockCalls(process(kFrames));
    }

    if (change.program >= 0)
        expectSaved("__dpf_program__", change.program);
    expectSaved(change.symbol, change.value);
}

INSTANTIATE_TEST_SUITE_P(Realtime, ProcessorChanges, ::testing::ValuesIn(everyCase()),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

} // namespace
