#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

// Hands out positive 32-bit ids for kernel-like objects and finds them again
// from any thread. Ids are never reused within a process.
template <typename T>
class IdTable {
public:
    int32_t add(std::shared_ptr<T> object)
    {
        std::lock_guard lock(mMutex);
        if (mNext == INT32_MAX)
            return -1;
        const int32_t id = mNext++;
        mObjects.emplace(id, std::move(object));
        return id;
    }

    std::shared_ptr<T> find(int32_t id) const
    {
        std::lock_guard lock(mMutex);
        auto it = mObjects.find(id);
        return it == mObjects.end() ? nullptr : it->second;
    }

    std::shared_ptr<T> remove(int32_t id)
    {
        std::lock_guard lock(mMutex);
        auto it = mObjects.find(id);
        if (it == mObjects.end())
            return nullptr;
        auto object = std::move(it->second);
        mObjects.erase(it);
        return object;
    }

private:
    mutable std::mutex mMutex;
    std::map<int32_t, std::shared_ptr<T>> mObjects;
    int32_t mNext = 1;
};

}  // namespace platform
