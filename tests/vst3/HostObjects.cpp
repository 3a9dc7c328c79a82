/*
 * Implements the host objects a plug-in calls back into: a growable byte stream and
 * parameter-change lists made of per-parameter queues. Each object holds a HostInterface whose
 * table the plug-in calls through. The free functions in each table recover the owning C++ object
 * through `owner` and forward to its member functions. Reference counts stay fixed at one, so only
 * the host decides when an object goes away. ParameterChanges keeps its queues in a deque and
 * reuses them from block to block; `clear` only resets how many are in use.
 */
#include "HostObjects.hpp"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// The plug-in passes back the interface pointer it was given, which is the address of the
// HostInterface itself. Its `owner` member leads back to the C++ object. This works only for
// pointers that came from an asInterface of the matching Owner.
template <class Table, class Owner>
Owner& ownerOf(void* self)
{
    return *static_cast<HostInterface<Table, Owner>*>(self)->owner;
}

// One table serves both the base interface and the object's own interface, so both ids get the
// same pointer. Any other id sets the out pointer to null and returns V3_NO_INTERFACE.
v3_result answerQuery(void* self, const v3_tuid iid, void** obj, const v3_tuid ownIid)
{
    if (v3_tuid_match(iid, v3_funknown_iid) || v3_tuid_match(iid, ownIid))
    {
        *obj = self;
        return V3_OK;
    }
    *obj = nullptr;
    return V3_NO_INTERFACE;
}

// The host owns these objects for as long as the plug-in may use them, so
// reference counting is not needed.
uint32_t V3_API hostRef(void*) { return 1; }
uint32_t V3_API hostUnref(void*) { return 1; }

} // namespace

// --------------------------------------------------------------------------------------------------------------------

struct MemoryStream::Table {
    // The base calls come first and the interface's own calls follow, in the order the plug-in
    // calls through them. Reordering these members would send calls to the wrong functions.
    v3_funknown unknown;
    v3_bstream stream;
};

namespace {

using StreamTable = MemoryStream::Table;

v3_result V3_API streamQuery(void* self, const v3_tuid iid, void** obj)
{
    return answerQuery(self, iid, obj, v3_bstream_iid);
}

// Returns V3_OK even when fewer bytes than asked for were read, including zero at the end of the
// data. The caller learns of the shortfall only through `done`.
v3_result V3_API streamRead(void* self, void* buffer, int32_t count, int32_t* done)
{
    const int32_t n = ownerOf<StreamTable, MemoryStream>(self).read(buffer, count);
    if (done != nullptr)
        *done = n;
    return V3_OK;
}

v3_result V3_API streamWrite(void* self, void* buffer, int32_t count, int32_t* done)
{
    const int32_t n = ownerOf<StreamTable, MemoryStream>(self).write(buffer, count);
    if (done != nullptr)
        *done = n;
    return V3_OK;
}

// An unknown mode, or a target outside the data, becomes V3_INVALID_ARG and leaves the position
// unchanged.
v3_result V3_API streamSeek(void* self, int64_t position, int32_t mode, int64_t* result)
{
    return ownerOf<StreamTable, MemoryStream>(self).seek(position, mode, result) ? V3_OK : V3_INVALID_ARG;
}

v3_result V3_API streamTell(void* self, int64_t* position)
{
    if (position == nullptr)
        return V3_INVALID_ARG;
    *position = ownerOf<StreamTable, MemoryStream>(self).tell();
    return V3_OK;
}

} // namespace

const MemoryStream::Table MemoryStream::kTable = {
    { streamQuery, hostRef, hostUnref },
    { streamRead, streamWrite, streamSeek, streamTell },
};

MemoryStream::MemoryStream(std::vector<uint8_t> bytes)
    : fBytes(std::move(bytes))
{
}

// Copies at most what lies between the position and the end. Example: with 10 bytes at position 8
// and count 5, available is 2, so 2 bytes are copied and the position becomes 10.
int32_t MemoryStream::read(void* const buffer, const int32_t count)
{
    if (buffer == nullptr || count <= 0)
        return 0;
    const int64_t available = static_cast<int64_t>(fBytes.size()) - fPosition;
    const int32_t n = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(count, available)));
    if (n > 0)
        std::memcpy(buffer, fBytes.data() + fPosition, static_cast<size_t>(n));
    fPosition += n;
    return n;
}

// Overwrites in place and grows only as far as needed. Example: at position 4 of 10 bytes, writing
// 3 keeps the size, while writing 8 resizes to 12. Seek never moves past the end, so growth never
// leaves a gap.
int32_t MemoryStream::write(const void* const buffer, const int32_t count)
{
    if (buffer == nullptr || count <= 0)
        return 0;
    const size_t end = static_cast<size_t>(fPosition) + static_cast<size_t>(count);
    if (fBytes.size() < end)
        fBytes.resize(end);
    std::memcpy(fBytes.data() + fPosition, buffer, static_cast<size_t>(count));
    fPosition = static_cast<int64_t>(end);
    return count;
}

