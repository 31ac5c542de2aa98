// The debug output's flash side: the NV record's debug level and line routing, and the
// log's copy in its flash record.
#include "boot/NandFlashVLX.h"
#include "boot/boot_shared.h"
#include "boot/debug.h"
#include "boot/debug_nand.h"
#include "boot/later_services.h"
#include "boot/le_bytes.h"
#include "flash_run.h"
#include "hw/reg_access.h"

#include <cstring>
#include <string>

namespace {

using namespace flash_test;

// Where the NV record search of the operating-system launch found the current record.
uint32_t g_nv_record = NV_NOT_FOUND;

} // namespace

uint32_t __GetNvPos(uint32_t* nvReadAddr, uint32_t* nvWriteAddr)
{
    *nvReadAddr = g_nv_record;
    *nvWriteAddr = g_nv_record == NV_NOT_FOUND ? NV_NOT_FOUND : g_nv_record + 4096;
    return g_nv_record != NV_NOT_FOUND;
}

namespace {

void store_nv_record(uint32_t addr, uint32_t debug_word, uint32_t switch_word)
{
    std::vector<uint8_t> record(4096, 0);
    le32_put(record.data(), 1);
    le32_put(record.data() + NV_DEBUG_LEVEL_OFFSET, debug_word);
    le32_put(record.data() + NV_SWITCH_WORD_OFFSET, switch_word);
    ASSERT_EQ(Flash_Write_Data(record.data(), addr, 4096), FLASH_SUCCESS);
}

std::string logged_text() { return std::string(reinterpret_cast<char*>(g_BootDebugBuff) + 256, g_BootDebugBuffIndex - 256); }

TEST(NvSettings, DebugLevelAndRoutingComeFromTheCurrentRecord)
{
    struct Case {
        const char* what;
        uint32_t debug_word, switch_word;
        bool record;
        uint32_t level, reset_dump, usb, uart;
    };
    const Case cases[] = {
        {"debug level 3, both lines to the modem", 0xAB03, 3, true, 3, RESET_DUMP_VALID_MAGIC_NUMBER, 1, 2},
        {"no debug level, UART only", 0x100, 2, true, 0, 0, 0, 2},
        {"no record", 0, 0, false, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Chip chip;
        EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
            ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
            g_nv_record = NV_NOT_FOUND;
            if (c.record) {
                g_nv_record = 0x1EC05000;
                store_nv_record(g_nv_record, c.debug_word, c.switch_word);
            }
            *phys_ptr<uint32_t>(DEBUG_LEVEL_ADDR) = 0x5500;
            BootShared_GetPowerOnAddr()->wMobileResetDump = 0x77;
            UsbBoot_set_debug_level();
            EXPECT_EQ(*phys_ptr<uint32_t>(DEBUG_LEVEL_ADDR), c.level);
            EXPECT_EQ(BootShared_GetPowerOnAddr()->wMobileResetDump, c.reset_dump);
            EXPECT_EQ(get_usb_sw_nv(), c.usb);
            EXPECT_EQ(get_uart_sw_nv(), c.uart);
            EXPECT_EQ(BootShared_GetPowerOnAddr()->wUSBUartNVstatus, c.switch_word);
            const std::string log = logged_text();
            char usb_line[64], uart_line[64];
            std::snprintf(usb_line, sizeof usb_line, "get_usb_sw_nv 0x%x\r\n", c.switch_word);
            std::snprintf(uart_line, sizeof uart_line, "get_uart_sw_nv 0x%x\r\n", c.switch_word);
            EXPECT_NE(log.find(usb_line), std::string::npos) << log;
            EXPECT_NE(log.find(uart_line), std::string::npos) << log;
        })));
    }
}

TEST(BootDebugLog, TheFirstCopyStartsAFreshRecord)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        EdbgOutputDebugString("hello flash\n");
        BootDebugBuffNandWrite();
        // Its own banner is logged before the copy is made.
        const std::vector<uint8_t> logged(g_BootDebugBuff, g_BootDebugBuff + g_BootDebugBuffIndex);
        std::vector<uint8_t> record(16384);
        ASSERT_EQ(Flash_Read_Data(record.data(), BOOT_DEBUG_FLASH_ADDR, 16384), FLASH_SUCCESS);
        EXPECT_EQ(le32_get(record.data()), BOOT_DEBUG_HEADER_MAGIC);
        EXPECT_EQ(le32_get(record.data() + 4), 0u) << "DownloadCnt";
        EXPECT_EQ(le32_get(record.data() + 8), 256u + logged.size()) << "BuffIndex";
        EXPECT_EQ(std::vector<uint8_t>(record.begin() + 256, record.begin() + 256 + long(logged.size())), logged)
            << "the whole log buffer from its start, header area included";
        EXPECT_EQ(record[256 + logged.size()], 0) << "the rest of the record is cleared";
        const std::string text(reinterpret_cast<char*>(record.data()) + 256, logged.size());
        EXPECT_NE(text.find("hello flash\n"), std::string::npos);
        EXPECT_NE(text.find("\n BootDebugBuffNandWrite \n"), std::string::npos);
    })));
}

} // namespace
