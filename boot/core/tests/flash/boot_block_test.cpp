// The download writer's boot block on the simulated chip: it lands on physical block 0,
// where the boot ROM reads it, even when the block layer has put another block in block
// 0's place; and a program or erase of block 0 that fails is retried or reported, never
// answered with ACK over a block that does not hold the boot block.
#include "base/le_bytes.h"
#include "core/dload.h"
#include "core/dloadnand.h"
#include "core/NandFlashVLX.h"
#include "core/OemVlxFlash.h"
#include "drivers/chipid_driver.h"
#include "flash_run.h"

namespace {

using namespace flash_test;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBootBlockPages = IMAGE_BL1_BL2_SIZE / DLOAD_PAGE_SIZE;

// A boot block of the open, one-slot kind, which the writer takes as it stands.
Bytes boot_block()
{
    Bytes block = pattern(IMAGE_BL1_BL2_SIZE, 8);
    le32_put(&block[IMAGE_BL_VER_INFO_LOCATION], BL_BIN_ID);
    le32_put(&block[IMAGE_BL_VER_INFO_LOCATION + 4], BL_BIN_NORMAL_VER_1);
    return block;
}

// The boot block path of the writer, packet by packet, as a download of a boot loader
// with a main part of one block drives it.
uint32_t write_boot_block(const Bytes& block)
{
    dload_nand_reset_state();
    secureMode = 0;
    uCurBinaryStartAddr = 0;
    uCurBinaryLen = IMAGE_BL1_BL2_SIZE + DLOAD_BLOCK_SIZE;
    uint32_t answer = ACK;
    for (uint32_t at = 0; at < IMAGE_BL1_BL2_SIZE && answer == ACK; at += kPacket)
        answer = dload_nand_write_boot_block(at, const_cast<uint8_t*>(block.data()) + at, kPacket);
    return answer;
}

// Block 0 as the boot ROM reads it: the chip's own block, not the block layer's.
Bytes physical_block_0(const Chip& chip)
{
    vorn::hw::PlexnandImage cells = chip.open();
    Bytes held;
    uint8_t page[vorn::hw::PlexnandImage::kPageBytes];
    for (uint32_t p = 0; p < kBootBlockPages; ++p) {
        cells.read_page(0, p, page);
        held.insert(held.end(), page, page + vorn::hw::PlexnandImage::kMainBytes);
    }
    return held;
}

TEST(BootBlock, LandsOnPhysicalBlockZeroWhileTheBlockLayerHasReplacedIt)
{
    Chip chip;
    // A program of block 0 that fails once makes the block layer replace the block.
    EXPECT_TRUE(ran(run_on(
        chip,
        [](Board&) {
            ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
            ASSERT_EQ(Flash_Unlock(0), FLASH_SUCCESS);
            Bytes page = pattern(DLOAD_PAGE_SIZE, 9);
            EXPECT_EQ(tarvine_bml_write(0, 1, page.data(), nullptr), 0);
            BmlBMF map[VLX_MAX_BAD_BLKS];
            const int32_t replaced = tarvine_get_badblockinfo(map);
            ASSERT_GE(replaced, 1);
            EXPECT_EQ(map[0].nSbn, 0) << "the block layer put another block in block 0's place";
            EXPECT_NE(map[0].nRbn, 0);
        },
        [](vorn::hw::PlexnandImage& cells) {
            cells.plan().once_program_pages.insert({0, 0});
        })));

    const Bytes block = boot_block();
    EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        EXPECT_EQ(write_boot_block(block), ACK);
        Bytes read_back(IMAGE_BL1_BL2_SIZE);
        ASSERT_EQ(tarvine_lld_read(0, 0, IMAGE_BL1_BL2_SIZE, read_back.data()), 0);
        EXPECT_EQ(read_back, block) << "the low-level driver reads it from block 0";
    })));
    EXPECT_EQ(physical_block_0(chip), block);
}

TEST(BootBlock, AFailedProgramOrEraseOfBlockZeroIsRetriedOrReported)
{
    using Plan = vorn::hw::PlexnandFaultPlan;
    struct Row {
        const char* why;
        std::function<void(Plan&)> fault;
        uint32_t answer;
    };
    std::vector<Row> rows = {
        {"every erase fails", [](Plan& p) { p.bad_erase_blocks.insert(0); }, NAK_VERIFY_FAILED},
        {"the first erase fails", [](Plan& p) { p.once_erase_blocks.insert(0); }, ACK},
        {"every program fails",
         [](Plan& p) {
             p.bad_program_pages.insert({0, Plan::kAnyPage});
         },
         NAK_VERIFY_FAILED},
    };
    for (uint32_t page : {0u, kBootBlockPages / 2, kBootBlockPages - 1}) {
        rows.push_back({"programs of one page always fail",
                        [page](Plan& p) {
                            p.bad_program_pages.insert({0, page});
                        },
                        NAK_VERIFY_FAILED});
        rows.push_back({"the first program of one page fails",
                        [page](Plan& p) {
                            p.once_program_pages.insert({0, page});
                        },
                        ACK});
    }
    const Bytes block = boot_block();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Chip chip;
        EXPECT_TRUE(ran(run_on(
            chip,
            [&](Board&) {
                ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
                EXPECT_EQ(write_boot_block(block), r.answer);
            },
            [&](vorn::hw::PlexnandImage& cells) { r.fault(cells.plan()); })));
        if (r.answer == ACK)
            EXPECT_EQ(physical_block_0(chip), block);
        else
            EXPECT_NE(physical_block_0(chip), block);
    }
}

}  // namespace
