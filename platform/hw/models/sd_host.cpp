#include "hw/models/sd_host.h"

#include <cstdio>
#include <cstring>

namespace vorn::hw {

namespace {

constexpr uint16_t kTransDma = 1u << 0, kTransBlockCount = 1u << 1, kTransAutoCmd12 = 1u << 2, kTransRead = 1u << 4,
                   kTransMultiple = 1u << 5;
constexpr uint16_t kCmdDataPresent = 1u << 5;
constexpr uint32_t kClkInternalEnable = 1u << 0, kClkInternalStable = 1u << 1, kClkSdEnable = 1u << 2,
                   kClkExternalStable = 1u << 3;
constexpr uint8_t kResetAll = 1u << 0, kResetCmd = 1u << 1, kResetDat = 1u << 2;
constexpr uint32_t kPresentCmdInhibit = 1u << 0, kPresentDatInhibit = 1u << 1, kPresentCardInserted = 1u << 16;

bool touches(uint32_t offset, unsigned width, uint32_t reg_offset, unsigned reg_width)
{
    return offset < reg_offset + reg_width && reg_offset < offset + width;
}

}  // namespace

SdHost::SdHost(Board& board, unsigned channel) : board_(board), channel_(channel) {}

SdHost& SdHost::of(Board& board, unsigned channel)
{
    const Bus::Window* w = board.bus().find(kBase + channel * kStride);
    auto* host = w ? dynamic_cast<SdHost*>(w->device) : nullptr;
    if (!host) {
        std::fprintf(stderr, "sd host: no host controller on channel %u\n", channel);
        std::abort();
    }
    return *host;
}

void SdHost::inject(uint8_t command, Fault fault, unsigned times, uint32_t block)
{
    injected_.push_back({command, fault, times, block});
}

bool SdHost::take_fault(uint8_t command, Fault fault, uint32_t block)
{
    for (Injected& f : injected_) {
        if (f.command == command && f.fault == fault && f.times > 0 && f.block == block) {
            --f.times;
            return true;
        }
    }
    return false;
}

uint32_t SdHost::reg(uint32_t offset) const
{
    const uint32_t aligned = offset & ~3u;
    if (aligned == NORMAL_INT_STAT)
        return uint32_t(normal_ | (error_ ? kErrorInterrupt : 0)) | uint32_t(error_) << 16;
    if (aligned == PRESENT_STAT) {
        const bool busy = transfer_active_ || (card_ && card_->state() == SdCard::kPrg);
        return (busy ? kPresentDatInhibit : 0) | (card_ ? kPresentCardInserted : 0);
    }
    return regs_[aligned / 4];
}

uint32_t SdHost::read(uint32_t offset, unsigned width)
{
    if ((offset & ~3u) == BUF_DAT_PORT) {
        uint32_t value = 0;
        pop_read_word(value);
        return lane_extract(value, offset, width);
    }
    return lane_extract(reg(offset), offset, width);
}

void SdHost::write(uint32_t offset, unsigned width, uint32_t value)
{
    const uint32_t aligned = offset & ~3u;
    switch (aligned) {
        case BUF_DAT_PORT: push_write_word(value); return;
        case NORMAL_INT_STAT: {
            const uint32_t cleared = lane_merge(0, offset, width, value);
            normal_ &= uint16_t(~cleared);
            error_ &= uint16_t(~(cleared >> 16));
            return;
        }
        default: break;
    }
    word(aligned) = lane_merge(word(aligned), offset, width, value);
    if (touches(offset, width, SOFTWARE_RESET, 1)) {
        const auto mask = uint8_t(lane_extract(word(aligned), SOFTWARE_RESET, 1));
        word(aligned) = lane_merge(word(aligned), SOFTWARE_RESET, 1, 0);
        software_reset(mask);
    }
    if (touches(offset, width, CLK_CTRL, 2))
        clock_control();
    if (touches(offset, width, COMMAND, 2))
        send_command(reg16(COMMAND));
    if (touches(offset, width, SYS_ADDR, 4) && dma_paused_) {
        dma_paused_ = false;
        dma_addr_ = word(SYS_ADDR);
        run_dma();
    }
}

void SdHost::raise(uint16_t normal, uint16_t error)
{
    normal_ |= normal & reg16(NORMAL_INT_STAT_ENABLE);
    error_ |= error & reg16(ERROR_INT_STAT_ENABLE);
}

void SdHost::software_reset(uint8_t mask)
{
    if (mask & kResetAll) {
        abort_data();
        regs_.fill(0);
        normal_ = error_ = 0;
        return;
    }
    if (mask & kResetDat)
        abort_data();
}

void SdHost::clock_control()
{
    uint32_t clk = reg16(CLK_CTRL);
    clk = (clk & kClkInternalEnable) ? clk | kClkInternalStable : clk & ~kClkInternalStable;
    clk = (clk & kClkSdEnable) ? clk | kClkExternalStable : clk & ~kClkExternalStable;
    word(CLK_CTRL) = lane_merge(word(CLK_CTRL), CLK_CTRL, 2, clk);
}

bool SdHost::card_reachable()
{
    const bool on = card_ && supply_();
    if (card_ && on != powered_)
        card_->power(on);
    powered_ = on;
    return on && (reg16(CLK_CTRL) & kClkSdEnable);
}

unsigned SdHost::host_bus_width() const
{
    const uint32_t ctrl = lane_extract(regs_[HOST_CTRL / 4], HOST_CTRL, 1);
    return (ctrl & 0x20) ? 8 : (ctrl & 0x02) ? 4 : 1;
}

void SdHost::send_command(uint16_t command)
{
    const uint8_t index = uint8_t((command >> 8) & 0x3F);
    const uint32_t arg = word(ARG);
    issued_.push_back({index, arg, command, reg16(TRANS_MODE), reg16(BLK_COUNT), reg16(BLK_SIZE)});

    if (!card_reachable() || take_fault(index, Fault::CommandTimeout)) {
        raise(0, kCmdTimeout);
        return;
    }
    const SdCard::Response r = card_->command(index, arg);
    const unsigned kind = command & 3;
    if (kind != 0 && !r.answered) {
        raise(0, kCmdTimeout);
        return;
    }
    for (unsigned i = 0; i < 4; ++i)
        word(RSP0 + 4 * i) = kind == 1 ? r.words[i] : 0;
    if (kind >= 2)
        word(RSP0) = r.words[0];
    if (kind == 3)
        word(RSP3) = r.words[0];
    if (take_fault(index, Fault::CommandCrc)) {
        raise(0, kCmdCrc);
        return;
    }
    raise(kCommandComplete);
    if (command & kCmdDataPresent) {
        data_command_ = index;
        start_data();
    }
}

void SdHost::start_data()
{
    const SdCard::DataPhase& phase = card_->data_phase();
    if (!phase.active) {
        raise(0, kDataTimeout);
        return;
    }
    const uint16_t mode = reg16(TRANS_MODE);
    reading_ = (mode & kTransRead) != 0;
    dma_ = (mode & kTransDma) != 0;
    auto_cmd12_ = (mode & kTransAutoCmd12) && (mode & kTransMultiple);
    block_size_ = reg16(BLK_SIZE) & 0xFFF;
    blocks_left_ = (mode & kTransBlockCount) ? reg16(BLK_COUNT) : 1;
    block_index_ = 0;
    fifo_.clear();
    fifo_pos_ = 0;
    if (reading_ == phase.write || block_size_ != phase.block_size || blocks_left_ == 0 ||
        host_bus_width() != card_->bus_width()) {
        // The card and the host disagree on the transfer: the host sees garbage on DAT.
        card_->stop();
        raise(0, kDataCrc);
        return;
    }
    transfer_active_ = true;
    if (dma_) {
        dma_addr_ = word(SYS_ADDR);
        run_dma();
    } else if (reading_) {
        next_read_block();
    } else {
        raise(kWriteReady);
    }
}

SdHost::BlockResult SdHost::fetch_block(uint8_t* block)
{
    if (take_fault(data_command_, Fault::DataTimeout, block_index_) || !card_->read_block(block))
        return BlockResult::Timeout;
    if (take_fault(data_command_, Fault::DataCrc, block_index_)) {
        block[0] ^= 0xFF;  // what arrived is not what the card sent
        return BlockResult::Crc;
    }
    return BlockResult::Ok;
}

SdHost::BlockResult SdHost::deliver_block(const uint8_t* block)
{
    if (take_fault(data_command_, Fault::DataTimeout, block_index_))
        return BlockResult::Timeout;
    if (take_fault(data_command_, Fault::DataCrc, block_index_))
        return BlockResult::Crc;  // the card refused the block: its CRC status said so
    return card_->write_block(block) ? BlockResult::Ok : BlockResult::Timeout;
}

void SdHost::run_dma()
{
    const uint32_t boundary = 4096u << ((reg16(BLK_SIZE) >> 12) & 7);
    std::vector<uint8_t> block(SdCard::kBlockSize);
    while (blocks_left_ > 0) {
        uint8_t* ram = board_.dma_window(dma_addr_, block_size_);
        if (!ram)
            board_.end_run(RunEnd::Fault, "SD host: SDMA outside RAM");
        BlockResult result;
        if (reading_) {
            result = fetch_block(block.data());
            if (result != BlockResult::Timeout)
                std::memcpy(ram, block.data(), block_size_);
        } else {
            std::memcpy(block.data(), ram, block_size_);
            result = deliver_block(block.data());
        }
        if (result != BlockResult::Ok) {
            fail_data(result);
            return;
        }
        dma_addr_ += block_size_;
        --blocks_left_;
        ++block_index_;
        if (blocks_left_ > 0 && dma_addr_ % boundary == 0) {
            word(SYS_ADDR) = dma_addr_;
            dma_paused_ = true;
            raise(kDmaBoundary);
            return;
        }
    }
    word(SYS_ADDR) = dma_addr_;
    finish_transfer();
}

void SdHost::next_read_block()
{
    fifo_.assign(SdCard::kBlockSize, 0);
    fifo_pos_ = 0;
    const BlockResult result = fetch_block(fifo_.data());
    fifo_.resize(result == BlockResult::Timeout ? 0 : block_size_);
    if (result == BlockResult::Ok)
        raise(kReadReady);
    else
        fail_data(result);
}

void SdHost::pop_read_word(uint32_t& value)
{
    if (!transfer_active_ || !reading_ || dma_ || fifo_pos_ >= fifo_.size())
        return;
    for (unsigned i = 0; i < 4 && fifo_pos_ < fifo_.size(); ++i)
        value |= uint32_t(fifo_[fifo_pos_++]) << (8 * i);
    if (fifo_pos_ < fifo_.size())
        return;
    --blocks_left_;
    ++block_index_;
    if (blocks_left_ > 0)
        next_read_block();
    else
        finish_transfer();
}

void SdHost::push_write_word(uint32_t value)
{
    if (!transfer_active_ || reading_ || dma_)
        return;
    for (unsigned i = 0; i < 4 && fifo_.size() < block_size_; ++i)
        fifo_.push_back(uint8_t(value >> (8 * i)));
    if (fifo_.size() < block_size_)
        return;
    const BlockResult result = deliver_block(fifo_.data());
    fifo_.clear();
    if (result != BlockResult::Ok) {
        fail_data(result);
        return;
    }
    --blocks_left_;
    ++block_index_;
    if (blocks_left_ > 0)
        raise(kWriteReady);
    else
        finish_transfer();
}

void SdHost::fail_data(BlockResult result)
{
    // The block that failed stays readable in the buffer; the transfer stops here and
    // holds the DAT line until the driver resets it.
    raise(reading_ && !dma_ && result == BlockResult::Crc ? kReadReady : 0,
          result == BlockResult::Crc ? kDataCrc : kDataTimeout);
}

void SdHost::finish_transfer()
{
    transfer_active_ = false;
    fifo_.clear();
    fifo_pos_ = 0;
    if (auto_cmd12_) {
        const SdCard::Response r = card_->command(12, 0);
        word(RSP3) = r.words[0];
    }
    raise(kTransferComplete);
}

void SdHost::abort_data()
{
    transfer_active_ = dma_paused_ = false;
    fifo_.clear();
    fifo_pos_ = 0;
    if (card_)
        card_->stop();
}

}  // namespace vorn::hw
