// The directory-entry cache on a 1,000-entry directory made by mcopy: a repeated lookup
// reads from the device only the set that matches (a lookup without the cache reads the
// directory), and the cache stays right through create, unlink, rename, mkdir and rmdir,
// sectors written behind the engine, check disk, and a caller's buffer too small for the
// whole directory.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fat/qfat_addon.h"
#include "fat/qfat_addon_dec.h"
#include "fat/qfat_api.h"
#include "fat/qfat_modules.h"
#include "fat/qfatfs_api.h"
#include "mounted_image.h"

namespace {

constexpr int kFiles = 1000;

// Counts the device's sector reads.
struct ReadCounter {
    t_physical_device_op stInner{};
    uint32_t dwReads = 0;
};
ReadCounter g_counter;

int32_t CountingRead(uint32_t dwSector, uint8_t* pBuf, uint32_t dwCount, uint32_t dwType, void* pUser)
{
    g_counter.dwReads += dwCount;
    return g_counter.stInner.pfReadSector(dwSector, pBuf, dwCount, dwType, pUser);
}

// A private stack for one direct call into the engine, taken only for that call: the API's
// own calls need theirs.
template <typename F>
QFatErr WithCxt(F f)
{
    ComCxt cxt{};
    if (qfat_cxt_create(&cxt) != QFAT_OK)
        return QFAT_ENOMEM;
    QFatErr r = f(&cxt);
    qfat_cxt_delete(&cxt);
    return r;
}

class DirEntryCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        ASSERT_TRUE(CopyInDirectoryOfEmptyFiles(volume.Path(), "D", kFiles));
        ASSERT_EQ(volume.Mount(), 0);
        dir = nodes.Open(u"D");
        ASSERT_NE(dir, nullptr);
        g_counter = ReadCounter{};
        g_counter.stInner = volume.Fault().stInner;
        volume.Fault().stInner.pfReadSector = CountingRead;
    }
    void TearDown() override { volume.Fault().stInner = g_counter.stInner; }

    // The engine's answer for a name in /D: QFAT_OK when found.
    QFatErr Lookup(const std::u16string& name)
    {
        QFatNode child{};
        QFatErr r = QFAT_Lookup(dir, &child, name.c_str(), QFAT_LOOKUP_NONE, nullptr);
        if (r == QFAT_OK)
            QFAT_Close(&child, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
        return r;
    }
    // Every cached sector of the volume goes, so that the next read of one reaches the device.
    void ForgetSectors()
    {
        ASSERT_EQ(qtl4_sync(u"/dev/img0"), 0);
        const FatVolInfo& vi = dir->pVol->stVolInfo;
        uint32_t sectors = vi.dwFirstDataSector + (vi.dwClusterCount << (vi.dwClusterSizeBits - vi.wSectorSizeBits));
        ASSERT_GE(WithCxt([&](ComCxt* c) {
                      return QFATFS_DiscardCache(&dir->pVol->stVolInfo, 0, static_cast<int32_t>(sectors), c);
                  }),
                  0);
        g_counter.dwReads = 0;
    }
    // Writes one sector behind the engine's back, changed by `edit`.
    void RawEdit(uint32_t sector, const std::function<void(std::vector<uint8_t>&)>& edit)
    {
        std::vector<uint8_t> bytes(512);
        ASSERT_EQ(WithCxt([&](ComCxt* c) {
                      QFatLDevIO io{QFAT_IO_READ_SECTOR, sector, 1, bytes.data()};
                      QFatErr r = qfat_misc_ldevIO(dir->pVol, &io, c);
                      edit(bytes);
                      io.dwFlag = QFAT_IO_WRITE_SECTOR;
                      return r < 0 ? r : qfat_misc_ldevIO(dir->pVol, &io, c);
                  }),
                  QFAT_OK);
    }
    // The sector and offset of a name's short entry in /D.
    std::pair<uint32_t, uint32_t> ShortEntryOf(const std::u16string& name)
    {
        QFatNode child{};
        EXPECT_EQ(QFAT_Lookup(dir, &child, name.c_str(), QFAT_LOOKUP_NONE, nullptr), QFAT_OK);
        const NodeDeInfo d = child.stDeInfo;
        QFAT_Close(&child, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
        const FatVolInfo& vi = dir->pVol->stVolInfo;
        uint32_t inCluster = d.dwDeOffsetSFNE & static_cast<uint32_t>(vi.dwClusterSizeMask);
        return {qfat_misc_sectorOfCluster(dir->pVol, d.dwDeClusterSFNE) + inCluster / 512, inCluster % 512};
    }

    MountedImage volume{8 * kMiB, 16, 1};
    EngineNodes nodes{volume};
    QFatNode* dir = nullptr;
};

TEST_F(DirEntryCacheTest, ARepeatedLookupReadsOnlyTheMatchingSet)
{
    EXPECT_EQ(Lookup(u"not there.txt"), QFAT_ENOENT);
    EXPECT_EQ(qfat_dec_summaryCount(dir), kFiles) << "every set after \".\" and \"..\"";
    // Names whose summary no other set shares: the set's sector, and the FAT sector its
    // directory's chain lies in.
    for (const char16_t* name : {u"F7.TXT", u"f3.txt", u"F0.TXT"}) {
        ForgetSectors();
        EXPECT_EQ(Lookup(name), QFAT_OK);
        EXPECT_LE(g_counter.dwReads, 2u);
    }
    // F512.TXT shares its keys with F112.TXT to F912.TXT, f57.txt its short name's with
    // F157.TXT to F957.TXT: the disk tells them apart.
    for (const char16_t* name : {u"F512.TXT", u"f57.txt"}) {
        ForgetSectors();
        EXPECT_EQ(Lookup(name), QFAT_OK);
        EXPECT_LE(g_counter.dwReads, 1u + 10u);
    }
    // A name not there: the entry after the last set, which ends the directory.
    ForgetSectors();
    EXPECT_EQ(Lookup(u"still not there.txt"), QFAT_ENOENT);
    EXPECT_LE(g_counter.dwReads, 2u);

    // The control: without the cache the same lookup reads the directory up to the name.
    ASSERT_EQ(WithCxt([&](ComCxt*) { return qfat_dec_deallocateGDEC(dir); }), QFAT_OK);
    ForgetSectors();
    EXPECT_EQ(Lookup(u"still not there.txt"), QFAT_ENOENT);
    EXPECT_GE(g_counter.dwReads, 63u);
}

// Each change to /D is followed by lookups whose answers the on-disk directory gives, with
// the cache still in place (not rebuilt) where the change keeps it.
TEST_F(DirEntryCacheTest, StaysRightThroughEveryChange)
{
    EXPECT_EQ(Lookup(u"not there.txt"), QFAT_ENOENT);
    ASSERT_EQ(WritePackageFile(u"/a/D/a new file with a long name.txt", "x"), 0);
    EXPECT_EQ(qfat_dec_summaryCount(dir), kFiles + 1) << "the new set joined the summaries";
    EXPECT_EQ(Lookup(u"A NEW FILE WITH A LONG NAME.TXT"), QFAT_OK);

    ASSERT_EQ(qtl4_unlink(u"/a/D/F10.TXT"), 0);
    EXPECT_EQ(Lookup(u"F10.TXT"), QFAT_ENOENT);
    // The gap it left takes the next set; the cache learns it there.
    ASSERT_EQ(WritePackageFile(u"/a/D/GAP.TXT", "x"), 0);
    EXPECT_EQ(Lookup(u"gap.txt"), QFAT_OK);

    // A rename whose new set lands in a gap inside the summarised part.
    ASSERT_EQ(qtl4_unlink(u"/a/D/F20.TXT"), 0);
    ASSERT_EQ(qtl4_rename(u"/a/D/F21.TXT", u"/a/D/R21.TXT"), 0);
    EXPECT_EQ(Lookup(u"R21.TXT"), QFAT_OK);
    EXPECT_EQ(Lookup(u"F21.TXT"), QFAT_ENOENT);
    ASSERT_EQ(qtl4_rename(u"/a/D/F11.TXT", u"/a/D/renamed.txt"), 0);
    EXPECT_EQ(Lookup(u"F11.TXT"), QFAT_ENOENT);
    EXPECT_EQ(Lookup(u"renamed.txt"), QFAT_OK);
    ASSERT_EQ(qtl4_rename(u"/a/D/F12.TXT", u"/a/F12.TXT"), 0);
    EXPECT_EQ(Lookup(u"F12.TXT"), QFAT_ENOENT);

    ASSERT_EQ(qtl4_mkdir(u"/a/D/SUB", 0), 0);
    EXPECT_EQ(Lookup(u"SUB"), QFAT_OK);
    ASSERT_EQ(qtl4_rmdir(u"/a/D/SUB"), 0);
    EXPECT_EQ(Lookup(u"SUB"), QFAT_ENOENT);
    EXPECT_GT(qfat_dec_summaryCount(dir), 0);

    // A short entry renamed by a raw sector write: the summaries of the volume are dropped.
    auto [sector, at] = ShortEntryOf(u"F13.TXT");
    RawEdit(sector, [at = at](std::vector<uint8_t>& b) { b[at] = 'Z'; });
    EXPECT_EQ(Lookup(u"F13.TXT"), QFAT_ENOENT);
    EXPECT_EQ(Lookup(u"Z13.TXT"), QFAT_OK);

    ASSERT_GT(qfat_dec_summaryCount(dir), 0);
    ASSERT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), 0) << qtl4_get_errno();
    EXPECT_EQ(qfat_dec_summaryCount(dir), 0) << "check disk drops the summaries";
    EXPECT_EQ(Lookup(u"Z13.TXT"), QFAT_OK);
}

