// Stand-ins for the boot core's services the drivers call, registered as the core registers
// its own: the flash byte-address API over a resource area in memory, and a record of the
// USB device's starts.
#pragma once

#include <cstdint>
#include <vector>

struct CoreServicesFake {
    static constexpr uint32_t kAreaStart = 0x1EC00000u;  // the resource area and what follows
    static constexpr uint32_t kAreaSize = 4u << 20;

    bool init_fails = false;
    std::vector<uint8_t> flash = std::vector<uint8_t>(kAreaSize, 0xFF);  // erased
    unsigned flash_reads = 0;
    unsigned usb_starts = 0;
    uint32_t usb_mode = 0xFFFFFFFFu;

    void write(uint32_t flash_address, const void* bytes, uint32_t length);
    void write32(uint32_t flash_address, uint32_t value) { write(flash_address, &value, 4); }
};

// Fresh for each test, and registered with the drivers.
CoreServicesFake& core_services();
void reset_core_services();
