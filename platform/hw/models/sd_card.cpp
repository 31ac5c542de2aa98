#include "hw/models/sd_card.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vorn::hw {

namespace {

[[noreturn]] void die(const std::string& what)
{
    std::fprintf(stderr, "sd card: %s: %s\n", what.c_str(), std::strerror(errno));
    std::abort();
}

// A 128-bit card register as its published layout numbers the bits (word 0 = bits 31:0).
using Reg128 = std::array<uint32_t, 4>;

void put_bits(Reg128& reg, unsigned low, unsigned width, uint32_t value)
{
    for (unsigned i = 0; i < width; ++i) {
        const unsigned bit = low + i;
        const uint32_t mask = 1u << (bit % 32);
        if ((value >> i) & 1u)
            reg[bit / 32] |= mask;
        else
            reg[bit / 32] &= ~mask;
    }
}

// The host keeps a long response without its CRC byte: register bit b lands at bit b - 8.
Reg128 without_crc(const Reg128& reg)
{
    Reg128 out{};
    for (unsigned i = 0; i < 4; ++i)
        out[i] = (reg[i] >> 8) | (i < 3 ? reg[i + 1] << 24 : 0);
    return out;
}

// READ_BL_LEN, C_SIZE and C_SIZE_MULT 7 of a byte-addressed card of this capacity.
struct ByteModeGeometry {
    uint32_t read_bl_len;
    uint32_t c_size;
};

ByteModeGeometry byte_mode_geometry(uint64_t capacity)
{
    for (uint32_t bl_len = 9; bl_len <= 11; ++bl_len) {
        const uint64_t unit = uint64_t{1} << (bl_len + 9);  // block length x 2^(7 + 2)
        if (capacity / unit <= 4096)
            return {bl_len, uint32_t(capacity / unit) - 1};
    }
    return {11, 4095};
}

}  // namespace

SdCard::SdCard(const SimClock& clock, Kind kind, const std::string& image_path, uint64_t capacity_bytes,
               Identity identity)
    : clock_(clock), kind_(kind), capacity_(capacity_bytes), id_(identity), ext_csd_(512, 0)
{
    fd_ = ::open(image_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0)
        die("open " + image_path);
    if (::ftruncate(fd_, off_t(capacity_)) != 0)
        die("ftruncate " + image_path);
    const uint32_t sectors = uint32_t(capacity_ / kBlockSize);
    for (unsigned i = 0; i < 4; ++i)
        ext_csd_[212 + i] = uint8_t(sectors >> (8 * i));
    ext_csd_[192] = 5;  // EXT_CSD_REV
    ext_csd_[196] = id_.emmc_card_type;
    ext_csd_[224] = uint8_t(kEraseGroupBytes / (512 * 1024));
    ext_csd_[504] = id_.command_sets;
}

SdCard::~SdCard()
{
    if (fd_ >= 0)
        ::close(fd_);
}

bool SdCard::block_addressed() const
{
    return kind_ == Kind::Sdhc || (kind_ == Kind::Emmc && capacity_ > (uint64_t{2} << 30));
}

SdCard::State SdCard::state()
{
    if (state_ == kPrg && clock_.now_ns() >= busy_until_ns_)
        state_ = kTran;
    return state_;
}

void SdCard::power(bool on)
{
    if (on)
        return;
    state_ = kIdle;
    app_cmd_ = sent_cmd8_ = false;
    init_rounds_ = 0;
    rca_ = 0;
    bus_width_ = 1;
    block_len_ = kBlockSize;
    phase_ = {};
    ext_csd_[183] = ext_csd_[185] = 0;
}

uint32_t SdCard::ocr() const
{
    if (kind_ == Kind::Emmc)
        return 0x00FF8080u | (block_addressed() ? 0x40000000u : 0);
    return 0x00FF8000u;
}

uint32_t SdCard::r1(State at) const
{
    const bool busy = state_ == kPrg && clock_.now_ns() < busy_until_ns_;
    return uint32_t(at) << 9 | (busy ? 0 : kReadyForData) | (app_cmd_ ? kAppCmd : 0);
}

SdCard::Response SdCard::r1_response(State at) const
{
    Response r{true, {}};
    r.words[0] = r1(at);
    return r;
}

std::array<uint32_t, 4> SdCard::cid() const
{
    Reg128 reg{};
    put_bits(reg, 120, 8, id_.manufacturer);
    put_bits(reg, 104, 16, 0x4E56);     // OEM id "NV"
    put_bits(reg, 64, 32, 0x564F524E);  // product name
    put_bits(reg, 56, 8, 'S');
    put_bits(reg, 48, 8, id_.product_revision);
    put_bits(reg, 16, 32, 0x12345678);  // serial number
    put_bits(reg, 8, 8, 0xA5);          // manufacturing date
    return without_crc(reg);
}

