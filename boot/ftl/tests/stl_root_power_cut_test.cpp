// Power cut at every program and erase of root stores: the open after the cut always finds
// a root, and it is the last completed store or the one under way.
#include "VLX_STL_Internal.h"
#include "ftl/testing/power_cut_harness.h"
#include "stl_test_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;
using hw::CutMode;

constexpr uint32_t kStoresBefore = 2, kStoresUnderCut = 3;

class StlRootPowerCut : public ::testing::TestWithParam<CutMode> {
protected:
    ScratchImage image_;
    hw::Phone phone_;
};

// After an open the next store erases a fresh root block: the sweep cuts that erase and
// the stores that follow it.
TEST_P(StlRootPowerCut, TheRootIsTheLastCompletedStoreOrTheOneUnderWay)
{
    run_checked(phone_, image_.path(), [](Board&) {
        FlashIoRig rig;
        ASSERT_EQ(rig.bring_up(), VLX_BML_SUCCESS);
        STLRootInfo ri = fresh_root();
        for (uint32_t i = 0; i < kStoresBefore; ++i) {
            ri.aZone[0].nNumUserScts = i;
            ASSERT_EQ(VLX_STL_StoreRootInfo(&rig.io, &ri), VLX_BML_SUCCESS);
        }
    });
    auto attach = [](FlashIoRig& rig) {
        ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
        ASSERT_EQ(rig.attach(), VLX_BML_SUCCESS);
    };
    PowerCutScenario s;
    s.image = image_.path();
    s.modes = {GetParam()};
    s.operation = [&](const Journal& journal) {
        FlashIoRig rig;
        attach(rig);
        STLRootInfo ri = fresh_root();
        ASSERT_EQ(VLX_STL_LoadRootInfo(&rig.io, &ri), VLX_STL_SUCCESS);
        for (uint32_t i = kStoresBefore; i < kStoresBefore + kStoresUnderCut; ++i) {
            ri.aZone[0].nNumUserScts = i;
            ASSERT_EQ(VLX_STL_StoreRootInfo(&rig.io, &ri), VLX_BML_SUCCESS);
            journal.completed(i);
        }
    };
    s.check = [&](const std::vector<uint32_t>& completed) {
        FlashIoRig rig;
        attach(rig);
        STLRootInfo ri = fresh_root();
        ASSERT_EQ(VLX_STL_LoadRootInfo(&rig.io, &ri), VLX_STL_SUCCESS);
        const uint32_t nLast = completed.empty() ? kStoresBefore - 1 : completed.back();
        const uint32_t nFound = ri.aZone[0].nNumUserScts;
        EXPECT_TRUE(nFound == nLast || nFound == nLast + 1) << "found store " << nFound << ", last completed " << nLast;
        // And the root can be stored again.
        EXPECT_EQ(VLX_STL_StoreRootInfo(&rig.io, &ri), VLX_BML_SUCCESS);
    };
    EXPECT_EQ(sweep_power_cuts(s), 1u + kStoresUnderCut);  // the fresh block's erase, then the programs
}

INSTANTIATE_TEST_SUITE_P(Modes, StlRootPowerCut, ::testing::Values(CutMode::Done, CutMode::NotDone, CutMode::Torn),
                         cut_mode_test_name);

}  // namespace
}  // namespace vorn::ftl_test
