// File sizes through the engine: growing and shrinking, the zero-filled gap of a write
// beyond the end, clusters already chained past a file's size (a size that lagged its
// chain when the power went), the clusters behind a byte range, and an overwrite that must
// not touch the file's entry. The images are judged by fsck.fat and read back by mtools.
#include <gtest/gtest.h>

#include <cstring>

#include "mounted_image.h"
#include "base/le_bytes.h"
#include "fat/qfat_api.h"
#include "fs/qtl4_time.h"

namespace {

uint32_t FreeClustersOf(MountedImage& volume)
{
    QFatVolumeStatus st{};
    EXPECT_EQ(QFAT_GetVolumeStatus(volume.RootNode()->pVol, &st, nullptr, 0), QFAT_OK);
    return st.dwFreeClusterCount;
}

// Fills most of the data area with a file and deletes it again, so that clusters handed
// out later hold old bytes rather than the zeroes of a fresh image: zero-filling must be
// the engine's own work.
void LeaveOldBytesInFreeClusters(const MountedImage& volume, uint64_t bytes)
{
    HostDir src;
    WriteHostFile(src.Path() + "/filler.bin", PatternBytes(bytes, 99));
    ASSERT_TRUE(McopyIn(volume.Path(), src.Path()));
    ASSERT_TRUE(RunCommand("MTOOLS_SKIP_CHECK=1 mdel -i '" + volume.Path() + "' ::/filler.bin"));
}

void PutFiles(const MountedImage& volume, const std::vector<std::pair<std::string, std::string>>& files)
{
    HostDir src;
    for (const auto& [name, bytes] : files)
        WriteHostFile(src.Path() + "/" + name, bytes);
    ASSERT_TRUE(McopyIn(volume.Path(), src.Path()));
}

// Makes the entry claim another size than its chain holds.
void SetEntrySize(const MountedImage& volume, const char* name11, uint32_t size)
{
    uint64_t at = RootEntryOffset(volume.Image(), name11);
    ASSERT_NE(at, 0u) << name11;
    std::vector<uint8_t> bytes(4);
    le32_put(bytes.data(), size);
    volume.Image().Write(at + 28, bytes);
}

void ExpectCleanImage(MountedImage& volume, EngineNodes& nodes)
{
    nodes.CloseAll();
    ASSERT_EQ(volume.Unmount(), 0);
    std::string report;
    EXPECT_TRUE(FsckClean(volume.Path(), &report)) << report;
}

bool ImageFileIs(const MountedImage& volume, const std::string& path, const std::string& expected)
{
    std::string bytes;
    return ImageFileBytes(volume.Path(), path, &bytes) && bytes == expected;
}

const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

class FatFileSizeTest : public ::testing::Test {
protected:
    static constexpr uint32_t cs = 2048;
    void SetUp() override
    {
        ASSERT_TRUE(volume.Formatted());
        LeaveOldBytesInFreeClusters(volume, 6 * kMiB);
    }
    MountedImage volume{16 * kMiB, 16, 4};
    EngineNodes nodes{volume};
};

TEST_F(FatFileSizeTest, GrowAndShrinkTakeAndFreeWhatTheNewSizeNeeds)
{
    struct Case {
        const char* name;
        uint32_t from, to;
        int32_t taken;  // clusters the change takes from the volume; negative: gives back
    } cases[] = {
        {"inside.bin", 100, 2000, 0}, {"grow.bin", 100, 5000, 2},   {"empty.bin", 0, 4097, 3},
        {"tobyte.bin", 6144, 1, -2},  {"tozero.bin", 6144, 0, -3},  {"trim.bin", 5000, 4097, 0},
        {"same.bin", 5000, 5000, 0},  {"exact.bin", 4096, 4097, 1}, {"aligned.bin", 4097, 4096, -1},
    };
    std::vector<std::pair<std::string, std::string>> files;
    for (const Case& c : cases)
        files.emplace_back(c.name, PatternBytes(c.from, c.from + 1));
    PutFiles(volume, files);
    ASSERT_EQ(volume.Mount(), 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFatNode* node = nodes.Open(std::u16string(U16(c.name)).c_str());
        ASSERT_NE(node, nullptr);
        uint32_t before = FreeClustersOf(volume);
        ASSERT_EQ(QFAT_ChangeSize(node, c.to, QFAT_CHANGE_SIZE_NONE), QFAT_OK);
        EXPECT_EQ(QFAT_GetSize(node), c.to);
        EXPECT_EQ(static_cast<int32_t>(before - FreeClustersOf(volume)), c.taken);
        EXPECT_EQ(QFAT_GetCluster(node) == 0, c.to == 0);
    }
    ExpectCleanImage(volume, nodes);
    for (const Case& c : cases) {
        std::string expected = PatternBytes(c.from, c.from + 1).substr(0, c.to);
        expected.resize(c.to, '\0');
        EXPECT_TRUE(ImageFileIs(volume, std::string("/") + c.name, expected)) << c.name;
    }
}

TEST_F(FatFileSizeTest, OutOfRangeAndDirectoryRequestsAreRefused)
{
    std::string content = PatternBytes(5000, 6);
    PutFiles(volume, {{"f.bin", content}});
    ASSERT_EQ(volume.Mount(), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/d", 0), 0);
    QFatNode* file = nodes.Open(u"f.bin");
    QFatNode* dir = nodes.Open(u"d");
    ASSERT_TRUE(file && dir);
    uint8_t buf[100];
    struct Case {
        const char* what;
        int32_t result, expected;
    } cases[] = {
        {"read at the size", QFAT_Read(file, 5000, buf, 10, 0), 0},
        {"read across the end", QFAT_Read(file, 4990, buf, 100, 0), 10},
        {"read of 2 GiB", QFAT_Read(file, 0, buf, 0x80000000u, 0), QFAT_ERANGE},
        {"write of nothing", QFAT_Write(file, 0, buf, 0, 0), QFAT_ERANGE},
        {"write of 2 GiB", QFAT_Write(file, 0, buf, 0x80000000u, 0), QFAT_ERANGE},
        {"write at the FAT16 limit", QFAT_Write(file, 0x7FFFFFFFu, buf, 1, 0), QFAT_ERANGE},
        {"size beyond the FAT16 limit", QFAT_ChangeSize(file, 0x80000000u, QFAT_CHANGE_SIZE_NONE), QFAT_ERANGE},
        {"read of a directory", QFAT_Read(dir, 0, buf, 10, 0), QFAT_EISDIR},
        {"write of a directory", QFAT_Write(dir, 0, buf, 10, 0), QFAT_EISDIR},
        {"size of a directory", QFAT_ChangeSize(dir, 4096, QFAT_CHANGE_SIZE_NONE), QFAT_EISDIR},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buf), 10), content.substr(4990));
    EXPECT_EQ(QFAT_GetSize(file), 5000u);
    ExpectCleanImage(volume, nodes);
    EXPECT_TRUE(ImageFileIs(volume, "/f.bin", content));
}

