// Power half of the system-controller driver: clock gates, gated power domains, the
// initial gate set-up, the power hold and a few single-bit controls.
#include "base/critical_section.h"
#include "base/debug.h"
#include "syscon_internal.h"

using namespace SysCon_Reg;

uint32_t bIsClkONbyDma0 = 0;

namespace {

// ---------------------------------------------------------------------------------------
// Gate map

constexpr uint8_t NO_IP = 0xFF, NO_BLOCK = 0xFF;
constexpr uint32_t kGateIp[] = {CLK_GATE_IP0, CLK_GATE_IP1, CLK_GATE_IP2, CLK_GATE_IP3, CLK_GATE_IP4};

// The devices whose running clock keeps a shared block bit set when one of them stops.
struct BlockKeepers {
    uint8_t count;  // KEEP_NONE: cleared without a check
    SYSCON_DEVICE_ID_Type ids[7];
};
constexpr uint8_t KEEP_NONE = 0xFF;

template <typename... Ids>
constexpr BlockKeepers unless(Ids... ids)
{
    return {uint8_t(sizeof...(ids)), {ids...}};
}
constexpr BlockKeepers ALWAYS = {KEEP_NONE, {}};

struct GateEntry {
    bool present;
    uint8_t ip;  // CLK_GATE_IPn, NO_IP when the device has only source-mask bits
    uint8_t ip_bit;
    uint32_t mask0;  // CLK_SRC_MASK0 bits
    uint32_t mask1;  // CLK_SRC_MASK1 bits
    uint8_t block;   // CLK_GATE_BLOCK bit, NO_BLOCK when none
    BlockKeepers keepers;
};

constexpr uint32_t bit(unsigned n) { return 1u << n; }

// Block bits.
constexpr uint8_t BLK_G3D = 0, BLK_MFC = 1, BLK_IMAGE = 2, BLK_DISPLAY = 3, BLK_TV = 4, BLK_USB = 5, BLK_SECURITY = 7,
                  BLK_HOSTIF = 8, BLK_MEMCARD = 9, BLK_INTC = 10;

constexpr auto kGates = [] {
    struct Table {
        GateEntry e[SYSCON_DEVICE_TABLE_SIZE];
    } t{};
    auto gate = [&t](SYSCON_DEVICE_ID_Type id, uint8_t ip, uint8_t ip_bit, uint32_t mask0 = 0, uint32_t mask1 = 0,
                     uint8_t block = NO_BLOCK,
                     BlockKeepers keepers = {0, {}}) { t.e[id] = {true, ip, ip_bit, mask0, mask1, block, keepers}; };
    auto masks = [&t](SYSCON_DEVICE_ID_Type id, uint32_t mask0, uint32_t mask1) {
        t.e[id] = {true, NO_IP, 0, mask0, mask1, NO_BLOCK, {0, {}}};
    };

    // Camera and image block.
    gate(SYSCON_CSIS, 0, 31, bit(6), 0, BLK_IMAGE,
         unless(SYSCON_DQCX2, SYSCON_DQCX1, SYSCON_DQCX0, SYSCON_JPEG, SYSCON_ROT, SYSCON_IPC));
    gate(SYSCON_IPC, 0, 30, 0, 0, BLK_IMAGE,
         unless(SYSCON_DQCX2, SYSCON_DQCX1, SYSCON_DQCX0, SYSCON_JPEG, SYSCON_ROT, SYSCON_CSIS));
    gate(SYSCON_ROT, 0, 29, 0, 0, BLK_IMAGE,
         unless(SYSCON_DQCX2, SYSCON_DQCX1, SYSCON_DQCX0, SYSCON_JPEG, SYSCON_IPC, SYSCON_CSIS));
    gate(SYSCON_JPEG, 0, 28, 0, 0, BLK_IMAGE,
         unless(SYSCON_DQCX2, SYSCON_DQCX1, SYSCON_DQCX0, SYSCON_ROT, SYSCON_IPC, SYSCON_CSIS));
    gate(SYSCON_DQCX2, 0, 26, 0, bit(4), BLK_IMAGE,
         unless(SYSCON_DQCX1, SYSCON_DQCX0, SYSCON_JPEG, SYSCON_ROT, SYSCON_IPC, SYSCON_CSIS));
    gate(SYSCON_DQCX1, 0, 25, 0, bit(3), BLK_IMAGE,
         unless(SYSCON_DQCX2, SYSCON_DQCX0, SYSCON_JPEG, SYSCON_ROT, SYSCON_IPC, SYSCON_CSIS));
    gate(SYSCON_DQCX0, 0, 24, 0, bit(2), BLK_IMAGE,
         unless(SYSCON_DQCX2, SYSCON_DQCX1, SYSCON_JPEG, SYSCON_ROT, SYSCON_IPC, SYSCON_CSIS));
    masks(SYSCON_CLARIX_PWM, 0, bit(1));
    gate(SYSCON_CLARIX, 1, 1, 0, bit(0), BLK_DISPLAY, unless(SYSCON_DQMX, SYSCON_DSIM));
    masks(SYSCON_CAM1, bit(4), 0);
    masks(SYSCON_CAM0, bit(3), 0);
    gate(SYSCON_G2D, 0, 12, 0, 0, BLK_DISPLAY, unless(SYSCON_MIE, SYSCON_CLARIX, SYSCON_DQMX, SYSCON_DSIM));
    gate(SYSCON_MFC, 0, 16, 0, 0, BLK_MFC, ALWAYS);
    gate(SYSCON_G3D, 0, 8, 0, 0, BLK_G3D, ALWAYS);

    // Memory and buses.
    gate(SYSCON_IMEM, 0, 5);
    gate(SYSCON_PDMA0, 0, 3);  // with PDMA1: see the PDMA rule
    gate(SYSCON_PDMA1, 0, 4);
    gate(SYSCON_MDMA, 0, 2);
    gate(SYSCON_DMC0, 0, 0);
    gate(SYSCON_DMC1, 0, 1);
    gate(SYSCON_NFCON, 1, 28);
    gate(SYSCON_SROMC, 1, 26);
    gate(SYSCON_CFCON, 1, 25);
    gate(SYSCON_NANDXL, 1, 24);
    gate(SYSCON_USBHOST, 1, 17, 0, 0, BLK_USB, unless(SYSCON_USBOTG));
    gate(SYSCON_USBOTG, 1, 16, 0, 0, BLK_USB, unless(SYSCON_USBHOST));

    // TV and display.
    gate(SYSCON_HDMI, 1, 11, bit(0), 0, BLK_TV, unless(SYSCON_VP, SYSCON_TVENC, SYSCON_MIXER));
    gate(SYSCON_TVENC, 1, 10, bit(2) | bit(1), 0, BLK_TV, unless(SYSCON_VP, SYSCON_HDMI, SYSCON_MIXER));
    masks(SYSCON_DAC, bit(2), 0);
    gate(SYSCON_MIXER, 1, 9, bit(2) | bit(1), 0, BLK_TV, unless(SYSCON_VP, SYSCON_TVENC, SYSCON_HDMI));
    gate(SYSCON_VP, 1, 8, bit(2) | bit(1), 0, BLK_TV, unless(SYSCON_MIXER, SYSCON_TVENC, SYSCON_HDMI));
    gate(SYSCON_DSIM, 1, 2, 0, 0, BLK_DISPLAY, unless(SYSCON_DQMX, SYSCON_CLARIX, SYSCON_G2D, SYSCON_MIE));
    gate(SYSCON_MIE, 1, 1, 0, 0, BLK_DISPLAY, unless(SYSCON_DQMX, SYSCON_CLARIX, SYSCON_G2D, SYSCON_DSIM));
    gate(SYSCON_DQMX, 1, 0, bit(5), 0, BLK_DISPLAY, unless(SYSCON_MIE, SYSCON_CLARIX, SYSCON_G2D, SYSCON_DSIM));

    // Interrupt controllers.
    gate(SYSCON_TZIC0, 2, 28, 0, 0, BLK_INTC,
         unless(SYSCON_TZIC3, SYSCON_TZIC2, SYSCON_TZIC1, SYSCON_VIC3, SYSCON_VIC2, SYSCON_VIC1, SYSCON_VIC0));
    gate(SYSCON_TZIC1, 2, 29, 0, 0, BLK_INTC,
         unless(SYSCON_TZIC3, SYSCON_TZIC2, SYSCON_TZIC0, SYSCON_VIC3, SYSCON_VIC2, SYSCON_VIC1, SYSCON_VIC0));
    gate(SYSCON_TZIC2, 2, 30, 0, 0, BLK_INTC,
         unless(SYSCON_TZIC3, SYSCON_TZIC1, SYSCON_TZIC0, SYSCON_VIC3, SYSCON_VIC2, SYSCON_VIC1, SYSCON_VIC0));
    gate(SYSCON_TZIC3, 2, 31, 0, 0, BLK_INTC,
         unless(SYSCON_TZIC2, SYSCON_TZIC1, SYSCON_TZIC0, SYSCON_VIC3, SYSCON_VIC2, SYSCON_VIC1, SYSCON_VIC0));
    gate(SYSCON_VIC3, 2, 27, 0, 0, BLK_INTC,
         unless(SYSCON_TZIC3, SYSCON_TZIC2, SYSCON_TZIC1, SYSCON_TZIC0, SYSCON_VIC2, SYSCON_VIC1, SYSCON_VIC0));
    gate(SYSCON_VIC2, 2, 26, 0, 0, BLK_INTC,
         unless(SYSCON_TZIC3, SYSCON_TZIC2, SYSCON_TZIC1, SYSCON_TZIC0, SYSCON_VIC3, SYSCON_VIC1, SYSCON_VIC0));
    gate(SYSCON_VIC1, 2, 25, 0, 0, BLK_INTC,
         unless(SYSCON_TZIC3, SYSCON_TZIC2, SYSCON_TZIC1, SYSCON_TZIC0, SYSCON_VIC3, SYSCON_VIC2, SYSCON_VIC0));
    gate(SYSCON_VIC0, 2, 24, 0, 0, BLK_INTC,
         unless(SYSCON_TZIC3, SYSCON_TZIC2, SYSCON_TZIC1, SYSCON_TZIC0, SYSCON_VIC3, SYSCON_VIC2, SYSCON_VIC1));

    // Memory cards and TSI.
    gate(SYSCON_TSI, 2, 20, 0, 0, BLK_MEMCARD, unless(SYSCON_MMC3, SYSCON_MMC2, SYSCON_MMC1, SYSCON_MMC0));
    gate(SYSCON_MMC3, 2, 19, bit(11), 0, BLK_MEMCARD, unless(SYSCON_TSI, SYSCON_MMC2, SYSCON_MMC1, SYSCON_MMC0));
    gate(SYSCON_MMC2, 2, 18, bit(10), 0, BLK_MEMCARD, unless(SYSCON_TSI, SYSCON_MMC3, SYSCON_MMC1, SYSCON_MMC0));
    gate(SYSCON_MMC1, 2, 17, bit(9), 0, BLK_MEMCARD, unless(SYSCON_TSI, SYSCON_MMC3, SYSCON_MMC2, SYSCON_MMC0));
    gate(SYSCON_MMC0, 2, 16, bit(8), 0, BLK_MEMCARD, unless(SYSCON_TSI, SYSCON_MMC3, SYSCON_MMC2, SYSCON_MMC1));

    // Security, host interface and debug.
    gate(SYSCON_SECJTAG, 2, 11, 0, 0, BLK_SECURITY, ALWAYS);
    gate(SYSCON_HOSTIF, 2, 10, 0, 0, BLK_HOSTIF, unless(SYSCON_MODEM, SYSCON_CORESIGHT, SYSCON_SECJTAG));
    gate(SYSCON_MODEM, 2, 9, 0, 0, BLK_HOSTIF, unless(SYSCON_CORESIGHT, SYSCON_HOSTIF, SYSCON_SECJTAG));
    gate(SYSCON_CORESIGHT, 2, 8, 0, 0, BLK_HOSTIF, unless(SYSCON_MODEM, SYSCON_HOSTIF, SYSCON_SECJTAG));
    gate(SYSCON_SDM, 2, 1);
    gate(SYSCON_SECSS, 2, 0, 0, 0, BLK_SECURITY, ALWAYS);

    // Peripherals.
    gate(SYSCON_PCM2, 3, 30, bit(26));
    gate(SYSCON_PCM1, 3, 29, bit(25));
    gate(SYSCON_PCM0, 3, 28, bit(24));
    gate(SYSCON_SYSCON, 3, 27);
    gate(SYSCON_GPIO, 3, 26);
    gate(SYSCON_TSADC, 3, 24);
    gate(SYSCON_PWM, 3, 23, bit(19));
    gate(SYSCON_WDT, 3, 22);
    gate(SYSCON_KEYPAD, 3, 21);
    gate(SYSCON_UART3, 3, 20, bit(15));
    gate(SYSCON_UART2, 3, 19, bit(14));
    gate(SYSCON_UART1, 3, 18, bit(13));
    gate(SYSCON_UART0, 3, 17, bit(12));
    gate(SYSCON_SYSTIMER, 3, 16);
    gate(SYSCON_RTC, 3, 15);
    gate(SYSCON_SPI2, 3, 14, bit(18));
    gate(SYSCON_SPI1, 3, 13, bit(17));
    gate(SYSCON_SPI0, 3, 12, bit(16));
    gate(SYSCON_I2C_HDMI_PHY, 3, 11);
    gate(SYSCON_I2C_HDMI_DDC, 3, 10);
    gate(SYSCON_I2C2, 3, 9);
    gate(SYSCON_I2C1, 3, 8);
    gate(SYSCON_I2C0, 3, 7);
    gate(SYSCON_I2S2, 3, 6, bit(26));
    gate(SYSCON_I2S1, 3, 5, bit(25));
    gate(SYSCON_I2S0, 3, 4, bit(24));
    gate(SYSCON_AC97, 3, 1);
    gate(SYSCON_SPDIF, 3, 0, bit(27));
    gate(SYSCON_TZPC3, 4, 8);
    gate(SYSCON_TZPC2, 4, 7);
    gate(SYSCON_TZPC1, 4, 6);
    gate(SYSCON_TZPC0, 4, 5);
    gate(SYSCON_SECKEY, 4, 3);
    gate(SYSCON_IEM_APC, 4, 2);
    gate(SYSCON_IEM_IEC, 4, 1);
    gate(SYSCON_CHIPID, 4, 0);
    masks(SYSCON_PWI, bit(29), 0);
    return t;
}();

const GateEntry* Gate(SYSCON_DEVICE_ID_Type id)
{
    if (id >= SYSCON_MAX_NUM_DEVICE_ID || !kGates.e[id].present)
        return nullptr;
    return &kGates.e[id];
}

// The shared PDMA bit: IP0.3 belongs to PDMA0 and is needed by PDMA1 too.
constexpr uint32_t IP0_PDMA0 = bit(3), IP0_PDMA1 = bit(4);

void PdmaClockGating(SYSCON_DEVICE_ID_Type id, uint8_t on)
{
    if (id == SYSCON_PDMA0) {
        if (on) {
            SysCon_SetBits(CLK_GATE_IP0, IP0_PDMA0);
            bIsClkONbyDma0 = 1;
        } else {
            if (!(SysCon_Read(CLK_GATE_IP0) & IP0_PDMA1))
                SysCon_ClearBits(CLK_GATE_IP0, IP0_PDMA0);
            bIsClkONbyDma0 = 0;
        }
        return;
    }
    if (on) {
        SysCon_SetBits(CLK_GATE_IP0, IP0_PDMA0 | IP0_PDMA1);
    } else {
        SysCon_ClearBits(CLK_GATE_IP0, bIsClkONbyDma0 ? IP0_PDMA1 : (IP0_PDMA0 | IP0_PDMA1));
    }
}

// ---------------------------------------------------------------------------------------
// Power domains

struct PowerDomainDesc {
    uint8_t domain;
    uint8_t cfg_bit;  // in NORMAL_CFG and BLK_PWR_STAT
    uint8_t count;
    SYSCON_DEVICE_ID_Type devices[9];  // the domain is powered when any of these clocks runs
};

constexpr uint8_t DOMAIN_MFC = 2, DOMAIN_G3D = 3, DOMAIN_AUDIO = 4, DOMAIN_DISPLAY = 5, DOMAIN_TV = 6,
                  DOMAIN_CAMERA = 7;

constexpr PowerDomainDesc kDomains[] = {
    {DOMAIN_MFC, 1, 1, {SYSCON_MFC}},
    {DOMAIN_G3D, 2, 1, {SYSCON_G3D}},
    {DOMAIN_AUDIO, 7, 1, {SYSCON_I2S0}},
    {DOMAIN_DISPLAY, 3, 3, {SYSCON_DSIM, SYSCON_MIE, SYSCON_DQMX}},
    {DOMAIN_TV, 4, 4, {SYSCON_MIXER, SYSCON_VP, SYSCON_HDMI, SYSCON_TVENC}},
    {DOMAIN_CAMERA,
     5,
     9,
     {SYSCON_CAM1, SYSCON_CAM0, SYSCON_JPEG, SYSCON_ROT, SYSCON_IPC, SYSCON_CSIS, SYSCON_DQCX2, SYSCON_DQCX1,
      SYSCON_DQCX0}},
};
constexpr uint8_t POWER_DOMAIN_LIMIT = 12;  // domains 0 and 12 up do not exist

const PowerDomainDesc* Domain(uint8_t domain)
{
    for (const PowerDomainDesc& d : kDomains)
        if (d.domain == domain)
            return &d;
    return nullptr;
}

// The TV domain switches only with its clocks running.
constexpr uint32_t TV_IP1_BITS = bit(8) | bit(10) | bit(11);
constexpr uint32_t TV_MASK0_BITS = bit(0) | bit(1) | bit(2);

void SwitchDomainOn(const PowerDomainDesc& d)
{
    SAP_OsEnterCriticalSection();
    if (d.domain == DOMAIN_TV) {
        const uint32_t ip1 = SysCon_Read(CLK_GATE_IP1);
        const uint32_t mask0 = SysCon_Read(CLK_SRC_MASK0);
        SysCon_Write(CLK_GATE_IP1, ip1 | TV_IP1_BITS);
        SysCon_Write(CLK_SRC_MASK0, mask0 | TV_MASK0_BITS);
        SysCon_SetBits(NORMAL_CFG, bit(d.cfg_bit));
        SysCon_Write(CLK_GATE_IP1, ip1);
        SysCon_Write(CLK_SRC_MASK0, mask0);
    } else {
        SysCon_SetBits(NORMAL_CFG, bit(d.cfg_bit));
    }
    SAP_OsLeaveCriticalSection();
}

void SwitchDomainOff(const PowerDomainDesc& d)
{
    SAP_OsEnterCriticalSection();
    if (d.domain == DOMAIN_TV) {
        SysCon_SetBits(CLK_GATE_IP1, TV_IP1_BITS);
        SysCon_SetBits(CLK_SRC_MASK0, TV_MASK0_BITS);
        SysCon_SetBits(CLK_GATE_BLOCK, bit(BLK_TV));
        SysCon_ClearBits(NORMAL_CFG, bit(d.cfg_bit));
        SysCon_ClearBits(CLK_GATE_IP1, TV_IP1_BITS);
        SysCon_ClearBits(CLK_SRC_MASK0, TV_MASK0_BITS);
        SysCon_ClearBits(CLK_GATE_BLOCK, bit(BLK_TV));
    } else {
        SysCon_ClearBits(NORMAL_CFG, bit(d.cfg_bit));
    }
    SAP_OsLeaveCriticalSection();
}

}  // namespace

