// What I2C tests look at: the traffic on a bus as text, and a plain register chip.
#pragma once

#include "hw/models/i2c_bus.h"
#include "hw/models/i2c_slave.h"

#include "base/testing/boot_log.h"

#include <array>
#include <cstdio>
#include <string>

// The traffic on a bus as one line: "S" a START, each byte in hex followed by "+" when
// acknowledged or "-" when not, "P" a STOP; e.g. "S 98+ 05+ S 99+ 12- P".
class I2cTranscript {
public:
    explicit I2cTranscript(vorn::hw::I2cBus& bus)
    {
        bus.watch([this](bool scl, bool sda) { lines(scl, sda); });
    }
    const std::string& text() const { return text_; }
    void clear() { text_.clear(); }

private:
    void lines(bool scl, bool sda)
    {
        if (scl_ && scl && sda_ != sda) {
            append(sda ? "P" : "S");
            bits_ = 0;
            shift_ = 0;
        } else if (!scl_ && scl) {
            if (bits_ < 8) {
                shift_ = shift_ << 1 | (sda ? 1u : 0u);
                ++bits_;
            } else {
                char byte[8];
                std::snprintf(byte, sizeof byte, "%02X%c", shift_, sda ? '-' : '+');
                append(byte);
                bits_ = 0;
                shift_ = 0;
            }
        }
        scl_ = scl;
        sda_ = sda;
    }
    void append(const char* token)
    {
        if (!text_.empty())
            text_ += ' ';
        text_ += token;
    }

    std::string text_;
    bool scl_ = true, sda_ = true;
    unsigned bits_ = 0, shift_ = 0;
};

// A chip of 256 plain registers.
class RegisterChip : public vorn::hw::I2cSlave {
public:
    explicit RegisterChip(uint8_t address) : I2cSlave(address) {}
    std::array<uint8_t, 256> regs{};

protected:
    uint8_t read_register(uint8_t reg) override { return regs[reg]; }
    void write_register(uint8_t reg, uint8_t value) override { regs[reg] = value; }
};
