// A board with the SD host models, the SD stack's globals as at load time, and cards with
// image files in a directory of the test's own. The removable slot's supply follows the
// test's stand-in for the power controller's LDO5 switch (sd_power_test.cpp).
#pragma once

#include "hw/models/gpio.h"
#include "hw/models/sd_card.h"
#include "hw/models/sd_host.h"

#include "base/debug.h"
#include "drivers/pwm_driver_delay.h"
#include "drivers/sd_mem.h"
#include "drivers/sd_mem_driver.h"
#include "hw/local_board.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

// What the SD stack asked of the power controller's LDO5.
struct SdSupplyFake {
    int set_voltage_calls = 0;
    bool ldo5_on = false;
};
extern SdSupplyFake gSdSupply;

class SdTest : public ::testing::Test {
protected:
    using SdCard = vorn::hw::SdCard;
    using SdHost = vorn::hw::SdHost;

    static constexpr uint64_t kMiB = 1024 * 1024;
    static constexpr uint64_t kGiB = 1024 * kMiB;

    SdTest()
    {
        DelayLoopCountTable = DelayLoopCountTable1;
        DelayCurrentLevel = 0;
        g_bUartConnected = 0;
        g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START;
        gSdSupply = {};
        for (auto& m : SD_MEM)
            m = {};
        for (auto& s : u32_gSlotState)
            s = SD_SLOT_STATE_NULL;
        b_gSetVoltage = false;
        for (auto& c : SD_MEM_Phy)
            c = {};
        for (auto& r : cmd_req)
            r = {};
        SD_MEM_MMC_SafeMode = {};
        char pattern[] = "/tmp/sd_test_XXXXXX";
        dir_ = mkdtemp(pattern);
        host(SD_CHANNEL_2).set_supply([] { return gSdSupply.ldo5_on; });
        SDHC_Init();
    }

    ~SdTest() override { std::filesystem::remove_all(dir_); }

    SdHost& host(unsigned channel) { return SdHost::of(*board, channel); }
    vorn::hw::Gpio& gpio() { return board->get<vorn::hw::Gpio>(); }

    std::string image_path(unsigned channel) const { return dir_ + "/card" + std::to_string(channel) + ".img"; }

    SdCard& insert(unsigned channel, SdCard::Kind kind, uint64_t capacity, vorn::hw::SdCardIdentity id = {})
    {
        host(channel).insert_card(std::make_unique<SdCard>(board->clock(), kind, image_path(channel), capacity, id));
        return *host(channel).card();
    }

    // Bytes of a card's image file, read past the whole SD stack.
    std::vector<uint8_t> image(unsigned channel, uint64_t offset, size_t length) const
    {
        std::vector<uint8_t> bytes(length);
        const int fd = ::open(image_path(channel).c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::pread(fd, bytes.data(), length, off_t(offset)), ssize_t(length));
        ::close(fd);
        return bytes;
    }
    void fill_image(unsigned channel, uint64_t offset, const std::vector<uint8_t>& bytes) const
    {
        const int fd = ::open(image_path(channel).c_str(), O_WRONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        EXPECT_EQ(::pwrite(fd, bytes.data(), bytes.size(), off_t(offset)), ssize_t(bytes.size()));
        ::close(fd);
    }

    // Everything printed since the log was last forgotten.
    static std::string printed()
    {
        const auto* start = reinterpret_cast<const char*>(g_BootDebugBuff + BOOT_DEBUG_BUFF_START);
        return std::string(start, g_BootDebugBuffIndex - BOOT_DEBUG_BUFF_START);
    }
    static void forget_printed() { g_BootDebugBuffIndex = BOOT_DEBUG_BUFF_START; }

    // Codes in a channel's error log, oldest first, as far as the ring still holds them.
    static std::vector<uint32_t> error_codes(unsigned channel)
    {
        const SD_ErrorLOG_t& log = SD_ErrorLOG[channel];
        const uint32_t kept = log.Error_CNT < SD_NUM_MAX_ERRORS ? log.Error_CNT : SD_NUM_MAX_ERRORS;
        std::vector<uint32_t> codes;
        for (uint32_t i = 0; i < kept; ++i)
            codes.push_back(log.Error[(log.SDErrorPosition + SD_NUM_MAX_ERRORS - kept + i) % SD_NUM_MAX_ERRORS]);
        return codes;
    }

    // Commands the card on `channel` was sent from the `from`-th on.
    std::vector<SdHost::Issued> issued_since(unsigned channel, size_t from)
    {
        const auto& all = host(channel).issued();
        return {all.begin() + long(from), all.end()};
    }

    vorn::hw::LocalBoard board;

private:
    std::string dir_;
};
