// The memory-card and managed-NAND block devices over the simulated SD hosts and cards,
// through the driver table and the device layer.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "drivers/pwm_driver_delay.h"
#include "fs/testing/disk_image.h"
#include "drivers/sd_mem.h"
#include "fs/qtl4_api.h"
#include "fs/qtl4_ldev.h"
#include "fs/qtl4_pdev_sd.h"
#include "fs/qtl4_storage.h"
#include "hw/local_board.h"
#include "hw/models/sd_card.h"
#include "hw/models/sd_host.h"

// The removable slot's supply switch belongs to the power controller, not built here: the
// slot is always powered.
void SD_Card_Supply_SetVoltage() {}
void SD_Card_Supply_OnOff(uint8_t) {}

namespace {
using vorn::hw::SdCard;
using vorn::hw::SdHost;

class SdPdevTest : public ::testing::Test {
protected:
    SdPdevTest()
    {
        DelayLoopCountTable = DelayLoopCountTable1;
        DelayCurrentLevel = 0;
        gbExceptionOccured = 0;
        char pattern[] = "/tmp/sd_pdev_XXXXXX";
        dir_ = mkdtemp(pattern);
        SdHost::of(*board, SD_CHANNEL_2).set_supply([] { return true; });
        SDHC_Init();
        PdevInitialize();
        LdevInitialize();
        StgInitialize();
    }
    ~SdPdevTest() override { std::filesystem::remove_all(dir_); }

    std::string Path(unsigned channel) const { return dir_ + "/card" + std::to_string(channel) + ".img"; }

    void Insert(unsigned channel, SdCard::Kind kind, uint64_t bytes)
    {
        SdHost::of(*board, channel).insert_card(std::make_unique<SdCard>(board->clock(), kind, Path(channel), bytes));
    }

