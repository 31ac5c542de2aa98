// The hidden area at mount on logged FAT32 volumes (engine-formatted and mkfs.fat): the
// mount's decision, the creation and what it leaves on the medium, the naming rules that
// hide the area's root, and power cuts at every write of a creation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base/le_bytes.h"
#include "fat/qfat_core.h"
#include "fat/qfat_types.h"
#include "fs/rz_types.h"
#include "fs/testing/fat_tools.h"
#include "hpa_area.h"
#include "mounted_image.h"

namespace {

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool Listed(const std::vector<std::string>& names, const std::string& name)
{
    return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return Lower(n) == name; });
}

std::vector<std::string> ApiListing(const char16_t* dir)
{
    std::vector<std::string> names;
    t_DIR* d = qtl4_opendir(dir);
    if (d == nullptr)
        return names;
    while (t_dirent* e = qtl4_readdir(d)) {
        std::string n;
        for (const t_char* p = e->d_name; *p != 0; ++p)
            n.push_back(static_cast<char>(*p));
        names.push_back(n);
    }
    qtl4_closedir(d);
    return names;
}

bool IsDirectory(const char16_t* path)
{
    t_stat st{};
    return qtl4_stat(path, &st) == 0 && (st.st_mode & DIR_NOARCHI_ATTR) != 0;
}

class HpaCreation : public ::testing::TestWithParam<LogLayout> {};

TEST_P(HpaCreation, AtMountLeavesAWholeAreaThatNoListingShows)
{
    LoggedVolume v(GetParam());
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    EXPECT_EQ(WholeAreaOnMedium(v.Image()), "") << "creation is on the medium before the mount returns";
    EXPECT_FALSE(Listed(ApiListing(u"/a"), "__hidden__"));
    for (const char16_t* name : {u"/a/__hidden__", u"/a/__HIDDEN__", u"/a/__Hidden__"})
        EXPECT_TRUE(IsDirectory(name)) << "an exact lookup in any case finds the root";
    EXPECT_FALSE(IsDirectory(u"/a/__hidden_")) << "only the whole name";
    ASSERT_EQ(qtl4_mkdir(u"/a/__hidden__/inner", 0), 0);
    const std::string bytes = PatternBytes(6000, 21);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/inner/kept.bin", bytes), 0);
    EXPECT_EQ(ApiListing(u"/a/__hidden__").size(), 3u) << ". .. and inner";
    EXPECT_EQ(v.CheckDisk(), 0);
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_FALSE(Listed(MdirRoot(v.Path()), "__hidden__")) << "mtools sees no entry either";

    EXPECT_EQ(v.Mount(), QTL4_EACCES) << "a volume with an area is mounted only by who asks for it";
    v.Unmount();
    ASSERT_EQ(v.Mount(QTL4_MOUNT_HPA), 0);
    std::string back;
    EXPECT_TRUE(ReadWholeFile(u"/a/__hidden__/inner/kept.bin", &back));
    EXPECT_EQ(back, bytes);
    EXPECT_EQ(v.CheckDisk(), 0);
}

TEST_P(HpaCreation, ASecondCreationChangesNothing)
{
    LoggedVolume v(GetParam());
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    ASSERT_EQ(v.Unmount(), 0);
    const ImageGeometry g = ReadGeometry(v.Image());
    const auto fats = v.Image().Dd(g.dwFirstFatSector, g.dwFatCount * g.dwFatSize, g.dwSectorSize);
    const auto own =
        ClusterBytes(v.Image(), g, g.stLayout.dwCMCluster,
                     (g.stLayout.dwInfoCluster - g.stLayout.dwCMCluster + 1) * g.dwSectorSize * g.dwSectorsPerCluster);
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_EQ(v.Image().Dd(g.dwFirstFatSector, g.dwFatCount * g.dwFatSize, g.dwSectorSize), fats);
    EXPECT_EQ(ClusterBytes(v.Image(), g, g.stLayout.dwCMCluster, static_cast<uint32_t>(own.size())), own);
}

// A plain volume (no area) and one with an area, mounted with each flag set.
struct DecisionCase {
    const char* name;
    bool bArea;
    t_mount_attr flags;
    t_int32 expected;
};

class HpaMountDecision : public ::testing::TestWithParam<DecisionCase> {};

