// The debug file "dunx.dbg" of a volume mounted while the engine has a debug print buffer
// (the boot loader has none; the tests set one in-process): the mount makes it, 64
// sectors with its header, replaces one of the wrong size, keeps every changing call away
// from it, and never fails over it; the tools see a sound volume either way.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "addon_calls.h"
#include "mounted_image.h"
#include "fat/qfat_addon_debug.h"
#include "fat/qfat_al.h"
#include "fat/qfat_api.h"
#include "fat/qfat_core.h"

namespace {

constexpr uint32_t kFileBytes = 64 * 512;

// The engine's debug print buffer, set for the life of the object.
class PrintBuffer {
public:
    PrintBuffer() { _gpPrintBuffer = buffer_; }
    ~PrintBuffer() { _gpPrintBuffer = nullptr; }
    PrintBuffer(const PrintBuffer&) = delete;
    PrintBuffer& operator=(const PrintBuffer&) = delete;

private:
    uint8_t buffer_[64]{};
};

// The file's header as the mount must write it into a new file.
std::string NewHeader()
{
    static const char header[] = "fdbg\x01\0\0\0\0\0\0\0dunx";
    return std::string(header, sizeof header - 1);
}

bool HasDebugFile(MountedImage& volume)
{
    QFatNode* root = volume.RootNode();
    return root != nullptr && root->pVol->stAddon.pDFile != nullptr;
}

// What mattrib says of the file's attributes ("" when mtools cannot find it).
std::string Attributes(const std::string& image)
{
    std::string out;
    if (!RunCommand("MTOOLS_SKIP_CHECK=1 mattrib -i '" + image + "' ::/dunx.dbg 2>&1", &out))
        return "";
    return out.substr(0, out.find("::"));
}

// Engine memory blocks free right now: taken one by one, counted and given back.
uint32_t FreeEngineBlocks()
{
    std::vector<void*> taken;
    for (void* p; (p = qfat_al_allocMem(1, 0)) != nullptr;)
        taken.push_back(p);
    for (void* p : taken)
        qfat_al_freeMem(p, 1);
    return static_cast<uint32_t>(taken.size());
}

struct DebugFileVolume {
    const char* name;
    uint64_t bytes;
    uint32_t fatBits, sectorsPerCluster;
};
const DebugFileVolume kGeometries[] = {{"Fat16", 8 * kMiB, 16, 1}, {"Fat32", 40 * kMiB, 32, 1}};

class DebugFile : public ::testing::TestWithParam<DebugFileVolume> {};

// A mount makes the file: 64 sectors, read-only, hidden and system, the header in its first
// sector; a second mount keeps the very same file; fsck.fat finds the volume clean.
TEST_P(DebugFile, MountMakesItOnceWithItsHeader)
{
    const DebugFileVolume& g = GetParam();
    MountedImage volume(g.bytes, g.fatBits, g.sectorsPerCluster);
    ASSERT_TRUE(volume.Formatted());
    PrintBuffer print;
    ASSERT_EQ(volume.Mount(), 0);
    ASSERT_TRUE(HasDebugFile(volume));
    const uint32_t first = static_cast<DebugFileInfo*>(volume.RootNode()->pVol->stAddon.pDFile)->dwFirstCluster;
    ASSERT_EQ(volume.Unmount(), 0);

    std::string bytes, report;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/dunx.dbg", &bytes));
    ASSERT_EQ(bytes.size(), kFileBytes);
    EXPECT_EQ(bytes.substr(0, 16), NewHeader());
    const std::string attributes = Attributes(volume.Path());
    for (char a : {'R', 'H', 'S'})
        EXPECT_NE(attributes.find(a), std::string::npos) << attributes;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;

    ASSERT_EQ(volume.Mount(), 0);
    ASSERT_TRUE(HasDebugFile(volume));
    EXPECT_EQ(static_cast<DebugFileInfo*>(volume.RootNode()->pVol->stAddon.pDFile)->dwFirstCluster, first);
    ASSERT_EQ(volume.Unmount(), 0);
    std::string again;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/dunx.dbg", &again));
    EXPECT_EQ(again, bytes);
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

// A file of that name but another size, or with a damaged header, is not the debug file:
// the first is replaced by a new one, its clusters freed; the second leaves the volume
// without one.
TEST_P(DebugFile, WrongSizeIsReplacedBadHeaderIsNotUsed)
{
    const DebugFileVolume& g = GetParam();
    MountedImage volume(g.bytes, g.fatBits, g.sectorsPerCluster);
    ASSERT_TRUE(volume.Formatted());
    HostDir host;
    WriteHostFile(host.Path() + "/dunx.dbg", PatternBytes(3 * kFileBytes + 5, 9));
    ASSERT_TRUE(McopyIn(volume.Path(), host.Path()));
    PrintBuffer print;
    ASSERT_EQ(volume.Mount(), 0);
    EXPECT_TRUE(HasDebugFile(volume));
    ASSERT_EQ(volume.Unmount(), 0);
    std::string bytes, report;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/dunx.dbg", &bytes));
    ASSERT_EQ(bytes.size(), kFileBytes);
    EXPECT_EQ(bytes.substr(0, 16), NewHeader());
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << "the old clusters are free again\n" << report;

    ASSERT_TRUE(RunCommand("MTOOLS_SKIP_CHECK=1 mattrib -i '" + volume.Path() + "' -r ::/dunx.dbg"));
    ASSERT_TRUE(RunCommand("MTOOLS_SKIP_CHECK=1 mdel -i '" + volume.Path() + "' ::/dunx.dbg"));
    WriteHostFile(host.Path() + "/dunx.dbg", PatternBytes(kFileBytes, 10));
    ASSERT_TRUE(McopyIn(volume.Path(), host.Path()));
    ASSERT_EQ(volume.Mount(), 0);
    EXPECT_FALSE(HasDebugFile(volume)) << "a header without the signatures";
    ASSERT_EQ(volume.Unmount(), 0);
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/dunx.dbg", &bytes));
    EXPECT_EQ(bytes, PatternBytes(kFileBytes, 10)) << "left as it was";
}

INSTANTIATE_TEST_SUITE_P(Volumes, DebugFile, ::testing::ValuesIn(kGeometries),
                         [](const ::testing::TestParamInfo<DebugFileVolume>& p) { return std::string(p.param.name); });

// Every call that would change the file is refused with QFAT_EACCESS, and the file comes
// out of them as it went in; reading it, and emptying the root, leave it.
TEST(DebugFileAccess, ChangesAreRefused)
{
    MountedImage volume(8 * kMiB, 16, 1);
    ASSERT_TRUE(volume.Formatted());
    volume.SetAddonFlags(MOUNT_FILE_GUID | MOUNT_FILE_XATTR);
    PrintBuffer print;
    ASSERT_EQ(volume.Mount(), 0);
    ASSERT_EQ(WritePackageFile(u"/a/other.txt", "other"), 0);
    {
        EngineNodes nodes(volume);
        QFatNode* root = volume.RootNode();
        QFatNode* dbg = nodes.Open(u"dunx.dbg");
        QFatNode* other = nodes.Open(u"other.txt");
        ASSERT_NE(dbg, nullptr);
        ASSERT_NE(other, nullptr);
        const uint8_t byte = 'x';
        QFatNodeStatus st{};
        ASSERT_EQ(QFAT_GetNodeStatus(dbg, &st), QFAT_OK);
        char value[4] = "v";
        const struct {
            const char* what;
            std::function<QFatErr()> call;
        } kRefusedCalls[] = {
            {"write", [&] { return static_cast<QFatErr>(QFAT_Write(dbg, 0, &byte, 1, 0)); }},
            {"resize", [&] { return QFAT_ChangeSize(dbg, 0, QFAT_CHANGE_SIZE_NONE); }},
            {"rename",
             [&] {
                 QFatNode target{};
                 return QFAT_Rename(root, dbg, root, &target, u"moved.dbg", QFAT_RENAME_LOOKUP);
             }},
            {"rename onto it",
             [&] {
                 QFatNode target{};
                 return QFAT_Rename(root, other, root, &target, u"dunx.dbg", QFAT_RENAME_LOOKUP);
             }},
            {"unlink", [&] { return QFAT_Unlink(root, dbg, true); }},
            {"set status", [&] { return QFAT_SetNodeStatus(dbg, &st); }},
            {"set attribute", [&] { return Xattr(dbg, QFAT_XATTR_CMD_SET, QFAT_XATTR_NS_USER, "k", value, 1); }},
            {"set owner", [&] { return SetOwner(dbg, 1, 1, 0600); }},
        };
        for (const auto& c : kRefusedCalls)
            EXPECT_EQ(c.call(), QFAT_EACCESS) << c.what;
        uint8_t head[16];
        EXPECT_EQ(QFAT_Read(dbg, 0, head, sizeof head, 0), 16);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(head), 16), NewHeader());
    }
    t_DIR* dir = qtl4_opendir(u"/a/");
    ASSERT_NE(dir, nullptr);
    EXPECT_EQ(qtl4_cleandir(dir), 0);
    qtl4_closedir(dir);
    ASSERT_EQ(volume.Unmount(), 0);
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(volume.Path(), "/dunx.dbg", &bytes));
    EXPECT_EQ(bytes.size(), kFileBytes);
    EXPECT_EQ(bytes.substr(0, 16), NewHeader());
    EXPECT_FALSE(ImageFileBytes(volume.Path(), "/other.txt", &bytes)) << "cleandir empties the rest";
}