    std::vector<uint8_t> Image(unsigned channel, uint64_t sector, uint32_t count) const
    {
        std::vector<uint8_t> bytes(count * 512ull);
        int fd = ::open(Path(channel).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_EQ(::pread(fd, bytes.data(), bytes.size(), static_cast<off_t>(sector * 512)), ssize_t(bytes.size()));
        ::close(fd);
        return bytes;
    }

    // Registers the driver as the API does: initialised and opened first.
    BLOCK_DEVICE* Register(t_physical_device_op* table, const char16_t* name)
    {
        if (StgOpenDevice(table, true, true) != 0)
            return nullptr;
        BLOCK_DEVICE* device = nullptr;
        return StgRegisterDevice(name, table, 0, &device) == 0 ? device : nullptr;
    }

    static std::vector<uint8_t> Random(size_t n, uint32_t seed)
    {
        std::mt19937 rng(seed);
        std::vector<uint8_t> v(n);
        for (uint8_t& b : v)
            b = static_cast<uint8_t>(rng());
        return v;
    }

    vorn::hw::LocalBoard board;
    t_physical_device_op op{};

private:
    std::string dir_;
};

// Both devices move data through the same table; the aligned and unaligned buffers take
// the direct and the bounce-buffer paths.
TEST_F(SdPdevTest, BothDevicesReadAndWriteThroughTheTable)
{
    struct Device {
        unsigned channel;
        SdCard::Kind kind;
        int32_t (*getOp)(t_physical_device_op*);
        const char16_t* name;
    };
    const Device devices[] = {{SD_CHANNEL_2, SdCard::Kind::Sdhc, qtl4_pdev_mmc_mlp_get_op, u"/dev/mmc0"},
                              {SD_CHANNEL_0, SdCard::Kind::Emmc, qtl4_pdev_kelt_mlp_get_op, u"/dev/ms"}};
    for (const Device& d : devices) {
        SCOPED_TRACE(d.channel);
        Insert(d.channel, d.kind, 64 * kMiB);
        t_physical_device_op table{};
        ASSERT_EQ(d.getOp(&table), 0);
        BLOCK_DEVICE* device = Register(&table, d.name);
        ASSERT_NE(device, nullptr);
        EXPECT_EQ(device->dwNumSectors, 64 * kMiB / 512);
        EXPECT_EQ(device->dwDeviceFlag, QTL4_PDEV_REMOVABLE | QTL4_PDEV_STATE_INIT);
        t_physical_device_info info{};
        ASSERT_EQ(table.pfReadStatus(&info, table.pUser), 0);
        EXPECT_EQ(std::u16string(info.szDeviceName), d.name);
        LOGICAL_DISK* disk = PdevFindLogicalDisk(device, QTL4_WHOLE_LDEV_INDEX);
        std::vector<uint8_t> storage(100 * 512 + 8);
        for (size_t offset : {0, 1}) {
            uint8_t* buf = storage.data() + offset;
            std::vector<uint8_t> data = Random(100 * 512, static_cast<uint32_t>(offset + d.channel));
            std::copy(data.begin(), data.end(), buf);
            uint32_t first = 1000 + 200 * static_cast<uint32_t>(offset);
            ASSERT_EQ(LdevReadWriteSectors(disk, first, 100, buf, LDEV_WRITE), FERROR_NO_ERROR);
            EXPECT_EQ(Image(d.channel, first, 100), data);
            std::fill(buf, buf + data.size(), 0);
            ASSERT_EQ(LdevReadWriteSectors(disk, first, 100, buf, LDEV_READ), FERROR_NO_ERROR);
            EXPECT_EQ(std::vector<uint8_t>(buf, buf + data.size()), data);
        }
        const uint32_t last = device->dwNumSectors - 1;
        EXPECT_EQ(table.pfReadSector(last, storage.data(), 2, 0, table.pUser), QTL4_EINVAL);
        EXPECT_EQ(table.pfWriteSector(last, storage.data(), 2, 0, table.pUser), QTL4_EINVAL);
        EXPECT_EQ(table.pfReadSector(last, storage.data(), 1, 0, table.pUser), 1);
        EXPECT_EQ(table.pfIoctl(CHANGE_BUS_WIDTH, nullptr, table.pUser), 0);
        EXPECT_EQ(table.pfIoctl(0x1234, nullptr, table.pUser), QTL4_EINVAL);
    }
}

TEST_F(SdPdevTest, WriteAfterAnExceptionFailsAndLeavesTheCard)
{
    Insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 16 * kMiB);
    ASSERT_EQ(qtl4_pdev_mmc_mlp_get_op(&op), 0);
    ASSERT_NE(Register(&op, u"/dev/mmc0"), nullptr);
    std::vector<uint8_t> data = Random(512, 9);
    gbExceptionOccured = 1;
    EXPECT_EQ(op.pfWriteSector(10, data.data(), 1, 0, op.pUser), QTL4_EIO);
    EXPECT_EQ(Image(SD_CHANNEL_2, 10, 1), std::vector<uint8_t>(512, 0));
    gbExceptionOccured = 0;
    EXPECT_EQ(op.pfWriteSector(10, data.data(), 1, 0, op.pUser), 1);
    EXPECT_EQ(Image(SD_CHANNEL_2, 10, 1), data);
}

TEST_F(SdPdevTest, ALoneReadOfAnMbrHidesItsBootCode)
{
    Insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 16 * kMiB);
    ASSERT_EQ(qtl4_pdev_mmc_mlp_get_op(&op), 0);
    ASSERT_NE(Register(&op, u"/dev/mmc0"), nullptr);
    std::vector<uint8_t> mbr(1024, 0xEB);
    const uint8_t entry[16] = {0x80, 254, 0xFF, 0xFF, 0x0C, 254, 0xFF, 0xFF, 0x00, 0x08, 0, 0, 0x00, 0x10, 0, 0};
    std::copy(entry, entry + 16, mbr.begin() + 0x1BE);
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    ASSERT_EQ(op.pfWriteSector(0, mbr.data(), 2, 0, op.pUser), 2);
    std::vector<uint8_t> one(512), two(1024);
    ASSERT_EQ(op.pfReadSector(0, one.data(), 1, 0, op.pUser), 1);
    EXPECT_EQ(std::vector<uint8_t>(one.begin(), one.begin() + 446), std::vector<uint8_t>(446, 0));
    EXPECT_EQ(std::vector<uint8_t>(one.begin() + 446, one.end()),
              std::vector<uint8_t>(mbr.begin() + 446, mbr.begin() + 512));
    ASSERT_EQ(op.pfReadSector(0, two.data(), 2, 0, op.pUser), 2);
    EXPECT_EQ(two, mbr);
}

