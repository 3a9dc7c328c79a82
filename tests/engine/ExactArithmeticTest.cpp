// The engine works on phases and channels side by side; this plain model does
// every sum one product at a time in the documented order. Both must agree to
// the last bit.
#include "KitEngine.hpp"
#include "Signals.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace DISTRHO;
using namespace tarnvu;

namespace {

// Holds the same state the engine keeps: a 12-sample circular history per channel, the held peak
// with its countdown, and the needle's position and velocity.
struct PlainModel {
    float history[2][12] = {};
    int pos = 0;
    float held = 0.0f;
    int32_t holdCounter = 0;
    float needlePos = 0.0f, needleVel = 0.0f;

    // The new sample enters the history before filtering, then each of the four phases is summed
    // tap by tap from newest to oldest; float addition does not associate, so this order is what
    // allows bit-equality.
    float truePeak(const TarnVUPluginProbe& coefficients, float l, float r)
    {
        float tp = std::max(std::fabs(l), std::fabs(r));
        history[0][pos] = l;
        history[1][pos] = r;
        for (int p = 0; p < 4; ++p)
        {
            float y[2] = { 0.0f, 0.0f };
            for (int ch = 0; ch < 2; ++ch)
                for (int k = 0; k < 12; ++k)
                    y[ch] = y[ch] + coefficients.polyphase(p, k) * history[ch][(pos - k + 12) % 12];
            tp = std::max(tp, std::max(std::fabs(y[1]), std::fabs(y[0])));
        }
        pos = (pos + 1) % 12;
        return tp;
    }

    // A higher peak restarts the countdown; otherwise the count drops, and once it reaches zero
    // the held value is multiplied by release on every later sample while the counter stays at 0.
    void hold(float tp, int32_t holdSamples, float release)
    {
        if (tp > held)
        {
            held = tp;
            holdCounter = holdSamples;
        }
        else if (--holdCounter <= 0)
        {
            held = held * release;
            holdCounter = 0;
        }
    }

    // A damped second-order needle stepped by semi-implicit Euler, velocity first and then
    // position from the new velocity; position is held to 0 through 2.5, and at the floor a
    // negative velocity is dropped.
    void needle(float source, float g, float w, float dt)
    {
        const float w2 = w * w, d = 1.652f * w;
        needleVel = needleVel + ((std::fabs(source) * g - needlePos) * w2 - d * needleVel) * dt;
        const float q = dt * needleVel + needlePos;
        if (q < 0.0f)
        {
            needlePos = 0.0f;
            needleVel = std::max(needleVel, 0.0f);
        }
        else
        {
            needlePos = std::min(q, 2.5f);
        }
    }
};

} // namespace

TEST(ExactArithmetic, EngineMatchesThePlainModelBitForBit)
{
    // A fixed seed gives the same noise, and so the same expected bits, on every run.
    std::mt19937 random(20261214);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    std::vector<float> left(20000), right(20000);
    for (size_t i = 0; i < left.size(); ++i)
    {
        // The envelope ramps from 0.2 to 1.0 over each 5000 samples; the right channel is half the
        // left plus fresh noise, so the channels differ but correlate.
        const float envelope = 0.2f + 0.8f * float(i % 5000) / 5000.0f;
        left[i] = envelope * noise(random);
        right[i] = 0.5f * left[i] + 0.4f * noise(random);
    }

    KitEngine engine;
    engine.set(kParamMode, 0.0f);
    const TarnVUPluginProbe coefficients = engine.probe();
    PlainModel model;
    // The engine runs 100-sample blocks while the model steps one sample at a time; heldPeak and
    // needleVel1 are read through the probe after each block and compared with the model.
    for (size_t i = 0; i < left.size(); i += 100)
    {
        engine.process(&left[i], &right[i], 100);
        for (size_t k = i; k < i + 100; ++k)
        {
            model.hold(model.truePeak(coefficients, left[k], right[k]), coefficients.peakHoldSamples(),
                       coefficients.peakRelease());
            model.needle((left[k] + right[k]) * 0.5f, coefficients.meterGain(), coefficients.omega(),
                         coefficients.invSampleRate());
        }
        ASSERT_EQ(coefficients.heldPeak(), model.held) << "after sample " << i + 99;
        ASSERT_EQ(engine.get(kParamNeedle), model.needlePos) << "after sample " << i + 99;
        ASSERT_EQ(coefficients.needleVel1(), model.needleVel) << "after sample " << i + 99;
    }
}
