// The card driver layer: opening a channel from power-up to the transfer state, closing
// it, and the checked entry of every block transfer, erase and information query.
#include "drivers/sd_mem_driver.h"

#include "base/debug.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/univ_sd_mem.h"

SD_MEM_t SD_MEM[SD_CHANNEL_CNT];
uint32_t u32_gSlotState[SD_CHANNEL_CNT];
bool b_gSetVoltage;

namespace {

constexpr uint32_t SD_MEM_GetCardInformation_FAIL = 30, SD_MEM_Read_FAIL = 33, SD_MEM_Write_FAIL = 34,
                   SD_MEM_Phy_WriteData_FAIL = 73, SD_MEM_Phy_ReadData_FAIL = 74, SD_HostCtrl_Open_FAIL = 83,
                   SD_Card_Selection_FAIL = 97, SD_MEM_Erase_All_FAIL = 138;

struct OpenStep {
    uint32_t (*run)(uint8_t, SD_CMD_REQUEST*);
    uint32_t code;
    const char* failure;
};

// From idle to the transfer state, in this order.
const OpenStep kOpenSteps[] = {
    {SD_MEM_Phy_CardIdentification, 75, "SD_MEM_Open() : E : SD_MEM_Phy_CardIdentification() is failed [CH%d]\r\n"},
    {SD_MEM_Phy_CMD2, 76, "SD_MEM_Open() : E : SD_MEM_Phy_CMD2() is failed [CH%d]\r\n"},
    {SD_MEM_Phy_CMD3, 77, "SD_MEM_Open() : E : SD_MEM_Phy_CMD3() is failed [CH%d]\r\n"},
    {SD_MEM_Phy_StandbyState, 78, "SD_MEM_Open() : E : SD_MEM_Phy_StandbyState() is failed [CH%d]\r\n"},
    {SD_MEM_Phy_TransferState, 79, "SD_MEM_Open() : E : SD_MEM_Phy_TransferState() is failed [CH%d]\r\n"},
};

struct TransferTexts {
    bool SD_MEM_t::*running;
    uint8_t (*phy)(uint8_t, SD_CMD_REQUEST*);
    uint32_t refused_code, failed_code;
    const char* not_opened;
    const char* not_selected;
    const char* failed;
};

const TransferTexts kReadTexts{&SD_MEM_t::bRead,
                               SD_MEM_Phy_ReadData,
                               SD_MEM_Read_FAIL,
                               SD_MEM_Phy_ReadData_FAIL,
                               "SD_MEM_Read() : E : SDHC Not Opened... [CH%d]\r\n",
                               "SD_MEM_Read() : E : The card is't selected. [CH%d]\r\n",
                               "SD_MEM_Read() : E : Fail to SD_MEM_Phy_ReadData() [CH%d]\r\n"};
const TransferTexts kWriteTexts{&SD_MEM_t::bWrite,
                                SD_MEM_Phy_WriteData,
                                SD_MEM_Write_FAIL,
                                SD_MEM_Phy_WriteData_FAIL,
                                "SD_MEM_Write() : E : SDHC Not Opened... [CH%d]\r\n",
                                "\nSD_MEM_Write() : E : The card is't selected. [CH%d]\r\n",
                                "SD_MEM_Write() : E : Fail to SD_MEM_Phy_WriteData() [CH%d]\r\n"};

uint8_t transfer(uint8_t channel, uint32_t uStBlock, uint16_t uBlocks, uint8_t* buffer, bool cacheable,
                 SD_CMD_REQUEST* request, const TransferTexts& texts)
{
    if (request == nullptr)
        return uint8_t(SD_NULL_PSD_CMD_REQUEST);
    if (!SD_MEM_IsOpened(channel)) {
        SD_Report(channel, texts.refused_code, texts.not_opened, channel);
        return SD_NOT_OPENED;
    }
    if (u32_gSlotState[channel] != SD_SLOT_STATE_CARD_SELECTED) {
        SD_Report(channel, texts.refused_code, texts.not_selected, channel);
        return SD_NOT_OPENED;
    }
    SD_MEM[channel].*texts.running = true;
    request->uStBlock = uStBlock;
    request->uBlocks = uBlocks;
    request->uSysAddr = buffer;
    request->cacheable = cacheable;
    const uint8_t result = texts.phy(channel, request);
    if (result != SD_DRIVER_SUCCESS)
        SD_Report(channel, texts.failed_code, texts.failed, channel);
    SD_MEM[channel].*texts.running = false;
    return result;
}

}  // namespace

bool SD_MEM_IsOpened(uint8_t channel) { return channel < SD_CHANNEL_CNT && SD_MEM[channel].bOpened; }

