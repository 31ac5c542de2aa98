// A UART channel: line and FIFO control, status, transmit and receive holding
// registers, baud divisor and slot. Transmitting a character takes one character time
// (ten bits at 115,200 baud); a poll of the status register while busy lasts until done.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <deque>
#include <functional>

namespace vorn::hw {

class Uart : public Device {
public:
    static constexpr uint32_t kDebugBase = 0xE2900800u, kModemBase = 0xE2900C00u, kSize = 0x100u;
    static constexpr uint32_t ULCON = 0x00, UCON = 0x04, UFCON = 0x08, UMCON = 0x0C, UTRSTAT = 0x10, UTXH = 0x20,
                              URXH = 0x24, UBRDIV = 0x28, UDIVSLOT = 0x2C;
    static constexpr uint32_t kRxReady = 1u << 0, kTxEmpty = 1u << 1;
    static constexpr uint64_t kCharTimeNs = 10ull * 1'000'000'000ull / 115200ull;

    using Sink = std::function<void(uint8_t)>;
    Uart(Board& board, const char* name, Sink sink);

    std::string_view name() const override { return name_; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    void receive(uint8_t byte) { rx_.push_back(byte); }
    uint32_t reg(uint32_t offset) const;
    unsigned overruns() const { return overruns_; }

private:
    Board& board_;
    const char* name_;
    Sink sink_;
    uint32_t ulcon_ = 0, ucon_ = 0, ufcon_ = 0, umcon_ = 0, ubrdiv_ = 0, udivslot_ = 0;
    uint64_t tx_done_ns_ = 0;
    unsigned overruns_ = 0;
    std::deque<uint8_t> rx_;
};

class DebugUart : public Uart {
public:
    explicit DebugUart(Board& board) : Uart(board, "debug UART", [&board](uint8_t b) { board.uart_out(b); }) {}
};

}  // namespace vorn::hw
