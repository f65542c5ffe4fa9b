/*
 * Implements ports as fixed rings of slots, found by id in one process-wide table. Each call takes
 * a shared_ptr from the table and then works under that port's own mutex, so traffic on one port
 * doesn't hold up another beyond the brief lookup. Writers wake waiting readers through the
 * condition variable, and deletion wakes them all.
 */
#include "platform/core/Port.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/core/IdTable.h"

namespace platform {
namespace {

struct Slot {
    int32_t code;
    uint32_t size;
    unsigned char data[kMaxPortMessageSize];
};

// A ring of slots allocated once, so posting allocates nothing.
struct Port {
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Slot> slots;
    // Index of the oldest message; the waiting ones follow it, wrapping at the end of the ring.
    size_t head = 0;
    size_t count = 0;
    // Tells threads that found the port before its id was removed that it is gone.
    bool deleted = false;
    std::string name;
};

IdTable<Port>& ports()
{
    static IdTable<Port> table;
    return table;
}

}  // namespace

port_id create_port(int32_t capacity, const char* name)
{
    if (capacity < 1)
        return kBadValue;
    auto port = std::make_shared<Port>();
    port->slots.resize(static_cast<size_t>(capacity));
    port->name = name ? name : "";
    const port_id id = ports().add(port);
    // The table returns -1 once its ids run out.
    return id < 0 ? kNoMemory : id;
}

status_t write_port(port_id id, int32_t code, const void* buffer, size_t size)
{
    if (size > kMaxPortMessageSize || (size > 0 && !buffer))
        return kBadValue;
    auto port = ports().find(id);
    if (!port)
        return kBadId;
    {
        std::lock_guard lock(port->mutex);
        if (port->count == port->slots.size())
            return kWouldBlock;
        // With 4 slots, head 3 and count 2, the waiting messages sit in slots 3 and 0, and this
        // one goes to (3 + 2) % 4 = 1.
        Slot& slot = port->slots[(port->head + port->count) % port->slots.size()];
        slot.code = code;
        slot.size = static_cast<uint32_t>(size);
        if (size > 0)
            std::memcpy(slot.data, buffer, size);
        ++port->count;
    }
    // Done after unlocking, so the woken reader doesn't run straight into a held mutex.
    port->cv.notify_one();
    return kOk;
}

ssize_t port_buffer_size_etc(port_id id, bigtime_t timeout)
{
    auto port = ports().find(id);
    if (!port)
        return kBadId;
    std::unique_lock lock(port->mutex);
    // A deleted port counts as ready, so that waiters leave at once instead of sitting out their
    // timeout.
    const auto ready = [&] { return port->deleted || port->count > 0; };
    // The engine asks every frame without waiting: no timed wait for that.
    if (timeout <= 0 ? !ready()
                     : !port->cv.wait_until(lock, std::chrono::steady_clock::now() + std::chrono::microseconds(timeout),
                                            ready))
        return kWouldBlock;
    if (port->deleted)
        return kBadId;
    return port->slots[port->head].size;
}

ssize_t read_port(port_id id, int32_t* code, void* buffer, size_t size)
{
    auto port = ports().find(id);
    if (!port)
        return kBadId;
    std::unique_lock lock(port->mutex);
    port->cv.wait(lock, [&] { return port->deleted || port->count > 0; });
    if (port->deleted)
        return kBadId;
    const Slot& slot = port->slots[port->head];
    // A short buffer cuts the message: the whole slot is still taken, and the rest of the payload
    // is lost.
    const size_t copied = std::min<size_t>(size, slot.size);
    if (code)
        *code = slot.code;
    if (copied > 0 && buffer)
        std::memcpy(buffer, slot.data, copied);
    port->head = (port->head + 1) % port->slots.size();
    --port->count;
    return static_cast<ssize_t>(copied);
}

status_t delete_port(port_id id)
{
    // Taking the id out first stops new lookups, while this shared_ptr and those of threads still
    // waiting keep the mutex and condition variable alive.
    auto port = ports().remove(id);
    if (!port)
        return kBadId;
    {
        std::lock_guard lock(port->mutex);
        port->deleted = true;
        port->count = 0;
    }
    // Every waiter has to wake and return kBadId, not just one.
    port->cv.notify_all();
    return kOk;
}

status_t get_port_name(port_id id, std::string& name)
{
    auto port = ports().find(id);
    if (!port)
        return kBadId;
    std::lock_guard lock(port->mutex);
    name = port->name;
    return kOk;
}

ssize_t port_count(port_id id)
{
    auto port = ports().find(id);
    if (!port)
        return kBadId;
    std::lock_guard lock(port->mutex);
    return static_cast<ssize_t>(port->count);
}

}  // namespace platform
