#include "ftl/testing/bml_test_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

TEST(BmlVolume, FormatsThenReopensWithTheTableAndTheData)
{
    ScratchImage image;
    hw::Phone phone;
    run_checked(phone, image.path(), [](Board&) {
        ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_EQ(write_pages(640, 70), VLX_BML_SUCCESS);
        EXPECT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(640, 70));
        EXPECT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
    });
    run_checked(phone, image.path(), [](Board&) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXPartI pi{};
        ASSERT_EQ(VLX_BML_GetFullPartI(0, &pi), VLX_BML_SUCCESS);
        EXPECT_EQ(pi.nNumOfPartEntry, 3u);
        EXPECT_EQ(pi.stPEntry[2].nID, 20);
        EXPECT_EQ(0, std::memcmp(pi.aSig, "VLXPARTI", 8));
        EXPECT_TRUE(pages_read_back(640, 70));
        VLXVolSpec spec{};
        ASSERT_EQ(VLX_BML_GetVolSpec(0, &spec, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(spec.nNumOfUsUnits, 2004);
        EXPECT_EQ(spec.nPgsPerSLCUnit, 64);
        EXPECT_EQ(spec.nSizeOfDumpBuf, 270336u);
        EXPECT_EQ(spec.nRsvrBlksPerDie, 40);
        EXPECT_EQ(spec.bVolOpen, 1u);
    });
}

}  // namespace
}  // namespace vorn::ftl_test

namespace vorn::ftl_test {
namespace {

TEST(BmlVolume, TwoDiePartInterleavesPagesOverBothDies)
{
    ScratchImage image(2);
    {
        hw::PlexnandImage cells = image.open();
        cells.mark_factory_bad(2048 + 7);  // unit 7 on die 1
    }
    hw::Phone phone;
    run_checked(phone, image.path(), [](hw::Board&) {
        ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        VLXVolSpec spec{};
        ASSERT_EQ(VLX_BML_GetVolSpec(0, &spec, 0), VLX_BML_SUCCESS);
        EXPECT_EQ(spec.nNumOfWays, 2);
        EXPECT_EQ(spec.nPgsPerSLCUnit, 128);
        EXPECT_EQ(spec.nNumOfUsUnits, 2004);
        EXPECT_EQ(spec.nDiesPerDev, 2);
        EXPECT_EQ(write_pages(7 * 128, 10), VLX_BML_SUCCESS);
        EXPECT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
    });
    run_checked(phone, image.path(), [](hw::Board&) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        EXPECT_TRUE(pages_read_back(7 * 128, 10));
    });
    hw::PlexnandImage cells = image.open();
    EXPECT_FALSE(cells.page_blank(7, 4)) << "even pages on die 0";
    EXPECT_TRUE(cells.page_blank(2048 + 7, 2)) << "odd pages went to the replacement of die 1's bad block";
}

}  // namespace
}  // namespace vorn::ftl_test
