// The phone's RAM windows, mapped into this process at their physical addresses.
//
// The memory is a memfd owned by whoever starts the phone, so what a warm reset keeps
// survives from one run (child process) to the next, and the parent can look into it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vorn::hw {

struct RamWindow {
    const char* name;
    uint32_t base;
    uint32_t size;
};

// DRAM as the boot chain uses it: 0x20000000 to 0x4FFFFFFF.
constexpr RamWindow kDram{"DRAM", 0x20000000u, 0x30000000u};

// Backing store of all RAM windows: one memfd, each window at its own offset.
class RamBacking {
public:
    explicit RamBacking(std::vector<RamWindow> windows = {kDram});
    ~RamBacking();
    RamBacking(const RamBacking&) = delete;
    RamBacking& operator=(const RamBacking&) = delete;

    int fd() const { return fd_; }
    const std::vector<RamWindow>& windows() const { return windows_; }
    // Offset of a window in the memfd.
    uint64_t offset_of(size_t window) const { return offsets_[window]; }
    // Power gone: every byte reads zero again.
    void clear();
    // The parent's own view of phone RAM (not at the physical address).
    uint8_t* view(uint32_t phys, uint32_t length);

private:
    std::vector<RamWindow> windows_;
    std::vector<uint64_t> offsets_;
    uint64_t total_ = 0;
    int fd_ = -1;
    uint8_t* view_ = nullptr;
};

// The windows mapped at their physical addresses in this process; one at a time.
class RamMapping {
public:
    explicit RamMapping(RamBacking& backing);
    ~RamMapping();
    RamMapping(const RamMapping&) = delete;
    RamMapping& operator=(const RamMapping&) = delete;

    bool contains(uint32_t addr, uint32_t length) const;

private:
    RamBacking& backing_;
};

}  // namespace vorn::hw
