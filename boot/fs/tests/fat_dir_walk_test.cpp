// Directory walks over volumes that the standard tools made and filled: every entry set
// the on-disk layer finds must be what mdir and mattrib list, and every file's cluster
// chain must be as long as its size needs.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <unistd.h>

#include "fat/qfatfs_api.h"
#include "fat/qfatfs_fat.h"
#include "support/fat_volume.h"

namespace {
struct WalkLayout {
    const char* name;
    const char* mkfs;
    uint32_t sectorSize;
    uint64_t bytes;
};

// Each FAT type with 512- and 4,096-byte sectors; the cluster counts keep the types apart.
const WalkLayout kWalkLayouts[] = {
    {"Fat16_512", "-F 16 -s 4", 512, 40ull << 20},
    {"Fat32_512", "-F 32 -s 1", 512, 72ull << 20},
    {"Fat16_4096", "-F 16 -s 1", 4096, 64ull << 20},
    {"Fat32_4096", "-F 32 -s 1", 4096, 300ull << 20},
};

std::string Attrs(uint8_t a)
{
    std::string s;
    if (a & QFAT_ATTR_ARCH)
        s += 'A';
    if (a & QFAT_ATTR_HIDDEN)
        s += 'H';
    if (a & QFAT_ATTR_RO)
        s += 'R';
    if (a & QFAT_ATTR_SYS)
        s += 'S';
    return s;
}

class Walker {
public:
    explicit Walker(FatVolume& v) : v_(v) {}

    void Walk(uint32_t dirCluster, const std::string& path)
    {
        FatDeSFN set[FAT_DE_COUNT_MAX + 1];
        uint32_t offset = 0;
        for (;;) {
            FatGetNodeDe q{};
            q.dwCluster = dirCluster;
            q.dwOffset = offset;
            q.pDE = set;
            QFatErr r = QFATFS_GetNodeDirEntry(&v_.vi, &q, &v_.cxt);
            if (r == QFAT_EEOF)
                return;
            ASSERT_EQ(r, QFAT_OK) << path;
            offset = q.dwDeSfnOffset + FAT_DE_SIZE;
            const FatDeSFN& sfn = set[q.dwEntryCount - 1];
            if (sfn.bAttr & QFAT_ATTR_VOLUME)
                continue;
            wchar16 name[FAT_NAME_MAX_LENGTH + 1];
            int32_t len = 0;
            ASSERT_EQ(QFATFS_GenNameFromDirEntry(&v_.vi, set, q.dwEntryCount, name, &len, FAT_GEN_NAME_LFN), QFAT_OK);
            std::string utf8 = Utf8(std::u16string(name, static_cast<size_t>(len)));
            if (utf8 == "." || utf8 == "..")
                continue;
            bool dir = (sfn.bAttr & QFAT_ATTR_DIR) != 0;
            uint32_t first = DeGetCluster(&sfn, v_.vi.dwFatType == QFAT_FAT32);
            entries.push_back(ToolEntry{path + utf8, dir, dir ? 0u : DeGetSize(&sfn), Attrs(sfn.bAttr)});
            if (dir) {
                Walk(first, path + utf8 + "/");
            } else {
                ExpectChainFits(path + utf8, first, DeGetSize(&sfn));
            }
        }
    }

    void ExpectChainFits(const std::string& path, uint32_t first, uint32_t size)
    {
        uint32_t clusterSize = static_cast<uint32_t>(v_.vi.dwClusterSize);
        uint32_t needed = (size + clusterSize - 1) / clusterSize;
        if (needed == 0) {
            EXPECT_EQ(first, 0u) << path;
            return;
        }
        uint32_t last = 0, after = 0;
        ASSERT_EQ(QFATFS_GetLastCluster(&v_.vi, first, &last, &after, &v_.cxt), QFAT_OK) << path;
        EXPECT_EQ(after + 1, needed) << path;
        QFatVCE runs[16];
        QFatVC vc{16, 0, 0, 0, runs};
        ASSERT_EQ(QFATFS_GetVectoredCluster(&v_.vi, first, 0, &vc, false, &v_.cxt), QFAT_OK) << path;
        EXPECT_EQ(vc.dwTotalClusterCount, needed) << path;
        runCounts[path] = vc.dwValidEntryCount;
    }

