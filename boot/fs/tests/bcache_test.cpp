// Hits, misses, bypass and write-back of the buffer cache on a mounted RAM disk
// (512-byte sectors and blocks, 64 entries of 4096 bytes).
#include <vector>

#include "fs/rz_bcache.h"
#include "fs_fixture.h"

namespace {

class BufferCacheTest : public FsFixture {
protected:
    explicit BufferCacheTest(uint32_t startSector = 0) : FsFixture(startSector) {}

    // A file's vnode, held by the test; its cached blocks are attributed to it.
    VNODE* FileVnode(const char16_t* name)
    {
        std::u16string path = std::u16string(u"/a/") + name;
        MakeFile(path.c_str());
        VNODE* v = nullptr;
        EXPECT_EQ(DirLookupPath(path.c_str() + 2, Volume(), VcbGetRoot(Volume()), &v, false), FERROR_NO_ERROR);
        return v;
    }

    uint32_t ReadsFor(VNODE* v, uint32_t block, uint32_t count)
    {
        std::vector<uint8_t> buf(count * 512);
        disk.ResetCounters();
        EXPECT_EQ(BcmReadBuffer(Volume(), v, block, count, buf.data(), BCM_OP_NONE), FERROR_NO_ERROR);
        return disk.readCalls;
    }
};

TEST_F(BufferCacheTest, AWholeEntryIsReadOnceThenServedFromTheCache)
{
    EXPECT_EQ(ReadsFor(nullptr, 1600, 8), 1u);
    EXPECT_EQ(disk.sectorsRead, 8u);
    EXPECT_EQ(ReadsFor(nullptr, 1600, 8), 0u);
    EXPECT_EQ(ReadsFor(nullptr, 1603, 2), 0u);
    EXPECT_EQ(ReadsFor(nullptr, 1604, 8), 1u);  // the second half lies in the next entry
}

TEST_F(BufferCacheTest, APartialWriteWritesBackExactlyItsBlocks)
{
    VNODE* v = FileVnode(u"f");
    const std::vector<uint8_t> data(3 * 512, 0xA5);
    disk.ResetCounters();
    ASSERT_EQ(BcmWriteBuffer(Volume(), v, 2002, 3, data.data(), BCM_OP_NONE), FERROR_NO_ERROR);
    EXPECT_EQ(disk.writeCalls, 0u);
    EXPECT_EQ(disk.readCalls, 0u);  // an entry is not read before a write
    ASSERT_EQ(BcmSyncBuffer(Volume(), v), FERROR_NO_ERROR);
    ASSERT_EQ(disk.writes.size(), 1u);
    EXPECT_EQ(disk.writes[0], std::make_pair(2002u, 3u));
    EXPECT_EQ(disk.Sector(2004)[511], 0xA5);
    VnodeRelease(v);
}

TEST_F(BufferCacheTest, ALargeReadBypassesAfterWritingBackADirtyEntryInItsRange)
{
    const std::vector<uint8_t> data(512, 0x3C);
    ASSERT_EQ(BcmWriteBuffer(Volume(), nullptr, 1000, 1, data.data(), BCM_OP_NONE), FERROR_NO_ERROR);
    std::vector<uint8_t> buf(129 * 512);
    disk.ResetCounters();
    ASSERT_EQ(BcmReadBuffer(Volume(), nullptr, 960, 129, buf.data(), BCM_OP_NONE), FERROR_NO_ERROR);
    ASSERT_EQ(disk.writes.size(), 1u);
    EXPECT_EQ(disk.writes[0], std::make_pair(1000u, 1u));
    EXPECT_EQ(disk.readCalls, 1u);
    EXPECT_EQ(disk.sectorsRead, 129u);
    EXPECT_EQ(buf[40 * 512], 0x3C);
    EXPECT_EQ(ReadsFor(nullptr, 960, 129), 1u);  // nothing of it stays cached
}

TEST_F(BufferCacheTest, ALongSequentialStreamGoesDirectUntilAJumpHalvesTheMeter)
{
    VNODE* v = FileVnode(u"stream");
    uint32_t block = 2048;
    EXPECT_EQ(ReadsFor(v, block, 8), 1u);  // starts the stream
    block += 8;
    for (int i = 0; i < 32; ++i, block += 8) {
        EXPECT_EQ(ReadsFor(v, block, 8), 1u);
        EXPECT_EQ(v->dwStatus & VNODE_DIRECT, 0u) << "request " << i;
    }
    EXPECT_EQ(ReadsFor(v, block, 8), 1u);  // 33 entries' worth in a row
    EXPECT_NE(v->dwStatus & VNODE_DIRECT, 0u);
    EXPECT_EQ(ReadsFor(v, block + 8, 8), 1u);
    EXPECT_EQ(ReadsFor(v, block + 16, 8), 1u);
    EXPECT_EQ(ReadsFor(v, block + 16, 8), 1u);  // a bypassed read left nothing cached
    EXPECT_EQ(ReadsFor(v, 4000, 8), 1u);        // a jump
    EXPECT_EQ(v->dwStatus & VNODE_DIRECT, 0u);
    EXPECT_EQ(ReadsFor(v, 4000, 8), 0u);
    VnodeRelease(v);
}

TEST_F(BufferCacheTest, DirtyDataIsWrittenBackAtSyncAndAtUnmount)
{
    const std::string text(700, 'q');
    t_int32 fd = qtl4_open(u"/a/f", QTL4_O_RDWR | QTL4_O_CREAT);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(qtl4_write(fd, text.data(), text.size()), 700);
    t_stat st{};
    ASSERT_EQ(qtl4_fstat(fd, &st), 0);
    uint32_t first = memfs::FileBlock(st.st_ino);
    EXPECT_EQ(disk.Sector(first)[0], 0);
    ASSERT_EQ(qtl4_sync(u"/dev/ram0"), 0);
    EXPECT_EQ(disk.Sector(first)[0], 'q');
    EXPECT_EQ(disk.Sector(first + 1)[187], 'q');

    ASSERT_EQ(qtl4_lseek(fd, 0, 0), 0);
    ASSERT_EQ(qtl4_write(fd, "Z", 1), 1);
    ASSERT_EQ(qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE), 0);
    EXPECT_EQ(disk.Sector(first)[0], 'Z');
    EXPECT_EQ(qtl4_close(fd), 0);
}

