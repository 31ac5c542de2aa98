// System-controller driver of the RK9X40 (block at 0xE0100000).
//
// Clock half: the four PLLs, the clock-source multiplexers, the clock dividers, the
// clock-output pin, the frequency in kHz of any clock the boot loader needs, and the ARM
// clock switch. Power half: clock gates with the block-level gates several devices share,
// the gated power domains, the initial gate set-up, the power hold, and single-bit
// controls (USB PHY, USB oscillator, video mixer output, display path).
//
// Free functions over the fixed register block; no operation returns an error: failures
// are printed and time-outs leave a bit in `Err_SysCon`. All frequencies are in kHz.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------
// Register block

constexpr uint32_t SYSCON_BASE = 0xE0100000u;

// Offsets from SYSCON_BASE (the layout of `SysCon_Drv_s`).
namespace SysCon_Reg {
constexpr uint32_t APLL_LOCK = 0x0000, MPLL_LOCK = 0x0008, EPLL_LOCK = 0x0010, VPLL_LOCK = 0x0020;
constexpr uint32_t APLL_CON = 0x0100, APLL_CON1 = 0x0104, MPLL_CON = 0x0108, EPLL_CON = 0x0110, EPLL_CON1 = 0x0114,
                   VPLL_CON = 0x0120;
constexpr uint32_t CLK_SRC0 = 0x0200, CLK_SRC1 = 0x0204, CLK_SRC2 = 0x0208, CLK_SRC3 = 0x020C, CLK_SRC4 = 0x0210,
                   CLK_SRC5 = 0x0214, CLK_SRC6 = 0x0218;
constexpr uint32_t CLK_SRC_MASK0 = 0x0280, CLK_SRC_MASK1 = 0x0284;
constexpr uint32_t CLK_DIV0 = 0x0300, CLK_DIV1 = 0x0304, CLK_DIV2 = 0x0308, CLK_DIV3 = 0x030C, CLK_DIV4 = 0x0310,
                   CLK_DIV5 = 0x0314, CLK_DIV6 = 0x0318;
constexpr uint32_t CLK_GATE_IP0 = 0x0460, CLK_GATE_IP1 = 0x0464, CLK_GATE_IP2 = 0x0468, CLK_GATE_IP3 = 0x046C,
                   CLK_GATE_IP4 = 0x0470, CLK_GATE_BLOCK = 0x0480;
constexpr uint32_t CLK_OUT = 0x0500;
constexpr uint32_t CLK_DIV_STAT0 = 0x1000, CLK_DIV_STAT1 = 0x1004;
constexpr uint32_t CLK_MUX_STAT0 = 0x1100, CLK_MUX_STAT1 = 0x1104;
constexpr uint32_t TWINARA_CFG = 0x6208;
constexpr uint32_t MIXER_OUT_SEL = 0x7004, DISPLAY_CONTROL = 0x7008;
constexpr uint32_t OSC_CON = 0x8000;
constexpr uint32_t NORMAL_CFG = 0xC010, BLK_PWR_STAT = 0xC204, BODY_BIAS_CON = 0xC300;
constexpr uint32_t OTHERS = 0xE000, USB_PHY_CONTROL = 0xE80C, PS_HOLD_CONTROL = 0xE81C;
constexpr uint32_t INFORM0 = 0xF000, INFORM1 = 0xF004, INFORM2 = 0xF008, INFORM3 = 0xF00C, INFORM4 = 0xF010,
                   INFORM5 = 0xF014, INFORM6 = 0xF018, INFORM7 = 0xF01C;
}  // namespace SysCon_Reg

constexpr uint32_t SYSCON_PLL_LOCKED = 1u << 29;  // in every PLL control register

// PS_HOLD_CONTROL: the power-hold pin driven high (the phone stays on) or low.
constexpr uint32_t SYSCON_PSHOLD_ON = 0x5301u;
constexpr uint32_t SYSCON_PSHOLD_OFF = 0x5201u;

// The bits of a PLL control word the driver compares with its tables.
constexpr uint32_t SYSCON_APLL_CON_MASK = 0x83FF3F07u;
constexpr uint32_t SYSCON_MPLL_CON_MASK = 0x8BFF3F07u;
constexpr uint32_t SYSCON_EPLL_CON_MASK = 0x89FF3F07u;
constexpr uint32_t SYSCON_VPLL_CON_MASK = 0x89FF3F07u;

