#pragma once
#include <string>

#include "platform/core/Status.h"
#include "platform/core/Time.h"

// Named counting semaphores, addressed by id.
namespace platform {

using sem_id = int32_t;

sem_id create_sem(int32_t count, const char* name);  // negative on failure
status_t delete_sem(sem_id sem);                     // wakes waiters with kBadId
status_t release_sem(sem_id sem, int32_t count = 1);
status_t acquire_sem(sem_id sem);
// Waits at most `timeout` microseconds (relative); kTimedOut when it runs out.
status_t acquire_sem_etc(sem_id sem, int32_t count, bigtime_t timeout);
status_t get_sem_name(sem_id sem, std::string& name);

}  // namespace platform
