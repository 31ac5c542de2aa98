// The sector layer's shared helpers and the sizes of its records on flash.
#include "VLX_STL_Internal.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

struct CrcCase {
    std::string data;
    uint32_t crc;
};

TEST(StlCrc32, CheckValues)
{
    const CrcCase cases[] = {
        {"", 0x00000000},
        {"abc", 0x352441C2},
        {"123456789", 0xCBF43926},
        {std::string(512, '\xFF'), STL_ERASED_SECTOR_CRC},
        {std::string(32, '\0'), 0x190A55AD},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339},
    };
    for (const CrcCase& c : cases)
        EXPECT_EQ(VLX_STL_CalcCRC32(reinterpret_cast<const uint8_t*>(c.data.data()), uint32_t(c.data.size())), c.crc)
            << '"' << c.data.substr(0, 16) << '"';
}

// zlib's CRC-32 is the same IEEE 802.3 CRC: it judges every length and alignment.
TEST(StlCrc32, AgreesWithZlibAtEveryAlignment)
{
    std::mt19937 rng(5);
    std::vector<uint8_t> buf(4096 + 8);
    for (uint8_t& b : buf)
        b = uint8_t(rng());
    for (uint32_t nOff = 0; nOff < 4; ++nOff)
        for (uint32_t nLen : {0u, 1u, 2u, 3u, 5u, 7u, 512u, 1023u, 4096u}) {
            const uint32_t ref = uint32_t(crc32(0L, buf.data() + nOff, nLen));
            EXPECT_EQ(VLX_STL_CalcCRC32(buf.data() + nOff, nLen), ref) << "offset " << nOff << " length " << nLen;
        }
}

TEST(StlZeroBitCount, CountsZeroBitsAtAnyAlignment)
{
    const uint8_t mixed[] = {0x00, 0xFF, 0x0F, 0xF0};
    EXPECT_EQ(VLX_STL_GetZBC(mixed, 4), 16u);
    std::vector<uint8_t> buf(64, 0xFF);
    buf[1] = 0x7E;  // two zero bits, in an unaligned head byte
    buf[33] = 0x00;
    buf[62] = 0xFE;  // in an unaligned tail
    for (uint32_t nOff = 0; nOff < 2; ++nOff)
        EXPECT_EQ(VLX_STL_GetZBC(buf.data() + nOff, 63 - nOff), 2u + 8u + 1u) << nOff;
    EXPECT_EQ(VLX_STL_GetZBC(buf.data(), 0), 0u);
}

struct BitmapCase {
    uint32_t nSrc, nMark, nComp;
};

TEST(StlSectorBitmaps, MarkAndComplete)
{
    const BitmapCase cases[] = {
        {0b1010, 0b0101, 0b1110},
        {0, 0, 0},
        {1, 0, 1},
        {0x80000000u, 0x7FFFFFFFu, 0x80000000u},
        {0x80000001u, 0x7FFFFFFEu, 0xFFFFFFFFu},
        {0b101000, 0b010111, 0b111000},
    };
    for (const BitmapCase& c : cases) {
        EXPECT_EQ(VLX_STL_MarkSBitmap(c.nSrc), c.nMark) << std::hex << c.nSrc;
        EXPECT_EQ(VLX_STL_MakeCompSBitmap(c.nSrc), c.nComp) << std::hex << c.nSrc;
    }
}

TEST(StlSectorBitmaps, RunOfSectorsInAPage)
{
    EXPECT_EQ(VLX_STL_SetSBitmap(10, 3, 8), 0b00011100u);  // sectors 2-4 of page 1
    EXPECT_EQ(VLX_STL_SetSBitmap(16, 8, 8), 0xFFu);
    EXPECT_EQ(VLX_STL_SetSBitmap(0, 32, 32), 0xFFFFFFFFu);
    EXPECT_EQ(VLX_STL_SetSBitmap(35, 1, 32), 0x8u);
}