// Fixed source frequencies, kHz.
constexpr uint32_t SYSCON_FIN = 24000;    // XXTI and XUSBXTI
constexpr uint32_t SYSCON_F27IN = 27000;  // HDMI 27 MHz
constexpr uint32_t SYSCON_HDMIPHY = 27000;
constexpr uint32_t SYSCON_USBPHY = 48000;

// Bounded waits: polls of 1 microsecond for clocks, of BLK_PWR_DELAY microseconds for
// power domains.
constexpr uint32_t SYSCON_CLOCK_POLLS = 100000;
constexpr uint32_t SYSCON_POWER_POLLS = 100;
constexpr uint32_t BLK_PWR_DELAY = 10;

// ---------------------------------------------------------------------------------------
// Error word: bits set on time-outs, never cleared by the driver.

extern uint32_t Err_SysCon;
constexpr uint32_t SYSCON_ERR_APLL_LOCK = 1u << 15;
constexpr uint32_t SYSCON_ERR_MPLL_LOCK = 1u << 16;
constexpr uint32_t SYSCON_ERR_EPLL_LOCK = 1u << 17;
constexpr uint32_t SYSCON_ERR_VPLL_LOCK = 1u << 18;
constexpr uint32_t SYSCON_ERR_MUX = 1u << 19;
constexpr uint32_t SYSCON_ERR_DIVIDER = 1u << 20;
// Bits 2-7: the power domain of the same number did not report its new state.

// ---------------------------------------------------------------------------------------
// Device identifiers: every clock consumer, clock node and gate owner.

enum SYSCON_DEVICE_ID_Type : uint8_t {
    SYSCON_CSIS = 0,
    SYSCON_IPC = 1,
    SYSCON_ROT = 2,
    SYSCON_JPEG = 3,
    SYSCON_DQCX2 = 4,
    SYSCON_DQCX1 = 5,
    SYSCON_DQCX0 = 6,
    SYSCON_DQCX = 7,
    SYSCON_DQCX2_LCLK = 8,
    SYSCON_DQCX1_LCLK = 9,
    SYSCON_DQCX0_LCLK = 10,
    SYSCON_CLARIX_PWM = 11,
    SYSCON_CLARIX = 12,
    SYSCON_CAM1 = 13,
    SYSCON_CAM0 = 14,
    SYSCON_TBLK = 15,
    SYSCON_G2D = 16,
    SYSCON_MFC = 17,
    SYSCON_G3D = 18,
    SYSCON_IMEM = 19,
    SYSCON_PDMA0 = 20,
    SYSCON_PDMA1 = 21,
    SYSCON_MDMA = 22,
    SYSCON_DMC0 = 23,
    SYSCON_DMC1 = 24,
    SYSCON_NFCON = 25,
    SYSCON_SROMC = 26,
    SYSCON_CFCON = 27,
    SYSCON_NANDXL = 28,
    SYSCON_USBHOST = 29,
    SYSCON_USBOTG = 30,
    SYSCON_HDMI = 31,
    SYSCON_PIXEL = 32,
    SYSCON_TVENC = 33,
    SYSCON_DAC = 34,
    SYSCON_MIXER = 35,
    SYSCON_VP = 36,
    SYSCON_DSIM = 37,
    SYSCON_MIE = 38,
    SYSCON_DQMX = 39,
    SYSCON_TZIC0 = 40,
    SYSCON_TZIC1 = 41,
    SYSCON_TZIC2 = 42,
    SYSCON_TZIC3 = 43,
    SYSCON_VIC3 = 44,
    SYSCON_VIC2 = 45,
    SYSCON_VIC1 = 46,
    SYSCON_VIC0 = 47,
    SYSCON_TSI = 48,
    SYSCON_MMC3 = 49,
    SYSCON_MMC2 = 50,
    SYSCON_MMC1 = 51,
    SYSCON_MMC0 = 52,
    SYSCON_SECJTAG = 53,
    SYSCON_HOSTIF = 54,
    SYSCON_MODEM = 55,
    SYSCON_CORESIGHT = 56,
    SYSCON_SDM = 57,
    SYSCON_SECSS = 58,
    SYSCON_PCM2 = 59,
    SYSCON_PCM1 = 60,
    SYSCON_PCM0 = 61,
    SYSCON_GPIO = 62,
    SYSCON_TSADC = 63,
    SYSCON_PWM = 64,
    SYSCON_WDT = 65,
    SYSCON_KEYPAD = 66,
    SYSCON_UART3 = 67,
    SYSCON_UART2 = 68,
    SYSCON_UART1 = 69,
    SYSCON_UART0 = 70,
    SYSCON_SYSTIMER = 71,
    SYSCON_RTC = 72,
    SYSCON_SPI2 = 73,
    SYSCON_SPI1 = 74,
    SYSCON_SPI0 = 75,
    SYSCON_I2C_HDMI_PHY = 76,
    SYSCON_I2C_HDMI_DDC = 77,
    SYSCON_I2C2 = 78,
    SYSCON_I2C1 = 79,
    SYSCON_I2C0 = 80,
    SYSCON_I2S2 = 81,
    SYSCON_I2S1 = 82,
    SYSCON_I2S0 = 83,
    SYSCON_PLEXNAND = 84,
    SYSCON_AUDIO2 = 85,
    SYSCON_AUDIO1 = 86,
    SYSCON_AUDIO0 = 87,
    SYSCON_AC97 = 88,
    SYSCON_SPDIF = 89,
    SYSCON_TZPC3 = 90,
    SYSCON_TZPC2 = 91,
    SYSCON_TZPC1 = 92,
    SYSCON_TZPC0 = 93,
    SYSCON_SECKEY = 94,
    SYSCON_IEM_APC = 95,
    SYSCON_IEM_IEC = 96,
    SYSCON_CHIPID = 97,
    SYSCON_TWINARA = 98,
    SYSCON_PWI = 99,
    SYSCON_HPM = 100,
    SYSCON_COPY = 101,
    SYSCON_DPM = 102,
    SYSCON_DVSEM = 103,
    SYSCON_MUX133 = 104,
    SYSCON_MUX166 = 105,
    SYSCON_MUX200 = 106,
    SYSCON_VPLLSRC = 107,
    SYSCON_VPLL = 108,
    SYSCON_EPLL = 109,
    SYSCON_MPLL = 110,
    SYSCON_APLL = 111,
    SYSCON_A2M = 112,
    SYSCON_MSYSHCLK = 113,
    SYSCON_MSYSPCLK = 114,
    SYSCON_DSYSHCLK = 115,
    SYSCON_DSYSPCLK = 116,
    SYSCON_PSYSHCLK = 117,
    SYSCON_PSYSPCLK = 118,
    SYSCON_ARMCLK = 119,
    SYSCON_FINVPLL = 120,
    SYSCON_SYSCON = 121,
    SYSCON_ARM = 122,
    SYSCON_MAX_NUM_DEVICE_ID = 123,
};

