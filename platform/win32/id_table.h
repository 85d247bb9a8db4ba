// A locked map from handle-like values to shared objects, used for kernel
// handles and for windows alike. Look-ups (every message dispatched, every
// wait and signal) share the lock, so threads do not queue behind each
// other; only inserting and removing take it alone.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>

namespace win32 {

// Values step by four from `base` (0 to 3) and come from a counter that only
// moves forward, so a value returns only once the counter has wrapped, and
// then only if it is free. Tables with different bases never share a value.
template <class T>
class IdTable {
public:
    explicit IdTable(uintptr_t base) : next_(base) {}

    uintptr_t insert(std::shared_ptr<T> obj)
    {
        std::lock_guard<std::shared_mutex> guard(lock_);
        do {
            next_ += kStep;
        } while (next_ < kStep || objects_.count(next_) != 0);
        objects_.emplace(next_, std::move(obj));
        return next_;
    }

    std::shared_ptr<T> lookup(uintptr_t value) const
    {
        std::shared_lock<std::shared_mutex> guard(lock_);
        auto it = objects_.find(value);
        return it == objects_.end() ? nullptr : it->second;
    }

    // Takes the object out of the table and hands it back (nullptr when the
    // value was not live), so that it dies outside the table's lock.
    std::shared_ptr<T> remove(uintptr_t value)
    {
        std::lock_guard<std::shared_mutex> guard(lock_);
        auto it = objects_.find(value);
        if (it == objects_.end()) {
            return nullptr;
        }
        std::shared_ptr<T> taken = std::move(it->second);
        objects_.erase(it);
        return taken;
    }

    template <class Fn>
    void forEach(Fn fn) const
    {
        std::shared_lock<std::shared_mutex> guard(lock_);
        for (const auto &entry : objects_) {
            fn(*entry.second);
        }
    }

    template <class Pred>
    bool anyOf(Pred pred) const
    {
        std::shared_lock<std::shared_mutex> guard(lock_);
        for (const auto &entry : objects_) {
            if (pred(*entry.second)) {
                return true;
            }
        }
        return false;
    }

private:
    static constexpr uintptr_t kStep = 4;
    mutable std::shared_mutex lock_;
    uintptr_t next_;
    std::unordered_map<uintptr_t, std::shared_ptr<T>> objects_;
};

}  // namespace win32