TEST_P(HpaMountDecision, FollowsTheFlags)
{
    const DecisionCase& c = GetParam();
    LoggedVolume v(LogLayout::kMkfsFat32);
    ASSERT_TRUE(v.Formatted());
    if (c.bArea) {
        ASSERT_EQ(v.Mount(kHpaCreate), 0);
        ASSERT_EQ(v.Unmount(), 0);
    }
    EXPECT_EQ(v.Mount(c.flags), c.expected);
    v.Unmount();
    EXPECT_EQ(RecordOnMedium(v.Image()), c.bArea || (c.flags & QTL4_MOUNT_HPA_CREATE) != 0);
}

INSTANTIATE_TEST_SUITE_P(Flags, HpaMountDecision,
                         ::testing::Values(DecisionCase{"PlainWithout", false, 0, 0},
                                           DecisionCase{"PlainAskingForTheArea", false, QTL4_MOUNT_HPA, QTL4_ENOENT},
                                           DecisionCase{"PlainCreating", false, QTL4_MOUNT_HPA_CREATE, 0},
                                           DecisionCase{"PlainAskingOrCreating", false, kHpaCreate, 0},
                                           DecisionCase{"AreaWithout", true, 0, QTL4_EACCES},
                                           DecisionCase{"AreaAskingForIt", true, QTL4_MOUNT_HPA, 0},
                                           DecisionCase{"AreaCreatingAgain", true, QTL4_MOUNT_HPA_CREATE, 0}),
                         [](const auto& instance) { return std::string(instance.param.name); });

// Flags the file-system API does not pass, straight to the engine on a volume mounted
// without an area.
TEST(HpaMountDecision, EngineFlagsTheApiDoesNotPass)
{
    LoggedVolume v(LogLayout::kMkfsFat32);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    QFatVol* vol = v.Vol();
    ASSERT_NE(vol, nullptr);
    {
        EngineCxt cxt;
        EXPECT_EQ(qfat_hpa_mount(vol, QFAT_MOUNT_HPA_SHOW, &cxt), QFAT_ENOSUPPORT);
        EXPECT_EQ(qfat_hpa_mount(vol, QFAT_MOUNT_HPA_REMOVE, &cxt), QFAT_ENOSUPPORT);
        EXPECT_EQ(qfat_hpa_mount(vol, QFAT_MOUNT_RDONLY | QFAT_MOUNT_HPA_CREATE, &cxt), QFAT_EROFS);
    }
    EXPECT_FALSE(qfat_hpa_isActivated(vol));
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_FALSE(RecordOnMedium(v.Image()));

    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    ASSERT_EQ(v.Unmount(), 0);
    // The check is skipped on request: the area stays unopened and unchanged.
    ASSERT_EQ(v.Start(), 0);
    ASSERT_EQ(v.MountStarted(QTL4_MOUNT_HPA), 0);
    vol = v.Vol();
    EngineCxt cxt;
    EXPECT_EQ(qfat_hpa_mount(vol, QFAT_MOUNT_HPA_NO_CHECK, &cxt), QFAT_OK);
    EXPECT_EQ(qfat_hpa_mount(vol, QFAT_MOUNT_NO_FLAG, &cxt), QFAT_EACCESS);
}

TEST(HpaCreationRefused, ANameAlreadyInTheRootDirectory)
{
    LoggedVolume v(LogLayout::kMkfsFat32);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/__HIDDEN__", 0), 0);
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_EQ(v.Mount(kHpaCreate), QTL4_EEXIST);
    v.Unmount();
    EXPECT_FALSE(RecordOnMedium(v.Image()));
    ASSERT_EQ(v.Mount(), 0);
    EXPECT_EQ(v.CheckDisk(), 0);
}

// A cluster in use where the area's own clusters would go: creation takes nothing.
TEST(HpaCreationRefused, AnEndOfTheFatThatIsNotEntirelyFree)
{
    LoggedVolume v(LogLayout::kMkfsFat32);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(WritePackageFile(u"/a/user.bin", PatternBytes(2000, 3)), 0);
    ASSERT_EQ(v.Unmount(), 0);
    const ImageGeometry g = ReadGeometry(v.Image());
    // Moves the file's one cluster into the last FAT sector, as a full volume leaves it.
    const uint32_t moved = g.stLayout.dwInfoCluster - 3;
    {
        const std::vector<uint8_t> before = v.Image().Dd(g.dwFirstFatSector, g.dwFatCount * g.dwFatSize);
        std::vector<uint8_t> fats = before;
        for (uint32_t copy = 0; copy < g.dwFatCount; ++copy)
            le32_put(&fats[(copy * g.dwFatSize) * g.dwSectorSize + 4 * moved], 0x0FFFFFFF);
        v.Image().Write(uint64_t{g.dwFirstFatSector} * g.dwSectorSize, fats);
    }
    EXPECT_EQ(v.Mount(kHpaCreate), QTL4_ENOSPC);
    v.Unmount();
    EXPECT_FALSE(RecordOnMedium(v.Image()));
    EXPECT_EQ(FatEntry(v.Image(), g, g.stLayout.dwInfoCluster), 0u);
    EXPECT_EQ(FatEntry(v.Image(), g, moved), 0x0FFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HpaCreation,
                         ::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32, LogLayout::kMkfsFat32),
                         [](const auto& instance) { return std::string(LayoutName(instance.param)); });

