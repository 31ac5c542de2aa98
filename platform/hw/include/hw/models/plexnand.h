// The Plexnand 4K-page NAND chip at 0xB0000000 and the processor's NAND interface at
// 0xB0600100 that it hangs on.
//
// The chip: one or two dies of 2,048 blocks, 64 pages of 4,096 + 128 bytes; a data
// buffer RAM and spare RAM per die; 16-bit registers for addresses, commands and status.
// A command runs at once on the cells and reports ready after the chip's own time, so a
// driver that polls sees it busy. Programming ANDs into the page; ECC corrects up to two
// flipped bits per sector (two is reported as read disturbance) and reports more as an
// error. Block locks are volatile (all locked at power-on); OTP locks live in the OTP
// block. The cells and the fault plan live in a PlexnandImage, so they outlive the run.
#pragma once

#include "hw/board.h"
#include "hw/device.h"
#include "hw/models/plexnand_image.h"

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vorn::hw {

class Plexnand : public Device {
public:
    static constexpr uint32_t kBase = 0xB0000000u, kSize = 0x20000u;

    // Register offsets (16 bits wide each).
    static constexpr uint32_t kDataMain = 0x00400, kDataMainEnd = 0x01400;
    static constexpr uint32_t kBootRam = 0x00000, kBootSpare = 0x10000;
    static constexpr uint32_t kDataSpare = 0x10020, kDataSpareEnd = 0x100A0;
    static constexpr uint32_t MID = 0x1E000, DID = 0x1E002, VER_ID = 0x1E004, DATA_BUF_SIZE = 0x1E006,
                              BOOT_BUF_SIZE = 0x1E008, BUF_AMOUNT = 0x1E00A, TECH = 0x1E00C, START_ADDR1 = 0x1E200,
                              START_ADDR2 = 0x1E202, START_ADDR8 = 0x1E20E, START_BUF = 0x1E400, CMD = 0x1E440,
                              SYS_CONF1 = 0x1E442, CTRL_STAT = 0x1E480, INT = 0x1E482, START_BLK_ADDR = 0x1E498,
                              WR_PROTECT_STAT = 0x1E49C, ECC_STAT = 0x1FE00;

    static constexpr uint16_t kInitialSysConf1 = 0x40C0;
    static constexpr uint16_t INT_MASTER = 0x8000, INT_READ = 0x0080, INT_WRITE = 0x0040, INT_ERASE = 0x0020,
                              INT_RESET = 0x0010;
    static constexpr uint16_t STAT_ERROR = 0x0400, STAT_OTP_LOCKED = 0x0040, STAT_1ST_OTP_LOCKED = 0x0020,
                              STAT_CACHE_PREV_ERROR = 0x0004, STAT_CACHE_CURR_ERROR = 0x0002;
    static constexpr uint16_t LOCKED_TIGHT = 1, LOCKED = 2, UNLOCKED = 4;
    static constexpr uint16_t SYSCONF_ECC_OFF = 0x0100;

    // Busy times of the chip's operations.
    static constexpr uint64_t kLoadNs = 45'000, kProgramNs = 240'000, kEraseNs = 500'000, kControlNs = 1'000;
    // A read of the interrupt register while the chip is busy holds the bus this long:
    // the duration of one poll of a driver that waits for the chip.
    static constexpr uint64_t kBusyPollNs = 1'000;

    explicit Plexnand(Board& board);
    ~Plexnand() override;
    std::string_view name() const override { return "Plexnand"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;
    // The buffer RAMs are plain memory while no page load is due to land in them.
    uint8_t* plain_bytes(uint32_t offset, uint32_t length, uint64_t until_ns) override;

    // Puts the chip whose cells are in the image at `path` on the board (created with
    // `dies` dies when absent). Without this call the chip works on a scratch image.
    void attach_image(const std::string& path, unsigned dies = 1, ImageUse use = ImageUse::Keep);
    PlexnandImage& image()
    {
        if (!image_)
            attach_image("");
        return *image_;
    }
    // Applies a recorded change to the cells as a power cut left it (see PlexnandImage::apply),
    // as a program of the chip's own would: a change to the OTP block's lock page locks what
    // it says from then on.
    void apply(const PlexnandChange& change, CutMode how);
    uint16_t lock_state(uint32_t block) const { return locks_[block]; }
    // A scene can keep every page load busy for good: the chip never reports it done.
    bool loads_never_finish = false;
    // Erases of array block `block` that completed in this run.
    uint32_t erases_of(uint32_t block) const
    {
        const auto it = erases_.find(block);
        return it == erases_.end() ? 0 : it->second;
    }

private:
    struct Die {
        std::array<uint8_t, PlexnandImage::kMainBytes> main{};
        std::array<uint8_t, PlexnandImage::kSpareBytes> spare{};
        uint16_t int_bits = INT_MASTER | INT_RESET;
        uint64_t ready_at_ns = 0;
        uint16_t ctrl = 0;
        std::array<uint16_t, 4> ecc{};
        bool otp_access = false;
        // A cache-programmed page failed and the chip has not said so yet (the plan's late pages).
        bool late_cache_failure = false;
        // A loaded page reaches the buffer RAM when the load is done; until then the buffer
        // keeps what it held, which is what lets a driver move one page out while the next loads.
        bool delivery_pending = false;
        std::array<uint8_t, PlexnandImage::kPageBytes> loaded{};
    };

    struct Target {
        unsigned die;
        uint32_t block;  // array block, or the image's OTP block in OTP access
        uint32_t page;
        bool in_die;  // the die exists on this part
    };

    uint16_t read_register(uint32_t offset);
    uint16_t interrupt_status(Die& die);
    void write_register(uint32_t offset, uint16_t value);
    uint8_t* buffer_byte(uint32_t offset);
    // The bytes of an access that lies wholly inside one of the buffers, or null.
    uint8_t* buffer_span(uint32_t offset, uint32_t length);
    Die& buffer_die() { return dies_[buffer_die_index()]; }
    unsigned buffer_die_index() const;
    Target target() const;
    uint32_t die_block(unsigned die, uint32_t block_in_die) const;

    void settle(Die& die);
    void execute(uint16_t command);
    void finish(Die& die, uint64_t busy_ns, uint16_t ready_bits, uint16_t status);
    void load(Die& die, const Target& t);
    void program(Die& die, const Target& t, uint16_t command);
    void erase(Die& die, const Target& t);
    void lock_command(Die& die, uint16_t command);
    void leave_otp_access(Die& die);

    // Counts a program or erase; cuts the power when the plan says so. Returns whether
    // the plan fails this operation.
    bool start_cell_operation(const Target& t, bool is_erase);
    void apply_program(Die& die, const Target& t, uint32_t sectors);
    void apply_erase(const Target& t, uint32_t pages);

    void reload_otp_lock_bits();
    bool otp_block_locked() const;
    bool first_block_otp_locked() const;
    bool write_protected(const Target& t) const;

    Board& board_;
    std::string scratch_path_;
    std::unique_ptr<PlexnandImage> image_;
    std::array<Die, 2> dies_{};
    std::array<uint8_t, 0x400> boot_ram_{};
    std::array<uint8_t, 0x20> boot_spare_{};
    std::vector<uint16_t> locks_;
    std::map<uint32_t, uint32_t> erases_;
    uint16_t start_addr1_ = 0, start_addr2_ = 0, start_addr8_ = 0, start_buf_ = 0, start_blk_addr_ = 0;
    uint16_t sys_conf1_ = kInitialSysConf1;
    uint16_t last_cmd_ = 0;
    uint8_t otp_lock_bits_ = 0xFF;  // the OTP block's lock byte, as its cells hold it
};

// The processor's NAND interface: its configuration and DMA mask registers only.
class PlexnandInterface : public Device {
public:
    static constexpr uint32_t kBase = 0xB0600100u, kSize = 0x1000u;
    static constexpr uint32_t IF_CTRL = 0x000, INTC_DMA_MASK = 0xF20;

    explicit PlexnandInterface(Board&) {}
    std::string_view name() const override { return "NAND interface"; }
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    uint32_t if_ctrl() const { return if_ctrl_; }
    uint32_t dma_mask() const { return dma_mask_; }

private:
    uint32_t if_ctrl_ = 0, dma_mask_ = 0xFFFFFFFFu;
};

}  // namespace vorn::hw
