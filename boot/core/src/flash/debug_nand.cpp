#include "core/debug_nand.h"

#include "core/NandFlashVLX.h"
#include "core/boot_mode_select.h"
#include "core/dloadnand.h"
#include "base/boot_shared.h"
#include "base/debug.h"
#include "base/le_bytes.h"
#include "hw/arm_cpu.h"
#include "hw/reg_access.h"

#include <cstring>

uint8_t g_BootDebugBlockBuff[BOOT_DEBUG_BUFF_SIZE];

namespace {

constexpr uint32_t kPageBytes = 4096;

bool in_log_area(uint32_t index) { return index >= BOOT_DEBUG_BUFF_START && index < BOOT_DEBUG_BUFF_SIZE; }

bool erased(const uint8_t* page)
{
    for (uint32_t i = 0; i < kPageBytes; ++i)
        if (page[i] != 0xFF)
            return false;
    return true;
}

}  // namespace

// The record shares its unit with the image area before it, and a page is programmed once
// per erase: the unit is read whole, erased and written back with the new record in it.
// The boot-block read-back buffer serves as the unit's staging copy.
void BootDebugBuffNandWrite()
{
    EdbgOutputDebugString("\n=================================\n");
    EdbgOutputDebugString("\n BootDebugBuffNandWrite \n");
    EdbgOutputDebugString("\n=================================\n");
    const uint32_t unitAddr = BOOT_DEBUG_FLASH_ADDR & ~(FLASH_UNIT_SIZE - 1);
    uint8_t* unit = phys_ptr<uint8_t>(BL_READBACK_BUFF_ADDR);
    uint8_t* record = g_BootDebugBlockBuff;
    if (Flash_Read_Data(unit, unitAddr, FLASH_UNIT_SIZE) != FLASH_SUCCESS) {
        EdbgOutputDebugString("BootDebugBuffNandWrite: read of 0x%x failed\n", unitAddr);
        return;
    }
    std::memcpy(record, unit + (BOOT_DEBUG_FLASH_ADDR - unitAddr), BOOT_DEBUG_BUFF_SIZE);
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
    std::memcpy(unit + (BOOT_DEBUG_FLASH_ADDR - unitAddr), record, BOOT_DEBUG_BUFF_SIZE);
    if (Flash_Erase(uint16_t(unitAddr >> FLASH_UNIT_SHIFT), 1) != FLASH_SUCCESS) {
        EdbgOutputDebugString("BootDebugBuffNandWrite: erase of 0x%x failed\n", unitAddr);
        return;
    }
    // Erased pages stay erased: the area before the record may still be written later.
    for (uint32_t at = 0; at < FLASH_UNIT_SIZE; at += kPageBytes)
        if (!erased(unit + at) && Flash_Write_Data(unit + at, unitAddr + at, kPageBytes) != FLASH_SUCCESS) {
            EdbgOutputDebugString("BootDebugBuffNandWrite: write of 0x%x failed\n", unitAddr + at);
            return;
        }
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
