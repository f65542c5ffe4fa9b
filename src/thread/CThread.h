#pragma once
#include <atomic>
#include <cstdint>

#include "platform/core/Port.h"
#include "platform/core/Thread.h"

// One thread and a polled message port of the same name ("bCThread_N").
// Other threads post small commands to the port; the owning thread polls it
// without ever blocking.
class CThread {
public:
    static const int32_t mPriorityMap[4];
    static constexpr int32_t kPortCapacity = 128;

    CThread();
    virtual ~CThread();

    bool init();
    bool launch(void (*entry)(), uint32_t priorityIndex);
    void waitForEnd();
    // Posts to `target`'s port; never blocks, and a full port drops the message.
    void postMessage(CThread* target, uint32_t code, uint32_t value, void* data);
    // Takes the next message of this wrapper's own port without waiting.
    bool receiveMessage(uint32_t& code, uint32_t& value, void*& data);

    platform::thread_id thread() const { return mThread; }
    platform::port_id port() const { return mPort; }

private:
    struct Payload {
        uint32_t value;
        void* data;
    };

    static int32_t threadEntryPoint(void* data);

    platform::thread_id mThread;
    // Read by the posting threads, which may start posting before launch.
    std::atomic<platform::port_id> mPort;
};
