// A two-wire bus on two GPIO pins, with its pull-ups: each line is the wired AND of the
// SoC's pin (low only while the pin is an output driving 0) and of every chip on the bus,
// and the SoC reads back the line, not its own latch. A test can hold either line low, as
// a shorted or hung bus would.
#pragma once

#include "hw/board.h"
#include "hw/models/i2c_slave.h"

#include <functional>
#include <vector>

namespace vorn::hw {

class Gpio;

class I2cBus : public BoardPart {
public:
    I2cBus(Board& board, unsigned scl_pin, unsigned sda_pin);

    void attach(I2cSlave& chip);
    // Someone who only listens (a test decoding the traffic): told every change of the lines.
    void watch(std::function<void(bool scl, bool sda)> watcher) { watchers_.push_back(std::move(watcher)); }

    // Faults: a line held low whatever anyone drives.
    void hold_scl_low(bool held);
    void hold_sda_low(bool held);

    bool scl() const { return scl_; }
    bool sda() const { return sda_; }

private:
    bool soc_releases(unsigned pin) const;
    // Settles the lines after something changed and tells the chips, until nobody moves.
    void settle();

    Gpio& gpio_;
    const unsigned scl_pin_, sda_pin_;
    std::vector<I2cSlave*> chips_;
    std::vector<std::function<void(bool, bool)>> watchers_;
    bool scl_held_ = false, sda_held_ = false;
    bool scl_ = true, sda_ = true;
};

}  // namespace vorn::hw