// A caller's buffer of the smallest size holds 48 summaries: the rest of the directory is
// read without the cache. A set written inside the covered part while the buffer is full
// cannot be summarised; the cache then stops covering the directory there, so the set is
// still found.
TEST_F(DirEntryCacheTest, AFullUserCacheStillFindsEverything)
{
    std::vector<uint8_t> buffer(844 + 4);
    uint8_t* aligned = buffer.data() + (4 - reinterpret_cast<uintptr_t>(buffer.data()) % 4) % 4;
    QFatDECFlag set = QFAT_DEC_SET, get = QFAT_DEC_GET_INFO, release = QFAT_DEC_RELEASE, other = 3;
    QFatDirEntryCacheInfo small{aligned, 843}, info{aligned, 844}, out{};
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_DIR_ENTRY_CACHE, dir, &set, &small), QFAT_EINVALID);
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_DIR_ENTRY_CACHE, dir, &other, &info), QFAT_EINVALID);
    ASSERT_EQ(QFAT_FSCtl(QFAT_FSCTL_DIR_ENTRY_CACHE, dir, &set, &info), QFAT_OK);
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_DIR_ENTRY_CACHE, dir, &set, &info), QFAT_EINVALID);
    ASSERT_EQ(QFAT_FSCtl(QFAT_FSCTL_DIR_ENTRY_CACHE, dir, &get, &out), QFAT_OK);
    EXPECT_EQ(out.pBuff, aligned);
    EXPECT_EQ(out.dwSize, 844u);

    EXPECT_EQ(Lookup(u"not there.txt"), QFAT_ENOENT);
    EXPECT_EQ(qfat_dec_summaryCount(dir), 48);
    for (int i : {0, 500, 999})
        EXPECT_EQ(Lookup(U16("F" + std::to_string(i) + ".TXT")), QFAT_OK) << i;

    // The third set's entry becomes free; a new short name takes its place.
    QFatNode victim{};
    std::u16string third;
    {
        t_DIR* d = qtl4_opendir(u"/a/D");
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 5; ++i)
            third = qtl4_readdir(d)->d_name;
        qtl4_closedir(d);
    }
    ASSERT_EQ(QFAT_Lookup(dir, &victim, third.c_str(), QFAT_LOOKUP_NONE, nullptr), QFAT_OK);
    ASSERT_EQ(QFAT_Unlink(dir, &victim, false), QFAT_OK);
    QFAT_Close(&victim, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    EXPECT_EQ(Lookup(u"not there.txt"), QFAT_ENOENT);
    EXPECT_EQ(qfat_dec_summaryCount(dir), 48) << "full again";
    QFatNode created{};
    ASSERT_EQ(QFAT_Create(dir, &created, u"NEWONE.TXT", QFAT_CREATE_LOOKUP, nullptr), QFAT_OK);
    EXPECT_EQ(created.stDeInfo.dwDeStartOffset, 4u * 32u) << "in the gap the unlink left";
    QFAT_Close(&created, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
    EXPECT_EQ(Lookup(u"NEWONE.TXT"), QFAT_OK);
    EXPECT_EQ(Lookup(third), QFAT_ENOENT);

    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_DIR_ENTRY_CACHE, dir, &release, nullptr), QFAT_OK);
    EXPECT_EQ(QFAT_FSCtl(QFAT_FSCTL_DIR_ENTRY_CACHE, dir, &release, nullptr), QFAT_EINVALID);
    EXPECT_EQ(Lookup(u"NEWONE.TXT"), QFAT_OK);
}

}  // namespace
