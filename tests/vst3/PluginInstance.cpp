/*
 * Builds, drives and tears down one VST3 plug-in instance through the travesty C interfaces.
 * create() runs createComponent, then attachController, which may create, initialise, connect and
 * synchronise a separate controller, then readParameters, which caches the controller's list. The
 * flags for initialisation, connection, activity and processing record which steps succeeded. The
 * destructor therefore undoes only those steps, in reverse: stop processing, release the
 * controller, then the processor and the component. Parameter calls forward to the controller,
 * state goes through MemoryStream, and process() wraps processOnly and feeds the plug-in's output
 * changes back to the controller.
 */
#include "PluginInstance.hpp"

std::unique_ptr<PluginInstance> PluginInstance::create(const HostModule& module, std::string& error)
{
    std::unique_ptr<PluginInstance> instance(new PluginInstance());
    // On either failure the unique_ptr deletes the partial instance, and the destructor releases
    // what was created up to that step.
    if (!instance->createComponent(module, error) || !instance->attachController(module, error))
        return nullptr;
    instance->readParameters();
    return instance;
}

bool PluginInstance::createComponent(const HostModule& module, std::string& error)
{
    const ClassEntry* const effect = module.findClass(kAudioEffectCategory);
    if (effect == nullptr)
    {
        error = std::string("the factory offers no \"") + kAudioEffectCategory + "\"";
        return false;
    }

    v3_plugin_factory** const factory = module.factory();
    if (v3_cpp_obj(factory)->create_instance(factory, effect->id, v3_component_iid,
                                             reinterpret_cast<void**>(&fComponent)) != V3_OK
        || fComponent == nullptr)
    {
        // Cleared so the destructor never unreferences whatever the failed call left in the
        // pointer.
        fComponent = nullptr;
        error = "the factory cannot create the component";
        return false;
    }

    // The destructor calls terminate only when this is true, so a component that refused to
    // initialise is just unreferenced.
    fComponentInitialised = v3_cpp_obj_initialize(fComponent, nullptr) == V3_OK;
    if (!fComponentInitialised)
    {
        error = "the component refuses to initialise";
        return false;
    }

    // The query adds a reference to fProcessor, which the destructor drops.
    if (v3_cpp_obj_query_interface(fComponent, v3_audio_processor_iid, &fProcessor) != V3_OK || fProcessor == nullptr)
    {
        fProcessor = nullptr;
        error = "the component has no audio processor";
        return false;
    }
    return true;
}

// As hosts do: a component that is its own controller answers the query;
// otherwise the controller class it names is created separately.
bool PluginInstance::attachController(const HostModule& module, std::string& error)
{
    // When the component answers, fControllerIsSeparate and fControllerInitialised stay false. The
    // object is then unreferenced but not terminated in releaseController, because the component's
    // own terminate covers it, and restoreState does not send it the state a second time.
    if (v3_cpp_obj_query_interface(fComponent, v3_edit_controller_iid, &fController) == V3_OK && fController != nullptr)
        return true;
    // Cleared in case the failed query left a value.
    fController = nullptr;

    v3_tuid controllerId {};
    // The id must name one of the factory's own classes before anything is created from it.
    if (v3_cpp_obj(fComponent)->get_controller_class_id(fComponent, controllerId) != V3_OK
        || module.findClass(controllerId) == nullptr)
    {
        error = "the component is no controller and names no controller class of the factory";
        return false;
    }

    v3_plugin_factory** const factory = module.factory();
    if (v3_cpp_obj(factory)->create_instance(factory, controllerId, v3_edit_controller_iid,
                                             reinterpret_cast<void**>(&fController)) != V3_OK
        || fController == nullptr)
    {
        fController = nullptr;
        error = "the factory cannot create the controller class";
        return false;
    }
    // Set as soon as the separate object exists, before the steps that may still fail.
    fControllerIsSeparate = true;

    fControllerInitialised = v3_cpp_obj_initialize(fController, nullptr) == V3_OK;
    if (!fControllerInitialised)
    {
        error = "the controller refuses to initialise";
        return false;
    }
    if (!connectSeparateController(error))
        return false;

    // The controller starts from the component's state, as in a host.
    std::vector<uint8_t> state;
    // These bytes are what a host would load into both objects, so the controller starts with the
    // same parameter values.
    if (saveState(state) != V3_OK)
    {
        error = "the component cannot save its state for the controller";
        return false;
    }
    MemoryStream stream(state);
    // The stream is built from the saved bytes, so the controller reads the whole state.
    if (v3_cpp_obj(fController)->set_component_state(fController, stream.asInterface()) != V3_OK)
    {
        error = "the controller refuses the component's state";
        return false;
    }
    return true;
}

