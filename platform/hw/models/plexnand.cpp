#include "hw/models/plexnand.h"

#include <algorithm>
#include <cstring>

namespace vorn::hw {

namespace {

constexpr uint16_t CMD_LOAD = 0x0000, CMD_SUPER_LOAD = 0x0003, CMD_PROGRAM = 0x0080, CMD_CACHE_PROGRAM = 0x007F,
                   CMD_ERASE = 0x0094, CMD_UNLOCK = 0x0023, CMD_UNLOCK_ALL = 0x0027, CMD_LOCK = 0x002A,
                   CMD_LOCK_TIGHT = 0x002C, CMD_OTP_ACCESS = 0x0065, CMD_HOT_RESET = 0x00F3, CMD_CORE_RESET = 0x00F0;

constexpr uint32_t kSectorMain = 512, kSectorSpare = 16;
constexpr unsigned kCorrectableBits = 2;

// Which bits of a sector a plan's flips touch: spread over the sector, one per byte.
void flip_bits(uint8_t* sector, uint32_t bits)
{
    for (uint32_t j = 0; j < bits; ++j)
        sector[(j * 61u) % kSectorMain] ^= uint8_t(1u << (j % 8));
}

}  // namespace

Plexnand::Plexnand(Board& board) : board_(board) {}

Plexnand::~Plexnand() = default;

void Plexnand::attach_image(const std::string& path, unsigned dies, ImageUse use)
{
    image_ = std::make_unique<PlexnandImage>(path, dies, use);
    locks_.assign(image_->blocks(), LOCKED);
    reload_otp_lock_bits();
}

void Plexnand::reload_otp_lock_bits()
{
    uint8_t cells[PlexnandImage::kPageBytes];
    image_->read_page(image_->otp_block(), PlexnandImage::kOtpLockPage, cells);
    otp_lock_bits_ = cells[PlexnandImage::kOtpLockOffset];
}

void Plexnand::apply(const PlexnandChange& change, CutMode how)
{
    image().apply(change, how);
    if (change.block == image_->otp_block() && !change.erase && change.page == PlexnandImage::kOtpLockPage)
        reload_otp_lock_bits();
}

uint32_t Plexnand::read(uint32_t offset, unsigned width)
{
    uint32_t value = 0;
    // Page data moves a word at a time: one buffer lookup serves the whole access.
    if (const uint8_t* span = buffer_span(offset, width)) {
        for (unsigned i = 0; i < width; ++i)
            value |= uint32_t(span[i]) << (8 * i);
        return value;
    }
    for (unsigned i = 0; i < width; ++i) {
        const uint32_t at = offset + i;
        uint8_t byte;
        if (uint8_t* b = buffer_byte(at))
            byte = *b;
        else
            byte = uint8_t(read_register(at & ~1u) >> ((at & 1u) * 8));
        value |= uint32_t(byte) << (8 * i);
    }
    return value;
}

void Plexnand::write(uint32_t offset, unsigned width, uint32_t value)
{
    if (uint8_t* span = buffer_span(offset, width)) {
        for (unsigned i = 0; i < width; ++i)
            span[i] = uint8_t(value >> (8 * i));
        return;
    }
    if (buffer_byte(offset)) {
        for (unsigned i = 0; i < width; ++i)
            if (uint8_t* b = buffer_byte(offset + i))
                *b = uint8_t(value >> (8 * i));
        return;
    }
    // Registers are 16 bits wide; a 32-bit store reaches two of them.
    for (unsigned i = 0; i < width; i += 2)
        write_register((offset + i) & ~1u, uint16_t(value >> (8 * i)));
}

uint8_t* Plexnand::buffer_byte(uint32_t offset)
{
    if (image_)
        settle(buffer_die());
    if (offset >= kDataMain && offset < kDataMainEnd)
        return &buffer_die().main[offset - kDataMain];
    if (offset >= kDataSpare && offset < kDataSpareEnd)
        return &buffer_die().spare[offset - kDataSpare];
    if (offset < kDataMain)
        return &boot_ram_[offset - kBootRam];
    if (offset >= kBootSpare && offset < kDataSpare)
        return &boot_spare_[offset - kBootSpare];
    return nullptr;
}

uint8_t* Plexnand::buffer_span(uint32_t offset, uint32_t length)
{
    uint8_t* first = buffer_byte(offset);
    if (!first || length == 1)
        return first;
    const uint64_t last = uint64_t{offset} + length - 1;
    const auto inside = [&](uint32_t begin, uint32_t end) { return offset >= begin && last < end; };
    const bool one_buffer = inside(kDataMain, kDataMainEnd) || inside(kDataSpare, kDataSpareEnd) ||
                            inside(kBootRam, kDataMain) || inside(kBootSpare, kDataSpare);
    return one_buffer ? first : nullptr;
}

uint8_t* Plexnand::plain_bytes(uint32_t offset, uint32_t length, uint64_t until_ns)
{
    if (image_) {
        Die& die = buffer_die();
        settle(die);
        if (die.delivery_pending && die.ready_at_ns <= until_ns)
            return nullptr;
    }
    return length ? buffer_span(offset, length) : nullptr;
}

unsigned Plexnand::buffer_die_index() const
{
    if (!image_ || image_->dies() < 2)
        return 0;
    return (start_addr2_ >> 15) & 1u;
}

uint32_t Plexnand::die_block(unsigned die, uint32_t block_in_die) const
{
    return die * PlexnandImage::kBlocksPerDie + (block_in_die & (PlexnandImage::kBlocksPerDie - 1));
}

Plexnand::Target Plexnand::target() const
{
    Target t;
    t.die = (start_addr1_ >> 15) & 1u;
    t.in_die = t.die < image_->dies();
    t.block = die_block(t.die, start_addr1_);
    t.page = (start_addr8_ >> 2) & (PlexnandImage::kPagesPerBlock - 1);
    if (t.in_die && dies_[t.die].otp_access && t.die == 0 && (start_addr1_ & 0x7FF) == 0)
        t.block = image_->otp_block();
    return t;
}

uint16_t Plexnand::read_register(uint32_t offset)
{
    if (!image_)
        attach_image("");
    Die& die = buffer_die();
    switch (offset) {
        case MID: return 0xEC;
        case DID: return image_->dies() == 2 ? 0x68 : 0x50;
        case VER_ID: return 0x0031;
        case DATA_BUF_SIZE: return PlexnandImage::kMainBytes;
        case BOOT_BUF_SIZE: return 0x200;
        case BUF_AMOUNT: return 0x0201;
        case TECH: return 0;
        case START_ADDR1: return start_addr1_;
        case START_ADDR2: return start_addr2_;
        case START_ADDR8: return start_addr8_;
        case START_BUF: return start_buf_;
        case CMD: return last_cmd_;
        case SYS_CONF1: return sys_conf1_;
        case CTRL_STAT: {
            uint16_t value = die.ctrl;
            if (buffer_die_index() == 0) {
                if (otp_block_locked())
                    value |= STAT_OTP_LOCKED;
                if (first_block_otp_locked())
                    value |= STAT_1ST_OTP_LOCKED;
            }
            return value;
        }
        case INT: return interrupt_status(die);
        case START_BLK_ADDR: return start_blk_addr_;
        case WR_PROTECT_STAT: {
            const Target t = target();
            return t.in_die ? locks_[die_block(t.die, start_addr1_)] : uint16_t(0);
        }
        default:
            if (offset >= ECC_STAT && offset < ECC_STAT + 8)
                return die.ecc[(offset - ECC_STAT) / 2];
            return 0;
    }
}

uint16_t Plexnand::interrupt_status(Die& die)
{
    const uint64_t now = board_.clock().now_ns();
    if (now < die.ready_at_ns)
        board_.clock().advance(std::min(kBusyPollNs, die.ready_at_ns - now));
    return board_.clock().now_ns() >= die.ready_at_ns ? die.int_bits : uint16_t(0);
}

void Plexnand::write_register(uint32_t offset, uint16_t value)
{
    if (!image_)
        attach_image("");
    switch (offset) {
        case START_ADDR1: start_addr1_ = value; break;
        case START_ADDR2: start_addr2_ = value; break;
        case START_ADDR8: start_addr8_ = value; break;
        case START_BUF: start_buf_ = value; break;
        case SYS_CONF1: sys_conf1_ = value; break;
        case INT: buffer_die().int_bits = value; break;
        case START_BLK_ADDR: start_blk_addr_ = value; break;
        case CMD:
            last_cmd_ = value;
            execute(value);
            break;
        default: break;
    }
}

void Plexnand::finish(Die& die, uint64_t busy_ns, uint16_t ready_bits, uint16_t status)
{
    die.ready_at_ns = board_.clock().now_ns() + busy_ns;
    die.int_bits = uint16_t(INT_MASTER | ready_bits);
    die.ctrl = status;
}

void Plexnand::settle(Die& die)
{
    if (!die.delivery_pending || board_.clock().now_ns() < die.ready_at_ns)
        return;
    std::memcpy(die.main.data(), die.loaded.data(), PlexnandImage::kMainBytes);
    std::memcpy(die.spare.data(), die.loaded.data() + PlexnandImage::kMainBytes, PlexnandImage::kSpareBytes);
    die.delivery_pending = false;
}

void Plexnand::execute(uint16_t command)
{
    const Target t = target();
    Die& die = dies_[t.in_die ? t.die : 0];
    settle(die);
    if (!t.in_die && command != CMD_HOT_RESET) {
        finish(die, kControlNs, 0, STAT_ERROR);
        return;
    }
    switch (command) {
        case CMD_LOAD:
        case CMD_SUPER_LOAD: load(die, t); break;
        case CMD_PROGRAM:
        case CMD_CACHE_PROGRAM: program(die, t, command); break;
        case CMD_ERASE: erase(die, t); break;
        case CMD_UNLOCK:
        case CMD_UNLOCK_ALL:
        case CMD_LOCK:
        case CMD_LOCK_TIGHT: lock_command(die, command); break;
        case CMD_OTP_ACCESS:
            die.otp_access = true;
            finish(die, kControlNs, 0, 0);
            break;
        case CMD_CORE_RESET:
            leave_otp_access(die);
            finish(die, kControlNs, INT_RESET, 0);
            break;
        case CMD_HOT_RESET:
            for (Die& d : dies_)
                leave_otp_access(d);
            sys_conf1_ = kInitialSysConf1;
            finish(die, kControlNs, INT_RESET, 0);
            break;
        default: finish(die, kControlNs, 0, STAT_ERROR); break;
    }
}

void Plexnand::leave_otp_access(Die& die) { die.otp_access = false; }

void Plexnand::load(Die& die, const Target& t)
{
    uint8_t cells[PlexnandImage::kPageBytes];
    image_->read_page(t.block, t.page, cells);
    const bool ecc_on = (sys_conf1_ & SYSCONF_ECC_OFF) == 0;
    uint16_t status = 0;
    die.ecc = {};
    for (uint32_t s = 0; s < PlexnandImage::kSectorsPerPage; ++s) {
        auto it = image_->plan().flips.find({t.block, t.page, s});
        const uint32_t bits = it == image_->plan().flips.end() ? 0 : it->second;
        if (bits == 0)
            continue;
        const bool corrected = ecc_on && bits <= kCorrectableBits;
        if (!corrected)
            flip_bits(cells + s * kSectorMain, bits);
        if (ecc_on) {
            const uint16_t code = corrected ? uint16_t(bits) : uint16_t(0x10);
            die.ecc[s / 2] |= uint16_t(code << ((s % 2) * 8));
            if (!corrected)
                status |= STAT_ERROR;
        }
    }
    std::memcpy(die.loaded.data(), cells, sizeof cells);
    die.delivery_pending = true;
    finish(die, kLoadNs, INT_READ, status);
    if (loads_never_finish)
        die.ready_at_ns = ~uint64_t{0};
}

bool Plexnand::otp_block_locked() const { return (otp_lock_bits_ & 0x03) == 0; }

bool Plexnand::first_block_otp_locked() const { return (otp_lock_bits_ & 0x0C) == 0; }

bool Plexnand::write_protected(const Target& t) const
{
    if (t.block == image_->otp_block())
        return otp_block_locked();
    if (t.block == 0 && first_block_otp_locked())
        return true;
    return locks_[t.block] != UNLOCKED;
}

bool Plexnand::start_cell_operation(const Target& t, bool is_erase)
{
    PlexnandFaultPlan& plan = image_->plan();
    const uint64_t number = ++plan.ops;
    bool fails = plan.failing_ops.erase(number) > 0;
    if (is_erase) {
        fails |= plan.factory_bad.count(t.block) > 0;
        fails |= plan.bad_erase_blocks.count(t.block) > 0;
        fails |= plan.once_erase_blocks.erase(t.block) > 0;
    } else {
        for (uint32_t page : {t.page, PlexnandFaultPlan::kAnyPage}) {
            fails |= plan.bad_program_pages.count({t.block, page}) > 0;
            fails |= plan.once_program_pages.erase({t.block, page}) > 0;
        }
    }
    if (plan.cut && plan.cut->first == number) {
        const CutMode mode = plan.cut->second;
        plan.cut.reset();
        if (mode != CutMode::NotDone) {
            const uint32_t half = mode == CutMode::Torn ? 2 : 1;
            if (is_erase)
                apply_erase(t, PlexnandImage::kPagesPerBlock / half);
            else
                apply_program(dies_[t.die], t, PlexnandImage::kSectorsPerPage / half);
        }
        image_->save_plan();
        board_.end_run(RunEnd::PowerOff, "power cut at flash operation " + std::to_string(number));
    }
    image_->save_plan();
    return fails;
}

void Plexnand::apply_program(Die& die, const Target& t, uint32_t sectors)
{
    image_->program(t.block, t.page, die.main.data(), 0, sectors * kSectorMain);
    image_->program(t.block, t.page, die.spare.data(), PlexnandImage::kMainBytes, sectors * kSectorSpare);
    if (t.block == image_->otp_block() && t.page == PlexnandImage::kOtpLockPage)
        reload_otp_lock_bits();
}

void Plexnand::apply_erase(const Target& t, uint32_t pages)
{
    image_->erase_pages(t.block, 0, pages);
    auto& flips = image_->plan().flips;
    for (auto it = flips.begin(); it != flips.end();)
        it = std::get<0>(it->first) == t.block ? flips.erase(it) : std::next(it);
}

void Plexnand::program(Die& die, const Target& t, uint16_t command)
{
    // The failure of a cache-programmed page that the chip held back comes with this program.
    const uint16_t earlier = die.late_cache_failure ? uint16_t(STAT_ERROR | STAT_CACHE_PREV_ERROR) : 0;
    die.late_cache_failure = false;
    const uint16_t failed = command == CMD_CACHE_PROGRAM ? uint16_t(STAT_ERROR | STAT_CACHE_CURR_ERROR) : STAT_ERROR;
    if (write_protected(t)) {
        finish(die, kControlNs, INT_WRITE, uint16_t(failed | earlier));
        return;
    }
    const bool fails = start_cell_operation(t, false);
    const bool late = command == CMD_CACHE_PROGRAM && image_->plan().late_cache_pages.erase({t.block, t.page}) > 0;
    if (fails || late) {
        // A program that fails leaves the page half written.
        apply_program(die, t, PlexnandImage::kSectorsPerPage / 2);
        image_->save_plan();
        die.late_cache_failure = late && !fails;
        finish(die, kProgramNs, INT_WRITE, uint16_t((die.late_cache_failure ? 0 : failed) | earlier));
        return;
    }
    apply_program(die, t, PlexnandImage::kSectorsPerPage);
    finish(die, kProgramNs, INT_WRITE, earlier);
}

void Plexnand::erase(Die& die, const Target& t)
{
    if (write_protected(t) || t.block == image_->otp_block()) {
        finish(die, kControlNs, INT_ERASE, STAT_ERROR);
        return;
    }
    if (start_cell_operation(t, true)) {
        finish(die, kEraseNs, INT_ERASE, STAT_ERROR);
        return;
    }
    apply_erase(t, PlexnandImage::kPagesPerBlock);
    ++erases_[t.block];
    image_->save_plan();
    finish(die, kEraseNs, INT_ERASE, 0);
}

void Plexnand::lock_command(Die& die, uint16_t command)
{
    const unsigned die_index = (start_addr1_ >> 15) & 1u;
    if (command == CMD_UNLOCK_ALL) {
        for (uint32_t b = 0; b < PlexnandImage::kBlocksPerDie; ++b) {
            uint16_t& state = locks_[die_block(die_index, b)];
            if (state != LOCKED_TIGHT)
                state = UNLOCKED;
        }
        finish(die, kControlNs, 0, 0);
        return;
    }
    uint16_t& state = locks_[die_block(die_index, start_blk_addr_)];
    uint16_t status = 0;
    switch (command) {
        case CMD_UNLOCK:
            if (state == LOCKED_TIGHT)
                status = STAT_ERROR;
            else
                state = UNLOCKED;
            break;
        case CMD_LOCK:
            if (state == LOCKED_TIGHT)
                status = STAT_ERROR;
            else
                state = LOCKED;
            break;
        default:  // lock tight: only a locked block can be locked tight
            if (state == UNLOCKED)
                status = STAT_ERROR;
            else
                state = LOCKED_TIGHT;
            break;
    }
    finish(die, kControlNs, 0, status);
}

uint32_t PlexnandInterface::read(uint32_t offset, unsigned width)
{
    uint32_t value = 0;
    switch (offset & ~3u) {
        case IF_CTRL: value = if_ctrl_; break;
        case INTC_DMA_MASK: value = dma_mask_; break;
        default: break;
    }
    return lane_extract(value, offset, width);
}

void PlexnandInterface::write(uint32_t offset, unsigned width, uint32_t value)
{
    switch (offset & ~3u) {
        case IF_CTRL: if_ctrl_ = lane_merge(if_ctrl_, offset, width, value); break;
        case INTC_DMA_MASK: dma_mask_ = lane_merge(dma_mask_, offset, width, value); break;
        default: break;
    }
}

}  // namespace vorn::hw
