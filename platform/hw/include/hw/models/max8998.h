// The MAX8998 power controller on its I2C bus: the power-management block at address
// 0xCC and its real-time-clock block at 0x0C.
//
// Power-management registers as the boot loader reads them: the four interrupt
// registers 0x00-0x03 latch events and clear when read; the status registers 0x08 and
// 0x09 show the power key, the jig, the alarms, the charger input and the battery as they
// are now; every other register up to 0x3F keeps what is written. The clock block keeps
// its 28 registers.
//
// The scene decides what happened before the boot loader ran (why the phone was switched
// on) and what is true now; the power key can be released after a while.
#pragma once

#include "hw/board.h"
#include "hw/models/i2c_slave.h"

#include <array>
#include <cstdint>

namespace vorn::hw {

class I2cBus;

class Max8998 : public BoardPart {
public:
    static constexpr uint8_t kPmAddress = 0xCC, kRtcAddress = 0x0C;

    static constexpr uint8_t IRQ1 = 0x00, IRQ2 = 0x01, IRQ3 = 0x02, IRQ4 = 0x03, STATUS1 = 0x08, STATUS2 = 0x09;
    // IRQ1 and IRQ2 events.
    static constexpr uint8_t kIrq1PowerKeyRising = 0x80, kIrq1JigRising = 0x20, kIrq1ChargerRising = 0x08;
    static constexpr uint8_t kIrq2Alarm0 = 0x08;
    // STATUS1 and STATUS2 bits.
    static constexpr uint8_t kStatus1PowerKey = 0x80, kStatus1Jig = 0x40, kStatus1Alarm0 = 0x20;
    static constexpr uint8_t kStatus2ChargerInput = 0x20, kStatus2NoBattery = 0x10;
    static constexpr uint8_t kRtcWtsrSmplCntl = 0x1B;

    Max8998(Board& board, I2cBus& bus);

    // Why the phone was switched on: the events latched in the interrupt registers.
    void power_on_by_key() { latch(IRQ1, kIrq1PowerKeyRising); }
    void power_on_by_alarm();
    void power_on_by_charger() { latch(IRQ1, kIrq1ChargerRising); }
    void power_on_by_jig() { latch(IRQ1, kIrq1JigRising); }

    // What is true now.
    void set_power_key(bool held);
    // The key is held from now on for `ns` of simulated time, then released.
    void hold_power_key_for(uint64_t ns);
    void set_charger_input(bool present);
    void set_battery(bool present);
    void set_jig(bool attached);

    uint8_t pm_reg(uint8_t reg) const { return pm_.regs[reg & 0x3F]; }
    uint8_t rtc_reg(uint8_t reg) const { return rtc_.regs[reg & 0x1F]; }
    void set_pm_reg(uint8_t reg, uint8_t value) { pm_.regs[reg & 0x3F] = value; }

    // Both blocks answer on the bus; a dead chip answers neither.
    void set_absent(bool absent);
    I2cSlave& pm_block() { return pm_; }

private:
    struct Block : I2cSlave {
        Block(uint8_t address, size_t registers, bool irqs_clear_on_read)
            : I2cSlave(address), size(registers), clear_on_read_irqs(irqs_clear_on_read)
        {}
        uint8_t read_register(uint8_t reg) override;
        void write_register(uint8_t reg, uint8_t value) override;

        std::array<uint8_t, 0x40> regs{};
        const size_t size;
        const bool clear_on_read_irqs;
    };

    void latch(uint8_t reg, uint8_t bits) { pm_.regs[reg] |= bits; }
    void set_status(uint8_t reg, uint8_t bit, bool on);

    Board& board_;
    Block pm_{kPmAddress, 0x40, true};
    Block rtc_{kRtcAddress, 0x1C, false};
    uint64_t key_release_event_ = 0;
};

}  // namespace vorn::hw