// The count is not squeezed into 16 bits on its way to the host.
TEST_F(SdPdevTest, RequestsOverSixtyFiveThousandBlocks)
{
    Insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, 64 * kMiB);
    ASSERT_EQ(qtl4_pdev_mmc_mlp_get_op(&op), 0);
    ASSERT_NE(Register(&op, u"/dev/mmc0"), nullptr);
    constexpr uint32_t kBlocks = 65537;
    std::vector<uint8_t> data = Random(kBlocks * 512ull, 4);
    ASSERT_EQ(op.pfWriteSector(3000, data.data(), kBlocks, 0, op.pUser), static_cast<int32_t>(kBlocks));
    EXPECT_EQ(Image(SD_CHANNEL_2, 3000 + 65535, 2), std::vector<uint8_t>(data.end() - 1024, data.end()));
    std::vector<uint8_t> back(data.size());
    ASSERT_EQ(op.pfReadSector(3000, back.data(), kBlocks, 0, op.pUser), static_cast<int32_t>(kBlocks));
    EXPECT_EQ(back, data);
}
// The card's statistics carry its size in 64 bits and the fixed geometry.
TEST_F(SdPdevTest, CardStatistics)
{
    constexpr uint64_t kBytes = 5ull * 1024 * kMiB;  // past what 32 bits of bytes can hold
    Insert(SD_CHANNEL_2, SdCard::Kind::Sdhc, kBytes);
    ASSERT_EQ(qtl4_pdev_mmc_mlp_get_op(&op), 0);
    ASSERT_NE(Register(&op, u"/dev/mmc0"), nullptr);
    t_mmc_info stat;
    std::memset(&stat, 0xEE, sizeof stat);
    ASSERT_EQ(mmc_get_stat(&stat), 0);
    EXPECT_EQ(stat.uiDevSize, kBytes);
    EXPECT_EQ(stat.uiSectorSize, 512u);
    EXPECT_EQ(stat.uiNumSectors, kBytes / 512);
    EXPECT_EQ(stat.bSectorsPerTrack, 63);
    EXPECT_EQ(stat.bTracks, 255);
    EXPECT_EQ(stat.wCylinders, kBytes / 512 / (63 * 255));
    EXPECT_EQ(std::string(stat.chProductName, sizeof stat.chProductName), std::string("SDHC\0\0", 6));
    EXPECT_EQ(stat.uiWPGroupSize, 0u);
    EXPECT_EQ(stat.uiWPStatus, 0u);
    EXPECT_EQ(stat.uiProductSN, 0u);
    EXPECT_EQ(stat.wOemID, 0);
    EXPECT_EQ(stat.bManID, 0);
    EXPECT_EQ(stat.bProductRev, 0);
    EXPECT_EQ(stat.bManDate, 0);
    EXPECT_EQ(stat.bReserved, 0);
    t_physical_device_info info{};
    ASSERT_EQ(op.pfReadStatus(&info, op.pUser), 0);
    EXPECT_EQ(info.dwSectorCount, stat.uiNumSectors);
    EXPECT_EQ(info.dwEndSector, stat.uiNumSectors - 1);
}
}  // namespace
