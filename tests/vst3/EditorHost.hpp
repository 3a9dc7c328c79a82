// The host side of a plug-in editor: the host application that makes message
// and attribute objects for the plug-in, the component handler that receives
// the user's edits, and the frame with its run loop that the editor's view
// lives in (X11 embedding, timers and file-descriptor handlers).
#ifndef TARNVU_VST3HOST_EDITOR_HOST_HPP
#define TARNVU_VST3HOST_EDITOR_HOST_HPP

#include "travesty/edit_controller.h"
#include "travesty/host.h"
#include "travesty/message.h"
#include "travesty/view.h"

#include <string>
#include <vector>

// An object as a plug-in sees it: a pointer to the function table, then the
// C++ object behind it.
template <class Table, class Owner>
struct EditorInterface {
    const Table* table;
    Owner* owner;
};

template <class Table, class Owner>
Owner* ownerOf(void* self)
{
    return static_cast<EditorInterface<Table, Owner>*>(self)->owner;
}

class EditorHostApplication
{
public:
    v3_funknown** asContext() { return reinterpret_cast<v3_funknown**>(&fFace); }

    struct Table;

private:
    EditorInterface<v3_host_application_cpp, EditorHostApplication> fFace { &kTable, this };
    static const v3_host_application_cpp kTable;
};

// One edit call as the host received it.
struct HostEdit {
    enum Kind { kBegin, kPerform, kEnd };
    Kind kind;
    v3_param_id id;
    double normalised;
};

// The kit's headers give no table type for the component handler.
struct ComponentHandlerTable : v3_funknown {
    v3_component_handler handler;
};

class RecordingComponentHandler
{
public:
    v3_component_handler** asInterface() { return reinterpret_cast<v3_component_handler**>(&fFace); }
    std::vector<HostEdit>& edits() { return fEdits; }

private:
    friend struct ComponentHandlerCalls;
    std::vector<HostEdit> fEdits;
    EditorInterface<ComponentHandlerTable, RecordingComponentHandler> fFace { &kTable, this };
    static const ComponentHandlerTable kTable;
};

// The window frame a host gives an editor view, with the run loop the kit
// asks for on Linux: timers and file-descriptor handlers that `run` drives.
class EditorFrame
{
public:
    v3_plugin_frame** asInterface() { return reinterpret_cast<v3_plugin_frame**>(&fFrameFace); }

    // One turn of the loop: every timer fires once, every handler is told
    // its descriptor is set.
    void runOnce();

    int resizeRequests() const { return fResizeRequests; }

private:
    friend struct FrameCalls;
    struct Handler {
        v3_event_handler** handler;
        int fd;
    };
    std::vector<v3_timer_handler**> fTimers;
    std::vector<Handler> fHandlers;
    int fResizeRequests = 0;
    EditorInterface<v3_plugin_frame_cpp, EditorFrame> fFrameFace { &kFrameTable, this };
    EditorInterface<v3_run_loop_cpp, EditorFrame> fLoopFace { &kLoopTable, this };
    static const v3_plugin_frame_cpp kFrameTable;
    static const v3_run_loop_cpp kLoopTable;
};

#endif
