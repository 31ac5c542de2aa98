// Entries whose first cluster lies outside the data area: cluster 1 addresses the FAT16
// root area, and a chain followed from there (or from a mark, or from past the last
// cluster) would put a directory's new entries into the root or a file's bytes outside
// the data area. Every call that reaches such an entry answers "file system corrupt" and
// writes nothing; the first and last data clusters, and no cluster for an empty file, are
// ordinary entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fat/qfat_api.h"
#include "fs/testing/fat_damage.h"
#include "mounted_image.h"

namespace {

enum class Kind { kDirectory, kFile, kEmptyFile };

struct Entry {
    Kind kind;
    const char* name11;
    const char16_t* path;
};
const Entry kEntries[] = {
    {Kind::kDirectory, "D          ", u"/a/D"},
    {Kind::kFile, "F       TXT", u"/a/F.TXT"},
    {Kind::kEmptyFile, "E       TXT", u"/a/E.TXT"},
};

const char* Name(Kind kind)
{
    return kind == Kind::kDirectory ? "directory" : kind == Kind::kFile ? "file" : "empty file";
}

// The calls that reach the entry, each answering 0 or more, or -1 with the error number.
std::vector<std::pair<std::string, t_int32>> CallsOn(const Entry& e)
{
    std::vector<std::pair<std::string, t_int32>> calls;
    auto call = [&](const std::string& what, t_int32 result) {
        calls.emplace_back(what, result < 0 ? qtl4_get_errno() : 0);
    };
    std::u16string path(e.path);
    t_stat st{};
    call("stat", qtl4_stat(path.c_str(), &st));
    if (e.kind == Kind::kDirectory) {
        t_DIR* dir = qtl4_opendir(path.c_str());
        call("opendir", dir == nullptr ? -1 : 0);
        if (dir != nullptr)
            qtl4_closedir(dir);
        call("mkdir inside", qtl4_mkdir((path + u"/NEW").c_str(), 0));
        t_int32 fd = qtl4_open((path + u"/N.TXT").c_str(), QTL4_O_RDWR | QTL4_O_CREAT);
        call("create inside", fd);
        if (fd >= 0)
            qtl4_close(fd);
        call("rmdir", qtl4_rmdir(path.c_str()));
    } else {
        t_int32 fd = qtl4_open(path.c_str(), QTL4_O_RDWR);
        call("open", fd);
        if (fd >= 0)
            qtl4_close(fd);
        call("rename", qtl4_rename(path.c_str(), u"/a/MOVED.TXT"));
        call("rename onto", qtl4_rename(u"/a/OK.TXT", path.c_str()));
        call("unlink", qtl4_unlink(path.c_str()));
    }
    return calls;
}

class StartClusterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        HostDir host;
        ASSERT_TRUE(RunCommand("mkdir -p '" + host.Path() + "/D'"));
        WriteHostFile(host.Path() + "/D/IN.TXT", "inside\n");
        WriteHostFile(host.Path() + "/F.TXT", "abc");
        WriteHostFile(host.Path() + "/E.TXT", "");
        WriteHostFile(host.Path() + "/OK.TXT", "ok");
        ASSERT_TRUE(McopyIn(volume.Path(), host.Path()));
        ASSERT_EQ(volume.Mount(), 0);
        lastCluster = volume.RootNode()->pVol->stVolInfo.dwClusterCount + 1;
        ASSERT_EQ(volume.Unmount(), 0);
    }
    MountedImage volume{8 * kMiB, 16, 1};
    uint32_t lastCluster = 0;
};

TEST_F(StartClusterTest, AnEntryOutsideTheDataAreaIsRefusedAndNothingIsWritten)
{
    struct Start {
        const char* what;
        uint32_t cluster;
    };
    const std::vector<Start> starts = {
        {"none", 0},
        {"the FAT16 root area", 1},
        {"the first data cluster", 2},
        {"the last", lastCluster},
        {"one past the last", lastCluster + 1},
        {"the bad-cluster mark", 0xFFF7},
        {"the first end mark", 0xFFF8},
        {"the end mark", 0xFFFF},
    };
    const std::vector<uint8_t> pristine = volume.Image().Bytes(0, 8 * kMiB);
    for (const Entry& e : kEntries) {
        for (const Start& s : starts) {
            const std::string label = std::string(Name(e.kind)) + " starting at " + s.what;
            volume.Image().Write(0, pristine);
            Fat16Patch(volume.Image()).SetEntryCluster(e.name11, s.cluster);
            const bool sound =
                (s.cluster >= 2 && s.cluster <= lastCluster) || (s.cluster == 0 && e.kind == Kind::kEmptyFile);
            const std::vector<uint8_t> before = volume.Image().Bytes(0, 8 * kMiB);
            ASSERT_EQ(volume.Mount(), 0) << label;
            if (sound) {
                t_stat st{};
                EXPECT_EQ(qtl4_stat(e.path, &st), 0) << label;
                ASSERT_EQ(volume.Unmount(), 0) << label;
                continue;
            }
            for (const auto& [call, err] : CallsOn(e))
                EXPECT_EQ(err, QTL4_ECORRUPT) << label << ": " << call;
            ASSERT_EQ(volume.Unmount(), 0) << label;
            EXPECT_TRUE(volume.Image().Bytes(0, 8 * kMiB) == before) << label << ": a refused call wrote";
        }
    }
}

// The listing of the directory that holds a damaged entry still shows it, so that the user
// sees what a check disk is to mend.
TEST_F(StartClusterTest, TheParentStillListsTheDamagedEntry)
{
    Fat16Patch(volume.Image()).SetEntryCluster("D          ", 1);
    ASSERT_EQ(volume.Mount(), 0);
    t_DIR* root = qtl4_opendir(u"/a");
    ASSERT_NE(root, nullptr);
    std::vector<std::u16string> names;
    t_stat st{};
    while (t_dirent* d = qtl4_readdir_stat(root, &st))
        names.emplace_back(d->d_name);
    qtl4_closedir(root);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::u16string>{u"D", u"E.TXT", u"F.TXT", u"OK.TXT"}));
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_FALSE(FsckClean(volume.Path(), &report));
    EXPECT_NE(report.find("Bad start cluster 1"), std::string::npos) << report;
}

}  // namespace
