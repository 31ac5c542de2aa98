// The key-pad interface at 0xE1600000 with the phone's 3 x 3 key matrix behind it.
//
// The column register drives the columns: column c is pulled low while its enable bit
// (8 + c) and its data bit (c) are both 0. A row reads 0 (bit r of the row register)
// while a held key joins it to a low column. The lines only reach the interface while
// their pins are in the key-pad function (3); otherwise every row reads high.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <array>

namespace vorn::hw {

class Gpio;

class KeyMatrix : public Device {
public:
    static constexpr uint32_t kBase = 0xE1600000u, kSize = 0x100u;
    static constexpr uint32_t KEYIFCON = 0x00, KEYIFSTSCLR = 0x04, KEYIFCOL = 0x08, KEYIFROW = 0x0C, KEYIFFC = 0x10;
    static constexpr unsigned kRows = 3, kColumns = 3;
    static constexpr uint32_t kKeyPadFunction = 3;

    explicit KeyMatrix(Board& board);
    std::string_view name() const override { return "key matrix"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    // Scene side: key index row x 3 + column.
    void set_key(unsigned index, bool held) { held_.at(index) = held; }

private:
    bool column_low(unsigned column) const;
    bool wired() const;
    uint32_t rows() const;

    Gpio& gpio_;
    std::array<bool, kRows * kColumns> held_{};
    uint32_t con_ = 0, col_ = 0, fc_ = 0;
};

}  // namespace vorn::hw
