#include "hw/sim_clock.h"

namespace vorn::hw {

void SimClock::fire_until(uint64_t limit_ns)
{
    while (!events_.empty() && events_.begin()->first.when <= limit_ns) {
        auto node = events_.extract(events_.begin());
        if (node.key().when > now_ns_)
            now_ns_ = node.key().when;
        node.mapped()();
    }
}

void SimClock::advance(uint64_t ns)
{
    const uint64_t target = now_ns_ + ns;
    fire_until(target);
    if (target > now_ns_)
        now_ns_ = target;
}

bool SimClock::run_next_event()
{
    if (events_.empty())
        return false;
    fire_until(events_.begin()->first.when);
    return true;
}

SimClock::EventId SimClock::schedule_at(uint64_t when_ns, Event event)
{
    const EventId id = next_id_++;
    events_.emplace(Key{when_ns < now_ns_ ? now_ns_ : when_ns, id}, std::move(event));
    return id;
}

void SimClock::cancel(EventId id)
{
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if (it->first.id == id) {
            events_.erase(it);
            return;
        }
    }
}

}  // namespace vorn::hw
