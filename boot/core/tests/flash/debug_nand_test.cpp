// The debug output's flash side: the log's copy in its flash record.
#include "core/NandFlashVLX.h"
#include "base/boot_shared.h"
#include "base/debug.h"
#include "core/debug_nand.h"
#include "core/later_services.h"
#include "base/le_bytes.h"
#include "flash_run.h"
#include "hw/reg_access.h"

#include <cstring>
#include <string>

namespace {

using namespace flash_test;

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

}  // namespace
