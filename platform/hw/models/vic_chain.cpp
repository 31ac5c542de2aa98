#include "hw/models/vic_chain.h"

namespace vorn::hw {

VicChain::VicChain(Board& board) : board_(board) { board_.set_interrupt_source(this); }

int VicChain::active_line() const
{
    for (unsigned c = 0; c < kControllers; ++c) {
        const uint32_t pending = vic_[c].pending_irq();
        if (pending)
            return int(c * 32 + unsigned(__builtin_ctz(pending)));
    }
    return -1;
}

bool VicChain::irq_asserted() const { return asserted_; }

uint32_t VicChain::read(uint32_t offset, unsigned width)
{
    const unsigned c = offset / kStride;
    const uint32_t reg = (offset % kStride) & ~3u;
    const Controller& v = vic_[c];
    uint32_t value = 0;
    if (reg == IRQSTATUS)
        value = v.pending_irq();
    else if (reg == RAWINTR)
        value = v.raw | v.soft;
    else if (reg == INTSELECT)
        value = v.select;
    else if (reg == INTENABLE)
        value = v.enable;
    else if (reg == SOFTINT)
        value = v.soft;
    else if (reg >= VECTADDR0 && reg < VECTADDR0 + 32 * 4)
        value = v.vector[(reg - VECTADDR0) / 4];
    else if (reg == ADDRESS) {
        const int line = active_line();
        if (line >= 0) {
            in_service_ = line;
            refresh_asserted();
            value = vic_[unsigned(line) / 32].vector[unsigned(line) % 32];
        }
    }
    return lane_extract(value, offset, width);
}

void VicChain::write(uint32_t offset, unsigned width, uint32_t value)
{
    const unsigned c = offset / kStride;
    const uint32_t reg = (offset % kStride) & ~3u;
    Controller& v = vic_[c];
    if (reg == INTSELECT)
        v.select = value;
    else if (reg == INTENABLE)
        v.enable |= value;
    else if (reg == INTENCLEAR)
        v.enable &= ~value;
    else if (reg == SOFTINT)
        v.soft |= value;
    else if (reg == SOFTINTCLEAR)
        v.soft &= ~value;
    else if (reg >= VECTADDR0 && reg < VECTADDR0 + 32 * 4)
        v.vector[(reg - VECTADDR0) / 4] = value;
    else if (reg == ADDRESS) {
        in_service_ = -1;
        ++eoi_count_;
    }
    refresh_asserted();
}

void VicChain::set_line(unsigned number, bool level)
{
    if (number >= kLines)
        return;
    uint32_t& raw = vic_[number / 32].raw;
    const uint32_t bit = 1u << (number % 32);
    const uint32_t before = raw;
    raw = level ? raw | bit : raw & ~bit;
    if (raw != before)
        refresh_asserted();
}

bool VicChain::enabled(unsigned number) const
{
    return number < kLines && (vic_[number / 32].enable >> (number % 32) & 1u);
}

uint32_t VicChain::vector_address(unsigned number) const
{
    return number < kLines ? vic_[number / 32].vector[number % 32] : 0;
}

}  // namespace vorn::hw
