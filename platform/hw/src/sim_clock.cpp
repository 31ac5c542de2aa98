#include "hw/sim_clock.h"
#include "hw/hot_path.h"

namespace vorn::hw {

VORN_HOT_PATH void SimClock::fire_until(uint64_t limit_ns)
{
    while (!events_.empty() && events_.begin()->first.when <= limit_ns) {
        auto node = events_.extract(events_.begin());
        if (node.key().when > now_ns_)
            now_ns_ = node.key().when;
        if (!node.mapped().background)
            --foreground_;
        node.mapped().event();
    }
}

VORN_HOT_PATH void SimClock::advance(uint64_t ns)
{
    const uint64_t target = now_ns_ + ns;
    fire_until(target);
    if (target > now_ns_)
        now_ns_ = target;
}

bool SimClock::run_next_event()
{
    if (foreground_ == 0)
        return false;
    for (const auto& [key, scheduled] : events_)
        if (!scheduled.background) {
            fire_until(key.when);
            return true;
        }
    return false;
}

SimClock::EventId SimClock::schedule_at(uint64_t when_ns, Event event, bool background)
{
    const EventId id = next_id_++;
    events_.emplace(Key{when_ns < now_ns_ ? now_ns_ : when_ns, id}, Scheduled{std::move(event), background});
    if (!background)
        ++foreground_;
    return id;
}

void SimClock::cancel(EventId id)
{
    for (auto it = events_.begin(); it != events_.end(); ++it) {
        if (it->first.id == id) {
            if (!it->second.background)
                --foreground_;
            events_.erase(it);
            return;
        }
    }
}

}  // namespace vorn::hw