// 100,000 clusters of 4 KiB: 782 FAT sectors describe them, so the full-sector map takes 98
// bytes (one cluster) and the cluster map 12,501 bytes (four clusters), right below the
// area's root and information cluster.
TEST(HpaCreation, MapsOfAHundredThousandClusterVolumeOnTheMedium)
{
    MountedImage image(801600ull * 512, 32, 8);
    ASSERT_TRUE(MkfsFat(image.Path(), "-F 32 -s 8 -S 512 -f 2 -g 1/32"));
    const ImageGeometry g = ReadGeometry(image.Image());
    ASSERT_EQ(g.dwClusterCount, 100000u);
    image.SetAddonFlags(MOUNT_HPA | MOUNT_HPA_CREATE);
    ASSERT_EQ(image.Mount(), 0);
    EXPECT_EQ(qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_CHECK_ONLY), 0);
    ASSERT_EQ(image.Unmount(), 0);

    const uint32_t lcn = 100001;
    EXPECT_GE(FatEntry(image.Image(), g, lcn), 0x0FFFFFF8u) << "information cluster";
    EXPECT_GE(FatEntry(image.Image(), g, lcn - 1), 0x0FFFFFF8u) << "root";
    EXPECT_GE(FatEntry(image.Image(), g, lcn - 2), 0x0FFFFFF8u) << "a one-cluster full-sector map";
    for (uint32_t c = lcn - 6; c < lcn - 3; ++c)
        EXPECT_EQ(FatEntry(image.Image(), g, c), c + 1) << "the cluster map's chain";
    EXPECT_GE(FatEntry(image.Image(), g, lcn - 3), 0x0FFFFFF8u) << "four clusters";
    EXPECT_EQ(FatEntry(image.Image(), g, lcn - 7), 0u) << "and no more";
    const std::vector<uint8_t> fsm = ClusterBytes(image.Image(), g, lcn - 2, 4096);
    EXPECT_NE(fsm[97], 0) << "the last of its 98 bytes holds the last FAT sector's bit";
    EXPECT_TRUE(std::all_of(fsm.begin() + 98, fsm.end(), [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(WholeAreaOnMedium(image.Image()), "");
}

// ---- Power cuts ----------------------------------------------------------------------------

constexpr uint32_t kShards = 2;
// Sweeps whose every step costs a whole judged remount are cut finer.
constexpr uint32_t kIoShards = 4;

// Check disk of a mount with these flags, the volume unmounted again: empty when clean.
std::string CheckedMount(LoggedVolume& v, t_mount_attr flags, const std::string& what)
{
    if (t_int32 m = v.Mount(flags); m != 0) {
        v.Unmount();
        return what + ": the mount failed: " + std::to_string(m);
    }
    const t_int32 c = v.CheckDisk();
    const t_int32 u = v.Unmount();
    if (c != 0)
        return what + ": check disk: " + std::to_string(c);
    return u == 0 ? "" : what + ": the unmount failed: " + std::to_string(u);
}

// Either no area and a plain volume, or a whole area; a creating mount afterwards works.
std::string JudgeAfterCut(LoggedVolume& v)
{
    const t_int32 plain = v.Mount();
    v.Unmount();
    if (plain == 0) {
        if (std::string why = CheckedMount(v, 0, "plain volume"); !why.empty())
            return why;
        std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
        if (!findings.empty())
            return "fsck.fat: " + findings.front();
    } else {
        if (plain != QTL4_EACCES)
            return "the plain mount failed: " + std::to_string(plain);
        if (std::string why = CheckedMount(v, QTL4_MOUNT_HPA, "area"); !why.empty())
            return why;
        if (std::string why = WholeAreaOnMedium(v.Image()); !why.empty())
            return "half an area: " + why;
    }
    if (std::string why = CheckedMount(v, kHpaCreate, "creating again"); !why.empty())
        return why;
    return WholeAreaOnMedium(v.Image());
}

// A run (mount with the flags, the work, unmount) without faults: the writes and device
// calls it makes, or why it failed.
std::string CleanRun(LoggedVolume& v, t_mount_attr flags, const std::function<void()>& work,
                     std::vector<uint32_t>* pWriteSectors, uint32_t* pdwCalls)
{
    if (v.Start() != 0)
        return "the stack did not start";
    const uint32_t calls = v.Fault().dwCalls;
    WriteSizes sizes(v.Fault());
    if (v.MountStarted(flags) != 0)
        return "the clean mount failed";
    work();
    if (v.Unmount() != 0)
        return "the clean unmount failed";
    *pWriteSectors = sizes.Sectors();
    *pdwCalls = v.Fault().dwCalls - calls;
    return "";
}

// Every shards-th write of a run (mount with the flags, the work, unmount) cut in turn, whole
// and torn, from the same starting image: the first judgement that fails, else empty.
std::string SweepCuts(LoggedVolume& v, uint32_t shard, t_mount_attr flags, const std::function<void()>& work,
                      const std::function<std::string(LoggedVolume&)>& judge, uint32_t shards = kShards)
{
    Snapshot base(v.Path());
    std::vector<uint32_t> sectors;
    uint32_t calls = 0;
    if (std::string why = CleanRun(v, flags, work, &sectors, &calls); !why.empty())
        return why;
    const uint32_t writes = static_cast<uint32_t>(sectors.size());
    if (writes < 4)
        return "the run writes next to nothing";
    const char* only = std::getenv("VORN_HPA_CUT");
    for (uint32_t k = 1 + shard; k <= writes; k += shards) {
        if (only != nullptr && std::to_string(k) != only)
            continue;
        for (WriteCut cut : CutsOfAWrite(sectors[k - 1])) {
            base.Restore();
            v.RunCut(k, work, TearKeepSectors(cut), TearKeepBytes(cut), flags);
            if (std::string why = judge(v); !why.empty())
                return why + " (cut " + WriteCutName(cut) + " at write " + std::to_string(k) + " of " +
                       std::to_string(writes) + ")";
        }
    }
    return "";
}

// Every shards-th device call of a run (mount with the flags, the work, unmount) fails in
// turn, once, from the same starting image; the run goes on as far as the engine lets it
// and the volume is judged by a later mount: the first judgement that fails, else empty.
std::string SweepIoErrors(LoggedVolume& v, uint32_t shard, t_mount_attr flags, const std::function<void()>& work,
                          const std::function<std::string(LoggedVolume&)>& judge, uint32_t shards = kIoShards)
{
    Snapshot base(v.Path());
    std::vector<uint32_t> writes;
    uint32_t calls = 0;
    if (std::string why = CleanRun(v, flags, work, &writes, &calls); !why.empty())
        return why;
    const char* only = std::getenv("VORN_HPA_CALL");
    for (uint32_t k = 1 + shard; k <= calls; k += shards) {
        if (only != nullptr && std::to_string(k) != only)
            continue;
        base.Restore();
        if (v.Start() != 0)
            return "the stack did not start";
        v.Fault().dwIoErrorAtCall = v.Fault().dwCalls + k;
        if (v.MountStarted(flags) == 0)
            work();
        v.Unmount();
        v.Fault().dwIoErrorAtCall = 0;
        if (std::string why = judge(v); !why.empty())
            return why + " (I/O error at call " + std::to_string(k) + " of " + std::to_string(calls) + ")";
    }
    return "";
}

using SweepParam = std::tuple<LogLayout, uint32_t>;
std::string SweepName(const ::testing::TestParamInfo<SweepParam>& info)
{
    return std::string(LayoutName(std::get<0>(info.param))) + "_shard" + std::to_string(std::get<1>(info.param));
}
class HpaCreationCutSweep : public ::testing::TestWithParam<SweepParam> {};

TEST_P(HpaCreationCutSweep, LeavesNoAreaOrAWholeOneAtEveryCut)
{
    const auto [layout, shard] = GetParam();
    LoggedVolume v(layout);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    const std::string user = PatternBytes(5000, 9);
    ASSERT_EQ(WritePackageFile(u"/a/user.bin", user), 0);
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_EQ(SweepCuts(
                  v, shard, kHpaCreate, [] {},
                  [&user](LoggedVolume& cut) {
                      std::string why = JudgeAfterCut(cut), got;
                      if (why.empty() && !(ImageFileBytes(cut.Path(), "/user.bin", &got) && got == user))
                          why = "a file outside the area changed";
                      return why;
                  }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, HpaCreationCutSweep,
                         ::testing::Combine(::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32,
                                                              LogLayout::kMkfsFat32),
                                            ::testing::Range(0u, kShards)),
                         SweepName);

// Files of the area written and removed under power cuts: the log replays their runs into
// the area's cluster map, so after any cut the area's files lie in the area and no other
// file does, and check disk is clean.
const std::string kNewInArea = PatternBytes(300 * 512, 71);

// The mount after the cut asks for the area, or only to create it,
// which activates the area that is there: either way the log's runs of the area's files
// are replayed with the area active.
std::string JudgeAreaFilesAfterCut(LoggedVolume& v, t_mount_attr flags)
{
    if (t_int32 m = v.Mount(flags); m != 0) {
        v.Unmount();
        return "the mount after the cut failed: " + std::to_string(m);
    }
    std::string why;
    if (t_int32 c = v.CheckDisk(); c != 0)
        why = "check disk: " + std::to_string(c);
    std::string got;
    if (why.empty() && ReadWholeFile(u"/a/__hidden__/NEW.BIN", &got) &&
        (got.size() > kNewInArea.size() || kNewInArea.compare(0, got.size(), got) != 0))
        why = "NEW.BIN is not a part of what was written";
    if (t_int32 u = v.Unmount(); why.empty() && u != 0)
        why = "the unmount failed: " + std::to_string(u);
    return why.empty() ? AreaPartition(v.Image(), {"NEW     BIN", "OLD     BIN"}, {"OUT     BIN"}) : why;
}

// An area with OLD.BIN in it and OUT.BIN outside, unmounted; the work writes NEW.BIN into
// the area, then removes OLD.BIN.
void WithAreaFiles(LoggedVolume& v)
{
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/OLD.BIN", PatternBytes(3 * 512, 72)), 0);
    ASSERT_EQ(WritePackageFile(u"/a/OUT.BIN", PatternBytes(5 * 512, 73)), 0);
    ASSERT_EQ(v.Unmount(), 0);
}

void WriteNewRemoveOld()
{
    if (WritePackageFile(u"/a/__hidden__/NEW.BIN", kNewInArea) == 0)
        qtl4_unlink(u"/a/__hidden__/OLD.BIN");
}

class HpaFileCutSweep : public ::testing::TestWithParam<SweepParam> {};

TEST_P(HpaFileCutSweep, KeepsTheAreasFilesInsideItAtEveryCut)
{
    const auto [layout, shard] = GetParam();
    LoggedVolume v(layout);
    ASSERT_NO_FATAL_FAILURE(WithAreaFiles(v));
    // FAT16 volumes are judged by a mount that only asks to create the area.
    const t_mount_attr judged = layout == LogLayout::kEngineFat16 ? QTL4_MOUNT_HPA_CREATE : QTL4_MOUNT_HPA;
    EXPECT_EQ(SweepCuts(v, shard, QTL4_MOUNT_HPA, WriteNewRemoveOld,
                        [judged](LoggedVolume& cut) { return JudgeAreaFilesAfterCut(cut, judged); }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, HpaFileCutSweep,
                         ::testing::Combine(::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32),
                                            ::testing::Range(0u, kShards)),
                         SweepName);

// A read-only mount of an area whose cluster map marks a cluster of a full sector: the
// sector is partial in memory, but nothing reaches the medium.
TEST(HpaReadOnly, AMountThatFindsAPartialSectorWritesNothing)
{
    LoggedVolume v(LogLayout::kEngineFat32);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    ASSERT_EQ(v.Unmount(), 0);
    const ImageGeometry g = ReadGeometry(v.Image());
    const HPALayout& l = g.stLayout;
    const uint32_t cmAt = (g.dwFirstDataSector + (l.dwCMCluster - 2) * g.dwSectorsPerCluster) * g.dwSectorSize;
    v.Image().Write(cmAt + l.dwInfoCluster / 8, {static_cast<uint8_t>(1u << (l.dwInfoCluster % 8))});
    const std::vector<uint8_t> before = v.Image().Bytes(0, uint64_t{g.dwFirstDataSector} * g.dwSectorSize);
    const std::vector<uint8_t> fsmBefore = ClusterBytes(v.Image(), g, l.dwFSMCluster, l.dwFSMBytes);

    ASSERT_EQ(v.Mount(QTL4_MOUNT_HPA | QTL4_MOUNT_RDONLY), 0);
    EXPECT_TRUE(IsDirectory(u"/a/__hidden__"));
    v.Unmount();
    EXPECT_EQ(ClusterBytes(v.Image(), g, l.dwFSMCluster, l.dwFSMBytes), fsmBefore);
    EXPECT_EQ(v.Image().Bytes(0, uint64_t{g.dwFirstDataSector} * g.dwSectorSize), before);

    ASSERT_EQ(v.Mount(QTL4_MOUNT_HPA), 0) << "a writable mount stores the map";
    v.Unmount();
    EXPECT_NE(ClusterBytes(v.Image(), g, l.dwFSMCluster, l.dwFSMBytes), fsmBefore);
}

// A single failing device call anywhere in a creating mount: no area or a whole one, a clean
// volume, and the next creating mount works.
class HpaCreationIoErrorSweep : public ::testing::TestWithParam<SweepParam> {};

TEST_P(HpaCreationIoErrorSweep, LeavesNoAreaOrAWholeOneAtEveryFailingCall)
{
    const auto [layout, shard] = GetParam();
    LoggedVolume v(layout);
    ASSERT_TRUE(v.Formatted());
    EXPECT_EQ(SweepIoErrors(
                  v, shard, kHpaCreate, [] {}, JudgeAfterCut),
              "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, HpaCreationIoErrorSweep,
                         ::testing::Combine(::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32),
                                            ::testing::Range(0u, kIoShards)),
                         SweepName);

// After a failing device call a logged volume may keep a lost cluster (the failed
// operation's own leak, on any volume); what the area promises holds all the same: no
// cluster shared by two files or by a file and the area's bookkeeping, the area's files
// inside it and no other file there, and check disk clean once it has freed what was lost.
std::string JudgeApartAfterIoError(LoggedVolume& v, const std::vector<const char*>& inside,
                                   const std::vector<const char*>& outside)
{
    if (t_int32 m = v.Mount(QTL4_MOUNT_HPA); m != 0) {
        v.Unmount();
        return "the mount after the error failed: " + std::to_string(m);
    }
    std::string got, why;
    if (ReadWholeFile(u"/a/__hidden__/NEW.BIN", &got) &&
        (got.size() > kNewInArea.size() || kNewInArea.compare(0, got.size(), got) != 0))
        why = "NEW.BIN is not a part of what was written";
    if (t_int32 u = v.Unmount(); why.empty() && u != 0)
        why = "the unmount failed: " + std::to_string(u);
    if (!why.empty())
        return why;
    const ImageGeometry g = ReadGeometry(v.Image());
    const HPALayout& l = g.stLayout;
    std::set<uint32_t> seen;
    for (uint32_t c = l.dwCMCluster; c <= l.dwInfoCluster; ++c)
        seen.insert(c);
    std::vector<std::pair<uint32_t, const char*>> files;
    for (const char* name : inside)
        files.emplace_back(l.dwRootCluster, name);
    for (const char* name : outside)
        files.emplace_back(VolumeRootCluster(v.Image()), name);
    for (const auto& [dir, name] : files)
        for (uint32_t c : FileChain(v.Image(), g, dir, name))
            if (!seen.insert(c).second)
                return std::string(name) + " shares cluster " + std::to_string(c);
    if (why = AreaPartition(v.Image(), inside, outside); !why.empty())
        return why;
    if (t_int32 m = v.Mount(QTL4_MOUNT_HPA); m != 0) {
        v.Unmount();
        return "the second mount failed: " + std::to_string(m);
    }
    const bool repaired = qtl4_chkdsk(u"/dev/img0", u"KFATFS", QTL4_CHKDSK_REPAIR) == 0;
    const t_int32 c = v.CheckDisk();
    v.Unmount();
    if (!repaired || c != 0)
        return "check disk after repair: " + std::to_string(c);
    return "";
}

// A single failing device call while a file of the area is written and another removed.
class HpaFileIoErrorSweep : public ::testing::TestWithParam<SweepParam> {};

TEST_P(HpaFileIoErrorSweep, KeepsTheAreasFilesInsideItAtEveryFailingCall)
{
    const auto [layout, shard] = GetParam();
    LoggedVolume v(layout);
    ASSERT_NO_FATAL_FAILURE(WithAreaFiles(v));
    EXPECT_EQ(SweepIoErrors(v, shard, QTL4_MOUNT_HPA, WriteNewRemoveOld,
                            [](LoggedVolume& failed) {
                                return JudgeApartAfterIoError(failed, {"NEW     BIN", "OLD     BIN"}, {"OUT     BIN"});
                            }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, HpaFileIoErrorSweep,
                         ::testing::Combine(::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32),
                                            ::testing::Range(0u, kIoShards)),
                         SweepName);

// Creation and the first files of the area in one mount, cut anywhere: no area or a whole
// one; a plain mount after a cut among the files' writes is refused as for any volume that
// carries an area (the log keeps their runs for a mount that asks for it).
class HpaCreationAndFilesCutSweep : public ::testing::TestWithParam<uint32_t> {};

TEST_P(HpaCreationAndFilesCutSweep, LeavesNoAreaOrAWholeOneAtEveryCut)
{
    LoggedVolume v(LogLayout::kEngineFat16);
    ASSERT_TRUE(v.Formatted());
    const auto work = [] {
        if (WritePackageFile(u"/a/__hidden__/A.BIN", PatternBytes(3 * 512, 5)) == 0)
            qtl4_mkdir(u"/a/__hidden__/d", 0);
    };
    EXPECT_EQ(SweepCuts(v, GetParam(), kHpaCreate, work, JudgeAfterCut, kIoShards), "");
}

INSTANTIATE_TEST_SUITE_P(Shards, HpaCreationAndFilesCutSweep, ::testing::Range(0u, kIoShards));

// An area file that made the area take over free FAT sectors, removed under power cuts and
// failing device calls: the emptied sectors go back to the normal area (full-sector map
// rewritten after the FAT), and at every step whatever is left of the file lies in the area.
std::string JudgeHandBackAfterCut(LoggedVolume& v)
{
    if (t_int32 m = v.Mount(QTL4_MOUNT_HPA); m != 0) {
        v.Unmount();
        return "the mount after the cut failed: " + std::to_string(m);
    }
    std::string why;
    if (t_int32 c = v.CheckDisk(); c != 0)
        why = "check disk: " + std::to_string(c);
    // A later file outside takes what the hand-back freed, never the area's.
    if (why.empty() && WritePackageFile(u"/a/LATER.BIN", PatternBytes(200 * 512, 75)) != 0)
        why = "a file outside could not be written";
    if (t_int32 u = v.Unmount(); why.empty() && u != 0)
        why = "the unmount failed: " + std::to_string(u);
    return why.empty() ? AreaPartition(v.Image(), {"BIG     BIN"}, {"OUT     BIN", "LATER   BIN"}) : why;
}

// A new area, then BIG.BIN in it, three FAT sectors' worth of clusters, so that the area
// takes over free sectors, and OUT.BIN outside; unmounted. *pdwCreated: the full sectors the
// new area had.
void WithBigAreaFile(LoggedVolume& v, uint32_t* pdwCreated)
{
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    ASSERT_EQ(v.Unmount(), 0);
    *pdwCreated = AreaOnMedium(v.Image()).FullCount();
    ASSERT_EQ(v.Mount(QTL4_MOUNT_HPA), 0);
    const uint32_t perSector = ReadGeometry(v.Image()).dwClustersPerFatSector;
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/BIG.BIN", PatternBytes(3 * perSector * 512, 74)), 0);
    ASSERT_EQ(WritePackageFile(u"/a/OUT.BIN", PatternBytes(5 * 512, 73)), 0);
    ASSERT_EQ(v.Unmount(), 0);
    ASSERT_GT(AreaOnMedium(v.Image()).FullCount(), *pdwCreated) << "the file made the area take over sectors";
}

void RemoveBig() { qtl4_unlink(u"/a/__hidden__/BIG.BIN"); }

class HpaHandBackCutSweep : public ::testing::TestWithParam<SweepParam> {};

TEST_P(HpaHandBackCutSweep, KeepsTheAreaApartAtEveryCut)
{
    const auto [layout, shard] = GetParam();
    LoggedVolume v(layout);
    uint32_t created = 0;
    ASSERT_NO_FATAL_FAILURE(WithBigAreaFile(v, &created));
    {
        // Uncut, the sectors go back.
        Snapshot filled(v.Path());
        ASSERT_EQ(v.Mount(QTL4_MOUNT_HPA), 0);
        ASSERT_EQ(qtl4_unlink(u"/a/__hidden__/BIG.BIN"), 0);
        ASSERT_EQ(v.Unmount(), 0);
        EXPECT_EQ(AreaOnMedium(v.Image()).FullCount(), created);
        filled.Restore();
    }
    EXPECT_EQ(SweepCuts(v, shard, QTL4_MOUNT_HPA, RemoveBig, JudgeHandBackAfterCut), "");
}

INSTANTIATE_TEST_SUITE_P(Layouts, HpaHandBackCutSweep,
                         ::testing::Combine(::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32),
                                            ::testing::Range(0u, kShards)),
                         SweepName);

// The same on FAT16 alone: every failing call costs a judged remount and a repair.
class HpaHandBackIoErrorSweep : public ::testing::TestWithParam<uint32_t> {};

TEST_P(HpaHandBackIoErrorSweep, KeepsTheAreaApartAtEveryFailingCall)
{
    LoggedVolume v(LogLayout::kEngineFat16);
    uint32_t created = 0;
    ASSERT_NO_FATAL_FAILURE(WithBigAreaFile(v, &created));
    EXPECT_EQ(SweepIoErrors(v, GetParam(), QTL4_MOUNT_HPA, RemoveBig,
                            [](LoggedVolume& failed) {
                                return JudgeApartAfterIoError(failed, {"BIG     BIN"}, {"OUT     BIN"});
                            }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Shards, HpaHandBackIoErrorSweep, ::testing::Range(0u, kIoShards));

// A full volume leaves no free FAT sector to take over: an area file then takes clusters of
// normal sectors, marked in the cluster map. Cut anywhere, the log replays the marks with the
// chain, so the file's clusters stay the area's and the big file outside keeps none of them.
std::string JudgePartialAfterCut(LoggedVolume& v, const std::string& written)
{
    if (t_int32 m = v.Mount(QTL4_MOUNT_HPA); m != 0) {
        v.Unmount();
        return "the mount after the cut failed: " + std::to_string(m);
    }
    std::string why, got;
    if (t_int32 c = v.CheckDisk(); c != 0)
        why = "check disk: " + std::to_string(c);
    if (why.empty() && ReadWholeFile(u"/a/__hidden__/B.BIN", &got) &&
        (got.size() > written.size() || written.compare(0, got.size(), got) != 0))
        why = "B.BIN is not a part of what was written";
    // A file outside then takes every free cluster: none the map still marks as the area's.
    t_statfs st{};
    if (why.empty() &&
        (qtl4_statfs(u"/a", &st) != 0 ||
         (st.f_bfree != 0 && WritePackageFile(u"/a/LATER.BIN", PatternBytes(st.f_bfree * st.f_bsize, 78)) != 0)))
        why = "the free clusters could not be filled";
    if (t_int32 u = v.Unmount(); why.empty() && u != 0)
        why = "the unmount failed: " + std::to_string(u);
    return why.empty() ? AreaPartition(v.Image(), {"B       BIN", "C       BIN"}, {"FILL    BIN", "LATER   BIN"}) : why;
}

class HpaPartialCutSweep : public ::testing::TestWithParam<uint32_t> {};

TEST_P(HpaPartialCutSweep, KeepsTheMarkedClustersTheAreasAtEveryCut)
{
    LoggedVolume v(LogLayout::kEngineFat16);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(kHpaCreate), 0);
    t_statfs st{};
    ASSERT_EQ(qtl4_statfs(u"/a", &st), 0);
    const std::string fill = PatternBytes(st.f_bfree * st.f_bsize, 76);
    ASSERT_EQ(WritePackageFile(u"/a/FILL.BIN", fill), 0);
    ASSERT_EQ(qtl4_truncate(u"/a/FILL.BIN", static_cast<t_int32>(fill.size() - 10 * st.f_bsize)), 0);
    ASSERT_EQ(WritePackageFile(u"/a/__hidden__/C.BIN", PatternBytes(3 * st.f_bsize, 79)), 0);
    ASSERT_EQ(v.Unmount(), 0);
    ASSERT_TRUE(AreaOnMedium(v.Image()).AnyMarked()) << "the area's files lie in partial sectors";
    const std::string written = PatternBytes(4 * st.f_bsize, 77);
    // One area file written there, another removed: marks set and cleared.
    const auto work = [&written] {
        if (WritePackageFile(u"/a/__hidden__/B.BIN", written) == 0)
            qtl4_unlink(u"/a/__hidden__/C.BIN");
    };
    EXPECT_EQ(SweepCuts(v, GetParam(), QTL4_MOUNT_HPA, work,
                        [&written](LoggedVolume& cut) { return JudgePartialAfterCut(cut, written); }),
              "");
}

INSTANTIATE_TEST_SUITE_P(Shards, HpaPartialCutSweep, ::testing::Range(0u, kShards));

}  // namespace
