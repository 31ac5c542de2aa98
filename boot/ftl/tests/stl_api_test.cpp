// The public calls of the sector layer: bad input gives its status word and changes
// nothing; partitions are opened, closed, locked and made read-only as the calls say.
#include "stl_api_support.h"
#include "base/le_bytes.h"

#include <functional>

namespace vorn::ftl_test {
namespace {

using hw::Board;

constexpr uint32_t kApiUnits = 60;

class StlApi : public ::testing::Test {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

struct BadCall {
    const char* what;
    std::function<VLXResult(uint32_t nTotal, uint8_t* pBuf)> call;
    VLXResult expected;
};

TEST_F(StlApi, EveryCallRefusesBeforeInitialisation)
{
    run_checked(phone_, image_.path(), [](Board&) {
        uint8_t buf[kSct] = {};
        VLXStlInfo info{};
        const VLXStlFmtInfo fi{};
        EXPECT_EQ(VLX_STL_Read(0, P20, 0, 1, buf), VLX_STL_CRITICAL_ERROR);
        EXPECT_EQ(VLX_STL_Write(0, P20, 0, 1, buf, 0), VLX_STL_CRITICAL_ERROR);
        EXPECT_EQ(VLX_STL_Delete(0, P20, 0, 1), VLX_STL_CRITICAL_ERROR);
        EXPECT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_CRITICAL_ERROR);
        EXPECT_EQ(VLX_STL_Format(0, P20, &fi), VLX_STL_CRITICAL_ERROR);
        EXPECT_EQ(VLX_STL_Init(), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_Init(), VLX_STL_ALREADY_INITIALIZED);
    });
}

TEST_F(StlApi, BadInputGivesItsStatusAndWritesNothing)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kApiUnits, &info), VLX_STL_SUCCESS);
        const uint32_t nTotal = info.nTotalLogScts;
        // A known pattern at both ends of the partition, to see that nothing moved.
        std::mt19937 rng(5);
        const auto head = sector_data(rng, 64), tail = sector_data(rng, 64);
        ASSERT_EQ(VLX_STL_Write(0, P20, 0, 64, head.data(), 0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Write(0, P20, nTotal - 64, 64, tail.data(), 0), VLX_STL_SUCCESS);
        std::vector<uint8_t> big(size_t(128) * kSct, 0x5A);
        const BadCall calls[] = {
            {"volume 2", [](uint32_t, uint8_t* b) { return VLX_STL_Write(2, P20, 0, 1, b, 0); },
             VLX_STL_INVALID_VOLUME_ID},
            {"partition id 19", [](uint32_t, uint8_t* b) { return VLX_STL_Write(0, 19, 0, 1, b, 0); },
             VLX_STL_INVALID_PARTITION_ID},
            {"partition id 28", [](uint32_t, uint8_t* b) { return VLX_STL_Read(0, 28, 0, 1, b); },
             VLX_STL_INVALID_PARTITION_ID},
            {"partition not in the table", [](uint32_t, uint8_t* b) { return VLX_STL_Write(0, 21, 0, 1, b, 0); },
             VLX_STL_PARTITION_NOT_OPENED},
            {"zero sectors written", [](uint32_t, uint8_t* b) { return VLX_STL_Write(0, P20, 0, 0, b, 0); },
             VLX_STL_INVALID_PARAM},
            {"zero sectors read", [](uint32_t, uint8_t* b) { return VLX_STL_Read(0, P20, 0, 0, b); },
             VLX_STL_INVALID_PARAM},
            {"zero sectors deleted", [](uint32_t, uint8_t*) { return VLX_STL_Delete(0, P20, 0, 0); },
             VLX_STL_INVALID_PARAM},
            {"first sector past the end", [](uint32_t n, uint8_t* b) { return VLX_STL_Write(0, P20, n, 1, b, 0); },
             VLX_STL_INVALID_PARAM},
            {"run over the end", [](uint32_t n, uint8_t* b) { return VLX_STL_Write(0, P20, n - 64, 128, b, 0); },
             VLX_STL_INVALID_PARAM},
            {"delete over the end", [](uint32_t n, uint8_t*) { return VLX_STL_Delete(0, P20, n - 64, 128); },
             VLX_STL_INVALID_PARAM},
            {"read over the end", [](uint32_t n, uint8_t* b) { return VLX_STL_Read(0, P20, n - 1, 2, b); },
             VLX_STL_INVALID_PARAM},
            {"sector count that wraps",
             [](uint32_t, uint8_t* b) { return VLX_STL_Write(0, P20, 8, 0xFFFFFFFFu, b, 0); }, VLX_STL_INVALID_PARAM},
            {"no buffer to write", [](uint32_t, uint8_t*) { return VLX_STL_Write(0, P20, 0, 1, nullptr, 0); },
             VLX_STL_INVALID_PARAM},
            {"no buffer to read into", [](uint32_t, uint8_t*) { return VLX_STL_Read(0, P20, 0, 1, nullptr); },
             VLX_STL_INVALID_PARAM},
            {"hot and cold at once",
             [](uint32_t, uint8_t* b) {
                 return VLX_STL_Write(0, P20, 0, 1, b, VLX_STL_FLAG_WRITE_HOT_DATA | VLX_STL_FLAG_WRITE_COLD_DATA);
             },
             VLX_STL_INVALID_PARAM_FLAG},
            {"unknown control code",
             [](uint32_t, uint8_t* b) { return VLX_STL_IOCtl(0, P20, 0x77, nullptr, 0, b, 4, nullptr); },
             VLX_STL_INVALID_PARAM},
            {"control code without an out buffer",
             [](uint32_t, uint8_t*) {
                 return VLX_STL_IOCtl(0, P20, VLX_STL_IOCTL_PAGE_SIZE, nullptr, 0, nullptr, 4, nullptr);
             },
             VLX_STL_INVALID_PARAM},
            {"open flag 0x20",
             [](uint32_t, uint8_t*) {
                 VLXStlInfo i{};
                 return VLX_STL_Open(0, P20, &i, 0x20);
             },
             VLX_STL_INVALID_PARAM},
            {"second open",
             [](uint32_t, uint8_t*) {
                 VLXStlInfo i{};
                 return VLX_STL_Open(0, P20, &i, 0);
             },
             VLX_STL_PARTITION_ALREADY_OPENED},
        };
        for (const BadCall& c : calls)
            EXPECT_EQ(c.call(nTotal, big.data()), c.expected) << c.what;
        std::vector<uint8_t> got(size_t(64) * kSct);
        ASSERT_EQ(VLX_STL_Read(0, P20, 0, 64, got.data()), VLX_STL_SUCCESS);
        EXPECT_EQ(got, head);
        ASSERT_EQ(VLX_STL_Read(0, P20, nTotal - 64, 64, got.data()), VLX_STL_SUCCESS);
        EXPECT_EQ(got, tail);
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_Read(0, P20, 0, 1, got.data()), VLX_STL_PARTITION_NOT_OPENED);
        EXPECT_EQ(VLX_STL_Write(0, P20, 0, 1, got.data(), 0), VLX_STL_PARTITION_NOT_OPENED);
        EXPECT_EQ(VLX_STL_Close(0, P20), VLX_STL_PARTITION_NOT_OPENED);
    });
}

