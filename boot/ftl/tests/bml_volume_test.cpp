#include "bml_test_support.h"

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

} // namespace
} // namespace vorn::ftl_test
