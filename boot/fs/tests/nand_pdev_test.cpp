// The NAND block device over a formatted sector partition of the simulated chip, through the
// driver table and the device layer.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ftl/testing/bml_test_support.h"
#include "ftl/VLX_STL.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_pdev_nand_vlx.h"
#include "fs/qtl4_storage.h"

namespace {
using namespace vorn::ftl_test;

std::vector<uint8_t> Random(size_t n, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(n);
    for (uint8_t& b : v)
        b = static_cast<uint8_t>(rng());
    return v;
}

class NandPdevTest : public ::testing::Test {
protected:
    // Runs `body` in a phone whose chip holds a volume with a freshly formatted partition 20.
    void OnFormattedPartition(const std::function<void(t_physical_device_op&)>& body)
    {
        run_checked(phone_, image_.path(), [&](vorn::hw::Board&) {
            ASSERT_EQ(format_volume(three_partitions()), VLX_BML_SUCCESS);
            ASSERT_EQ(qtl4_pdev_nand_vlx_stl_format(), 0);
            t_physical_device_op op{};
            ASSERT_EQ(qtl4_pdev_nand_vlx_get_op(&op), 0);
            ASSERT_EQ(op.pfInit(op.pUser), 0);
            body(op);
        });
    }

    ScratchImage image_;
    vorn::hw::Phone phone_;
};

TEST_F(NandPdevTest, OpenReportsThePartitionInWholePages)
{
    OnFormattedPartition([](t_physical_device_op& op) {
        t_physical_device_info info{};
        EXPECT_EQ(op.pfReadStatus(&info, op.pUser), QTL4_EIO);
        ASSERT_EQ(op.pfOpen(op.pUser), 0);
        EXPECT_EQ(op.pfOpen(op.pUser), 0);
        EXPECT_EQ(op.pfReadStatus(nullptr, op.pUser), QTL4_EINVAL);
        ASSERT_EQ(op.pfReadStatus(&info, op.pUser), 0);
        EXPECT_EQ(std::u16string(info.szDeviceName), u"/dev/nf");
        EXPECT_EQ(info.dwSectorSize, 512u);
        EXPECT_EQ(info.dwOptimalIOSize, 8u);
        EXPECT_EQ(info.dwSectorCount % 8, 0u);
        EXPECT_EQ(info.dwSectorCount, Qtl4GetTotalLogScts() - Qtl4GetTotalLogScts() % 8);
        EXPECT_EQ(info.dwEndSector, info.dwSectorCount - 1);
        EXPECT_EQ(info.dwFlag, QTL4_PDEV_ERASE | QTL4_PDEV_STATE_INIT | QTL4_PDEV_STATE_OPEN);
        ASSERT_EQ(op.pfClose(op.pUser), 0);
        EXPECT_EQ(op.pfReadStatus(&info, op.pUser), QTL4_EIO);
        EXPECT_EQ(op.pfIoctl(0x1234, nullptr, op.pUser), QTL4_EINVAL);
    });
}

// Data written through the device layer survives closing the partition and a new power-on.
TEST_F(NandPdevTest, WritesReadBackThroughTheDeviceLayerAfterPowerOn)
{
    const std::vector<uint8_t> data = Random(37 * 512, 5);
    OnFormattedPartition([&](t_physical_device_op& op) {
        PdevInitialize();
        LdevInitialize();
        StgInitialize();
        ASSERT_EQ(StgOpenDevice(&op, true, true), 0);
        BLOCK_DEVICE* device = nullptr;
        ASSERT_EQ(StgRegisterDevice(u"/dev/nf", &op, 0, &device), 0);
        LOGICAL_DISK* disk = PdevFindLogicalDisk(device, QTL4_WHOLE_LDEV_INDEX);
        std::vector<uint8_t> buf = data;
        ASSERT_EQ(LdevReadWriteSectors(disk, 1003, 37, buf.data(), LDEV_WRITE), FERROR_NO_ERROR);
        ASSERT_EQ(op.pfClose(op.pUser), 0);
    });
    run_checked(phone_, image_.path(), [&](vorn::hw::Board&) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        t_physical_device_op op{};
        ASSERT_EQ(qtl4_pdev_nand_vlx_get_op(&op), 0);
        ASSERT_EQ(op.pfInit(op.pUser), 0);
        ASSERT_EQ(op.pfOpen(op.pUser), 0);
        std::vector<uint8_t> back(data.size());
        ASSERT_EQ(op.pfReadSector(1003, back.data(), 37, 0, op.pUser), 37);
        EXPECT_EQ(back, data);
    });
}

