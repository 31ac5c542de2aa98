// The GPIO block at 0xE0200000: 55 banks of pins (function, data, pull, drive and the
// power-down registers each bank has), the external-interrupt registers of the 22
// interrupt-capable GPIO banks and the four wake-up banks H0-H3, and the interrupt
// lines they drive into the VIC chain.
//
// The scene drives pins by flat pin number, counted bank by bank in the order of the
// bank table and bit by bit inside a bank (0 = A0 bit 0 ... 406 = H3 bit 7).
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace vorn::hw {

class VicChain;

class Gpio : public Device {
public:
    static constexpr uint32_t kBase = 0xE0200000u, kSize = 0x1000u;
    static constexpr unsigned kPins = 407;

    // Register offsets from a bank's first register in the full layout; banks with fewer
    // registers keep the ones they have at their own offsets (see the bank table).
    static constexpr uint32_t CON = 0x00, DAT = 0x04, PUD = 0x08, DRV = 0x0C, CONPDN = 0x10, PUDPDN = 0x14;

    // External-interrupt registers of GPIO group g (0 = A0 ... 21 = J4, bank I has none):
    // control + 4g, filter + 8g (two words), mask + 4g, pending + 4g (write 1 to clear).
    static constexpr uint32_t EXT_INT_CON = 0x700, EXT_INT_FLTCON = 0x800, EXT_INT_MASK = 0x900, EXT_INT_PEND = 0xA00;
    // The same for wake-up group k (EINT0..EINT3 on banks H0..H3).
    static constexpr uint32_t WKUP_INT_CON = 0xE00, WKUP_INT_FLTCON = 0xE80, WKUP_INT_MASK = 0xF00,
                              WKUP_INT_PEND = 0xF40;
    static constexpr unsigned kGpioGroups = 22, kWakeupGroups = 4;

    static constexpr uint32_t kFunctionInput = 0x0, kFunctionOutput = 0x1, kFunctionExtInt = 0xF;
    // Trigger codes of a pin's 3-bit control field.
    static constexpr uint32_t kLowLevel = 0, kHighLevel = 1, kFallingEdge = 2, kRisingEdge = 3, kBothEdges = 4;

    // Interrupt outputs: wake-up bits 0..15 (EINT0, EINT1) each on their own VIC line 0..15,
    // EINT2 and EINT3 together on line 16, every GPIO group together on line 30.
    static constexpr unsigned kSeparateWakeupLines = 16;
    static constexpr unsigned kVicLineWakeupShared = 16, kVicLineGpioGroups = 30;

    explicit Gpio(Board& board);
    std::string_view name() const override { return "GPIO"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    // Scene side. An input pin reads the level set here (low until set); a pin configured
    // as an external interrupt latches its pending bit on the edges and levels it selects.
    void set_input(unsigned pin, bool level);
    bool input(unsigned pin) const;
    // The output latch (the data register as written); false for a pin without data.
    bool output(unsigned pin) const;
    // The pin's field in its function or pull register; 0 where the bank has no such register.
    uint32_t function(unsigned pin) const;
    uint32_t pull(unsigned pin) const;

    // A register word as stored, without the side effects of a bus read; 0 where none is.
    uint32_t reg(uint32_t offset) const;
    // Bus writes so far, to tell "wrote the same value back" from "wrote nothing".
    unsigned write_count() const { return write_count_; }

    // What else hangs on the pins (an I2C chip, the panel) learns after every register
    // write that the SoC may now drive its pins differently.
    void add_write_listener(std::function<void()> listener) { write_listeners_.push_back(std::move(listener)); }

private:
    enum class WordKind : uint8_t { None, Plain, Data, Pending };
    struct Word {
        WordKind kind = WordKind::None;
        uint8_t index = 0;  // the bank of a data register
    };
    struct IntGroup {
        uint8_t bank;
        uint32_t con, mask, pend;
    };
    struct PinPlace {
        uint8_t bank;
        uint8_t bit;
    };

    static PinPlace place_of(unsigned pin);
    uint32_t field(unsigned pin, int reg_offset, unsigned width) const;
    uint32_t data_value(unsigned bank) const;
    void claim(uint32_t offset, WordKind kind, uint8_t index = 0);
    int group_of_bank(unsigned bank) const;
    uint32_t trigger(unsigned group, unsigned bit) const;
    bool armed(unsigned group, unsigned bit) const;
    void latch_edge(unsigned pin, bool rising);
    void latch_levels();
    uint32_t active(unsigned group) const;
    void drive_vic_lines();

    VicChain& vic_;
    std::array<uint32_t, kSize / 4> regs_{};
    std::array<Word, kSize / 4> words_{};
    std::array<IntGroup, kGpioGroups + kWakeupGroups> groups_{};
    std::array<bool, kPins> external_{};
    unsigned write_count_ = 0;
    std::vector<std::function<void()>> write_listeners_;
};

}  // namespace vorn::hw
