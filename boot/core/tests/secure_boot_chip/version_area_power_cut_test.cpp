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

// A mass-production phone with `records` in its history and one update staged since: its
// next start moves the update in, and compacts when the history fills every page it may
// write.
void lay_out_history(uint32_t records)
{
    ASSERT_EQ(Flash_Init(0), 0u);
    ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);  // the secure data, made once
    ASSERT_EQ(Flash_Erase(SECBOOT_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE, 1), 0u);
    ASSERT_EQ(Flash_Erase(SECBOOT_TEMP_VERSION_AREA_ADDR / SECBOOT_UNIT_SIZE, 1), 0u);
    write(SECBOOT_VERSION_AREA_ADDR, marker_page(true));
    for (uint32_t slot = 0; slot < records; ++slot)
        write(kFirstSlot + slot * SECBOOT_PAGE_SIZE, record_page(int32_t(slot) + 1));
    write(SECBOOT_TEMP_VERSION_AREA_ADDR, record_page(int32_t(records) + 1));
}

SysSecBootVersionInfo record_at(uint32_t addr)
{
    Bytes bytes(SECBOOT_VERSION_RECORD_SIZE);
    EXPECT_EQ(Flash_Read_Data(bytes.data(), addr, uint32_t(bytes.size())), 0u);
    SysSecBootVersionInfo info;
    SysSecBootVersionInfoLoad(bytes.data(), &info);
    return info;
}

// Each cut of the start that moves the staged update in; the start after it must find the
// production marker and the update, and leave them for the next.
void sweep_start(uint32_t records, CutMode mode)
{
    const std::string chip = vorn::factory_flash::fresh_copy(vorn::factory_flash::scratch_path(
        "history-" + std::to_string(records) + "-" + vorn::ftl_test::cut_mode_name(mode)));
    vorn::hw::Phone phone;
    vorn::ftl_test::run_checked(phone, chip, [records](vorn::hw::Board&) { lay_out_history(records); });
    const bool compacts = records == kFullHistory;
    const int32_t newest = int32_t(records) + 1;

    vorn::ftl_test::PowerCutScenario scenario;
    scenario.image = chip;
    scenario.modes = {mode};
    scenario.operation = [](const vorn::ftl_test::Journal& journal) {
        ASSERT_EQ(Flash_Init(0), 0u);
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        journal.completed(1);
    };
    scenario.check = [compacts, newest](const std::vector<uint32_t>&) {
        ASSERT_EQ(Flash_Init(0), 0u);
        ASSERT_EQ(SysSecBootInit(), SysSecBootResultSuccess);
        EXPECT_TRUE(SysSecBootGetMassProductionFlag()) << "the production marker kept";
        EXPECT_EQ(gstSecBootLastestVersionInfo.nSlotAge, newest) << "the newest record kept";
        // And the history on flash says so to the start after this one.
        Bytes marker(SECBOOT_PAGE_SIZE);
        ASSERT_EQ(Flash_Read_Data(marker.data(), SECBOOT_VERSION_AREA_ADDR, SECBOOT_PAGE_SIZE), 0u);
        EXPECT_EQ(marker, marker_page(true));
        if (compacts) {
            EXPECT_EQ(record_at(kFirstSlot).nSlotAge, newest);
            EXPECT_EQ(record_at(kFirstSlot + SECBOOT_PAGE_SIZE).uMagic, 0xFFFFFFFFu) << "one record after compaction";
        }
    };
    const uint32_t total = vorn::ftl_test::sweep_power_cuts(scenario);
    EXPECT_GE(total, compacts ? 5u : 2u) << "the record and the cleanup, and for a compaction a rescue page, the "
                                            "erase and the marker page";
}

class VersionAreaPowerCut : public ::testing::TestWithParam<CutMode> {};

TEST_P(VersionAreaPowerCut, EveryCutOfACompactionKeepsTheMarkerAndTheNewestRecord)
{
    sweep_start(kFullHistory, GetParam());
}

TEST_P(VersionAreaPowerCut, EveryCutOfAnAppendKeepsTheNewestRecord) { sweep_start(3, GetParam()); }

INSTANTIATE_TEST_SUITE_P(Modes, VersionAreaPowerCut, ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         vorn::ftl_test::cut_mode_test_name);

}  // namespace
