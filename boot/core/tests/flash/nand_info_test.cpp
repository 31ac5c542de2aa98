// The home-download and factory flags, the chip's unique id, the factory header in the
// last block, and the OEM services' raw block access.
#include "core/NandFlashVLX.h"
#include "core/OemNandInfo.h"
#include "core/OemVlxFlash.h"
#include "flash_run.h"

#include <cstring>

namespace {

using namespace flash_test;

uint32_t stored_word()
{
    uint32_t w = 0;
    EXPECT_EQ(OemGetHomeDLFlag(&w), 1u);
    return w;
}

TEST(HomeDownloadFlags, SetClearAndCheckAsActiveLowBits)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        EXPECT_EQ(stored_word(), 0xFFFFFFFFu) << "erased flash";
        for (uint32_t flag : {1u, 2u, 4u, 8u})
            EXPECT_EQ(OemCheckHomeDLFlag(flag), 0u) << flag;
        EXPECT_EQ(OemEnableHomeDLFlag(1), 0u) << "a flag where a mask belongs";
        EXPECT_EQ(stored_word(), 0xFFFFFFFFu) << "changes nothing";

        EXPECT_EQ(OemEnableHomeDLFlag(0xFFFE), 1u);
        EXPECT_EQ(stored_word(), 0x0000FFFEu);
        EXPECT_EQ(OemCheckHomeDLFlag(1), 1u);
        EXPECT_EQ(OemCheckHomeDLFlag(8), 0u);
        EXPECT_EQ(OemEnableHomeDLFlag(0xFFF7), 1u);
        EXPECT_EQ(stored_word(), 0x0000FFF6u);
        EXPECT_EQ(OemCheckHomeDLFlag(8), 1u);
        EXPECT_EQ(OemCheckHomeDLFlag(3), 0u) << "not one flag";

        EXPECT_EQ(OemDisableHomeDLFlag(8), 1u);
        EXPECT_EQ(OemDisableHomeDLFlag(0xFFFE), 0u) << "a mask where a flag belongs";
        EXPECT_EQ(stored_word(), 0x0000FFFEu);
        EXPECT_EQ(OemDisableHomeDLFlag(1), 1u);
        EXPECT_EQ(stored_word(), 0x0000FFFFu);
        for (uint32_t flag : {1u, 2u, 4u, 8u})
            EXPECT_EQ(OemCheckHomeDLFlag(flag), 0u) << flag;
        EXPECT_EQ(OemEnableHomeDLFlag(0xFFFE), 1u);
    })));
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        EXPECT_EQ(OemCheckHomeDLFlag(1), 1u) << "the flag outlives the boot";
        uint8_t record[OEM_HOME_DL_RECORD_SIZE];
        ASSERT_EQ(Flash_Read_Data(record, OEM_HOME_DL_FLAG_ADDR, sizeof record), FLASH_SUCCESS);
        EXPECT_EQ(std::vector<uint8_t>(record + 4, record + sizeof record), std::vector<uint8_t>(508, 0))
            << "the rest of the record is zero";
    })));
}

TEST(HomeDownloadFlags, AnUnreadableRecordLeavesTheCallersWordAndSetsNoFlag)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        // The block layer closed under a started flash: every read fails.
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        ASSERT_EQ(tarvine_bml_close(), 0);
        ASSERT_EQ(tarvine_bml_close(), -1);
        uint32_t word = 0x1234;
        gFlashFirstUse = 0;
        EXPECT_EQ(OemGetHomeDLFlag(&word), 0u);
        EXPECT_EQ(word, 0x1234u);
        EXPECT_EQ(OemCheckHomeDLFlag(1), 0u) << "a failed read is no flag";
        EXPECT_EQ(OemEnableHomeDLFlag(0xFFFE), 0u);
        EXPECT_EQ(OemDisableHomeDLFlag(1), 0u);
    })));
    EXPECT_TRUE(ran(run_on(
        chip, [](Board&) { EXPECT_EQ(stored_word(), 0xFFFFFFFFu) << "nothing was stored on the failed reads"; })));
}

TEST(NandInfo, TheUniqueIdIsTheChips)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        uint8_t uid[16] = {};
        EXPECT_EQ(OemNandInfoUID(uid, sizeof uid), 1u);
        EXPECT_EQ(std::memcmp(uid, vorn::hw::PlexnandImage::factory_uid(), sizeof uid), 0);
        uint8_t first4[4] = {};
        EXPECT_EQ(OemNandInfoUID(first4, sizeof first4), 1u);
        EXPECT_EQ(std::memcmp(first4, uid, 4), 0);
    })));
}

// The factory header as production writes it into the last block.
void write_factory_header(vorn::hw::PlexnandImage& image, bool page2_zero, uint8_t first_code_byte)
{
    std::vector<uint8_t> zeros(vorn::hw::PlexnandImage::kMainBytes, 0);
    for (uint32_t page = 0; page < OEM_NAND_INFO_ZERO_PAGES; ++page)
        if (page != 2 || page2_zero)
            image.program(OEM_NAND_INFO_BLOCK, page, zeros.data(), 0, uint32_t(zeros.size()));
    std::vector<uint8_t> header(OEM_NAND_INFO_HEADER_SIZE, 'x');
    header[0] = first_code_byte, header[1] = 0xAA, header[2] = 0xAF, header[3] = 0x7E;
    std::memcpy(header.data() + OEM_NAND_INFO_PRODUCT_NUMBER_OFFSET, "PRODUCT-0042", 12);
    image.program(OEM_NAND_INFO_BLOCK, OEM_NAND_INFO_HEADER_PAGE, header.data(), 0, uint32_t(header.size()));
}

