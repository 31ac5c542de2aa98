#include "hw/models/i2c_bus.h"

#include "hw/models/gpio.h"

namespace vorn::hw {

I2cBus::I2cBus(Board& board, unsigned scl_pin, unsigned sda_pin)
    : gpio_(board.get<Gpio>()), scl_pin_(scl_pin), sda_pin_(sda_pin)
{
    gpio_.add_write_listener([this] { settle(); });
    settle();
}

void I2cBus::attach(I2cSlave& chip)
{
    chips_.push_back(&chip);
    chip.lines_changed(scl_, sda_);
}

void I2cBus::hold_scl_low(bool held)
{
    scl_held_ = held;
    settle();
}

void I2cBus::hold_sda_low(bool held)
{
    sda_held_ = held;
    settle();
}

bool I2cBus::soc_releases(unsigned pin) const
{
    return gpio_.function(pin) != Gpio::kFunctionOutput || gpio_.output(pin);
}

void I2cBus::settle()
{
    // Each round either settles or lets a chip answer an edge; a chip answers an edge
    // with at most one change of its own, so a few rounds always suffice.
    for (int round = 0; round < 4; ++round) {
        bool sda = soc_releases(sda_pin_) && !sda_held_;
        for (const I2cSlave* chip : chips_)
            sda = sda && !chip->pulls_sda();
        const bool scl = soc_releases(scl_pin_) && !scl_held_;
        if (scl == scl_ && sda == sda_)
            break;
        scl_ = scl;
        sda_ = sda;
        for (const auto& watcher : watchers_)
            watcher(scl, sda);
        for (I2cSlave* chip : chips_)
            chip->lines_changed(scl, sda);
    }
    // Telling the GPIO block costs it a scan of its interrupt sources: only on a change.
    if (gpio_.input(scl_pin_) != scl_)
        gpio_.set_input(scl_pin_, scl_);
    if (gpio_.input(sda_pin_) != sda_)
        gpio_.set_input(sda_pin_, sda_);
}

}  // namespace vorn::hw
