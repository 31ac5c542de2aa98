// The SD host's per-channel diagnostic logs: the ring of error codes with a snapshot of
// the register block for each, the ring of printed failure lines, the register-write
// trace hook, and the one reporting helper every SD layer uses.
#include "base/debug.h"
#include "base/le_bytes.h"
#include "drivers/sd_host_driver.h"
#include "hw/reg_access.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

SD_ErrorLOG_t SD_ErrorLOG[SD_CHANNEL_CNT];
char SD_LogBuff0[SD_NUM_MAX_LOG_LINES][SD_LOG_LINE_LEN];
char SD_LogBuff1[SD_NUM_MAX_LOG_LINES][SD_LOG_LINE_LEN];
char SD_LogBuff2[SD_NUM_MAX_LOG_LINES][SD_LOG_LINE_LEN];
uint8_t logPosition0, logPosition1, logPosition2;
uint32_t gMIRROR_DUMMY;

namespace {

constexpr uint32_t SDHC_ERR_MAX = 500;

void vformat_line(char* line, uint32_t size, const char* format, va_list args)
{
    const int prefix = snprintf(line, size, "[t:%d] ", 0);
    vsnprintf(line + prefix, size - uint32_t(prefix), format, args);
}

void save_print_log_v(uint8_t channel, const char* format, va_list args)
{
    char(*lines)[SD_LOG_LINE_LEN] = nullptr;
    uint8_t* position = nullptr;
    switch (channel) {
        case SD_CHANNEL_0:
            lines = SD_LogBuff0;
            position = &logPosition0;
            break;
        case SD_CHANNEL_1:
            lines = SD_LogBuff1;
            position = &logPosition1;
            break;
        case SD_CHANNEL_2:
            lines = SD_LogBuff2;
            position = &logPosition2;
            break;
        default: EdbgOutputDebugString("SD_Save_PrintLOG() : E : Channel value is wrong [CH%d]\r\n", channel); return;
    }
    char* line = lines[*position];
    memset(line, 0, SD_LOG_LINE_LEN);
    vformat_line(line, SD_LOG_LINE_LEN, format, args);
    if (++*position >= SD_NUM_MAX_LOG_LINES)
        *position = 0;
}

// The print log keeps a failure's text without the " [CH%d]" suffix and line end that
// the debug output carries.
void strip_channel_suffix(char* text)
{
    if (char* suffix = strstr(text, " [CH"))
        *suffix = '\0';
    size_t n = strlen(text);
    while (n > 0 && (text[n - 1] == '\n' || text[n - 1] == '\r'))
        text[--n] = '\0';
}

bool is_register(SD_REGS reg)
{
    switch (reg) {
        case SD_SYS_ADDR:
        case SD_BLK_SIZE:
        case SD_BLK_COUNT:
        case SD_ARG:
        case SD_TRANS_MODE:
        case SD_COMMAND:
        case SD_RSP0:
        case SD_RSP1:
        case SD_RSP2:
        case SD_RSP3:
        case SD_BUF_DAT_PORT:
        case SD_PRESENT_STAT:
        case SD_HOST_CTRL:
        case SD_PWR_CTRL:
        case SD_BLOCKGAP_CTRL:
        case SD_WAKEUP_CTRL:
        case SD_CLK_CTRL:
        case SD_TIMEOUT_CTRL:
        case SD_SOFTWARE_RESET:
        case SD_NORMAL_INT_STAT:
        case SD_ERROR_INT_STAT:
        case SD_NORMAL_INT_STAT_ENABLE:
        case SD_ERROR_INT_STAT_ENABLE:
        case SD_NORMAL_INT_SIGNAL_ENABLE:
        case SD_ERROR_INT_SIGNAL_ENABLE:
        case SD_AUTO_CMD12_ERR_STAT:
        case SD_CAPA:
        case SD_MAX_CURRENT_CAPA:
        case SD_FORCE_EVENT_CMD12_ERROR:
        case SD_FORCE_EVENT_NOR_ERROR:
        case SD_ADMA_ERROR:
        case SD_ADMA_SYSTEM_ADDRESS:
        case SD_CONTROL2:
        case SD_CONTROL3:
        case SD_DEBUG:
        case SD_CONTROL4:
        case SD_HOST_CONTROLLER_VERSION: return true;
    }
    return false;
}

}  // namespace

void SD_Save_ErrorLOG_Init(uint8_t channel)
{
    if (channel >= SD_CHANNEL_CNT)
        return;
    memset(&SD_ErrorLOG[channel], 0, sizeof SD_ErrorLOG[channel]);
}

void SD_Save_ErrorLOG(uint8_t channel, uint32_t code)
{
    if (channel >= SD_CHANNEL_CNT)
        return;
    SD_ErrorLOG_t& log = SD_ErrorLOG[channel];
    const uint32_t base = SD_BASE_ADDR + channel * SD_CHANNEL_STRIDE;
    log.Error[log.SDErrorPosition] = code;
    uint8_t* snapshot = log.registers[log.SDErrorPosition];
    for (uint32_t offset = 0; offset < SD_SFR_SIZE; offset += 4) {
        // Reading the data port would take a word out of the controller's buffer and
        // shift the block a transfer is moving; its slot in the snapshot stays 0.
        le32_put(snapshot + offset, offset == SD_BUF_DAT_PORT ? 0 : reg_read32(base + offset));
    }
    ++log.Error_CNT;
    if (++log.SDErrorPosition >= SD_NUM_MAX_ERRORS)
        log.SDErrorPosition = 0;
}

void SD_Save_PrintLOG(uint8_t channel, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    save_print_log_v(channel, format, args);
    va_end(args);
}

void SDHC_ERR(const char* format, ...)
{
    char text[SDHC_ERR_MAX];
    va_list args;
    va_start(args, format);
    vformat_line(text, sizeof text, format, args);
    va_end(args);
    EdbgOutputDebugString("%s", text);
}

void SDHC_Reg_WRITE(uint8_t channel, SD_REGS reg, uint32_t value)
{
    if (channel >= SD_CHANNEL_CNT) {
        EdbgOutputDebugString("SDHC_Reg_WRITE() : E : Invalid channel[ch%d]\r\n", channel);
        BOOT_ASSERT(channel < SD_CHANNEL_CNT);
        return;
    }
    // A register write shows up in one trace word a debugger can watch.
    if (is_register(reg))
        gMIRROR_DUMMY = value;
}

void SD_Report(uint8_t channel, uint32_t code, const char* format, ...)
{
    char text[SDHC_ERR_MAX];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    EdbgOutputDebugString("%s", text);
    strip_channel_suffix(text);
    SD_Save_PrintLOG(channel, "%s", text);
    if (code != 0)
        SD_Save_ErrorLOG(channel, code);
}
