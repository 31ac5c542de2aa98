// The FSA9480 USB switch on its I2C bus (address 0x4A) with its interrupt output, an
// open-drain line pulled up on a GPIO pin.
//
// What is plugged into the connector is told by the ID-pin resistor, read as a 5-bit ADC
// value, and for a plain cable (no resistor, 31) by the data lines: a USB host or a wall
// charger. Attach and detach latch their bits in INT_1, which clears when read; the
// interrupt line is low while an unmasked bit is latched and CONTROL bit 0 (interrupt
// mask, set after reset) is clear.
#pragma once

#include "hw/board.h"
#include "hw/models/i2c_slave.h"

#include <array>
#include <cstdint>

namespace vorn::hw {

class Gpio;
class I2cBus;

// What is plugged into the connector. A jig or accessory is its ID value; a plain cable
// has no resistor (31) and is told apart by its data lines.
struct UsbCable {
    enum class DataLines : uint8_t { None, UsbHost, Charger };
    uint8_t adc = 31;
    DataLines lines = DataLines::None;
};

class Fsa9480 : public BoardPart {
public:
    static constexpr uint8_t kAddress = 0x4A;
    static constexpr uint8_t DEVICE_ID = 0x01, CONTROL = 0x02, INT_1 = 0x03, INT_2 = 0x04, IMASK_1 = 0x05,
                             IMASK_2 = 0x06, ADC = 0x07, TIMING_1 = 0x08, DEV_TY_1 = 0x0A, DEV_TY_2 = 0x0B,
                             MANUAL_SW_1 = 0x13, MANUAL_SW_2 = 0x14, RESET = 0x1B;
    static constexpr uint8_t kInt1Attach = 0x01, kInt1Detach = 0x02;
    static constexpr uint8_t kControlIntMask = 0x01;
    static constexpr uint8_t kDeviceId = 0x00, kControlReset = 0x1F;

    // ID-resistor values.
    static constexpr uint8_t kAdcUartCable = 22, kAdcJigUsbOff = 24, kAdcJigUsbOn = 25, kAdcJigUartOff = 28,
                             kAdcJigUartOn = 29, kAdcNoResistor = 31;

    using Cable = UsbCable;
    using DataLines = UsbCable::DataLines;
    static constexpr Cable kNothing{};
    static constexpr Cable kUsb{kAdcNoResistor, DataLines::UsbHost};
    static constexpr Cable kCharger{kAdcNoResistor, DataLines::Charger};
    static constexpr Cable kUartJig{kAdcJigUartOff, DataLines::None};
    static constexpr Cable kFactoryJig{kAdcJigUartOn, DataLines::None};

    Fsa9480(Board& board, I2cBus& bus, unsigned int_pin);

    // Plugged in or pulled out: identified, the event latched, the interrupt raised
    // unless masked (as it is from reset until the boot loader sets CONTROL up).
    void attach(const Cable& cable);
    void detach();

    uint8_t reg(uint8_t r) const { return chip_.regs[r & 0x1F]; }
    bool interrupt_asserted() const;
    I2cSlave& chip() { return chip_; }

    // The device-type bits the switch reports for a cable.
    static uint8_t device_type_1(const Cable& cable);
    static uint8_t device_type_2(const Cable& cable);

private:
    struct Chip : I2cSlave {
        explicit Chip(Fsa9480& of) : I2cSlave(kAddress), owner(of) {}
        uint8_t read_register(uint8_t reg) override;
        void write_register(uint8_t reg, uint8_t value) override;
        Fsa9480& owner;
        std::array<uint8_t, 0x20> regs{};
    };

    void identify(const Cable& cable);
    void reset_registers();
    void set_reset_values();
    void drive_interrupt();

    Gpio& gpio_;
    const unsigned int_pin_;
    Chip chip_{*this};
};

}  // namespace vorn::hw
