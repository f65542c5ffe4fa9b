/*
 * Runs functions on threads that start parked. The system thread exists from the spawn on, but
 * waits in body until the record's state leaves Suspended: resuming lets it call its function,
 * killing it while parked makes it return without the call. Waiting joins the thread and leaves
 * its record in the table, so the exit value can be asked for again; killing removes the record.
 */
#include "platform/core/Thread.h"

#include <pthread.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "platform/core/IdTable.h"

namespace platform {
namespace {

struct ThreadRecord {
    enum class State { Suspended, Running, Cancelled };
    std::mutex mutex;
    std::condition_variable cv;
    State state = State::Suspended;
    std::string name;
    int32_t priority = kNormalPriority;
    int32_t exitValue = 0;
    // A std::thread may be joined just once. Callers that come later or at the same time wait for
    // the first join to finish, then return.
    std::once_flag joined;
    std::thread thread;
};

IdTable<ThreadRecord>& threads()
{
    static IdTable<ThreadRecord> table;
    return table;
}

void body(ThreadRecord* record, thread_func func, void* data)
{
    {
        // The lock is dropped before the function is called; held any longer, it would block
        // resume, wait and kill for the whole run.
        std::unique_lock lock(record->mutex);
        record->cv.wait(lock, [&] { return record->state != ThreadRecord::State::Suspended; });
        if (record->state == ThreadRecord::State::Cancelled)
            return;
    }
#ifndef __EMSCRIPTEN__  // a browser's workers have no names
    // Linux keeps at most 15 characters of a thread name.
    pthread_setname_np(pthread_self(), record->name.substr(0, 15).c_str());
#endif
    // Written without the lock: the join in wait_for_thread orders this write before the read
    // there.
    record->exitValue = func(data);
}

void join(ThreadRecord& record)
{
    std::call_once(record.joined, [&] { record.thread.join(); });
}

}  // namespace

thread_id spawn_thread(thread_func func, const char* name, int32_t priority, void* data)
{
    if (!func)
        return kBadValue;
    auto record = std::make_shared<ThreadRecord>();
    record->name = name ? name : "";
    record->priority = priority;
    try {
        // Started before the record has an id, so whoever finds the id also finds a thread to
        // join. The Suspended state keeps func from running meanwhile.
        record->thread = std::thread(body, record.get(), func, data);
    } catch (const std::system_error&) {
        return kNoMemory;
    }
    const thread_id id = threads().add(record);
    // With no id nobody could resume the parked thread, so it is cancelled and joined here;
    // destroying a std::thread that is still joinable would end the program.
    if (id < 0) {
        {
            std::lock_guard lock(record->mutex);
            record->state = ThreadRecord::State::Cancelled;
        }
        record->cv.notify_all();
        join(*record);
        return kNoMemory;
    }
    return id;
}

status_t resume_thread(thread_id id)
{
    auto record = threads().find(id);
    if (!record)
        return kBadId;
    {
        std::lock_guard lock(record->mutex);
        // A second resume is refused, as is one that comes after a cancel.
        if (record->state != ThreadRecord::State::Suspended)
            return kBadValue;
        record->state = ThreadRecord::State::Running;
    }
    record->cv.notify_all();
    return kOk;
}

status_t wait_for_thread(thread_id id, int32_t* exitValue)
{
    auto record = threads().find(id);
    if (!record)
        return kBadId;
    {
        std::lock_guard lock(record->mutex);
        if (record->state == ThreadRecord::State::Suspended)
            return kBadValue;  // it would never end
    }
    join(*record);
    if (exitValue)
        *exitValue = record->exitValue;
    return kOk;
}

status_t kill_thread(thread_id id)
{
    auto record = threads().remove(id);
    if (!record)
        return kBadId;
    {
        std::lock_guard lock(record->mutex);
        if (record->state == ThreadRecord::State::Suspended)
            record->state = ThreadRecord::State::Cancelled;
    }
    record->cv.notify_all();
    join(*record);
    return kOk;
}

status_t get_thread_name(thread_id id, std::string& name)
{
    auto record = threads().find(id);
    if (!record)
        return kBadId;
    name = record->name;
    return kOk;
}

}  // namespace platform
