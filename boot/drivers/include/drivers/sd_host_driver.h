// SD/MMC host controller driver: the three channels at 0xEB000000 + n x 0x100000, their
// clock source and divider, bus width, one command with its response and data phase
// (SDMA, or programmed I/O for short and unaligned transfers), error recovery, and the
// per-channel diagnostic logs. It knows nothing of card protocols: the card layers fill
// an SD_CMD_REQUEST and call SD_HostCtrl_IssueCommand. Everything runs by polling.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------------------
// Channels and register block

enum SD_channel : uint8_t { SD_CHANNEL_0 = 0, SD_CHANNEL_1 = 1, SD_CHANNEL_2 = 2, SD_CHANNEL_CNT = 3 };
constexpr uint32_t SDHC_HC_CHANNEL_CNT = SD_CHANNEL_CNT;

constexpr uint32_t SD_BASE_ADDR = 0xEB000000u;
constexpr uint32_t SD_CHANNEL_STRIDE = 0x100000u;
constexpr uint32_t SD_SFR_SIZE = 256;  // sizeof(SD_SFR_t)

// Offsets of the register block (`SD_SFR_t`).
enum SD_REGS : uint32_t {
    SD_SYS_ADDR = 0x00,
    SD_BLK_SIZE = 0x04,
    SD_BLK_COUNT = 0x06,
    SD_ARG = 0x08,
    SD_TRANS_MODE = 0x0C,
    SD_COMMAND = 0x0E,
    SD_RSP0 = 0x10,
    SD_RSP1 = 0x14,
    SD_RSP2 = 0x18,
    SD_RSP3 = 0x1C,
    SD_BUF_DAT_PORT = 0x20,
    SD_PRESENT_STAT = 0x24,
    SD_HOST_CTRL = 0x28,
    SD_PWR_CTRL = 0x29,
    SD_BLOCKGAP_CTRL = 0x2A,
    SD_WAKEUP_CTRL = 0x2B,
    SD_CLK_CTRL = 0x2C,
    SD_TIMEOUT_CTRL = 0x2E,
    SD_SOFTWARE_RESET = 0x2F,
    SD_NORMAL_INT_STAT = 0x30,
    SD_ERROR_INT_STAT = 0x32,
    SD_NORMAL_INT_STAT_ENABLE = 0x34,
    SD_ERROR_INT_STAT_ENABLE = 0x36,
    SD_NORMAL_INT_SIGNAL_ENABLE = 0x38,
    SD_ERROR_INT_SIGNAL_ENABLE = 0x3A,
    SD_AUTO_CMD12_ERR_STAT = 0x3C,
    SD_CAPA = 0x40,
    SD_MAX_CURRENT_CAPA = 0x48,
    SD_FORCE_EVENT_CMD12_ERROR = 0x50,
    SD_FORCE_EVENT_NOR_ERROR = 0x52,
    SD_ADMA_ERROR = 0x54,
    SD_ADMA_SYSTEM_ADDRESS = 0x58,
    SD_CONTROL2 = 0x80,
    SD_CONTROL3 = 0x84,
    SD_DEBUG = 0x88,
    SD_CONTROL4 = 0x8C,
    SD_HOST_CONTROLLER_VERSION = 0xFE,
};

constexpr uint8_t SD_SWReset_For_All = 0x01, SD_SWReset_For_CMD = 0x02, SD_SWReset_For_DAT = 0x04;
constexpr uint32_t SD_STATUS_BUSY = 0x1;  // SD_CONTROL4
constexpr uint32_t SD_TIMEOUT_COUNT = 0x500000;
constexpr uint32_t SD_RESET_POLLS = 16;
constexpr uint16_t SD_BLK_SIZE_BOUNDARY_512K = 0x7000;