// ---------------------------------------------------------------------------------------

int SysCon_Drv_Init()
{
    SysCon_Write(BODY_BIAS_CON, 0x800000u);
    SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_XXTI, 0);
    SysCon_Write(CLK_SRC_MASK0, 0x000840A0u);
    SysCon_Write(CLK_SRC_MASK1, 0x1u);
    SysCon_Write(CLK_GATE_IP0, 0x123u);
    SysCon_Write(CLK_GATE_IP1, 0x01000003u);
    SysCon_Write(CLK_GATE_IP2, 0xFF800FFFu);
    SysCon_Write(CLK_GATE_IP3, 0x0C890000u);
    SysCon_Write(CLK_GATE_IP4, 0x1E8u);
    SysCon_Write(CLK_GATE_BLOCK, 0x549u);
    SysCon_Write(NORMAL_CFG, 0xCu);
    return 0;
}

uint32_t SysCon_Drv_IsClockGating(SYSCON_DEVICE_ID_Type device_id)
{
    // The camera and audio clocks answer from their source masks.
    uint32_t mask0_bit = 0;
    switch (device_id) {
        case SYSCON_CAM0: mask0_bit = bit(3); break;
        case SYSCON_CAM1: mask0_bit = bit(4); break;
        case SYSCON_AUDIO0: mask0_bit = bit(24); break;
        case SYSCON_AUDIO1: mask0_bit = bit(25); break;
        case SYSCON_AUDIO2: mask0_bit = bit(26); break;
        default: break;
    }
    if (mask0_bit)
        return (SysCon_Read(CLK_SRC_MASK0) & mask0_bit) ? 1 : 0;

    const GateEntry* gate = Gate(device_id);
    if (!gate || gate->ip == NO_IP) {
        EdbgOutputDebugString("[SysCon_Drv_IsClockGating] invalid device_id \r\n");
        return 0;
    }
    return (SysCon_Read(kGateIp[gate->ip]) & bit(gate->ip_bit)) ? 1 : 0;
}

