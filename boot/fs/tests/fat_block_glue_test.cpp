// The engine's block I/O glue hands a node's data to the buffer cache under the node's
// vnode, so that syncing the vnode writes it; metadata and writes that go through at once
// leave the vnode clean.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "fat/qfat_al.h"
#include "fat/qfat_core.h"
#include "fs/rz_bcache.h"
#include "fs/rz_nativefs.h"
#include "support/fat_volume.h"

namespace {

bool Recorded(const FatVolume& v, uint32_t sector)
{
    return std::find(v.recorder.sectors.begin(), v.recorder.sectors.end(), sector) != v.recorder.sectors.end();
}

TEST(BlockGlueTest, NodeDataIsCachedUnderItsVnodeUntilTheVnodeIsSynced)
{
    FatVolume v(4ull << 20);
    ASSERT_TRUE(v.Format("-F 16 -s 1"));
    ASSERT_EQ(v.Mount(), QFAT_OK);
    ASSERT_EQ(VnodeInitialize(), FERROR_NO_ERROR);
    VNODE* vnode = VnodeCreate(v.vcb, 100, 1, nullptr, nullptr);
    ASSERT_NE(vnode, nullptr);
    QFatNode node{};
    node.pInode = vnode;
    QFatCacheInfo ci{&node, v.vcb, nullptr};
    const uint32_t data = v.vi.dwFirstDataSector + 64;  // the image is the whole device
    std::vector<uint8_t> bytes(512, 0x5A);
    v.recorder.sectors.clear();

    ASSERT_EQ(qfat_al_writeSector(data, bytes.data(), 1, QFAT_CACHE_NONE, &ci), 1);
    EXPECT_TRUE(VnodeIsDirty(vnode)) << "a cached data write marks its vnode";
    EXPECT_FALSE(Recorded(v, data)) << "the write is cached";
    ASSERT_EQ(BcmSyncBuffer(v.vcb, vnode), FERROR_NO_ERROR);
    EXPECT_TRUE(Recorded(v, data)) << "syncing the vnode writes its data";
    EXPECT_EQ(v.Sector(data), bytes);

    struct Row {
        const char* what;
        QFatCacheFlag flags;
    } through[] = {
        {"synchronous metadata", QFAT_CACHE_DATA_META | QFAT_CACHE_SYNC},
        {"a synchronous data write", QFAT_CACHE_SYNC},
        {"a direct data write", QFAT_CACHE_DIRECT_IO},
    };
    for (const Row& row : through) {
        SCOPED_TRACE(row.what);
        VnodeCleanDirty(vnode);
        v.recorder.sectors.clear();
        ASSERT_EQ(qfat_al_writeSector(data + 1, bytes.data(), 1, row.flags, &ci), 1);
        EXPECT_FALSE(VnodeIsDirty(vnode));
        EXPECT_TRUE(Recorded(v, data + 1));
    }
    VnodeCleanDirty(vnode);
    EXPECT_EQ(VnodeRelease(vnode), FERROR_NO_ERROR);
    EXPECT_EQ(v.Unmount(), QFAT_OK);
}

}  // namespace
