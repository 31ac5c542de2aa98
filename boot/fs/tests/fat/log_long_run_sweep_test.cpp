// One long logged mount cut by the power at its writes, whole and torn: some 90 files are
// created, written and fsynced in a folder, every third is renamed to the root and every
// seventh unlinks the file before it, so the log ring wraps, lazy batches and slot records
// follow each other and the unmount's reset ends it. After each cut the recovery mount
// leaves check disk clean, fsck.fat -n clean (no differing FATs, no lost cluster), mdir
// listing what the engine lists, every fsynced file byte-exact and every rename all old or
// all new. On engine-formatted FAT16 and FAT32 and a mkfs.fat FAT32 volume; each ctest
// entry is one layout and one shard of a sample of cut points.
// VORN_LOG_LONG_RUN_POINTS=n samples n points per layout (0: every write);
// VORN_LOG_CUT=k replays cut k alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "fs/testing/fat_tools.h"
#include "logged_volume.h"
#include "mounted_image.h"

namespace {

constexpr int kFiles = 90;
constexpr uint32_t kShards = 4;
constexpr uint32_t kDefaultPoints = 32;
// A torn write keeps a few hundred bytes of its sector.
constexpr uint32_t kTornBytes = 300;

enum class OpKind { kCreate, kRename, kUnlink };
struct Op {
    OpKind kind;
    int file;
};

// The run: every file created, written and fsynced in the folder; every third renamed to
// the root right after; every seventh followed by the unlink of the one before.
const std::vector<Op>& Ops()
{
    static const std::vector<Op> ops = [] {
        std::vector<Op> o;
        for (int i = 0; i < kFiles; ++i) {
            o.push_back({OpKind::kCreate, i});
            if (i % 3 == 2)
                o.push_back({OpKind::kRename, i});
            if (i % 7 == 6)
                o.push_back({OpKind::kUnlink, i - 1});
        }
        return o;
    }();
    return ops;
}

std::string Bytes(int i) { return PatternBytes(1500 + static_cast<size_t>(i * 701 % 6000), 40 + i); }
std::string FolderPath(int i) { return "/f/file " + std::to_string(i) + " of the long run.bin"; }
std::string RootPath(int i) { return "/r" + std::to_string(i) + ".bin"; }
bool Renamed(int i, size_t before)
{
    for (size_t k = 0; k < before && k < Ops().size(); ++k)
        if (Ops()[k].kind == OpKind::kRename && Ops()[k].file == i)
            return true;
    return false;
}
std::u16string Api(const std::string& path) { return U16("/a" + path); }

// How far a run got: the ops that returned 0 before the power went.
struct Progress {
    uint32_t done;
};

bool RunOp(const Op& op)
{
    switch (op.kind) {
        case OpKind::kCreate: {
            t_int32 fd = qtl4_open(Api(FolderPath(op.file)).c_str(), QTL4_O_RDWR | QTL4_O_CREAT);
            if (fd < 0)
                return false;
            const std::string b = Bytes(op.file);
            bool ok = qtl4_write(fd, b.data(), b.size()) == static_cast<t_int32>(b.size()) && qtl4_fsync(fd) == 0;
            return qtl4_close(fd) == 0 && ok;
        }
        case OpKind::kRename: return qtl4_rename(Api(FolderPath(op.file)).c_str(), Api(RootPath(op.file)).c_str()) == 0;
        case OpKind::kUnlink: {
            const std::string path = Renamed(op.file, Ops().size()) ? RootPath(op.file) : FolderPath(op.file);
            return qtl4_unlink(Api(path).c_str()) == 0;
        }
    }
    return false;
}

void RunAll(LoggedVolume& v, Progress* p)
{
    p->done = 0;
    // VORN_LOG_TRACE=1 lists every write that reaches the device, with the op it belongs to.
    if (std::getenv("VORN_LOG_TRACE") != nullptr) {
        v.Fault().pOnWriteArg = p;
        v.Fault().pfOnWrite = [](uint32_t sector, uint32_t count, void* arg) {
            fprintf(stderr, "op %u: write %u+%u\n", static_cast<Progress*>(arg)->done, sector, count);
        };
    }
    for (const Op& op : Ops()) {
        if (!RunOp(op) || v.Fault().bPowerLost)
            return;
        ++p->done;
    }
}

// Where file i may be after `done` ops returned and the next one was cut: the paths it
// may lie at (empty: gone), and whether it must be whole (it was fsynced).
std::string JudgeFile(const VolumeTree& t, int i, uint32_t done, std::set<std::string>* seen)
{
    bool created = false, renaming = false, renamed = false, unlinking = false, unlinked = false, creating = false;
    for (uint32_t k = 0; k < Ops().size() && k <= done; ++k) {
        const Op& op = Ops()[k];
        if (op.file != i)
            continue;
        const bool inFlight = k == done;
        if (op.kind == OpKind::kCreate)
            (inFlight ? creating : created) = true;
        if (op.kind == OpKind::kRename)
            (inFlight ? renaming : renamed) = true;
        if (op.kind == OpKind::kUnlink)
            (inFlight ? unlinking : unlinked) = true;
    }
    const std::string name = "file " + std::to_string(i);
    const std::string* atFolder = t.File(FolderPath(i));
    const std::string* atRoot = t.File(RootPath(i));
    if (atFolder != nullptr)
        seen->insert(FolderPath(i));
    if (atRoot != nullptr)
        seen->insert(RootPath(i));
    if (atFolder != nullptr && atRoot != nullptr)
        return name + " is under both names";
    const std::string* at = atFolder != nullptr ? atFolder : atRoot;
    if (!created && !creating)
        return at == nullptr ? "" : name + " exists before its creation";
    if (creating) {
        const std::string b = Bytes(i);
        bool prefix =
            at == nullptr || (atFolder != nullptr && at->size() <= b.size() && b.compare(0, at->size(), *at) == 0);
        return prefix ? "" : name + ", cut while written, holds other bytes";
    }
    if (unlinked)
        return at == nullptr ? "" : name + " is back after its unlink returned";
    if (at == nullptr)
        return unlinking ? "" : name + ", fsynced, is gone";
    if (renamed && atRoot == nullptr)
        return name + " is back under its old name after its rename returned";
    if (!renamed && !renaming && atRoot != nullptr)
        return name + " is under its new name before its rename";
    return *at == Bytes(i) ? "" : name + ", fsynced, reads back other bytes";
}

// The names mdir lists under the root and the folder, as the engine would list them.
std::set<std::string> MdirNames(const std::string& image)
{
    std::set<std::string> names;
    std::string out;
    RunCommand("MTOOLS_SKIP_CHECK=1 mdir -/ -b -i '" + image + "' ::/ 2>&1", &out);
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? out.size() : end + 1;
        if (line.rfind("::", 0) == 0 && line.size() > 2 && line.back() != '/')
            names.insert(line.substr(2));
    }
    return names;
}

