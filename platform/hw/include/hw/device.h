// A device model: one register window on the bus, in the style of an emulator's
// memory regions. Side effects happen in write() and nowhere else.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::hw {

class Device {
public:
    virtual ~Device() = default;
    virtual std::string_view name() const = 0;
    // `offset` is from the start of the device's window; `width` is 1, 2 or 4 bytes.
    virtual uint32_t read(uint32_t offset, unsigned width) = 0;
    virtual void write(uint32_t offset, unsigned width, uint32_t value) = 0;
    // The `length` bytes at `offset` when, from now until simulated time `until_ns`, they
    // are plain memory (a read or write of them has no effect but on them), so that a run
    // of word accesses there may be one copy; null for registers, FIFOs and bytes that
    // change as time passes.
    virtual uint8_t* plain_bytes(uint32_t offset, uint32_t length, uint64_t until_ns) { return nullptr; }
};

// Sub-word access to a 32-bit register file: the byte lanes of the aligned word.
inline uint32_t lane_extract(uint32_t word, uint32_t offset, unsigned width)
{
    const unsigned shift = (offset & 3u) * 8u;
    const uint32_t mask = width >= 4 ? 0xFFFFFFFFu : ((1u << (width * 8u)) - 1u);
    return (word >> shift) & mask;
}

inline uint32_t lane_merge(uint32_t word, uint32_t offset, unsigned width, uint32_t value)
{
    const unsigned shift = (offset & 3u) * 8u;
    const uint32_t mask = width >= 4 ? 0xFFFFFFFFu : ((1u << (width * 8u)) - 1u);
    return (word & ~(mask << shift)) | ((value & mask) << shift);
}

}  // namespace vorn::hw