TEST(NandInfo, TheFactoryHeaderCountsOnlyWhenItsBlockIsAsProductionLeftIt)
{
    const struct {
        const char* what;
        bool page2_zero;
        uint8_t code;
        uint32_t result;
    } cases[] = {
        {"header in place", true, 0x7F, 1},
        {"page 2 erased", false, 0x7F, 0},
        {"wrong header code", true, 0x7E, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chip chip;
        {
            vorn::hw::PlexnandImage image = chip.open();
            write_factory_header(image, c.page2_zero, c.code);
        }
        EXPECT_TRUE(ran(run_on(chip, [&](Board&) {
            ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
            std::vector<uint8_t> header(OEM_NAND_INFO_HEADER_SIZE, 0x55);
            EXPECT_EQ(OemNandInfoRead(header.data()), c.result);
            if (c.result == 1) {
                EXPECT_EQ(header[0], 0x7F);
                EXPECT_EQ(std::string(reinterpret_cast<char*>(header.data()) + OEM_NAND_INFO_PRODUCT_NUMBER_OFFSET, 12),
                          "PRODUCT-0042");
            } else if (c.page2_zero) {
                EXPECT_EQ(header, std::vector<uint8_t>(OEM_NAND_INFO_HEADER_SIZE, 0)) << "a wrong code leaves zeros";
            }
        })));
    }
}

TEST(OemFlashServices, ARawPageReadFillsOnlyTheBytesAskedFor)
{
    Chip chip;
    {
        vorn::hw::PlexnandImage image = chip.open();
        write_factory_header(image, true, 0x7F);
    }
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        // A heap buffer of exactly the size asked for: a whole page copied into it would
        // be caught by the address sanitizer.
        std::vector<uint8_t> exact(OEM_NAND_INFO_HEADER_SIZE);
        EXPECT_EQ(
            tarvine_lld_read(OEM_NAND_INFO_BLOCK, OEM_NAND_INFO_HEADER_PAGE, uint32_t(exact.size()), exact.data()), 0);
        EXPECT_EQ(exact[0], 0x7F);
        std::vector<uint8_t> two_pages(4096 + 10);
        EXPECT_EQ(tarvine_lld_read(OEM_NAND_INFO_BLOCK, OEM_NAND_INFO_HEADER_PAGE - 1, uint32_t(two_pages.size()),
                                   two_pages.data()),
                  0);
        EXPECT_EQ(two_pages[4096], 0x7F) << "the second page's first bytes";
    })));
}

TEST(OemFlashServices, RawBlocksAreErasedProgrammedAndReadPageByPage)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        const uint32_t block = 500;
        const auto data = pattern(4096 + 1000, 2);
        ASSERT_EQ(tarvine_lld_erase(block, 1), 0);
        ASSERT_EQ(tarvine_lld_write(block, 2, uint32_t(data.size()), data.data()), 0);
        std::vector<uint8_t> back(2 * 4096);
        ASSERT_EQ(tarvine_lld_read(block, 2, uint32_t(back.size()), back.data()), 0);
        EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + long(data.size())), data);
        EXPECT_EQ(std::vector<uint8_t>(back.begin() + long(data.size()), back.end()),
                  std::vector<uint8_t>(back.size() - data.size(), 0xFF))
            << "a last partial page is programmed from a page of erased bytes";
        ASSERT_EQ(tarvine_lld_erase(block, 1), 0);
        ASSERT_EQ(tarvine_lld_read(block, 2, 4096, back.data()), 0);
        EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 4096), std::vector<uint8_t>(4096, 0xFF));
    })));
}

TEST(OemFlashServices, ControlCallsAnswerAsTheyShould)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        EXPECT_EQ(tarvine_bml_lock_op(100, 1, 4), TARVINE_BAD_LOCK_OPCODE);
        EXPECT_EQ(tarvine_ftl_init(), 0) << "once started, it stays started";
        EXPECT_EQ(Flash_Unlock(0), FLASH_SUCCESS);
        EXPECT_EQ(tarvine_block_size(), 64);
        EXPECT_EQ(tarvine_page_size(), 8);
        EXPECT_EQ(tarvine_is_page_erased(0x09700000 / 4096), 1);
        const auto data = pattern(4096, 1);
        ASSERT_EQ(Flash_Write_Data(data.data(), 0x09700000, 4096), FLASH_SUCCESS);
        EXPECT_EQ(tarvine_is_page_erased(0x09700000 / 4096), 0);
        EXPECT_EQ(tarvine_lld_chkbadblk(700), VLX_LLD_INIT_GOODBLOCK);
        EXPECT_NE(tarvine_retrieve_ID(), 0u);
        uint32_t dump_size = 0;
        EXPECT_EQ(tarvine_get_dumpsize(&dump_size), 0);
        EXPECT_GT(dump_size, 0u);
        uint32_t dumped = 0;
        EXPECT_EQ(tarvine_dump_img(&dumped), 0);
        EXPECT_GT(dumped, 0u);
        std::vector<uint8_t> otp(4096 + 48);
        EXPECT_EQ(tarvine_otp_read(0, otp.data()), 0);
    })));
}

}  // namespace
