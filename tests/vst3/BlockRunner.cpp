/*
 * Drives a plug-in instance through fixed-size stereo blocks. run cuts a frame count into blocks,
 * has the source fill the two input buffers, and hands each block to the instance along with the
 * pending input changes. edit both sets the controller and queues the change, which processBlock
 * passes on once. Output changes that come back are folded into a last value per parameter, and
 * sticky flags remember any non-finite output sample or change.
 */
#include "BlockRunner.hpp"

#include <algorithm>
#include <cmath>

SignalSource sineSource(const double amplitude, const double frequency, const double sampleRate)
{
    // Position is the frame's place within one period: at 1 kHz and 48 kHz the period is 48
    // frames, so frame 100 gives position 4.
    return [=](const int64_t firstFrame, float* const left, float* const right, const int32_t frames) {
        const double step = 2.0 * 3.14159265358979323846 * frequency / sampleRate;
        for (int32_t i = 0; i < frames; ++i)
        {
            // The phase is taken modulo one period so long runs stay exact.
            const double period = sampleRate / frequency;
            const double position = std::fmod(static_cast<double>(firstFrame + i), period);
            left[i] = right[i] = static_cast<float>(amplitude * std::sin(step * position));
        }
    };
}

BlockRunner::BlockRunner(PluginInstance& instance, const int32_t blockSize)
    : fInstance(instance),
      fBlockSize(blockSize)
{
    for (int channel = 0; channel < 2; ++channel)
    {
        fInput[channel].assign(static_cast<size_t>(blockSize), 0.0f);
        fOutput[channel].assign(static_cast<size_t>(blockSize), 0.0f);
    }
}

void BlockRunner::edit(const v3_param_id id, const double normalised, const int32_t offset)
{
    fInstance.setNormalised(id, normalised);
    // The queued change reaches the processor only with the next processed block, and empty blocks
    // and flushes count as blocks.
    fInputChanges.add(id, offset, normalised);
}

bool BlockRunner::run(const int64_t frames, const SignalSource& source)
{
    bool ok = true;
    for (int64_t done = 0; done < frames;)
    {
        // 1000 frames at a block size of 512 give blocks of 512 and 488, so no block is longer
        // than the buffers.
        const int32_t count = static_cast<int32_t>(std::min<int64_t>(fBlockSize, frames - done));
        source(fFramesDone, fInput[0].data(), fInput[1].data(), count);

        // processBlock is called before ok is tested, so one failed block does not stop the later
        // ones from running.
        ok = processBlock(channelBlock(count)) == V3_OK && ok;
        for (int channel = 0; channel < 2; ++channel)
            for (int32_t i = 0; i < count; ++i)
                fAudioFinite = fAudioFinite && std::isfinite(fOutput[channel][static_cast<size_t>(i)]);

        // Only blocks with frames set this, so lastBlockGainDb and lastBlockOutput still see the
        // last audio after an empty block or a flush.
        fLastFrames = count;
        fFramesDone += count;
        done += count;
    }
    return ok;
}

bool BlockRunner::runEmptyBlock()
{
    return processBlock(channelBlock(0)) == V3_OK;
}

bool BlockRunner::runFlush()
{
    return processBlock(StereoBlock { { nullptr, nullptr }, { nullptr, nullptr }, 0 }) == V3_OK;
}

StereoBlock BlockRunner::channelBlock(const int32_t frames)
{
    return StereoBlock { { fInput[0].data(), fInput[1].data() }, { fOutput[0].data(), fOutput[1].data() }, frames };
}

v3_result BlockRunner::processBlock(const StereoBlock& block)
{
    const v3_result result = fInstance.process(block, fInputChanges, fPassOutputList ? &fOutputChanges : nullptr);
    // Cleared after every call, so each edit is delivered in exactly one block.
    fInputChanges.clear();
    if (!fPassOutputList)
        return result;

    for (int32_t q = 0; q < fOutputChanges.count(); ++q)
    {
        const ParameterQueue& queue = fOutputChanges.queueAt(q);
        if (queue.pointCount() == 0)
            continue;
        fLastOutputs[queue.id()] = queue.lastValue();
        fOutputsFinite = fOutputsFinite && std::isfinite(queue.lastValue());
    }
    return result;
}

bool BlockRunner::lastOutput(const v3_param_id id, double& normalised) const
{
    const auto found = fLastOutputs.find(id);
    if (found == fLastOutputs.end())
        return false;
    normalised = found->second;
    return true;
}

double BlockRunner::lastBlockGainDb() const
{
    double inputEnergy = 0.0;
    double outputEnergy = 0.0;
    for (int32_t i = 0; i < fLastFrames; ++i)
    {
        const double in = fInput[0][static_cast<size_t>(i)];
        const double out = fOutput[0][static_cast<size_t>(i)];
        inputEnergy += in * in;
        outputEnergy += out * out;
    }
    return 10.0 * std::log10(outputEnergy / inputEnergy);
}