void SysCon_Drv_ClockGating(SYSCON_DEVICE_ID_Type device_id, uint8_t on)
{
    const GateEntry* gate = Gate(device_id);
    if (!gate) {
        EdbgOutputDebugString("No appropriate clock gate is found in SetClockGate()\n");
        return;
    }
    if (device_id == SYSCON_PDMA0 || device_id == SYSCON_PDMA1) {
        PdmaClockGating(device_id, on);
        return;
    }

    if (on) {
        if (gate->block != NO_BLOCK)
            SysCon_SetBits(CLK_GATE_BLOCK, bit(gate->block));
        if (gate->ip != NO_IP)
            SysCon_SetBits(kGateIp[gate->ip], bit(gate->ip_bit));
        if (gate->mask0)
            SysCon_SetBits(CLK_SRC_MASK0, gate->mask0);
        if (gate->mask1)
            SysCon_SetBits(CLK_SRC_MASK1, gate->mask1);
        return;
    }

    if (gate->ip != NO_IP)
        SysCon_ClearBits(kGateIp[gate->ip], bit(gate->ip_bit));
    if (gate->mask0)
        SysCon_ClearBits(CLK_SRC_MASK0, gate->mask0);
    if (gate->mask1)
        SysCon_ClearBits(CLK_SRC_MASK1, gate->mask1);
    if (gate->block == NO_BLOCK)
        return;
    bool block_in_use = false;
    if (gate->keepers.count != KEEP_NONE)
        for (uint8_t i = 0; i < gate->keepers.count && !block_in_use; ++i)
            block_in_use = SysCon_Drv_IsClockGating(gate->keepers.ids[i]) == 1;
    if (!block_in_use)
        SysCon_ClearBits(CLK_GATE_BLOCK, bit(gate->block));
}