TEST_F(BufferCacheTest, MakingRoomWritesTheLeastRecentlyUsedDirtyEntryFirst)
{
    const std::vector<uint8_t> data(512, 0x77);
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(BcmWriteBuffer(Volume(), nullptr, 3000 + i * 8, 1, data.data(), BCM_OP_NONE), FERROR_NO_ERROR);
    disk.ResetCounters();
    disk.failWrites = true;
    EXPECT_EQ(BcmWriteBuffer(Volume(), nullptr, 5000, 1, data.data(), BCM_OP_NONE), FERROR_IO_ERROR);
    disk.failWrites = false;
    ASSERT_EQ(BcmWriteBuffer(Volume(), nullptr, 5000, 1, data.data(), BCM_OP_NONE), FERROR_NO_ERROR);
    ASSERT_EQ(disk.writes.size(), 1u);
    EXPECT_EQ(disk.writes[0], std::make_pair(3000u, 1u));  // nothing was dropped by the failed attempt
}

TEST_F(BufferCacheTest, AGatheredVectorWriteIsFlushedTogetherWhenAskedToSync)
{
    VNODE* v = FileVnode(u"vec");
    std::vector<uint8_t> first(2 * 512, 1), second(512, 2);
    VECTOR_ENTRY entries[] = {{4096, 2, first.data()}, {4200, 1, second.data()}};
    VECTOR_INFO vi{2, 2, entries};
    disk.ResetCounters();
    ASSERT_EQ(BcmWriteBufferV(Volume(), v, &vi, BCM_OP_SYNC), FERROR_NO_ERROR);
    ASSERT_EQ(disk.writes.size(), 2u);
    EXPECT_EQ(disk.writes[0], std::make_pair(4096u, 2u));
    EXPECT_EQ(disk.writes[1], std::make_pair(4200u, 1u));
    std::vector<uint8_t> back(3 * 512);
    VECTOR_ENTRY reads[] = {{4096, 2, back.data()}, {4200, 1, back.data() + 1024}};
    VECTOR_INFO ri{2, 2, reads};
    disk.ResetCounters();
    ASSERT_EQ(BcmReadBufferV(Volume(), v, &ri, BCM_OP_NONE), FERROR_NO_ERROR);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1024], 2);
    EXPECT_EQ(disk.readCalls, 2u);  // the written entries were only partly valid
    VnodeRelease(v);
}