// SD_CONTROL2 fields.
constexpr uint32_t SD_ENSTAASYNCCLR_ENABLE = 1u << 31, SD_ENCMDCNFMSK_ENABLE = 1u << 30;
constexpr uint32_t SD_FLTCLKSEL_MAX_iSDCLK = 0xFu << 24;
constexpr uint32_t SD_TX_FEEDBACK_CLK = 1u << 15, SD_RX_FEEDBACK_CLK = 1u << 14;
constexpr uint32_t SD_DFCNT_64iSDCLK = 3u << 9, SD_ENCLKOUTHOLD_ENABLE = 1u << 8;

// ---------------------------------------------------------------------------------------
// Enumerations

enum SD_clockSource : uint8_t { SD_NOTDEFINED = 0, SD_HCLK = 1, SD_MPLL = 2, SD_EXTCLK = 3 };
enum SD_CommandType : uint8_t {
    SD_CMD_RESERVED = 0,
    SD_CMD_BC_TYPE = 1,
    SD_CMD_BCR_TYPE = 2,
    SD_CMD_AC_TYPE = 3,
    SD_CMD_ADTC_TYPE = 4,
    NORMAL_OTHER_COMMAND = 5,
};
enum SD_ResponseType : uint8_t {
    SD_RES_RESERVED = 0,
    SD_RES_NO_TYPE = 1,
    SD_RES_R1_TYPE = 2,
    SD_RES_R1B_TYPE = 3,
    SD_RES_R2_TYPE = 4,
    SD_RES_R3_TYPE = 5,
    SD_RES_R4_TYPE = 6,
    SD_RES_R5_TYPE = 7,
    SD_RES_R6_TYPE = 8,
    SD_RES_R7_TYPE = 9,
};
enum SD_TransferDirection : uint8_t { SD_WRITE = 0, SD_READ = 1 };
// clang-format off
enum CMD_INDEX : uint8_t {
    CMD0 = 0, CMD1, CMD2, CMD3, CMD4, CMD5, CMD6, CMD7, CMD8, CMD9, CMD10, CMD11, CMD12, CMD13, CMD14, CMD15,
    CMD16, CMD17, CMD18, CMD19, CMD20, CMD21, CMD22, CMD23, CMD24, CMD25, CMD26, CMD27, CMD28, CMD29, CMD30,
    CMD31, CMD32, CMD33, CMD34, CMD35, CMD36, CMD37, CMD38, CMD39, CMD40, CMD41, CMD42, CMD43, CMD44, CMD45,
    CMD46, CMD47, CMD48, CMD49, CMD50, CMD51, CMD52, CMD53, CMD54, CMD55, CMD56, CMD57, CMD58, CMD59, CMD60,
    CMD61, CMD62, CMD63,
};
// clang-format on
enum ACMD_INDEX : uint8_t { ACMD6 = 6, ACMD41 = 41, ACMD51 = 51 };
enum SD_FeedBackClockDelay_Type : uint32_t {
    SD_FeedBackClock_Disable = 0xFFFF,
    SD_FeedBackClock_BasicDelay = 0x8000,
    SD_FeedBackClock_BasicDelay_2ns = 0x8080,
    SD_FeedBackClock_InverterDelay = 0x0000,
    SD_FeedBackClock_InverterDelay_2ns = 0x0080,
};

// Low byte of SD_COMMAND by response type.
extern const uint8_t SD_cmd_sfr_data[10];

// ---------------------------------------------------------------------------------------
// Records

// One command with its optional data phase; one per channel, reused for every command.
struct SD_CMD_REQUEST {
    SD_channel sd_ch;
    CMD_INDEX uCmd;
    uint32_t uArg;
    SD_CommandType cType;
    SD_ResponseType rType;
    uint32_t response[4];
    SD_TransferDirection rw;
    uint16_t uBlkSize;
    uint32_t uStBlock;
    uint16_t uBlocks;
    uint8_t* uSysAddr;  // advanced while programmed I/O moves the data
    bool DmaEn;
    bool cacheable;
    bool bError;
    uint32_t u32RetryCnt;
    uint32_t u32BytesReadWrite;
    bool bCMDComplete;
};

