#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "kwd/result.h"
#include "runtime/event_loop.h"

namespace Kwd::Internal {

// Listeners of a device service, each told on the loop of the thread that added it, in the
// order they were added. A listener removed before its turn comes hears nothing, so its
// owner may delete it right after removing it.
template <typename Listener, typename Key = int>
class Listeners {
public:
    // E_INVALID_STATE on a thread without a loop, E_OBJ_ALREADY_EXIST when already added
    // for that key.
    result Add(const Key& key, Listener& listener)
    {
        EventLoop* loop = EventLoop::Current();
        if (loop == nullptr) {
            return Kwd::E_INVALID_STATE;
        }
        std::lock_guard<std::mutex> lock(mutex_);
        if (Find(key, &listener) != entries_.end()) {
            return Kwd::E_OBJ_ALREADY_EXIST;
        }
        entries_.push_back({nextId_++, key, &listener, loop->weak_from_this()});
        return E_SUCCESS;
    }

    // E_OBJ_NOT_FOUND when it was not added for that key.
    result Remove(const Key& key, Listener& listener)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = Find(key, &listener);
        if (it == entries_.end()) {
            return Kwd::E_OBJ_NOT_FOUND;
        }
        entries_.erase(it);
        return E_SUCCESS;
    }

    // Removes the listener under every key.
    void RemoveEverywhere(Listener& listener)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.erase(
            std::remove_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.listener == &listener; }),
            entries_.end());
    }

    bool Has(const Key& key)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.key == key; });
    }

    // Posts `tell` for every listener of `key`; answers how many will hear.
    int Tell(const Key& key, std::function<void(Listener&)> tell)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        int told = 0;
        for (const Entry& e : entries_) {
            if (!(e.key == key)) {
                continue;
            }
            if (auto loop = e.loop.lock()) {
                loop->Post([this, id = e.id, listener = e.listener, tell] {
                    if (IsRegistered(id)) {
                        tell(*listener);
                    }
                });
                ++told;
            }
        }
        return told;
    }

private:
    struct Entry {
        std::uint64_t id;
        Key key;
        Listener* listener;
        std::weak_ptr<EventLoop> loop;
    };

    typename std::vector<Entry>::iterator Find(const Key& key, Listener* listener)
    {
        return std::find_if(entries_.begin(), entries_.end(),
                            [&](const Entry& e) { return e.key == key && e.listener == listener; });
    }

    bool IsRegistered(std::uint64_t id)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return std::any_of(entries_.begin(), entries_.end(), [id](const Entry& e) { return e.id == id; });
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace Kwd::Internal
