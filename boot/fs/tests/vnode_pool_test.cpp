// The vnode pool hands out vnodes that have never been used first and clears each then; a
// vnode given back and handed out again must hold nothing of the file it stood for.
#include <gtest/gtest.h>

#include <vector>

#include "fs/ess_dlist.h"
#include "fat/qfat_core.h"
#include "fs/rz_nativefs.h"
#include "support/fat_volume.h"

namespace {

// What a file's life leaves in a vnode: sizes, attributes, times, owner, links to its native
// node and path, a reference more.
void Scribble(VNODE* v, uint32_t n)
{
    v->llSize = 1000 + n;
    v->dwAttr = 0x20 | n;
    v->dwCreated = v->dwLastAccess = v->dwLastModified = COMP_TIMESPEC{0x1234, 0x5678};
    v->dwUID = v->dwGID = 7;
    v->wPerm = 0644;
    v->wLinkCnt = 3;
    v->pPathEntry = reinterpret_cast<PATH_ENTRY*>(uintptr_t{0x1000});
    v->cRef = 1;
}

void ExpectAsNew(const VNODE* v, uint64_t id, const VOLUME_CONTROL_BLOCK* vcb)
{
    EXPECT_EQ(v->llVnodeID, id);
    EXPECT_EQ(v->llParentVnodeID, 1u);
    EXPECT_EQ(v->pVcb, vcb);
    EXPECT_EQ(v->cRef, 1u);
    EXPECT_EQ(v->llSize, 0u);
    EXPECT_EQ(v->dwAttr, 0u);
    EXPECT_EQ(v->dwStatus, VNODE_CLEAN);
    EXPECT_EQ(v->wLinkCnt, 1u);
    for (const COMP_TIMESPEC* t : {&v->dwCreated, &v->dwLastAccess, &v->dwLastModified}) {
        EXPECT_EQ(t->dwTime, 0u);
        EXPECT_EQ(t->dwDate, 0u);
    }
    EXPECT_EQ(v->dwUID, 0u);
    EXPECT_EQ(v->dwGID, 0u);
    EXPECT_EQ(v->wPerm, 0u);
    EXPECT_EQ(v->pNative, nullptr);
    EXPECT_EQ(v->pPathEntry, nullptr);
    EXPECT_TRUE(ESS_DLIST_IS_EMPTY(&v->dlOpenedFcbs));
    EXPECT_TRUE(ESS_DLIST_IS_EMPTY(&v->dlLockedRegions));
}

TEST(VnodePool, AVnodeHandedOutAgainHoldsNothingOfItsLastFile)
{
    FatVolume v(4ull << 20);
    ASSERT_TRUE(v.Format("-F 16 -s 1"));
    ASSERT_EQ(v.Mount(), QFAT_OK);
    ASSERT_EQ(VnodeInitialize(), FERROR_NO_ERROR);
    // Every vnode once, so that the second round can only be reused ones.
    std::vector<VNODE*> taken;
    for (uint32_t n = 0; n < VNODE_POOL_SIZE; ++n) {
        VNODE* vnode = VnodeCreate(v.vcb, 100 + n, 1, nullptr, nullptr);
        ASSERT_NE(vnode, nullptr) << n;
        ExpectAsNew(vnode, 100 + n, v.vcb);
        Scribble(vnode, n);
        taken.push_back(vnode);
    }
    EXPECT_EQ(VnodeCreate(v.vcb, 1, 1, nullptr, nullptr), nullptr) << "every vnode is in use";
    for (VNODE* vnode : taken)
        ASSERT_EQ(VnodeRelease(vnode), FERROR_NO_ERROR);
    for (uint32_t n = 0; n < VNODE_POOL_SIZE; ++n) {
        VNODE* vnode = VnodeCreate(v.vcb, 5000 + n, 1, nullptr, nullptr);
        ASSERT_NE(vnode, nullptr) << n;
        SCOPED_TRACE(n);
        ExpectAsNew(vnode, 5000 + n, v.vcb);
        taken[n] = vnode;
    }
    for (VNODE* vnode : taken)
        ASSERT_EQ(VnodeRelease(vnode), FERROR_NO_ERROR);
    EXPECT_EQ(v.Unmount(), QFAT_OK);
}

}  // namespace
