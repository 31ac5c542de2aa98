// Finding the current NV record and the settings the boot loader takes from it.
#include "os_launch_fixture.h"

#include "base/boot_shared.h"
#include "core/nv_record.h"

#include <set>

namespace {

class NvRecord : public OsLaunchTest {
public:
    // Record i with its first and last words, and a mark of which record it is.
    void put_record(uint32_t i, uint32_t first = 1, uint32_t last = 1, uint32_t debug = 0, uint32_t sw = 0)
    {
        Bytes record(NV_RECORD_SIZE, 0);
        le32_put(record.data(), first);
        le32_put(record.data() + 4, 0x5000 + i);
        le32_put(record.data() + NV_DEBUG_LEVEL_OFFSET, debug);
        le32_put(record.data() + NV_SWITCH_OFFSET, sw);
        le32_put(record.data() + NV_RECORD_SIZE - 4, last);
        flash().put(NV_AREA_ADDR + i * NV_RECORD_SIZE, record);
    }
    static uint32_t record_mark() { return le32_get(gNvData_USB + 4) - 0x5000; }
};

TEST_F(NvRecord, TheCurrentRecordAndTheNextWritePosition)
{
    struct Case {
        const char* what;
        std::set<uint32_t> valid, torn;  // torn: first word written, last word erased
        uint32_t current, write;
    };
    const uint32_t none = 0xFFFFFFFFu;
    const Case cases[] = {
        {"records 0 to 5 valid, 6 erased", {0, 1, 2, 3, 4, 5}, {}, 5, 6},
        {"a torn record is passed over", {0, 1, 3}, {2}, 3, 4},
        {"slot 0 erased, records 40 to 63: the backward scan", {}, {}, 63, 0},
        {"the second-last record: too little room after it to write", {}, {}, 62, 0},
        {"the third-last record: the next slot is written", {}, {}, 61, 62},
        {"an erased area", {}, {}, none, none},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        std::set<uint32_t> valid = c.valid;
        if (c.valid.empty() && c.current != none)
            for (uint32_t i = 40; i <= c.current; ++i)
                valid.insert(i);
        for (uint32_t i : valid)
            put_record(i);
        for (uint32_t i : c.torn)
            put_record(i, 1, NV_ERASED_WORD);
        uint32_t readAddr = 0, writeAddr = 0;
        const uint32_t found = GetNvPos(&readAddr, &writeAddr);
        if (c.current == none) {
            EXPECT_EQ(found, 0u);
            EXPECT_EQ(readAddr, 0xFFFFFFFFu);
            continue;
        }
        ASSERT_EQ(found, 1u);
        EXPECT_EQ(readAddr, NV_AREA_ADDR + c.current * NV_RECORD_SIZE);
        EXPECT_EQ(writeAddr, NV_AREA_ADDR + c.write * NV_RECORD_SIZE);
        EXPECT_EQ(record_mark(), c.current) << "the record is in gNvData_USB";
    }
}

TEST_F(NvRecord, DebugLevelAndLineRoutingComeFromTheCurrentRecord)
{
    struct Case {
        const char* what;
        bool record;
        uint32_t debug, sw;
        uint32_t level, dump, uart, usb;
    };
    const Case cases[] = {
        {"a debug level arms the dump", true, 0x1203, 0, 3, RESET_DUMP_VALID_MAGIC_NUMBER, 0, 0},
        {"no debug level", true, 0x100, 0, 0, 0, 0, 0},
        {"USB lines to the modem", true, 0, 1, 0, 0, 0, 1},
        {"UART to the modem", true, 0, 2, 0, 0, 2, 0},
        {"no record: nothing set", false, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeFlash::the().reset();
        if (c.record) {
            put_record(0);
            put_record(1, 1, 1, c.debug, c.sw | 0x10);
        }
        *phys_ptr<uint32_t>(DEBUG_LEVEL_ADDR) = 0xABCD;
        BootShared_GetPowerOnAddr()->wMobileResetDump = 0x77;
        UsbBoot_set_debug_level();
        EXPECT_EQ(*phys_ptr<uint32_t>(DEBUG_LEVEL_ADDR), c.level);
        EXPECT_EQ(BootShared_GetPowerOnAddr()->wMobileResetDump, c.dump);
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        EXPECT_EQ(get_uart_sw_nv(), c.uart);
        EXPECT_EQ(BootShared_GetPowerOnAddr()->wUSBUartNVstatus, c.record ? c.sw | 0x10 : 0u);
        EXPECT_EQ(get_usb_sw_nv(), c.usb);
        const uint32_t word = c.record ? c.sw | 0x10 : 0;
        char expected[80];
        std::snprintf(expected, sizeof expected, "get_uart_sw_nv 0x%x\r\nget_usb_sw_nv 0x%x\r\n", word, word);
        EXPECT_EQ(log(), expected);
    }
}

}  // namespace
