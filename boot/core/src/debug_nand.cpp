#include "boot/debug_nand.h"

#include "boot/NandFlashVLX.h"
#include "boot/boot_mode_select.h"
#include "boot/boot_shared.h"
#include "boot/debug.h"
#include "boot/later_services.h"
#include "boot/le_bytes.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

uint8_t g_BootDebugBlockBuff[BOOT_DEBUG_BUFF_SIZE];

namespace {

bool in_log_area(uint32_t index) { return index >= BOOT_DEBUG_BUFF_START && index < BOOT_DEBUG_BUFF_SIZE; }

// A word of the current NV record; with no record there is nothing set, so 0.
uint32_t nv_word(uint32_t offset)
{
    uint32_t nvReadAddr = NV_NOT_FOUND, nvWriteAddr = NV_NOT_FOUND;
    if (!__GetNvPos(&nvReadAddr, &nvWriteAddr) || nvReadAddr == NV_NOT_FOUND)
        return 0;
    uint8_t word[4];
    if (Flash_Read_Data(word, nvReadAddr + offset, sizeof word) != FLASH_SUCCESS)
        return 0;
    return le32_get(word);
}

} // namespace

void BootDebugBuffNandWrite()
{
    EdbgOutputDebugString("\n=================================\n");
    EdbgOutputDebugString("\n BootDebugBuffNandWrite \n");
    EdbgOutputDebugString("\n=================================\n");
    uint8_t* record = g_BootDebugBlockBuff;
    Flash_Read_Data(record, BOOT_DEBUG_FLASH_ADDR, BOOT_DEBUG_BUFF_SIZE);
    uint32_t index;
    if (le32_get(record) == BOOT_DEBUG_HEADER_MAGIC) {
        le32_put(record + BOOT_DEBUG_HEADER_DOWNLOAD_CNT, le32_get(record + BOOT_DEBUG_HEADER_DOWNLOAD_CNT) + 1);
        index = le32_get(record + BOOT_DEBUG_HEADER_BUFF_INDEX);
    } else {
        le32_put(record, BOOT_DEBUG_HEADER_MAGIC);
        le32_put(record + BOOT_DEBUG_HEADER_DOWNLOAD_CNT, 0);
        index = BOOT_DEBUG_BUFF_START;
        for (uint32_t i = BOOT_DEBUG_BUFF_START; i < BOOT_DEBUG_BUFF_SIZE; ++i)
            record[i] = 0;
    }
    if (!in_log_area(index))
        index = BOOT_DEBUG_BUFF_START;
    for (uint32_t i = 0; i < g_BootDebugBuffIndex && i < BOOT_DEBUG_BUFF_SIZE; ++i) {
        record[index++] = g_BootDebugBuff[i];
        if (!in_log_area(index))
            index = BOOT_DEBUG_BUFF_START;
    }
    le32_put(record + BOOT_DEBUG_HEADER_BUFF_INDEX, index);
    Flash_Write_Data(record, BOOT_DEBUG_FLASH_ADDR, BOOT_DEBUG_BUFF_SIZE);
}

void BootDebugBuffError()
{
    do
        BootKeyCheck();
    while (!BootDebugKeyCheck());
    for (uint32_t i = 0; i < g_BootDebugBuffIndex && i < BOOT_DEBUG_BUFF_SIZE; ++i) {
        while (!(reg_read32(UART_Reg + UART_UTRSTAT) & UART_TX_EMPTY)) {
        }
        reg_write32(UART_Reg + UART_UTXH, g_BootDebugBuff[i]);
    }
    cpu_halt();
}

void UsbBoot_set_debug_level()
{
    uint32_t* debugLevel = phys_ptr<uint32_t>(DEBUG_LEVEL_ADDR);
    *debugLevel = 0;
    *debugLevel = (*debugLevel & 0xFF00u) | (nv_word(NV_DEBUG_LEVEL_OFFSET) & 0xFFu);
    BootShared_GetPowerOnAddr()->wMobileResetDump = (*debugLevel & 0xFFu) ? RESET_DUMP_VALID_MAGIC_NUMBER : 0;
}

uint32_t get_uart_sw_nv()
{
    const uint32_t word = nv_word(NV_SWITCH_WORD_OFFSET);
    EdbgOutputDebugString("get_uart_sw_nv 0x%x\r\n", word);
    BootShared_GetPowerOnAddr()->wUSBUartNVstatus = word;
    return word & NV_SWITCH_UART_TO_MODEM;
}

uint32_t get_usb_sw_nv()
{
    const uint32_t word = nv_word(NV_SWITCH_WORD_OFFSET);
    EdbgOutputDebugString("get_usb_sw_nv 0x%x\r\n", word);
    return word & NV_SWITCH_USB_TO_MODEM;
}
