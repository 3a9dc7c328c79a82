// Host-side objects that a plug-in calls back into: a byte stream for states
// and the parameter-change lists passed with every processing call.
#ifndef TARNVU_VST3HOST_HOST_OBJECTS_HPP
#define TARNVU_VST3HOST_HOST_OBJECTS_HPP

#include "travesty/audio_processor.h"
#include "travesty/bstream.h"

#include <cstdint>
#include <deque>
#include <vector>

// The object layout the plug-in expects: the interface pointer points at a
// pointer to the function table; `owner` leads back to the C++ object.
template <class Table, class Owner>
struct HostInterface {
    const Table* table;
    Owner* owner;
};

// A growable in-memory stream: the plug-in writes its state into it, or reads
// a state (saved or crafted) back from it.
class MemoryStream
{
public:
    MemoryStream() = default;
    explicit MemoryStream(std::vector<uint8_t> bytes);
    MemoryStream(const MemoryStream&) = delete;
    MemoryStream& operator=(const MemoryStream&) = delete;

    v3_bstream** asInterface() { return reinterpret_cast<v3_bstream**>(&fFace); }
    const std::vector<uint8_t>& bytes() const { return fBytes; }

    int32_t read(void* buffer, int32_t count);
    int32_t write(const void* buffer, int32_t count);
    bool seek(int64_t position, int32_t mode, int64_t* result);
    int64_t tell() const { return fPosition; }

    struct Table;

private:
    std::vector<uint8_t> fBytes;
    int64_t fPosition = 0;
    HostInterface<Table, MemoryStream> fFace { &kTable, this };
    static const Table kTable;
};

// One parameter's points within a block.
class ParameterQueue
{
public:
    ParameterQueue() = default;
    ParameterQueue(const ParameterQueue&) = delete;
    ParameterQueue& operator=(const ParameterQueue&) = delete;

    void reset(v3_param_id id);
    v3_param_id id() const { return fId; }
    int32_t pointCount() const { return static_cast<int32_t>(fPoints.size()); }
    bool point(int32_t index, int32_t* offset, double* value) const;
    int32_t addPoint(int32_t offset, double value);
    double lastValue() const { return fPoints.back().value; }

    v3_param_value_queue** asInterface() { return reinterpret_cast<v3_param_value_queue**>(&fFace); }

    struct Table;

private:
    struct Point {
        int32_t offset;
        double value;
    };

    v3_param_id fId = 0;
    std::vector<Point> fPoints;
    HostInterface<Table, ParameterQueue> fFace { &kTable, this };
    static const Table kTable;
};

// The changes of one block: filled by the host for the input list, by the
// plug-in for the output list. Queues keep their addresses (the plug-in holds
// on to them within a call) and are reused from block to block.
class ParameterChanges
{
public:
    ParameterChanges() = default;
    ParameterChanges(const ParameterChanges&) = delete;
    ParameterChanges& operator=(const ParameterChanges&) = delete;

    void clear() { fUsed = 0; }
    void add(v3_param_id id, int32_t offset, double value);

    int32_t count() const { return fUsed; }
    ParameterQueue& queueAt(int32_t index) { return fQueues[static_cast<size_t>(index)]; }
    const ParameterQueue& queueAt(int32_t index) const { return fQueues[static_cast<size_t>(index)]; }
    ParameterQueue* queueFor(v3_param_id id);
    ParameterQueue& addQueue(v3_param_id id, int32_t* index);

    v3_param_changes** asInterface() { return reinterpret_cast<v3_param_changes**>(&fFace); }

    struct Table;

private:
    std::deque<ParameterQueue> fQueues;
    int32_t fUsed = 0;
    HostInterface<Table, ParameterChanges> fFace { &kTable, this };
    static const Table kTable;
};

#endif