TEST_F(FatFileSizeTest, GrowthBeyondTheFreeSpaceFailsWholeOrTakesWhatIsLeft)
{
    std::string content = PatternBytes(100, 9);
    PutFiles(volume, {{"f.bin", content}, {"fill.bin", ""}});
    ASSERT_EQ(volume.Mount(), 0);
    QFatNode* file = nodes.Open(u"f.bin");
    QFatNode* fill = nodes.Open(u"fill.bin");
    ASSERT_TRUE(file && fill);
    ASSERT_EQ(QFAT_ChangeSize(fill, (FreeClustersOf(volume) - 2) * cs, QFAT_CHANGE_SIZE_NO_INIT_CLUSTER), QFAT_OK);
    ASSERT_EQ(FreeClustersOf(volume), 2u);
    EXPECT_EQ(QFAT_ChangeSize(file, 100 + 10 * cs, QFAT_CHANGE_SIZE_NONE), QFAT_ENOSPC);
    EXPECT_EQ(QFAT_GetSize(file), 100u);
    EXPECT_EQ(FreeClustersOf(volume), 2u);
    ASSERT_EQ(QFAT_ChangeSize(file, 100 + 10 * cs, QFAT_CHANGE_SIZE_AVAILABLE), QFAT_OK);
    EXPECT_EQ(QFAT_GetSize(file), 3 * cs);
    EXPECT_EQ(FreeClustersOf(volume), 0u);
    ExpectCleanImage(volume, nodes);
    std::string expected = content;
    expected.resize(3 * cs, '\0');
    EXPECT_TRUE(ImageFileIs(volume, "/f.bin", expected));
}

