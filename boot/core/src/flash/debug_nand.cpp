#include "core/debug_nand.h"

#include "core/NandFlashVLX.h"
#include "core/boot_mode_select.h"
#include "base/boot_shared.h"
#include "base/debug.h"
#include "core/later_services.h"
#include "base/le_bytes.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

uint8_t g_BootDebugBlockBuff[BOOT_DEBUG_BUFF_SIZE];

namespace {

bool in_log_area(uint32_t index) { return index >= BOOT_DEBUG_BUFF_START && index < BOOT_DEBUG_BUFF_SIZE; }

}  // namespace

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