using SD_CardInterruptCB = void (*)(uint8_t channel);

struct SD_HostCtl_t {
    uint32_t uBaseAddr;
    bool isSDClockSourceSet;
    SD_clockSource clockSource;
    uint16_t uRCA;
    bool bWaitForIntEvent;
    SD_CardInterruptCB sdio_cb;
    bool intOnOff;
    uint16_t uMaskedNormalStatus;
    uint16_t uErrorStatus;
    uint16_t xfer;
    uint32_t uHisrBusy;
};

struct SD_Extra_t {
    bool bSDClk_OnOff;  // stop the SD clock after each command
};

constexpr uint32_t SD_NUM_MAX_ERRORS = 10;
constexpr uint32_t SD_NUM_MAX_LOG_LINES = 200;
constexpr uint32_t SD_LOG_LINE_LEN = 100;

struct SD_ErrorLOG_t {
    uint32_t Error[SD_NUM_MAX_ERRORS];
    uint8_t registers[SD_NUM_MAX_ERRORS][SD_SFR_SIZE];
    uint8_t SDErrorPosition;
    uint32_t Error_CNT;
};

extern SD_HostCtl_t SD_HostCtl[SD_CHANNEL_CNT];
extern SD_Extra_t SD_Extra[SD_CHANNEL_CNT];
extern SD_ErrorLOG_t SD_ErrorLOG[SD_CHANNEL_CNT];
extern char SD_LogBuff0[SD_NUM_MAX_LOG_LINES][SD_LOG_LINE_LEN];
extern char SD_LogBuff1[SD_NUM_MAX_LOG_LINES][SD_LOG_LINE_LEN];
extern char SD_LogBuff2[SD_NUM_MAX_LOG_LINES][SD_LOG_LINE_LEN];
extern uint8_t logPosition0, logPosition1, logPosition2;
extern uint32_t gMIRROR_DUMMY;

// Error-log codes of the host layer.
enum SD_HOST_ERROR_CODE : uint32_t {
    SD_NOT_READY_CLOCK = 2,
    SD_BAD_RESPONSE_TYPE = 4,
    SD_SysCon_Drv_Get_kHz = 37,
    SD_HostCtrl_ClockSupply_FAIL = 38,
    SD_HostCtrl_GetBaseClock_FAIL = 39,
    SD_ISSUE_CMD_TIMEOUT_FAIL = 41,
    SD_WaitNormalInterruptBit_FAIL = 46,
    SD_WAIT_FOR_PRESENT_STATUS_CMD_FAIL = 51,
    SD_WAIT_FOR_PRESENT_STATUS_DAT_FAIL = 52,
    SD_StatusBusy_TIMEOUT = 53,
    SD_SDMEM_Host_SetCmdVariable_FAIL = 68,
};

// ---------------------------------------------------------------------------------------
// Operations

void SD_HostCtrl_Init();
uint32_t SD_HostCtrl_Open(uint8_t channel);
void SD_HostCtrl_DeInit(uint8_t channel);
void SD_HostCtrl_ReInitDataBase();
uint32_t SD_HostCtrl_ClockSupply(uint8_t channel, uint32_t uOperFreq, uint32_t uTxDelay, uint32_t uRxDelay);
// The power-of-two divisor that brings the base clock to at most the wanted frequency.
uint32_t SD_HostCtrl_ClockDivisor(uint32_t uSrcFreq, uint32_t uOperFreq);
SD_clockSource SD_HostCtrl_SetBaseClock(uint8_t channel, SD_clockSource source);
uint32_t SD_HostCtrl_GetBaseClock(uint8_t channel, SD_clockSource source);
uint32_t SD_HostCtrl_ClockOn(uint8_t channel);
uint32_t SD_HostCtrl_ClockOff(uint8_t channel);
void SD_HostCtrl_Set_SDClk_OnOff(uint8_t channel, bool on);
bool SD_HostCtrl_Is_Set_SDClk_OnOff(uint8_t channel);
void SD_HostCtrl_SetBandwidth(uint8_t channel, uint8_t width);
void SD_HostCtrl_SetRCA(uint8_t channel, uint16_t rca);
bool SD_HostCtrl_SoftwareReset(uint8_t channel, uint8_t mask);
bool SD_HostCtrl_IssueCommand(uint8_t channel, SD_CMD_REQUEST* request);
// The transfer-mode register value of a data command.
uint16_t SD_HostCtrl_TransferMode(const SD_CMD_REQUEST* request);
void SD_HostCtrl_ISR(uint8_t channel);
uint32_t SD_HostCtrl_DetectError(uint8_t channel);

