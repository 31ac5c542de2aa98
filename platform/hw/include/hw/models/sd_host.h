// One of the three SD/MMC host controllers at 0xEB000000 + n x 0x100000 (a controller
// after the SD Host Controller Standard, with the SoC's own clock and feedback-clock
// registers), with the slot behind it.
//
// Registers: software reset (self-clearing), clock control with the internal-clock-stable
// bit, command and data inhibit, the command register (writing it sends the command to
// the card), the response registers (a 136-bit response without its CRC byte in RSP0-3;
// a 48-bit response in RSP0, and a response with busy, like the auto CMD12 response, also
// in RSP3), interrupt status with write-1-to-clear, gated by the status-enable registers,
// the PIO data port with its one-block buffer, SDMA with the boundary of SD_BLK_SIZE bits
// 14:12, and auto CMD12 at the end of a multiple-block transfer.
//
// The slot holds a card or nothing; the card has power only while the slot's supply (a
// GPIO line or a regulator, wired in rk9x40.cpp) is on and the host drives the SD clock.
// A test can inject command and data errors per command index.
#pragma once

#include "hw/board.h"
#include "hw/device.h"
#include "hw/models/sd_card.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace vorn::hw {

class SdHost : public Device {
public:
    static constexpr uint32_t kBase = 0xEB000000u, kStride = 0x100000u, kSize = 0x100u;
    static constexpr unsigned kChannels = 3;

    static constexpr uint32_t SYS_ADDR = 0x00, BLK_SIZE = 0x04, BLK_COUNT = 0x06, ARG = 0x08, TRANS_MODE = 0x0C,
                              COMMAND = 0x0E, RSP0 = 0x10, RSP3 = 0x1C, BUF_DAT_PORT = 0x20, PRESENT_STAT = 0x24,
                              HOST_CTRL = 0x28, CLK_CTRL = 0x2C, TIMEOUT_CTRL = 0x2E, SOFTWARE_RESET = 0x2F,
                              NORMAL_INT_STAT = 0x30, ERROR_INT_STAT = 0x32, NORMAL_INT_STAT_ENABLE = 0x34,
                              ERROR_INT_STAT_ENABLE = 0x36, NORMAL_INT_SIGNAL_ENABLE = 0x38,
                              ERROR_INT_SIGNAL_ENABLE = 0x3A, CONTROL2 = 0x80, CONTROL3 = 0x84, CONTROL4 = 0x8C;

    // Normal and error status bits.
    static constexpr uint16_t kCommandComplete = 1u << 0, kTransferComplete = 1u << 1, kDmaBoundary = 1u << 3,
                              kWriteReady = 1u << 4, kReadReady = 1u << 5, kErrorInterrupt = 1u << 15;
    static constexpr uint16_t kCmdTimeout = 1u << 0, kCmdCrc = 1u << 1, kDataTimeout = 1u << 4, kDataCrc = 1u << 5;

    enum class Fault : uint8_t { CommandTimeout, CommandCrc, DataTimeout, DataCrc };

    // One command as the card saw it, for tests that check what the driver sent.
    struct Issued {
        uint8_t index;
        uint32_t arg;
        uint16_t command;
        uint16_t transfer_mode;
        uint16_t block_count;
        uint16_t block_size;
    };

    SdHost(Board& board, unsigned channel);
    std::string_view name() const override { return "SD host"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    // Scene side.
    static SdHost& of(Board& board, unsigned channel);
    unsigned channel() const { return channel_; }
    void insert_card(std::unique_ptr<SdCard> card) { card_ = std::move(card); }
    void eject_card() { card_.reset(); }
    SdCard* card() { return card_.get(); }
    void set_supply(std::function<bool()> supply) { supply_ = std::move(supply); }
    // The next `times` commands with this index fail this way; a data fault hits block
    // `block` of the command's data phase.
    void inject(uint8_t command, Fault fault, unsigned times = 1, uint32_t block = 0);
    const std::vector<Issued>& issued() const { return issued_; }
    // A register as stored, without the side effects of a bus read.
    uint32_t reg(uint32_t offset) const;
    size_t buffered_bytes() const { return fifo_.size() - fifo_pos_; }

private:
    struct Injected {
        uint8_t command;
        Fault fault;
        unsigned times;
        uint32_t block;
    };
    enum class BlockResult : uint8_t { Ok, Crc, Timeout };

    uint32_t& word(uint32_t offset) { return regs_[offset / 4]; }
    uint16_t reg16(uint32_t offset) const { return uint16_t(lane_extract(regs_[offset / 4], offset, 2)); }
    void raise(uint16_t normal, uint16_t error = 0);
    void software_reset(uint8_t mask);
    void clock_control();
    bool take_fault(uint8_t command, Fault fault, uint32_t block = 0);
    bool card_reachable();
    void send_command(uint16_t command);
    void start_data();
    BlockResult fetch_block(uint8_t* block);
    BlockResult deliver_block(const uint8_t* block);
    void run_dma();
    void next_read_block();
    void pop_read_word(uint32_t& value);
    void push_write_word(uint32_t value);
    void fail_data(BlockResult result);
    void finish_transfer();
    void abort_data();
    unsigned host_bus_width() const;

    Board& board_;
    unsigned channel_;
    std::array<uint32_t, kSize / 4> regs_{};
    uint16_t normal_ = 0, error_ = 0;
    std::unique_ptr<SdCard> card_;
    std::function<bool()> supply_ = [] { return true; };
    bool powered_ = false;
    std::vector<Injected> injected_;
    std::vector<Issued> issued_;

    // The running data phase.
    bool transfer_active_ = false;
    bool reading_ = false, dma_ = false, auto_cmd12_ = false, dma_paused_ = false;
    uint8_t data_command_ = 0;
    uint32_t block_size_ = 0, blocks_left_ = 0, block_index_ = 0;
    uint32_t dma_addr_ = 0;
    std::vector<uint8_t> fifo_;
    size_t fifo_pos_ = 0;
};

}  // namespace vorn::hw
