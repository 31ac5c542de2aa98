#include "hw/models/syscon.h"

#include <cstdio>

namespace vorn::hw {

namespace {

// A divider or multiplexer field and the status bit that reports its change.
struct StatusField {
    uint32_t mask;       // the field in its register
    uint8_t stat_index;  // 0 or 1: CLK_DIV_STAT0/1 or CLK_MUX_STAT0/1
    uint8_t stat_bit;
};

constexpr uint32_t field(uint32_t width_mask, unsigned shift) { return width_mask << shift; }

// Indexed by CLK_DIVn. Fields without a status bit are not listed.
constexpr StatusField kDiv0[] = {
    {field(0x7, 0), 0, 0},  {field(0x7, 4), 0, 1},  {field(0x7, 8), 0, 2},  {field(0x7, 12), 0, 3},
    {field(0xF, 16), 0, 4}, {field(0x7, 20), 0, 5}, {field(0xF, 24), 0, 6}, {field(0x7, 28), 0, 7},
};
constexpr StatusField kDiv1[] = {
    {field(0xF, 0), 0, 8},   {field(0xF, 8), 0, 10},  {field(0xF, 12), 0, 11},
    {field(0xF, 16), 0, 12}, {field(0xF, 20), 0, 13}, {field(0xF, 28), 0, 15},
};
constexpr StatusField kDiv2[] = {{field(0xF, 0), 0, 16}, {field(0xF, 4), 0, 17}, {field(0xF, 8), 1, 20}};
constexpr StatusField kDiv3[] = {
    {field(0xF, 0), 0, 18},  {field(0x7F, 4), 0, 19}, {field(0xF, 12), 0, 20},
    {field(0xF, 16), 0, 21}, {field(0xF, 20), 0, 22},
};
constexpr StatusField kDiv4[] = {
    {field(0xF, 0), 0, 24},  {field(0xF, 4), 0, 25},  {field(0xF, 8), 0, 26},  {field(0xF, 12), 0, 27},
    {field(0xF, 16), 0, 28}, {field(0xF, 20), 0, 29}, {field(0xF, 24), 0, 30}, {field(0xF, 28), 0, 31},
};
constexpr StatusField kDiv5[] = {
    {field(0xF, 0), 1, 0},
    {field(0xF, 4), 1, 1},
    {field(0xF, 8), 1, 2},
    {field(0xF, 12), 1, 3},
};
constexpr StatusField kDiv6[] = {
    {field(0xF, 0), 1, 8},   {field(0xF, 4), 1, 9},   {field(0xF, 8), 1, 10},  {field(0x7, 12), 1, 11},
    {field(0x7, 16), 1, 12}, {field(0x7, 20), 1, 13}, {field(0xF, 24), 1, 14}, {field(0xF, 28), 1, 15},
};

// The glitch-free multiplexers: the PLL outputs, MUX200/166/133 and the NAND clock in
// CLK_SRC0; G3D, MFC and G2D in CLK_SRC2.
constexpr StatusField kSrc0[] = {
    {field(1, 0), 0, 2},   {field(1, 4), 0, 6},   {field(1, 8), 0, 10},  {field(1, 12), 0, 14},
    {field(1, 16), 0, 18}, {field(1, 20), 0, 22}, {field(1, 24), 0, 26}, {field(1, 28), 0, 30},
};
constexpr StatusField kSrc2[] = {{field(0x3, 0), 1, 3}, {field(0x3, 4), 1, 7}, {field(0x3, 8), 1, 27}};

struct FieldList {
    const StatusField* fields;
    size_t count;
};

template <size_t N>
constexpr FieldList list(const StatusField (&fields)[N])
{
    return {fields, N};
}

constexpr FieldList kDividerFields[] = {list(kDiv0), list(kDiv1), list(kDiv2), list(kDiv3),
                                        list(kDiv4), list(kDiv5), list(kDiv6)};

}  // namespace

uint32_t Syscon::StatusBits::value(uint64_t now) const
{
    uint32_t bits = latched;
    for (unsigned b = 0; b < 32; ++b)
        if (now < busy_until_ns[b])
            bits |= 1u << b;
    return bits;
}

void Syscon::StatusBits::raise(uint32_t bits, uint32_t stuck, uint64_t until_ns)
{
    latched |= bits & stuck;
    for (unsigned b = 0; b < 32; ++b)
        if (bits & (1u << b))
            busy_until_ns[b] = until_ns;
}

Syscon::Syscon(Board& board) : board_(board)
{
    for (uint32_t lock : {APLL_LOCK, MPLL_LOCK, EPLL_LOCK, VPLL_LOCK})
        word(lock) = kResetLockCycles;
    // The PLLs as the earlier stage leaves them: APLL 800 MHz, MPLL 667 MHz, EPLL 48 MHz,
    // VPLL 54 MHz, all locked (the lock bit is not stored: it is computed on read).
    word(APLL_CON) = 0x80640301u;
    word(MPLL_CON) = 0x829B0C01u;
    word(EPLL_CON) = 0x80300303u;
    word(VPLL_CON) = 0x806C0603u;
    word(CLK_SRC0) = 0x00001111u;  // each PLL's output selected; MUX200/166/133 on SCLKAPLL/SCLKMPLL
    word(CLK_SRC4) = 0x66666666u;  // UART0-3 and MMC0-3 from SCLKMPLL
    // APLL /1 (ARMCLK 800 MHz), A2M /4, MSYS /4 /2, DSYS /4 /2, PSYS /5 /2 (PCLK 66.7 MHz).
    word(CLK_DIV0) = 0x14131330u;
    word(CLK_DIV4) = 0x9999DDDDu;  // UARTs 66.7 MHz, SD channels 47.6 MHz
    // The gates as the boot loader's initialisation sets them, clock output off.
    word(CLK_SRC_MASK0) = 0x000840A0u;
    word(CLK_SRC_MASK1) = 0x1u;
    word(CLK_GATE_IP0) = 0x123u;
    word(CLK_GATE_IP1) = 0x01000003u;
    word(CLK_GATE_IP2) = 0xFF800FFFu;
    word(CLK_GATE_IP3) = 0x0C890000u;
    word(CLK_GATE_IP4) = 0x1E8u;
    word(CLK_GATE_BLOCK) = 0x549u;
    word(CLK_OUT) = 0x13000u;
    word(NORMAL_CFG) = 0xCu;
    power_stat_ = 0xCu;
    word(PS_HOLD_CONTROL) = kPsHoldOff;  // the power key holds the phone on until the boot loader takes over

    board_.set_arm_clock_source([this] { return arm_clock_khz(); });
    board_.always_on().inform[3] = arm_clock_khz();
}

void Syscon::reset_to_power_on()
{
    for (uint32_t reg : {APLL_CON, MPLL_CON, EPLL_CON, VPLL_CON, CLK_SRC0, CLK_SRC1, CLK_SRC6, CLK_DIV0, CLK_DIV6})
        word(reg) = 0;
    relocking_ = {};
    word(PS_HOLD_CONTROL) = kPsHoldOff;
}

uint32_t Syscon::apll_fout_khz(uint32_t apll_con)
{
    if (!(apll_con & kPllEnable))
        return 0;
    const uint64_t m = (apll_con >> 16) & 0x3FF, p = (apll_con >> 8) & 0x3F, s = apll_con & 0x7;
    if (p == 0)
        return 0;
    const uint64_t fvco = m * kFinKhz;
    return uint32_t(s == 0 ? fvco * 2 / p : fvco / (p << (s - 1)));
}

uint32_t Syscon::arm_clock_khz() const
{
    const uint32_t sclk_apll = (word(CLK_SRC0) & 1u) ? apll_fout_khz(word(APLL_CON)) : kFinKhz;
    return sclk_apll / ((word(CLK_DIV0) & 0x7u) + 1);
}

bool Syscon::pll_locked(Pll pll) const
{
    static constexpr uint32_t kCon[kPllCount] = {APLL_CON, MPLL_CON, EPLL_CON, VPLL_CON};
    if (!(word(kCon[pll]) & kPllEnable))
        return false;
    if (!relocking_[pll])
        return true;
    return !faults.pll_never_locks[pll] && board_.clock().now_ns() >= lock_at_ns_[pll];
}

uint32_t Syscon::blk_pwr_stat() const
{
    if (power_pending_valid_ && board_.clock().now_ns() >= power_pending_at_ns_)
        return (power_pending_ & ~power_pending_stuck_) | (power_stat_ & power_pending_stuck_);
    return power_stat_;
}

uint32_t Syscon::reg(uint32_t offset) const
{
    offset &= ~3u;
    const uint64_t now = board_.clock().now_ns();
    switch (offset) {
        case APLL_CON: return word(offset) | (pll_locked(kApll) ? kPllLocked : 0);
        case MPLL_CON: return word(offset) | (pll_locked(kMpll) ? kPllLocked : 0);
        case EPLL_CON: return word(offset) | (pll_locked(kEpll) ? kPllLocked : 0);
        case VPLL_CON: return word(offset) | (pll_locked(kVpll) ? kPllLocked : 0);
        case CLK_DIV_STAT0: return div_stat_[0].value(now);
        case CLK_DIV_STAT1: return div_stat_[1].value(now);
        case CLK_MUX_STAT0: return mux_stat_[0].value(now);
        case CLK_MUX_STAT1: return mux_stat_[1].value(now);
        case BLK_PWR_STAT: return blk_pwr_stat();
        case RST_STAT: return board_.always_on().reset_status;
        default: break;
    }
    if (offset >= INFORM0 && offset <= INFORM7)
        return board_.always_on().inform[(offset - INFORM0) / 4];
    return word(offset);
}

uint32_t Syscon::read(uint32_t offset, unsigned width) { return lane_extract(reg(offset), offset, width); }

void Syscon::write(uint32_t offset, unsigned width, uint32_t value)
{
    const uint32_t reg_offset = offset & ~3u;
    const uint32_t merged = lane_merge(reg(reg_offset), offset, width, value);
    switch (reg_offset) {
        case APLL_CON: write_pll(kApll, reg_offset, merged); return;
        case MPLL_CON: write_pll(kMpll, reg_offset, merged); return;
        case EPLL_CON: write_pll(kEpll, reg_offset, merged); return;
        case VPLL_CON: write_pll(kVpll, reg_offset, merged); return;
        case NORMAL_CFG: write_normal_cfg(merged); return;
        case PS_HOLD_CONTROL: write_ps_hold(merged); return;
        case CLK_DIV_STAT0:
        case CLK_DIV_STAT1:
        case CLK_MUX_STAT0:
        case CLK_MUX_STAT1:
        case BLK_PWR_STAT:
        case RST_STAT: return;  // read-only
        default: break;
    }
    if (reg_offset >= CLK_DIV0 && reg_offset <= CLK_DIV6)
        write_divider(reg_offset, merged);
    else if (reg_offset >= CLK_SRC0 && reg_offset <= CLK_SRC6)
        write_mux(reg_offset, merged);
    else if (reg_offset >= INFORM0 && reg_offset <= INFORM7)
        board_.always_on().inform[(reg_offset - INFORM0) / 4] = merged;
    else
        word(reg_offset) = merged;
}

void Syscon::write_pll(Pll pll, uint32_t offset, uint32_t value)
{
    static constexpr uint32_t kLock[kPllCount] = {APLL_LOCK, MPLL_LOCK, EPLL_LOCK, VPLL_LOCK};
    word(offset) = value & ~kPllLocked;
    relocking_[pll] = true;
    const uint64_t lock_cycles = word(kLock[pll]) & 0xFFFFFu;
    lock_at_ns_[pll] = board_.clock().now_ns() + lock_cycles * 1'000'000ull / kFinKhz;
}

void Syscon::write_divider(uint32_t offset, uint32_t value)
{
    const uint32_t changed = word(offset) ^ value;
    word(offset) = value;
    const FieldList& fields = kDividerFields[(offset - CLK_DIV0) / 4];
    const uint64_t until = board_.clock().now_ns() + kDividerSettleNs;
    for (size_t i = 0; i < fields.count; ++i) {
        const StatusField& f = fields.fields[i];
        if (changed & f.mask)
            div_stat_[f.stat_index].raise(1u << f.stat_bit, faults.div_stat_stuck[f.stat_index], until);
    }
}

void Syscon::write_mux(uint32_t offset, uint32_t value)
{
    const uint32_t changed = word(offset) ^ value;
    word(offset) = value;
    FieldList fields{nullptr, 0};
    if (offset == CLK_SRC0)
        fields = list(kSrc0);
    else if (offset == CLK_SRC2)
        fields = list(kSrc2);
    const uint64_t until = board_.clock().now_ns() + kMuxSettleNs;
    for (size_t i = 0; i < fields.count; ++i) {
        const StatusField& f = fields.fields[i];
        if (changed & f.mask)
            mux_stat_[f.stat_index].raise(1u << f.stat_bit, faults.mux_stat_stuck[f.stat_index], until);
    }
}

void Syscon::write_normal_cfg(uint32_t value)
{
    power_stat_ = blk_pwr_stat();
    word(NORMAL_CFG) = value;
    power_pending_ = value;
    power_pending_stuck_ = faults.power_stat_stuck;
    power_pending_at_ns_ = board_.clock().now_ns() + kPowerSettleNs;
    power_pending_valid_ = true;
}

void Syscon::write_ps_hold(uint32_t value)
{
    const bool was_holding = (word(PS_HOLD_CONTROL) & kPsHoldDriveHigh) == kPsHoldDriveHigh;
    const bool holds = (value & kPsHoldDriveHigh) == kPsHoldDriveHigh;
    word(PS_HOLD_CONTROL) = value;
    if (was_holding && !holds) {
        char detail[64];
        std::snprintf(detail, sizeof detail, "power hold released (PS_HOLD_CONTROL 0x%X)", value);
        board_.end_run(RunEnd::PowerOff, detail);
    }
}

}  // namespace vorn::hw
