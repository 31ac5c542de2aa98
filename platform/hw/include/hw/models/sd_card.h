// A memory card behind an SD host controller: a standard-capacity SD card (byte
// addresses, CSD 1.0), a high-capacity SD card (CMD8, block addresses, CSD 2.0) or an
// eMMC part (CMD1 with its busy rounds, sector or byte mode, EXT_CSD, SWITCH with busy,
// erase groups). Its contents live in an image file, read and written with pread and
// pwrite; the file is sparse, and an erase punches a hole, so erased bytes read 0 as the
// card's erased-memory content says.
//
// The card answers one command at a time as the host model hands it over; a data phase
// then moves whole blocks through read_block / write_block. Busy states (programming
// after a write, a SWITCH or an erase) last a fixed span of the board's simulated time.
#pragma once

#include "hw/sim_clock.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vorn::hw {

// What a card identifies as; tests change these before the card is opened.
struct SdCardIdentity {
    uint8_t manufacturer = 0x45;      // CID MID
    uint8_t product_revision = 0x10;  // CID PRV
    uint8_t sd_spec = 2;              // SCR SD_SPEC
    bool answers_cmd8 = true;         // false: an SD card older than version 2.00 of the standard
    bool high_speed = true;           // SD: CMD6 group 1 function 1; eMMC: CARD_TYPE 3
    uint8_t emmc_card_type = 3;       // EXT_CSD byte 196
    uint8_t command_sets = 1;         // EXT_CSD byte 504, S_CMD_SET (bit 4: CE-ATA)
    uint8_t mmc_spec = 4;             // CSD SPEC_VERS
    bool perm_write_protect = false;
    unsigned busy_init_rounds = 3;  // ACMD41 or CMD1 rounds answered busy
};

class SdCard {
public:
    enum class Kind : uint8_t { Sdsc, Sdhc, Emmc };

    // R1 card states.
    enum State : uint8_t { kIdle = 0, kReady = 1, kIdent = 2, kStby = 3, kTran = 4, kData = 5, kRcv = 6, kPrg = 7 };
    static constexpr uint32_t kReadyForData = 1u << 8;
    static constexpr uint32_t kAddressOutOfRange = 1u << 31, kIllegalCommand = 1u << 22, kAppCmd = 1u << 5;

    static constexpr uint32_t kBlockSize = 512;
    static constexpr uint64_t kEraseGroupBytes = 512 * 1024;  // HC_ERASE_GRP_SIZE 1
    static constexpr uint64_t kWriteBusyNs = 20'000, kSwitchBusyNs = 20'000, kEraseBusyNs = 3'000'000;

    using Identity = SdCardIdentity;

    struct Response {
        bool answered = false;            // false: the card kept silent (command time-out)
        std::array<uint32_t, 4> words{};  // 48-bit: word 0; 136-bit: the 120 bits without CRC
    };

    // What the command set up for the data phase.
    struct DataPhase {
        bool active = false;
        bool write = false;
        uint32_t block_size = 0;
    };

    SdCard(const SimClock& clock, Kind kind, const std::string& image_path, uint64_t capacity_bytes,
           Identity identity = {});
    ~SdCard();
    SdCard(const SdCard&) = delete;
    SdCard& operator=(const SdCard&) = delete;

    Kind kind() const { return kind_; }
    uint64_t capacity() const { return capacity_; }
    bool block_addressed() const;
    uint8_t bus_width() const { return bus_width_; }
    State state();
    const std::vector<uint8_t>& ext_csd() const { return ext_csd_; }

    // Power removed or applied: the card forgets everything but its contents.
    void power(bool on);
    Response command(uint8_t index, uint32_t arg);
    const DataPhase& data_phase() const { return phase_; }
    // One block of the running data phase; false when the card has nothing to give or
    // cannot take it (out of range).
    bool read_block(uint8_t* out);
    bool write_block(const uint8_t* in);
    // STOP_TRANSMISSION or the host abandoning the data phase.
    void stop();

private:
    std::array<uint32_t, 4> cid() const;
    std::array<uint32_t, 4> csd() const;
    uint32_t ocr() const;
    uint32_t r1(State at) const;
    Response r1_response(State at) const;
    Response data_command(uint8_t index, uint32_t arg, State at);
    Response app_command(uint8_t index, uint32_t arg, State at);
    Response mmc_switch(uint32_t arg, State at);
    void erase();
    void start_blocks(uint64_t byte_addr, bool multiple, bool write);
    void start_register_read(const uint8_t* data, uint32_t size);
    void end_phase(bool programmed);
    void busy_for(uint64_t ns);
    uint64_t byte_address(uint32_t arg) const;

    const SimClock& clock_;
    Kind kind_;
    uint64_t capacity_;
    Identity id_;
    int fd_ = -1;

    State state_ = kIdle;
    uint64_t busy_until_ns_ = 0;
    bool app_cmd_ = false;
    bool sent_cmd8_ = false;
    unsigned init_rounds_ = 0;
    uint16_t rca_ = 0;
    uint8_t bus_width_ = 1;
    uint32_t block_len_ = kBlockSize;
    uint64_t erase_start_ = 0, erase_end_ = 0;
    std::vector<uint8_t> ext_csd_;

    DataPhase phase_;
    bool multiple_ = false;
    uint64_t addr_ = 0;                   // byte address of the next block
    std::vector<uint8_t> register_data_;  // a register read (SCR, switch status, EXT_CSD)
};

}  // namespace vorn::hw