uint8_t SD_HostCtrl_ReadReg8(uint8_t channel, uint32_t offset);
uint16_t SD_HostCtrl_ReadReg16(uint8_t channel, uint32_t offset);
uint32_t SD_HostCtrl_ReadReg32(uint8_t channel, uint32_t offset);
void SD_HostCtrl_WriteReg8(uint8_t channel, uint32_t offset, uint8_t value);
void SD_HostCtrl_WriteReg16(uint8_t channel, uint32_t offset, uint16_t value);
void SD_HostCtrl_WriteReg32(uint8_t channel, uint32_t offset, uint32_t value);

// Status, interrupt and clock helpers (the boot loader runs by polling and uses none of
// the interrupt entries).
void SD_HostCtrl_ClearErrInterruptAll(uint8_t channel);
void SD_HostCtrl_ClearNormalInterruptBit(uint8_t channel, uint16_t bit);
bool SD_HostCtrl_WaitNormalInterruptBit(uint8_t channel, uint16_t bit);
void SD_HostCtrl_NormalInterruptAllDisable(uint8_t channel);
void SD_HostCtrl_ErrorInterruptAllDisable(uint8_t channel);
void SD_HostCtrl_SetSdhcCardIntEnable(uint8_t channel, bool on);
void SD_HostCtrl_CardInterruptEnable(uint8_t channel);
void SD_HostCtrl_CardInterruptDisable(uint8_t channel);
bool SD_HostCtrl_RegisterCardInterruptCB(uint8_t channel, SD_CardInterruptCB callback);
void SD_HostCtrl_RemoveCardInterruptCB(uint8_t channel);
void SD_HostCtrl_CardInsertRemoveCB(uint32_t param);
uint16_t SD_HostCtrl_GetIntNormalStatus(uint8_t channel);
bool SD_HostCtrl_Is_InternalClk_ON(uint8_t channel);
uint32_t SD_HostCtrl_InternalClk_ON(uint8_t channel);
uint32_t SD_HostCtrl_InternalClk_OFF(uint8_t channel);
uint32_t SD_HostCtrl_ExternalClk_On(uint8_t channel);
uint32_t SD_HostCtrl_Clk_ON(uint8_t channel);
bool SDMMC_IsTCardInserted();
uint16_t SDIO_Host_SetCmdVariable(const SD_CMD_REQUEST* request);
void SDIO_Host_SetTransferVariable(uint8_t channel, const SD_CMD_REQUEST* request);
void SD0_LISR();
void SD1_LISR();
void SD2_LISR();
void SDHC_SD0_HISR_Handler();
void SDHC_SD1_HISR_Handler();
void SDHC_SD2_HISR_Handler();

// Logs and traces.
void SD_Save_ErrorLOG_Init(uint8_t channel);
void SD_Save_ErrorLOG(uint8_t channel, uint32_t code);
void SD_Save_PrintLOG(uint8_t channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
void SDHC_ERR(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SDHC_Reg_WRITE(uint8_t channel, SD_REGS reg, uint32_t value);
// The SD layers' way of reporting a failure: the formatted line on the debug output, the
// same text without its channel suffix in the channel's print log, and `code` (unless 0)
// in its error log.
void SD_Report(uint8_t channel, uint32_t code, const char* format, ...) __attribute__((format(printf, 3, 4)));
