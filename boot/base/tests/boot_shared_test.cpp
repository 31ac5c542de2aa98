#include "base/boot_shared.h"
#include "base/scatter.h"
#include "hw/local_board.h"
#include "hw/reg_access.h"

#include <gtest/gtest.h>

namespace {

BOOT_SHARED_INFO& block() { return *phys_ptr<BOOT_SHARED_INFO>(BOOT_SHARED_BASE); }

TEST(PowerOnBlock, KeptOnlyWhenBothMagicsHold)
{
    struct Case {
        uint32_t info_magic, item_magic;
        bool kept;
    };
    const Case cases[] = {
        {BOOT_SHARED_MAGIC, BOOT_SHARED_ITEM_MAGIC, true},
        {BOOT_SHARED_MAGIC, 0x12345678u, false},
        {0u, BOOT_SHARED_ITEM_MAGIC, false},
        {0xFFFFFFFFu, 0xFFFFFFFFu, false},
    };
    vorn::hw::LocalBoard board;
    for (const Case& c : cases) {
        block().wMagic = c.info_magic;
        block().PowerOn.wMagic = c.item_magic;
        block().PowerOn.wDownloadMode = DOWNLOAD_MAGIC;
        block().PowerOn.wPowerOnStatusIsValid = 1;
        BootShared_BootInit();
        EXPECT_EQ(block().wMagic, BOOT_SHARED_MAGIC);
        EXPECT_EQ(block().PowerOn.wMagic, BOOT_SHARED_ITEM_MAGIC);
        EXPECT_EQ(block().PowerOn.wDownloadMode, c.kept ? DOWNLOAD_MAGIC : 0u) << std::hex << c.info_magic;
        EXPECT_EQ(block().PowerOn.wPowerOnStatusIsValid, c.kept ? 1u : 0u);
    }
}

TEST(PowerOnBlock, GetPowerOnStoresTheAddressEvenWhenInvalid)
{
    vorn::hw::LocalBoard board;
    BOOT_SHARED_POWER_ON* p = nullptr;
    EXPECT_FALSE(BootShared_GetPowerOn(&p));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p), uintptr_t{BOOT_SHARED_POWER_ON_ADDR});
    BootShared_BootInit();
    EXPECT_TRUE(BootShared_GetPowerOn(&p));
}

TEST(PowerOnBlock, SilentResetMarkIsReadOnce)
{
    vorn::hw::LocalBoard board;
    BootShared_BootInit();
    EXPECT_FALSE(hw_get_boot_state());
    hw_set_boot_state(true);
    EXPECT_EQ(block().PowerOn.wSilent_reset, BOOT_MAGIC_NUMBER);
    EXPECT_TRUE(hw_get_boot_state());
    EXPECT_FALSE(hw_get_boot_state());
}

TEST(PowerOnBlock, AlarmAndUploadRequestWords)
{
    vorn::hw::LocalBoard board;
    BootShared_BootInit();
    EXPECT_EQ(Get_DRV_Alarm_booting_status(), 0u);
    block().PowerOn.wAlarmStatus = ALARM_MAGIC_CODE;
    EXPECT_EQ(Get_DRV_Alarm_booting_status(), 1u);
    block().PowerOn.wMobileResetDump = RESET_DUMP_VALID_MAGIC_NUMBER;
    Unset_Upload_Mode();
    EXPECT_EQ(block().PowerOn.wMobileResetDump, 0u);
}

TEST(MemoryHelpers, MemcmpMainRefusesEmptyAndNullInput)
{
    vorn::hw::LocalBoard board;
    const char a[] = "abc", b[] = "abd";
    EXPECT_EQ(memcmp_main(a, b, 0), -1);
    EXPECT_EQ(memcmp_main(nullptr, b, 3), -1);
    EXPECT_EQ(memcmp_main(a, b, 2), 0);
    EXPECT_EQ(memcmp_main(a, b, 3), 1);
}

TEST(MemoryHelpers, ScatterCopiesWholeWordsOnly)
{
    vorn::hw::LocalBoard board;
    uint8_t src[7] = {1, 2, 3, 4, 5, 6, 7};
    uint8_t dst[7] = {};
    ScatterMemcpy(dst, src, 7);
    EXPECT_EQ(dst[3], 4);
    EXPECT_EQ(dst[4], 0) << "the remainder under a word is left";
    ScatterMemset(dst, 0xFFFFFFFFu, 6);
    EXPECT_EQ(dst[3], 0xFF);
    EXPECT_EQ(dst[4], 0);
}

}  // namespace
