#include "core/nv_record.h"

#include "base/boot_shared.h"
#include "core/NandFlashVLX.h"
#include "base/debug.h"
#include "base/le_bytes.h"
#include "hw/reg_access.h"

#include <cstring>

uint8_t gNvData_USB[NV_RECORD_SIZE];

namespace {

constexpr uint32_t kNoRecord = 0xFFFFFFFFu;
// A write position needs room for itself and the slot after it.
constexpr uint32_t kMinRoomForWrite = 2 * NV_RECORD_SIZE;

uint32_t record_addr(uint32_t i) { return NV_AREA_ADDR + i * NV_RECORD_SIZE; }

// A record that cannot be read counts as erased.
void read_record(uint32_t i)
{
    std::memset(gNvData_USB, 0xFF, sizeof gNvData_USB);
    if (Flash_Read_Data(gNvData_USB, record_addr(i), NV_RECORD_SIZE) != 0)
        std::memset(gNvData_USB, 0xFF, sizeof gNvData_USB);
}

bool first_word_erased() { return le32_get(gNvData_USB) == NV_ERASED_WORD; }
bool record_valid() { return !first_word_erased() && le32_get(gNvData_USB + NV_RECORD_SIZE - 4) != NV_ERASED_WORD; }

uint32_t find_current_record()
{
    uint32_t current = kNoRecord;
    for (uint32_t i = 0; i < NV_RECORDS; ++i) {
        read_record(i);
        if (first_word_erased())
            break;
        if (record_valid())
            current = i;
    }
    if (current != kNoRecord)
        return current;
    for (uint32_t i = NV_RECORDS; i-- > 0;) {
        read_record(i);
        if (record_valid())
            return i;
    }
    return kNoRecord;
}

// The word at `offset` of the current record; 0 when the area holds none.
uint32_t nv_word(uint32_t offset)
{
    uint32_t readAddr, writeAddr;
    return GetNvPos(&readAddr, &writeAddr) ? le32_get(gNvData_USB + offset) : 0;
}

}  // namespace

uint32_t GetNvPos(uint32_t* nvReadAddr, uint32_t* nvWriteAddr)
{
    const uint32_t current = find_current_record();
    if (current == kNoRecord) {
        *nvReadAddr = kNoRecord;
        return 0;
    }
    *nvReadAddr = record_addr(current);
    const uint32_t next = *nvReadAddr + NV_RECORD_SIZE;
    *nvWriteAddr = NV_AREA_END - next < kMinRoomForWrite ? NV_AREA_ADDR : next;
    read_record(current);
    return 1;
}

void UsbBoot_set_debug_level()
{
    uint32_t* debugLevel = phys_ptr<uint32_t>(DEBUG_LEVEL_ADDR);
    *debugLevel = 0;
    const uint32_t word = nv_word(NV_DEBUG_LEVEL_OFFSET);
    *debugLevel = (*debugLevel & 0xFF00u) | (word & 0xFFu);
    BootShared_GetPowerOnAddr()->wMobileResetDump = (*debugLevel & 0xFFu) ? RESET_DUMP_VALID_MAGIC_NUMBER : 0;
}

uint32_t get_uart_sw_nv()
{
    const uint32_t word = nv_word(NV_SWITCH_OFFSET);
    EdbgOutputDebugString("get_uart_sw_nv 0x%x\r\n", word);
    BootShared_GetPowerOnAddr()->wUSBUartNVstatus = word;
    return word & NV_SWITCH_UART_TO_MODEM;
}

uint32_t get_usb_sw_nv()
{
    const uint32_t word = nv_word(NV_SWITCH_OFFSET);
    EdbgOutputDebugString("get_usb_sw_nv 0x%x\r\n", word);
    return word & NV_SWITCH_USB_TO_MODEM;
}