void SysCon_Drv_PowerGating(uint8_t power_domain)
{
    if (power_domain == 0 || power_domain >= POWER_DOMAIN_LIMIT) {
        EdbgOutputDebugString("[SYSCON][Err] SysCon_Drv_PowerGating - power_domain: %d \n", power_domain);
        return;
    }
    const PowerDomainDesc* d = Domain(power_domain);
    if (!d)
        return;  // not a switched domain

    bool on = false;
    for (uint8_t i = 0; i < d->count && !on; ++i)
        on = SysCon_Drv_IsClockGating(d->devices[i]) == 1;

    if (on) {
        SwitchDomainOn(*d);
    } else {
        if (d->domain == DOMAIN_MFC)
            SysCon_Drv_ClockGating(SYSCON_MFC, 1);  // the domain switches off with its clock running
        SwitchDomainOff(*d);
    }

    const uint32_t cfg_bit = bit(d->cfg_bit);
    if (!SysCon_WaitFor(BLK_PWR_STAT, cfg_bit, on ? cfg_bit : 0, SYSCON_POWER_POLLS, BLK_PWR_DELAY)) {
        SysCon_ErrFrameOpen(SYSCON_DASHES_POWER);
        EdbgOutputDebugString("[SysCon][Err] %s PowerGating's patience \n\n", on ? "On" : "Off");
        SysCon_ErrFrameClose(SYSCON_DASHES_POWER);
        Err_SysCon |= bit(power_domain);
    }

    if (!on && d->domain == DOMAIN_MFC)
        SysCon_Drv_ClockGating(SYSCON_MFC, 0);
}