// Entries of the per-device tables: one per identifier and one past the last.
constexpr uint32_t SYSCON_DEVICE_TABLE_SIZE = 124;

// ---------------------------------------------------------------------------------------
// Clock sources

enum SYSCON_CLKSRC_SRCS_Type : uint8_t {
    SYSC_NO_CLK_SRC = 0,
    SYSC_XXTICLK_SRC,
    SYSC_XUSBXTICLK_SRC,
    SYSC_FINPLL_SRC,
    SYSC_FINVPLL_SRC,
    SYSC_FOUTAPLL_SRC,
    SYSC_FOUTMPLL_SRC,
    SYSC_FOUTEPLL_SRC,
    SYSC_FOUTVPLL_SRC,
    SYSC_MOUT133_SRC,
    SYSC_MOUT166_SRC,  // 10
    SYSC_DOUTAPLL_SRC,
    SYSC_HCLKPSYS_SRC,
    SYSC_HCLKDSYS_SRC,
    SYSC_SCLKAPLL_SRC,
    SYSC_SCLKMPLL_SRC,  // 15
    SYSC_SCLKA2M_SRC,
    SYSC_SCLK_USBPHY0_SRC,
    SYSC_SCLK_USBPHY1_SRC,
    SYSC_SCLK_HDMIPHY_SRC,
    SYSC_SCLKEPLL_SRC,  // 20
    SYSC_SCLKHDMI27M_SRC,
    SYSC_SCLK_HDMI_SRC,
    SYSC_SCLKPIXEL_SRC,
    SYSC_SCLKVPLL_SRC,
    SYSC_SCLK_DAC_SRC,  // 25
    SYSC_SCLK_AUDIO2_SRC,
    SYSC_SCLK_AUDIO1_SRC,
    SYSC_SCLK_AUDIO0_SRC,
    SYSC_DIV_TBLK_CLK_SRC,
    SYSC_PCMCDCLK0_SRC,  // 30
    SYSC_PCMCDCLK1_SRC,
    SYSC_IISCDCLK1_SRC,  // 32
};