bool PluginInstance::connectSeparateController(std::string& error)
{
    // Both are queried before the check, so any reference obtained is stored and later released,
    // even when the other point is missing.
    if (v3_cpp_obj_query_interface(fComponent, v3_connection_point_iid, &fComponentPoint) != V3_OK)
        fComponentPoint = nullptr;
    if (v3_cpp_obj_query_interface(fController, v3_connection_point_iid, &fControllerPoint) != V3_OK)
        fControllerPoint = nullptr;
    if (fComponentPoint == nullptr || fControllerPoint == nullptr)
    {
        error = "component or controller has no connection point";
        return false;
    }

    // The connections run in both directions. If the first fails, the second is not tried. Without
    // fConnected, releaseController skips disconnect but still releases both points.
    fConnected = v3_cpp_obj(fComponentPoint)->connect(fComponentPoint, fControllerPoint) == V3_OK
              && v3_cpp_obj(fControllerPoint)->connect(fControllerPoint, fComponentPoint) == V3_OK;
    if (!fConnected)
        error = "component and controller refuse to connect";
    return fConnected;
}

void PluginInstance::readParameters()
{
    // A negative count runs no iterations. Entries whose info the controller refuses are skipped,
    // so positions in fParameters can differ from controller indexes; lookups go by title or id.
    const int32_t count = v3_cpp_obj(fController)->get_parameter_count(fController);
    for (int32_t i = 0; i < count; ++i)
    {
        v3_param_info info {};
        if (v3_cpp_obj(fController)->get_parameter_info(fController, i, &info) != V3_OK)
            continue;
        // title and units are fixed arrays of 128 UTF-16 units, hence the length passed.
        fParameters.push_back(ParameterEntry {
            info.param_id,
            fromUtf16(info.title, 128),
            fromUtf16(info.units, 128),
            info.step_count,
            info.default_normalised_value,
            info.flags,
        });
    }
}

PluginInstance::~PluginInstance()
{
    // Processing stops before anything is released. The separate controller is disconnected and
    // terminated before the component it is connected to.
    stopProcessing();
    releaseController();
    if (fProcessor != nullptr)
        v3_cpp_obj_unref(fProcessor);
    if (fComponent != nullptr)
    {
        if (fComponentInitialised)
            v3_cpp_obj_terminate(fComponent);
        v3_cpp_obj_unref(fComponent);
    }
}

void PluginInstance::stopProcessing()
{
    // Processing is switched off before deactivation, the reverse of startProcessing.
    if (fProcessing)
        v3_cpp_obj(fProcessor)->set_processing(fProcessor, 0);
    if (fActive)
        v3_cpp_obj(fComponent)->set_active(fComponent, 0);
    fProcessing = fActive = false;
}

void PluginInstance::releaseController()
{
    // Only a pair that connected both ways is disconnected.
    if (fConnected)
    {
        v3_cpp_obj(fComponentPoint)->disconnect(fComponentPoint, fControllerPoint);
        v3_cpp_obj(fControllerPoint)->disconnect(fControllerPoint, fComponentPoint);
    }
    if (fComponentPoint != nullptr)
        v3_cpp_obj_unref(fComponentPoint);
    if (fControllerPoint != nullptr)
        v3_cpp_obj_unref(fControllerPoint);
    if (fController != nullptr)
    {
        if (fControllerInitialised)
            v3_cpp_obj_terminate(fController);
        v3_cpp_obj_unref(fController);
    }
    // Cleared so that a repeated call releases nothing twice.
    fComponentPoint = fControllerPoint = nullptr;
    fController = nullptr;
    fConnected = false;
}

const ParameterEntry* PluginInstance::findParameter(const std::string& title) const
{
    for (const ParameterEntry& entry : fParameters)
        if (entry.title == title)
            return &entry;
    return nullptr;
}

double PluginInstance::plainToNormalised(const v3_param_id id, const double plain) const
{
    // All conversions and values come from the plug-in's controller; no scaling is done here.
    return v3_cpp_obj(fController)->plain_parameter_to_normalised(fController, id, plain);
}

double PluginInstance::normalisedToPlain(const v3_param_id id, const double normalised) const
{
    return v3_cpp_obj(fController)->normalised_parameter_to_plain(fController, id, normalised);
}

double PluginInstance::normalised(const v3_param_id id) const
{
    return v3_cpp_obj(fController)->get_parameter_normalised(fController, id);
}

double PluginInstance::plain(const v3_param_id id) const
{
    // Reads the controller's stored normalised value and converts it, so the plain value reflects
    // edits the controller accepted.
    return normalisedToPlain(id, normalised(id));
}

v3_result PluginInstance::setNormalised(const v3_param_id id, const double normalised)
{
    return v3_cpp_obj(fController)->set_parameter_normalised(fController, id, normalised);
}

std::string PluginInstance::valueText(const v3_param_id id, const double normalised) const
{
    v3_str_128 text {};
    // A refused call and an empty display text both yield an empty string.
    if (v3_cpp_obj(fController)->get_parameter_string_for_value(fController, id, normalised, text) != V3_OK)
        return std::string();
    return fromUtf16(text, 128);
}

v3_result PluginInstance::saveState(std::vector<uint8_t>& bytes) const
{
    MemoryStream stream;
    const v3_result result = v3_cpp_obj(fComponent)->get_state(fComponent, stream.asInterface());
    // The bytes are handed back even when get_state fails; the result code tells the caller
    // whether they hold a state.
    bytes = stream.bytes();
    return result;
}