TEST(StlHelpers, ShiftBitAndPageTypeFields)
{
    EXPECT_EQ(VLX_STL_GetShiftBit(0), 0u);
    EXPECT_EQ(VLX_STL_GetShiftBit(1), 0u);
    EXPECT_EQ(VLX_STL_GetShiftBit(64), 6u);
    EXPECT_EQ(VLX_STL_GetShiftBit(100), 6u);
    EXPECT_EQ(VLX_STL_SetPTF(3, TF_LOG, 0, ENDLSB, 0), 0x0213);
    EXPECT_EQ(VLX_STL_SetPTF(1, TF_BU, 0, 0, 5), 0x0521);
    EXPECT_EQ(VLX_STL_SetPTF(0, TF_META, MT_PMT, 0, 0), 0x0840);
    EXPECT_EQ(VLX_STL_SetPTF(0, 7, 0, 0, 0), 0xFFFF);
    EXPECT_EQ(VLX_STL_PairWord(0x0840), 0x0840F7BFu);
    EXPECT_TRUE(VLX_STL_IsPairWord(STL_SDATA1_BMT_CTX));
    EXPECT_TRUE(VLX_STL_IsPairWord(STL_SDATA1_CTX_PMT));
    EXPECT_FALSE(VLX_STL_IsPairWord(0xFFFFFFFFu));
}

// 4 KiB scratch page, 512 sectors a unit: the quotient is 0, yet a burst takes a page.
TEST(StlHelpers, ABurstTakesAtLeastOnePage)
{
    EXPECT_EQ(VLX_STL_MaxWriteReq(4096, 512), 1u);
    EXPECT_EQ(VLX_STL_MaxWriteReq(16384, 256), 2u);
    EXPECT_EQ(VLX_STL_MaxWriteReq(65536, 64), 36u);
}

// Ages are one 64-bit number: the low word wrapping must not make an older copy look newer.
TEST(StlAges, CountDownAcrossTheWordBoundaryAndCompareAs64Bits)
{
    STLAge a = {5, 0};
    VLX_STL_DecAge(&a);
    EXPECT_EQ(a.nHigh, 4u);
    EXPECT_EQ(a.nLow, 0xFFFFFFFFu);
    const STLAge older = {5, 0};
    EXPECT_TRUE(VLX_STL_AgeNotOlder(a, older));   // {4, FFFFFFFF} is newer than {5, 0}
    EXPECT_FALSE(VLX_STL_AgeNotOlder(older, a));  // word by word it would have looked "not greater"
    EXPECT_TRUE(VLX_STL_AgeNotOlder(a, a));       // equal: the later candidate wins
    STLAge fresh = STL_AGE_INIT;
    VLX_STL_DecAge(&fresh);
    EXPECT_EQ(VLX_STL_AgeValue(fresh), 0xFFFFFFFFFFFFFFFEull);
}

TEST(StlMetaLayout, ByPageSize)
{
    STLMetaLayout ml{};
    ASSERT_EQ(VLX_STL_InitMetaLayout({4096, 0, 3, 0, 6}, &ml), VLX_STL_SUCCESS);
    EXPECT_EQ(ml.nBytesPerLogGrp, 360u);
    EXPECT_EQ(ml.nMaxFreeSlots, 32u);
    EXPECT_EQ(ml.nPagesPerLGMT, 64u);
    EXPECT_EQ(ml.nDirHdrBufSize, 12288u);
    EXPECT_EQ(ml.nPMTBufSize / ml.nBytesPerLogGrp & ~1u, 8u);
    ASSERT_EQ(VLX_STL_InitMetaLayout({8192, 0, 4, 0, 6}, &ml), VLX_STL_SUCCESS);
    EXPECT_EQ(ml.nMaxFreeSlots, 56u);
    EXPECT_EQ(VLX_STL_InitMetaLayout({1024, 0, 3, 0, 6}, &ml), VLX_STL_CRITICAL_ERROR);
    uint32_t nVer = 0, nK = 0;
    ASSERT_EQ(VLX_STL_MetaVersionOf(16384, &nVer, &nK), VLX_STL_SUCCESS);
    EXPECT_EQ(nVer, STL_META_VER_16K);
    EXPECT_EQ(nK, 16u);
}

// Every record of a 4 KiB-page zone of the largest size fits the buffer it is written from.
TEST(StlMetaLayout, RecordsFitTheirBuffers)
{
    STLMetaLayout ml{};
    ASSERT_EQ(VLX_STL_InitMetaLayout({4096, 0, 3, 0, 6}, &ml), VLX_STL_SUCCESS);
    const STLDirHdrOffsets h = VLX_STL_DirHdrOffsets(STL_MAX_META_BLKS, 4, ml.nMaxInaLogGrps);
    EXPECT_LE(h.nEnd, ml.nDirHdrBufSize);
    const STLCtxOffsets c = VLX_STL_CtxOffsets(ml.nMaxFreeSlots, 4);
    EXPECT_EQ(c.nFBlksEC, 108u + 64u);
    EXPECT_EQ(c.nCfm % 4, 0u);
    EXPECT_LE(c.nEnd, ml.nCtxBufSize);
    const STLBMTOffsets b = VLX_STL_BMTOffsets(512);
    EXPECT_EQ(b.nDBlksEC, 4u + 1024u);
    EXPECT_LE(b.nEnd, ml.nBMTBufSize);
}

