// The hidden area's layout: where its own clusters lie for a volume's geometry, which FATs
// are too long for its bitmaps, its information record byte by byte, and which sectors of
// any FAT copy count as its full or partial sectors.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "base/le_bytes.h"
#include "fat/qfat_addon_hpa.h"
#include "hpa_area.h"

namespace {

// FAT32 geometry with 512-byte sectors: 128 clusters per FAT sector.
FatVolInfo Fat32(uint32_t dwClusterCount, int32_t dwClusterSize)
{
    FatVolInfo vi{};
    vi.dwSectorSize = 512;
    vi.wSectorSizeBits = 9;
    vi.wClusterPerFatSector = 128;
    vi.wClusterPerFatSectorBits = 7;
    vi.dwClusterSize = dwClusterSize;
    vi.dwClusterCount = dwClusterCount;
    vi.dwFatCount = 2;
    vi.dwFirstFatSector = 32;
    vi.dwFatSize = ((dwClusterCount + 2) * 4 + 511) / 512;
    vi.dwLVFSOFF = vi.dwFirstFatSector + ((dwClusterCount + 1) >> 7);
    return vi;
}

TEST(HpaLayout, HundredThousandClustersOfFourKiB)
{
    const FatVolInfo vi = Fat32(100000, 4096);
    HPALayout l{};
    ASSERT_EQ(qfat_hpa_getLayout(&vi, kBitmapBytes, &l), QFAT_OK);
    EXPECT_EQ(l.dwFatSectorCount, 782u);
    EXPECT_EQ(l.dwFSMBytes, 98u);
    EXPECT_EQ(l.dwCMBytes, 12501u);
    EXPECT_EQ(l.dwFSMClusterCount, 1u);
    EXPECT_EQ(l.dwCMClusterCount, 4u);
    EXPECT_EQ(l.dwInfoCluster, 100001u);
    EXPECT_EQ(l.dwRootCluster, 100000u);
    EXPECT_EQ(l.dwFSMCluster, 99999u);
    EXPECT_EQ(l.dwCMCluster, 99995u);
}

struct SizeCase {
    const char* name;
    uint32_t dwClusterCount;
    int32_t dwClusterSize;
    QFatErr expected;
};

class HpaLayoutLimits : public ::testing::TestWithParam<SizeCase> {};

TEST_P(HpaLayoutLimits, RefusesWhatTheBitmapsOrTheVolumeCannotHold)
{
    const FatVolInfo vi = Fat32(GetParam().dwClusterCount, GetParam().dwClusterSize);
    HPALayout l{};
    l.dwInfoCluster = 0xDEADBEEF;
    const QFatErr r = qfat_hpa_getLayout(&vi, kBitmapBytes, &l);
    EXPECT_EQ(r, GetParam().expected);
    if (r != QFAT_OK) {
        EXPECT_EQ(l.dwInfoCluster, 0xDEADBEEFu) << "a refused layout is left untouched";
        return;
    }
    EXPECT_LE(l.dwFatSectorCount, kBitmapBytes * 8);
    EXPECT_GE(l.dwCMCluster, 2u);
    EXPECT_EQ(l.dwCMCluster + l.dwCMClusterCount + l.dwFSMClusterCount + 2, l.dwInfoCluster + 1);
}

INSTANTIATE_TEST_SUITE_P(Geometry, HpaLayoutLimits,
                         ::testing::Values(
                             // 16,384 FAT sectors fill the bitmaps exactly; one more sector overflows them.
                             SizeCase{"BitmapFull", (16384u << 7) - 2, 32768, QFAT_OK},
                             SizeCase{"BitmapOverflow", (16384u << 7) - 1, 32768, QFAT_ENOSUPPORT},
                             SizeCase{"HugeFat", 0x0FFFFFF0u, 32768, QFAT_ENOSUPPORT},
                             // Info, root, one FSM and one CM cluster: four clusters are the least that holds them.
                             SizeCase{"SmallestVolume", 4, 512, QFAT_OK}, SizeCase{"TooSmall", 3, 512, QFAT_ENOSPC},
                             SizeCase{"OneCluster", 1, 512, QFAT_ENOSPC}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HpaInfoRecord, IsWrittenFieldByFieldAndReadBack)
{
    HPAInfoSector in{HPA_SIG1, 100000, 99999, 99995, 2, {}, HPA_SIG2};
    for (uint32_t i = 0; i < sizeof(in.pHPARootDE); ++i)
        in.pHPARootDE[i] = static_cast<uint8_t>(i + 1);
    std::array<uint8_t, 512> sector{};
    sector.fill(0xA5);
    qfat_hpa_encodeInfoSector(&in, sector.data());

    EXPECT_EQ(le32_get(&sector[0]), 0x19761225u);
    EXPECT_EQ(le32_get(&sector[4]), 100000u);
    EXPECT_EQ(le32_get(&sector[8]), 99999u);
    EXPECT_EQ(le32_get(&sector[12]), 99995u);
    EXPECT_EQ(le32_get(&sector[16]), 2u);
    for (uint32_t i = 20; i < 32; ++i)
        EXPECT_EQ(sector[i], 0) << "reserved byte " << i;
    EXPECT_EQ(sector[32], 1);
    EXPECT_EQ(sector[95], 64);
    const std::array<uint8_t, 4> sig2{0xDA, 0xED, 0x89, 0xE6};
    EXPECT_TRUE(std::equal(sig2.begin(), sig2.end(), &sector[96]));
    for (uint32_t i = HPA_INFO_RECORD_SIZE; i < sector.size(); ++i)
        ASSERT_EQ(sector[i], 0xA5) << "the rest of the sector keeps its content, byte " << i;

    HPAInfoSector out{};
    qfat_hpa_decodeInfoSector(sector.data(), &out);
    EXPECT_EQ(out.dwSig1, in.dwSig1);
    EXPECT_EQ(out.dwHPARootCluster, in.dwHPARootCluster);
    EXPECT_EQ(out.dwFSMCluster, in.dwFSMCluster);
    EXPECT_EQ(out.dwCMCluster, in.dwCMCluster);
    EXPECT_EQ(out.dwEntryCount, in.dwEntryCount);
    EXPECT_EQ(0, memcmp(out.pHPARootDE, in.pHPARootDE, sizeof(in.pHPARootDE)));
    EXPECT_EQ(out.dwSig2, in.dwSig2);
}

struct RecordCase {
    const char* name;
    void (*spoil)(HPAInfoSector*);
    bool sound;
};

class HpaInfoRecordCheck : public ::testing::TestWithParam<RecordCase> {};

TEST_P(HpaInfoRecordCheck, TakesOnlyARecordThatFitsTheVolume)
{
    const FatVolInfo vi = Fat32(100000, 4096);
    HPAInfoSector rec{HPA_SIG1, 100000, 99999, 99995, 1, {}, HPA_SIG2};
    GetParam().spoil(&rec);
    EXPECT_EQ(qfat_hpa_isInfoSectorSound(&vi, &rec), GetParam().sound);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, HpaInfoRecordCheck,
    ::testing::Values(RecordCase{"Sound", [](HPAInfoSector*) {}, true},
                      RecordCase{"TwoEntries", [](HPAInfoSector* r) { r->dwEntryCount = 2; }, true},
                      RecordCase{"FirstSignature", [](HPAInfoSector* r) { r->dwSig1 ^= 1; }, false},
                      RecordCase{"SecondSignature", [](HPAInfoSector* r) { r->dwSig2 = HPA_SIG1; }, false},
                      RecordCase{"RootPastLastCluster", [](HPAInfoSector* r) { r->dwHPARootCluster = 100002; }, false},
                      RecordCase{"RootAtLastCluster", [](HPAInfoSector* r) { r->dwHPARootCluster = 100001; }, true},
                      RecordCase{"FsmBelowDataArea", [](HPAInfoSector* r) { r->dwFSMCluster = 1; }, false},
                      RecordCase{"CmZero", [](HPAInfoSector* r) { r->dwCMCluster = 0; }, false},
                      RecordCase{"NoEntries", [](HPAInfoSector* r) { r->dwEntryCount = 0; }, false},
                      RecordCase{"ThreeEntries", [](HPAInfoSector* r) { r->dwEntryCount = 3; }, false},
                      RecordCase{"HugeEntryCount", [](HPAInfoSector* r) { r->dwEntryCount = 0xFFFFFFFF; }, false}),
    [](const auto& p) { return std::string(p.param.name); });

// A volume whose area has FAT sector index 3 full and index 5 partial.
struct ActiveArea {
    std::unique_ptr<QFatVol> vol = std::make_unique<QFatVol>();
    HPAInfo hpa{};
    std::vector<uint8_t> full = std::vector<uint8_t>(kBitmapBytes), partial = std::vector<uint8_t>(kBitmapBytes);

    ActiveArea()
    {
        vol->stVolInfo = Fat32(100000, 4096);
        hpa.pBitmapFullHPA = full.data();
        hpa.pBitmapPartialHPA = partial.data();
        hpa.dwBitmapBytes = kBitmapBytes;
        HpaSetBit(full.data(), 3);
        HpaSetBit(partial.data(), 5);
        // Bits past the last valid FAT sector never make a sector the area's.
        HpaSetBit(full.data(), 782);
        vol->stAddon.pHPA = &hpa;
    }
    uint32_t Ffs() const { return vol->stVolInfo.dwFirstFatSector; }
    uint32_t FatSize() const { return vol->stVolInfo.dwFatSize; }
};

TEST(HpaSectorTest, MirrorsOfTheFirstFatTestAsItsSectors)
{
    ActiveArea a;
    const QFatVol* v = a.vol.get();
    EXPECT_TRUE(qfat_hpa_isFullSector(v, a.Ffs() + 3));
    EXPECT_TRUE(qfat_hpa_isFullSector(v, a.Ffs() + a.FatSize() + 3)) << "second FAT";
    EXPECT_FALSE(qfat_hpa_isFullSector(v, a.Ffs() + 2 * a.FatSize() + 3)) << "past the FATs";
    EXPECT_FALSE(qfat_hpa_isFullSector(v, a.Ffs() + 5));
    EXPECT_FALSE(qfat_hpa_isFullSector(v, 3)) << "reserved sector";
    EXPECT_FALSE(qfat_hpa_isFullSector(v, a.Ffs() + 782)) << "past the last valid FAT sector";
    EXPECT_FALSE(qfat_hpa_isFullSector(v, a.Ffs() + a.FatSize() + 782));

    EXPECT_TRUE(qfat_hpa_isPartialSector(v, a.Ffs() + 5));
    EXPECT_TRUE(qfat_hpa_isPartialSector(v, a.Ffs() + a.FatSize() + 5));
    EXPECT_FALSE(qfat_hpa_isPartialSector(v, a.Ffs() + 3));
}

TEST(HpaSectorTest, SizesAreZeroAndNoSectorIsTheAreasWithoutAnActiveArea)
{
    ActiveArea a;
    EXPECT_TRUE(qfat_hpa_isActivated(a.vol.get()));
    EXPECT_EQ(qfat_hpa_getBitmapSize(a.vol.get()), 98u);
    EXPECT_EQ(qfat_hpa_getClusterBitmapSize(a.vol.get()), 12501u);

    a.vol->stAddon.pHPA = nullptr;
    EXPECT_FALSE(qfat_hpa_isActivated(a.vol.get()));
    EXPECT_EQ(qfat_hpa_getBitmapSize(a.vol.get()), 0u);
    EXPECT_EQ(qfat_hpa_getClusterBitmapSize(a.vol.get()), 0u);
    EXPECT_FALSE(qfat_hpa_isFullSector(a.vol.get(), a.Ffs() + 3));
}

}  // namespace

namespace {

struct SpanCase {
    const char* name;
    uint32_t dwClusterCount;
    uint32_t dwFrom, dwTo;  // FAT sector indexes
    QFatErr expected;
    HPAFSMSpan span;
};

class HpaFsmSpan : public ::testing::TestWithParam<SpanCase> {};

TEST_P(HpaFsmSpan, CoversTheBitsOfTheChangedFatSectors)
{
    const SpanCase& c = GetParam();
    const FatVolInfo vi = Fat32(c.dwClusterCount, 4096);
    HPAFSMSpan span{};
    ASSERT_EQ(qfat_hpa_getFSMSpan(&vi, vi.dwFirstFatSector + c.dwFrom, vi.dwFirstFatSector + c.dwTo, &span),
              c.expected);
    if (c.expected != QFAT_OK)
        return;
    EXPECT_EQ(span.dwFirstSector, c.span.dwFirstSector);
    EXPECT_EQ(span.dwLastSector, c.span.dwLastSector);
    EXPECT_EQ(span.dwLastSectorBytes, c.span.dwLastSectorBytes);
}

// 100,000 clusters: FAT sector indexes 0 to 781, a 98-byte bitmap in one sector.
// 639,999 clusters: indexes 0 to 5,000, a 626-byte bitmap whose second sector holds 114;
// in that last sector only the bytes up to the one holding the last changed bit are written.
INSTANTIATE_TEST_SUITE_P(Ranges, HpaFsmSpan,
                         ::testing::Values(SpanCase{"WholeSmall", 100000, 0, 781, QFAT_OK, {0, 0, 98}},
                                           SpanCase{"FirstSectorOnly", 100000, 0, 0, QFAT_OK, {0, 0, 1}},
                                           SpanCase{"WholeFirstSectorOfTwo", 639999, 0, 4095, QFAT_OK, {0, 0, 512}},
                                           SpanCase{"LastFatSector", 639999, 5000, 5000, QFAT_OK, {1, 1, 114}},
                                           SpanCase{"AcrossSectors", 639999, 4000, 4100, QFAT_OK, {0, 1, 1}},
                                           SpanCase{"FromAfterTo", 100000, 5, 4, QFAT_EINVALID, {}},
                                           SpanCase{"PastLastFatSector", 100000, 0, 782, QFAT_EINVALID, {}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(HpaFsmSpan, RefusesSectorsBeforeTheFirstFat)
{
    const FatVolInfo vi = Fat32(100000, 4096);
    HPAFSMSpan span{};
    EXPECT_EQ(qfat_hpa_getFSMSpan(&vi, vi.dwFirstFatSector - 1, vi.dwFirstFatSector, &span), QFAT_EINVALID);
}

// With 128 clusters per FAT sector, each FAT sector's bits are 16 bytes of the cluster map.
TEST(HpaClusterMap, AMarkedClusterMakesItsFatSectorPartialAndNoLongerFull)
{
    ActiveArea a;
    std::vector<uint8_t> cm(4096);
    cm[3 * 16 + 15] = 0x80;  // the last cluster of FAT sector 3, which was full
    cm[7 * 16] = 0x01;       // the first cluster of FAT sector 7
    EXPECT_TRUE(qfat_hpa_applyClusterMap(&a.hpa, &a.vol->stVolInfo, 0, cm.data(), 4096));
    EXPECT_TRUE(HpaBit(a.partial.data(), 3));
    EXPECT_FALSE(HpaBit(a.full.data(), 3));
    EXPECT_TRUE(HpaBit(a.partial.data(), 7));
    EXPECT_FALSE(HpaBit(a.partial.data(), 4));
    EXPECT_FALSE(HpaBit(a.partial.data(), 6));

    // A later cluster of the map, read on its own: no full bit left to clear.
    std::vector<uint8_t> next(4096);
    next[0] = 0x10;
    EXPECT_FALSE(qfat_hpa_applyClusterMap(&a.hpa, &a.vol->stVolInfo, 4096, next.data(), 4096));
    EXPECT_TRUE(HpaBit(a.partial.data(), 256));
}

TEST(HpaClusterMap, BytesPastTheLastClusterMarkNothing)
{
    ActiveArea a;
    const std::vector<uint8_t> before = a.partial;
    // The map's fourth cluster ends at byte 16,383: groups 782 and beyond describe no FAT sector.
    std::vector<uint8_t> tail(4096, 0xFF);
    qfat_hpa_applyClusterMap(&a.hpa, &a.vol->stVolInfo, 782 * 16, tail.data(), static_cast<uint32_t>(tail.size()));
    EXPECT_EQ(a.partial, before);
    EXPECT_TRUE(HpaBit(a.full.data(), 782)) << "left as it was";
}

}  // namespace
