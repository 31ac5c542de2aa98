// The first boot stage: what the boot ROM starts in internal SRAM. It keeps the power on,
// sets the clocks and PLLs, sets up both DRAM controllers, copies the second stage from
// NAND block 0 (checked first on a fused chip) and starts it.
#pragma once

#include <cstdint>

// Memory.
constexpr uint32_t PREBOOT_LOAD_ADDRESS = 0xD0020800u;
constexpr uint32_t PREBOOT_STACK_TOP = 0xD0037D7Cu;
constexpr uint32_t SVC_Stack_EVT1 = 0xD0037D80u, IRQ_Stack_EVT1 = 0xD0037F80u;
constexpr uint32_t DRAM_BASE = 0x40000000u;
// Where the check's digest and key buffer lie for the boot ROM routines: the bottom of the
// stack area, which this small program never reaches.
constexpr uint32_t PREBOOT_DIGEST_ADDR = 0xD0037A00u, PREBOOT_KEY_BUFFER_ADDR = 0xD0037A20u;

// The second stage in NAND and in RAM.
constexpr uint32_t PLEXNAND_BASEADDRESS = 0xB0000000u;
constexpr uint32_t BL2_2_START_BLOCK_4K = 0, BL2_2_END_BLOCK_4K = 0;
constexpr uint32_t BL2_2_START_PAGE_4K = 4, BL2_2_END_PAGE_4K = 27;
constexpr uint32_t BL2_2_DOWNLOAD_ADDRESS = 0x42000000u;
constexpr uint32_t BL2_2_DOWNLOAD_ADDRESS_SECURE = 0xC0010000u;
constexpr uint32_t BL2_2_CODE_SIZE = 0x17F80, BL2_2_SIGNATURE_SIZE = 128;
constexpr uint32_t BL2_2_IMAGE_SIZE = (BL2_2_END_PAGE_4K - BL2_2_START_PAGE_4K + 1) * 4096;
constexpr uint32_t PREBOOT_CHIP_REVISION = 1;  // handed to the second stage in r8

// The NAND interface's registers (16 bits each) and values the page copy uses.
constexpr uint32_t PLEXNAND_START_ADDR1 = 0x1E200, PLEXNAND_START_ADDR8 = 0x1E20E, PLEXNAND_START_BUF = 0x1E400,
                   PLEXNAND_CMD = 0x1E440, PLEXNAND_INT = 0x1E482, PLEXNAND_DATA_BUF = 0x400;
constexpr uint16_t PLEXNAND_FIRST_DATA_BUF = 0x800, PLEXNAND_CMD_LOAD = 0, PLEXNAND_LOAD_DONE = 0x8080,
                   PLEXNAND_READY = 0x8000;
// How often a wait for the NAND, or for a DRAM DLL, polls before the stage gives up and
// stops: far more than a working part ever needs.
constexpr uint32_t PREBOOT_POLL_LIMIT = 1000000;

// The system controller.
constexpr uint32_t SYSCON_BASE_ADDR = 0xE0100000u;
constexpr uint32_t APLL_CON = 0xE0100100u, MPLL_CON = 0xE0100108u, VPLL_CON = 0xE0100120u;
constexpr uint32_t CLK_SRC0 = 0xE0100200u, CLK_SRC1 = 0xE0100204u, CLK_SRC6 = 0xE0100218u;
constexpr uint32_t CLK_DIV0 = 0xE0100300u, CLK_DIV6 = 0xE0100318u;
constexpr uint32_t RST_STAT = 0xE010A000u, NORMAL_CFG = 0xE010C010u;
constexpr uint32_t PMU_OTHERS = 0xE010E000u;
constexpr uint32_t PS_HOLD_CONTROL = 0xE010E81Cu;
constexpr uint32_t INFORM2 = 0xE010F008u, INFORM3 = 0xE010F00Cu;
constexpr uint32_t WDT_BASE = 0xE2700000u;
constexpr uint32_t GPIO_PREBOOT_CON = 0xE02002E0u, GPIO_PREBOOT_DAT = 0xE02002E4u;

