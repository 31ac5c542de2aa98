// A DRAM controller's PHY status and control, as far as the boot loader fixes the
// DLL delay: status bit 2 reads 1 once the DLL has locked, bits 13..6 the lock value.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

namespace vorn::hw {

class DramPhy : public Device {
public:
    static constexpr uint32_t kBase0 = 0xF0000000u, kBase1 = 0xF1400000u, kSize = 0x1000u;
    static constexpr uint32_t PHYCONTROL = 0x18, PHYSTATUS = 0x40;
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
        return lane_extract(value, offset, width);
    }
    void write(uint32_t offset, unsigned width, uint32_t value) override
    {
        if ((offset & ~3u) == PHYCONTROL)
            control = lane_merge(control, offset, width, value);
    }

    bool locks = true;          // a scene can keep the DLL from locking
    uint8_t lock_value = 0x5A;  // what the DLL settled on
    uint32_t control = 0x2;     // DLL on, as the earlier stage left it
};

}  // namespace vorn::hw
