// The SoC's register bus: physical address windows mapped to device models.
#pragma once

#include "hw/device.h"

#include <cstdint>
#include <vector>

namespace vorn::hw {

class Bus {
public:
    struct Window {
        uint32_t base;
        uint32_t size;
        Device* device;
    };

    // Windows must not overlap; a clash is a wiring mistake and aborts.
    void map(uint32_t base, uint32_t size, Device& device);
    // The window holding `addr`, or null when nothing answers there.
    const Window* find(uint32_t addr) const;

private:
    std::vector<Window> windows_;  // sorted by base
    // Drivers move data through one register many times over (a FIFO, a flash data port):
    // the window of the last access is tried before the search.
    mutable const Window* last_ = nullptr;
};

}  // namespace vorn::hw
