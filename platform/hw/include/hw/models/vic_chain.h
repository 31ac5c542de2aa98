// The four daisy-chained vectored interrupt controllers VIC0..VIC3 at 0xF2000000,
// 0xF2100000, 0xF2200000 and 0xF2300000, 32 lines each (numbers 0 to 127).
//
// Reading VIC0's current-vector-address register yields the vector of the lowest
// numbered pending line of the whole chain, as the chained parts present it.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <array>

namespace vorn::hw {

class VicChain : public Device, public InterruptSource {
public:
    static constexpr uint32_t kBase = 0xF2000000u;
    static constexpr uint32_t kStride = 0x100000u;
    static constexpr uint32_t kWindow = 4 * kStride;
    static constexpr unsigned kControllers = 4;
    static constexpr unsigned kLines = 32 * kControllers;

    // Register offsets within one controller.
    static constexpr uint32_t IRQSTATUS = 0x000, RAWINTR = 0x008, INTSELECT = 0x00C, INTENABLE = 0x010,
                              INTENCLEAR = 0x014, SOFTINT = 0x018, SOFTINTCLEAR = 0x01C, VECTADDR0 = 0x100,
                              ADDRESS = 0xF00;

    explicit VicChain(Board& board);
    std::string_view name() const override { return "VIC0-3"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;
    bool irq_asserted() const override;

    // A device drives line `number` (0..127) high or low.
    void set_line(unsigned number, bool level);
    bool enabled(unsigned number) const;
    uint32_t vector_address(unsigned number) const;
    unsigned end_of_interrupt_count() const { return eoi_count_; }

private:
    struct Controller {
        uint32_t raw = 0, soft = 0, select = 0, enable = 0;
        std::array<uint32_t, 32> vector{};
        uint32_t pending_irq() const { return (raw | soft) & enable & ~select; }
    };
    // The lowest pending line of the chain, or -1.
    int active_line() const;
    // Every bus access asks whether an IRQ is asserted, a few hundred million times in a
    // long boot run: the answer is kept, and worked out again when a line or register changes.
    void refresh_asserted() { asserted_ = in_service_ < 0 && active_line() >= 0; }

    Board& board_;
    std::array<Controller, kControllers> vic_{};
    int in_service_ = -1;
    bool asserted_ = false;
    unsigned eoi_count_ = 0;
};

}  // namespace vorn::hw
