// The debug output's flash side: the log's copy in its flash record.
#include "core/NandFlashVLX.h"
#include "base/boot_shared.h"
#include "base/debug.h"
#include "core/debug_nand.h"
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

// What the record holds, read back through the flash API.
std::vector<uint8_t> read_record()
{
    std::vector<uint8_t> record(16384);
    EXPECT_EQ(Flash_Read_Data(record.data(), BOOT_DEBUG_FLASH_ADDR, 16384), FLASH_SUCCESS);
    return record;
}

std::string logged_text(const std::vector<uint8_t>& record)
{
    return std::string(reinterpret_cast<const char*>(record.data()) + 256, le32_get(record.data() + 8) - 256);
}

constexpr uint32_t kUnitStart = BOOT_DEBUG_FLASH_ADDR & ~(FLASH_UNIT_SIZE - 1);

// A page is programmed once per erase: the second append rewrites the record's unit, and
// the image data that shares the unit stays.
TEST(BootDebugLog, TwoAppendsKeepBothTextsAndTheRestOfTheUnit)
{
    Chip chip;
    const std::vector<uint8_t> neighbour(4096, 0x3C);
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        ASSERT_EQ(Flash_Erase(uint16_t(kUnitStart >> FLASH_UNIT_SHIFT), 1), FLASH_SUCCESS);
        ASSERT_EQ(Flash_Write_Data(neighbour.data(), kUnitStart, 4096), FLASH_SUCCESS);
        EdbgOutputDebugString("first boot text\n");
        BootDebugBuffNandWrite();
    })));
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        EdbgOutputDebugString("second boot text\n");
        BootDebugBuffNandWrite();
        const std::vector<uint8_t> record = read_record();
        EXPECT_EQ(le32_get(record.data()), BOOT_DEBUG_HEADER_MAGIC);
        EXPECT_EQ(le32_get(record.data() + 4), 1u) << "DownloadCnt after two appends";
        const std::string text = logged_text(record);
        const size_t first = text.find("first boot text\n"), second = text.find("second boot text\n");
        EXPECT_NE(first, std::string::npos);
        EXPECT_NE(second, std::string::npos);
        EXPECT_LT(first, second) << "the second append follows the first";
        std::vector<uint8_t> page(4096);
        ASSERT_EQ(Flash_Read_Data(page.data(), kUnitStart, 4096), FLASH_SUCCESS);
        EXPECT_EQ(page, neighbour) << "the data before the record in its unit";
    })));
}

// An unreadable unit is not erased over: the record and its neighbours stay as they were,
// and the failure is logged.
TEST(BootDebugLog, AFailedReadLeavesTheUnitUntouched)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        EdbgOutputDebugString("kept text\n");
        BootDebugBuffNandWrite();
    })));
    const uint32_t block = kUnitStart >> FLASH_UNIT_SHIFT, page = (BOOT_DEBUG_FLASH_ADDR - kUnitStart) / 4096 + 1;
    uint64_t ops_before = 0;
    EXPECT_TRUE(ran(run_on(
        chip,
        [&](Board& board) {
            ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
            ops_before = board.get<vorn::hw::Plexnand>().image().plan().ops;
            const uint32_t logged = g_BootDebugBuffIndex;
            BootDebugBuffNandWrite();
            EXPECT_EQ(board.get<vorn::hw::Plexnand>().image().plan().ops, ops_before) << "nothing erased or written";
            const std::string log(g_BootDebugBuff + logged, g_BootDebugBuff + g_BootDebugBuffIndex);
            EXPECT_NE(log.find("BootDebugBuffNandWrite: read of 0x12c0000 failed"), std::string::npos) << log;
        },
        [&](vorn::hw::PlexnandImage& cells) {
            cells.plan().flips[{block, page, 0}] = 40;
        })));
}

}  // namespace
