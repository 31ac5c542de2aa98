// The host image driver and the fault-injecting wrapper, through the driver table.
#include <gtest/gtest.h>

#include <vector>

#include "fs/qtl4_api.h"
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_storage.h"
#include "fs/testing/disk_image.h"

namespace {
constexpr uint64_t kImageBytes = 1ull << 20;

std::vector<uint8_t> Pattern(size_t n, uint8_t seed)
{
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<uint8_t>(seed + i * 7);
    return v;
}

TEST(HostImageTest, SectorSizesAndGeometry)
{
    for (uint32_t size : {512u, 4096u}) {
        DiskImage image(kImageBytes);
        BLOCK_DEVICE* device = image.Register(size);
        ASSERT_NE(device, nullptr) << size;
        EXPECT_EQ(device->dwBytesPerSector, size);
        EXPECT_EQ(device->dwNumSectors, kImageBytes / size);
        std::vector<uint8_t> data = Pattern(2 * size, 3);
        ASSERT_EQ(image.op.pfWriteSector(5, data.data(), 2, 0, image.op.pUser), 2);
        EXPECT_EQ(image.Dd(5, 2, size), data);
        std::vector<uint8_t> back(2 * size);
        ASSERT_EQ(image.op.pfReadSector(5, back.data(), 2, 0, image.op.pUser), 2);
        EXPECT_EQ(back, data);
    }
}

TEST(HostImageTest, RefusesBadImagesAndRequestsAcrossTheEnd)
{
    DiskImage image(kImageBytes);
    t_host_image_ctx ctx{};
    EXPECT_EQ(qtl4_pdev_host_image_attach(&ctx, image.Path().c_str(), u"/dev/img", 1000), QTL4_EINVAL);
    EXPECT_EQ(qtl4_pdev_host_image_attach(&ctx, image.Path().c_str(), u"", 512), QTL4_EINVAL);
    EXPECT_EQ(qtl4_pdev_host_image_attach(&ctx, "/nonexistent/x.img", u"/dev/img", 512), QTL4_ENODEV);
    DiskImage odd(kImageBytes + 100);
    EXPECT_EQ(qtl4_pdev_host_image_attach(&ctx, odd.Path().c_str(), u"/dev/img", 512), QTL4_ENODEV);

    ASSERT_NE(image.Register(), nullptr);
    const uint32_t sectors = static_cast<uint32_t>(kImageBytes / 512);
    std::vector<uint8_t> buf(2 * 512);
    EXPECT_EQ(image.op.pfReadSector(sectors - 1, buf.data(), 2, 0, image.op.pUser), QTL4_EINVAL);
    EXPECT_EQ(image.op.pfWriteSector(0xFFFFFFFFu, buf.data(), 2, 0, image.op.pUser), QTL4_EINVAL);
    EXPECT_EQ(image.op.pfEraseSector(sectors, 1, image.op.pUser), QTL4_EINVAL);
    EXPECT_EQ(image.op.pfReadSector(sectors - 1, buf.data(), 1, 0, image.op.pUser), 1);
    t_physical_device_info info{};
    EXPECT_EQ(image.op.pfIoctl(QTL4_IOCTL_PDEV_STAT, &info, image.op.pUser), 0);
    EXPECT_EQ(info.dwEndSector, sectors - 1);
    EXPECT_EQ(image.op.pfIoctl(0x999, &info, image.op.pUser), QTL4_EINVAL);
    EXPECT_EQ(image.op.pfReadStatus(nullptr, image.op.pUser), QTL4_EINVAL);
}

class FaultTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(qtl4_pdev_host_image_attach(&image.ctx, image.Path().c_str(), u"/dev/img", 512), 0);
        qtl4_pdev_host_image_get_op(&image.op, &image.ctx);
    }

    int32_t Write(uint32_t sector, uint8_t seed)
    {
        std::vector<uint8_t> data = Pattern(512, seed);
        return faulty.pfWriteSector(sector, data.data(), 1, 0, faulty.pUser);
    }

    DiskImage image{kImageBytes};
    t_fault_ctx fault{};
    t_physical_device_op faulty{};
};

TEST_F(FaultTest, IoErrorAtTheNthCallOnly)
{
    ASSERT_EQ(qtl4_pdev_fault_get_op(&faulty, &fault, &image.op, 3, 0), 0);
    std::vector<uint8_t> buf(512);
    EXPECT_EQ(faulty.pfReadSector(0, buf.data(), 1, 0, faulty.pUser), 1);
    EXPECT_EQ(Write(1, 1), 1);
    EXPECT_EQ(Write(2, 2), QTL4_EIO);
    EXPECT_EQ(image.Dd(2, 1), std::vector<uint8_t>(512, 0));  // the failed write reached nothing
    EXPECT_EQ(faulty.pfEraseSector(0, 1, faulty.pUser), 1);
    EXPECT_EQ(Write(2, 2), 1);
    EXPECT_EQ(image.Dd(2, 1), Pattern(512, 2));
}

