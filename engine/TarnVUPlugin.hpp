// The meter engine: gain stage, VU needle ballistics, 4x-oversampled true
// peak with hold and LED, readings published as output parameters.
#ifndef TARNVU_PLUGIN_HPP
#define TARNVU_PLUGIN_HPP

#include "DistrhoPlugin.hpp"
#include "MeterDefinitions.hpp"

START_NAMESPACE_DISTRHO

class TarnVUPlugin : public Plugin
{
public:
    // 4 phases of 12 taps, from a 48-tap prototype.
    static constexpr int kPhases = 4;
    static constexpr int kTaps = 12;

    TarnVUPlugin();
    ~TarnVUPlugin() override;

protected:
    // Identity and declarations (PluginDeclaration.cpp)
    const char* getLabel() const override;
    const char* getDescription() const override;
    const char* getMaker() const override;
    const char* getHomePage() const override;
    const char* getLicense() const override;
    uint32_t getVersion() const override;
    int64_t getUniqueId() const override;
    void initAudioPort(bool input, uint32_t index, AudioPort& port) override;
    void initParameter(uint32_t index, Parameter& parameter) override;
    void initProgramName(uint32_t index, String& programName) override;

    // Parameter and program control (TarnVUPlugin.cpp)
    float getParameterValue(uint32_t index) const override;
    void setParameterValue(uint32_t index, float value) override;
    void loadProgram(uint32_t index) override;
    void activate() override;

    // Processing (ProcessBlock.cpp)
    void run(const float** inputs, float** outputs, uint32_t frames) override;

    void sampleRateChanged(double newSampleRate) override;

private:
    // Lets the unit tests read the derived values and the meter state.
    friend struct TarnVUPluginProbe;

    // Run once, from the constructor; the filter does not depend on the sample rate.
    void designOversamplingFilter();
    void updateCoefficients();
    void resetState();
    float usableParameter(uint32_t index) const;
    float usableGainDb(uint32_t index) const;

    // Inputs are written by setParameterValue and loadProgram; outputs by run and resetState.
    // getParameterValue returns both.
    float fParams[tarnvu::kParamCount];
    float fSampleRate;
    float fInvSampleRate;
    // fOmega, fMeterGain, fGainSmooth, fPeakRelease and the hold lengths come from
    // updateCoefficients; run only reads them.
    float fOmega;
    float fMeterGain;
    float fGainSmooth;
    float fPeakRelease;
    int32_t fPeakHoldSamples;
    // Needle ballistics carried across blocks: run copies them into locals and writes them back at
    // its end.
    float fNeedlePos1;
    float fNeedleVel1;
    float fNeedlePos2;
    float fNeedleVel2;
    // fPolyphase[p][k] is tap k of phase p.
    alignas(16) float fPolyphase[kPhases][kTaps];
    // The 12 newest metered samples per channel. fHistoryPos is the slot the next sample goes
    // into, and run advances it by one per frame, wrapping at 12.
    float fHistoryL[kTaps];
    float fHistoryR[kTaps];
    int32_t fHistoryPos;
    // Linear gain that a true-peak sample must reach to restart the LED's countdown from
    // fLedHoldSamples.
    float fPeakThresholdGain;
    int32_t fLedHoldSamples;
    int32_t fLedCounter;
    // Current smoothed gains, moved toward the Input and Output targets by fGainSmooth each
    // sample.
    float fInputGain;
    float fOutputGain;
    // Linear held peak and the samples left before it starts to release.
    float fHeldPeak;
    int32_t fPeakHoldCounter;

    DISTRHO_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TarnVUPlugin)
};

END_NAMESPACE_DISTRHO

#endif
