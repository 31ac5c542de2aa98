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
    // Mapped at its physical address, so phone code may use plain pointers into it. The
    // windows above 2 GB lie where the address sanitizer keeps its shadow gap on this
    // host: they are reached through the bus (the register accessors) and by DMA only.
    bool mapped = true;
};

// DRAM as the boot chain uses it: 0x20000000 to 0x4FFFFFFF.
constexpr RamWindow kDram{"DRAM", 0x20000000u, 0x30000000u};
// The processor's internal SRAM, where the boot ROM loads the first stage and keeps its
// secure-boot context (0xD0037580, and 0xD0039400 on later revisions).
constexpr RamWindow kInternalSram{"internal SRAM", 0xD0000000u, 0x40000u, false};
// The RAM the first stage stages the second one in for its check before DRAM is set up.
constexpr RamWindow kSecureStagingRam{"secure staging RAM", 0xC0000000u, 0x40000u, false};

// Backing store of all RAM windows: one memfd, each window at its own offset.
class RamBacking {
public:
    explicit RamBacking(std::vector<RamWindow> windows = {kDram, kInternalSram, kSecureStagingRam});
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
    // The same, or null when no window holds all `length` bytes at `phys`.
    uint8_t* find(uint32_t phys, uint32_t length);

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

    // The bytes at `addr` as this process reaches them (at the physical address when the
    // window is mapped there), or null when no window holds all `length` bytes.
    uint8_t* bytes(uint32_t addr, uint32_t length) const;

private:
    RamBacking& backing_;
};

}  // namespace vorn::hw
