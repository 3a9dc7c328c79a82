/*
 * Host-side objects that a plug-in calls through C function tables. Each C++ object holds an
 * EditorInterface, which is a table pointer followed by an owner pointer, and hands the plug-in
 * the address of that pair. Every table entry turns `self` back into its owner through ownerOf and
 * forwards the call. Messages and attribute lists count their references and delete themselves on
 * the last unref. The host application, component handler and frame use ref and unref functions
 * that always return 1 and never delete, so the test code that holds them decides how long they
 * live.
 */
#include "EditorHost.hpp"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

namespace {

// The count is never tracked; the caller's object stays alive however many references the plug-in
// takes.
uint32_t V3_API staticRef(void*)
{
    return 1;
}

// Never deletes, so a plug-in that drops its last reference cannot free an object the test still
// holds.
uint32_t V3_API staticUnref(void*)
{
    return 1;
}

// sizeof is taken of the type, not of the decayed parameter pointer, so the whole id is compared
// byte by byte.
bool matches(const v3_tuid a, const v3_tuid b)
{
    return std::memcmp(a, b, sizeof(v3_tuid)) == 0;
}

// A value the plug-in stores in a message and reads back on the other side.
struct AttributeValue {
    // Each kind has its own slot, so one id can hold an integer, a float, text and bytes at once.
    // A getter for a kind never set under an existing id returns that slot's default (0, 0.0 or no
    // bytes) with V3_OK.
    int64_t integer = 0;
    double number = 0.0;
    // UTF-16 units kept with their terminating 0, which set_string always appends.
    std::vector<int16_t> text;
    std::vector<uint8_t> bytes;
};

// Reference-counted attribute list: it starts with one reference owned by its creator and deletes
// itself when the count reaches 0.
class AttributeList
{
public:
    // The plug-in holds the address of fFace; its first word is the table pointer, which is what
    // v3_cpp_obj reads.
    v3_attribute_list** asInterface() { return reinterpret_cast<v3_attribute_list**>(&fFace); }
    uint32_t ref() { return ++fRefs; }
    uint32_t unref()
    {
        const uint32_t left = --fRefs;
        if (left == 0)
            delete this;
        return left;
    }

