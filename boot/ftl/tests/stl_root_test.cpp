// The cluster's root information on flash: where each store goes and which copy an open
// finds, also after a torn store or with ages that cross a word boundary.
#include "VLX_STL_Internal.h"
#include "stl_test_support.h"

namespace vorn::ftl_test {
namespace {

using hw::Board;

class StlRoot : public ::testing::Test {
protected:
    // A run on the volume as the image holds it; `fresh` formats it first.
    void run(bool fresh, const std::function<void(FlashIoRig&)>& body)
    {
        run_checked(phone_, image_.path(), [&](Board&) {
            FlashIoRig rig;
            if (fresh) {
                ASSERT_EQ(rig.bring_up(), VLX_BML_SUCCESS);
            } else {
                ASSERT_EQ(open_volume(), VLX_BML_SUCCESS);
                ASSERT_EQ(rig.attach(), VLX_BML_SUCCESS);
            }
            body(rig);
        });
    }

    bool blank(uint32_t nRootBlk, uint32_t nPg) { return image_.open().page_blank(kStlFirstUnit + nRootBlk, nPg); }

    ScratchImage image_;
    hw::Phone phone_;
};

TEST_F(StlRoot, AnUnformattedClusterHasNoRoot)
{
    run(true, [](FlashIoRig& rig) {
        for (uint32_t b = 0; b < 4; ++b)
            ASSERT_EQ(VLX_STL_FlashErase(&rig.io, b), VLX_BML_SUCCESS);
        STLRootInfo ri = fresh_root();
        EXPECT_EQ(VLX_STL_LoadRootInfo(&rig.io, &ri), VLX_STL_UNFORMATTED);
    });
}

// Block 0 takes pages 0-62, its last page stays erased, block 1 follows; an open finds the
// newest store and sends the next one to a fresh block.
TEST_F(StlRoot, StoresFillTheRootBlocksInTurnAndOpenFindsTheNewest)
{
    run(true, [](FlashIoRig& rig) {
        STLRootInfo ri = fresh_root();
        for (uint32_t i = 0; i < 65; ++i) {
            ri.aZone[0].nNumUserScts = i;
            ASSERT_EQ(VLX_STL_StoreRootInfo(&rig.io, &ri), VLX_BML_SUCCESS) << i;
        }
        EXPECT_EQ(ri.nRootCPOffs, 66u);
        EXPECT_EQ(ri.aRootBlkEC[0], 1u);
        EXPECT_EQ(ri.aRootBlkEC[1], 1u);
        STLRootInfo back = fresh_root();
        ASSERT_EQ(VLX_STL_LoadRootInfo(&rig.io, &back), VLX_STL_SUCCESS);
        EXPECT_EQ(back.aZone[0].nNumUserScts, 64u);
        EXPECT_EQ(VLX_STL_AgeValue(back.stAge), VLX_STL_AgeValue(ri.stAge));
        EXPECT_EQ(back.nRootCPOffs, 2u * 64);
        ASSERT_EQ(VLX_STL_StoreRootInfo(&rig.io, &back), VLX_BML_SUCCESS);
        EXPECT_EQ(back.aRootBlkEC[2], 1u);
    });
    EXPECT_FALSE(blank(0, 62));
    EXPECT_TRUE(blank(0, 63));
    EXPECT_FALSE(blank(1, 1));
    EXPECT_TRUE(blank(1, 2));
    EXPECT_FALSE(blank(2, 0));
}

// Ages are compared as 64-bit numbers: {0, FFFFFFFF} is one store newer than {1, 0}.
TEST_F(StlRoot, TheNewestAgeWinsAcrossTheLowWordWrap)
{
    run(true, [](FlashIoRig& rig) {
        STLRootInfo older = fresh_root();
        older.stAge = {1, 1};  // stored as {1, 0}
        older.aZone[0].nNumUserScts = 111;
        ASSERT_EQ(VLX_STL_StoreRootInfo(&rig.io, &older), VLX_BML_SUCCESS);
        STLRootInfo newer = older;
        newer.nRootCPOffs = 64;  // block 1
        newer.aZone[0].nNumUserScts = 222;
        ASSERT_EQ(VLX_STL_StoreRootInfo(&rig.io, &newer), VLX_BML_SUCCESS);
        EXPECT_EQ(newer.stAge.nHigh, 0u);
        EXPECT_EQ(newer.stAge.nLow, 0xFFFFFFFFu);
        STLRootInfo back = fresh_root();
        ASSERT_EQ(VLX_STL_LoadRootInfo(&rig.io, &back), VLX_STL_SUCCESS);
        EXPECT_EQ(back.aZone[0].nNumUserScts, 222u);
    });
}

// A store cut by power loss leaves a page whose confirm words do not match: the one
// before it is the root.
TEST_F(StlRoot, ATornLastStoreFallsBackToThePageBefore)
{
    run(true, [](FlashIoRig& rig) {
        STLRootInfo ri = fresh_root();
        for (uint32_t i = 1; i <= 3; ++i) {
            ri.aZone[0].nNumUserScts = i;
            ASSERT_EQ(VLX_STL_StoreRootInfo(&rig.io, &ri), VLX_BML_SUCCESS);
        }
    });
    {
        hw::PlexnandImage cells = image_.open();
        uint8_t zeros[16] = {};
        cells.program(kStlFirstUnit, 2, zeros, 100, sizeof zeros);  // page 2's record changed after its count
        cells.save_plan();
    }
    run(false, [](FlashIoRig& rig) {
        STLRootInfo back = fresh_root();
        ASSERT_EQ(VLX_STL_LoadRootInfo(&rig.io, &back), VLX_STL_SUCCESS);
        EXPECT_EQ(back.aZone[0].nNumUserScts, 2u);
    });
}

// A confirmed root page that reads with corrected bits is still the root.
TEST_F(StlRoot, ADisturbedRootPageDoesNotFailTheOpen)
{
    run(true, [](FlashIoRig& rig) {
        STLRootInfo ri = fresh_root();
        ri.aZone[0].nNumUserScts = 7;
        ASSERT_EQ(VLX_STL_StoreRootInfo(&rig.io, &ri), VLX_BML_SUCCESS);
    });
    {
        hw::PlexnandImage cells = image_.open();
        cells.plan().flips[{kStlFirstUnit, 0, 1}] = 2;
        cells.save_plan();
    }
    run(false, [](FlashIoRig& rig) {
        STLRootInfo back = fresh_root();
        ASSERT_EQ(VLX_STL_LoadRootInfo(&rig.io, &back), VLX_STL_SUCCESS);
        EXPECT_EQ(back.aZone[0].nNumUserScts, 7u);
    });
}

}  // namespace
}  // namespace vorn::ftl_test