// A failed device call at any step of the set-up, or no engine memory for it, still
// mounts the volume, without a debug file and without keeping any engine memory; the next
// mount makes the file whole.
TEST(DebugFileFailure, SetUpFailuresLeaveAMountedVolumeWithoutIt)
{
    MountedImage probe(8 * kMiB, 16, 1);
    ASSERT_TRUE(probe.Formatted());
    ASSERT_EQ(probe.Mount(), 0);
    const uint32_t plainCalls = probe.Calls();
    const uint32_t freeBlocks = FreeEngineBlocks();
    ASSERT_EQ(probe.Unmount(), 0);
    uint32_t debugCalls = 0;
    {
        PrintBuffer print;
        MountedImage counted(8 * kMiB, 16, 1);
        ASSERT_TRUE(counted.Formatted());
        ASSERT_EQ(counted.Mount(), 0);
        debugCalls = counted.Calls();
        ASSERT_EQ(counted.Unmount(), 0);
    }
    ASSERT_GT(debugCalls, plainCalls);

    PrintBuffer print;
    uint32_t withoutIt = 0;
    for (uint32_t failAt = 1; failAt <= debugCalls; ++failAt) {
        MountedImage volume(8 * kMiB, 16, 1);
        ASSERT_TRUE(volume.Formatted());
        if (volume.Mount(0, 0, failAt) != 0)
            continue;  // a failure before the set-up fails the mount itself
        if (!HasDebugFile(volume)) {
            ++withoutIt;
            EXPECT_EQ(FreeEngineBlocks(), freeBlocks) << "failing call " << failAt;
        }
        ASSERT_EQ(volume.Unmount(), 0) << "failing call " << failAt;
        EXPECT_TRUE(FsckFindings(volume.Path(), Expect::kAsFaultLeftIt).empty()) << "failing call " << failAt;
        ASSERT_EQ(volume.Mount(), 0);
        EXPECT_TRUE(HasDebugFile(volume)) << "failing call " << failAt;
        ASSERT_EQ(volume.Unmount(), 0);
        std::string bytes, report;
        ASSERT_TRUE(ImageFileBytes(volume.Path(), "/dunx.dbg", &bytes)) << "failing call " << failAt;
        EXPECT_EQ(bytes.size(), kFileBytes);
        EXPECT_EQ(bytes.substr(0, 16), NewHeader()) << "failing call " << failAt;
        EXPECT_TRUE(FsckClean(volume.Path(), &report)) << "failing call " << failAt << "\n" << report;
    }

    EXPECT_GT(withoutIt, 0u) << "no failure reached the set-up";

    // No engine memory left for the set-up: the volume mounts without the file.
    MountedImage starved(8 * kMiB, 16, 1);
    ASSERT_TRUE(starved.Formatted());
    ASSERT_EQ(starved.Mount(), 0);
    ASSERT_EQ(qtl4_umount(u"/a/"), 0);
    std::vector<void*> taken;
    for (void* p; (p = qfat_al_allocMem(1, 0)) != nullptr;)
        taken.push_back(p);
    EXPECT_EQ(qtl4_mount(u"/dev/img0", u"/a/", u"KFATFS", QTL4_MOUNT_FAT_MIRROR | QTL4_MOUNT_NO_LOG, nullptr), 0);
    EXPECT_FALSE(HasDebugFile(starved));
    for (void* p : taken)
        qfat_al_freeMem(p, 1);
}

}  // namespace