// The target may lie anywhere from 0 up to and including the size. Example: with 10 bytes,
// V3_SEEK_END with -2 lands on 8, while V3_SEEK_CUR with +5 from 8 would reach 13 and is refused.
bool MemoryStream::seek(const int64_t position, const int32_t mode, int64_t* const result)
{
    int64_t base = 0;
    if (mode == V3_SEEK_CUR)
        base = fPosition;
    else if (mode == V3_SEEK_END)
        base = static_cast<int64_t>(fBytes.size());
    else if (mode != V3_SEEK_SET)
        return false;

    const int64_t target = base + position;
    if (target < 0 || target > static_cast<int64_t>(fBytes.size()))
        return false;
    fPosition = target;
    if (result != nullptr)
        *result = fPosition;
    return true;
}

// --------------------------------------------------------------------------------------------------------------------

struct ParameterQueue::Table {
    v3_funknown unknown;
    v3_param_value_queue queue;
};

namespace {

using QueueTable = ParameterQueue::Table;

v3_result V3_API queueQuery(void* self, const v3_tuid iid, void** obj)
{
    return answerQuery(self, iid, obj, v3_param_value_queue_iid);
}

v3_param_id V3_API queueId(void* self)
{
    return ownerOf<QueueTable, ParameterQueue>(self).id();
}

int32_t V3_API queuePointCount(void* self)
{
    return ownerOf<QueueTable, ParameterQueue>(self).pointCount();
}

v3_result V3_API queueGetPoint(void* self, int32_t index, int32_t* offset, double* value)
{
    return ownerOf<QueueTable, ParameterQueue>(self).point(index, offset, value) ? V3_OK : V3_INVALID_ARG;
}

v3_result V3_API queueAddPoint(void* self, int32_t offset, double value, int32_t* index)
{
    const int32_t added = ownerOf<QueueTable, ParameterQueue>(self).addPoint(offset, value);
    if (index != nullptr)
        *index = added;
    return V3_OK;
}

} // namespace

const ParameterQueue::Table ParameterQueue::kTable = {
    { queueQuery, hostRef, hostUnref },
    { queueId, queuePointCount, queueGetPoint, queueAddPoint },
};

void ParameterQueue::reset(const v3_param_id id)
{
    fId = id;
    fPoints.clear();
}

bool ParameterQueue::point(const int32_t index, int32_t* const offset, double* const value) const
{
    if (index < 0 || index >= pointCount() || offset == nullptr || value == nullptr)
        return false;
    *offset = fPoints[static_cast<size_t>(index)].offset;
    *value = fPoints[static_cast<size_t>(index)].value;
    return true;
}

// Points are appended as given: they are not sorted by offset and equal offsets are not merged.
int32_t ParameterQueue::addPoint(const int32_t offset, const double value)
{
    fPoints.push_back(Point { offset, value });
    return pointCount() - 1;
}

// --------------------------------------------------------------------------------------------------------------------

struct ParameterChanges::Table {
    v3_funknown unknown;
    v3_param_changes changes;
};

namespace {

using ChangesTable = ParameterChanges::Table;

v3_result V3_API changesQuery(void* self, const v3_tuid iid, void** obj)
{
    return answerQuery(self, iid, obj, v3_param_changes_iid);
}

int32_t V3_API changesCount(void* self)
{
    return ownerOf<ChangesTable, ParameterChanges>(self).count();
}

// Queues past the used count are leftovers from earlier blocks, so the bound is the count and not
// the size of the deque.
v3_param_value_queue** V3_API changesGet(void* self, int32_t index)
{
    ParameterChanges& changes = ownerOf<ChangesTable, ParameterChanges>(self);
    if (index < 0 || index >= changes.count())
        return nullptr;
    return changes.queueAt(index).asInterface();
}

v3_param_value_queue** V3_API changesAdd(void* self, v3_param_id* id, int32_t* index)
{
    if (id == nullptr)
        return nullptr;
    return ownerOf<ChangesTable, ParameterChanges>(self).addQueue(*id, index).asInterface();
}

} // namespace

const ParameterChanges::Table ParameterChanges::kTable = {
    { changesQuery, hostRef, hostUnref },
    { changesCount, changesGet, changesAdd },
};

// Searches only the queues in use in this block, so a leftover queue with the same id is not
// found.
ParameterQueue* ParameterChanges::queueFor(const v3_param_id id)
{
    for (int32_t i = 0; i < fUsed; ++i)
        if (queueAt(i).id() == id)
            return &queueAt(i);
    return nullptr;
}

// Keeps one queue per parameter id: a repeated id returns the existing queue and its index. A new
// id reuses the slot just past the used ones, and allocates only when every slot is taken. Growing
// a deque at its end keeps existing queues at their addresses.
ParameterQueue& ParameterChanges::addQueue(const v3_param_id id, int32_t* const index)
{
    int32_t position = 0;
    for (; position < fUsed; ++position)
        if (queueAt(position).id() == id)
            break;

    if (position == fUsed)
    {
        if (fUsed == static_cast<int32_t>(fQueues.size()))
            fQueues.emplace_back();
        // A reused slot still holds the id and points from an earlier block, so it must be reset
        // before it counts as used.
        queueAt(position).reset(id);
        ++fUsed;
    }
    if (index != nullptr)
        *index = position;
    return queueAt(position);
}

void ParameterChanges::add(const v3_param_id id, const int32_t offset, const double value)
{
    addQueue(id, nullptr).addPoint(offset, value);
}