// The entry of spare.bin says one cluster, its chain holds three.
class SpareClusterTest : public FatFileSizeTest {
protected:
    void SetUp() override
    {
        FatFileSizeTest::SetUp();
        PutFiles(volume, {{"spare.bin", original}});
        SetEntrySize(volume, "SPARE   BIN", cs);
        ASSERT_EQ(volume.Mount(), 0);
        node = nodes.Open(u"spare.bin");
        ASSERT_NE(node, nullptr);
    }
    std::string original = PatternBytes(3 * cs, 7);
    QFatNode* node = nullptr;
};

TEST_F(SpareClusterTest, GrowingIntoSpareClustersAllocatesNothingAndZeroesThem)
{
    uint32_t free = FreeClustersOf(volume);
    ASSERT_EQ(QFAT_ChangeSize(node, 2 * cs, QFAT_CHANGE_SIZE_NONE), QFAT_OK);
    EXPECT_EQ(FreeClustersOf(volume), free);
    ASSERT_EQ(QFAT_ChangeSize(node, 3 * cs, QFAT_CHANGE_SIZE_NONE), QFAT_OK);
    EXPECT_EQ(FreeClustersOf(volume), free);
    ASSERT_EQ(QFAT_ChangeSize(node, 3 * cs + 1, QFAT_CHANGE_SIZE_NONE), QFAT_OK);
    EXPECT_EQ(FreeClustersOf(volume), free - 1);
    ExpectCleanImage(volume, nodes);
    std::string expected = original.substr(0, cs);
    expected.resize(3 * cs + 1, '\0');
    EXPECT_TRUE(ImageFileIs(volume, "/spare.bin", expected));
}

TEST_F(SpareClusterTest, AWritePastTheSizeUsesTheSpareClustersFirst)
{
    uint32_t free = FreeClustersOf(volume);
    std::string middle = PatternBytes(2 * cs, 8), tail = "0123456789";
    ASSERT_EQ(QFAT_Write(node, cs, Bytes(middle), middle.size(), 0), static_cast<int32_t>(middle.size()));
    EXPECT_EQ(FreeClustersOf(volume), free);
    ASSERT_EQ(QFAT_Write(node, 3 * cs + 100, Bytes(tail), tail.size(), 0), static_cast<int32_t>(tail.size()));
    EXPECT_EQ(FreeClustersOf(volume), free - 1);
    ExpectCleanImage(volume, nodes);
    EXPECT_TRUE(ImageFileIs(volume, "/spare.bin", original.substr(0, cs) + middle + std::string(100, '\0') + tail));
}

TEST_F(SpareClusterTest, ShrinkingFreesTheSpareClustersWithTheRest)
{
    uint32_t free = FreeClustersOf(volume);
    ASSERT_EQ(QFAT_ChangeSize(node, 0, QFAT_CHANGE_SIZE_NONE), QFAT_OK);
    EXPECT_EQ(FreeClustersOf(volume), free + 3);
    ExpectCleanImage(volume, nodes);
    EXPECT_TRUE(ImageFileIs(volume, "/spare.bin", ""));
}

class ClustersOfRangeTest : public FatFileSizeTest {
protected:
    QFatErr Clusters(QFatNode* n, uint32_t offset, uint32_t size)
    {
        vc = QFatVC{8, 0, 0, 0, entries};
        return QFAT_GetNodeClusters(n, offset, size, &vc);
    }
    QFatVCE entries[8]{};
    QFatVC vc{};
};

