// Simulated time. Busy waits and register accesses advance it; device models read it to
// know when a PLL has locked or a transfer is done, and schedule events that must act
// on their own (a watchdog expiring).
#pragma once

#include <cstdint>
#include <functional>
#include <map>

namespace vorn::hw {

class SimClock {
public:
    using Event = std::function<void()>;
    using EventId = uint64_t;

    uint64_t now_ns() const { return now_ns_; }

    // Moves time forward, firing every event that falls due on the way, in time order.
    void advance(uint64_t ns);
    // No event falls due up to and including `when_ns`: moving time there fires nothing.
    bool quiet_through(uint64_t when_ns) const { return events_.empty() || events_.begin()->first.when > when_ns; }
    // Jumps to the next scheduled event and fires it; false when none is scheduled.
    bool run_next_event();

    EventId schedule_at(uint64_t when_ns, Event event, bool background = false);
    EventId schedule_in(uint64_t delay_ns, Event event) { return schedule_at(now_ns_ + delay_ns, std::move(event)); }
    // An event of a part that runs on its own (a second processor watching memory): it
    // fires as time passes, but a board waiting for something to happen does not wait
    // for it alone, so a phone that waits for nothing still ends its run.
    EventId schedule_background_in(uint64_t delay_ns, Event event)
    {
        return schedule_at(now_ns_ + delay_ns, std::move(event), true);
    }
    void cancel(EventId id);

private:
    struct Key {
        uint64_t when;
        EventId id;
        bool operator<(const Key& other) const { return when != other.when ? when < other.when : id < other.id; }
    };
    void fire_until(uint64_t limit_ns);

    uint64_t now_ns_ = 0;
    EventId next_id_ = 1;
    struct Scheduled {
        Event event;
        bool background;
    };
    std::map<Key, Scheduled> events_;
    size_t foreground_ = 0;
};

}  // namespace vorn::hw