constexpr uint32_t PS_HOLD_ON = 0x5301, WDT_RESET_NOW = 0x13D;
constexpr uint32_t RST_STAT_RESUME_ONLY = 0x80000, RST_STAT_WAKEUP = 0xD0000, RST_STAT_WARM = 2;
constexpr uint32_t NORMAL_CFG_ALL_ON = 0xFFFFFF08u;
constexpr uint32_t RK9X40_ARM_FREQ = 800;              // MHz
constexpr uint32_t PREBOOT_INFORM3_ARM_KHZ = 1000000;  // what the main boot loader reads on revision 1

// CLK_DIV0 fields, one nibble each from bit 0 up.
constexpr uint32_t APLL_DIV = 0, A2M_DIV = 3, HCLK_MSYS_DIV = 3, PCLK_MSYS_DIV = 1, HCLK_DSYS_DIV = 3,
                   PCLK_DSYS_DIV = 1, HCLK_PSYS_DIV = 4, PCLK_PSYS_DIV = 1;
constexpr uint32_t CLK_DIV0_NORMAL = 0x14131131u;
constexpr uint32_t CLK_DIV0_WAKEUP = APLL_DIV | A2M_DIV << 4 | HCLK_MSYS_DIV << 8 | PCLK_MSYS_DIV << 12 |
                                     HCLK_DSYS_DIV << 16 | PCLK_DSYS_DIV << 20 | HCLK_PSYS_DIV << 24 |
                                     PCLK_PSYS_DIV << 28;
static_assert(CLK_DIV0_WAKEUP == 0x14131330u);
constexpr uint32_t TWINARA_DIV = 3;
constexpr uint32_t APLL_MVAL = 100;
constexpr uint32_t PLL_ENABLE = 1u << 31;
constexpr uint32_t PllCon(uint32_t m, uint32_t p, uint32_t s) { return PLL_ENABLE | m << 16 | p << 8 | s; }
constexpr uint32_t APLL_CON_VALUE = PllCon(APLL_MVAL, 3, 1), MPLL_CON_VALUE = PllCon(667, 12, 1),
                   VPLL_CON_VALUE = PllCon(108, 6, 3);
static_assert(APLL_CON_VALUE == 0x80640301u && MPLL_CON_VALUE == 0x829B0C01u && VPLL_CON_VALUE == 0x806C0603u);
constexpr uint32_t APLL_SEL = 1, MPLL_SEL = 1, EPLL_SEL = 1, VPLL_SEL = 1, PLEXNAND_SEL = 1, TWINARA_SEL = 1;
constexpr uint32_t CLK_SRC0_VALUE = APLL_SEL | MPLL_SEL << 4 | EPLL_SEL << 8 | VPLL_SEL << 12 | PLEXNAND_SEL << 28;
static_assert(CLK_SRC0_VALUE == 0x10001111u);
constexpr uint32_t CLK_SRC6_VALUE = TWINARA_SEL << 24;

// The I/O retention release bits of PMU_OTHERS.
constexpr uint32_t PMU_IO_RET_MTC = 1u << 31, PMU_IO_RET_MTC_CF = 1u << 30, PMU_IO_RET_MTC_SD = 1u << 29;

extern "C" [[noreturn]] void StartUp();
void Normal_Boot_Sequence_1(uint32_t rstStat);
void Normal_DIV0_Set(uint32_t rstStat);
void After_DIV0_Set();
[[noreturn]] void Normal_Boot_Sequence_2(uint32_t secure);

// The second stage's pages: page codes (page x 4) from `firstCode` to `lastCode` to `dest`.
void PlexnandDataTransfer(uint32_t dest, uint32_t firstCode, uint32_t lastCode);
void LoadBL2(uint32_t dest, uint32_t firstCode, uint32_t lastCode);
void EVT_Setting_Normal();
void EVT_Setting_Secure();
// Waits for the NAND interface to be ready; stops the boot when it never is.
void CheckPlexnandBusy();

uint32_t GetCheckSecureStatusBL2(uint32_t rstStat);
uint32_t CheckBL2(uint32_t flag);
uint32_t Check_IntegrityOfBL2(uint32_t context, uint32_t data, uint32_t length, uint32_t signature,
                              uint32_t signatureLength);

void InitLPCon(uint32_t rstStat);
void InitLPCon0(uint32_t rstStat);
void InitLPCon1(uint32_t rstStat);

void SetMtcIoOff();
void SetMtcCFIoOff();
void SetMtcSDIoOff();
