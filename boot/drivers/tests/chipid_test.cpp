#include "drivers/chipid_driver.h"

#include "hw/models/boot_rom.h"

#include "hw/local_board.h"

#include <gtest/gtest.h>

#include <array>

namespace {

using vorn::hw::BootRom;
using vorn::hw::FuseBlock;

TEST(ChipId, OnlyTheFirstRevisionsSignatureGivesRevision0)
{
    struct Case {
        uint32_t signature;
        CHIPID_CHIP_TYPE type;
    };
    const Case cases[] = {
        {0xD0030000, CRVS_RK9X40_EVT0}, {0x00000000, CRVS_RK9X40_EVT1}, {0xD0030001, CRVS_RK9X40_EVT1},
        {0xD0020000, CRVS_RK9X40_EVT1}, {0xFFFFFFFF, CRVS_RK9X40_EVT1},
    };
    for (const Case& c : cases) {
        vorn::hw::LocalBoard board;
        board->get<BootRom>().set_word(BootRom::kRevisionSignatureOffset, c.signature);
        EXPECT_EQ(CHIPID_Drv_GetChipType(), c.type) << std::hex << c.signature;
        set_chiprev();
        EXPECT_EQ(chiprev, uint32_t(c.type));
    }
}

TEST(ChipId, AnyNonZeroSecureKeyWordMeansSecureBoot)
{
    struct Case {
        std::array<uint32_t, 4> key;
        uint32_t secure;
    };
    const Case cases[] = {
        {{0, 0, 0, 0}, 0},          {{1, 0, 0, 0}, 1}, {{0, 0x80000000, 0, 0}, 1},
        {{0, 0, 0x00010000, 0}, 1}, {{0, 0, 0, 1}, 1}, {{0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF}, 1},
    };
    for (const Case& c : cases) {
        vorn::hw::LocalBoard board;
        auto& fuses = board->get<FuseBlock>();
        for (uint32_t i = 0; i < c.key.size(); ++i)
            fuses.set_word(FuseBlock::kSecureKeyOffset + 4 * i, c.key[i]);
        // The words around the key block are not part of it.
        fuses.set_word(FuseBlock::kSecureKeyOffset - 4, 0xFFFFFFFF);
        fuses.set_word(FuseBlock::kSecureKeyOffset + 16, 0xFFFFFFFF);
        EXPECT_EQ(CHIPID_Drv_GetSecureChipEnable(), c.secure);
        set_chiprev();
        EXPECT_EQ(secureMode, c.secure);
    }
}

}  // namespace
