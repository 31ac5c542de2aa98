#include "base/le_bytes.h"
#include "ftl/testing/bml_test_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kHeader = 35652, kPageDump = 4224, kBlockDump = 64 * kPageDump;

// A piece of the stream against the cells of one block of the image.
::testing::AssertionResult block_matches(const std::string& image, uint32_t nBlock, const uint8_t* pPiece)
{
    hw::PlexnandImage cells(image);
    uint8_t page[kPageDump];
    for (uint32_t pg = 0; pg < 64; ++pg) {
        cells.read_page(nBlock, pg, page);
        if (std::memcmp(page, pPiece + pg * kPageDump, kPageDump) != 0)
            return ::testing::AssertionFailure() << "block " << nBlock << " page " << pg << " differs";
    }
    return ::testing::AssertionSuccess();
}

class BmlDump : public ::testing::Test {
protected:
    void SetUp() override
    {
        run_checked(phone_, image_.path(), [](Board&) {
            ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
            ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
            ASSERT_EQ(write_pages(0, 3), VLX_BML_SUCCESS);
            std::vector<uint8_t> otp = page_pattern(99);
            ASSERT_EQ(VLX_BML_OTPWrite(0, 2, 1, otp.data(), nullptr, 0), VLX_BML_SUCCESS);
            ASSERT_EQ(VLX_BML_Close(0, 0), VLX_BML_SUCCESS);
        });
    }
    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(BmlDump, SizeOfAWholeVolumeDump)
{
    run_checked(phone_, image_.path(), [](Board&) {
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        uint32_t nSize = 0;
        ASSERT_EQ(VLX_BML_GetDumpSize(0, &nSize), VLX_BML_SUCCESS);
        EXPECT_EQ(nSize, 553954116u);  // header + OTP block + 2,048 blocks
        EXPECT_EQ(VLX_BML_GetDumpSize(0, nullptr), VLX_BML_INVALID_PARAM);
        EXPECT_EQ(VLX_BML_GetDumpSize(2, &nSize), VLX_BML_INVALID_PARAM);
    });
}

TEST_F(BmlDump, AVolumeDumpStartsWithItsHeaderThenTheOtpAndDataBlocksAsTheCellsHoldThem)
{
    const std::string path = image_.path();
    run_checked(phone_, path, [&](Board&) {
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_Open(0, 0), VLX_BML_SUCCESS);
        std::vector<uint8_t> buf(kHeader + kBlockDump);
        uint32_t n = 0;
        EXPECT_EQ(VLX_BML_Dump(0, 3, 0, nullptr, buf.data(), &n), VLX_BML_INVALID_PARAM);
        EXPECT_EQ(VLX_BML_Dump(0, VLX_DUMP_PARTITION, 0, nullptr, buf.data(), &n), VLX_BML_INVALID_PARAM);
        ASSERT_EQ(VLX_BML_Dump(0, VLX_DUMP_VOLUME, 0, nullptr, buf.data(), &n), VLX_BML_DUMP_INCOMPLETE);
        ASSERT_EQ(n, kHeader);
        EXPECT_EQ(0, std::memcmp(buf.data(), "VLXDHSIG", 8));
        EXPECT_EQ(le32_get(&buf[8]), 2048u);  // SLC blocks of device 0, die 0 (16 bits) and die 1 (0)
        EXPECT_EQ(le32_get(&buf[16]), 0x01000000u);
        EXPECT_EQ(le32_get(&buf[20]), 0x01010100u);
        EXPECT_EQ(le32_get(&buf[24]), 1u);
        EXPECT_EQ(le32_get(&buf[28]), 1u);
        EXPECT_EQ(le32_get(&buf[32]), 0xB0000000u);
        EXPECT_EQ(le32_get(&buf[80]), 24u);
        const uint8_t* die = &buf[84];
        EXPECT_EQ(le32_get(die + 0), kHeader);                // the die's part starts after the header
        EXPECT_EQ(le32_get(die + 16), kBlockDump);            // its OTP block
        EXPECT_EQ(le32_get(die + 24), 0u);                    // no partition-lock block
        EXPECT_EQ(le32_get(die + 28), kHeader + kBlockDump);  // data area
        EXPECT_EQ(le32_get(die + 32), 2048u * kBlockDump);
        EXPECT_EQ(le32_get(die + 36), 1u);  // one entry: the whole die
        EXPECT_EQ(le32_get(die + 40), 0u);
        EXPECT_EQ(le32_get(die + 44), 2048u);
        EXPECT_EQ(le32_get(die + 52), kHeader + kBlockDump);
        EXPECT_EQ(le32_get(die + 8880), 553954116u);
        EXPECT_EQ(le32_get(&buf[84 + 8892]), 0u) << "no second die";

        n = 0;
        ASSERT_EQ(VLX_BML_Dump(0, VLX_DUMP_VOLUME, 1, nullptr, buf.data(), &n), VLX_BML_DUMP_INCOMPLETE);
        ASSERT_EQ(n, kBlockDump);
        hw::PlexnandImage cells(path);
        EXPECT_TRUE(block_matches(path, cells.otp_block(), buf.data()));
        n = 0;
        ASSERT_EQ(VLX_BML_Dump(0, VLX_DUMP_VOLUME, 1, nullptr, buf.data(), &n), VLX_BML_DUMP_INCOMPLETE);
        EXPECT_EQ(n, 0u) << "no partition-lock block on this part";
        for (uint32_t b = 0; b < 3; ++b) {
            n = 0;
            ASSERT_EQ(VLX_BML_Dump(0, VLX_DUMP_VOLUME, 1, nullptr, buf.data(), &n), VLX_BML_DUMP_INCOMPLETE);
            ASSERT_EQ(n, kBlockDump);
            EXPECT_TRUE(block_matches(path, b, buf.data()));
        }
    });
}

