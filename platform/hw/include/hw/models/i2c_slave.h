// A chip on a two-wire bus as its pins see the bus: START and STOP conditions (a START
// without a STOP before it is a repeated start), data bits taken on SCL's rising edge and
// changed on its falling edge, most significant bit first, its 8-bit address with the
// direction in bit 0, acknowledges, and register access through a pointer that the first
// written byte sets and every data byte advances.
//
// A test can make the chip answer badly: leave every acknowledge slot high (a missing or
// dead chip), or refuse one byte of the next transfers.
#pragma once

#include <cstdint>

namespace vorn::hw {

class I2cSlave {
public:
    explicit I2cSlave(uint8_t address) : address_(address) {}
    virtual ~I2cSlave() = default;
    I2cSlave(const I2cSlave&) = delete;
    I2cSlave& operator=(const I2cSlave&) = delete;

    uint8_t address() const { return address_; }

    // The bus lines after a change of either; the chip may change what it drives.
    void lines_changed(bool scl, bool sda);
    // Whether the chip pulls SDA low now.
    bool pulls_sda() const { return pull_sda_; }

    // Faults. An absent chip acknowledges nothing.
    void set_absent(bool absent) { absent_ = absent; }
    // The byte at `index` of each of the next `transfers` transfers is not acknowledged;
    // a transfer runs from one START to the next, byte 0 being the address byte.
    void refuse_byte(unsigned index, unsigned transfers = 1);

    // What the chip saw, for tests that look at the bus conditions.
    unsigned starts() const { return starts_; }
    unsigned stops() const { return stops_; }

protected:
    virtual uint8_t read_register(uint8_t reg) = 0;
    virtual void write_register(uint8_t reg, uint8_t value) = 0;

private:
    enum class Phase : uint8_t {
        Idle,           // not addressed: waits for a START
        Receiving,      // shifting in a byte from the master
        Acknowledging,  // 9th clock after a received byte
        Sending,        // shifting out a byte to the master
        MasterAck,      // 9th clock after a sent byte: the master's ACK or NACK
    };

    void start();
    void stop();
    void rising_edge(bool sda);
    void falling_edge();
    bool accept_byte(uint8_t byte);
    void load_next_byte();
    bool refused(unsigned index) const { return refuse_transfers_ > 0 && index == refuse_index_; }

    const uint8_t address_;
    bool scl_ = true, sda_ = true;
    bool pull_sda_ = false;
    Phase phase_ = Phase::Idle;
    bool reading_ = false;  // the addressed direction
    bool master_acked_ = false;
    uint8_t shift_ = 0;
    unsigned bits_ = 0;
    unsigned byte_index_ = 0;  // of the current transfer
    uint8_t pointer_ = 0;
    bool absent_ = false;
    unsigned refuse_index_ = 0, refuse_transfers_ = 0;
    unsigned starts_ = 0, stops_ = 0;
};

}  // namespace vorn::hw