std::string JudgeAfterRecovery(LoggedVolume& v, uint32_t done)
{
    if (const char* keep = std::getenv("VORN_LOG_KEEP_IMAGE"))
        RunCommand("cp '" + v.Path() + "' '" + keep + "'");
    if (t_int32 err = v.Mount(); err != 0)
        return "the recovery mount failed: " + std::to_string(err);
    if (t_int32 c = v.CheckDisk(); c != 0) {
        v.Unmount();
        std::string report;
        FsckClean(v.Path(), &report);
        return "check disk: " + std::to_string(c) + "; fsck.fat -n: " + report;
    }
    VolumeTree t = ReadVolumeTree();
    if (t_int32 u = v.Unmount(); u != 0)
        return "the unmount after recovery failed: " + std::to_string(u);
    if (!t.problems.empty())
        return t.problems.front();
    if (t.dirs.count("/f") == 0)
        return "the folder is gone";
    std::set<std::string> seen;
    for (int i = 0; i < kFiles; ++i)
        if (std::string why = JudgeFile(t, i, done, &seen); !why.empty())
            return why;
    for (const auto& [path, bytes] : t.files)
        if (seen.count(path) == 0 && path != "/qtl4_300.log")
            return "an unexpected file " + path;
    std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
    if (!findings.empty())
        return "fsck.fat: " + findings.front();
    std::set<std::string> listed = MdirNames(v.Path()), engine;
    for (const auto& [path, bytes] : t.files)
        if (path != "/qtl4_300.log")  // hidden: mdir leaves it out
            engine.insert(path);
    if (listed != engine)
        return "mdir lists " + std::to_string(listed.size()) + " files, the engine " + std::to_string(engine.size());
    return "";
}