// Write-back gathers the dirty entries of consecutive blocks into requests of at most
// 64 KiB (16 entries here): each case writes ranges, one call per range, then syncs.
using Range = std::pair<uint32_t, uint32_t>;  // first block, count
struct GatherCase {
    const char* what;
    std::vector<Range> dirty;
    std::vector<Range> written;
};

TEST_F(BufferCacheTest, WriteBackGathersConsecutiveDirtyEntriesIntoOneRequest)
{
    std::vector<Range> twenty;
    for (uint32_t i = 0; i < 20; ++i)
        twenty.emplace_back(2048 + i * 8, 8);
    const GatherCase cases[] = {
        {"three whole entries", {{2048, 24}}, {{2048, 24}}},
        {"from inside one entry to inside another", {{2051, 18}}, {{2051, 18}}},
        {"an entry apart", {{2048, 8}, {2064, 8}}, {{2048, 8}, {2064, 8}}},
        {"a run longer than one request", twenty, {{2048, 128}, {2176, 32}}},
        {"an entry with two dirty runs joins neither neighbour",
         {{2048, 8}, {2056, 2}, {2060, 4}, {2064, 8}},
         {{2048, 8}, {2056, 2}, {2060, 4}, {2064, 8}}},
        {"a partly written entry ends the run", {{2048, 8}, {2056, 4}, {2064, 8}}, {{2048, 12}, {2064, 8}}},
    };
    int n = 0;
    for (const GatherCase& c : cases) {
        VNODE* v = FileVnode((u"g" + std::u16string(1, static_cast<char16_t>(u'a' + n++))).c_str());
        for (auto [block, count] : c.dirty) {
            const std::vector<uint8_t> data(count * 512, static_cast<uint8_t>(block));
            ASSERT_EQ(BcmWriteBuffer(Volume(), v, block, count, data.data(), BCM_OP_NONE), FERROR_NO_ERROR) << c.what;
        }
        disk.ResetCounters();
        ASSERT_EQ(BcmSyncBuffer(Volume(), v), FERROR_NO_ERROR) << c.what;
        EXPECT_EQ(disk.writes, c.written) << c.what;
        for (auto [block, count] : c.dirty)
            EXPECT_EQ(disk.Sector(block + count - 1)[0], static_cast<uint8_t>(block)) << c.what << " at " << block;
        BcmDiscardBuffer(Volume(), v, 0, 0, BCM_OP_ALL);
        VnodeRelease(v);
    }
}

// A gathered request that fails leaves all its entries dirty, as the failed write of its
// first entry alone would, and the sync reports it: entries written before stay clean,
// and the next sync writes exactly what failed.
TEST_F(BufferCacheTest, AFailedGatheredRequestLeavesAllItsEntriesDirty)
{
    struct FailCase {
        const char* what;
        uint32_t runEntries;
        std::vector<Range> before, after;  // written up to the failure, then by the next sync
    };
    const FailCase cases[] = {
        {"a run of three after a single entry", 3, {{3000, 8}}, {{2048, 24}}},
        {"the second request of a long run", 20, {{3000, 8}, {2048, 128}}, {{2176, 32}}},
    };
    int n = 0;
    for (const FailCase& c : cases) {
        VNODE* v = FileVnode((u"fail" + std::u16string(1, static_cast<char16_t>(u'a' + n++))).c_str());
        const std::vector<uint8_t> data(8 * 512, 0x5E);
        ASSERT_EQ(BcmWriteBuffer(Volume(), v, 3000, 8, data.data(), BCM_OP_NONE), FERROR_NO_ERROR);
        for (uint32_t i = 0; i < c.runEntries; ++i)
            ASSERT_EQ(BcmWriteBuffer(Volume(), v, 2048 + i * 8, 8, data.data(), BCM_OP_NONE), FERROR_NO_ERROR);
        disk.ResetCounters();
        disk.failWriteNumber = static_cast<uint32_t>(c.before.size()) + 1;
        EXPECT_EQ(BcmSyncBuffer(Volume(), v), FERROR_IO_ERROR) << c.what;
        EXPECT_EQ(disk.writes, c.before) << c.what;
        disk.failWriteNumber = 0;
        disk.ResetCounters();
        EXPECT_EQ(BcmSyncBuffer(Volume(), v), FERROR_NO_ERROR) << c.what;
        EXPECT_EQ(disk.writes, c.after) << c.what;
        BcmDiscardBuffer(Volume(), v, 0, 0, BCM_OP_ALL);
        VnodeRelease(v);
    }
}

