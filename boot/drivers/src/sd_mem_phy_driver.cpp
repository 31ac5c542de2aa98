// Card identification: from idle to the standby state with CID and CSD read, and on to
// the selected card with its geometry (EXT_CSD for a sector-mode eMMC).
#include "drivers/sd_mem_phy_driver.h"

#include "base/debug.h"
#include "base/le_bytes.h"
#include "drivers/pwm_driver_delay.h"

#include <cstring>

t_SD_MEM_Phy SD_MEM_Phy[SD_CHANNEL_CNT];
SD_MEM_MMC_SafeMode_t SD_MEM_MMC_SafeMode;
char SD_MEM_MemoryType[SD_MEM_TYPE_LABEL_LEN];
uint8_t SD_MEM_ExtCSD[SD_MEM_BLOCK_SIZE];

namespace {

constexpr uint32_t MMC_CMD1_ARG = 0x40FF8000;        // sector mode, 2.7-3.6 V
constexpr uint32_t SD_VOLTAGE_WINDOW = 0x00300000;   // 3.2-3.4 V
constexpr uint32_t SD_VOLTAGE_DESIRED = 0x00100000;  // 3.2-3.3 V
constexpr uint32_t OCR_BUSY_DONE = 1u << 31, OCR_HIGH_CAPACITY = 1u << 30;
constexpr uint32_t ID_ROUNDS = 100;

// Failure codes of the steps.
constexpr uint32_t SD_CMD0_FAIL = 100, SD_CMD1_FAIL = 101, SD_CMD2_FAIL = 102, SD_CMD3_FAIL = 103,
                   SD_CMD1_TIMEOUT = 201, SD_ACMD41_TIMEOUT = 202, SD_CMD55_FAIL = 155, SD_ACMD41_FAIL = 141,
                   SD_INIT_SD_MMC_FAIL = 82, SD_CMD9_FAIL = 96, SD_CMD7_FAIL = 97, SD_EXT_CSD_FAIL = 108;

void record_safe_mode_event(uint32_t* ring, uint32_t& index)
{
    ring[index] = 0;  // the boot loader keeps no time of day
    if (++index >= SD_SAFE_MODE_EVENTS)
        index = 0;
}

void report_init_failure(uint8_t channel)
{
    SD_Report(channel, SD_INIT_SD_MMC_FAIL,
              "SD_MEM_Phy_CardIdentification() : E : return fail(SD_INIT_SD_MMC_FAIL) [CH%d]\r\n", channel);
}

// Up to 100 rounds of CMD1 until the device reports power-up done; 0 or 1.
uint32_t mmc_card_id(uint8_t channel, SD_CMD_REQUEST* request)
{
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    for (uint32_t round = 0; round < ID_ROUNDS; ++round) {
        if (!SD_MEM_Phy_SendCommand(channel, request, CMD1, MMC_CMD1_ARG, SD_CMD_BCR_TYPE, SD_RES_R3_TYPE)) {
            SD_Report(channel, SD_CMD1_FAIL, "SD_MEM_Phy_MMCCardId() : E : CMD1 [CH%d]\r\n", channel);
            return 1;
        }
        const uint32_t ocr = request->response[0];
        if (ocr & OCR_BUSY_DONE) {
            if (ocr & OCR_HIGH_CAPACITY) {
                EdbgOutputDebugString("[SDHC][MMC]block mode\r\n");
                card.TransMode = SD_BLOCK_MODE;
            } else {
                EdbgOutputDebugString("[SDHC][MMC]byte mode\r\n");
                card.TransMode = SD_BYTE_MODE;
            }
            card.Card_Type = MMC_CARD;
            return 0;
        }
        PWM_Drv_Delay(5000);
    }
    SD_Report(channel, SD_CMD1_TIMEOUT, "SD_MEM_Phy_MMCCardId() : E : TIMEOUT(CMD1)-MMC busy [CH%d]\r\n", channel);
    return 1;
}

// CMD55 then ACMD41 with `arg`; 0 or the failing command's code.
uint32_t send_acmd41(uint8_t channel, SD_CMD_REQUEST* request, uint32_t arg, const char* cmd55_what)
{
    if (!SD_MEM_Phy_SendCommand(channel, request, CMD55, 0, SD_CMD_AC_TYPE, SD_RES_R1_TYPE)) {
        SD_Report(channel, SD_CMD55_FAIL, "SD_MEM_Phy_SDCardId() : E : %s [CH%d]\r\n", cmd55_what, channel);
        return SD_FAIL_CMD + CMD55;
    }
    if (!SD_MEM_Phy_SendCommand(channel, request, CMD41, arg, SD_CMD_BCR_TYPE, SD_RES_R3_TYPE)) {
        SD_Report(channel, SD_ACMD41_FAIL, "SD_MEM_Phy_SDCardId() : E : ACMD41(response to CMD8) [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD41;
    }
    return 0;
}

// Block count and capacity of a byte-addressed card from READ_BL_LEN, C_SIZE and
// C_SIZE_MULT; the count stays as it was for a block length the stack cannot use.
struct ByteModeCapacity {
    uint32_t read_bl_len, c_size, c_size_mult;
    uint32_t block_count;
    uint64_t bytes;
};

ByteModeCapacity byte_mode_capacity(const uint32_t* csd, uint32_t old_count)
{
    ByteModeCapacity c{};
    c.read_bl_len = SD_MEM_Phy_RegisterBits(csd, 83, 80);
    c.c_size = SD_MEM_Phy_RegisterBits(csd, 73, 62);
    c.c_size_mult = SD_MEM_Phy_RegisterBits(csd, 49, 47);
    const uint64_t block_len = uint64_t{1} << c.read_bl_len;
    const uint64_t mult = uint64_t{1} << (c.c_size_mult + 2);
    c.block_count = old_count;
    if (block_len == 512 || block_len == 1024 || block_len == 2048)
        c.block_count = uint32_t((c.c_size + 1) * mult * (block_len / 512));
    c.bytes = (c.c_size + 1) * block_len * mult;
    return c;
}

void print_summary(uint8_t channel, uint32_t block_size, uint32_t block_count, uint32_t mbytes)
{
    EdbgOutputDebugString("channel: [%d]\r\n", channel);
    EdbgOutputDebugString("One Block Size: [%d]Byte\r\n", block_size);
    EdbgOutputDebugString("Total card Block Count = [%d]\r\n", block_count);
    EdbgOutputDebugString("Total card Capacity Size  = [%d]MB\r\n", mbytes);
    EdbgOutputDebugString("---------------------------------------------------\r\n");
}

// The extended CSD of a sector-mode eMMC: its capacity, speed class and command set.
bool read_ext_csd(uint8_t channel, SD_CMD_REQUEST* request)
{
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    if (!SD_MEM_Phy_ReadRegister(channel, request, CMD8, 0, SD_MEM_ExtCSD, SD_MEM_BLOCK_SIZE)) {
        SD_Report(channel, SD_EXT_CSD_FAIL,
                  "SD_MEM_Phy_ReadMMCExtCSD() : E : CMD8 - SEND_EXT_CSD(get EXT CSD) [CH%d]\r\n", channel);
        return false;
    }
    const uint8_t* ext = SD_MEM_ExtCSD;
    const uint32_t sec_count = le32_get(ext + 212);
    card.uMMC_Total_Block_Count = sec_count;
    card.uMMC_Total_Capa_MByte = sec_count >> 11;
    card.uMMC_Total_Capa_Byte = uint64_t{sec_count} * SD_MEM_BLOCK_SIZE;
    card.uMMC_One_Block_Size = SD_MEM_BLOCK_SIZE;
    card.bCARD_Highspeed = ext[196] == 3;
    EdbgOutputDebugString("MMC Total Block Count : %d\r\n", sec_count);
    EdbgOutputDebugString("Gardnand capacity : %dMB\r\n", card.uMMC_Total_Capa_MByte);
    if (ext[504] & 0x10) {
        EdbgOutputDebugString("\r\n========CE ATA Card detect========\r\n");
        card.Card_Type = CE_ATA_CARD;
    }
    return true;
}

void label_memory_type(const t_SD_MEM_Phy& card)
{
    const char* label = card.biNAND ? "iNAND" : card.bGardnand ? "Gardnand" : "Invalid Storage Card";
    // The label keeps nine characters, as the phone's does ("Invalid S").
    memset(SD_MEM_MemoryType, 0, sizeof SD_MEM_MemoryType);
    memcpy(SD_MEM_MemoryType, label, strnlen(label, 9));
}

}  // namespace

uint32_t SD_MEM_Phy_RegisterBits(const uint32_t* response, uint32_t high, uint32_t low)
{
    uint32_t value = 0;
    for (uint32_t bit = high + 1; bit-- > low;) {
        const uint32_t stored = bit - 8;
        value = value << 1 | ((response[stored / 32] >> (stored % 32)) & 1u);
    }
    return value;
}

bool SD_MEM_Phy_SendCommand(uint8_t channel, SD_CMD_REQUEST* request, CMD_INDEX cmd, uint32_t arg, SD_CommandType type,
                            SD_ResponseType response)
{
    request->uCmd = cmd;
    request->uArg = arg;
    request->cType = type;
    request->rType = response;
    request->DmaEn = false;
    request->u32RetryCnt = 4;
    return SD_HostCtrl_IssueCommand(channel, request);
}

bool SD_MEM_Phy_ReadRegister(uint8_t channel, SD_CMD_REQUEST* request, CMD_INDEX cmd, uint32_t arg, uint8_t* buffer,
                             uint16_t size)
{
    request->uStBlock = arg;
    request->rw = SD_READ;
    request->uBlkSize = size;
    request->uBlocks = 1;
    request->uSysAddr = buffer;
    return SD_MEM_Phy_SendCommand(channel, request, cmd, arg, SD_CMD_ADTC_TYPE, SD_RES_R1_TYPE);
}

void SD_MEM_Phy_Open(uint8_t channel)
{
    if (channel >= SD_CHANNEL_CNT)
        return;
    SD_MEM_Phy[channel].uBandwidth = 4;
    SD_MEM_Phy[channel].bCARD_Highspeed = false;
}

void SD_MEM_Phy_DeInit(uint8_t channel)
{
    if (channel < SD_CHANNEL_CNT)
        SD_MEM_Phy[channel] = {};
}

bool SetIdleStateByCMD0(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (SD_MEM_Phy_SendCommand(channel, request, CMD0, 0, SD_CMD_BC_TYPE, SD_RES_NO_TYPE))
        return true;
    SD_Report(channel, SD_CMD0_FAIL, "SetIdleStateByCMD0() : E : CMD0 [CH%d]\r\n", channel);
    return false;
}

uint32_t SD_MEM_Phy_CardIdentification(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    if (!SD_MEM_Phy_SendCommand(channel, request, CMD0, 0, SD_CMD_BC_TYPE, SD_RES_NO_TYPE)) {
        SD_Report(channel, SD_CMD0_FAIL, "SD_MEM_Phy_CardIdentification() : E : CMD0 [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD0;
    }
    switch (channel) {
        case SD_CHANNEL_2: {
            const uint32_t result = SD_MEM_Phy_SDCardId(channel, request);
            if (result != 0)
                report_init_failure(channel);
            return result;
        }
        case SD_CHANNEL_0:
            // A managed NAND answers CMD1; an SD card in its place is identified as one.
            if (mmc_card_id(channel, request) == 0 || SD_MEM_Phy_SDCardId(channel, request) == 0)
                return 0;
            report_init_failure(channel);
            return 1;
        default:
            EdbgOutputDebugString("[SDHC][Err] Channel[%d] value is invalid - Line: %d in %s\r\n", channel, __LINE__,
                                  __func__);
            report_init_failure(channel);
            return 1;
    }
}

bool IsValidSDSPEC20Card(uint8_t channel, SD_CMD_REQUEST* request, uint32_t mask)
{
    const uint32_t vhs = (mask & 0x00FF8000) ? 1 : 2;
    EdbgOutputDebugString("IsValidSDSPEC20Card() : u32VHS = 0x%X\r\n", vhs);
    if (!SD_MEM_Phy_SendCommand(channel, request, CMD8, vhs << 8 | 0xAA, SD_CMD_BCR_TYPE, SD_RES_R7_TYPE)) {
        EdbgOutputDebugString("[SDHC] No Response to CMD8\n");
        return false;
    }
    return (request->response[0] & 0xFF) == 0xAA && ((request->response[0] >> 8) & 0xFF) == 1;
}

uint32_t GetSDCardOperationVoltageRange(uint32_t ocr, uint32_t window, uint32_t desired)
{
    const uint32_t common = ocr & window;
    if (common == 0)
        return 0;
    if (ocr & desired) {
        EdbgOutputDebugString("GetSDCardOperationVoltageRange() : Voltage Windows = 0x%X\r\n", desired);
        return desired;
    }
    return common & (~common + 1);
}

uint32_t SD_MEM_Phy_SDCardId(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    const bool answered_cmd8 = IsValidSDSPEC20Card(channel, request, SD_VOLTAGE_WINDOW);
    const uint32_t inquiry = answered_cmd8 ? 0x40300000u : 0;
    if (const uint32_t failed = send_acmd41(channel, request, inquiry, "CMD55"))
        return failed;
    const uint32_t ocr = request->response[0];
    EdbgOutputDebugString("Host Controller's Voltage Window Mask = 0x%X\r\n", inquiry);
    EdbgOutputDebugString("Response of CMD41 : 0x%X\r\n", ocr);

    uint32_t voltage = GetSDCardOperationVoltageRange(ocr, SD_VOLTAGE_WINDOW, SD_VOLTAGE_DESIRED);
    EdbgOutputDebugString("Operating Voltage = 0x%X\r\n", voltage);
    if (voltage == 0)
        EdbgOutputDebugString("Operating Voltage Negotiation fails\r\n");

    SetIdleStateByCMD0(channel, request);
    const bool high_capacity_host = IsValidSDSPEC20Card(channel, request, SD_VOLTAGE_WINDOW);
    if (high_capacity_host)
        voltage |= OCR_HIGH_CAPACITY;
    PWM_Drv_Delay(500000);

    for (uint32_t round = 0; round < ID_ROUNDS; ++round) {
        if (const uint32_t failed = send_acmd41(channel, request, voltage, "CMD55(response to CMD8)"))
            return failed;
        const uint32_t response = request->response[0];
        if (response & OCR_BUSY_DONE) {
            if ((response & OCR_HIGH_CAPACITY) && high_capacity_host) {
                card.TransMode = SD_BLOCK_MODE;
                EdbgOutputDebugString("[SDHC] Ver2.00 or later High Capacity SD Memory Card\r\n");
            } else {
                card.TransMode = SD_BYTE_MODE;
                EdbgOutputDebugString("[SDHC] Ver2.00 or later Standard Capacity SD Memory Card\r\n");
            }
            card.Card_Type = SD_CARD;
            return 0;
        }
        PWM_Drv_Delay(50000);
    }
    SD_Report(channel, SD_ACMD41_TIMEOUT,
              "SD_MEM_Phy_SDCardId() : E : Not Card Ready - ACMD41 TIMEOUT(response to CMD8) [CH%d]\r\n", channel);
    return SD_TIMEOUT_CMD;
}

uint32_t SD_MEM_Phy_CMD2(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    if (!SD_MEM_Phy_SendCommand(channel, request, CMD2, 0, SD_CMD_BCR_TYPE, SD_RES_R2_TYPE)) {
        SD_Report(channel, SD_CMD2_FAIL, "SD_MEM_Phy_CMD2() : E : CMD2 [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD2;
    }
    memcpy(card.uCardID_register, request->response, sizeof card.uCardID_register);
    EdbgOutputDebugString("SD_MEM_Phy_CMD2(ch%d) : CID(127~0) : 0x%x, 0x%x, 0x%x, 0x%x\n", channel,
                          card.uCardID_register[3], card.uCardID_register[2], card.uCardID_register[1],
                          card.uCardID_register[0]);
    const uint32_t manufacturer = SD_MEM_Phy_RegisterBits(card.uCardID_register, 127, 120);
    card.biNAND = manufacturer == 0x02 || manufacturer == 0x45;
    card.bGardnand = !card.biNAND;
    if (card.bGardnand)
        SD_MEM_Phy_Check_Gardnand_Version(channel);
    return 0;
}

void SD_MEM_Phy_Check_Gardnand_Version(uint8_t channel)
{
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    card.uMMC_PRV = SD_MEM_Phy_RegisterBits(card.uCardID_register, 55, 48);
    EdbgOutputDebugString("SD_MEM_Phy_Check_Gardnand_Version(ch%d) : PRV - 0x%x\n", channel, card.uMMC_PRV);
    if (card.uMMC_PRV == 0) {
        EdbgOutputDebugString("SD_MEM_Phy_Check_Gardnand_Version(ch%d) : Gardnand run time safe mode!! - PRV:%d\n",
                              channel, card.uMMC_PRV);
        record_safe_mode_event(SD_MEM_MMC_SafeMode.uCID_TimeTick, SD_MEM_MMC_SafeMode.uCID_INDEX);
    }
}

uint32_t SD_MEM_Phy_CMD3(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    const bool sd = card.Card_Type == SD_CARD;
    const bool ok = sd ? SD_MEM_Phy_SendCommand(channel, request, CMD3, 0, SD_CMD_AC_TYPE, SD_RES_R6_TYPE)
                       : SD_MEM_Phy_SendCommand(channel, request, CMD3, 0x00010000, SD_CMD_AC_TYPE, SD_RES_R1_TYPE);
    if (!ok) {
        SD_Report(channel, SD_CMD3_FAIL, "SD_MEM_Phy_CMD3() : E : CMD3 [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD3;
    }
    card.uRca = sd ? uint16_t(request->response[0] >> 16) : 1;
    SD_HostCtrl_SetRCA(channel, card.uRca);
    if (sd)
        EdbgOutputDebugString("\r[SDHC] =>  RCA=0x%x\r\n", card.uRca);
    return 0;
}

uint32_t SD_MEM_Phy_StandbyState(uint8_t channel, SD_CMD_REQUEST* request)
{
    if (request == nullptr)
        return SD_NULL_PSD_CMD_REQUEST;
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    const uint32_t rca_arg = uint32_t(card.uRca) << 16;
    if (!SD_MEM_Phy_SendCommand(channel, request, CMD9, rca_arg, SD_CMD_AC_TYPE, SD_RES_R2_TYPE)) {
        SD_Report(channel, SD_CMD9_FAIL,
                  "SD_MEM_Phy_StandbyState() : E : CMD9 - Get Card Specific Data(CSD) [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD9;
    }
    SD_MEM_Phy_GetCardInformation(channel, request->response);
    if (!SD_MEM_Phy_SendCommand(channel, request, CMD7, rca_arg, SD_CMD_AC_TYPE, SD_RES_R1_TYPE)) {
        SD_Report(channel, SD_CMD7_FAIL, "SD_MEM_Phy_StandbyState() : E : CMD7 - Card Selection [CH%d]\r\n", channel);
        return SD_FAIL_CMD + CMD7;
    }
    // Without its extended CSD a sector-mode device has no capacity: the open must fail
    // rather than hand out a card of 0 blocks.
    if (card.Card_Type == MMC_CARD && card.MMC_Spec >= 4 && card.TransMode == SD_BLOCK_MODE &&
        !read_ext_csd(channel, request))
        return SD_FAIL_CMD + CMD8;
    if (channel == SD_CHANNEL_0)
        label_memory_type(card);
    return 0;
}

void SD_MEM_Phy_MMC_PEM_WRITE_PROTECT(uint8_t channel, const uint32_t* response)
{
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    card.uMMC_PERM_WRITE_PROTECT = SD_MEM_Phy_RegisterBits(response, 13, 13);
    if (card.uMMC_PERM_WRITE_PROTECT) {
        EdbgOutputDebugString(
            "SD_MEM_Phy_MMC_PEM_WRITE_PROTECT(ch%d) : Gardnand run time safe mode!! - PEM_WRITE_PROTECT:%d\n", channel,
            card.uMMC_PERM_WRITE_PROTECT);
        record_safe_mode_event(SD_MEM_MMC_SafeMode.uCSD_TimeTick, SD_MEM_MMC_SafeMode.uCSD_INDEX);
    }
}

void SD_MEM_Phy_GetCardInformation(uint8_t channel, const uint32_t* response)
{
    t_SD_MEM_Phy& card = SD_MEM_Phy[channel];
    if (card.Card_Type != SD_CARD) {
        card.MMC_Spec = uint8_t(SD_MEM_Phy_RegisterBits(response, 125, 122));
        EdbgOutputDebugString("MMC_Spec = %d\r\n", card.MMC_Spec);
        card.bCARD_Highspeed = card.MMC_Spec >= 4;
        SD_MEM_Phy_MMC_PEM_WRITE_PROTECT(channel, response);
        if (card.TransMode == SD_BYTE_MODE) {
            const ByteModeCapacity c = byte_mode_capacity(response, card.uMMC_Total_Block_Count);
            card.uMMC_One_Block_Size = SD_MEM_BLOCK_SIZE;
            card.uMMC_Total_Block_Count = c.block_count;
            card.uMMC_Total_Capa_Byte = c.bytes;
            card.uMMC_Total_Capa_MByte = uint32_t(c.bytes >> 20);
            print_summary(channel, card.uMMC_One_Block_Size, card.uMMC_Total_Block_Count, card.uMMC_Total_Capa_MByte);
        }
        return;
    }
    if (SD_MEM_Phy_RegisterBits(response, 127, 126) == 1) {
        EdbgOutputDebugString("----------------CSD Version 2.0-----in low level ----------------\r\n");
        card.uCSDVersion = 1;
        card.uSD_C_SIZE = SD_MEM_Phy_RegisterBits(response, 69, 48);
        card.uSD_Total_Capa_Byte = (uint64_t{card.uSD_C_SIZE} + 1) * 512 * 1024;
        card.uSD_Total_Capa_MByte = uint32_t(card.uSD_Total_Capa_Byte >> 20);
        card.uReadBlockLen = uint16_t(SD_MEM_Phy_RegisterBits(response, 83, 80));
        card.uSD_One_Block_Size = 1u << card.uReadBlockLen;
        card.uSD_Total_Block_Count = uint32_t(card.uSD_Total_Capa_Byte / card.uSD_One_Block_Size);
    } else {
        EdbgOutputDebugString("----------------CSD Version 1.0--------in low level-------------\r\n");
        card.uCSDVersion = 0;
        const ByteModeCapacity c = byte_mode_capacity(response, card.uSD_Total_Block_Count);
        card.uReadBlockLen = uint16_t(c.read_bl_len);
        card.uCSize = uint16_t(c.c_size);
        card.uCSizeMult = uint16_t(c.c_size_mult);
        card.uSD_One_Block_Size = SD_MEM_BLOCK_SIZE;
        card.uSD_Total_Block_Count = c.block_count;
        card.uSD_Total_Capa_Byte = c.bytes;
        card.uSD_Total_Capa_MByte = uint32_t(c.bytes >> 20);
    }
    print_summary(channel, card.uSD_One_Block_Size, card.uSD_Total_Block_Count, card.uSD_Total_Capa_MByte);
}
