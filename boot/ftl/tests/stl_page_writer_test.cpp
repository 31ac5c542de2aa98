// Spare words, CRC words and copy pieces of the pages the sector layer writes.
#include "VLX_STL_Internal.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace {

constexpr uint32_t kSecs = 8;

struct Rig {
    explicit Rig(uint32_t nType)
    {
        env.stDevInfo = RBWDevInfo{nType, 0, 1, 64, 512, kSecs, 4096, 0xFF, 0, 3, 6};
        io.nZoneID = 1;
        io.pstEnv = &env;
        io.pTempPgBuf = temp.data();
    }
    STLClstEnvVar env{};
    std::array<uint8_t, 4096> temp{};
    STLFlashIO io{};
};

std::vector<uint8_t> writer_page(uint8_t seed)
{
    std::vector<uint8_t> p(4096);
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = uint8_t(seed * 3 + i * 5 + (i >> 9));
    return p;
}

uint32_t crc_of(const uint8_t* p, uint32_t n) { return VLX_STL_CalcCRC32(p, n); }

VFLParam with(uint8_t* pData, uint32_t nBitmap, VFLExtParam* x)
{
    VFLParam p{};
    p.pData = pData;
    p.bPgSizeBuf = 1;
    p.nBitmap = nBitmap;
    p.nNumOfPgs = 1;
    p.pExtParam = x;
    VLX_STL_InitCRCs(&p);
    return p;
}

TEST(StlPageWriter, SpareWordsOfLogAndBufferUnitPages)
{
    Rig rig(RBW_DEVTYPE_PLEXNAND);
    VFLParam p{};
    VLX_STL_SetLogSData123(&rig.io, 64 * 3 + 9, 0, &p, 1);
    EXPECT_EQ(p.nSData1, 0x0009FFF6u);  // logical page offset 9 over its complement
    EXPECT_EQ(p.nSData2, 0xFFFFFFFFu);
    EXPECT_EQ(p.nSData3, VLX_STL_PairWord(0x0211));  // zone 1, log page, ENDLSB
    VLX_STL_SetLogSData123(&rig.io, 64 * 3 + 9, 0, &p, 0);
    EXPECT_EQ(p.nSData3, VLX_STL_PairWord(0x0111));  // MIDLSB
    VLX_STL_SetBUSData123(&rig.io, 1234, 5, &p);
    EXPECT_EQ(p.nSData1, 1234u);
    EXPECT_EQ(p.nSData2, ~1234u);
    EXPECT_EQ(p.nSData3, VLX_STL_PairWord(0x0521));  // zone 1, buffer unit, 5 sectors
}

TEST(StlPageWriter, PerSectorCrcsTakeNewDataErasedOrTheSourcesWords)
{
    Rig rig(RBW_DEVTYPE_SLC);
    auto data = writer_page(1);
    auto src = writer_page(2);
    VFLExtParam xs{};
    for (uint32_t s = 0; s < kSecs; ++s)
        xs.aExtSData[s] = 0xC0DE0000u + s;
    VFLParam pSrc{};
    pSrc.pData = src.data();
    pSrc.pExtParam = &xs;

    VFLExtParam x{};
    VFLParam p = with(data.data(), 0b0110, &x);
    VLX_STL_ComputeCRCs(&rig.io, nullptr, &p, 0);
    EXPECT_EQ(x.nNumExtSData, kSecs);
    EXPECT_EQ(x.aExtSData[0], STL_ERASED_SECTOR_CRC);
    EXPECT_EQ(x.aExtSData[1], crc_of(data.data() + 512, 512));
    EXPECT_EQ(x.aExtSData[2], crc_of(data.data() + 1024, 512));
    EXPECT_EQ(x.aExtSData[7], STL_ERASED_SECTOR_CRC);

    p = with(data.data(), 0b0110, &x);
    VLX_STL_ComputeCRCs(&rig.io, &pSrc, &p, 1);
    EXPECT_EQ(x.aExtSData[0], 0xC0DE0000u);
    EXPECT_EQ(x.aExtSData[1], crc_of(data.data() + 512, 512));
    p = with(data.data(), 0b0110, &x);
    VLX_STL_ComputeCRCs(&rig.io, &pSrc, &p, 0);
    EXPECT_EQ(x.aExtSData[3], crc_of(src.data() + 3 * 512, 512));
}