v3_result PluginInstance::restoreState(const std::vector<uint8_t>& bytes)
{
    MemoryStream stream(bytes);
    const v3_result result = v3_cpp_obj(fComponent)->set_state(fComponent, stream.asInterface());
    // A component that is its own controller already took the state through set_state.
    if (!fControllerIsSeparate)
        return result;

    // A fresh stream over the same bytes, because the first one was consumed by the component.
    MemoryStream controllerStream(bytes);
    const v3_result controllerResult
        = v3_cpp_obj(fController)->set_component_state(fController, controllerStream.asInterface());
    // The component's failure wins; otherwise the controller's result is returned.
    return result != V3_OK ? result : controllerResult;
}

bool PluginInstance::startProcessing(const double sampleRate, const int32_t maxBlock, std::string& error)
{
    // One stereo bus each way, left and right speaker bits.
    v3_speaker_arrangement inputs = V3_SPEAKER_L | V3_SPEAKER_R;
    v3_speaker_arrangement outputs = V3_SPEAKER_L | V3_SPEAKER_R;
    if (v3_cpp_obj(fProcessor)->set_bus_arrangements(fProcessor, &inputs, 1, &outputs, 1) != V3_OK)
    {
        error = "the processor refuses stereo in and out";
        return false;
    }

    v3_component* const component = v3_cpp_obj(fComponent);
    // Audio input and output bus 0 are switched on.
    if (component->activate_bus(fComponent, V3_AUDIO, V3_INPUT, 0, 1) != V3_OK
        || component->activate_bus(fComponent, V3_AUDIO, V3_OUTPUT, 0, 1) != V3_OK)
    {
        error = "the component refuses to activate its audio buses";
        return false;
    }

    // The fields are process mode, sample size, largest block and sample rate. Realtime mode and
    // 32-bit samples match what processOnly passes.
    v3_process_setup setup { V3_REALTIME, V3_SAMPLE_32, maxBlock, sampleRate };
    if (v3_cpp_obj(fProcessor)->setup_processing(fProcessor, &setup) != V3_OK)
    {
        error = "the processor refuses the processing set-up";
        return false;
    }

    // fActive is kept apart from fProcessing so that stopProcessing still deactivates when
    // set_processing fails. If set_active succeeds and set_processing fails, the call returns
    // false and later only set_active(0) is sent.
    fActive = component->set_active(fComponent, 1) == V3_OK;
    fProcessing = fActive && v3_cpp_obj(fProcessor)->set_processing(fProcessor, 1) == V3_OK;
    if (!fProcessing)
        error = "the plug-in refuses to activate or to start processing";
    return fProcessing;
}

v3_result PluginInstance::process(const StereoBlock& block, ParameterChanges& inputChanges,
                                  ParameterChanges* const outputChanges)
{
    const v3_result result = processOnly(block, inputChanges, outputChanges);
    if (outputChanges == nullptr)
        return result;

    // Only each queue's last point is sent: a queue with points 0.2 then 0.7 leaves the controller
    // at 0.7. Empty queues are skipped.
    for (int32_t i = 0; i < outputChanges->count(); ++i)
    {
        const ParameterQueue& queue = outputChanges->queueAt(i);
        if (queue.pointCount() > 0)
            setNormalised(queue.id(), queue.lastValue());
    }
    return result;
}

v3_result PluginInstance::processOnly(const StereoBlock& block, ParameterChanges& inputChanges,
                                      ParameterChanges* const outputChanges)
{
    // The bus structure takes non-const channel pointers, so the input pointers are cast.
    float* inputChannels[2] = { const_cast<float*>(block.input[0]), const_cast<float*>(block.input[1]) };
    float* outputChannels[2] = { block.output[0], block.output[1] };

    v3_audio_bus_buffers inputBus {};
    inputBus.num_channels = 2;
    inputBus.channel_buffers_32 = inputChannels;
    v3_audio_bus_buffers outputBus {};
    outputBus.num_channels = 2;
    outputBus.channel_buffers_32 = outputChannels;

    // Clearing before the call keeps queues from the previous block out of this block's report.
    if (outputChanges != nullptr)
        outputChanges->clear();

    v3_process_data data {};
    data.process_mode = V3_REALTIME;
    data.symbolic_sample_size = V3_SAMPLE_32;
    data.nframes = block.frames;
    // Buses are left out only when the block has no frames and a null first input; a zero-frame
    // block with buffers still carries them.
    if (block.frames > 0 || block.input[0] != nullptr)
    {
        data.num_input_buses = 1;
        data.num_output_buses = 1;
        data.inputs = &inputBus;
        data.outputs = &outputBus;
    }
    data.input_params = inputChanges.asInterface();
    data.output_params = outputChanges != nullptr ? outputChanges->asInterface() : nullptr;

    return v3_cpp_obj(fProcessor)->process(fProcessor, &data);
}
