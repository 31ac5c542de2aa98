// Secure boot's version records on the simulated chip: the compaction of a mass-production
// phone's full history cut by power loss at each of its programs and erases, in every way
// the chip can be left, and read failures where the history lies.
#include "core/NandFlashVLX.h"
#include "core/SysSecBootSettings.h"
#include "core/SysSecBootVersion.h"
#include "core/SysSecureBoot.h"
#include "base/le_bytes.h"
#include "core/testing/factory_flash.h"
#include "ftl/testing/power_cut_harness.h"

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;
using vorn::hw::CutMode;
using vorn::hw::RunEnd;

constexpr uint32_t kFirstSlot = SECBOOT_VERSION_AREA_ADDR + SECBOOT_PAGE_SIZE;
// The pages a mass-production phone may write, all used: the next record compacts.
constexpr uint32_t kFullHistory = (SECBOOT_PROTECTED_END + 1 - kFirstSlot) / SECBOOT_PAGE_SIZE;
constexpr int32_t kStagedAge = int32_t(kFullHistory) + 1;

Bytes marker_page(bool production)
{
    Bytes page(SECBOOT_PAGE_SIZE, 0xFF);
    le32_put(page.data(), SECBOOT_MARKER_WORD0);
    le32_put(page.data() + 4, SECBOOT_MARKER_WORD1);
    if (production)
        std::memcpy(page.data() + SECBOOT_PRODUCTION_MARKER_OFFSET, gSecBootProductionMarker,
                    SECBOOT_PRODUCTION_MARKER_SIZE);
    return page;
}

Bytes record_page(int32_t slotAge)
{
    SysSecBootVersionInfo info;
    SysSecBootMakeFirstVersionInfo(&info);
    info.nSlotAge = slotAge;
    info.nCodeAge = slotAge - 1;
    Bytes page(SECBOOT_PAGE_SIZE, 0xFF);
    SysSecBootVersionInfoStore(&info, page.data());
    return page;
}

void write(uint32_t addr, const Bytes& bytes)
{
    ASSERT_EQ(Flash_Write_Data(bytes.data(), addr, uint32_t(bytes.size())), 0u) << std::hex << addr;
}

// A mass-production phone whose history fills every page it may write, with one update
// staged since: its next start moves the update in and compacts.
void lay_out_full_history()
{
    ASSERT_EQ(Flash_Init(0), 0u);
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);  // the secure data, made once
    ASSERT_EQ(Flash_Erase(SECBOOT_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE, 1), 0u);
    ASSERT_EQ(Flash_Erase(SECBOOT_TEMP_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE, 1), 0u);
    write(SECBOOT_VERSION_AREA_ADDR, marker_page(true));
    for (uint32_t slot = 0; slot < kFullHistory; ++slot)
        write(kFirstSlot + slot * SECBOOT_PAGE_SIZE, record_page(int32_t(slot) + 1));
    write(SECBOOT_TEMP_VERSION_AREA_ADDR, record_page(kStagedAge));
}

SysSecBootVersionInfo record_at(uint32_t addr)
{
    Bytes bytes(SECBOOT_VERSION_RECORD_SIZE);
    EXPECT_EQ(Flash_Read_Data(bytes.data(), addr, uint32_t(bytes.size())), 0u);
    SysSecBootVersionInfo info;
    SysSecBootVersionInfoLoad(bytes.data(), &info);
    return info;
}

class VersionAreaPowerCut : public ::testing::TestWithParam<CutMode> {};

TEST_P(VersionAreaPowerCut, EveryCutOfACompactionKeepsTheMarkerAndTheNewestRecord)
{
    const std::string chip = vorn::factory_flash::fresh_copy(vorn::factory_flash::scratch_path(
        std::string("compaction-") + vorn::ftl_test::cut_mode_name(GetParam())));
    vorn::hw::Phone phone;
    vorn::ftl_test::run_checked(phone, chip, [](vorn::hw::Board&) { lay_out_full_history(); });

    vorn::ftl_test::PowerCutScenario scenario;
    scenario.image = chip;
    scenario.modes = {GetParam()};
    scenario.operation = [](const vorn::ftl_test::Journal& journal) {
        ASSERT_EQ(Flash_Init(0), 0u);
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        journal.completed(1);
    };
    scenario.check = [](const std::vector<uint32_t>&) {
        ASSERT_EQ(Flash_Init(0), 0u);
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        EXPECT_TRUE(SysSecBootGetMassProductionFlag()) << "the production marker kept";
        EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, kStagedAge) << "the newest record kept";
        // And the history on flash says so to the start after this one.
        Bytes marker(SECBOOT_PAGE_SIZE);
        ASSERT_EQ(Flash_Read_Data(marker.data(), SECBOOT_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE), 0u);
        EXPECT_EQ(marker, marker_page(true));
        EXPECT_EQ(record_at(kFirstSlot).nSlotAge, kStagedAge);
        EXPECT_EQ(record_at(kFirstSlot + SECBOOT_PAGE_SIZE).uMagic, 0xFFFFFFFFu) << "one record after compaction";
    };
    const uint32_t total = vorn::ftl_test::sweep_power_cuts(scenario);
    EXPECT_GE(total, 4u) << "a rescue page, the erase, the marker page, the record and the cleanup";
}

INSTANTIATE_TEST_SUITE_P(Modes, VersionAreaPowerCut,
                         ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         vorn::ftl_test::cut_mode_test_name);

}  // namespace
