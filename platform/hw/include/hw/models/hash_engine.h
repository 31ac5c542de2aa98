// The security block's hash engine at 0xEA000000, as far as the boot loader drives it:
// a receive DMA that feeds a span of RAM into the SHA-1 unit, a done flag, and the
// five digest words.
//
// Digest byte order: each result word holds four digest bytes in memory order, so a
// little-endian word store of the five words lays the digest out exactly as FIPS 180
// writes it (the word at 0x6060 reads 0x363E99A9 for "abc").
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <array>
#include <map>

namespace vorn::hw {

class HashEngine : public Device {
public:
    static constexpr uint32_t kBase = 0xEA000000u, kSize = 0x10000u;
    // Block-wide control.
    static constexpr uint32_t FIFO_CONTROL = 0x00C, INT_ENABLE = 0x014;
    static constexpr uint32_t DMA_SOURCE = 0x040, DMA_LENGTH = 0x044, DMA_CONTROL = 0x048;
    // The hash unit.
    static constexpr uint32_t HASH_CONTROL = 0x6000, HASH_DATA_SOURCE = 0x6008, HASH_BYTE_SWAP = 0x600C,
                              HASH_STATUS = 0x6010, HASH_MSG_LENGTH_LOW = 0x6014, HASH_MSG_LENGTH_HIGH = 0x6018,
                              HASH_RESULT = 0x6060;
    static constexpr uint32_t kEngineSha1 = 0x10;
    static constexpr uint32_t kStatusDone = 1u << 6;
    static constexpr uint32_t kDmaReset = 1u << 0;

    explicit HashEngine(Board& board) : board_(board) {}
    std::string_view name() const override { return "hash engine"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    // Transfers run so far; a test sees that the digest came from the engine.
    uint32_t transfers() const { return transfers_; }

private:
    void run_transfer(uint32_t length);

    Board& board_;
    std::map<uint32_t, uint32_t> plain_;  // registers with no side effect
    uint32_t dma_source_ = 0;
    uint32_t status_ = 0;
    std::array<uint32_t, 5> result_{};
    uint32_t transfers_ = 0;
};

}  // namespace vorn::hw