// One CRC per KiB in words 0, 1, 4, 5; a one-sector change recomputes its unit from the merge.
TEST(StlPageWriter, PlexnandCrcsCoverEachKibOfTheMergedPage)
{
    Rig rig(RBW_DEVTYPE_PLEXNAND);
    auto src = writer_page(3);
    auto fresh = writer_page(4);
    VFLParam pSrc{};
    pSrc.pData = src.data();
    VFLExtParam x{};
    VFLParam p = with(fresh.data(), 1u << 5, &x);  // sector 5: KiB 2
    VLX_STL_ComputeCRCs(&rig.io, &pSrc, &p, 1);
    std::vector<uint8_t> merged = src;
    std::copy(fresh.begin() + 5 * 512, fresh.begin() + 6 * 512, merged.begin() + 5 * 512);
    const uint32_t idx[] = {0, 1, 4, 5};
    for (uint32_t k = 0; k < 4; ++k)
        EXPECT_EQ(x.aExtSData[idx[k]], crc_of(merged.data() + k * 1024, 1024)) << k;
    for (uint32_t i : {2u, 3u, 6u, 7u})
        EXPECT_EQ(x.aExtSData[i], 0xFFFFFFFFu) << i;
    EXPECT_NE(x.aExtSData[4], crc_of(src.data() + 2048, 1024));
}

TEST(StlPageWriter, CopyPiecesFollowTheRunsOfWrittenSectors)
{
    Rig rig(RBW_DEVTYPE_PLEXNAND);
    auto data = writer_page(5);
    VFLExtParam x{};
    VFLParam whole = with(data.data(), 0xFF, &x);
    ASSERT_EQ(VLX_STL_Convert_ExtParam(&rig.io, &whole), VLX_STL_SUCCESS);
    ASSERT_EQ(x.nNumRndIn, 1u);
    EXPECT_EQ(x.astRndIn[0].nNumOfBytes, 4096u);

    VFLParam gapped = with(data.data(), 0b11001101, &x);
    ASSERT_EQ(VLX_STL_Convert_ExtParam(&rig.io, &gapped), VLX_STL_SUCCESS);
    ASSERT_EQ(x.nNumRndIn, 3u);
    const uint16_t want[3][2] = {{0, 512}, {1024, 1024}, {3072, 1024}};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(x.astRndIn[i].nOffset, want[i][0]) << i;
        EXPECT_EQ(x.astRndIn[i].nNumOfBytes, want[i][1]) << i;
        EXPECT_EQ(x.astRndIn[i].pBuf, data.data() + want[i][0]) << i;
    }
    // A buffer that starts at the first written sector.
    VFLParam packed = with(data.data(), 0b01100, &x);
    packed.bPgSizeBuf = 0;
    ASSERT_EQ(VLX_STL_Convert_ExtParam(&rig.io, &packed), VLX_STL_SUCCESS);
    ASSERT_EQ(x.nNumRndIn, 1u);
    EXPECT_EQ(x.astRndIn[0].nOffset, 1024u);
    EXPECT_EQ(x.astRndIn[0].pBuf, data.data());
}

// A parked page whose sectors are not the lowest ones: the held bitmap says which they are.
TEST(StlPageWriter, HeldSectorsAreThoseThePageReallyHolds)
{
    for (uint32_t nType : {RBW_DEVTYPE_SLC, RBW_DEVTYPE_PLEXNAND}) {
        Rig rig(nType);
        std::vector<uint8_t> page(4096, 0xFF);
        auto data = writer_page(6);
        std::array<uint32_t, 8> crc{};
        crc.fill(STL_ERASED_SECTOR_CRC);
        for (uint32_t s : {0u, 2u, 5u}) {
            std::copy(data.begin() + s * 512, data.begin() + (s + 1) * 512, page.begin() + s * 512);
            crc[s] = crc_of(page.data() + s * 512, 512);
        }
        EXPECT_EQ(VLX_STL_HeldSectors(&rig.io, page.data(), crc.data()), 0b100101u) << nType;
    }
}

}  // namespace