TEST_F(ClustersOfRangeTest, ARangeIsServedOnlyInsideTheFileAndItsChain)
{
    PutFiles(volume, {{"plain.bin", PatternBytes(3000, 1)},
                      {"spare.bin", PatternBytes(3 * cs, 2)},
                      {"short.bin", PatternBytes(cs, 3)}});
    SetEntrySize(volume, "SPARE   BIN", cs);
    SetEntrySize(volume, "SHORT   BIN", 3 * cs);  // the chain ends after the first cluster
    ASSERT_EQ(volume.Mount(), 0);
    QFatNode* plain = nodes.Open(u"plain.bin");
    QFatNode* spare = nodes.Open(u"spare.bin");
    QFatNode* shortChain = nodes.Open(u"short.bin");
    ASSERT_TRUE(plain && spare && shortChain);

    ASSERT_EQ(Clusters(plain, 100, 2900), QFAT_OK);
    ASSERT_EQ(vc.dwTotalClusterCount, 2u);
    EXPECT_EQ(vc.dwClusterOffset, 0u);
    uint32_t second = vc.pVCE[0].dwCount == 2 ? vc.pVCE[0].dwCluster + 1 : vc.pVCE[1].dwCluster;
    // A range inside one cluster is that cluster.
    ASSERT_EQ(Clusters(plain, cs + 5, 10), QFAT_OK);
    ASSERT_EQ(vc.dwValidEntryCount, 1);
    EXPECT_EQ(vc.pVCE[0].dwCluster, second);
    EXPECT_EQ(vc.pVCE[0].dwCount, 1u);
    EXPECT_EQ(vc.dwClusterOffset, cs);

    struct Case {
        const char* what;
        QFatNode* node;
        uint32_t offset, size;
        QFatErr expected;
    } cases[] = {
        {"empty range", plain, 0, 0, QFAT_OK},
        {"offset at the size", plain, 3000, 1, QFAT_ERANGE},
        {"end beyond 4 GiB", plain, 100, 0xFFFFFFF0u, QFAT_ERANGE},
        {"end in a cluster past the size", plain, 0, 2 * cs + 1, QFAT_ERANGE},
        {"spare clusters are not the file's", spare, 0, 2 * cs, QFAT_ERANGE},
        {"one cluster past the chain's end", shortChain, cs, 10, QFAT_EEOF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Clusters(c.node, c.offset, c.size), c.expected) << c.what;
}

// An I/O error at each device call of a change, in turn. A growth that fails (a write
// through to the device, a size change) leaves the file, its entry and the free clusters
// as they were; a shrink that fails leaves the file as it was or at its new size. Either
// way no entry reaches into freed clusters: fsck.fat finds the volume clean.
struct Change {
    const char* name;
    int32_t (*apply)(QFatNode*, const std::string&);
    std::string expected;
    bool shrink;
};
const std::string& Original()
{
    static const std::string bytes = PatternBytes(5000, 10);
    return bytes;
}
const std::string& Added()
{
    static const std::string bytes = PatternBytes(3 * 2048, 11);
    return bytes;
}
const Change kChanges[] = {
    {"Write", [](QFatNode* n, const std::string& a) { return QFAT_Write(n, 50, Bytes(a), a.size(), QFAT_WRITE_SYNC); },
     Original().substr(0, 50) + Added(), false},
    {"Growth", [](QFatNode* n, const std::string&) { return QFAT_ChangeSize(n, 4 * 2048 + 1, 0); },
     Original() + std::string(4 * 2048 + 1 - 5000, '\0'), false},
    {"Shrink", [](QFatNode* n, const std::string&) { return QFAT_ChangeSize(n, 1000, 0); }, Original().substr(0, 1000),
     true},
    {"ShrinkToNothing", [](QFatNode* n, const std::string&) { return QFAT_ChangeSize(n, 0, 0); }, "", true},
};

class FatFileFailureSweep : public ::testing::TestWithParam<Change> {
protected:
    // Applies the change with an I/O error at that call of it (0: none); the calls it made.
    uint32_t Run(uint32_t failAt)
    {
        const Change& c = GetParam();
        const std::string& original = Original();
        MountedImage volume(16 * kMiB, 16, 4);
        EXPECT_TRUE(volume.Formatted());
        PutFiles(volume, {{"f.bin", original}});
        EXPECT_EQ(volume.Mount(), 0);
        EngineNodes nodes(volume);
        QFatNode* node = nodes.Open(u"f.bin");
        if (node == nullptr) {
            ADD_FAILURE() << "no node";
            return 0;
        }
        node->pVol->dwFlag |= VOL_SYNC_META;  // every metadata change goes to the device at once
        uint32_t free = FreeClustersOf(volume), before = volume.Fault().dwCalls;
        if (failAt != 0)
            volume.Fault().dwIoErrorAtCall = before + failAt;
        int32_t r = c.apply(node, Added());
        uint32_t calls = volume.Fault().dwCalls - before;
        volume.Fault().dwIoErrorAtCall = 0;
        bool asBefore = QFAT_GetSize(node) == original.size();
        if (r < 0 && !c.shrink) {
            EXPECT_TRUE(asBefore);
            EXPECT_EQ(FreeClustersOf(volume), free);
        }
        nodes.CloseAll();
        EXPECT_EQ(volume.Unmount(), 0);
        // A shrink whose entry could not be written keeps the chain it cut off rather than
        // free clusters the entry on the medium may still reach: they are lost, nothing worse.
        std::string report;
        bool clean = FsckClean(volume.Path(), &report);
        bool onlyLost = report.find("unused cluster") != std::string::npos &&
                        report.find("File size") == std::string::npos &&
                        report.find("free cluster") == std::string::npos;
        EXPECT_TRUE(clean || (c.shrink && r < 0 && onlyLost)) << report;
        std::string bytes;
        EXPECT_TRUE(ImageFileBytes(volume.Path(), "/f.bin", &bytes));
        if (r >= 0 || !asBefore)
            EXPECT_TRUE(bytes == c.expected) << bytes.size();
        else
            EXPECT_EQ(bytes.size(), original.size());  // what a write overwrote before failing may differ
        return calls;
    }
};

TEST_P(FatFileFailureSweep, AFailedChangeLeavesAWholeFile)
{
    uint32_t calls = Run(0);
    ASSERT_GT(calls, 0u);
    for (uint32_t k = 1; k <= calls; ++k) {
        SCOPED_TRACE("I/O error at call " + std::to_string(k));
        Run(k);
    }
}

// Power lost after each device write of a change, in turn: fsck.fat finds at worst clusters
// no entry reaches, never an entry whose size or chain runs into free clusters, and the file
// reads as before the change or as after it.
TEST_P(FatFileFailureSweep, APowerCutAtAnyWriteLeavesAWholeFile)
{
    const Change& c = GetParam();
    uint32_t writes = 0;
    for (uint32_t k = 0; k == 0 || k <= writes; ++k) {
        SCOPED_TRACE("power cut after write " + std::to_string(k));
        MountedImage volume(16 * kMiB, 16, 4);
        ASSERT_TRUE(volume.Formatted());
        PutFiles(volume, {{"f.bin", Original()}});
        ASSERT_EQ(volume.Mount(), 0);
        EngineNodes nodes(volume);
        QFatNode* node = nodes.Open(u"f.bin");
        ASSERT_NE(node, nullptr);
        node->pVol->dwFlag |= VOL_SYNC_META;
        const uint32_t before = volume.Fault().dwWrites;
        if (k != 0)
            volume.Fault().dwPowerCutAfterWrite = before + k;
        c.apply(node, Added());
        if (k == 0)
            writes = volume.Fault().dwWrites - before;
        volume.Fault().bPowerLost = true;  // nothing after the cut reaches the medium
        nodes.CloseAll();
        qtl4_umount2(u"/a/", QTL4_UMOUNT_FORCE);
        volume.Unmount();
        // Clusters chained past the size, or chained to no entry, are only lost; a size past
        // the chain, or a chain into free clusters, is damage.
        std::string report;
        const bool clean = FsckClean(volume.Path(), &report);
        const bool sizePastChain = report.find("cluster chain length is ") != std::string::npos &&
                                   report.find("cluster chain length is >") == std::string::npos;
        EXPECT_TRUE(clean || (!sizePastChain && report.find("free cluster") == std::string::npos)) << report;
        std::string bytes;
        ASSERT_TRUE(ImageFileBytes(volume.Path(), "/f.bin", &bytes));
        if (k != 0 && bytes != c.expected) {
            EXPECT_EQ(bytes.size(), Original().size()) << "neither before nor after";
        }
        if (k == 0) {
            ASSERT_GT(writes, 0u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, FatFileFailureSweep, ::testing::ValuesIn(kChanges),
                         [](const auto& instance) { return std::string(instance.param.name); });

TEST(FatFileGapTest, AWriteFarBeyondTheEndZeroFillsTheGap)
{
    MountedImage volume(24 * kMiB, 16, 8);  // 4 KiB clusters
    ASSERT_TRUE(volume.Formatted());
    LeaveOldBytesInFreeClusters(volume, 6 * kMiB);
    PutFiles(volume, {{"gap.bin", ""}});
    ASSERT_EQ(volume.Mount(), 0);
    EngineNodes nodes(volume);
    QFatNode* node = nodes.Open(u"gap.bin");
    ASSERT_NE(node, nullptr);
    uint32_t free = FreeClustersOf(volume);
    ASSERT_EQ(QFAT_Write(node, 10000, Bytes("x"), 1, 0), 1);
    EXPECT_EQ(FreeClustersOf(volume), free - 3);
    ExpectCleanImage(volume, nodes);
    EXPECT_TRUE(ImageFileIs(volume, "/gap.bin", std::string(10000, '\0') + "x"));
    std::vector<uint8_t> entry = volume.Image().Bytes(RootEntryOffset(volume.Image(), "GAP     BIN"), 32);
    EXPECT_EQ(le32_get(&entry[28]), 10001u);
    EXPECT_NE(le16_get(&entry[26]), 0);
}

TEST_F(FatFileSizeTest, AnOverwriteInsideTheFileLeavesItsEntryUntouched)
{
    std::string big = PatternBytes(1000000, 4), head = PatternBytes(100, 5);
    PutFiles(volume, {{"big.bin", big}, {"grows.bin", "0123456789"}});
    std::vector<uint8_t> bigBefore = volume.Image().Bytes(RootEntryOffset(volume.Image(), "BIG     BIN"), 32);
    ASSERT_EQ(volume.Mount(), 0);
    TmDateTime later = {2004, 3, 1, 1, 0, 0};
    ASSERT_TRUE(TmSetLocalTime(&later));
    QFatNode* bigNode = nodes.Open(u"big.bin");
    QFatNode* growsNode = nodes.Open(u"grows.bin");
    ASSERT_TRUE(bigNode && growsNode);
    ASSERT_EQ(QFAT_Write(bigNode, 0, Bytes(head), head.size(), 0), 100);
    ASSERT_EQ(QFAT_Write(growsNode, 10, Bytes("more"), 4, 0), 4);
    ExpectCleanImage(volume, nodes);
    std::vector<uint8_t> bigAfter = volume.Image().Bytes(RootEntryOffset(volume.Image(), "BIG     BIN"), 32);
    EXPECT_EQ(bigAfter, bigBefore);
    EXPECT_TRUE(ImageFileIs(volume, "/big.bin", head + big.substr(100)));
    // A write that grows its file does stamp the entry: the clock above is the one in use.
    std::vector<uint8_t> grows = volume.Image().Bytes(RootEntryOffset(volume.Image(), "GROWS   BIN"), 32);
    EXPECT_EQ(le16_get(&grows[24]), ((2004 - 1980) << 9) | (3 << 5) | 1);
}

}  // namespace
