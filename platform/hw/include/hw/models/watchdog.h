// The watchdog timer at 0xE2700000. Enabled with its reset output on, it counts WTCNT
// down at PCLK / (prescaler + 1) / divider and resets the board when it reaches zero;
// the boot chain resets the phone by writing 0x13D to WTCON.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

namespace vorn::hw {

class Watchdog : public Device {
public:
    static constexpr uint32_t kBase = 0xE2700000u, kSize = 0x100u;
    static constexpr uint32_t WTCON = 0x00, WTDAT = 0x04, WTCNT = 0x08, WTCLRINT = 0x0C;
    static constexpr uint32_t kEnable = 1u << 5, kResetEnable = 1u << 0;
    static constexpr uint64_t kPclkHz = 66'700'000ull;

    explicit Watchdog(Board& board) : board_(board) {}
    std::string_view name() const override { return "watchdog"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

private:
    void rearm();

    Board& board_;
    uint32_t wtcon_ = 0, wtdat_ = 0x8000, wtcnt_ = 0x8000;
    SimClock::EventId expiry_ = 0;
};

}  // namespace vorn::hw
