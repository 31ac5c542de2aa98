#include "hw/models/watchdog.h"

namespace vorn::hw {

uint32_t Watchdog::read(uint32_t offset, unsigned width)
{
    uint32_t value = 0;
    switch (offset & ~3u) {
        case WTCON: value = wtcon_; break;
        case WTDAT: value = wtdat_; break;
        case WTCNT: value = wtcnt_; break;
        default: break;
    }
    return lane_extract(value, offset, width);
}

void Watchdog::write(uint32_t offset, unsigned width, uint32_t value)
{
    switch (offset & ~3u) {
        case WTCON:
            wtcon_ = value;
            rearm();
            break;
        case WTDAT: wtdat_ = value; break;
        case WTCNT:
            wtcnt_ = value;
            rearm();
            break;
        default: break;
    }
}

void Watchdog::rearm()
{
    if (expiry_)
        board_.clock().cancel(expiry_);
    expiry_ = 0;
    if ((wtcon_ & (kEnable | kResetEnable)) != (kEnable | kResetEnable))
        return;
    const uint64_t prescaler = ((wtcon_ >> 8) & 0xFF) + 1;
    const uint64_t divider = 16ull << ((wtcon_ >> 3) & 3);
    const uint64_t ticks = uint64_t{wtcnt_} + 1;
    const uint64_t ns = ticks * prescaler * divider * 1'000'000'000ull / kPclkHz;
    expiry_ = board_.clock().schedule_in(ns, [this] {
        board_.always_on().reset_status = AlwaysOn::kResetWatchdog;
        board_.end_run(RunEnd::WatchdogReset, "the watchdog counted down to zero");
    });
}

}  // namespace vorn::hw