TEST_F(FaultTest, PowerCutAfterTheNthWrite)
{
    ASSERT_EQ(qtl4_pdev_fault_get_op(&faulty, &fault, &image.op, 0, 2), 0);
    EXPECT_EQ(Write(10, 1), 1);
    EXPECT_EQ(Write(11, 2), 1);
    EXPECT_EQ(Write(12, 3), QTL4_EIO);
    std::vector<uint8_t> buf(512);
    EXPECT_EQ(faulty.pfReadSector(10, buf.data(), 1, 0, faulty.pUser), QTL4_EIO);
    EXPECT_EQ(image.Dd(10, 1), Pattern(512, 1));
    EXPECT_EQ(image.Dd(11, 1), Pattern(512, 2));
    EXPECT_EQ(image.Dd(12, 1), std::vector<uint8_t>(512, 0));
}

// Registered like any driver, the wrapper's failure reaches the logical disk as an I/O error.
TEST_F(FaultTest, FailureReachesTheLogicalDisk)
{
    ASSERT_EQ(qtl4_pdev_fault_get_op(&faulty, &fault, &image.op, 2, 0), 0);
    PdevInitialize();
    LdevInitialize();
    StgInitialize();
    BLOCK_DEVICE* device = nullptr;
    ASSERT_EQ(StgRegisterDevice(u"/dev/img", &faulty, 0, &device), 0);
    LOGICAL_DISK* disk = PdevFindLogicalDisk(device, QTL4_WHOLE_LDEV_INDEX);
    std::vector<uint8_t> buf(512);
    EXPECT_EQ(LdevReadWriteSectors(disk, 0, 1, buf.data(), LDEV_READ), FERROR_NO_ERROR);
    EXPECT_EQ(LdevReadWriteSectors(disk, 0, 1, buf.data(), LDEV_READ), FERROR_IO_ERROR);
}
}  // namespace

namespace {
// The device-control call reaches the driver's sector entries and its own control entry.
TEST(PdevControlTest, SectorRequestsAndPassedCodes)
{
    DiskImage image(kImageBytes);
    BLOCK_DEVICE* device = image.Register();
    ASSERT_NE(device, nullptr);
    std::vector<uint8_t> data = Pattern(512, 5), back(512);
    t_pdev_ioctl write{7, 1, data.data()}, read{7, 1, back.data()}, erase{7, 1, nullptr};
    EXPECT_EQ(PdevIoControl(device, IOCTL_PDEV_WRITE_SECTOR, &write, sizeof write, nullptr), 0);
    EXPECT_EQ(PdevIoControl(device, IOCTL_PDEV_READ_SECTOR, &read, sizeof read, nullptr), 0);
    EXPECT_EQ(back, data);
    EXPECT_EQ(PdevIoControl(device, IOCTL_PDEV_ERASE_SECTOR, &erase, sizeof erase, nullptr), 0);
    t_pdev_ioctl past{static_cast<uint32_t>(kImageBytes / 512), 1, back.data()};
    EXPECT_EQ(PdevIoControl(device, IOCTL_PDEV_READ_SECTOR, &past, sizeof past, nullptr), QTL4_EIO);
    EXPECT_EQ(PdevIoControl(device, IOCTL_PDEV_READ_SECTOR, nullptr, 0, nullptr), QTL4_EINVAL);
    EXPECT_EQ(PdevIoControl(device, IOCTL_PDEV_GET_INFO, nullptr, 0, nullptr), QTL4_EINVAL);
    t_physical_device_info info{};
    EXPECT_EQ(PdevIoControl(device, IOCTL_PDEV_GET_INFO, nullptr, 0, &info), 0);
    EXPECT_EQ(info.dwSectorCount, kImageBytes / 512);
    EXPECT_EQ(PdevIoControl(device, QTL4_IOCTL_PDEV_STAT, nullptr, 0, &info), 0);
    EXPECT_EQ(PdevIoControl(device, 0x12345678, nullptr, 0, &info), QTL4_EINVAL);
    device->stDeviceOps.pfIoctl = nullptr;
    EXPECT_EQ(PdevIoControl(device, 0x12345678, nullptr, 0, &info), QTL4_ENOSUPPORT);
}
}  // namespace
