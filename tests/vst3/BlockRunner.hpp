// Feeds a processing instance block by block, as a host's audio thread does:
// host edits go to the controller and into the next block's input changes,
// and the output parameter changes that come back are kept per parameter.
#ifndef TARNVU_VST3HOST_BLOCK_RUNNER_HPP
#define TARNVU_VST3HOST_BLOCK_RUNNER_HPP

#include "PluginInstance.hpp"

#include <functional>
#include <map>
#include <vector>

// Fills the two input channels of one block; `firstFrame` counts from the
// start of the run.
using SignalSource = std::function<void(int64_t firstFrame, float* left, float* right, int32_t frames)>;

// A sine of the given peak amplitude and frequency in both channels.
SignalSource sineSource(double amplitude, double frequency, double sampleRate);

class BlockRunner
{
public:
    BlockRunner(PluginInstance& instance, int32_t blockSize);

    // An edit by the host: the controller takes it now, the processor at
    // `offset` (the first frame unless given) of the next block.
    void edit(v3_param_id id, double normalised, int32_t offset = 0);

    // Processes `frames` frames of `source` (the last block may be shorter).
    // Returns false if the plug-in reported an error for a block.
    bool run(int64_t frames, const SignalSource& source);

    // A block of no frames, as hosts send to pass changes while no audio
    // runs; it carries the pending edits. False if the plug-in refused it.
    bool runEmptyBlock();

    // The same without audio buses, as the SDK sends a parameter flush.
    bool runFlush();

    // Whether the blocks from now on carry a list for output changes. It is
    // optional in VST3, and some hosts pass none.
    void passOutputList(bool passed) { fPassOutputList = passed; }

    // The last normalised value an output change reported for `id`; false
    // when none ever came.
    bool lastOutput(v3_param_id id, double& normalised) const;
    const std::map<v3_param_id, double>& lastOutputs() const { return fLastOutputs; }

    // Every output change and output sample so far was a finite number.
    bool outputsFinite() const { return fOutputsFinite; }
    bool audioFinite() const { return fAudioFinite; }

    // Output level relative to the input over the last block, in dB, from the
    // left channel.
    double lastBlockGainDb() const;

    // The last block with frames: its length, and one output channel (valid
    // for that many samples).
    int32_t lastBlockFrames() const { return fLastFrames; }
    const std::vector<float>& lastBlockOutput(int channel) const { return fOutput[channel]; }

private:
    StereoBlock channelBlock(int32_t frames);
    v3_result processBlock(const StereoBlock& block);

    PluginInstance& fInstance;
    int32_t fBlockSize;
    int64_t fFramesDone = 0;
    std::vector<float> fInput[2];
    std::vector<float> fOutput[2];
    int32_t fLastFrames = 0;
    ParameterChanges fInputChanges;
    ParameterChanges fOutputChanges;
    std::map<v3_param_id, double> fLastOutputs;
    bool fPassOutputList = true;
    bool fOutputsFinite = true;
    bool fAudioFinite = true;
};

#endif