uint8_t SD_MEM_Open(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return uint8_t(SD_NULL_PSD_CMD_REQUEST);
    if (channel >= SD_CHANNEL_CNT)
        return SD_DRIVER_FAIL;
    if (SD_MEM[channel].bOpened) {
        EdbgOutputDebugString("[SDHC] SDHC Driver(ch:%d) has already opened \n", channel);
        return SD_DRIVER_SUCCESS;
    }
    u32_gSlotState[channel] = SD_SLOT_STATE_CARD_INSERTED;
    if (!b_gSetVoltage) {
        univ_SD_MEM_Set_Voltage();
        b_gSetVoltage = true;
    }
    univ_SD_MEM_PowerOnDevice(channel);
    if (SD_HostCtrl_Open(channel) != 0) {
        SD_Report(channel, SD_HostCtrl_Open_FAIL, "SD_MEM_Open() : E : SD_HostCtrl_Open() is failed [CH%d]\r\n",
                  channel);
        return SD_DRIVER_FAIL;
    }
    // The card wants clock cycles before its first command.
    SD_MEM_Phy_ClockOn(channel);
    PWM_Drv_Delay(5000);
    SD_MEM_Phy_ClockOff(channel);
    SD_MEM_Phy_Open(channel);
    for (const OpenStep& step : kOpenSteps) {
        if (step.run(channel, request) != 0) {
            SD_Report(channel, step.code, step.failure, channel);
            return SD_DRIVER_FAIL;
        }
    }
    u32_gSlotState[channel] = SD_SLOT_STATE_CARD_SELECTED;
    SD_MEM[channel].bOpened = true;
    return SD_DRIVER_SUCCESS;
}

uint8_t SD_MEM_Close(uint8_t channel, SD_CMD_REQUEST*)
{
    if (channel >= SD_CHANNEL_CNT)
        return SD_DRIVER_SUCCESS;
    if (SD_MEM[channel].bOpened) {
        SD_HostCtrl_DeInit(channel);
        univ_SD_MEM_PowerOffDevice(channel);
        SD_MEM_Phy_DeInit(channel);
        SD_MEM[channel].bOpened = false;
    } else {
        EdbgOutputDebugString(
            "\nSD_MEM_Close() : CH%d sd driver is not opened when driver request close, but return success\n", channel);
        univ_SD_MEM_PowerOffDevice(channel);
    }
    return SD_DRIVER_SUCCESS;
}

uint8_t SD_MEM_Read(uint8_t channel, uint32_t uStBlock, uint16_t uBlocks, uint8_t* uBufAddr, bool cacheable,
                    SD_CMD_REQUEST* request)
{
    return transfer(channel, uStBlock, uBlocks, uBufAddr, cacheable, request, kReadTexts);
}

uint8_t SD_MEM_Write(uint8_t channel, uint32_t uStBlock, uint16_t uBlocks, const uint8_t* uBufAddr, bool cacheable,
                     SD_CMD_REQUEST* request)
{
    // The request's one buffer pointer serves both directions; a write only reads it.
    return transfer(channel, uStBlock, uBlocks, const_cast<uint8_t*>(uBufAddr), cacheable, request, kWriteTexts);
}

uint8_t SD_MEM_Erase_All(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return uint8_t(SD_NULL_PSD_CMD_REQUEST);
    if (!SD_MEM_IsOpened(channel)) {
        SD_Report(channel, SD_NOT_OPENED, "SD_MEM_Erase_All() : E : SDHC Not Opened... [CH%d]\r\n", channel);
        return SD_NOT_OPENED;
    }
    if (u32_gSlotState[channel] != SD_SLOT_STATE_CARD_SELECTED) {
        SD_Report(channel, SD_Card_Selection_FAIL, "SD_MEM_Erase_All() : E : The card is't selected. [CH%d]\r\n",
                  channel);
        return SD_NOT_OPENED;
    }
    const uint32_t result = SD_MEM_Phy_Erase_All(channel, request);
    if (result == SD_DRIVER_FAIL)
        SD_Report(channel, SD_MEM_Erase_All_FAIL, "SD_MEM_Erase_All() : E : Fail to SD_MEM_Erase_All() [CH%d]\r\n",
                  channel);
    return uint8_t(result);
}

uint8_t SD_MEM_GetCardInformation(uint8_t channel, SD_MEM_Phy_CardInfo* info)
{
    if (!SD_MEM_IsOpened(channel)) {
        SD_Report(channel, SD_MEM_GetCardInformation_FAIL, "\n[SDHC][Err] SDHC driver Not Opened... [CH%d]\r\n",
                  channel);
        return SD_NOT_OPENED;
    }
    SD_MEM_Phy_CardInformation(channel, info);
    return SD_DRIVER_SUCCESS;
}

void SD_MEM_Init()
{
    SD_MEM[SD_CHANNEL_0].bOpened = false;
    SD_MEM[SD_CHANNEL_1].bOpened = false;
}

uint32_t SD_MEM_ReInit()
{
    SD_MEM_Init();
    SD_HostCtrl_ReInitDataBase();
    return 1;
}

uint32_t SysCon_Drv_Is_DeepIdle_SDMMC_InUse()
{
    for (const SD_MEM_t& ch : SD_MEM)
        if (ch.bRead || ch.bWrite)
            return 1;
    return 0;
}

void SDHC_Drv_SaveState()
{
    SD_MEM_Close(SD_CHANNEL_2, nullptr);
    SD_MEM_Close(SD_CHANNEL_0, nullptr);
    EdbgOutputDebugString(", SDHC");
}

void SDHC_Drv_RestoreState() { EdbgOutputDebugString(", SDHC"); }
