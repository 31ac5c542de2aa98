#include "ftl/VLX1OAM.h"
#include "ftl/VLX1PAM.h"
#include "ftl/VLX_DBG_Zone.h"
#include "ftl/VLX_Version.h"
#include "ftl/testing/ftl_test_support.h"
#include "hw/models/gpio.h"
#include "hw/reg_access.h"

#include <cstring>

namespace vorn::ftl_test {
namespace {

using hw::Board;

// Offsets of the blocks handed out by the 4 MB pool, as the addresses show them.
uint32_t pool_offset(const void* p) { return uint32_t(reinterpret_cast<uintptr_t>(p)) - VLX_OAM_POOL_BASE; }

TEST(FlashMemoryPools, SizesRoundDownToWordsAndAddOne)
{
    hw::Phone phone;
    ScratchImage image;
    run_checked(phone, image.path(), [](Board&) {
        const void* a = VLX_OAM_Malloc(0);
        const void* b = VLX_OAM_Malloc(4);
        const void* c = VLX_OAM_Malloc(7);
        const void* d = VLX_OAM_Malloc(8);
        EXPECT_EQ(pool_offset(a), 0u);
        EXPECT_EQ(pool_offset(b), 4u);   // 0 took 4 bytes
        EXPECT_EQ(pool_offset(c), 12u);  // 4 took 8
        EXPECT_EQ(pool_offset(d), 20u);  // 7 took 8
    });
}

TEST(FlashMemoryPools, ExhaustionIsFinalAndAHugeRequestCannotWrapTheTotal)
{
    hw::Phone phone;
    ScratchImage image;
    run_checked(phone, image.path(), [](Board&) {
        ASSERT_NE(VLX_OAM_Malloc(16), nullptr);
        // Rounded up in 32 bits this would be 0 bytes and hand out memory again.
        EXPECT_EQ(VLX_OAM_Malloc(0xFFFFFFFFu), nullptr);
        EXPECT_EQ(VLX_OAM_Malloc(4), nullptr);
    });
    run_checked(phone, image.path(), [](Board&) {
        ASSERT_NE(VLX_OAM_Malloc(VLX_OAM_POOL_SIZE - 4), nullptr);  // takes exactly all 4 MB
        EXPECT_EQ(VLX_OAM_Malloc(0), nullptr);
    });
    run_checked(phone, image.path(), [](Board&) {
        EXPECT_EQ(VLX_OAM_Malloc(VLX_OAM_POOL_SIZE), nullptr);  // one word too many
        EXPECT_EQ(VLX_OAM_Malloc(0), nullptr);
    });
}

TEST(FlashMemoryPools, ExtendedPoolGivesAtLeast64WordsAndRefusesWhatDoesNotFit)
{
    hw::Phone phone;
    ScratchImage image;
    run_checked(phone, image.path(), [](Board&) {
        auto* a = static_cast<uint8_t*>(VLX_OAM_MallocExt(0, 1, 0));
        auto* b = static_cast<uint8_t*>(VLX_OAM_MallocExt(0, 300, 0));
        auto* c = static_cast<uint8_t*>(VLX_OAM_MallocExt(0, 4, 0));
        EXPECT_EQ(b - a, 256);
        EXPECT_EQ(c - b, 304);  // (300 + 4) / 4 words
        EXPECT_EQ(VLX_OAM_MallocExt(0, VLX_OAM_EXT_POOL_WORDS * 4, 0), nullptr);
        EXPECT_EQ(VLX_OAM_MallocExt(0, 0xFFFFFFFFu, 0), nullptr);
        EXPECT_NE(VLX_OAM_MallocExt(0, 4, 0), nullptr);
    });
}

TEST(FlashMemoryHelpers, CopyHandlesEveryAlignment)
{
    uint8_t src[64], dst[64];
    for (int i = 0; i < 64; ++i)
        src[i] = uint8_t(i + 1);
    struct Case {
        int from, to, len;
    };
    for (const Case& c : {Case{1, 2, 20}, Case{1, 1, 20}, Case{0, 0, 64}, Case{3, 0, 7}, Case{2, 2, 0}}) {
        std::memset(dst, 0, sizeof dst);
        VLX_OAM_Memcpy(dst + c.to, src + c.from, uint32_t(c.len));
        EXPECT_EQ(0, std::memcmp(dst + c.to, src + c.from, size_t(c.len))) << c.from << "->" << c.to;
        if (c.to + c.len < 64) {
            EXPECT_EQ(dst[c.to + c.len], 0);
        }
    }
}

TEST(FlashPlatform, InitSetsUpPinsInterfaceAndChipOnce)
{
    hw::Phone phone;
    ScratchImage image;
    run_checked(phone, image.path(), [](Board& board) {
        VLXLowFuncTbl tables[2] = {};
        VLXLowFuncTbl* pTables[2] = {&tables[0], &tables[1]};
        VlxVolParm parms[2];
        EXPECT_EQ(VLX_PAM_GetPAParm(parms), VLX_PAM_NOT_INITIALIZED);
        EXPECT_EQ(VLX_PAM_RegLFT(pTables), VLX_PAM_NOT_INITIALIZED);
        ASSERT_EQ(VLX_PAM_Init(), VLX_PAM_SUCCESS);
        for (unsigned pin : {157u, 158u, 165u, 166u, 167u})
            EXPECT_EQ(board.get<hw::Gpio>().function(pin), 5u) << "pin " << pin;
        EXPECT_EQ(board.get<hw::PlexnandInterface>().if_ctrl(), 0x2F0C6u);
        EXPECT_EQ(board.get<hw::PlexnandInterface>().dma_mask(), 0u);
        EXPECT_EQ(reg_read16(0xB0000000u + 0x1E442), 0xF0C6);
        ASSERT_EQ(VLX_PAM_GetPAParm(parms), VLX_PAM_SUCCESS);
        EXPECT_EQ(parms[0].nBaseAddr[0], 0xB0000000u);
        EXPECT_EQ(parms[0].nDevsInVol, 1u);
        EXPECT_EQ(parms[1].nDevsInVol, 0u);
        EXPECT_EQ(parms[1].nBaseAddr[0], VLX_PAM_NOT_MAPPED);
        ASSERT_EQ(VLX_PAM_RegLFT(pTables), VLX_PAM_SUCCESS);
        EXPECT_NE(tables[0].LLD_GetNANDCtrllerInfo, nullptr);
        EXPECT_EQ(tables[1].LLD_Init, nullptr);
        reg_write16(0xB0000000u + 0x1E442, 0x1234);
        EXPECT_EQ(VLX_PAM_Init(), VLX_PAM_SUCCESS);
        EXPECT_EQ(reg_read16(0xB0000000u + 0x1E442), 0x1234) << "a second init must not touch the chip";
    });
}

TEST(FlashVersion, CodeTextAndBuild)
{
    uint32_t nCode = 0;
    EXPECT_STREQ(VLX_Version(&nCode), "VLX_1.1.1_b0140_RTM");
    EXPECT_EQ(nCode, 0x01010100u);
    EXPECT_EQ(VLX_VersionCode(), 0x01010100u);
    EXPECT_EQ(VLX_BuildNumber(), 140u);
}

TEST(FlashDebugZones, UnsetClearsAndNeverSets)
{
    VLX_DBG_ResetDbgZoneMask();
    EXPECT_EQ(VLX_DBG_GetDbgZoneMask(), VLX_DBZ_ERROR);
    VLX_DBG_UnsetDbgZoneMask(VLX_DBZ_LLD_IF);
    EXPECT_EQ(VLX_DBG_GetDbgZoneMask(), VLX_DBZ_ERROR);
    VLX_DBG_SetDbgZoneMask(VLX_DBZ_BML_ALLZONE);
    EXPECT_EQ(VLX_DBG_GetDbgZoneMask(), VLX_DBZ_ERROR | 0xF0u);
    VLX_DBG_UnsetDbgZoneMask(VLX_DBZ_BML_BBM | VLX_DBZ_STL_IF);
    EXPECT_EQ(VLX_DBG_GetDbgZoneMask(), VLX_DBZ_ERROR | 0xD0u);
    VLX_DBG_SetAllDbgZoneMask();
    EXPECT_EQ(VLX_DBG_GetDbgZoneMask(), 0xFFFFFFFFu);
    VLX_DBG_UnsetAllDbgZoneMask();
    EXPECT_EQ(VLX_DBG_GetDbgZoneMask(), 0u);
    VLX_DBG_ResetDbgZoneMask();
}

}  // namespace
}  // namespace vorn::ftl_test