// ---------------------------------------------------------------------------------------
// PLL requests: the value is the output in kHz.

enum SYSCON_APLL_CLK_Type : uint32_t {
    SYSCON_NO_APLL = 0,
    SYSCON_APLL_200000 = 200000,
    SYSCON_APLL_400000 = 400000,
    SYSCON_APLL_600000 = 600000,
    SYSCON_APLL_800000 = 800000,
    SYSCON_APLL_1000000 = 1000000,
};

enum SYSCON_MPLL_CLK_Type : uint32_t {
    SYSCON_MPLL_133000 = 133000,
    SYSCON_MPLL_166000 = 166000,
    SYSCON_MPLL_266000 = 266000,
    SYSCON_MPLL_333000 = 333000,
    SYSCON_MPLL_667000 = 667000,
    SYSCON_MPLL_264000 = 264000,
};

enum SYSCON_EPLL_CLK_Type : uint32_t {
    SYSCON_EPLL_48000 = 48000,
    SYSCON_EPLL_96000 = 96000,
    SYSCON_EPLL_144000 = 144000,
    SYSCON_EPLL_192000 = 192000,
    SYSCON_EPLL_288000 = 288000,
    SYSCON_EPLL_84000 = 84000,
    SYSCON_EPLL_50000 = 50000,
    SYSCON_EPLL_80000 = 80000,
    SYSCON_EPLL_32768 = 32768,
    SYSCON_EPLL_49152 = 49152,
    SYSCON_EPLL_67738 = 67738,
    SYSCON_EPLL_73728 = 73728,
    SYSCON_EPLL_45158 = 45158,
};

enum SYSCON_VPLL_CLK_Type : uint32_t {
    SYSCON_VPLL_54000 = 54000,
    SYSCON_VPLL_108000 = 108000,
    SYSCON_VPLL_74250 = 74250,
    SYSCON_VPLL_148500 = 148500,
    SYSCON_VPLL_222750 = 222750,
    SYSCON_VPLL_396000 = 396000,  // no table row
    SYSCON_VPLL_371250 = 371250,  // no table row
};

// One row of a PLL table: input and output kHz, the control word and the second word
// (APLL: calibration value for APLL_CON1; EPLL: K for EPLL_CON1; others 0).
struct SysCon_PLL_Table_Type {
    uint32_t uFin;
    uint32_t uFout;
    uint32_t uConValue;
    uint32_t uCon1Value;
};

constexpr uint32_t APLL_TABLE_MAX = 5;
constexpr uint32_t MPLL_TABLE_MAX = 6;
constexpr uint32_t EPLL_TABLE_MAX = 13;
constexpr uint32_t VPLL_TABLE_MAX = 5;

extern const SysCon_PLL_Table_Type SysCon_APll_Table[APLL_TABLE_MAX];
extern const SysCon_PLL_Table_Type SysCon_MPll_Table[MPLL_TABLE_MAX];
extern const SysCon_PLL_Table_Type SysCon_EPll_Table[EPLL_TABLE_MAX];
extern const SysCon_PLL_Table_Type SysCon_VPll_Table[VPLL_TABLE_MAX];

// ---------------------------------------------------------------------------------------
// Divider and multiplexer fields: (field mask, bit position) by device identifier;
// (0xFF, 0xFF) for a device without one. The register that holds the field is chosen by
// device identifier in the driver.

struct SysCon_Field_Bits_Type {
    uint8_t uMaskBits;
    uint8_t uBitPos;
};
constexpr uint8_t SYSCON_NO_FIELD = 0xFF;

extern const SysCon_Field_Bits_Type SysCon_Div_Bits[SYSCON_DEVICE_TABLE_SIZE];
extern const SysCon_Field_Bits_Type SysCon_Src_Bits[SYSCON_DEVICE_TABLE_SIZE];

// ---------------------------------------------------------------------------------------
// Clock-output pin selections.