TEST_F(NandPdevTest, RequestsPastTheEndAreRefused)
{
    OnFormattedPartition([](t_physical_device_op& op) {
        ASSERT_EQ(op.pfOpen(op.pUser), 0);
        t_physical_device_info info{};
        ASSERT_EQ(op.pfReadStatus(&info, op.pUser), 0);
        std::vector<uint8_t> buf(16 * 512, 0x5A);
        const uint32_t last = Qtl4GetTotalLogScts() - 1;
        EXPECT_EQ(op.pfWriteSector(last, buf.data(), 2, 0, op.pUser), QTL4_EIO);
        EXPECT_EQ(op.pfReadSector(last, buf.data(), 2, 0, op.pUser), QTL4_EIO);
        EXPECT_EQ(op.pfEraseSector(last, 2, op.pUser), QTL4_EINVAL);
        EXPECT_EQ(op.pfWriteSector(last, buf.data(), 1, 0, op.pUser), 1);
        EXPECT_EQ(op.pfWriteSector(0, buf.data(), 0, 0, op.pUser), QTL4_EIO);
    });
}

// Writes that the switch keeps from the flash say so; reads go on, erases are skipped.
TEST_F(NandPdevTest, DisabledIoFailsWritesAndKeepsTheFlash)
{
    OnFormattedPartition([](t_physical_device_op& op) {
        ASSERT_EQ(op.pfOpen(op.pUser), 0);
        const std::vector<uint8_t> kept = Random(16 * 512, 1);
        std::vector<uint8_t> buf = kept;
        ASSERT_EQ(op.pfWriteSector(64, buf.data(), 16, 0, op.pUser), 16);
        qtl4_pdev_nand_vlx_disable_io();
        EXPECT_FALSE(qtl4_pdev_nand_vlx_io_is_enabled());
        std::vector<uint8_t> other = Random(16 * 512, 2);
        EXPECT_EQ(op.pfWriteSector(64, other.data(), 16, 0, op.pUser), QTL4_EIO);
        EXPECT_EQ(op.pfEraseSector(64, 16, op.pUser), 16);
        std::vector<uint8_t> back(kept.size());
        ASSERT_EQ(op.pfReadSector(64, back.data(), 16, 0, op.pUser), 16);
        EXPECT_EQ(back, kept);
        qtl4_pdev_nand_vlx_enable_io();
        EXPECT_TRUE(qtl4_pdev_nand_vlx_io_is_enabled());
        EXPECT_EQ(op.pfWriteSector(64, other.data(), 16, 0, op.pUser), 16);
    });
}

TEST_F(NandPdevTest, CountersGrowOnlyWhileLoggingIsOn)
{
    OnFormattedPartition([](t_physical_device_op& op) {
        ASSERT_EQ(op.pfOpen(op.pUser), 0);
        std::vector<uint8_t> buf(8 * 512, 1);
        qtl4_pdev_nand_vlx_init_stat();
        op.pfWriteSector(0, buf.data(), 8, 0, op.pUser);
        qtl4_pdev_nand_vlx_log_onoff(true);
        op.pfWriteSector(0, buf.data(), 3, 0, op.pUser);
        op.pfReadSector(0, buf.data(), 5, 0, op.pUser);
        op.pfEraseSector(0, 2, op.pUser);
        qtl4_pdev_nand_vlx_log_onoff(false);
        op.pfReadSector(0, buf.data(), 8, 0, op.pUser);
        uint32_t writes = 0, reads = 0, deletes = 0;
        EXPECT_EQ(qtl4_pdev_nand_vlx_get_access_stat(&writes, &reads, &deletes), 0);
        EXPECT_EQ(writes, 3u);
        EXPECT_EQ(reads, 5u);
        EXPECT_EQ(deletes, 2u);
    });
}

TEST(NandPdevTable, NullTableIsRefused)
{
    EXPECT_EQ(qtl4_pdev_nand_vlx_get_op(nullptr), QTL4_EINVAL);
    EXPECT_EQ(qtl4_pdev_nand_vlx_get_op1(nullptr), QTL4_EINVAL);
}

}  // namespace
