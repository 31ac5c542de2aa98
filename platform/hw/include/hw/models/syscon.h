// The RK9X40 system controller at 0xE0100000: the four PLLs, clock multiplexers and
// dividers with their status registers, clock gates, gated power domains, the power hold
// output, the reset status and the information registers that outlive a warm reset.
//
// It starts as the early boot stages leave it (the boot ROM's power-on puts it back at its
// reset values): PLLs locked (APLL 800 MHz, MPLL 667 MHz,
// EPLL 48 MHz, VPLL 54 MHz), bus dividers set, UART and SD clocks from SCLKMPLL, the gates
// as the boot loader's own initialisation sets them, the ARM clock in kHz in INFORM3.
//
// Timing on the board's simulated clock: a PLL write drops the lock bit for the lock time
// in its LOCK register (2400 crystal cycles, 100 us, after reset); a divider or
// multiplexer write holds the status bit of each field it changes for a couple of
// microseconds; BLK_PWR_STAT follows NORMAL_CFG a few microseconds later. A scene can
// break each of them through `faults`.
#pragma once

#include "hw/board.h"
#include "hw/device.h"

#include <array>

namespace vorn::hw {

class Syscon : public Device {
public:
    static constexpr uint32_t kBase = 0xE0100000u, kSize = 0x10000u;

    // Register offsets.
    static constexpr uint32_t APLL_LOCK = 0x0000, MPLL_LOCK = 0x0008, EPLL_LOCK = 0x0010, VPLL_LOCK = 0x0020;
    static constexpr uint32_t APLL_CON = 0x0100, APLL_CON1 = 0x0104, MPLL_CON = 0x0108, EPLL_CON = 0x0110,
                              EPLL_CON1 = 0x0114, VPLL_CON = 0x0120;
    static constexpr uint32_t CLK_SRC0 = 0x0200, CLK_SRC1 = 0x0204, CLK_SRC2 = 0x0208, CLK_SRC3 = 0x020C,
                              CLK_SRC4 = 0x0210, CLK_SRC5 = 0x0214, CLK_SRC6 = 0x0218;
    static constexpr uint32_t CLK_SRC_MASK0 = 0x0280, CLK_SRC_MASK1 = 0x0284;
    static constexpr uint32_t CLK_DIV0 = 0x0300, CLK_DIV1 = 0x0304, CLK_DIV2 = 0x0308, CLK_DIV3 = 0x030C,
                              CLK_DIV4 = 0x0310, CLK_DIV5 = 0x0314, CLK_DIV6 = 0x0318;
    static constexpr uint32_t CLK_GATE_IP0 = 0x0460, CLK_GATE_IP1 = 0x0464, CLK_GATE_IP2 = 0x0468,
                              CLK_GATE_IP3 = 0x046C, CLK_GATE_IP4 = 0x0470, CLK_GATE_BLOCK = 0x0480;
    static constexpr uint32_t CLK_OUT = 0x0500;
    static constexpr uint32_t CLK_DIV_STAT0 = 0x1000, CLK_DIV_STAT1 = 0x1004;
    static constexpr uint32_t CLK_MUX_STAT0 = 0x1100, CLK_MUX_STAT1 = 0x1104;
    static constexpr uint32_t ARM_MCS = 0x6100;
    static constexpr uint32_t RST_STAT = 0xA000;
    static constexpr uint32_t NORMAL_CFG = 0xC010, BLK_PWR_STAT = 0xC204;
    static constexpr uint32_t OTHERS = 0xE000, USB_PHY_CONTROL = 0xE80C, PS_HOLD_CONTROL = 0xE81C;
    static constexpr uint32_t INFORM0 = 0xF000, INFORM3 = 0xF00C, INFORM7 = 0xF01C;

    static constexpr uint32_t kPllEnable = 1u << 31, kPllLocked = 1u << 29;
    // PS_HOLD_CONTROL: bit 9 drives the pin, bit 8 is its level; driven high holds the power.
    static constexpr uint32_t kPsHoldOn = 0x5301u, kPsHoldOff = 0x5201u;
    static constexpr uint32_t kPsHoldDriveHigh = (1u << 9) | (1u << 8);

    static constexpr uint32_t kFinKhz = 24000;
    static constexpr uint32_t kResetLockCycles = 2400;  // of the 24 MHz crystal: 100 us
    static constexpr uint64_t kDividerSettleNs = 2'000, kMuxSettleNs = 2'000, kPowerSettleNs = 5'000;

    enum Pll : uint8_t { kApll, kMpll, kEpll, kVpll, kPllCount };

    // What a scene can break.
    struct Faults {
        std::array<bool, kPllCount> pll_never_locks{};  // after its next write
        // Status bits that, once a change raises them, never clear again.
        std::array<uint32_t, 2> div_stat_stuck{};  // CLK_DIV_STAT0, CLK_DIV_STAT1
        std::array<uint32_t, 2> mux_stat_stuck{};  // CLK_MUX_STAT0, CLK_MUX_STAT1
        // BLK_PWR_STAT bits that do not follow a NORMAL_CFG write made while they are set.
        uint32_t power_stat_stuck = 0;
    };

    explicit Syscon(Board& board);
    std::string_view name() const override { return "system controller"; }
    // Power-on, before any boot stage: the PLLs off, every clock from the crystal, the
    // dividers at 1, the power hold not driven. The always-on registers keep their words.
    void reset_to_power_on();
    uint32_t read(uint32_t offset, unsigned width) override;
    void write(uint32_t offset, unsigned width, uint32_t value) override;

    // The register as the bus reads it, without a bus access (no time passes).
    uint32_t reg(uint32_t offset) const;
    // The ARM core clock the registers select: SCLKAPLL / (APLL ratio + 1).
    uint32_t arm_clock_khz() const;
    // FOUT of the APLL from its M, P and S fields: M x FIN / (P << (S - 1)).
    static uint32_t apll_fout_khz(uint32_t apll_con);

    Faults faults;

private:
    // A status register whose bits are raised by a change and fall after a settle time.
    struct StatusBits {
        std::array<uint64_t, 32> busy_until_ns{};
        uint32_t latched = 0;  // raised under a fault: never falls
        uint32_t value(uint64_t now) const;
        void raise(uint32_t bits, uint32_t stuck, uint64_t until_ns);
    };

    uint32_t& word(uint32_t offset) { return regs_[offset / 4]; }
    uint32_t word(uint32_t offset) const { return regs_[offset / 4]; }
    bool pll_locked(Pll pll) const;
    uint32_t blk_pwr_stat() const;

    void write_pll(Pll pll, uint32_t offset, uint32_t value);
    void write_divider(uint32_t offset, uint32_t value);
    void write_mux(uint32_t offset, uint32_t value);
    void write_normal_cfg(uint32_t value);
    void write_ps_hold(uint32_t value);

    Board& board_;
    std::array<uint32_t, kSize / 4> regs_{};
    std::array<bool, kPllCount> relocking_{};
    std::array<uint64_t, kPllCount> lock_at_ns_{};
    std::array<StatusBits, 2> div_stat_{}, mux_stat_{};
    uint32_t power_stat_ = 0;
    uint32_t power_pending_ = 0;
    uint32_t power_pending_stuck_ = 0;
    uint64_t power_pending_at_ns_ = 0;
    bool power_pending_valid_ = false;
};

}  // namespace vorn::hw