TEST_F(StlApi, LockedAndReadOnlyPartitionsStillRead)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kApiUnits, &info), VLX_STL_SUCCESS);
        std::mt19937 rng(9);
        const auto data = sector_data(rng, 16);
        ASSERT_EQ(VLX_STL_Write(0, P20, 40, 16, data.data(), 0), VLX_STL_SUCCESS);
        std::vector<uint8_t> got(data.size());

        ASSERT_EQ(VLX_STL_ChangePartAttr(0, P20, VLX_STL_FLAG_OPEN_READONLY), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_Write(0, P20, 40, 16, data.data(), 0), VLX_STL_PARTITION_READ_ONLY);
        EXPECT_EQ(VLX_STL_Delete(0, P20, 40, 16), VLX_STL_PARTITION_READ_ONLY);
        ASSERT_EQ(VLX_STL_Read(0, P20, 40, 16, got.data()), VLX_STL_SUCCESS);
        EXPECT_EQ(got, data);
        ASSERT_EQ(VLX_STL_ChangePartAttr(0, P20, VLX_STL_FLAG_OPEN_READWRITE), VLX_STL_SUCCESS);

        EXPECT_EQ(VLX_STL_LockPartition(16), VLX_STL_INVALID_PARAM);
        ASSERT_EQ(VLX_STL_LockPartition(0), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_Write(0, P20, 40, 16, data.data(), 0), VLX_STL_PARTITION_LOCKED);
        EXPECT_EQ(VLX_STL_Delete(0, P20, 40, 16), VLX_STL_PARTITION_LOCKED);
        ASSERT_EQ(VLX_STL_Read(0, P20, 40, 16, got.data()), VLX_STL_SUCCESS);
        EXPECT_EQ(got, data);
        // The last close ends the lock.
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Open(0, P20, &info, 0), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_Write(0, P20, 40, 16, data.data(), 0), VLX_STL_SUCCESS);
        ASSERT_EQ(VLX_STL_Close(0, P20), VLX_STL_SUCCESS);
    });
}

TEST_F(StlApi, ControlCodesAnswerFromThePartition)
{
    run_checked(phone_, image_.path(), [](Board&) {
        VLXStlInfo info{};
        ASSERT_EQ(stl_bring_up(kApiUnits, &info), VLX_STL_SUCCESS);
        uint8_t out[4] = {};
        uint32_t nRet = 0;
        ASSERT_EQ(VLX_STL_IOCtl(0, P20, VLX_STL_IOCTL_PAGE_SIZE, nullptr, 0, out, 4, &nRet), VLX_STL_SUCCESS);
        EXPECT_EQ(le32_get(out), 4096u);
        EXPECT_EQ(nRet, 4u);
        ASSERT_EQ(VLX_STL_IOCtl(0, P20, VLX_STL_IOCTL_LOG_SECTS, nullptr, 0, out, 4, &nRet), VLX_STL_SUCCESS);
        EXPECT_EQ(le32_get(out), info.nTotalLogScts);
        ASSERT_EQ(VLX_STL_IOCtl(0, P20, VLX_STL_IOCTL_GET_WL_THRESHOLD, nullptr, 0, out, 4, &nRet), VLX_STL_SUCCESS);
        EXPECT_EQ(le32_get(out), 2000u);
        for (uint32_t nCode : {VLX_STL_IOCTL_RESET_STATS, VLX_STL_IOCTL_GET_STATS, VLX_STL_IOCTL_FLUSH_WB})
            EXPECT_EQ(VLX_STL_IOCtl(0, P20, nCode, nullptr, 0, out, 4, &nRet), VLX_STL_ERROR);
        // The partition of 60 units: 4 root blocks, 16 meta blocks, a buffer block and 10 free blocks.
        EXPECT_EQ(info.nTotalLogUnits, kApiUnits - 4 - 16 - 11);
        EXPECT_EQ(info.nTotalLogScts, info.nTotalLogUnits * 512);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