// A volume's write-back goes on past a failed gathered request and reports it; the
// request's entries stay dirty for the next, the other runs are written.
TEST_F(BufferCacheTest, AVolumeWriteBackGoesOnPastAFailedGatheredRequest)
{
    const std::vector<uint8_t> data(24 * 512, 0x3A);
    ASSERT_EQ(BcmWriteBuffer(Volume(), nullptr, 2048, 24, data.data(), BCM_OP_META), FERROR_NO_ERROR);
    ASSERT_EQ(BcmWriteBuffer(Volume(), nullptr, 3000, 8, data.data(), BCM_OP_META), FERROR_NO_ERROR);
    disk.ResetCounters();
    disk.failWriteNumber = 1;  // the run, whose first entry lies in the first bucket
    EXPECT_EQ(BcmSyncVolume(Volume()), FERROR_IO_ERROR);
    EXPECT_EQ(disk.writes, (std::vector<Range>{{3000, 8}}));
    disk.failWriteNumber = 0;
    disk.ResetCounters();
    EXPECT_EQ(BcmSyncVolume(Volume()), FERROR_NO_ERROR);
    EXPECT_EQ(disk.writes, (std::vector<Range>{{2048, 24}}));
}

class UnalignedVolumeCacheTest : public BufferCacheTest {
protected:
    UnalignedVolumeCacheTest() : BufferCacheTest(3) {}
};

TEST_F(UnalignedVolumeCacheTest, OnlyWholeDeviceAlignedEntriesAreCached)
{
    for (uint32_t block : {0u, 4u, 8181u, 8191u}) {
        EXPECT_EQ(ReadsFor(nullptr, block, 1), 1u) << block;
        EXPECT_EQ(ReadsFor(nullptr, block, 1), 1u) << block;
    }
    EXPECT_EQ(ReadsFor(nullptr, 5, 8), 1u);
    EXPECT_EQ(ReadsFor(nullptr, 5, 8), 0u);
    EXPECT_EQ(ReadsFor(nullptr, 8173, 8), 1u);
    EXPECT_EQ(ReadsFor(nullptr, 8173, 8), 0u);
}
// A write-back whose data fails keeps the vnode dirty and leaves the file system's
// metadata alone, which would otherwise claim bytes that never reached the disk; the next
// write-back writes both.
TEST_F(BufferCacheTest, AFailedWriteBackKeepsTheVnodeDirtyForTheNext)
{
    VNODE* v = FileVnode(u"retry");
    const std::vector<uint8_t> data(512, 0x6B);
    ASSERT_EQ(BcmWriteBuffer(Volume(), v, 2100, 1, data.data(), BCM_OP_NONE), FERROR_NO_ERROR);
    VnodeMarkDataDirty(v);
    uint32_t syncs = Mem()->syncFileCalls;
    disk.failWrites = true;
    EXPECT_NE(VnodeWriteVnode(v), FERROR_NO_ERROR);
    EXPECT_TRUE(VnodeIsDirty(v));
    EXPECT_EQ(Mem()->syncFileCalls, syncs) << "metadata written over failed data";
    disk.failWrites = false;
    EXPECT_EQ(VnodeWriteVnode(v), FERROR_NO_ERROR);
    EXPECT_FALSE(VnodeIsDirty(v));
    EXPECT_EQ(Mem()->syncFileCalls, syncs + 1);
    EXPECT_EQ(disk.Sector(2100)[0], 0x6B);
    VnodeRelease(v);
}

}  // namespace
