#include "hw/models/key_matrix.h"

#include "hw/models/board_pins.h"
#include "hw/models/gpio.h"

namespace vorn::hw {

KeyMatrix::KeyMatrix(Board& board) : gpio_(board.get<Gpio>()) {}

bool KeyMatrix::column_low(unsigned column) const
{
    return ((col_ >> (8 + column)) & 1) == 0 && ((col_ >> column) & 1) == 0;
}

bool KeyMatrix::wired() const
{
    for (unsigned i = 0; i < kColumns; ++i)
        if (gpio_.function(pins::kKeyColumn0 + i) != kKeyPadFunction ||
            gpio_.function(pins::kKeyRow0 + i) != kKeyPadFunction)
            return false;
    return true;
}

uint32_t KeyMatrix::rows() const
{
    uint32_t value = 0xFF;
    if (!wired())
        return value;
    for (unsigned r = 0; r < kRows; ++r)
        for (unsigned c = 0; c < kColumns; ++c)
            if (held_[r * kColumns + c] && column_low(c))
                value &= ~(1u << r);
    return value;
}

uint32_t KeyMatrix::read(uint32_t offset, unsigned width)
{
    uint32_t value = 0;
    switch (offset & ~3u) {
        case KEYIFCON: value = con_; break;
        case KEYIFCOL: value = col_; break;
        case KEYIFROW: value = rows(); break;
        case KEYIFFC: value = fc_; break;
        default: break;
    }
    return lane_extract(value, offset, width);
}

void KeyMatrix::write(uint32_t offset, unsigned width, uint32_t value)
{
    switch (offset & ~3u) {
        case KEYIFCON: con_ = lane_merge(con_, offset, width, value); break;
        case KEYIFCOL: col_ = lane_merge(col_, offset, width, value); break;
        case KEYIFFC: fc_ = lane_merge(fc_, offset, width, value); break;
        default: break;
    }
}

}  // namespace vorn::hw
