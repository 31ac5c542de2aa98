// A zone's meta records as format leaves them, byte for byte as they go to flash.
#include "VLX_STL_Internal.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A zone of 600 blocks from block 4 on 4 KiB pages, 64 pages a block, one way.
struct Zone600 {
    Zone600()
    {
        EXPECT_EQ(VLX_STL_InitMetaLayout({4096, 0, 3, 0, 6}, &ml), VLX_STL_SUCCESS);
        EXPECT_EQ(VLX_STL_SetupZoneInfo(ml, STL_META_VER_4K, {64, 512, 0}, 4, 600, &z), VLX_STL_SUCCESS);
    }
    STLMetaLayout ml{};
    STLZoneInfo z{};
};

TEST(StlMetaRecords, TheLogGroupLayoutMatchesTheLayoutSize)
{
    Zone600 zone;
    const STLLogGrpOffsets o = VLX_STL_LogGrpOffsets(8, 1, 1, 64);
    EXPECT_EQ(o.nEnd, zone.ml.nBytesPerLogGrp);
    EXPECT_EQ(o.nEnd, 360u);
    std::vector<uint8_t> g(o.nEnd);
    VLX_STL_InitLogGrp(o, 8, g.data());
    EXPECT_EQ(le16_get(&g[LG_DGN]), 0xFFFFu);
    EXPECT_EQ(g[LG_HEAD_IDX], 255);
    EXPECT_EQ(le32_get(&g[LG_MIN_EC]), 0xFFFFFFFFu);
    EXPECT_EQ(g[o.nLogList + 5 * STL_LOG_SIZE + LOG_SELF_IDX], 5);
    EXPECT_EQ(le16_get(&g[o.nLogList + 5 * STL_LOG_SIZE + LOG_VBN]), 0xFFFFu);
    EXPECT_EQ(le16_get(&g[o.nMapTbl + 2 * 63]), 0xFFFFu);
    EXPECT_EQ(le16_get(&g[o.nLogVPgCnt]), 0u);
    EXPECT_TRUE(VLX_STL_CheckCfm(g.data(), o.nCfm));
}

TEST(StlMetaRecords, TheContextHoldsTheTenFreeBlocksAfterTheBufferBlock)
{
    Zone600 zone;
    std::vector<uint8_t> c(zone.ml.nCtxBufSize);
    VLX_STL_InitCtx(zone.z, zone.ml, c.data());
    const STLCtxOffsets o = VLX_STL_CtxOffsets(zone.ml.nMaxFreeSlots, zone.z.nNumLA);
    const uint32_t nBuffer = 4 + zone.z.nNumMetaBlks;
    EXPECT_EQ(le16_get(&c[CTX_BBLK_VBN]), nBuffer);
    EXPECT_EQ(le16_get(&c[CTX_NUM_FBLKS]), 10u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(le16_get(&c[o.nFreeList + 2 * i]), nBuffer + 1 + i) << i;
    EXPECT_EQ(le16_get(&c[o.nFreeList + 2 * 10]), 0xFFFFu);
    EXPECT_EQ(le32_get(&c[CTX_NUM_IBLKS]), zone.z.nNumUserBlks);
    EXPECT_EQ(le16_get(&c[CTX_MIN_EC_LAN]), uint32_t(zone.z.nNumLA - 1));
    EXPECT_EQ(le16_get(&c[CTX_TBLK_VBN]), 0xFFFFu);
    EXPECT_EQ(le32_get(&c[CTX_AGE_LOW]), 0xFFFFFFFFu);
    EXPECT_EQ(c[STL_CTX_ACTLOG_OFFSET], 0xFF);
    EXPECT_TRUE(VLX_STL_CheckCfm(c.data(), o.nCfm));
    c[CTX_NUM_FBLKS] ^= 1;  // one bit changed breaks the record
    EXPECT_FALSE(VLX_STL_CheckCfm(c.data(), o.nCfm));
}

TEST(StlMetaRecords, BlockMapsNameTheDataBlocksAfterTheFreeBlocks)
{
    Zone600 zone;  // 600 - 16 meta - 11 = 573 user blocks: areas of 512 and 61
    ASSERT_EQ(zone.z.nNumUserBlks, 573u);
    ASSERT_EQ(zone.z.nNumLA, 2u);
    const STLBMTOffsets o = VLX_STL_BMTOffsets(zone.z.nDBlksPerLA);
    std::vector<uint8_t> b(zone.ml.nBMTBufSize);
    const uint32_t nFirstData = 4 + 16 + 10 + 1;
    VLX_STL_InitBMT(zone.z, 0, b.data());
    EXPECT_EQ(le16_get(&b[0]), 0u);
    EXPECT_EQ(le16_get(&b[2]), 0xFFFFu);
    EXPECT_EQ(le16_get(&b[o.nMapTbl]), nFirstData);
    EXPECT_EQ(le16_get(&b[o.nMapTbl + 2 * 511]), nFirstData + 511);
    EXPECT_EQ(b[o.nGBlkFlags], 0xFF);  // format leaves every slot garbage
    EXPECT_TRUE(VLX_STL_CheckCfm(b.data(), o.nCfm));
    VLX_STL_InitBMT(zone.z, 1, b.data());
    EXPECT_EQ(le16_get(&b[2]), 0xFFFEu);
    EXPECT_EQ(le16_get(&b[o.nMapTbl]), nFirstData + 512);
    EXPECT_EQ(le16_get(&b[o.nMapTbl + 2 * 60]), nFirstData + 572);  // the zone's last user block
    EXPECT_EQ(le16_get(&b[o.nMapTbl + 2 * 61]), 0xFFFFu);
    EXPECT_EQ(nFirstData + 572, 4u + 600 - 1);
}

TEST(StlMetaRecords, TheDirectoryHeaderStartsWithEveryMetaBlockIdle)
{
    Zone600 zone;
    std::vector<uint8_t> h(zone.ml.nDirHdrBufSize);
    VLX_STL_InitDirHdr(zone.z, zone.ml, h.data());
    const uint32_t M = zone.z.nNumMetaBlks;
    const STLDirHdrOffsets o = VLX_STL_DirHdrOffsets(M, zone.z.nNumLA, zone.ml.nMaxInaLogGrps);
    for (uint32_t i = 0; i < M; ++i)
        EXPECT_EQ(le16_get(&h[2 * i]), i);
    EXPECT_EQ(le16_get(&h[o.nValidPgCnt]), 0u);
    EXPECT_EQ(le32_get(&h[o.nMetaBlksEC + 4 * (M - 1)]), 0u);
    EXPECT_EQ(le16_get(&h[o.nBMTDir]), 0xFFFFu);
    EXPECT_EQ(h[o.nPMTMergeFlags], 0);
    EXPECT_EQ(le16_get(&h[o.nPMTDir + 2]), 0xFFFFu);
    const uint8_t* f = &h[o.nFm];
    EXPECT_EQ(le16_get(f + HDR_HEADER_IDX), 0xFFFFu);
    EXPECT_EQ(le16_get(f + HDR_NUM_IDLE), M);
    EXPECT_EQ(le32_get(f + HDR_AGE_HIGH), 0xFFFFFFFFu);
    EXPECT_EQ(le16_get(f + HDR_PMT_ENTRY_CNT), 0u);
}

}  // namespace