int32_t SysCon_Drv_IsPowerGating(uint8_t power_domain)
{
    const PowerDomainDesc* d = Domain(power_domain);
    if (!d) {
        EdbgOutputDebugString("[SysCon_Drv_IsPowerGating] invalid power domain:%d\r\n", power_domain);
        return -1;
    }
    return (SysCon_Read(NORMAL_CFG) & bit(d->cfg_bit)) ? 0 : -1;
}

namespace {
void PowerSwitch(SYSCON_DEVICE_ID_Type device_id, uint8_t on)
{
    SAP_OsEnterCriticalSection();
    SysCon_Drv_ClockGating(device_id, on);
    SAP_OsLeaveCriticalSection();
    if (device_id < SYSCON_MAX_NUM_DEVICE_ID)
        SysCon_Drv_PowerGating(SysCon_PowerDomain_Table[device_id].uDomain);
}
}  // namespace

void SysCon_Drv_PowerOn(SYSCON_DEVICE_ID_Type device_id) { PowerSwitch(device_id, 1); }
void SysCon_Drv_PowerOff(SYSCON_DEVICE_ID_Type device_id) { PowerSwitch(device_id, 0); }

void SysCon_Drv_MfcClockOn()
{
    SAP_OsEnterCriticalSection();
    SysCon_SetBits(CLK_GATE_BLOCK, bit(BLK_MFC));
    SysCon_SetBits(CLK_GATE_IP0, bit(16));
    SAP_OsLeaveCriticalSection();
}

