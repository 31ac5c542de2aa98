// How a partition's sectors are dealt to its zones, unit by unit.
#include "VLX_STL_Internal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Piece {
    uint32_t nZoneID, nLsn, nNumOfScts;
    size_t nBufOffset;
};

std::vector<Piece> g_pieces;
uint8_t* g_base = nullptr;
uint32_t g_failAt = 0xFFFFFFFFu;

VLXResult Record(uint32_t, uint32_t nZoneID, uint32_t nLsn, uint32_t n, uint8_t* pBuf, uint32_t)
{
    g_pieces.push_back({nZoneID, nLsn, n, pBuf ? size_t(pBuf - g_base) : 0});
    return g_pieces.size() - 1 == g_failAt ? VLX_STL_ERROR : VLX_STL_SUCCESS;
}

// 8 sectors a page, 64 pages a unit: 512 sectors a unit.
STLPart PartWithZones(uint32_t nZones, uint32_t nFirstZone = 0)
{
    STLPart p{};
    p.nNumZone = nZones;
    p.nZoneID = nFirstZone;
    p.nBlkSft = 9;
    p.nBlkMsk = 511;
    p.nZoneSft = VLX_STL_GetShiftBit(nZones);
    p.nZoneMsk = nZones - 1;
    return p;
}

class StlZoning : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_pieces.clear();
        g_base = buf_.data();
        g_failAt = 0xFFFFFFFFu;
    }
    std::vector<uint8_t> buf_ = std::vector<uint8_t>(4 * 512 * 512);
};

TEST_F(StlZoning, ARunCrossingAUnitEndContinuesInTheNextZone)
{
    const STLPart p = PartWithZones(2, 3);
    ASSERT_EQ(VLX_STL_SplitToZones(&p, 509, 6, buf_.data(), 0, Record), VLX_STL_SUCCESS);
    ASSERT_EQ(g_pieces.size(), 2u);
    EXPECT_EQ(g_pieces[0].nZoneID, 3u);
    EXPECT_EQ(g_pieces[0].nLsn, 509u);
    EXPECT_EQ(g_pieces[0].nNumOfScts, 3u);
    EXPECT_EQ(g_pieces[1].nZoneID, 4u);  // unit 1 is the second zone's unit 0
    EXPECT_EQ(g_pieces[1].nLsn, 0u);
    EXPECT_EQ(g_pieces[1].nNumOfScts, 3u);
    EXPECT_EQ(g_pieces[1].nBufOffset, 3u * 512);
}

TEST_F(StlZoning, UnitsAreDealtRoundTheZones)
{
    const STLPart p = PartWithZones(4);
    ASSERT_EQ(VLX_STL_SplitToZones(&p, 2 * 512 + 100, 4 * 512, buf_.data(), 0, Record), VLX_STL_SUCCESS);
    const Piece want[] = {{2, 100, 412, 0},
                          {3, 0, 512, 412 * 512},
                          {0, 512, 512, 924 * 512},
                          {1, 512, 512, 1436 * 512},
                          {2, 512, 100, 1948 * 512}};
    ASSERT_EQ(g_pieces.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(g_pieces[i].nZoneID, want[i].nZoneID) << i;
        EXPECT_EQ(g_pieces[i].nLsn, want[i].nLsn) << i;
        EXPECT_EQ(g_pieces[i].nNumOfScts, want[i].nNumOfScts) << i;
        EXPECT_EQ(g_pieces[i].nBufOffset, want[i].nBufOffset) << i;
    }
}

TEST_F(StlZoning, OneZoneKeepsTheSectorNumbers)
{
    const STLPart p = PartWithZones(1);
    ASSERT_EQ(VLX_STL_SplitToZones(&p, 1000, 30, nullptr, 0, Record), VLX_STL_SUCCESS);
    ASSERT_EQ(g_pieces.size(), 2u);
    EXPECT_EQ(g_pieces[0].nLsn, 1000u);
    EXPECT_EQ(g_pieces[1].nLsn, 1024u);
    EXPECT_EQ(g_pieces[0].nNumOfScts + g_pieces[1].nNumOfScts, 30u);
}

TEST_F(StlZoning, AZeroCountAndAFailingPieceStopTheRequest)
{
    const STLPart p = PartWithZones(2);
    EXPECT_EQ(VLX_STL_SplitToZones(&p, 0, 0, buf_.data(), 0, Record), VLX_STL_INVALID_PARAM);
    EXPECT_TRUE(g_pieces.empty());
    g_failAt = 1;
    EXPECT_EQ(VLX_STL_SplitToZones(&p, 0, 3 * 512, buf_.data(), 0, Record), VLX_STL_ERROR);
    EXPECT_EQ(g_pieces.size(), 2u);
}

struct ZoneCountCase {
    uint32_t nUnits, nSecPerVPg, nZones;
};

TEST(StlZoneCount, ByUnitsAndPageSize)
{
    const ZoneCountCase cases[] = {
        {2500, 4, 4}, {1024, 4, 1}, {1025, 4, 2}, {3072, 4, 4},  {4097, 4, 8}, {8192, 4, 8},
        {8193, 4, 0}, {1974, 8, 1}, {2049, 8, 2}, {8193, 32, 2}, {100, 2, 0},
    };
    for (const ZoneCountCase& c : cases)
        EXPECT_EQ(VLX_STL_ZonesFor(c.nUnits, c.nSecPerVPg), c.nZones) << c.nUnits << " units, " << c.nSecPerVPg;
}

}  // namespace
