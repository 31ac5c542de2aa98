#include "hw/models/fsa9480.h"

#include "hw/models/gpio.h"
#include "hw/models/i2c_bus.h"

namespace vorn::hw {

namespace {

constexpr uint8_t kTy1Usb = 0x04, kTy1Uart = 0x08, kTy1DedicatedCharger = 0x40;
constexpr uint8_t kTy2JigUsbOn = 0x01, kTy2JigUsbOff = 0x02, kTy2JigUartOn = 0x04, kTy2JigUartOff = 0x08;

}  // namespace

uint8_t Fsa9480::device_type_1(const Cable& cable)
{
    if (cable.adc == kAdcUartCable)
        return kTy1Uart;
    if (cable.adc != kAdcNoResistor)
        return 0;
    switch (cable.lines) {
        case DataLines::UsbHost: return kTy1Usb;
        case DataLines::Charger: return kTy1DedicatedCharger;
        case DataLines::None: return 0;
    }
    return 0;
}

uint8_t Fsa9480::device_type_2(const Cable& cable)
{
    switch (cable.adc) {
        case kAdcJigUsbOn: return kTy2JigUsbOn;
        case kAdcJigUsbOff: return kTy2JigUsbOff;
        case kAdcJigUartOn: return kTy2JigUartOn;
        case kAdcJigUartOff: return kTy2JigUartOff;
        default: return 0;
    }
}

uint8_t Fsa9480::Chip::read_register(uint8_t reg)
{
    if (reg >= regs.size())
        return 0;
    const uint8_t value = regs[reg];
    if (reg == INT_1 || reg == INT_2) {
        regs[reg] = 0;
        owner.drive_interrupt();
    }
    return value;
}

void Fsa9480::Chip::write_register(uint8_t reg, uint8_t value)
{
    switch (reg) {
        case CONTROL:
        case IMASK_1:
        case IMASK_2:
        case TIMING_1:
        case TIMING_1 + 1:
        case MANUAL_SW_1:
        case MANUAL_SW_2:
            regs[reg] = value;
            owner.drive_interrupt();
            break;
        case RESET:
            if (value & 1)
                owner.reset_registers();
            break;
        default: break;  // identification and interrupt registers are the chip's
    }
}

// The interrupt line is left alone until the scene plugs something in or the boot loader
// talks to the switch, so a board without a scene keeps every pin at its default.
Fsa9480::Fsa9480(Board& board, I2cBus& bus, unsigned int_pin) : gpio_(board.get<Gpio>()), int_pin_(int_pin)
{
    bus.attach(chip_);
    set_reset_values();
    identify(kNothing);
}

void Fsa9480::reset_registers()
{
    set_reset_values();
    drive_interrupt();
}

void Fsa9480::set_reset_values()
{
    chip_.regs[DEVICE_ID] = kDeviceId;
    chip_.regs[CONTROL] = kControlReset;
    for (uint8_t r : {INT_1, INT_2, IMASK_1, IMASK_2, TIMING_1, uint8_t(TIMING_1 + 1), MANUAL_SW_1, MANUAL_SW_2})
        chip_.regs[r] = 0;
}

void Fsa9480::identify(const Cable& cable)
{
    chip_.regs[ADC] = cable.adc & 0x1F;
    chip_.regs[DEV_TY_1] = device_type_1(cable);
    chip_.regs[DEV_TY_2] = device_type_2(cable);
}

void Fsa9480::attach(const Cable& cable)
{
    identify(cable);
    chip_.regs[INT_1] |= kInt1Attach;
    drive_interrupt();
}

void Fsa9480::detach()
{
    identify(kNothing);
    chip_.regs[INT_1] |= kInt1Detach;
    drive_interrupt();
}

bool Fsa9480::interrupt_asserted() const
{
    if (chip_.regs[CONTROL] & kControlIntMask)
        return false;
    return (chip_.regs[INT_1] & ~chip_.regs[IMASK_1]) != 0 || (chip_.regs[INT_2] & ~chip_.regs[IMASK_2]) != 0;
}

void Fsa9480::drive_interrupt()
{
    const bool level = !interrupt_asserted();
    if (gpio_.input(int_pin_) != level)
        gpio_.set_input(int_pin_, level);
}

}  // namespace vorn::hw
