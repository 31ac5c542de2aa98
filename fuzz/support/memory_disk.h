// A block device in memory for the harnesses: the input's bytes as its first sectors and
// zeros after them up to the disk's size. Writes land in the disk's own copy, never in
// the input; the zeros cost no memory until they are touched.
#pragma once

#include <cstddef>
#include <cstdint>

#include "fs/qtl4_pdev.h"

class MemoryDisk {
public:
    static constexpr uint32_t kSectorSize = 512;

    // A disk of `sectors` sectors (at least the input's), named for the device layer.
    MemoryDisk(const uint8_t* data, size_t size, uint32_t sectors, const char16_t* name);
    ~MemoryDisk();
    MemoryDisk(const MemoryDisk&) = delete;
    MemoryDisk& operator=(const MemoryDisk&) = delete;

    const t_physical_device_op& Op() const { return op_; }
    uint32_t Sectors() const { return sectors_; }
    uint8_t* Sector(uint32_t n) { return bytes_ + size_t{n} * kSectorSize; }
    const char16_t* Name() const { return name_; }

private:
    t_physical_device_op op_{};
    uint8_t* bytes_;
    uint32_t sectors_;
    const char16_t* name_;
};

// The sectors an input fills, rounded up.
inline uint32_t SectorsOf(size_t bytes)
{
    return static_cast<uint32_t>((bytes + MemoryDisk::kSectorSize - 1) / MemoryDisk::kSectorSize);
}
