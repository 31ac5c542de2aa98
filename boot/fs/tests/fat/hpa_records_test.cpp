// The hidden area's records on a mounted mkfs.fat FAT32 volume: the information record in
// the last cluster, the full-sector bitmap stored and loaded, and a cluster marked in the
// map turning a full FAT sector partial on the medium too.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "fat/qfat_addon_hpa.h"
#include "hpa_area.h"
#include "fat/qfat_core.h"
#include "fat/qfat_modules.h"
#include "fat/qfatfs_api.h"
#include "mounted_image.h"

namespace {

// An area bound to the mounted volume by hand, laid out as creation lays it out.
struct BoundArea {
    MountedImage image{34 * kMiB, 32, 1};
    QFatVol* vol = nullptr;
    HPALayout layout{};
    HPAInfo hpa{};
    std::vector<uint8_t> full = std::vector<uint8_t>(kBitmapBytes), partial = std::vector<uint8_t>(kBitmapBytes);

    void Bind()
    {
        ASSERT_TRUE(image.Formatted());
        ASSERT_EQ(image.Mount(), 0);
        vol = image.RootNode()->pVol;
        ASSERT_EQ(qfat_hpa_getLayout(&vol->stVolInfo, kBitmapBytes, &layout), QFAT_OK);
        hpa.dwInfoCluster = layout.dwInfoCluster;
        hpa.dwRootCluster = layout.dwRootCluster;
        hpa.dwFSMCluster = layout.dwFSMCluster;
        hpa.dwCMCluster = layout.dwCMCluster;
        hpa.dwCMSector = FirstSectorOfCluster(&vol->stVolInfo, layout.dwCMCluster);
        hpa.pBitmapFullHPA = full.data();
        hpa.pBitmapPartialHPA = partial.data();
        hpa.dwBitmapBytes = kBitmapBytes;
        vol->stAddon.pHPA = &hpa;
    }
    ~BoundArea()
    {
        if (vol != nullptr)
            vol->stAddon.pHPA = nullptr;
    }
    uint32_t LastIndex() const { return vol->stVolInfo.dwLVFSOFF - vol->stVolInfo.dwFirstFatSector; }
    std::vector<uint8_t> Raw(uint32_t dwCluster, uint32_t dwBytes) const
    {
        const uint64_t sector = FirstSectorOfCluster(&vol->stVolInfo, dwCluster);
        return image.Image().Bytes(sector * vol->stVolInfo.dwSectorSize, dwBytes);
    }
};

TEST(HpaRecords, InformationRecordReachesTheLastClusterAndReadsBack)
{
    BoundArea a;
    a.Bind();
    HPAInfoSector in{HPA_SIG1, a.layout.dwRootCluster, a.layout.dwFSMCluster, a.layout.dwCMCluster, 1, {}, HPA_SIG2};
    in.pHPARootDE[0] = 'H';
    {
        EngineCxt cxt;
        ASSERT_EQ(qfat_hpa_writeInfoSector(a.vol, &in, &cxt), QFAT_OK);
    }
    const std::vector<uint8_t> raw = a.Raw(a.layout.dwInfoCluster, HPA_INFO_RECORD_SIZE);
    EXPECT_EQ(le32_get(&raw[0]), HPA_SIG1) << "written through to the medium";
    EXPECT_EQ(le32_get(&raw[4]), a.layout.dwRootCluster);
    EXPECT_EQ(le32_get(&raw[96]), HPA_SIG2);

    HPAInfoSector out{};
    {
        EngineCxt cxt;
        ASSERT_EQ(qfat_hpa_readInfoSector(a.vol, &out, &cxt), QFAT_OK);
    }
    EXPECT_TRUE(qfat_hpa_isInfoSectorSound(&a.vol->stVolInfo, &out));
    EXPECT_EQ(out.dwCMCluster, a.layout.dwCMCluster);
    EXPECT_EQ(out.pHPARootDE[0], 'H');
}

TEST(HpaRecords, AMarkedClusterInAFullSectorMakesItPartialOnTheMediumToo)
{
    BoundArea a;
    a.Bind();
    // The last four FAT sectors are full, as an area that has grown past its own clusters.
    const uint32_t firstFull = a.LastIndex() - 3, marked = a.LastIndex() - 1;
    for (uint32_t i = firstFull; i <= a.LastIndex(); ++i)
        HpaSetBit(a.full.data(), i);
    const FatVolInfo* vi = &a.vol->stVolInfo;
    const uint32_t groupBytes = static_cast<uint32_t>(vi->wClusterPerFatSector) / 8;
    {
        EngineCxt cxt;
        ASSERT_EQ(qfat_hpa_storeFSM(a.vol, vi->dwFirstFatSector, vi->dwLVFSOFF, &cxt), QFAT_OK);
        std::vector<uint8_t> zero(a.vol->stVolInfo.dwClusterSize);
        for (uint32_t c = 0; c < a.layout.dwCMClusterCount; ++c)
            ASSERT_EQ(qfat_readWriteCluster(a.vol, nullptr, a.layout.dwCMCluster + c, zero.data(), 1, false,
                                            QFAT_CACHE_DATA_FS | QFAT_CACHE_SYNC, &cxt),
                      1);
        uint8_t one = 0x04;
        const uint32_t at = marked * groupBytes + 3;
        ASSERT_EQ(qfat_readWritePartialCluster(a.vol, nullptr, a.layout.dwCMCluster + (at >> vi->dwClusterSizeBits),
                                               at & static_cast<uint32_t>(vi->dwClusterSize - 1), 1, &one, false,
                                               QFAT_CACHE_DATA_FS | QFAT_CACHE_SYNC, &cxt),
                  1);
    }
    // What a mount finds: the bitmaps start empty and are read from the medium.
    std::fill(a.full.begin(), a.full.end(), 0);
    {
        EngineCxt cxt;
        ASSERT_EQ(qfat_hpa_loadBitmaps(a.vol, &cxt), QFAT_OK);
    }
    EXPECT_TRUE(HpaBit(a.full.data(), firstFull));
    EXPECT_FALSE(HpaBit(a.full.data(), marked));
    EXPECT_TRUE(HpaBit(a.partial.data(), marked));
    EXPECT_TRUE(HpaBit(a.full.data(), a.LastIndex()));
    EXPECT_FALSE(HpaBit(a.full.data(), a.LastIndex() + 1)) << "nothing read past the bitmap's bytes";

    const std::vector<uint8_t> fsm = a.Raw(a.layout.dwFSMCluster, a.layout.dwFSMBytes);
    EXPECT_FALSE(HpaBit(fsm.data(), marked)) << "the bitmap on the medium was stored again";
    EXPECT_TRUE(HpaBit(fsm.data(), firstFull));
    EXPECT_TRUE(HpaBit(fsm.data(), a.LastIndex()));
}

TEST(HpaRecords, MapsRunningPastTheLastClusterAreRefusedUntouched)
{
    BoundArea a;
    a.Bind();
    a.hpa.dwCMCluster = a.layout.dwInfoCluster;  // the map would run past the volume's end
    a.hpa.dwCMSector = FirstSectorOfCluster(&a.vol->stVolInfo, a.hpa.dwCMCluster);
    EngineCxt cxt;
    EXPECT_EQ(qfat_hpa_loadBitmaps(a.vol, &cxt), QFAT_EFAT);
    EXPECT_EQ(a.partial, std::vector<uint8_t>(kBitmapBytes));
}

// The entries creation gives "__hidden__": one long-name entry, then the short entry.
void PutRootEntries(HPAInfoSector* pInfo, const std::u16string& name, uint32_t dwRootCluster)
{
    uint8_t* lfn = pInfo->pHPARootDE;
    uint8_t* sfn = pInfo->pHPARootDE + FAT_DE_SIZE;
    memcpy(sfn, "__HIDD~1   ", 11);
    sfn[11] = 0x16;
    le16_put(sfn + 20, static_cast<uint16_t>(dwRootCluster >> 16));
    le16_put(sfn + 26, static_cast<uint16_t>(dwRootCluster));
    uint8_t sum = 0;
    for (int i = 0; i < 11; ++i)
        sum = static_cast<uint8_t>(((sum & 1) << 7) + (sum >> 1) + sfn[i]);
    lfn[0] = 0x41;
    lfn[11] = 0x0F;
    lfn[13] = sum;
    const uint32_t offsets[13] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
    for (uint32_t i = 0; i < 13; ++i) {
        const uint16_t unit = i < name.size() ? name[i] : i == name.size() ? 0 : 0xFFFF;
        le16_put(lfn + offsets[i], unit);
    }
    pInfo->dwEntryCount = 2;
}

struct SearchCase {
    const char* name;
    std::u16string rootName;
    bool bChainRoot;
    uint32_t dwSig2;
    QFatErr expected;
};

class HpaInfoSearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(HpaInfoSearch, FindsOnlyARecordOfTheConfiguredRootWithItsClustersInUse)
{
    const SearchCase& c = GetParam();
    BoundArea a;
    a.Bind();
    a.vol->stAddon.pHPA = nullptr;  // the search runs before any area is active
    HPAInfoSector in{HPA_SIG1, a.layout.dwRootCluster, a.layout.dwFSMCluster, a.layout.dwCMCluster, 0, {}, c.dwSig2};
    PutRootEntries(&in, c.rootName, a.layout.dwRootCluster);
    EngineCxt cxt;
    ASSERT_EQ(qfat_hpa_writeInfoSector(a.vol, &in, &cxt), QFAT_OK);
    FatVolInfo* vi = &a.vol->stVolInfo;
    for (uint32_t cl : {a.layout.dwFSMCluster, a.layout.dwCMCluster})
        ASSERT_EQ(QFATFS_UpdateCluster(vi, cl, vi->dwEOC, QFAT_CACHE_DATA_FAT, nullptr, &cxt), QFAT_OK);
    if (c.bChainRoot) {
        ASSERT_EQ(QFATFS_UpdateCluster(vi, a.layout.dwRootCluster, vi->dwEOC, QFAT_CACHE_DATA_FAT, nullptr, &cxt),
                  QFAT_OK);
    }
    HPAInfoSector out{};
    EXPECT_EQ(qfat_hpa_findInfoSector(a.vol, &out, &cxt), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Records, HpaInfoSearch,
                         ::testing::Values(SearchCase{"Valid", u"__hidden__", true, HPA_SIG2, QFAT_OK},
                                           SearchCase{"NameInCapitals", u"__HIDDEN__", true, HPA_SIG2, QFAT_OK},
                                           SearchCase{"OtherName", u"__hidden_x", true, HPA_SIG2, QFAT_ENOENT},
                                           SearchCase{"LongerName", u"__hidden__x", true, HPA_SIG2, QFAT_ENOENT},
                                           SearchCase{"RootClusterFree", u"__hidden__", false, HPA_SIG2, QFAT_ENOENT},
                                           SearchCase{"BadSignature", u"__hidden__", true, HPA_SIG1, QFAT_ENOENT}),
                         [](const auto& p) { return std::string(p.param.name); });

// An area on the medium as creation leaves it, the last two FAT sectors full.
void WriteArea(BoundArea& a, ComCxt* pCxt)
{
    HPAInfoSector in{HPA_SIG1, a.layout.dwRootCluster, a.layout.dwFSMCluster, a.layout.dwCMCluster, 0, {}, HPA_SIG2};
    PutRootEntries(&in, u"__hidden__", a.layout.dwRootCluster);
    ASSERT_EQ(qfat_hpa_writeInfoSector(a.vol, &in, pCxt), QFAT_OK);
    FatVolInfo* vi = &a.vol->stVolInfo;
    for (uint32_t cl : {a.layout.dwRootCluster, a.layout.dwFSMCluster, a.layout.dwCMCluster})
        ASSERT_EQ(QFATFS_UpdateCluster(vi, cl, vi->dwEOC, QFAT_CACHE_DATA_FAT, nullptr, pCxt), QFAT_OK);
    HpaSetBit(a.full.data(), a.LastIndex() - 1);
    HpaSetBit(a.full.data(), a.LastIndex());
    ASSERT_EQ(qfat_hpa_storeFSM(a.vol, vi->dwFirstFatSector, vi->dwLVFSOFF, pCxt), QFAT_OK);
    std::vector<uint8_t> zero(static_cast<size_t>(vi->dwClusterSize));
    for (uint32_t c = 0; c < a.layout.dwCMClusterCount; ++c)
        ASSERT_EQ(qfat_readWriteCluster(a.vol, nullptr, a.layout.dwCMCluster + c, zero.data(), 1, false,
                                        QFAT_CACHE_DATA_FS | QFAT_CACHE_SYNC, pCxt),
                  1);
    a.vol->stAddon.pHPA = nullptr;
}

TEST(HpaActivation, BindsAPoolRecordFilledFromTheMediumAndGivesItBack)
{
    BoundArea a;
    a.Bind();
    EngineCxt cxt;
    WriteArea(a, &cxt);
    ASSERT_EQ(qfat_hpa_activate(a.vol, &cxt), QFAT_OK);
    const HPAInfo* h = VOL_HPA(a.vol);
    ASSERT_NE(h, nullptr);
    EXPECT_NE(h, &a.hpa) << "a record of the pool";
    const FatVolInfo* vi = &a.vol->stVolInfo;
    EXPECT_EQ(h->dwInfoCluster, a.layout.dwInfoCluster);
    EXPECT_EQ(h->dwRootCluster, a.layout.dwRootCluster);
    EXPECT_EQ(h->dwCMSector, FirstSectorOfCluster(vi, a.layout.dwCMCluster));
    EXPECT_EQ(h->dwEntryCount, 2u);
    EXPECT_EQ(h->dwTotalClusterCount, QFAT_FREE_CLUSTER_INVALID);
    EXPECT_EQ(h->dwLowestFullHPASector, vi->dwLVFSOFF - 1);
    EXPECT_EQ(h->dwHighestFreeFullHPASector, vi->dwLVFSOFF);
    EXPECT_EQ(h->dwFreeClusterHint, (vi->dwLVFSOFF - vi->dwFirstFatSector) * vi->wClusterPerFatSector);
    EXPECT_TRUE(qfat_hpa_isFullSector(a.vol, vi->dwLVFSOFF - 1));
    EXPECT_FALSE(qfat_hpa_isFullSector(a.vol, vi->dwLVFSOFF - 2));
    EXPECT_TRUE(HpaBit(h->pBitmapUpdated, a.LastIndex()));
    EXPECT_FALSE(HpaBit(h->pBitmapUpdated, a.LastIndex() + 1));
    EXPECT_EQ(qfat_hpa_takeRecord(), nullptr) << "the only record is bound";

    EXPECT_EQ(qfat_hpa_umount(a.vol, &cxt), QFAT_OK);
    EXPECT_FALSE(qfat_hpa_isActivated(a.vol));
    HPAInfo* back = qfat_hpa_takeRecord();
    EXPECT_NE(back, nullptr);
    qfat_hpa_giveRecord(back);
}

TEST(HpaActivation, FailuresLeaveNoAreaAndTheRecordFree)
{
    BoundArea a;
    a.Bind();
    a.vol->stAddon.pHPA = nullptr;
    EngineCxt cxt;
    EXPECT_EQ(qfat_hpa_activate(a.vol, &cxt), QFAT_ENOENT) << "no record on a fresh volume";
    EXPECT_FALSE(qfat_hpa_isActivated(a.vol));

    a.vol->stAddon.pHPA = &a.hpa;  // to store the bitmap as creation would
    WriteArea(a, &cxt);
    HPAInfo* taken = qfat_hpa_takeRecord();
    ASSERT_NE(taken, nullptr);
    EXPECT_EQ(qfat_hpa_activate(a.vol, &cxt), QFAT_ENOMEM) << "every record bound";
    EXPECT_FALSE(qfat_hpa_isActivated(a.vol));
    qfat_hpa_giveRecord(taken);
    EXPECT_EQ(qfat_hpa_activate(a.vol, &cxt), QFAT_OK);
    EXPECT_EQ(qfat_hpa_umount(a.vol, &cxt), QFAT_OK);
}

}  // namespace
