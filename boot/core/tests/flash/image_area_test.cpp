// The compressed image reader's write and erase callbacks over the operating system's
// image area on the simulated chip: whole pages and units inside the area, nothing else.
#include "core/HalvoPakroB.h"
#include "core/NandFlashVLX.h"
#include "flash_run.h"

namespace {

using namespace flash_test;
using Bytes = std::vector<uint8_t>;

constexpr uint32_t kArea = PAKROB_FOTA_CODE_FLASH_START_ADDR;
constexpr uint32_t kAreaEnd = kArea + PAKROB_FOTA_CODE_IMAGE_SIZE;
constexpr uint32_t kPage = PAKROB_NAND_PAGE_SIZE, kUnit = PAKROB_NAND_BLOCK_SIZE;

TEST(ImageAreaCallbacks, PagesAreProgrammedAndUnitsErasedInsideTheArea)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        Bytes data = pattern(2 * kPage, 3);
        ASSERT_EQ(HalvoPakroBWriteData(kUnit + kPage, data.data(), uint32_t(data.size()), 0), 0);
        EXPECT_EQ(read_flash(kArea + kUnit + kPage, 2 * kPage), data);
        EXPECT_EQ(read_flash(kArea + kUnit, kPage), erased(kPage)) << "the page before is untouched";
        Bytes back(2 * kPage);
        ASSERT_EQ(HalvoPakroBReadData(kUnit + kPage, back.data(), uint32_t(back.size()), 0), 0);
        EXPECT_EQ(back, data);

        // The last page of the area takes a write; the unit is erased again.
        Bytes last = pattern(kPage, 4);
        ASSERT_EQ(HalvoPakroBWriteData(PAKROB_FOTA_CODE_IMAGE_SIZE - kPage, last.data(), kPage, 0), 0);
        EXPECT_EQ(read_flash(kAreaEnd - kPage, kPage), last);
        ASSERT_EQ(HalvoPakroBEraseBlock(1, 1, 0), 0);
        EXPECT_EQ(read_flash(kArea + kUnit, kUnit), erased(kUnit));
        ASSERT_EQ(HalvoPakroBEraseBlock(PAKROB_FOTA_CODE_IMAGE_SIZE / kUnit - 1, 1, 0), 0);
        EXPECT_EQ(read_flash(kAreaEnd - kPage, kPage), erased(kPage));

        // Slot 1 has no flash behind it: it succeeds without writing.
        ASSERT_EQ(HalvoPakroBWriteData(0, data.data(), kPage, 1), 0);
        ASSERT_EQ(HalvoPakroBEraseBlock(0, 1, 1), 0);
        EXPECT_EQ(read_flash(kArea, kPage), erased(kPage));
    })));
}

TEST(ImageAreaCallbacks, RequestsNotInWholePagesOrBeyondTheAreaAreRefused)
{
    Chip chip;
    EXPECT_TRUE(ran(run_on(chip, [](Board&) {
        ASSERT_EQ(Flash_Init(0), FLASH_SUCCESS);
        // What lies just behind the area, which no refused request may change.
        Bytes behind = pattern(kPage, 5);
        ASSERT_EQ(Flash_Write_Data(behind.data(), kAreaEnd, kPage), FLASH_SUCCESS);
        Bytes data = pattern(2 * kPage, 6);
        struct WriteCase {
            const char* what;
            uint32_t addr, size, slot;
        };
        const WriteCase writes[] = {
            {"an address inside a page", 0x800, kPage, 0},
            {"a size that is not whole pages", 0, kPage + 0x200, 0},
            {"a slot the reader does not have", 0, kPage, 2},
            {"the last page and the one after the area", PAKROB_FOTA_CODE_IMAGE_SIZE - kPage, 2 * kPage, 0},
            {"an address past the area", PAKROB_FOTA_CODE_IMAGE_SIZE, kPage, 0},
            {"an address that wraps", 0xFFFFF000u, 2 * kPage, 0},
        };
        for (const WriteCase& c : writes) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(HalvoPakroBWriteData(c.addr, data.data(), c.size, c.slot), -1);
        }
        struct EraseCase {
            const char* what;
            uint32_t start, count, slot;
        };
        const uint32_t units = PAKROB_FOTA_CODE_IMAGE_SIZE / kUnit;
        const EraseCase erases[] = {
            {"the last unit and the one after the area", units - 1, 2, 0},
            {"a unit past the area", units, 1, 0},
            {"a count that wraps", 1, 0xFFFFFFFFu, 0},
            {"a slot the reader does not have", 0, 1, 2},
        };
        for (const EraseCase& c : erases) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(HalvoPakroBEraseBlock(c.start, c.count, c.slot), -1);
        }
        EXPECT_EQ(read_flash(kArea, kPage), erased(kPage));
        EXPECT_EQ(read_flash(kArea + 0x800, kPage), erased(kPage));
        EXPECT_EQ(read_flash(kAreaEnd, kPage), behind) << "the area's neighbour kept its data";
    })));
}

}  // namespace
