#include "hw/models/uart.h"

namespace vorn::hw {

Uart::Uart(Board& board, const char* name, Sink sink) : board_(board), name_(name), sink_(std::move(sink)) {}

uint32_t Uart::reg(uint32_t offset) const
{
    switch (offset) {
        case ULCON: return ulcon_;
        case UCON: return ucon_;
        case UFCON: return ufcon_;
        case UMCON: return umcon_;
        case UBRDIV: return ubrdiv_;
        case UDIVSLOT: return udivslot_;
        default: return 0;
    }
}

uint32_t Uart::read(uint32_t offset, unsigned width)
{
    const uint32_t reg_offset = offset & ~3u;
    uint32_t value = 0;
    if (reg_offset == UTRSTAT) {
        const uint64_t now = board_.clock().now_ns();
        if (now < tx_done_ns_)
            board_.clock().advance(tx_done_ns_ - now);
        value = kTxEmpty | (rx_.empty() ? 0 : kRxReady);
    } else if (reg_offset == URXH) {
        if (!rx_.empty()) {
            value = rx_.front();
            rx_.pop_front();
        }
    } else {
        value = reg(reg_offset);
    }
    return lane_extract(value, offset, width);
}

void Uart::write(uint32_t offset, unsigned width, uint32_t value)
{
    switch (offset & ~3u) {
        case ULCON: ulcon_ = value; break;
        case UCON: ucon_ = value; break;
        case UFCON: ufcon_ = value; break;
        case UMCON: umcon_ = value; break;
        case UBRDIV: ubrdiv_ = value; break;
        case UDIVSLOT: udivslot_ = value; break;
        case UTXH: {
            const uint64_t now = board_.clock().now_ns();
            if (now < tx_done_ns_)
                ++overruns_;  // written before the previous character left: on silicon it is lost
            else
                sink_(uint8_t(value));
            tx_done_ns_ = now + kCharTimeNs;
            break;
        }
        default: break;
    }
}

}  // namespace vorn::hw
