#include "hw/models/i2c_slave.h"

namespace vorn::hw {

void I2cSlave::refuse_byte(unsigned index, unsigned times)
{
    refuse_index_ = index;
    refuse_transfers_ = times;
}

void I2cSlave::lines_changed(bool scl, bool sda)
{
    const bool was_scl = scl_, was_sda = sda_;
    scl_ = scl;
    sda_ = sda;
    if (was_scl && scl && was_sda != sda) {
        // SDA moving while the clock is high is a bus condition, never data.
        if (sda)
            stop();
        else
            start();
        return;
    }
    if (!was_scl && scl)
        rising_edge(sda);
    else if (was_scl && !scl)
        falling_edge();
}

void I2cSlave::start()
{
    ++starts_;
    phase_ = Phase::Receiving;
    pull_sda_ = false;
    shift_ = 0;
    bits_ = 0;
    byte_index_ = 0;
}

void I2cSlave::stop()
{
    ++stops_;
    phase_ = Phase::Idle;
    pull_sda_ = false;
}

void I2cSlave::rising_edge(bool sda)
{
    if (phase_ == Phase::Receiving) {
        shift_ = uint8_t(shift_ << 1 | (sda ? 1 : 0));
        ++bits_;
    } else if (phase_ == Phase::MasterAck) {
        master_acked_ = !sda;
    }
}

void I2cSlave::falling_edge()
{
    switch (phase_) {
        case Phase::Idle: break;
        case Phase::Receiving:
            if (bits_ < 8)
                break;
            if (accept_byte(shift_)) {
                phase_ = Phase::Acknowledging;
                pull_sda_ = true;
            } else {
                phase_ = Phase::Idle;
            }
            ++byte_index_;
            break;
        case Phase::Acknowledging:
            pull_sda_ = false;
            shift_ = 0;
            bits_ = 0;
            if (reading_) {
                load_next_byte();
            } else {
                phase_ = Phase::Receiving;
            }
            break;
        case Phase::Sending:
            if (++bits_ < 8) {
                pull_sda_ = !((shift_ << bits_) & 0x80);
            } else {
                pull_sda_ = false;
                phase_ = Phase::MasterAck;
            }
            break;
        case Phase::MasterAck:
            if (master_acked_)
                load_next_byte();
            else
                phase_ = Phase::Idle;  // the master wants no more; it ends with STOP or START
            break;
    }
}

bool I2cSlave::accept_byte(uint8_t byte)
{
    if (absent_)
        return false;
    if (refused(byte_index_)) {
        --refuse_transfers_;
        return false;
    }
    if (byte_index_ == 0) {
        if ((byte & 0xFE) != address_)
            return false;
        reading_ = (byte & 1) != 0;
    } else if (byte_index_ == 1) {
        pointer_ = byte;
    } else {
        write_register(pointer_++, byte);
    }
    return true;
}

void I2cSlave::load_next_byte()
{
    shift_ = read_register(pointer_++);
    bits_ = 0;
    phase_ = Phase::Sending;
    pull_sda_ = !(shift_ & 0x80);
}

}  // namespace vorn::hw