    // The setters use operator[], so the first set of an id creates its entry with default slots.
    std::map<std::string, AttributeValue> values;

private:
    // The creator's reference; createInstance and Message hand this one out without adding
    // another.
    uint32_t fRefs = 1;
    // ownerOf reads the owner pointer back from the address the plug-in passes as `self`.
    EditorInterface<v3_attribute_list_cpp, AttributeList> fFace { &kTable, this };
    static const v3_attribute_list_cpp kTable;
};

AttributeList* attributesOf(void* self)
{
    return ownerOf<v3_attribute_list_cpp, AttributeList>(self);
}

// Uses find rather than operator[], so a lookup never inserts; an unknown id gives null and the
// getters answer V3_INVALID_ARG.
const AttributeValue* findValue(void* self, const char* id)
{
    const auto& values = attributesOf(self)->values;
    const auto found = values.find(id);
    return found == values.end() ? nullptr : &found->second;
}

// Each successful query adds a reference that the caller must release. Any other id leaves *obj
// null.
v3_result V3_API attributeQuery(void* self, const v3_tuid iid, void** obj)
{
    if (matches(iid, v3_funknown_iid) || matches(iid, v3_attribute_list_iid)) {
        attributesOf(self)->ref();
        *obj = self;
        return V3_OK;
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
}

// Built once by a lambda from a zero-initialised table, so any slot not assigned here stays null.
const v3_attribute_list_cpp AttributeList::kTable = [] {
    v3_attribute_list_cpp t {};
    t.query_interface = attributeQuery;
    t.ref = [](void* self) -> uint32_t { return attributesOf(self)->ref(); };
    t.unref = [](void* self) -> uint32_t { return attributesOf(self)->unref(); };
    t.attrlist.set_int = [](void* self, const char* id, int64_t value) -> v3_result {
        attributesOf(self)->values[id].integer = value;
        return V3_OK;
    };
    t.attrlist.get_int = [](void* self, const char* id, int64_t* value) -> v3_result {
        const AttributeValue* const v = findValue(self, id);
        if (v == nullptr)
            return V3_INVALID_ARG;
        *value = v->integer;
        return V3_OK;
    };
    t.attrlist.set_float = [](void* self, const char* id, double value) -> v3_result {
        attributesOf(self)->values[id].number = value;
        return V3_OK;
    };
    t.attrlist.get_float = [](void* self, const char* id, double* value) -> v3_result {
        const AttributeValue* const v = findValue(self, id);
        if (v == nullptr)
            return V3_INVALID_ARG;
        *value = v->number;
        return V3_OK;
    };
    // Replaces any earlier text. For example, "ab" is stored as {'a','b',0}.
    t.attrlist.set_string = [](void* self, const char* id, const int16_t* text) -> v3_result {
        std::vector<int16_t>& stored = attributesOf(self)->values[id].text;
        stored.clear();
        for (; *text != 0; ++text)
            stored.push_back(*text);
        stored.push_back(0);
        return V3_OK;
    };
    // `size` is in bytes. count is the smaller of the stored units (terminator included) and
    // size/2, and the last unit copied is forced to 0. Example: stored "abc" is 4 units; size 6
    // allows 3, so 'a','b','c' are copied, then text[2]=0 leaves "ab".
    t.attrlist.get_string = [](void* self, const char* id, int16_t* text, uint32_t size) -> v3_result {
        const AttributeValue* const v = findValue(self, id);
        if (v == nullptr || size == 0)
            return V3_INVALID_ARG;
        const size_t count = std::min<size_t>(v->text.size(), size / sizeof(int16_t));
        std::copy(v->text.begin(), v->text.begin() + static_cast<long>(count), text);
        if (count > 0)
            text[count - 1] = 0;
        return V3_OK;
    };
    // Copies the bytes, so the caller's buffer may be released after the call.
    t.attrlist.set_binary = [](void* self, const char* id, const void* data, uint32_t size) -> v3_result {
        const uint8_t* const bytes = static_cast<const uint8_t*>(data);
        attributesOf(self)->values[id].bytes.assign(bytes, bytes + size);
        return V3_OK;
    };
    // The pointer goes into the list's own vector. It is valid only while the list lives and the
    // bytes of that id are not set again.
    t.attrlist.get_binary = [](void* self, const char* id, const void** data, uint32_t* size) -> v3_result {
        const AttributeValue* const v = findValue(self, id);
        if (v == nullptr)
            return V3_INVALID_ARG;
        *data = v->bytes.data();
        *size = static_cast<uint32_t>(v->bytes.size());
        return V3_OK;
    };
    return t;
}();

// Reference-counted message that owns one reference to the attribute list it creates.
class Message
{
public:
    v3_message** asInterface() { return reinterpret_cast<v3_message**>(&fFace); }
    uint32_t ref() { return ++fRefs; }
    uint32_t unref()
    {
        const uint32_t left = --fRefs;
        if (left == 0) {
            // Only the message's own reference to the list is dropped. If the plug-in took more
            // through query_interface, the list outlives the message.
            fAttributes->unref();
            delete this;
        }
        return left;
    }

    std::string id;
    AttributeList* fAttributes = new AttributeList;

private:
    uint32_t fRefs = 1;
    EditorInterface<v3_message_cpp, Message> fFace { &kTable, this };
    static const v3_message_cpp kTable;
};

Message* messageOf(void* self)
{
    return ownerOf<v3_message_cpp, Message>(self);
}

v3_result V3_API messageQuery(void* self, const v3_tuid iid, void** obj)
{
    if (matches(iid, v3_funknown_iid) || matches(iid, v3_message_iid)) {
        messageOf(self)->ref();
        *obj = self;
        return V3_OK;
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
}

const v3_message_cpp Message::kTable = [] {
    v3_message_cpp t {};
    t.query_interface = messageQuery;
    t.ref = [](void* self) -> uint32_t { return messageOf(self)->ref(); };
    t.unref = [](void* self) -> uint32_t { return messageOf(self)->unref(); };
    // The pointer belongs to `id`; it is invalid once the id is set again or the message is
    // deleted.
    t.msg.get_message_id = [](void* self) -> const char* { return messageOf(self)->id.c_str(); };
    // A null id is stored as an empty string, because a std::string cannot be built from null.
    t.msg.set_message_id = [](void* self, const char* id) { messageOf(self)->id = id != nullptr ? id : ""; };
    // Borrowed, as the interface hands it out: no reference is added.
    t.msg.get_attributes = [](void* self) -> v3_attribute_list** {
        return messageOf(self)->fAttributes->asInterface();
    };
    return t;
}();

} // namespace

// ---------------------------------------------------------------------------

struct EditorHostApplication::Table {
    // No reference is taken, as ref and unref are the static ones.
    static v3_result V3_API query(void* self, const v3_tuid iid, void** obj)
    {
        if (matches(iid, v3_funknown_iid) || matches(iid, v3_host_application_iid)) {
            *obj = self;
            return V3_OK;
        }
        *obj = nullptr;
        return V3_NO_INTERFACE;
    }

    // Widens each ASCII character to one UTF-16 unit. At most 127 are copied, so the terminator
    // lands at index 127 at most and fits the 128-unit field.
    static v3_result V3_API getName(void*, v3_str_128 name)
    {
        const char* const text = "tarnvu-vst3-host";
        size_t i = 0;
        for (; text[i] != 0 && i < 127; ++i)
            name[i] = static_cast<int16_t>(text[i]);
        name[i] = 0;
        return V3_OK;
    }

    // The plug-in asks for messages and attribute lists to talk between its
    // editor and its controller; it owns the reference it gets.
    static v3_result V3_API createInstance(void*, v3_tuid cid, v3_tuid iid, void** obj)
    {
        // Both the class id and the interface id must name the same kind. The new object comes
        // with its initial reference, and any other pair yields null and V3_NO_INTERFACE.
        if (matches(cid, v3_message_iid) && matches(iid, v3_message_iid)) {
            *obj = (new Message)->asInterface();
            return V3_OK;
        }
        if (matches(cid, v3_attribute_list_iid) && matches(iid, v3_attribute_list_iid)) {
            *obj = (new AttributeList)->asInterface();
            return V3_OK;
        }
        *obj = nullptr;
        return V3_NO_INTERFACE;
    }
};

const v3_host_application_cpp EditorHostApplication::kTable = [] {
    v3_host_application_cpp t {};
    t.query_interface = Table::query;
    t.ref = staticRef;
    t.unref = staticUnref;
    t.app.get_name = Table::getName;
    t.app.create_instance = Table::createInstance;
    return t;
}();

// ---------------------------------------------------------------------------

struct ComponentHandlerCalls {
    // Recovers the handler from `self` and returns its log; the friend declaration grants access
    // to fEdits.
    static std::vector<HostEdit>& edits(void* self)
    {
        return ownerOf<ComponentHandlerTable, RecordingComponentHandler>(self)->fEdits;
    }

    static v3_result V3_API query(void* self, const v3_tuid iid, void** obj)
    {
        if (matches(iid, v3_funknown_iid) || matches(iid, v3_component_handler_iid)) {
            *obj = self;
            return V3_OK;
        }
        *obj = nullptr;
        return V3_NO_INTERFACE;
    }
};

// Each edit call is appended in the order it arrives. Begin and end carry no value and record 0.0.
const ComponentHandlerTable RecordingComponentHandler::kTable = [] {
    ComponentHandlerTable t {};
    t.query_interface = ComponentHandlerCalls::query;
    t.ref = staticRef;
    t.unref = staticUnref;
    t.handler.begin_edit = [](void* self, v3_param_id id) -> v3_result {
        ComponentHandlerCalls::edits(self).push_back({ HostEdit::kBegin, id, 0.0 });
        return V3_OK;
    };
    t.handler.perform_edit = [](void* self, v3_param_id id, double value) -> v3_result {
        ComponentHandlerCalls::edits(self).push_back({ HostEdit::kPerform, id, value });
        return V3_OK;
    };
    t.handler.end_edit = [](void* self, v3_param_id id) -> v3_result {
        ComponentHandlerCalls::edits(self).push_back({ HostEdit::kEnd, id, 0.0 });
        return V3_OK;
    };
    // Accepted and not recorded in the log.
    t.handler.restart_component = [](void*, int32_t) -> v3_result { return V3_OK; };
    return t;
}();

// ---------------------------------------------------------------------------

struct FrameCalls {
    // Each face has its own layout, so `self` is read with the matching table type; both lead to
    // the same EditorFrame.
    static EditorFrame* frame(void* self) { return ownerOf<v3_plugin_frame_cpp, EditorFrame>(self); }
    static EditorFrame* loop(void* self) { return ownerOf<v3_run_loop_cpp, EditorFrame>(self); }

    // The frame and its run loop are two faces of one object.
    static v3_result V3_API query(EditorFrame* owner, const v3_tuid iid, void** obj)
    {
        if (matches(iid, v3_funknown_iid) || matches(iid, v3_plugin_frame_iid)) {
            *obj = &owner->fFrameFace;
            return V3_OK;
        }
        if (matches(iid, v3_run_loop_iid)) {
            *obj = &owner->fLoopFace;
            return V3_OK;
        }
        *obj = nullptr;
        return V3_NO_INTERFACE;
    }
};

const v3_plugin_frame_cpp EditorFrame::kFrameTable = [] {
    v3_plugin_frame_cpp t {};
    t.query_interface = [](void* self, const v3_tuid iid, void** obj) -> v3_result {
        return FrameCalls::query(FrameCalls::frame(self), iid, obj);
    };
    t.ref = staticRef;
    t.unref = staticUnref;
    // The view asks for a size of its own; the host agrees and tells it so.
    t.frame.resize_view = [](void* self, v3_plugin_view** view, v3_view_rect* rect) -> v3_result {
        // Counted before forwarding, so a request is counted even when the view refuses it; the
        // view's own result is returned.
        ++FrameCalls::frame(self)->fResizeRequests;
        return v3_cpp_obj(view)->on_size(view, rect);
    };
    return t;
}();

const v3_run_loop_cpp EditorFrame::kLoopTable = [] {
    v3_run_loop_cpp t {};
    t.query_interface = [](void* self, const v3_tuid iid, void** obj) -> v3_result {
        return FrameCalls::query(FrameCalls::loop(self), iid, obj);
    };
    t.ref = staticRef;
    t.unref = staticUnref;
    // Duplicates are kept, so a handler registered twice is called twice per turn; unregistering
    // removes every entry for it.
    t.loop.register_event_handler = [](void* self, v3_event_handler** handler, int fd) -> v3_result {
        FrameCalls::loop(self)->fHandlers.push_back({ handler, fd });
        return V3_OK;
    };
    t.loop.unregister_event_handler = [](void* self, v3_event_handler** handler) -> v3_result {
        auto& handlers = FrameCalls::loop(self)->fHandlers;
        handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                      [handler](const EditorFrame::Handler& h) { return h.handler == handler; }),
                       handlers.end());
        return V3_OK;
    };
    // The interval is ignored; each registered timer fires once per runOnce whatever its period.
    t.loop.register_timer = [](void* self, v3_timer_handler** timer, uint64_t) -> v3_result {
        FrameCalls::loop(self)->fTimers.push_back(timer);
        return V3_OK;
    };
    t.loop.unregister_timer = [](void* self, v3_timer_handler** timer) -> v3_result {
        auto& timers = FrameCalls::loop(self)->fTimers;
        // Removes every occurrence of this timer.
        timers.erase(std::remove(timers.begin(), timers.end(), timer), timers.end());
        return V3_OK;
    };
    return t;
}();

void EditorFrame::runOnce()
{
    // Copies: a handler may unregister itself while it runs.
    const std::vector<Handler> handlers = fHandlers;
    // A handler unregistered by another one during this turn is still called, since the copy was
    // taken first.
    for (const Handler& h : handlers)
        v3_cpp_obj(h.handler)->on_fd_is_set(h.handler, h.fd);
    // Copied after the handlers have run, so a timer that a handler registers fires in this same
    // turn.
    const std::vector<v3_timer_handler**> timers = fTimers;
    for (v3_timer_handler** timer : timers)
        v3_cpp_obj(timer)->on_timer(timer);
}
