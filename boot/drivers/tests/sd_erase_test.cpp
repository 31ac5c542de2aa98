// The whole-device erase of the managed NAND.
#include "sd_test_fixture.h"

#include <algorithm>

namespace {

class SdEraseTest : public SdTest {
protected:
    size_t count_sent(uint8_t index, size_t from)
    {
        const auto sent = issued_since(SD_CHANNEL_0, from);
        return size_t(
            std::count_if(sent.begin(), sent.end(), [&](const SdHost::Issued& i) { return i.index == index; }));
    }
};

TEST_F(SdEraseTest, EraseAllLeavesTheDeviceErasedAndSucceedsInOnePass)
{
    insert(SD_CHANNEL_0, SdCard::Kind::Emmc, 4 * kGiB);
    const std::vector<uint8_t> pattern(4096, 0x5C);
    const uint64_t places[] = {0, 1 * kGiB + 12345, 4 * kGiB - 4096};
    for (uint64_t at : places)
        fill_image(SD_CHANNEL_0, at, pattern);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);

    const size_t before = host(SD_CHANNEL_0).issued().size();
    EXPECT_EQ(SDHC_EraseAll(), 0);
    EXPECT_EQ(count_sent(38, before), 1u);
    const auto sent = issued_since(SD_CHANNEL_0, before);
    EXPECT_EQ(sent[0].index, 35);
    EXPECT_EQ(sent[0].arg, 0u);
    EXPECT_EQ(sent[1].index, 36);
    EXPECT_EQ(sent[1].arg, 8388607u);  // the last sector
    for (uint64_t at : places)
        EXPECT_EQ(image(SD_CHANNEL_0, at, pattern.size()), std::vector<uint8_t>(pattern.size(), 0)) << at;
    EXPECT_EQ(host(SD_CHANNEL_0).card()->state(), SdCard::kTran);
}

TEST_F(SdEraseTest, ByteAddressedDeviceIsErasedByByteAddresses)
{
    insert(SD_CHANNEL_0, SdCard::Kind::Emmc, 2 * kGiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);
    ASSERT_EQ(SD_MEM_Phy[SD_CHANNEL_0].uMMC_Total_Block_Count, 4194304u);
    const size_t before = host(SD_CHANNEL_0).issued().size();
    EXPECT_EQ(SDHC_EraseAll(), 0);
    const auto sent = issued_since(SD_CHANNEL_0, before);
    EXPECT_EQ(sent[0].arg, 0u);
    EXPECT_EQ(sent[1].arg, 2147483647u);
}

TEST_F(SdEraseTest, CardThatStopsAnsweringAfterTheEraseEndsInAFailure)
{
    insert(SD_CHANNEL_0, SdCard::Kind::Emmc, 4 * kGiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);
    host(SD_CHANNEL_0).inject(13, SdHost::Fault::CommandTimeout, 100000);
    const size_t before = host(SD_CHANNEL_0).issued().size();
    EXPECT_EQ(SDHC_EraseAll(), -1);
    EXPECT_EQ(count_sent(38, before), EMMC_ERASE_RETRY_COUNT);
    EXPECT_EQ(error_codes(SD_CHANNEL_0).back(), 138u);
}

TEST_F(SdEraseTest, FailedEraseCommandIsNotASuccess)
{
    insert(SD_CHANNEL_0, SdCard::Kind::Emmc, 4 * kGiB);
    ASSERT_EQ(SDHC_Open(SD_CHANNEL_0), SDHC_SUCCESS);
    host(SD_CHANNEL_0).inject(38, SdHost::Fault::CommandTimeout, 4 * EMMC_ERASE_RETRY_COUNT);
    EXPECT_EQ(SDHC_EraseAll(), -1);
}

TEST_F(SdEraseTest, EraseNeedsAnOpenDevice)
{
    EXPECT_EQ(SDHC_EraseAll(), -1);
    EXPECT_EQ(error_codes(SD_CHANNEL_0).back(), 99u);
}

}  // namespace