enum SYSCON_CLKOUT_Type : uint8_t {
    SYSCON_CLKOUT_FOUTAPLL_DIV4 = 0,
    SYSCON_CLKOUT_FOUTMPLL_DIV2,
    SYSCON_CLKOUT_FOUTEPLL,
    SYSCON_CLKOUT_FOUTVPLL,
    SYSCON_CLKOUT_SCLK_USBPHY0,
    SYSCON_CLKOUT_SCLK_USBPHY1,
    SYSCON_CLKOUT_SCLK_HDMIPHY,
    SYSCON_CLKOUT_RTC,
    SYSCON_CLKOUT_RTC_TICK,
    SYSCON_CLKOUT_HCLK_MSYS,
    SYSCON_CLKOUT_PCLK_MSYS,
    SYSCON_CLKOUT_HCLK_DSYS,
    SYSCON_CLKOUT_PCLK_DSYS,
    SYSCON_CLKOUT_HCLK_PSYS,
    SYSCON_CLKOUT_PCLK_PSYS,
    SYSCON_CLKOUT_ARMCLK_DIV4,
    SYSCON_CLKOUT_HPM,  // 16
    SYSCON_CLKOUT_DOUT,
    SYSCON_CLKOUT_XUSBXTI,
    SYSCON_CLKOUT_XXTI,  // 19
};

// ---------------------------------------------------------------------------------------
// Clocks and PLLs

uint32_t SysCon_Drv_Get_SCLKAPLL(uint32_t fin_kHz);
uint32_t SysCon_Drv_Get_SCLKMPLL(uint32_t fin_kHz);
uint32_t SysCon_Drv_Get_SCLKEPLL(uint32_t fin_kHz);
uint32_t SysCon_Drv_Get_SCLKVPLL(uint32_t fin_kHz);
uint32_t SysCon_Drv_Get_SCLKA2M(uint32_t fin_kHz);

uint32_t SysCon_Drv_Get_ClkDiv(SYSCON_DEVICE_ID_Type clkdiv_id);
void SysCon_Drv_Set_ClkDiv(SYSCON_DEVICE_ID_Type clkdiv_id, uint32_t ratio);
void SysCon_Drv_Check_DividerStatus(SYSCON_DEVICE_ID_Type clkdiv_id);
SYSCON_CLKSRC_SRCS_Type SysCon_Drv_Get_ClkSrc(SYSCON_DEVICE_ID_Type clksrc_id);
void SysCon_Drv_Set_ClkSrc(SYSCON_DEVICE_ID_Type clksrc_id, SYSCON_CLKSRC_SRCS_Type src);

void SysCon_Drv_Set_Apll(SYSCON_APLL_CLK_Type apll_clk);
void SysCon_Drv_Set_Mpll(SYSCON_MPLL_CLK_Type mpll_clk);
void SysCon_Drv_Set_Epll(SYSCON_EPLL_CLK_Type epll_clk);
void SysCon_Drv_Set_Vpll(SYSCON_VPLL_CLK_Type vpll_clk);

uint32_t SysCon_Drv_Get_kHz(SYSCON_DEVICE_ID_Type device_id);

void SysCon_Drv_Set_CLKOUT(SYSCON_CLKOUT_Type sel, uint8_t on);
void SysCon_Drv_Set_CLKOUT_Div(uint8_t divider);

void Sycon_ARMCLK_Change(uint32_t mhz);
uint32_t SysCon_Drv_GetSystemId();

// ---------------------------------------------------------------------------------------
// Clock gates, power domains and power hold

// Power domain of each device: (domain number, 0).
struct SysCon_PowerDomain_Type {
    uint8_t uDomain;
    uint8_t uReserved;
};
extern const SysCon_PowerDomain_Type SysCon_PowerDomain_Table[SYSCON_DEVICE_TABLE_SIZE];

// Set while PDMA0 itself asked for the gate bit it shares with PDMA1.
extern uint32_t bIsClkONbyDma0;

int SysCon_Drv_Init();
uint32_t SysCon_Drv_IsClockGating(SYSCON_DEVICE_ID_Type device_id);
void SysCon_Drv_ClockGating(SYSCON_DEVICE_ID_Type device_id, uint8_t on);
void SysCon_Drv_PowerGating(uint8_t power_domain);
int32_t SysCon_Drv_IsPowerGating(uint8_t power_domain);
void SysCon_Drv_PowerOn(SYSCON_DEVICE_ID_Type device_id);
void SysCon_Drv_PowerOff(SYSCON_DEVICE_ID_Type device_id);
void SysCon_Drv_MfcClockOn();
void SysCon_Drv_MfcClockOff();
void SysCon_Drv_G2dClockOn();
void SysCon_Drv_G2dClockOff();
void SysCon_Drv_PSHOLD_Control(uint8_t on);
void SysCon_Drv_USB_PHY(uint8_t on);
void SysCon_Drv_USB_Oscillator(uint8_t on);
void SysCon_Drv_SetVideoMixOut(uint8_t bHdmi);
void SysCon_Drv_Set_DISPLAY_CONTROL(uint32_t path);
void Sycon_Power_off_exceptLCD();