TEST_F(BmlDump, APartitionDumpListsThePartitionsThenTheReservoir)
{
    run_checked(phone_, image_.path(), [&](Board&) {
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        ASSERT_EQ(VLX_BML_Open(0, 0), VLX_BML_SUCCESS);
        VLXDumpPEList list{};
        list.nNumOfPEntry = 1;
        list.stPEntry[0] = three_partitions().stPEntry[1];  // units 10..29
        std::vector<uint8_t> buf(kHeader + kBlockDump);
        uint32_t n = 0;
        ASSERT_EQ(VLX_BML_Dump(0, VLX_DUMP_PARTITION, 0, &list, buf.data(), &n), VLX_BML_DUMP_INCOMPLETE);
        const uint8_t* die = &buf[84];
        ASSERT_EQ(le32_get(die + 36), 2u);
        EXPECT_EQ(le32_get(die + 40), 10u);
        EXPECT_EQ(le32_get(die + 44), 20u);
        EXPECT_EQ(le32_get(die + 52), kHeader + kBlockDump);
        EXPECT_EQ(le32_get(die + 60), 2004u);
        EXPECT_EQ(le32_get(die + 64), 44u);
        EXPECT_EQ(le32_get(die + 72), kHeader + kBlockDump + 20 * kBlockDump);
        EXPECT_EQ(le32_get(die + 32), 64u * kBlockDump);
    });
}

TEST_F(BmlDump, AReservoirDumpRunsToItsEnd)
{
    const std::string path = image_.path();
    run_checked(phone_, path, [&](Board&) {
        ASSERT_EQ(VLX_BML_Init(0), VLX_BML_SUCCESS);
        std::vector<uint8_t> buf(kHeader + kBlockDump);
        uint32_t n = 0;
        ASSERT_EQ(VLX_BML_Dump(0, VLX_DUMP_RESERVOIR_ONLY, 0, nullptr, buf.data(), &n), VLX_BML_DUMP_INCOMPLETE);
        EXPECT_EQ(le32_get(&buf[84 + 36]), 1u);
        EXPECT_EQ(le32_get(&buf[84 + 40]), 2004u);
        EXPECT_EQ(le32_get(&buf[84 + 44]), 44u);
        std::vector<uint32_t> sizes;
        VLXResult r;
        do {
            n = 0;
            r = VLX_BML_Dump(0, VLX_DUMP_RESERVOIR_ONLY, 1, nullptr, buf.data(), &n);
            sizes.push_back(n);
            if (n == kBlockDump && sizes.size() > 2) {
                EXPECT_TRUE(block_matches(path, 2004 + uint32_t(sizes.size()) - 3, buf.data()));
            }
        } while (r == VLX_BML_DUMP_INCOMPLETE && sizes.size() < 100);
        EXPECT_EQ(r, VLX_BML_DUMP_COMPLETE);
        // OTP block, no partition-lock block, 44 reservoir blocks, the end of the die.
        ASSERT_EQ(sizes.size(), 47u);
        EXPECT_EQ(sizes[0], kBlockDump);
        EXPECT_EQ(sizes[1], 0u);
        EXPECT_EQ(sizes[46], 0u);
        EXPECT_EQ(VLX_BML_FlushOp(0, 0), VLX_BML_VOLUME_NOT_OPENED) << "a closed volume stays closed";
    });
}

}  // namespace
}  // namespace vorn::ftl_test
