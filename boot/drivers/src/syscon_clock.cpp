// Clock half of the system-controller driver: PLLs, multiplexers, dividers, clock output
// and the frequency of every clock the boot loader asks for.
#include "base/debug.h"
#include "drivers/pwm_driver_delay.h"
#include "syscon_internal.h"

#include <cstddef>

using namespace SysCon_Reg;

#define SYSCON_ASSERT_FAIL(what) DbgAssertReport(what, __FILE__, __LINE__)

uint32_t Err_SysCon = 0;

namespace {

constexpr uint32_t CHIPID_BASE = 0xE0000000u;  // the chip identification register

// ---------------------------------------------------------------------------------------
// PLLs

enum class PllCon1 : uint8_t { None, Calibration, FractionK };

struct PllDesc {
    const char* name;      // "APLL"
    const char* set_name;  // "Apll"
    uint32_t con;
    uint32_t con1;
    PllCon1 con1_kind;
    uint32_t mask;
    uint32_t src0_bit;  // the PLL's output multiplexer in CLK_SRC0
    uint32_t err_bit;
    const SysCon_PLL_Table_Type* table;
    uint32_t table_size;
};

constexpr PllDesc kApll = {"APLL",
                           "Apll",
                           APLL_CON,
                           APLL_CON1,
                           PllCon1::Calibration,
                           SYSCON_APLL_CON_MASK,
                           1u << 0,
                           SYSCON_ERR_APLL_LOCK,
                           SysCon_APll_Table,
                           APLL_TABLE_MAX};
constexpr PllDesc kMpll = {"MPLL",
                           "Mpll",
                           MPLL_CON,
                           0,
                           PllCon1::None,
                           SYSCON_MPLL_CON_MASK,
                           1u << 4,
                           SYSCON_ERR_MPLL_LOCK,
                           SysCon_MPll_Table,
                           MPLL_TABLE_MAX};
constexpr PllDesc kEpll = {"EPLL",
                           "Epll",
                           EPLL_CON,
                           EPLL_CON1,
                           PllCon1::FractionK,
                           SYSCON_EPLL_CON_MASK,
                           1u << 8,
                           SYSCON_ERR_EPLL_LOCK,
                           SysCon_EPll_Table,
                           EPLL_TABLE_MAX};
constexpr PllDesc kVpll = {"VPLL",
                           "Vpll",
                           VPLL_CON,
                           0,
                           PllCon1::None,
                           SYSCON_VPLL_CON_MASK,
                           1u << 12,
                           SYSCON_ERR_VPLL_LOCK,
                           SysCon_VPll_Table,
                           VPLL_TABLE_MAX};

constexpr uint32_t APLL_CON1_AFC_ENABLE = 1u << 31;

uint32_t GetSclkPll(const PllDesc& pll, uint32_t fin_kHz)
{
    if (!(SysCon_Read(CLK_SRC0) & pll.src0_bit))
        return fin_kHz;
    const uint32_t reg_value = SysCon_Read(pll.con) & pll.mask;
    for (uint32_t i = 0; i < pll.table_size; ++i)
        if (pll.table[i].uConValue == reg_value)
            return pll.table[i].uFout;
    EdbgOutputDebugString("[SYSCON][Err] SysCon_Drv_Get_FOUT%s() - No Matched PLL, reg_value: 0x%X \n", pll.name,
                          reg_value);
    return 0;
}

void SetPll(const PllDesc& pll, uint32_t fout_kHz)
{
    const SysCon_PLL_Table_Type* row = nullptr;
    for (uint32_t i = 0; i < pll.table_size && !row; ++i)
        if (pll.table[i].uFout == fout_kHz)
            row = &pll.table[i];
    if (!row) {
        EdbgOutputDebugString("[SYSCON][Err] SysCon_Drv_Set_%s() - No Matched PLL, %s_CLK: 0x%X/%X \n", pll.set_name,
                              pll.name, fout_kHz, pll.table_size);
        return;
    }

    if (pll.con1_kind == PllCon1::Calibration)
        SysCon_Write(pll.con1, row->uCon1Value == 0 ? 0 : APLL_CON1_AFC_ENABLE | row->uCon1Value);
    else if (pll.con1_kind == PllCon1::FractionK)
        SysCon_Write(pll.con1, row->uCon1Value);
    SysCon_Write(pll.con, row->uConValue);

    if (!SysCon_WaitFor(pll.con, SYSCON_PLL_LOCKED, SYSCON_PLL_LOCKED, SYSCON_CLOCK_POLLS, 1)) {
        SysCon_ErrFrameOpen(SYSCON_DASHES_CLOCK);
        EdbgOutputDebugString("[SysCon][Err] %s Locking failed........   \r\n", pll.name);
        SysCon_ErrFrameClose(SYSCON_DASHES_CLOCK);
        Err_SysCon |= pll.err_bit;
    }
}

// ---------------------------------------------------------------------------------------
// Where each device's divider and multiplexer live, and which status bit reports a change.

struct DividerLoc {
    uint16_t reg;       // CLK_DIVn, 0 when the device has no divider
    uint16_t stat_reg;  // CLK_DIV_STATn, 0 when no status bit
    uint8_t stat_bit;
};

// The multiplexers' value lists: the source selected by each field value.
enum MuxList : uint8_t {
    MUX_NONE,
    MUX_GENERAL,  // 4-bit
    MUX_A2M,      // 2-bit
    MUX_AUDIO2,
    MUX_AUDIO1,
    MUX_SPDIF,
    MUX_HDMI,
    MUX_DAC,
    MUX_MIXER,
    MUX_PLEXNAND,
    MUX_MOUT,  // MUX133, MUX166
    MUX_MUX200,
    MUX_VPLLSRC,
    MUX_VPLL,
    MUX_EPLL,
    MUX_MPLL,
    MUX_APLL,
    MUX_LIST_COUNT,
};

struct MuxLoc {
    uint16_t reg;  // CLK_SRCn, 0 when the device has no multiplexer
    MuxList list;
    uint16_t stat_reg;  // CLK_MUX_STATn, 0 when the multiplexer does not report its change
    uint8_t stat_bit;
};

struct SourceList {
    const SYSCON_CLKSRC_SRCS_Type* sources;
    uint32_t count;
};

constexpr SYSCON_CLKSRC_SRCS_Type kSrcGeneral[] = {
    SYSC_XXTICLK_SRC,      SYSC_XUSBXTICLK_SRC, SYSC_SCLKHDMI27M_SRC, SYSC_SCLK_USBPHY0_SRC, SYSC_SCLK_USBPHY1_SRC,
    SYSC_SCLK_HDMIPHY_SRC, SYSC_SCLKMPLL_SRC,   SYSC_SCLKEPLL_SRC,    SYSC_SCLKVPLL_SRC,
};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcA2M[] = {
    SYSC_SCLKA2M_SRC,
    SYSC_SCLKMPLL_SRC,
    SYSC_SCLKEPLL_SRC,
    SYSC_SCLKVPLL_SRC,
};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcAudio2[] = {
    SYSC_XXTICLK_SRC,      SYSC_PCMCDCLK0_SRC, SYSC_SCLKHDMI27M_SRC, SYSC_SCLK_USBPHY0_SRC, SYSC_SCLK_USBPHY1_SRC,
    SYSC_SCLK_HDMIPHY_SRC, SYSC_SCLKMPLL_SRC,  SYSC_SCLKEPLL_SRC,    SYSC_SCLKVPLL_SRC,
};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcAudio1[] = {
    SYSC_IISCDCLK1_SRC,    SYSC_PCMCDCLK1_SRC, SYSC_SCLKHDMI27M_SRC, SYSC_SCLK_USBPHY0_SRC, SYSC_SCLK_USBPHY1_SRC,
    SYSC_SCLK_HDMIPHY_SRC, SYSC_SCLKMPLL_SRC,  SYSC_SCLKEPLL_SRC,    SYSC_SCLKVPLL_SRC,
};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcSpdif[] = {SYSC_SCLK_AUDIO0_SRC, SYSC_SCLK_AUDIO1_SRC, SYSC_SCLK_AUDIO2_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcHdmi[] = {SYSC_SCLKPIXEL_SRC, SYSC_SCLK_HDMI_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcDac[] = {SYSC_SCLKVPLL_SRC, SYSC_SCLK_HDMI_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcMixer[] = {SYSC_SCLK_DAC_SRC, SYSC_SCLK_HDMI_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcPlexnand[] = {SYSC_HCLKPSYS_SRC, SYSC_HCLKDSYS_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcMout[] = {SYSC_SCLKMPLL_SRC, SYSC_SCLKA2M_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcMux200[] = {SYSC_SCLKAPLL_SRC, SYSC_SCLKMPLL_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcVpllSrc[] = {SYSC_FINPLL_SRC, SYSC_SCLKHDMI27M_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcVpll[] = {SYSC_FINVPLL_SRC, SYSC_FOUTVPLL_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcEpll[] = {SYSC_FINPLL_SRC, SYSC_FOUTEPLL_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcMpll[] = {SYSC_FINPLL_SRC, SYSC_FOUTMPLL_SRC};
constexpr SYSCON_CLKSRC_SRCS_Type kSrcApll[] = {SYSC_FINPLL_SRC, SYSC_FOUTAPLL_SRC};

template <size_t N>
constexpr SourceList sources(const SYSCON_CLKSRC_SRCS_Type (&list)[N])
{
    return {list, N};
}

// Indexed by MuxList.
constexpr SourceList kMuxLists[MUX_LIST_COUNT] = {
    {nullptr, 0},       sources(kSrcGeneral), sources(kSrcA2M),     sources(kSrcAudio2), sources(kSrcAudio1),
    sources(kSrcSpdif), sources(kSrcHdmi),    sources(kSrcDac),     sources(kSrcMixer),  sources(kSrcPlexnand),
    sources(kSrcMout),  sources(kSrcMux200),  sources(kSrcVpllSrc), sources(kSrcVpll),   sources(kSrcEpll),
    sources(kSrcMpll),  sources(kSrcApll),
};

struct DeviceClockLoc {
    DividerLoc div[SYSCON_DEVICE_TABLE_SIZE];
    MuxLoc mux[SYSCON_DEVICE_TABLE_SIZE];
};

constexpr DeviceClockLoc kLoc = [] {
    DeviceClockLoc t{};
    auto div = [&t](SYSCON_DEVICE_ID_Type id, uint32_t reg, uint32_t stat_reg, uint32_t stat_bit) {
        t.div[id] = {uint16_t(reg), uint16_t(stat_reg), uint8_t(stat_bit)};
    };
    auto mux = [&t](SYSCON_DEVICE_ID_Type id, uint32_t reg, MuxList list, uint32_t stat_reg = 0,
                    uint32_t stat_bit = 0) {
        t.mux[id] = {uint16_t(reg), list, uint16_t(stat_reg), uint8_t(stat_bit)};
    };
    constexpr uint32_t NO_STAT = 0;

    div(SYSCON_CSIS, CLK_DIV1, CLK_DIV_STAT0, 15);
    div(SYSCON_DQCX2, CLK_DIV3, NO_STAT, 0);
    div(SYSCON_DQCX1, CLK_DIV3, NO_STAT, 0);
    div(SYSCON_DQCX0, CLK_DIV3, NO_STAT, 0);
    div(SYSCON_DQCX, CLK_DIV1, CLK_DIV_STAT0, 10);
    div(SYSCON_DQCX2_LCLK, CLK_DIV3, CLK_DIV_STAT0, 22);
    div(SYSCON_DQCX1_LCLK, CLK_DIV3, CLK_DIV_STAT0, 21);
    div(SYSCON_DQCX0_LCLK, CLK_DIV3, CLK_DIV_STAT0, 20);
    div(SYSCON_CLARIX_PWM, CLK_DIV3, CLK_DIV_STAT0, 19);
    div(SYSCON_CLARIX, CLK_DIV3, CLK_DIV_STAT0, 18);
    div(SYSCON_CAM1, CLK_DIV1, CLK_DIV_STAT0, 12);
    div(SYSCON_CAM0, CLK_DIV1, CLK_DIV_STAT0, 11);
    div(SYSCON_TBLK, CLK_DIV1, CLK_DIV_STAT0, 8);
    div(SYSCON_G2D, CLK_DIV2, CLK_DIV_STAT1, 20);
    div(SYSCON_MFC, CLK_DIV2, CLK_DIV_STAT0, 17);
    div(SYSCON_G3D, CLK_DIV2, CLK_DIV_STAT0, 16);
    div(SYSCON_DQMX, CLK_DIV1, CLK_DIV_STAT0, 13);
    div(SYSCON_MMC3, CLK_DIV4, CLK_DIV_STAT0, 27);
    div(SYSCON_MMC2, CLK_DIV4, CLK_DIV_STAT0, 26);
    div(SYSCON_MMC1, CLK_DIV4, CLK_DIV_STAT0, 25);
    div(SYSCON_MMC0, CLK_DIV4, CLK_DIV_STAT0, 24);
    div(SYSCON_PWM, CLK_DIV5, CLK_DIV_STAT1, 3);
    div(SYSCON_UART3, CLK_DIV4, CLK_DIV_STAT0, 31);
    div(SYSCON_UART2, CLK_DIV4, CLK_DIV_STAT0, 30);
    div(SYSCON_UART1, CLK_DIV4, CLK_DIV_STAT0, 29);
    div(SYSCON_UART0, CLK_DIV4, CLK_DIV_STAT0, 28);
    div(SYSCON_SPI2, CLK_DIV5, CLK_DIV_STAT1, 2);
    div(SYSCON_SPI1, CLK_DIV5, CLK_DIV_STAT1, 1);
    div(SYSCON_SPI0, CLK_DIV5, CLK_DIV_STAT1, 0);
    div(SYSCON_PLEXNAND, CLK_DIV6, CLK_DIV_STAT1, 11);
    div(SYSCON_AUDIO2, CLK_DIV6, CLK_DIV_STAT1, 10);
    div(SYSCON_AUDIO1, CLK_DIV6, CLK_DIV_STAT1, 9);
    div(SYSCON_AUDIO0, CLK_DIV6, CLK_DIV_STAT1, 8);
    div(SYSCON_TWINARA, CLK_DIV6, CLK_DIV_STAT1, 15);
    div(SYSCON_PWI, CLK_DIV6, CLK_DIV_STAT1, 14);
    div(SYSCON_HPM, CLK_DIV6, CLK_DIV_STAT1, 13);
    div(SYSCON_COPY, CLK_DIV6, CLK_DIV_STAT1, 12);
    div(SYSCON_DPM, 0, CLK_DIV_STAT1, 17);  // status only: no divider the boot loader reaches
    div(SYSCON_DVSEM, 0, CLK_DIV_STAT1, 16);
    div(SYSCON_APLL, CLK_DIV0, CLK_DIV_STAT0, 0);
    div(SYSCON_A2M, CLK_DIV0, CLK_DIV_STAT0, 1);
    div(SYSCON_MSYSHCLK, CLK_DIV0, CLK_DIV_STAT0, 2);
    div(SYSCON_MSYSPCLK, CLK_DIV0, CLK_DIV_STAT0, 3);
    div(SYSCON_DSYSHCLK, CLK_DIV0, CLK_DIV_STAT0, 4);
    div(SYSCON_DSYSPCLK, CLK_DIV0, CLK_DIV_STAT0, 5);
    div(SYSCON_PSYSHCLK, CLK_DIV0, CLK_DIV_STAT0, 6);
    div(SYSCON_PSYSPCLK, CLK_DIV0, CLK_DIV_STAT0, 7);

    mux(SYSCON_CSIS, CLK_SRC1, MUX_GENERAL);
    mux(SYSCON_DQCX2, CLK_SRC3, MUX_GENERAL);
    mux(SYSCON_DQCX1, CLK_SRC3, MUX_GENERAL);
    mux(SYSCON_DQCX0, CLK_SRC3, MUX_GENERAL);
    mux(SYSCON_DQCX2_LCLK, CLK_SRC3, MUX_GENERAL);
    mux(SYSCON_DQCX1_LCLK, CLK_SRC3, MUX_GENERAL);
    mux(SYSCON_DQCX0_LCLK, CLK_SRC3, MUX_GENERAL);
    mux(SYSCON_CLARIX_PWM, CLK_SRC3, MUX_GENERAL);
    mux(SYSCON_CLARIX, CLK_SRC3, MUX_GENERAL);
    mux(SYSCON_CAM1, CLK_SRC1, MUX_GENERAL);
    mux(SYSCON_CAM0, CLK_SRC1, MUX_GENERAL);
    mux(SYSCON_G2D, CLK_SRC2, MUX_A2M, CLK_MUX_STAT1, 27);
    mux(SYSCON_MFC, CLK_SRC2, MUX_A2M, CLK_MUX_STAT1, 7);
    mux(SYSCON_G3D, CLK_SRC2, MUX_A2M, CLK_MUX_STAT1, 3);
    mux(SYSCON_HDMI, CLK_SRC1, MUX_HDMI);
    mux(SYSCON_DAC, CLK_SRC1, MUX_DAC);
    mux(SYSCON_MIXER, CLK_SRC1, MUX_MIXER);
    mux(SYSCON_DQMX, CLK_SRC1, MUX_GENERAL);
    mux(SYSCON_MMC3, CLK_SRC4, MUX_GENERAL);
    mux(SYSCON_MMC2, CLK_SRC4, MUX_GENERAL);
    mux(SYSCON_MMC1, CLK_SRC4, MUX_GENERAL);
    mux(SYSCON_MMC0, CLK_SRC4, MUX_GENERAL);
    mux(SYSCON_PWM, CLK_SRC5, MUX_GENERAL);
    mux(SYSCON_UART3, CLK_SRC4, MUX_GENERAL);
    mux(SYSCON_UART2, CLK_SRC4, MUX_GENERAL);
    mux(SYSCON_UART1, CLK_SRC4, MUX_GENERAL);
    mux(SYSCON_UART0, CLK_SRC4, MUX_GENERAL);
    mux(SYSCON_SPI2, CLK_SRC5, MUX_GENERAL);
    mux(SYSCON_SPI1, CLK_SRC5, MUX_GENERAL);
    mux(SYSCON_SPI0, CLK_SRC5, MUX_GENERAL);
    mux(SYSCON_PLEXNAND, CLK_SRC0, MUX_PLEXNAND, CLK_MUX_STAT0, 30);
    mux(SYSCON_AUDIO2, CLK_SRC6, MUX_AUDIO2);
    mux(SYSCON_AUDIO1, CLK_SRC6, MUX_AUDIO1);
    mux(SYSCON_AUDIO0, CLK_SRC6, MUX_GENERAL);
    mux(SYSCON_SPDIF, CLK_SRC6, MUX_SPDIF);
    mux(SYSCON_TWINARA, CLK_SRC6, MUX_A2M);
    mux(SYSCON_PWI, CLK_SRC6, MUX_GENERAL);
    mux(SYSCON_MUX133, CLK_SRC0, MUX_MOUT, CLK_MUX_STAT0, 26);
    mux(SYSCON_MUX166, CLK_SRC0, MUX_MOUT, CLK_MUX_STAT0, 22);
    mux(SYSCON_MUX200, CLK_SRC0, MUX_MUX200, CLK_MUX_STAT0, 18);
    mux(SYSCON_VPLLSRC, CLK_SRC1, MUX_VPLLSRC);
    mux(SYSCON_VPLL, CLK_SRC0, MUX_VPLL, CLK_MUX_STAT0, 14);
    mux(SYSCON_EPLL, CLK_SRC0, MUX_EPLL, CLK_MUX_STAT0, 10);
    mux(SYSCON_MPLL, CLK_SRC0, MUX_MPLL, CLK_MUX_STAT0, 6);
    mux(SYSCON_APLL, CLK_SRC0, MUX_APLL, CLK_MUX_STAT0, 2);
    return t;
}();

// Null for an identifier past the tables or a device without a divider register.
const DividerLoc* Divider(SYSCON_DEVICE_ID_Type id)
{
    if (id >= SYSCON_MAX_NUM_DEVICE_ID || kLoc.div[id].reg == 0 || SysCon_Div_Bits[id].uMaskBits == SYSCON_NO_FIELD)
        return nullptr;
    return &kLoc.div[id];
}

const MuxLoc* Mux(SYSCON_DEVICE_ID_Type id)
{
    if (id >= SYSCON_MAX_NUM_DEVICE_ID || kLoc.mux[id].reg == 0 || SysCon_Src_Bits[id].uMaskBits == SYSCON_NO_FIELD)
        return nullptr;
    return &kLoc.mux[id];
}

// ---------------------------------------------------------------------------------------
// Frequencies

uint32_t Ratio(SYSCON_DEVICE_ID_Type id) { return SysCon_Drv_Get_ClkDiv(id); }

// The frequency of a device's selected source, for the devices whose clock is
// source / (ratio + 1).
uint32_t SourceKHz(SYSCON_DEVICE_ID_Type device_id, SYSCON_CLKSRC_SRCS_Type src)
{
    switch (src) {
        case SYSC_XXTICLK_SRC:
        case SYSC_XUSBXTICLK_SRC: return SYSCON_FIN;
        case SYSC_SCLKHDMI27M_SRC: return SYSCON_F27IN;
        case SYSC_SCLK_HDMIPHY_SRC: return SYSCON_HDMIPHY;
        case SYSC_SCLK_USBPHY0_SRC:
        case SYSC_SCLK_USBPHY1_SRC: return SYSCON_USBPHY;
        case SYSC_SCLKMPLL_SRC: return SysCon_Drv_Get_SCLKMPLL(SYSCON_FIN);
        case SYSC_SCLKEPLL_SRC: return SysCon_Drv_Get_SCLKEPLL(SYSCON_FIN);
        case SYSC_SCLKVPLL_SRC: return SysCon_Drv_Get_SCLKVPLL(SYSCON_FIN);
        case SYSC_SCLKA2M_SRC: return SysCon_Drv_Get_SCLKA2M(SYSCON_FIN);
        case SYSC_PCMCDCLK0_SRC:
        case SYSC_PCMCDCLK1_SRC:
        case SYSC_IISCDCLK1_SRC: return 0;  // external audio clocks: not known here
        default: break;
    }
    EdbgOutputDebugString("[SYSCON][Err] SysCon_Drv_Get_kHz - device_id = %d \r\n", device_id);
    SYSCON_ASSERT_FAIL("source with a known frequency");
    return 0;
}

uint32_t NoFrequencyRule(SYSCON_DEVICE_ID_Type device_id) { return SourceKHz(device_id, SYSC_NO_CLK_SRC); }

// MUX200, MUX166 and MUX133: the bus clocks' sources.
uint32_t MoutMsys()
{
    return SysCon_Drv_Get_ClkSrc(SYSCON_MUX200) == SYSC_SCLKMPLL_SRC ? SysCon_Drv_Get_SCLKMPLL(SYSCON_FIN)
                                                                     : SysCon_Drv_Get_SCLKAPLL(SYSCON_FIN);
}

uint32_t Mout(SYSCON_DEVICE_ID_Type mux)
{
    return SysCon_Drv_Get_ClkSrc(mux) == SYSC_SCLKA2M_SRC ? SysCon_Drv_Get_SCLKA2M(SYSCON_FIN)
                                                          : SysCon_Drv_Get_SCLKMPLL(SYSCON_FIN);
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Shared with the power half

bool SysCon_WaitFor(uint32_t offset, uint32_t mask, uint32_t want, uint32_t polls, uint32_t delay_us)
{
    for (uint32_t poll = 1;; ++poll) {
        if ((SysCon_Read(offset) & mask) == want)
            return true;
        if (poll >= polls)
            return false;
        PWM_Drv_Delay(delay_us);
    }
}

void SysCon_ErrFrameOpen(const char* dashes)
{
    EdbgOutputDebugString("\n\n");
    EdbgOutputDebugString("%s", dashes);
}

void SysCon_ErrFrameClose(const char* dashes)
{
    EdbgOutputDebugString("%s", dashes);
    EdbgOutputDebugString("\n\n");
}

// ---------------------------------------------------------------------------------------
// PLLs

uint32_t SysCon_Drv_Get_SCLKAPLL(uint32_t fin_kHz) { return GetSclkPll(kApll, fin_kHz); }
uint32_t SysCon_Drv_Get_SCLKMPLL(uint32_t fin_kHz) { return GetSclkPll(kMpll, fin_kHz); }
uint32_t SysCon_Drv_Get_SCLKEPLL(uint32_t fin_kHz) { return GetSclkPll(kEpll, fin_kHz); }
uint32_t SysCon_Drv_Get_SCLKVPLL(uint32_t fin_kHz) { return GetSclkPll(kVpll, fin_kHz); }

uint32_t SysCon_Drv_Get_SCLKA2M(uint32_t fin_kHz) { return SysCon_Drv_Get_SCLKAPLL(fin_kHz) / (Ratio(SYSCON_A2M) + 1); }

void SysCon_Drv_Set_Apll(SYSCON_APLL_CLK_Type apll_clk) { SetPll(kApll, apll_clk); }
void SysCon_Drv_Set_Mpll(SYSCON_MPLL_CLK_Type mpll_clk) { SetPll(kMpll, mpll_clk); }
void SysCon_Drv_Set_Epll(SYSCON_EPLL_CLK_Type epll_clk) { SetPll(kEpll, epll_clk); }
void SysCon_Drv_Set_Vpll(SYSCON_VPLL_CLK_Type vpll_clk) { SetPll(kVpll, vpll_clk); }

void Sycon_ARMCLK_Change(uint32_t mhz)
{
    // The same M and P, scaler 3, 2 or 1.
    switch (mhz) {
        case 200: SysCon_Write(APLL_CON, 0x80C80603u); break;
        case 400: SysCon_Write(APLL_CON, 0x80C80602u); break;
        case 800: SysCon_Write(APLL_CON, 0x80C80601u); break;
        default: break;
    }
    // Waited for even when nothing was written; a time-out is silent.
    SysCon_WaitFor(APLL_CON, SYSCON_PLL_LOCKED, SYSCON_PLL_LOCKED, SYSCON_CLOCK_POLLS, 1);
}

// ---------------------------------------------------------------------------------------
// Dividers

uint32_t SysCon_Drv_Get_ClkDiv(SYSCON_DEVICE_ID_Type clkdiv_id)
{
    const DividerLoc* loc = Divider(clkdiv_id);
    if (!loc) {
        EdbgOutputDebugString("[SysCon_Drv_Get_ClkDiv] Unknown clkdiv_id value = %d \r\n", clkdiv_id);
        SYSCON_ASSERT_FAIL("clkdiv_id has a divider");
        return 0;
    }
    const SysCon_Field_Bits_Type& bits = SysCon_Div_Bits[clkdiv_id];
    return (SysCon_Read(loc->reg) >> bits.uBitPos) & bits.uMaskBits;
}

void SysCon_Drv_Set_ClkDiv(SYSCON_DEVICE_ID_Type clkdiv_id, uint32_t ratio)
{
    const DividerLoc* loc = Divider(clkdiv_id);
    if (!loc) {
        EdbgOutputDebugString("[SysCon_Drv_Set_ClkDiv] invalid clkdiv_id = %d \r\n", clkdiv_id);
        SYSCON_ASSERT_FAIL("clkdiv_id has a divider");
        return;
    }
    const uint32_t uMaskBits = SysCon_Div_Bits[clkdiv_id].uMaskBits;
    const uint32_t uBitPos = SysCon_Div_Bits[clkdiv_id].uBitPos;
    BOOT_ASSERT(ratio <= uMaskBits);
    // A ratio too large for its field is cut to the field, never spilling into its neighbours.
    SysCon_WriteField(loc->reg, uMaskBits << uBitPos, ratio << uBitPos);
    SysCon_Drv_Check_DividerStatus(clkdiv_id);
}

void SysCon_Drv_Check_DividerStatus(SYSCON_DEVICE_ID_Type clkdiv_id)
{
    if (clkdiv_id >= SYSCON_MAX_NUM_DEVICE_ID || kLoc.div[clkdiv_id].stat_reg == 0) {
        EdbgOutputDebugString("[SysCon_Drv_Check_DividerStatus] Unknown clkdiv_id value = %d \r\n", clkdiv_id);
        SYSCON_ASSERT_FAIL("clkdiv_id has a divider status bit");
        return;
    }
    const DividerLoc& loc = kLoc.div[clkdiv_id];
    if (!SysCon_WaitFor(loc.stat_reg, 1u << loc.stat_bit, 0, SYSCON_CLOCK_POLLS, 1)) {
        SysCon_ErrFrameOpen(SYSCON_DASHES_CLOCK);
        EdbgOutputDebugString("[SysCon][Err] Divider Status check failed........   \r\n");
        SysCon_ErrFrameClose(SYSCON_DASHES_CLOCK);
        Err_SysCon |= SYSCON_ERR_DIVIDER;
    }
}

// ---------------------------------------------------------------------------------------
// Multiplexers

SYSCON_CLKSRC_SRCS_Type SysCon_Drv_Get_ClkSrc(SYSCON_DEVICE_ID_Type clksrc_id)
{
    const MuxLoc* loc = Mux(clksrc_id);
    if (!loc) {
        EdbgOutputDebugString("[SysCon_Drv_Get_ClkSrc] Unknown clksrc_id value = %d \r\n", clksrc_id);
        return SYSC_NO_CLK_SRC;
    }
    const SysCon_Field_Bits_Type& bits = SysCon_Src_Bits[clksrc_id];
    const uint32_t value = (SysCon_Read(loc->reg) >> bits.uBitPos) & bits.uMaskBits;
    const SourceList& list = kMuxLists[loc->list];
    if (value >= list.count) {
        EdbgOutputDebugString("[SysCon_Drv_Get_ClkSrc] Unknown reg value \r\n");
        return SYSC_NO_CLK_SRC;
    }
    return list.sources[value];
}

void SysCon_Drv_Set_ClkSrc(SYSCON_DEVICE_ID_Type clksrc_id, SYSCON_CLKSRC_SRCS_Type src)
{
    const MuxLoc* loc = Mux(clksrc_id);
    if (!loc) {
        EdbgOutputDebugString("[SysCon_Drv_Set_ClkSrc] Unknown clksrc_id value = %d \r\n", clksrc_id);
        return;
    }
    const SourceList& list = kMuxLists[loc->list];
    uint32_t sel = 0;
    while (sel < list.count && list.sources[sel] != src)
        ++sel;
    if (sel == list.count) {
        EdbgOutputDebugString("[SysCon_Drv_Set_ClkSrc] Invalid sel value \r\n");
        SYSCON_ASSERT_FAIL("the multiplexer can select src");
        sel = 0;
    }
    const SysCon_Field_Bits_Type& bits = SysCon_Src_Bits[clksrc_id];
    SysCon_WriteField(loc->reg, uint32_t(bits.uMaskBits) << bits.uBitPos, sel << bits.uBitPos);

    if (loc->stat_reg == 0)
        return;
    if (!SysCon_WaitFor(loc->stat_reg, 1u << loc->stat_bit, 0, SYSCON_CLOCK_POLLS, 1)) {
        SysCon_ErrFrameOpen(SYSCON_DASHES_CLOCK);
        EdbgOutputDebugString("[SysCon][Err] Glitch-Free MUX failed (clksrc_id = %d) \r\n", clksrc_id);
        SysCon_ErrFrameClose(SYSCON_DASHES_CLOCK);
        Err_SysCon |= SYSCON_ERR_MUX;
    }
}

// ---------------------------------------------------------------------------------------
// Frequencies

uint32_t SysCon_Drv_Get_kHz(SYSCON_DEVICE_ID_Type device_id)
{
    switch (device_id) {
        // Bus clocks.
        case SYSCON_APLL: return SysCon_Drv_Get_SCLKAPLL(SYSCON_FIN);
        case SYSCON_MPLL: return SysCon_Drv_Get_SCLKMPLL(SYSCON_FIN);
        case SYSCON_EPLL: return SysCon_Drv_Get_SCLKEPLL(SYSCON_FIN);
        case SYSCON_VPLL: return SysCon_Drv_Get_SCLKVPLL(SYSCON_FIN);
        case SYSCON_ARMCLK: return SysCon_Drv_Get_SCLKAPLL(SYSCON_FIN) / (Ratio(SYSCON_APLL) + 1);
        case SYSCON_A2M: return SysCon_Drv_Get_SCLKA2M(SYSCON_FIN);
        case SYSCON_MSYSHCLK: return MoutMsys() / (Ratio(SYSCON_APLL) + 1) / (Ratio(SYSCON_MSYSHCLK) + 1);
        case SYSCON_MSYSPCLK: return SysCon_Drv_Get_kHz(SYSCON_MSYSHCLK) / (Ratio(SYSCON_MSYSPCLK) + 1);
        case SYSCON_DSYSHCLK: return Mout(SYSCON_MUX166) / (Ratio(SYSCON_DSYSHCLK) + 1);
        case SYSCON_DSYSPCLK: return SysCon_Drv_Get_kHz(SYSCON_DSYSHCLK) / (Ratio(SYSCON_DSYSPCLK) + 1);
        case SYSCON_PSYSHCLK: return Mout(SYSCON_MUX133) / (Ratio(SYSCON_PSYSHCLK) + 1);
        case SYSCON_PSYSPCLK: return SysCon_Drv_Get_kHz(SYSCON_PSYSHCLK) / (Ratio(SYSCON_PSYSPCLK) + 1);

        // Device clocks: selected source / (ratio + 1).
        case SYSCON_CSIS:
        case SYSCON_DQCX2_LCLK:
        case SYSCON_DQCX1_LCLK:
        case SYSCON_DQCX0_LCLK:
        case SYSCON_CLARIX:
        case SYSCON_CLARIX_PWM:
        case SYSCON_CAM0:
        case SYSCON_CAM1:
        case SYSCON_G2D:
        case SYSCON_MFC:
        case SYSCON_G3D:
        case SYSCON_DQMX:
        case SYSCON_MMC0:
        case SYSCON_MMC1:
        case SYSCON_MMC2:
        case SYSCON_MMC3:
        case SYSCON_PWM:
        case SYSCON_UART0:
        case SYSCON_UART1:
        case SYSCON_UART2:
        case SYSCON_UART3:
        case SYSCON_SPI0:
        case SYSCON_SPI1:
        case SYSCON_SPI2:
        case SYSCON_AUDIO0:
        case SYSCON_AUDIO1:
        case SYSCON_AUDIO2:
        case SYSCON_PWI:
        case SYSCON_TWINARA: return SourceKHz(device_id, SysCon_Drv_Get_ClkSrc(device_id)) / (Ratio(device_id) + 1);

        // Clocks with rules of their own.
        case SYSCON_DQCX: return Mout(SYSCON_MUX166) / (Ratio(SYSCON_DQCX) + 1);
        case SYSCON_PLEXNAND: {
            const SYSCON_DEVICE_ID_Type hclk =
                SysCon_Drv_Get_ClkSrc(SYSCON_PLEXNAND) == SYSC_HCLKDSYS_SRC ? SYSCON_DSYSHCLK : SYSCON_PSYSHCLK;
            return SysCon_Drv_Get_kHz(hclk) / (Ratio(SYSCON_PLEXNAND) + 1);
        }
        case SYSCON_PIXEL: return SysCon_Drv_Get_SCLKVPLL(SYSCON_FIN) / (Ratio(SYSCON_TBLK) + 1);
        case SYSCON_HDMI:
            if (SysCon_Drv_Get_ClkSrc(SYSCON_HDMI) == SYSC_SCLKPIXEL_SRC)
                return SysCon_Drv_Get_kHz(SYSCON_PIXEL);
            return NoFrequencyRule(device_id);  // SCLK_HDMI comes from the HDMI PHY: not known
        case SYSCON_DAC:
        case SYSCON_TVENC:
            return SysCon_Drv_Get_ClkSrc(SYSCON_DAC) == SYSC_SCLK_HDMI_SRC ? SYSCON_F27IN
                                                                           : SysCon_Drv_Get_SCLKVPLL(SYSCON_FIN);
        case SYSCON_MIXER:
            return SysCon_Drv_Get_kHz(SysCon_Drv_Get_ClkSrc(SYSCON_MIXER) == SYSC_SCLK_HDMI_SRC ? SYSCON_HDMI
                                                                                                : SYSCON_DAC);
        case SYSCON_SPDIF:
            switch (SysCon_Drv_Get_ClkSrc(SYSCON_SPDIF)) {
                case SYSC_SCLK_AUDIO0_SRC: return SysCon_Drv_Get_kHz(SYSCON_AUDIO0);
                case SYSC_SCLK_AUDIO1_SRC: return SysCon_Drv_Get_kHz(SYSCON_AUDIO1);
                case SYSC_SCLK_AUDIO2_SRC: return SysCon_Drv_Get_kHz(SYSCON_AUDIO2);
                default: return NoFrequencyRule(device_id);
            }
        default: break;
    }
    EdbgOutputDebugString("[SysCon_Drv_Get_kHz] Unknown device_id = %d \r\n", device_id);
    SYSCON_ASSERT_FAIL("device_id has a known clock");
    return 0;
}

// ---------------------------------------------------------------------------------------
// Clock output pin

namespace {
constexpr uint32_t CLK_OUT_SEL_SHIFT = 12, CLK_OUT_SEL_MASK = 0x1Fu << CLK_OUT_SEL_SHIFT;
constexpr uint32_t CLK_OUT_DIV_SHIFT = 20, CLK_OUT_DIV_MASK = 0xFu << CLK_OUT_DIV_SHIFT;
constexpr uint32_t CLK_OUT_OFF_KEEP = 0xFFFE0FFEu, CLK_OUT_OFF_VALUE = 0x13000u;
constexpr uint32_t OTHERS_CLKOUT_SHIFT = 8, OTHERS_CLKOUT_MASK = 0x3u << OTHERS_CLKOUT_SHIFT;
constexpr uint32_t OTHERS_CLKOUT_XXTI = 2, OTHERS_CLKOUT_XUSBXTI = 3;

void SetOthersClkout(uint32_t route) { SysCon_WriteField(OTHERS, OTHERS_CLKOUT_MASK, route << OTHERS_CLKOUT_SHIFT); }
}  // namespace

void SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_Type sel, uint8_t on)
{
    if (!on) {
        SysCon_WriteField(CLK_OUT, ~CLK_OUT_OFF_KEEP, CLK_OUT_OFF_VALUE);
        SetOthersClkout(0);
        return;
    }
    if (sel <= SYSCON_CLKOUT_HPM) {
        SetOthersClkout(0);
        SysCon_WriteField(CLK_OUT, CLK_OUT_SEL_MASK, uint32_t(sel) << CLK_OUT_SEL_SHIFT);
    } else if (sel == SYSCON_CLKOUT_XXTI) {
        SetOthersClkout(OTHERS_CLKOUT_XXTI);
    } else if (sel == SYSCON_CLKOUT_XUSBXTI) {
        SetOthersClkout(OTHERS_CLKOUT_XUSBXTI);
    } else {
        EdbgOutputDebugString("DCLK is not supported yet\r\n");
    }
}

void SysCon_Drv_Set_CLKOUT_Div(uint8_t divider)
{
    SysCon_WriteField(CLK_OUT, CLK_OUT_DIV_MASK, uint32_t(divider) << CLK_OUT_DIV_SHIFT);
}

uint32_t SysCon_Drv_GetSystemId() { return reg_read32(CHIPID_BASE); }
