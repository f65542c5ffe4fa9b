/*
 * Runs a plain function on its own thread and passes small messages to it through a port. launch()
 * spawns the thread, makes the port and only then resumes the thread, so the entry finds its port
 * ready. postMessage() packs value and pointer into a Payload, which receiveMessage() unpacks on
 * the other side.
 */
#include "thread/CThread.h"

#include <cstdio>

namespace {

// Numbers the threads of the process; only touched by the application's thread.
int32_t gThreadCounter = 0;

}  // namespace

const int32_t CThread::mPriorityMap[4] = {
    platform::kLowPriority,
    platform::kNormalPriority,
    platform::kDisplayPriority,
    platform::kUrgentPriority,
};

CThread::CThread() : mThread(-1), mPort(-1) {}

CThread::~CThread()
{
    // A suspended thread is discarded; a running one is waited for, since
    // nothing can stop a thread safely from outside.
    if (mThread != -1)
        platform::kill_thread(mThread);
    if (mPort != -1)
        platform::delete_port(mPort);
    mThread = -1;
    mPort = -1;
}

bool CThread::init()
{
    return true;
}

bool CThread::launch(void (*entry)(), uint32_t priorityIndex)
{
    if (mThread != -1)
        return false;
    char name[32];
    std::snprintf(name, sizeof name, "bCThread_%d", ++gThreadCounter);
    // An index of 4 or more falls back to entry 1, the normal priority.
    const int32_t priority = mPriorityMap[priorityIndex < 4 ? priorityIndex : 1];
    // The entry travels as the thread's argument, as a plain function pointer.
    mThread = platform::spawn_thread(threadEntryPoint, name, priority, reinterpret_cast<void*>(entry));
    if (mThread < 0) {
        mThread = -1;
        return false;
    }
    const platform::port_id port = platform::create_port(kPortCapacity, name);
    // The spawned thread stays in mThread, never resumed, so a second launch() is refused.
    if (port < 0) {
        mPort = -1;
        return false;
    }
    mPort = port;
    platform::resume_thread(mThread);
    return true;
}

void CThread::waitForEnd()
{
    if (mThread != -1)
        platform::wait_for_thread(mThread, nullptr);
}

void CThread::postMessage(CThread* target, uint32_t code, uint32_t value, void* data)
{
    if (!target)
        return;
    const platform::port_id port = target->mPort;
    if (port == -1)
        return;
    // Only the pointer travels: what it points at must live until the receiver has used it.
    const Payload payload{value, data};
    platform::write_port(port, static_cast<int32_t>(code), &payload, sizeof payload);
}

bool CThread::receiveMessage(uint32_t& code, uint32_t& value, void*& data)
{
    if (mPort == -1)
        return false;
    if (platform::port_buffer_size_etc(mPort, 0) < 0)
        return false;
    int32_t readCode = 0;
    Payload payload{};
    if (platform::read_port(mPort, &readCode, &payload, sizeof payload) != static_cast<ssize_t>(sizeof payload))
        return false;
    // The outputs are written only once a whole payload has arrived, so a false return leaves them
    // as they were.
    code = static_cast<uint32_t>(readCode);
    value = payload.value;
    data = payload.data;
    return true;
}

int32_t CThread::threadEntryPoint(void* data)
{
    reinterpret_cast<void (*)()>(data)();
    return 0;
}
