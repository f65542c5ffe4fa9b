#pragma once
#include <string>

#include "platform/core/Status.h"

// Threads addressed by id. A thread is created suspended and starts running
// when resumed, as the engine's launch sequence expects.
namespace platform {

using thread_id = int32_t;
using thread_func = int32_t (*)(void*);

// Priorities of the old desktop. Linux gives ordinary users no way to raise a
// thread above its siblings, so these are recorded but not enforced.
enum : int32_t {
    kLowPriority = 5,
    kNormalPriority = 10,
    kDisplayPriority = 15,
    kUrgentPriority = 110,
};

thread_id spawn_thread(thread_func func, const char* name, int32_t priority, void* data);
status_t resume_thread(thread_id thread);
// Blocks until the thread has ended; its exit value goes to `exitValue` when given.
status_t wait_for_thread(thread_id thread, int32_t* exitValue);
// A suspended thread is discarded without ever running. A running thread
// cannot be stopped safely from outside, so this waits for it to end instead.
status_t kill_thread(thread_id thread);
status_t get_thread_name(thread_id thread, std::string& name);

}  // namespace platform