void SysCon_Drv_MfcClockOff()
{
    SAP_OsEnterCriticalSection();
    SysCon_ClearBits(CLK_GATE_IP0, bit(16));
    SysCon_ClearBits(CLK_GATE_BLOCK, bit(BLK_MFC));
    SAP_OsLeaveCriticalSection();
}

void SysCon_Drv_G2dClockOn()
{
    SAP_OsEnterCriticalSection();
    SysCon_SetBits(CLK_GATE_IP0, bit(12));
    SAP_OsLeaveCriticalSection();
}

void SysCon_Drv_G2dClockOff()
{
    SAP_OsEnterCriticalSection();
    SysCon_ClearBits(CLK_GATE_IP0, bit(12));
    SAP_OsLeaveCriticalSection();
}

void SysCon_Drv_PSHOLD_Control(uint8_t on) { SysCon_Write(PS_HOLD_CONTROL, on ? SYSCON_PSHOLD_ON : SYSCON_PSHOLD_OFF); }

void SysCon_Drv_USB_PHY(uint8_t on)
{
    if (on)
        SysCon_SetBits(USB_PHY_CONTROL, bit(0));
    else
        SysCon_ClearBits(USB_PHY_CONTROL, bit(0));
}

void SysCon_Drv_USB_Oscillator(uint8_t on)
{
    if (on)
        SysCon_SetBits(OSC_CON, bit(1));
    else
        SysCon_ClearBits(OSC_CON, bit(1));
}

void SysCon_Drv_SetVideoMixOut(uint8_t bHdmi) { SysCon_Write(MIXER_OUT_SEL, bHdmi ? 1 : 0); }

void SysCon_Drv_Set_DISPLAY_CONTROL(uint32_t path) { SysCon_Write(DISPLAY_CONTROL, path); }

void Sycon_Power_off_exceptLCD()
{
    SAP_OsEnterCriticalSection();
    SysCon_Write(NORMAL_CFG, 0x8u);  // only the display domain stays powered
    SAP_OsLeaveCriticalSection();
}
