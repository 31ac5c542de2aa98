// A native file system that leaves a slot empty: every operation that needs the slot
// answers FERROR_NOT_SUPPORTED instead of jumping through it.
#include <gtest/gtest.h>

#include <functional>

#include "fs/rz_nativefs.h"
#include "fs/rz_vfs.h"

namespace {

const VNODE_OPERATIONS kNoVnodeSlots{};
const FILE_OPERATIONS kNoFileSlots{};

// One volume with one node and one open file on it, built by hand: no slot is filled.
class EmptySlots : public ::testing::Test {
protected:
    void SetUp() override
    {
        ESS_DLIST_INIT(&vcb.dlVnodes);
        vcb.dwBlockSize = 512;
        node.pVcb = &vcb;
        node.pVnodeOps = &kNoVnodeSlots;
        node.pFileOps = &kNoFileSlots;
        node.llSize = 4096;
        node.llVnodeID = 7;
        ESS_DLIST_INIT(&node.dlOpenedFcbs);
        ESS_DLIST_INIT(&node.dlLockedRegions);
        ESS_DLIST_ADD_TAIL(&vcb.dlVnodes, &node.dleSiblings);
        fcb.pVnode = &node;
        fcb.pFileOps = &kNoFileSlots;
        fcb.dwAccessMode = FCB_ACCESS_READ | FCB_ACCESS_WRITE;
    }

    VOLUME_CONTROL_BLOCK vcb{};
    VNODE node{};
    FILE_CONTROL_BLOCK fcb{};
};

TEST_F(EmptySlots, OperationsThatNeedThemAreNotSupported)
{
    uint8_t buf[16] = {};
    uint32_t n = 0;
    struct Case {
        const char* what;
        bool bDirectory;
        std::function<FERROR()> call;
    };
    const Case cases[] = {
        {"read", false, [&] { return FileReadFile(&fcb, buf, sizeof buf, &n); }},
        {"write", false, [&] { return FileWriteFile(&fcb, buf, sizeof buf, &n); }},
        {"grow", false, [&] { return FileSetFileSize(nullptr, &node, 8192); }},
        {"shrink", false, [&] { return FileSetFileSize(nullptr, &node, 100); }},
        {"clean directory", true, [&] { return DirCleanDirectory(&node); }},
    };
    for (const Case& c : cases) {
        node.dwAttr = c.bDirectory ? VNODE_ATTR_DIRECTORY : 0;
        EXPECT_EQ(c.call(), FERROR_NOT_SUPPORTED) << c.what;
    }
}

}  // namespace
