// The page-map directory of a zone: shared pages of a set, merge marks and the victim search.
#include "VLX_STL_Internal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A 600-block zone: 573 data groups, 8 groups per page-map page.
struct Dir {
    Dir()
    {
        EXPECT_EQ(VLX_STL_InitMetaLayout({4096, 0, 3, 0, 6}, &ml), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_SetupZoneInfo(ml, STL_META_VER_4K, {64, 512, 0}, 4, 600, &z), VLX_STL_SUCCESS);
        hdr.resize(ml.nDirHdrBufSize);
        VLX_STL_InitDirHdr(z, ml, hdr.data());
        d = VLX_STL_PMTDirOf(z, ml, hdr.data());
    }
    STLMetaLayout ml{};
    STLZoneInfo z{};
    std::vector<uint8_t> hdr;
    STLPMTDir d{};
};

TEST(StlPMTDir, GroupsOfASetShareOnePage)
{
    Dir dir;
    uint16_t nOff = 0;
    EXPECT_EQ(VLX_STL_SearchPMTDir(dir.d, 9, &nOff), -1);
    EXPECT_EQ(VLX_STL_SearchMetaPg(dir.d, 9, &nOff), -1);
    VLX_STL_UpdatePMTDir(dir.d, 9, 0x0103);
    EXPECT_EQ(VLX_STL_SearchPMTDir(dir.d, 9, &nOff), 9);
    EXPECT_EQ(nOff, 0x0103u);
    EXPECT_EQ(VLX_STL_PMTCost(dir.d, 9), 0xFFFFu);
    EXPECT_EQ(VLX_STL_SearchPMTDir(dir.d, 10, &nOff), -1);  // same set, no page of its own
    EXPECT_EQ(VLX_STL_SearchMetaPg(dir.d, 10, &nOff), 10);  // but the set's page
    EXPECT_EQ(nOff, 0x0103u);
    EXPECT_EQ(VLX_STL_SearchMetaPg(dir.d, 16, &nOff), -1);  // the next set
    VLX_STL_UpdatePMTDir(dir.d, 12, 0x0104);                // the set's page moved with group 12's store
    EXPECT_EQ(VLX_STL_SearchPMTDir(dir.d, 9, &nOff), 9);
    EXPECT_EQ(nOff, 0x0104u);
}

TEST(StlPMTDir, MergeMarksAreOneBitPerGroupHighBitFirst)
{
    Dir dir;
    VLX_STL_SetMergeBit(dir.d, 0, true);
    VLX_STL_SetMergeBit(dir.d, 9, true);
    EXPECT_EQ(dir.hdr[dir.d.o.nPMTMergeFlags], 0x80);
    EXPECT_EQ(dir.hdr[dir.d.o.nPMTMergeFlags + 1], 0x40);
    VLX_STL_SetMergeBit(dir.d, 0, false);
    EXPECT_FALSE(VLX_STL_MergeBit(dir.d, 0));
    EXPECT_TRUE(VLX_STL_MergeBit(dir.d, 9));
}

// The cheapest marked group wins, the lower on ties; active groups and cost 0xFFFF never.
TEST(StlPMTDir, TheVictimIsTheCheapestInactiveMarkedGroup)
{
    Dir dir;
    EXPECT_EQ(VLX_STL_SearchMergeVictimGrp(dir.d, nullptr, 0), 0xFFFFu);  // no group has a page
    const uint32_t groups[] = {3, 20, 21, 40, 50};
    const uint16_t costs[] = {90, 70, 70, 10, 0xFFFF};
    for (uint32_t i = 0; i < 5; ++i) {
        VLX_STL_UpdatePMTDir(dir.d, groups[i], uint16_t(0x200 + i));
        VLX_STL_SetPMTCost(dir.d, groups[i], costs[i]);
        VLX_STL_SetMergeBit(dir.d, groups[i], true);
    }
    const uint16_t active[] = {40};
    EXPECT_EQ(VLX_STL_SearchMergeVictimGrp(dir.d, active, 1), 20u);
    EXPECT_EQ(VLX_STL_SearchMergeVictimGrp(dir.d, nullptr, 0), 40u);
    EXPECT_TRUE(VLX_STL_MergeBit(dir.d, 40));  // an active group keeps its mark
}

}  // namespace
