#include "hw/models/max8998.h"

#include "hw/models/i2c_bus.h"

namespace vorn::hw {

uint8_t Max8998::Block::read_register(uint8_t reg)
{
    if (reg >= size)
        return 0;
    const uint8_t value = regs[reg];
    if (clear_on_read_irqs && reg <= IRQ4)
        regs[reg] = 0;
    return value;
}

void Max8998::Block::write_register(uint8_t reg, uint8_t value)
{
    // Interrupt and status registers belong to the chip.
    if (reg >= size || (clear_on_read_irqs && (reg <= IRQ4 || reg == STATUS1 || reg == STATUS2)))
        return;
    regs[reg] = value;
}

Max8998::Max8998(Board& board, I2cBus& bus) : board_(board)
{
    bus.attach(pm_);
    bus.attach(rtc_);
    // Masks come out of reset masked; the battery is in.
    for (uint8_t reg = 0x04; reg <= 0x07; ++reg)
        pm_.regs[reg] = 0xFF;
}

void Max8998::power_on_by_alarm()
{
    latch(IRQ2, kIrq2Alarm0);
    set_status(STATUS1, kStatus1Alarm0, true);
}

void Max8998::set_status(uint8_t reg, uint8_t bit, bool on)
{
    pm_.regs[reg] = on ? uint8_t(pm_.regs[reg] | bit) : uint8_t(pm_.regs[reg] & ~bit);
}

void Max8998::set_power_key(bool held)
{
    if (key_release_event_) {
        board_.clock().cancel(key_release_event_);
        key_release_event_ = 0;
    }
    set_status(STATUS1, kStatus1PowerKey, held);
}

void Max8998::hold_power_key_for(uint64_t ns)
{
    set_power_key(true);
    key_release_event_ = board_.clock().schedule_in(ns, [this] {
        key_release_event_ = 0;
        set_status(STATUS1, kStatus1PowerKey, false);
    });
}

void Max8998::set_charger_input(bool present) { set_status(STATUS2, kStatus2ChargerInput, present); }
void Max8998::set_battery(bool present) { set_status(STATUS2, kStatus2NoBattery, !present); }
void Max8998::set_jig(bool attached) { set_status(STATUS1, kStatus1Jig, attached); }

void Max8998::set_absent(bool absent)
{
    pm_.set_absent(absent);
    rtc_.set_absent(absent);
}

}  // namespace vorn::hw
