// One plug-in instance as a host sets it up: the component with its audio
// processor, and the edit controller, which is either the component itself or
// a separate object joined to it through connection points.
#ifndef TARNVU_VST3HOST_PLUGIN_INSTANCE_HPP
#define TARNVU_VST3HOST_PLUGIN_INSTANCE_HPP

#include "HostModule.hpp"
#include "HostObjects.hpp"

#include "travesty/audio_processor.h"
#include "travesty/component.h"
#include "travesty/edit_controller.h"
#include "travesty/message.h"

#include <memory>
#include <string>
#include <vector>

struct ParameterEntry {
    v3_param_id id;
    std::string title;
    std::string units;
    int32_t stepCount;
    double defaultNormalised;
    int32_t flags;

    bool readOnly() const { return (flags & V3_PARAM_READ_ONLY) != 0; }
    bool hidden() const { return (flags & V3_PARAM_IS_HIDDEN) != 0; }
    bool isList() const { return (flags & V3_PARAM_IS_LIST) != 0; }
};

// A block of no frames with no channels (null buffers) is passed without
// audio buses, as the SDK passes a parameter flush.
struct StereoBlock {
    const float* input[2];
    float* output[2];
    int32_t frames;
};

class PluginInstance
{
public:
    // Creates and initialises the module's audio-effect class. On failure
    // returns null and says why in `error`.
    static std::unique_ptr<PluginInstance> create(const HostModule& module, std::string& error);
    ~PluginInstance();

    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    v3_component** component() const { return fComponent; }
    v3_audio_processor** processor() const { return fProcessor; }
    v3_edit_controller** controller() const { return fController; }
    bool hasSeparateController() const { return fControllerIsSeparate; }

    // Parameters as the controller lists them; looked up by title, since the
    // ids are positions that the kit's own hidden parameters shift.
    const std::vector<ParameterEntry>& parameters() const { return fParameters; }
    const ParameterEntry* findParameter(const std::string& title) const;

    double plainToNormalised(v3_param_id id, double plain) const;
    double normalisedToPlain(v3_param_id id, double normalised) const;
    double normalised(v3_param_id id) const;
    double plain(v3_param_id id) const;
    v3_result setNormalised(v3_param_id id, double normalised);
    std::string valueText(v3_param_id id, double normalised) const;

    // The component's state; restoring also hands it to a separate controller,
    // as a host does. Both return the plug-in's result code.
    v3_result saveState(std::vector<uint8_t>& bytes) const;
    v3_result restoreState(const std::vector<uint8_t>& bytes);

    // Stereo in and out, buses on, set up for `sampleRate` and `maxBlock`,
    // activated and processing. Returns false if the plug-in refused a step.
    bool startProcessing(double sampleRate, int32_t maxBlock, std::string& error);

    // One processing call; the output changes are passed on to the
    // controller, as a host does. A null `outputChanges` passes no list for
    // them, which VST3 allows.
    v3_result process(const StereoBlock& block, ParameterChanges& inputChanges, ParameterChanges* outputChanges);

    // The processor's own call alone, as the host's audio thread makes it.
    v3_result processOnly(const StereoBlock& block, ParameterChanges& inputChanges,
                          ParameterChanges* outputChanges);

private:
    PluginInstance() = default;
    bool createComponent(const HostModule& module, std::string& error);
    bool attachController(const HostModule& module, std::string& error);
    bool connectSeparateController(std::string& error);
    void readParameters();
    void stopProcessing();
    void releaseController();

    v3_component** fComponent = nullptr;
    bool fComponentInitialised = false;
    v3_audio_processor** fProcessor = nullptr;
    v3_edit_controller** fController = nullptr;
    bool fControllerIsSeparate = false;
    bool fControllerInitialised = false;
    v3_connection_point** fComponentPoint = nullptr;
    v3_connection_point** fControllerPoint = nullptr;
    bool fConnected = false;
    bool fActive = false;
    bool fProcessing = false;
    std::vector<ParameterEntry> fParameters;
};

#endif
