// The engine as the kit's bindings create it: through the kit's exporter, at a
// sample rate the test chooses.
#ifndef TARNVU_TESTS_KIT_ENGINE_HPP
#define TARNVU_TESTS_KIT_ENGINE_HPP

#include "DistrhoPluginInternal.hpp"
#include "TarnVUPlugin.hpp"

#include <memory>
#include <vector>

START_NAMESPACE_DISTRHO

// Read access to the derived values and meter state for the unit tests.
struct TarnVUPluginProbe {
    TarnVUPlugin& engine;

    void initParameter(uint32_t index, Parameter& parameter) { engine.initParameter(index, parameter); }
    void initProgramName(uint32_t index, String& name) { engine.initProgramName(index, name); }
    void sampleRateChanged(double rate) { engine.sampleRateChanged(rate); }
    float parameterValue(uint32_t index) const { return engine.getParameterValue(index); }
    // The kit guards the program index itself; this reaches the engine's own rule.
    void loadProgram(uint32_t index) { engine.loadProgram(index); }

    float omega() const { return engine.fOmega; }
    float meterGain() const { return engine.fMeterGain; }
    float gainSmooth() const { return engine.fGainSmooth; }
    float peakRelease() const { return engine.fPeakRelease; }
    int32_t peakHoldSamples() const { return engine.fPeakHoldSamples; }
    float peakThresholdGain() const { return engine.fPeakThresholdGain; }
    int32_t ledHoldSamples() const { return engine.fLedHoldSamples; }
    float invSampleRate() const { return engine.fInvSampleRate; }
    float inputGain() const { return engine.fInputGain; }
    float outputGain() const { return engine.fOutputGain; }
    float heldPeak() const { return engine.fHeldPeak; }
    float needleVel1() const { return engine.fNeedleVel1; }
    float polyphase(int phase, int tap) const { return engine.fPolyphase[phase][tap]; }
};

class KitEngine
{
public:
    explicit KitEngine(double sampleRate = 48000.0, uint32_t bufferSize = 512)
    {
        d_nextSampleRate = sampleRate;
        d_nextBufferSize = bufferSize;
        fExporter.reset(new PluginExporter(nullptr, nullptr, nullptr, nullptr));
    }

    PluginExporter& kit() { return *fExporter; }
    TarnVUPluginProbe probe() const
    {
        return TarnVUPluginProbe { *static_cast<TarnVUPlugin*>(fExporter->getInstancePointer()) };
    }

    float get(uint32_t index) const { return fExporter->getParameterValue(index); }
    void set(uint32_t index, float value) { fExporter->setParameterValue(index, value); }

    // Runs one block of separate stereo buffers; the outputs land in outL/outR.
    void process(const float* left, const float* right, uint32_t frames)
    {
        outL.assign(frames, 0.0f);
        outR.assign(frames, 0.0f);
        const float* inputs[2] = { left, right };
        float* outputs[2] = { outL.data(), outR.data() };
        fExporter->run(inputs, outputs, frames);
    }

    std::vector<float> outL, outR;

private:
    std::unique_ptr<PluginExporter> fExporter;
};

END_NAMESPACE_DISTRHO

#endif
