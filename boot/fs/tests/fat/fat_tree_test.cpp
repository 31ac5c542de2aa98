// A whole tree through the engine, judged by the standard tools: installed as the download
// installs file packages, renamed and thinned, then checked by fsck.fat and copied out by
// mcopy.
#include <gtest/gtest.h>

#include <map>

#include "mounted_image.h"

namespace {

void InstallTree(const TreeLayout& tree, const std::string& hostRoot)
{
    for (const std::string& d : tree.dirs)
        ASSERT_EQ(qtl4_mkdir(U16("/a/" + d).c_str(), 0), 0) << d;
    for (const TreeFile& f : tree.files)
        ASSERT_EQ(WritePackageFile(U16("/a/" + f.path), ReadHostFile(hostRoot + "/" + f.path)), 0) << f.path;
}

// Renames some files in place, moves some to another folder and deletes some, on the
// volume and in the host copy alike.
void RenameAndDelete(const TreeLayout& tree, const std::string& hostRoot)
{
    for (size_t i = 0; i < tree.files.size(); ++i) {
        const std::string& path = tree.files[i].path;
        std::string target;
        if (i % 37 == 3) {
            size_t slash = path.rfind('/');
            target =
                (slash == std::string::npos ? "" : path.substr(0, slash + 1)) + "renamed " + std::to_string(i) + ".bin";
        } else if (i % 53 == 5) {
            target = "docs/moved_" + std::to_string(i);
        }
        if (!target.empty()) {
            ASSERT_EQ(qtl4_rename(U16("/a/" + path).c_str(), U16("/a/" + target).c_str()), 0) << path;
            ASSERT_EQ(std::rename((hostRoot + "/" + path).c_str(), (hostRoot + "/" + target).c_str()), 0);
        } else if (i % 41 == 11) {
            ASSERT_EQ(qtl4_unlink(U16("/a/" + path).c_str()), 0) << path;
            ASSERT_EQ(std::remove((hostRoot + "/" + path).c_str()), 0);
        }
    }
}

struct TreeCase {
    uint32_t fatBits, imageMiB, sectorsPerCluster, files, treeMiB;
};

class FatTreeTest : public ::testing::TestWithParam<TreeCase> {};

TEST_P(FatTreeTest, InstalledTreeIsCleanAndCopiesOutUnchanged)
{
    const TreeCase& c = GetParam();
    MountedImage volume(uint64_t{c.imageMiB} * kMiB, c.fatBits, c.sectorsPerCluster);
    ASSERT_TRUE(volume.Formatted());
    HostDir source, copy;
    TreeLayout tree = MakeTreeLayout(c.files, uint64_t{c.treeMiB} * kMiB);
    WriteTree(tree, source.Path());
    ASSERT_EQ(volume.Mount(), 0);
    InstallTree(tree, source.Path());
    RenameAndDelete(tree, source.Path());
    ASSERT_EQ(volume.Unmount(), 0);

    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
    ASSERT_TRUE(McopyOut(volume.Path(), copy.Path()));
    EXPECT_TRUE(TreesEqual(source.Path(), copy.Path(), &report)) << report;
}

INSTANTIATE_TEST_SUITE_P(Volumes, FatTreeTest,
                         ::testing::Values(TreeCase{16, 64, 4, 300, 20}, TreeCase{32, 40, 1, 60, 2}),
                         [](const auto& param) { return "Fat" + std::to_string(param.param.fatBits); });

// The reverse road: a tree put in by mcopy reads back through the engine byte for byte.
TEST(FatTreeReadTest, TreeCopiedInByMcopyReadsBack)
{
    MountedImage volume(32 * kMiB, 16, 4);
    ASSERT_TRUE(volume.Formatted());
    HostDir source;
    TreeLayout tree = MakeTreeLayout(40, 3 * kMiB);
    WriteTree(tree, source.Path());
    ASSERT_TRUE(McopyIn(volume.Path(), source.Path()));
    ASSERT_EQ(volume.Mount(), 0);
    for (const TreeFile& f : tree.files) {
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(U16("/a/" + f.path), &bytes)) << f.path;
        EXPECT_EQ(bytes, PatternBytes(f.size, f.seed)) << f.path;
    }
}

}  // namespace