uint32_t PointsPerLayout()
{
    const char* env = std::getenv("VORN_LOG_LONG_RUN_POINTS");
    return env != nullptr ? static_cast<uint32_t>(std::strtoul(env, nullptr, 10)) : kDefaultPoints;
}

// The sampled cut points: spread evenly over the run, every write when points is 0.
std::vector<uint32_t> CutPoints(uint32_t writes, uint32_t points)
{
    std::vector<uint32_t> k;
    if (points == 0 || points >= writes) {
        for (uint32_t w = 1; w <= writes; ++w)
            k.push_back(w);
        return k;
    }
    for (uint32_t n = 0; n < points; ++n)
        k.push_back(1 + static_cast<uint32_t>(uint64_t{n} * writes / points) + n % 3);
    return k;
}

using Param = std::tuple<LogLayout, uint32_t>;  // layout, shard
class LogLongRunCutSweep : public ::testing::TestWithParam<Param> {};

TEST_P(LogLongRunCutSweep, EveryCutRecoversToACleanVolume)
{
    const auto [layout, shard] = GetParam();
    LoggedVolume v(layout);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/f", 0), 0);
    ASSERT_EQ(v.Unmount(), 0);
    Snapshot base(v.Path());
    SharedRecord<Progress> progress;
    ASSERT_TRUE(progress.Ok());
    // The uncut run: its writes from the mount's start to the unmount's end.
    ASSERT_EQ(v.Start(), 0);
    const uint32_t before = v.Fault().dwWrites;
    ASSERT_EQ(v.MountStarted(), 0);
    RunAll(v, &*progress);
    ASSERT_EQ(v.Unmount(), 0);
    const uint32_t writes = v.Fault().dwWrites - before;
    ASSERT_EQ(progress->done, Ops().size()) << "the run fails without a fault";
    ASSERT_EQ(JudgeAfterRecovery(v, progress->done), "");
    RecordProperty("writes", static_cast<int>(writes));
    const std::vector<uint32_t> points = CutPoints(writes, PointsPerLayout());
    const char* only = std::getenv("VORN_LOG_CUT");
    for (size_t n = shard; n < points.size(); n += kShards) {
        const uint32_t k = points[n];
        if (only != nullptr && std::to_string(k) != only)
            continue;
        for (uint32_t tear : {0u, kTornBytes}) {
            base.Restore();
            progress->done = 0;
            const int status = v.RunCut(
                k, [&] { RunAll(v, &*progress); }, 0, tear);
            const std::string why =
                status != 0 ? "the cut run crashed or did not mount" : JudgeAfterRecovery(v, progress->done);
            v.Unmount();
            EXPECT_EQ(why, "") << "cut " << (tear != 0 ? "torn" : "whole") << " at write " << k << " of " << writes
                               << " (" << progress->done << " ops returned)";
            if (!why.empty())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, LogLongRunCutSweep,
                         ::testing::Combine(::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32,
                                                              LogLayout::kMkfsFat32),
                                            ::testing::Range(0u, kShards)),
                         [](const ::testing::TestParamInfo<Param>& p) {
                             return std::string(LayoutName(std::get<0>(p.param))) + "Shard" +
                                    std::to_string(std::get<1>(p.param));
                         });

}  // namespace