std::array<uint32_t, 4> SdCard::csd() const
{
    Reg128 reg{};
    put_bits(reg, 96, 8, 0x32);    // TRAN_SPEED 25 MHz
    put_bits(reg, 84, 12, 0x5B5);  // CCC
    if (kind_ == Kind::Sdhc) {
        put_bits(reg, 126, 2, 1);
        put_bits(reg, 80, 4, 9);
        put_bits(reg, 48, 22, uint32_t(capacity_ / (512 * 1024)) - 1);
    } else {
        if (kind_ == Kind::Emmc) {
            put_bits(reg, 126, 2, 3);
            put_bits(reg, 122, 4, id_.mmc_spec);
        }
        const ByteModeGeometry g = block_addressed() ? ByteModeGeometry{9, 0xFFF} : byte_mode_geometry(capacity_);
        put_bits(reg, 80, 4, g.read_bl_len);
        put_bits(reg, 62, 12, g.c_size);
        put_bits(reg, 47, 3, 7);
    }
    put_bits(reg, 13, 1, id_.perm_write_protect ? 1 : 0);
    return without_crc(reg);
}

uint64_t SdCard::byte_address(uint32_t arg) const { return block_addressed() ? uint64_t{arg} * kBlockSize : arg; }

void SdCard::busy_for(uint64_t ns)
{
    state_ = kPrg;
    busy_until_ns_ = clock_.now_ns() + ns;
}

SdCard::Response SdCard::command(uint8_t index, uint32_t arg)
{
    const State at = state();
    const bool app = app_cmd_;
    app_cmd_ = false;
    if (app)
        return app_command(index, arg, at);

    switch (index) {
        case 0: power(false); return {};
        case 1:
            if (kind_ != Kind::Emmc || (at != kIdle && at != kReady))
                return {};
            {
                Response r{true, {}};
                const bool ready = ++init_rounds_ > id_.busy_init_rounds;
                r.words[0] = ocr() | (ready ? 0x80000000u : 0);
                state_ = ready ? kReady : kIdle;
                return r;
            }
        case 2:
            if (at != kReady)
                return {};
            state_ = kIdent;
            return {true, cid()};
        case 3:
            if (at != kIdent)
                return {};
            state_ = kStby;
            if (kind_ == Kind::Emmc) {
                rca_ = uint16_t(arg >> 16);
                return r1_response(at);
            } else {
                rca_ = 0xB368;
                Response r{true, {}};
                r.words[0] = uint32_t(rca_) << 16 | uint32_t(at) << 9 | kReadyForData;
                return r;
            }
        case 6:
            if (kind_ == Kind::Emmc)
                return mmc_switch(arg, at);
            return data_command(index, arg, at);
        case 7:
            if (uint16_t(arg >> 16) != rca_ || rca_ == 0) {
                if (at == kTran)
                    state_ = kStby;
                return {};
            }
            if (at == kStby)
                state_ = kTran;
            return r1_response(at);
        case 8:
            if (kind_ == Kind::Emmc)
                return data_command(index, arg, at);
            if (at != kIdle || !id_.answers_cmd8)
                return {};
            sent_cmd8_ = true;
            {
                Response r{true, {}};
                r.words[0] = arg & 0xFFFu;
                return r;
            }
        case 9:
            if (at != kStby || uint16_t(arg >> 16) != rca_)
                return {};
            return {true, csd()};
        case 12:
            if (phase_.active)
                stop();
            return r1_response(at);
        case 13:
            if (uint16_t(arg >> 16) != rca_)
                return {};
            return r1_response(at);
        case 16: block_len_ = arg; return r1_response(at);
        case 17:
        case 18:
        case 24:
        case 25: return data_command(index, arg, at);
        case 35:
        case 36:
            if (kind_ != Kind::Emmc || at != kTran)
                return {};
            (index == 35 ? erase_start_ : erase_end_) = byte_address(arg);
            return r1_response(at);
        case 38:
            if (kind_ != Kind::Emmc || at != kTran)
                return {};
            erase();
            return r1_response(at);
        case 55:
            if (kind_ == Kind::Emmc && at == kIdle)
                return {};
            app_cmd_ = true;
            {
                Response r = r1_response(at);
                r.words[0] |= kAppCmd;
                return r;
            }
        default: return {};
    }
}

SdCard::Response SdCard::app_command(uint8_t index, uint32_t arg, State at)
{
    if (kind_ == Kind::Emmc)
        return {};
    switch (index) {
        case 6:
            if (at != kTran)
                return {};
            bus_width_ = (arg & 3) == 2 ? 4 : 1;
            return r1_response(at);
        case 41: {
            if (at != kIdle && at != kReady)
                return {};
            Response r{true, {}};
            const bool wants_high_capacity = (arg & 0x40000000u) != 0;
            bool ready = (arg & 0x00FF8000u) != 0 && ++init_rounds_ > id_.busy_init_rounds;
            if (kind_ == Kind::Sdhc && !(wants_high_capacity && sent_cmd8_))
                ready = false;  // a high-capacity card stays busy for a host that cannot address it
            r.words[0] = ocr() | (ready ? 0x80000000u : 0) | (ready && kind_ == Kind::Sdhc ? 0x40000000u : 0);
            if (ready)
                state_ = kReady;
            return r;
        }
        case 51: return data_command(51 + 64, arg, at);  // the SCR read, told apart from CMD51
        default: return {};
    }
}

