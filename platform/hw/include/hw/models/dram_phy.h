// A DRAM controller (DMC0 at 0xF0000000, DMC1 at 0xF1400000): its registers keep what is
// written, the PHY status reads bit 2 once the DLL has locked and bits 13..6 the lock
// value, and the direct commands sent to the memory devices are kept in order.
//
// It starts as the earlier boot stages leave it (DLL on); the boot ROM's power-on puts it
// back at its reset values.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <array>
#include <vector>

namespace vorn::hw {

class DramPhy : public Device {
public:
    static constexpr uint32_t kBase0 = 0xF0000000u, kBase1 = 0xF1400000u, kSize = 0x1000u;
    static constexpr uint32_t DIRECTCMD = 0x10, PHYCONTROL = 0x18, PHYSTATUS = 0x40;
    static constexpr uint32_t kDllLocked = 1u << 2;

    explicit DramPhy(Board&) {}
    std::string_view name() const override { return "DRAM PHY"; }
    uint32_t read(uint32_t offset, unsigned width) override
    {
        uint32_t value = 0;
        if ((offset & ~3u) == PHYSTATUS)
            value = (locks ? kDllLocked : 0) | uint32_t(lock_value) << 6;
        else if ((offset & ~3u) == PHYCONTROL)
            value = control;
        else
            value = regs_[offset / 4];
        return lane_extract(value, offset, width);
    }
    void write(uint32_t offset, unsigned width, uint32_t value) override
    {
        if ((offset & ~3u) == PHYCONTROL)
            control = lane_merge(control, offset, width, value);
        else if ((offset & ~3u) != PHYSTATUS)
            regs_[offset / 4] = lane_merge(regs_[offset / 4], offset, width, value);
        if ((offset & ~3u) == DIRECTCMD)
            direct_commands_.push_back(regs_[offset / 4]);
    }

    // The register as last written (the PHY control as it stands).
    uint32_t reg(uint32_t offset) const { return (offset & ~3u) == PHYCONTROL ? control : regs_[offset / 4]; }
    const std::vector<uint32_t>& direct_commands() const { return direct_commands_; }
    // Power-on: the DLL off, every register 0, no command sent.
    void reset_to_power_on()
    {
        control = 0;
        regs_.fill(0);
        direct_commands_.clear();
    }

    bool locks = true;          // a scene can keep the DLL from locking
    uint8_t lock_value = 0x5A;  // what the DLL settled on
    uint32_t control = 0x2;     // DLL on, as the earlier stage left it

private:
    std::array<uint32_t, kSize / 4> regs_{};
    std::vector<uint32_t> direct_commands_;
};

}  // namespace vorn::hw
