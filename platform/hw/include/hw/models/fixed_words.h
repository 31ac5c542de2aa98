// Read-only blocks whose words are set by the scene, not by the program: the chip
// identification register and the fuses (and, in boot_rom.h, the boot ROM's own words).
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <array>
#include <map>

namespace vorn::hw {

class FixedWords : public Device {
public:
    uint32_t read(uint32_t offset, unsigned width) override
    {
        auto it = words_.find(offset & ~3u);
        return lane_extract(it == words_.end() ? 0 : it->second, offset, width);
    }
    void write(uint32_t, unsigned, uint32_t) override {}
    void set_word(uint32_t offset, uint32_t value) { words_[offset & ~3u] = value; }

private:
    std::map<uint32_t, uint32_t> words_;
};

class ChipIdBlock : public FixedWords {
public:
    static constexpr uint32_t kBase = 0xE0000000u, kSize = 0x1000u;
    static constexpr uint32_t kProductId = 0x43110220u;
    explicit ChipIdBlock(Board&) { set_word(0, kProductId); }
    std::string_view name() const override { return "chip id"; }
};

// The secure-key block; all zero on an open phone.
class FuseBlock : public FixedWords {
public:
    static constexpr uint32_t kBase = 0xE0E00000u, kSize = 0x1000u;
    static constexpr uint32_t kSecureKeyOffset = 0x18;  // four words
    explicit FuseBlock(Board&) {}
    std::string_view name() const override { return "fuses"; }
    // The four fused key-hash words, as the boot ROM compares them.
    std::array<uint32_t, 4> secure_key()
    {
        std::array<uint32_t, 4> key{};
        for (uint32_t i = 0; i < key.size(); ++i)
            key[i] = read(kSecureKeyOffset + 4 * i, 4);
        return key;
    }
    // Burns a key into the block, which switches secure boot on; an all-zero key is an
    // open phone again (only the simulation can unburn fuses).
    void set_secure_key(const std::array<uint32_t, 4>& key)
    {
        for (uint32_t i = 0; i < key.size(); ++i)
            set_word(kSecureKeyOffset + 4 * i, key[i]);
    }
};

}  // namespace vorn::hw