SdCard::Response SdCard::mmc_switch(uint32_t arg, State at)
{
    if (at != kTran)
        return {};
    const uint32_t access = (arg >> 24) & 3, index = (arg >> 16) & 0xFF, value = (arg >> 8) & 0xFF;
    if (access == 3 && index < 192) {
        ext_csd_[index] = uint8_t(value);
        if (index == 183)
            bus_width_ = value == 2 ? 8 : value == 1 ? 4 : 1;
    }
    busy_for(kSwitchBusyNs);
    return r1_response(at);
}

SdCard::Response SdCard::data_command(uint8_t index, uint32_t arg, State at)
{
    if (at != kTran) {
        Response r = r1_response(at);
        r.words[0] |= kIllegalCommand;
        return r;
    }
    switch (index) {
        case 6: {  // SD SWITCH_FUNC: the 64-byte status
            std::array<uint8_t, 64> status{};
            status[1] = 100;  // maximum current
            status[13] = id_.high_speed ? 0x03 : 0x01;
            const bool switching = (arg & 0x80000000u) != 0;
            const uint32_t wanted = arg & 0xF;
            status[16] = uint8_t(wanted == 1 && !id_.high_speed ? 0xF : wanted);
            if (switching && !id_.high_speed)
                status[13] = 0x01;
            start_register_read(status.data(), uint32_t(status.size()));
            break;
        }
        case 8: start_register_read(ext_csd_.data(), uint32_t(ext_csd_.size())); break;
        case 51 + 64: {
            const uint8_t scr[8] = {uint8_t(id_.sd_spec & 0xF), 0x05, 0, 0, 0, 0, 0, 0};
            start_register_read(scr, sizeof scr);
            break;
        }
        default: {
            const uint64_t addr = byte_address(arg);
            if (addr + kBlockSize > capacity_) {
                Response r = r1_response(at);
                r.words[0] |= kAddressOutOfRange;
                return r;
            }
            start_blocks(addr, index == 18 || index == 25, index == 24 || index == 25);
            break;
        }
    }
    return r1_response(at);
}

void SdCard::start_register_read(const uint8_t* data, uint32_t size)
{
    register_data_.assign(data, data + size);
    phase_ = {true, false, size};
    multiple_ = false;
    state_ = kData;
}

void SdCard::start_blocks(uint64_t byte_addr, bool multiple, bool write)
{
    register_data_.clear();
    phase_ = {true, write, kBlockSize};
    multiple_ = multiple;
    addr_ = byte_addr;
    state_ = write ? kRcv : kData;
}

bool SdCard::read_block(uint8_t* out)
{
    if (!phase_.active || phase_.write)
        return false;
    if (!register_data_.empty()) {
        std::memcpy(out, register_data_.data(), register_data_.size());
        end_phase(false);
        return true;
    }
    if (addr_ + kBlockSize > capacity_)
        return false;
    if (::pread(fd_, out, kBlockSize, off_t(addr_)) != ssize_t(kBlockSize))
        die("pread");
    addr_ += kBlockSize;
    if (!multiple_)
        end_phase(false);
    return true;
}

bool SdCard::write_block(const uint8_t* in)
{
    if (!phase_.active || !phase_.write || addr_ + kBlockSize > capacity_)
        return false;
    if (::pwrite(fd_, in, kBlockSize, off_t(addr_)) != ssize_t(kBlockSize))
        die("pwrite");
    addr_ += kBlockSize;
    if (!multiple_)
        end_phase(true);
    return true;
}

void SdCard::stop()
{
    if (phase_.active)
        end_phase(phase_.write);
}

void SdCard::end_phase(bool programmed)
{
    phase_ = {};
    register_data_.clear();
    if (programmed)
        busy_for(kWriteBusyNs);
    else
        state_ = kTran;
}

void SdCard::erase()
{
    // Whole erase groups: the start rounded down, the end up.
    const uint64_t first = erase_start_ / kEraseGroupBytes * kEraseGroupBytes;
    uint64_t end = (erase_end_ / kEraseGroupBytes + 1) * kEraseGroupBytes;
    if (end > capacity_)
        end = capacity_;
    if (first < end &&
        fallocate(fd_, FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE, off_t(first), off_t(end - first)) != 0)
        die("fallocate");
    busy_for(kEraseBusyNs);
}

}  // namespace vorn::hw