TEST(StlRootInfo, RoundTripsFieldByFieldLittleEndian)
{
    STLRootInfo ri{};
    std::memcpy(ri.aSignature, "VLX_STL", 8);
    ri.nVersion = 0x01020304;
    ri.stAge = {0x11223344, 0x55667788};
    ri.nMetaVersion = STL_META_VER_4K;
    ri.nRootCPOffs = 0x0102;
    ri.nNumZone = 2;
    ri.nNumRootBlks = 4;
    ri.nK = 8;
    ri.aRootBlkEC[3] = 0xA1B2C3D4;
    for (auto& z : ri.aZone)
        VLX_STL_InitZoneInfo(&z);
    ri.aZone[1].nNumUserScts = 0xCAFE;
    ri.aZone[7].aMetaVbnList[95] = 0x1234;
    std::vector<uint8_t> buf(STL_ROOT_INFO_BUF_SIZE, 0xEE);
    VLX_STL_EncodeRootInfo(ri, buf.data());
    EXPECT_EQ(std::memcmp(buf.data(), "VLX_STL\0", 8), 0);
    EXPECT_EQ(buf[12], 0x44);  // age high word, low byte first
    EXPECT_EQ(buf[26], 0x02);
    EXPECT_EQ(buf[52], 0xD4);
    EXPECT_EQ(buf[STL_ROOT_ZONES_OFFSET + STL_ZONE_INFO_SIZE + 16], 0xFE);
    EXPECT_EQ(buf[STL_ROOT_INFO_SIZE - 2], 0x34);
    EXPECT_EQ(buf[STL_ROOT_INFO_SIZE], 0xEE);  // nothing past the record
    STLRootInfo back{};
    VLX_STL_DecodeRootInfo(buf.data(), &back);
    EXPECT_EQ(std::memcmp(&back, &ri, sizeof ri), 0);
}

struct GeometryCase {
    uint32_t nBlks, nMeta, nUser, nNumLA;
};

TEST(StlZoneGeometry, MetaBlocksUserBlocksAndAreas)
{
    STLMetaLayout ml{};
    ASSERT_EQ(VLX_STL_InitMetaLayout({4096, 0, 3, 0, 6}, &ml), VLX_STL_SUCCESS);
    const GeometryCase cases[] = {
        {800, 18, 800 - 18 - 11, 2},
        {2048, 42, 2048 - 42 - 11, 4},
        {100, 16, 73, 1},
        {28, 16, 1, 1},
    };
    for (const GeometryCase& c : cases) {
        STLZoneInfo z{};
        ASSERT_EQ(VLX_STL_SetupZoneInfo(ml, STL_META_VER_4K, {64, 512, 0}, 4, c.nBlks, &z), VLX_STL_SUCCESS) << c.nBlks;
        EXPECT_EQ(z.nNumMetaBlks, c.nMeta) << c.nBlks;
        EXPECT_EQ(z.nNumUserBlks, c.nUser) << c.nBlks;
        EXPECT_EQ(z.nNumLA, c.nNumLA) << c.nBlks;
        EXPECT_EQ(z.nNumUserScts, c.nUser * 512) << c.nBlks;
        EXPECT_EQ(z.nNumDirHdrPgs, 3u);
        EXPECT_EQ(z.nNumLogGrpPerPMT, 8u);
        EXPECT_EQ(z.aMetaVbnList[0], 4u);
        EXPECT_EQ(z.aMetaVbnList[c.nMeta], 0xFFFFu);
    }
    EXPECT_EQ(VLX_STL_NumMetaBlks(6000), 96u);
    STLZoneInfo z{};
    EXPECT_EQ(VLX_STL_SetupZoneInfo(ml, STL_META_VER_4K, {64, 512, 0}, 4, 27, &z), VLX_STL_INVALID_PARAM);
    EXPECT_EQ(VLX_STL_SetupZoneInfo(ml, STL_META_VER_4K, {64, 512, 0}, 4, 2049, &z), VLX_STL_INVALID_PARAM);
}

}  // namespace
