// A block device in host memory behind the driver operation table, counting transfers and
// failing writes on demand.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fs/qtl4_pdev.h"

struct RamDisk {
    RamDisk(std::u16string name, uint32_t sectors, uint32_t startSector = 0, uint32_t sectorSize = 512);

    std::u16string name;
    uint32_t sectorSize;
    uint32_t startSector;
    std::vector<uint8_t> bytes;
    uint32_t flags = 0;
    bool failWrites = false;
    uint32_t failWriteNumber = 0;  // this write (from 1, counted since ResetCounters) fails
    uint32_t readCalls = 0, writeCalls = 0, writeAttempts = 0, sectorsRead = 0, sectorsWritten = 0;
    std::vector<std::pair<uint32_t, uint32_t>> writes;  // (first sector, count) of each write
    t_physical_device_op op{};

    void ResetCounters();
    uint8_t* Sector(uint32_t n) { return bytes.data() + static_cast<size_t>(n) * sectorSize; }
};
