// The SD host model at register level: clock and reset bits, write-1-to-clear status, an
// empty slot, and SDMA stopping at its boundary until the system address is written.
#include "hw/models/max8998.h"
#include "hw/models/sd_host.h"

#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

namespace {

using vorn::hw::SdCard;
using vorn::hw::SdHost;

constexpr uint32_t kHost = SdHost::kBase + 2 * SdHost::kStride;

class SdHostModelTest : public ::testing::Test {
protected:
    SdHostModelTest()
    {
        char pattern[] = "/tmp/sd_model_XXXXXX";
        dir_ = mkdtemp(pattern);
        // The slot's supply, LDO5 of the power controller, switched on.
        auto& pmic = board->part<vorn::hw::Max8998>();
        pmic.set_pm_reg(0x11, pmic.pm_reg(0x11) | 0x01);
        reg_write16(kHost + SdHost::NORMAL_INT_STAT_ENABLE, 0xFFFF);
        reg_write16(kHost + SdHost::ERROR_INT_STAT_ENABLE, 0x03FF);
        reg_write16(kHost + SdHost::CLK_CTRL, 0x0005);
    }
    ~SdHostModelTest() override { std::filesystem::remove_all(dir_); }

    SdHost& host() { return SdHost::of(*board, 2); }

    // Sends a command; the normal status it raised, cleared again.
    uint16_t command(uint8_t index, uint32_t arg, uint16_t flags)
    {
        reg_write32(kHost + SdHost::ARG, arg);
        reg_write16(kHost + SdHost::COMMAND, uint16_t(index << 8 | flags));
        const uint16_t status = reg_read16(kHost + SdHost::NORMAL_INT_STAT);
        reg_write32(kHost + SdHost::NORMAL_INT_STAT, 0xFFFFFFFF);
        return status;
    }

    // From idle to the transfer state, as a driver would bring the card there.
    void select_card()
    {
        ASSERT_EQ(command(8, 0x1AA, 0x1A), SdHost::kCommandComplete);
        for (int round = 0; round < 4; ++round) {
            command(55, 0, 0x1A);
            command(41, 0x40300000, 0x02);
        }
        EXPECT_NE(reg_read32(kHost + SdHost::RSP0) & 0x80000000u, 0u);
        command(2, 0, 0x09);
        command(3, 0, 0x1A);
        const uint32_t rca = reg_read32(kHost + SdHost::RSP0) >> 16;
        command(7, rca << 16, 0x1A);
        EXPECT_EQ(host().card()->state(), SdCard::kTran);
    }

    vorn::hw::LocalBoard board;
    std::string dir_;
};

TEST_F(SdHostModelTest, ClockStableFollowsEnableAndResetClearsItself)
{
    reg_write16(kHost + SdHost::CLK_CTRL, 0x4001);
    EXPECT_EQ(reg_read16(kHost + SdHost::CLK_CTRL), 0x4003);
    reg_write8(kHost + SdHost::SOFTWARE_RESET, 1);
    EXPECT_EQ(reg_read8(kHost + SdHost::SOFTWARE_RESET), 0);
    EXPECT_EQ(reg_read16(kHost + SdHost::CLK_CTRL), 0);
}

TEST_F(SdHostModelTest, EmptySlotTimesOutAndStatusClearsByWritingOnes)
{
    reg_write16(kHost + SdHost::COMMAND, 0x0D1A);
    EXPECT_EQ(reg_read16(kHost + SdHost::NORMAL_INT_STAT), SdHost::kErrorInterrupt);
    EXPECT_EQ(reg_read16(kHost + SdHost::ERROR_INT_STAT), SdHost::kCmdTimeout);
    reg_write16(kHost + SdHost::ERROR_INT_STAT, 0);
    EXPECT_EQ(reg_read16(kHost + SdHost::ERROR_INT_STAT), SdHost::kCmdTimeout);
    reg_write16(kHost + SdHost::ERROR_INT_STAT, SdHost::kCmdTimeout);
    EXPECT_EQ(reg_read32(kHost + SdHost::NORMAL_INT_STAT), 0u);
}

TEST_F(SdHostModelTest, SdmaStopsAtItsBoundaryUntilTheAddressIsWritten)
{
    host().insert_card(std::make_unique<SdCard>(board->clock(), SdCard::Kind::Sdhc, dir_ + "/card.img", 16 << 20));
    select_card();
    constexpr uint32_t kRam = 0x30000000;
    constexpr uint16_t kBlocks = 16;  // 8 KB: one 4 KB boundary on the way
    std::memset(phys_ptr<uint8_t>(kRam), 0x3C, kBlocks * 512);
    reg_write32(kHost + SdHost::SYS_ADDR, kRam);
    reg_write16(kHost + SdHost::BLK_SIZE, 512);  // boundary field 0: 4 KB
    reg_write16(kHost + SdHost::BLK_COUNT, kBlocks);
    reg_write16(kHost + SdHost::TRANS_MODE, 0x27);  // DMA, block count, auto CMD12, multiple, write
    EXPECT_EQ(command(25, 0, 0x3A), SdHost::kCommandComplete | SdHost::kDmaBoundary);
    EXPECT_EQ(reg_read32(kHost + SdHost::SYS_ADDR), kRam + 4096);
    EXPECT_NE(reg_read32(kHost + SdHost::PRESENT_STAT) & 0x2, 0u);  // DAT line still busy

    reg_write32(kHost + SdHost::SYS_ADDR, reg_read32(kHost + SdHost::SYS_ADDR));
    EXPECT_EQ(reg_read16(kHost + SdHost::NORMAL_INT_STAT), SdHost::kTransferComplete);
    EXPECT_EQ(host().card()->state(), SdCard::kPrg);  // auto CMD12 ended the write
}

}  // namespace
