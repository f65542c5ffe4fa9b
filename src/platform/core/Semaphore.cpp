/*
 * Counting semaphores built from a mutex, a condition variable and a count, kept in one table and
 * reached by id. Acquiring and releasing look the semaphore up, then work under its own mutex.
 * Deletion takes the id out of the table before it wakes the sleepers, so no new caller finds the
 * semaphore while they leave.
 */
#include "platform/core/Semaphore.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "platform/core/IdTable.h"

namespace platform {
namespace {

struct Sem {
    std::mutex mutex;
    std::condition_variable cv;
    // Wider than the 32-bit amounts added to it, so large releases can add up without overflowing.
    int64_t count = 0;
    bool deleted = false;
    std::string name;
};

IdTable<Sem>& sems()
{
    static IdTable<Sem> table;
    return table;
}

}  // namespace

sem_id create_sem(int32_t count, const char* name)
{
    if (count < 0)
        return kBadValue;
    auto sem = std::make_shared<Sem>();
    sem->count = count;
    sem->name = name ? name : "";
    const sem_id id = sems().add(sem);
    return id < 0 ? kNoMemory : id;
}

status_t delete_sem(sem_id id)
{
    auto sem = sems().remove(id);
    if (!sem)
        return kBadId;
    {
        std::lock_guard lock(sem->mutex);
        sem->deleted = true;
    }
    sem->cv.notify_all();
    return kOk;
}

status_t release_sem(sem_id id, int32_t count)
{
    auto sem = sems().find(id);
    if (!sem)
        return kBadId;
    if (count < 1)
        return kBadValue;
    {
        std::lock_guard lock(sem->mutex);
        sem->count += count;
    }
    // Waiters may want different amounts: waking just one could pick a waiter for 3 when 1 was
    // released, and leave a waiter for 1 asleep.
    sem->cv.notify_all();
    return kOk;
}

status_t acquire_sem(sem_id id)
{
    auto sem = sems().find(id);
    if (!sem)
        return kBadId;
    std::unique_lock lock(sem->mutex);
    sem->cv.wait(lock, [&] { return sem->deleted || sem->count > 0; });
    // Deletion wins over a count that is still positive.
    if (sem->deleted)
        return kBadId;
    --sem->count;
    return kOk;
}

status_t acquire_sem_etc(sem_id id, int32_t count, bigtime_t timeout)
{
    auto sem = sems().find(id);
    if (!sem)
        return kBadId;
    if (count < 1)
        return kBadValue;
    std::unique_lock lock(sem->mutex);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::microseconds(timeout > 0 ? timeout : 0);
    // All or nothing: a caller wanting 3 while the count is 2 takes none and waits on. With a
    // timeout of 0 or less the condition is still tested once, so the call works as a poll.
    if (!sem->cv.wait_until(lock, deadline, [&] { return sem->deleted || sem->count >= count; }))
        return kTimedOut;
    if (sem->deleted)
        return kBadId;
    sem->count -= count;
    return kOk;
}

status_t get_sem_name(sem_id id, std::string& name)
{
    auto sem = sems().find(id);
    if (!sem)
        return kBadId;
    std::lock_guard lock(sem->mutex);
    name = sem->name;
    return kOk;
}

}  // namespace platform