    std::vector<ToolEntry> entries;
    std::map<std::string, int32_t> runCounts;

private:
    FatVolume& v_;
};

void WriteFile(const std::string& path, size_t bytes, char fill)
{
    std::ofstream(path, std::ios::binary) << std::string(bytes, fill);
}

class DirWalkTest : public ::testing::TestWithParam<WalkLayout> {};

TEST_P(DirWalkTest, EntrySetsMatchTheToolsListing)
{
    const WalkLayout& l = GetParam();
    FatVolume v(l.bytes, l.sectorSize);
    ASSERT_TRUE(v.Format(l.mkfs));
    uint32_t cluster = l.sectorSize;
    std::string src = ::testing::TempDir() + "fatsrc_" + std::to_string(getpid()) + "_" + l.name;
    ASSERT_TRUE(RunCommand("rm -rf '" + src + "' && mkdir -p '" + src + "/Nested Folder/깊은 폴더/third'"));
    WriteFile(src + "/README.TXT", 100, 'r');
    WriteFile(src + "/lower.txt", 0, 'l');
    WriteFile(src + "/A rather long file name for testing.data", 3 * cluster + 1, 'a');
    WriteFile(src + "/Nested Folder/한국어 이름.txt", 2 * cluster, 'k');
    WriteFile(src + "/Nested Folder/깊은 폴더/third/x" + std::string(120, 'y') + ".bin", 5, 'y');
    ASSERT_TRUE(v.Mtools("mcopy", "-s '" + src + "/README.TXT' '" + src + "/lower.txt' '" + src +
                                      "/A rather long file name for testing.data' '" + src + "/Nested Folder' ::/"));
    ASSERT_TRUE(v.Mtools("mattrib", "+h +r ::/lower.txt"));
    // Fragmented files: written between others that are deleted afterwards, then a file
    // larger than each gap fills the holes.
    for (int i = 0; i < 6; ++i) {
        WriteFile(src + "/frag" + std::to_string(i), 2 * cluster, static_cast<char>('0' + i));
        ASSERT_TRUE(v.Mtools("mcopy", "'" + src + "/frag" + std::to_string(i) + "' ::/"));
    }
    for (int i = 0; i < 6; i += 2)
        ASSERT_TRUE(v.Mtools("mdel", "::/frag" + std::to_string(i)));
    // FAT32 writers start at the FSInfo hint, past the holes: send them back to the start.
    if (std::string(l.mkfs).find("-F 32") != std::string::npos)
        v.image.Write(l.sectorSize + 492, {0xFF, 0xFF, 0xFF, 0xFF});
    WriteFile(src + "/scattered.bin", 9 * cluster + 7, 's');
    ASSERT_TRUE(v.Mtools("mcopy", "'" + src + "/scattered.bin' ::/"));
    RunCommand("rm -rf '" + src + "'");

    ASSERT_EQ(v.Mount(), QFAT_OK);
    Walker w(v);
    w.Walk(v.vi.dwRootCluster, "::/");
    std::sort(w.entries.begin(), w.entries.end(),
              [](const ToolEntry& a, const ToolEntry& b) { return a.path < b.path; });
    std::vector<ToolEntry> tools = ToolListing(v);
    ASSERT_EQ(w.entries.size(), tools.size());
    for (size_t i = 0; i < tools.size(); ++i) {
        EXPECT_EQ(w.entries[i].path, tools[i].path);
        EXPECT_EQ(w.entries[i].dir, tools[i].dir) << tools[i].path;
        EXPECT_EQ(w.entries[i].size, tools[i].size) << tools[i].path;
        EXPECT_EQ(w.entries[i].attrs, tools[i].attrs) << tools[i].path;
    }
    EXPECT_EQ(w.runCounts.size(), 8u);  // the files that have data
    EXPECT_GT(w.runCounts["::/scattered.bin"], 1);
    uint32_t last = 0, after = 0;
    ASSERT_EQ(QFATFS_GetLastCluster(&v.vi, 0, &last, &after, &v.cxt), QFAT_EFAT);
}

INSTANTIATE_TEST_SUITE_P(Layouts, DirWalkTest, ::testing::ValuesIn(kWalkLayouts),
                         [](const ::testing::TestParamInfo<WalkLayout>& p) { return p.param.name; });
}  // namespace
