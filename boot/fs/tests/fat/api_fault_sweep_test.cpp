// Every call of the file-system API under one device fault at a time, on FAT16 and FAT32
// volumes made by mkfs.fat: an I/O error at each sector call the call makes, then a power
// cut after each of its writes. The call runs in a child process on a fresh copy of the
// volume, followed by what completes it (the close of what it opened and the unmount),
// unless it promises its work at its return (fsync, close, sync, unmount): then the power
// goes as soon as it returned 0. After each fault the child must have ended without a
// crash or a sanitizer report and the volume must mount again. fsck.fat -n may find lost
// clusters but never a cluster two chains share, and nothing at all once the call kept its
// promise; a call that returned 0 (with what completes it, for the calls that promise only
// then) did all it promised, and a rename that answered an I/O error left every name
// where it was.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "mounted_image.h"
#include "testing/hanging_step.h"

namespace {

const std::string kSweepKeep = PatternBytes(9000, 21);
const std::string kWritten = PatternBytes(3000, 22);
const std::string kSweepAdded = PatternBytes(5000, 23);
const std::string kVictim = PatternBytes(2500, 24);
const std::string kGone = PatternBytes(2000, 25);
const std::string kSweepInside = PatternBytes(1200, 26);
const std::string kLarge = PatternBytes(40000, 29);
constexpr uint32_t kInsideEnd = 2000;  // where the large write starts, inside w.bin
const std::string kNewName = "a new long name.bin";
constexpr uint32_t kCut = 1000;
// In /deep, whose one-sector clusters hold 16 entries: the renamed file's set straddles
// its first cluster boundary, and the moved folder's set its second, so that the folder
// grows by a cluster for the set a rename places after it.
const std::string kRenamed = PatternBytes(2200, 27);
const std::string kSweepReplaced = PatternBytes(1700, 28);
const std::string kRenamedPath = "/deep/the file that is renamed.bin";
const std::string kReplacedPath = "/deep/the target it replaces.bin";
const std::string kMovingPath = "/deep/a folder that moves";
const std::string kMovedPath = "/other/the folder it became";

// What the call under test found open, to use and to close again.
struct Session {
    t_int32 fd = -1;
    t_DIR* dir = nullptr;
};

t_int32 OpenForAppend(Session& s)
{
    s.fd = qtl4_open(u"/a/w.bin", QTL4_O_RDWR);
    if (s.fd < 0 || qtl4_lseek(s.fd, 0, SEEKFILE_END) < 0)
        return qtl4_get_errno();
    return 0;
}

t_int32 AppendAdded(Session& s)
{
    t_int32 n = qtl4_write(s.fd, kSweepAdded.data(), kSweepAdded.size());
    return n == static_cast<t_int32>(kSweepAdded.size()) ? 0 : Answer(n < 0 ? n : QTL4_EERROR);
}

t_int32 OpenAndAppend(Session& s)
{
    t_int32 err = OpenForAppend(s);
    return err != 0 ? err : AppendAdded(s);
}

// Changes that only a sync or an unmount puts on the disk; w.bin stays open unless bClose.
t_int32 PendingChanges(Session& s, bool bClose)
{
    t_int32 err = OpenAndAppend(s);
    if (bClose) {
        t_int32 closed = Answer(qtl4_close(s.fd));
        s.fd = -1;
        if (err == 0)
            err = closed;
    }
    if (err == 0)
        err = Answer(qtl4_mkdir(u"/a/made", 0));
    if (err == 0)
        err = Answer(qtl4_unlink(u"/a/gone.bin"));
    if (err == 0)
        err = Answer(qtl4_rename(u"/a/victim.bin", U16("/a/" + kNewName).c_str()));
    return err;
}

t_int32 Nothing(Session&) { return 0; }

// Closes what the session holds and unmounts: 0 when every step answered 0.
t_int32 Complete(Session& s, MountedImage& v)
{
    t_int32 err = 0;
    if (s.dir != nullptr && qtl4_closedir(s.dir) != 0)
        err = qtl4_get_errno();
    if (s.fd >= 0 && qtl4_close(s.fd) != 0 && err == 0)
        err = qtl4_get_errno();
    s = Session{};
    t_int32 unmounted = v.Unmount();
    return err != 0 ? err : unmounted;
}

// The checks of one outcome: what must hold after any fault, and what the call promised.
using Findings = std::vector<std::string>;
void Require(bool ok, const std::string& what, Findings* f)
{
    if (!ok)
        f->push_back(what);
}

bool IsPrefix(const std::string* got, const std::string& full)
{
    return got != nullptr && got->size() <= full.size() && full.compare(0, got->size(), *got) == 0;
}

// w.bin keeps its old bytes, with at most part of what was appended after them.
void AppendedOrOld(const VolumeTree& t, bool promised, Findings* f)
{
    const std::string* w = t.File("/w.bin");
    Require(w != nullptr && w->size() >= kWritten.size() && IsPrefix(w, kWritten + kSweepAdded),
            "w.bin lost its old bytes or holds others", f);
    if (promised)
        Require(w != nullptr && *w == kWritten + kSweepAdded, "w.bin lacks the bytes appended", f);
}

// The renamed file is under one name at most, with its bytes; only a cut among the
// rename's writes may leave it under none (its chain then holds lost clusters).
void RenamedOrNot(const VolumeTree& t, bool promised, Findings* f)
{
    const std::string* atOld = t.File("/victim.bin");
    const std::string* atNew = t.File("/" + kNewName);
    Require(atOld == nullptr || atNew == nullptr, "victim.bin under both names", f);
    Require((atOld == nullptr || *atOld == kVictim) && (atNew == nullptr || *atNew == kVictim),
            "victim.bin's bytes changed", f);
    if (promised)
        Require(atOld == nullptr && atNew != nullptr, "victim.bin is not under its new name", f);
}

void GoneOrNot(const VolumeTree& t, bool promised, Findings* f)
{
    const std::string* gone = t.File("/gone.bin");
    Require(gone == nullptr || *gone == kGone, "gone.bin's bytes changed", f);
    if (promised)
        Require(gone == nullptr, "gone.bin is still there", f);
}

void MadeOrNot(const VolumeTree& t, bool promised, Findings* f)
{
    if (promised)
        Require(t.dirs.count("/made") == 1, "the folder made is missing", f);
}

// The renamed file is under one name at most and the target under its name until the
// rename stands; an I/O error answered loses neither.
void ReplacedOrNot(const VolumeTree& t, bool promised, Findings* f)
{
    const std::string* atOld = t.File(kRenamedPath);
    const std::string* atNew = t.File(kReplacedPath);
    bool bMoved = atNew != nullptr && *atNew == kRenamed;
    Require(atOld == nullptr || *atOld == kRenamed, "the renamed file's bytes changed", f);
    Require(atNew == nullptr || bMoved || *atNew == kSweepReplaced, "the target's bytes changed", f);
    Require(!(atOld != nullptr && bMoved), "the renamed file under both names", f);
    if (promised)
        Require(atOld == nullptr && bMoved, "the target is not replaced", f);
}

void ReplaceUndone(const VolumeTree& t, Findings* f)
{
    const std::string* atNew = t.File(kReplacedPath);
    Require(t.File(kRenamedPath) != nullptr && atNew != nullptr && *atNew == kSweepReplaced, "the rename lost a file",
            f);
}

void MovedOrNot(const VolumeTree& t, bool promised, Findings* f)
{
    bool bAtOld = t.dirs.count(kMovingPath) == 1, bAtNew = t.dirs.count(kMovedPath) == 1;
    Require(!(bAtOld && bAtNew), "the folder under both names", f);
    for (const std::string& dir : {kMovingPath, kMovedPath}) {
        const std::string* inside = t.File(dir + "/inside.bin");
        Require(t.dirs.count(dir) == 0 || (inside != nullptr && *inside == kSweepInside), dir + " lost its file", f);
    }
    if (promised)
        Require(!bAtOld && bAtNew, "the folder is not under its new name", f);
}

void MoveUndone(const VolumeTree& t, Findings* f)
{
    Require(t.dirs.count(kMovingPath) == 1, "the move lost the folder", f);
}

void RenameUndone(const VolumeTree& t, Findings* f)
{
    Require(t.File("/victim.bin") != nullptr, "the rename lost victim.bin", f);
}

void PendingChangesDone(const VolumeTree& t, bool promised, Findings* f)
{
    AppendedOrOld(t, promised, f);
    MadeOrNot(t, promised, f);
    GoneOrNot(t, promised, f);
    RenamedOrNot(t, promised, f);
}

struct ApiCall {
    const char* name;
    // Its promise holds when it returns 0; otherwise only once what completes it did too.
    bool bDurable;
    t_int32 (*prepare)(Session&);
    t_int32 (*call)(Session&);
    void (*check)(const VolumeTree&, bool promised, Findings*);
    // What an I/O error it answered must have left: nothing done (none: no more than check).
    void (*undone)(const VolumeTree&, Findings*) = nullptr;
    // It takes clusters: whatever it answered, once what completes it answered 0 no
    // cluster is left linked on no chain (fsck.fat reclaims nothing).
    bool bAllocates = false;
};

const ApiCall kCalls[] = {
    {"Create", false, Nothing,
     [](Session& s) {
         s.fd = qtl4_open(u"/a/dir/created.bin", QTL4_O_RDWR | QTL4_O_CREAT);
         return Answer(s.fd);
     },
     [](const VolumeTree& t, bool promised, Findings* f) {
         const std::string* c = t.File("/dir/created.bin");
         Require(c == nullptr || c->empty(), "the created file is not empty", f);
         if (promised)
             Require(c != nullptr, "the created file is missing", f);
     }},
    {"Write", false, OpenForAppend, AppendAdded, AppendedOrOld},
    {"Fsync", true, OpenAndAppend, [](Session& s) { return Answer(qtl4_fsync(s.fd)); }, AppendedOrOld},
    {"Close", true, OpenAndAppend,
     [](Session& s) {
         t_int32 fd = s.fd;
         s.fd = -1;
         return Answer(qtl4_close(fd));
     },
     AppendedOrOld},
    {"Truncate", false,
     [](Session& s) {
         s.fd = qtl4_open(u"/a/w.bin", QTL4_O_RDWR);
         return Answer(s.fd);
     },
     [](Session& s) { return Answer(qtl4_ftruncate(s.fd, kCut)); },
     [](const VolumeTree& t, bool promised, Findings* f) {
         const std::string* w = t.File("/w.bin");
         Require(w != nullptr && (*w == kWritten || *w == kWritten.substr(0, kCut)), "w.bin holds other bytes", f);
         if (promised)
             Require(w != nullptr && *w == kWritten.substr(0, kCut), "w.bin is not truncated", f);
     }},
    {"Mkdir", false, Nothing, [](Session&) { return Answer(qtl4_mkdir(u"/a/made", 0)); }, MadeOrNot, nullptr, true},
    // From inside the file past its end: the new clusters are zero-filled as they are linked.
    {"WriteLarge", false, OpenForAppend,
     [](Session& s) {
         t_int32 n =
             qtl4_lseek(s.fd, kInsideEnd, SEEKFILE_BEGIN) < 0 ? -1 : qtl4_write(s.fd, kLarge.data(), kLarge.size());
         return n == static_cast<t_int32>(kLarge.size()) ? 0 : Answer(n < 0 ? n : QTL4_EERROR);
     },
     [](const VolumeTree& t, bool promised, Findings* f) {
         const std::string* w = t.File("/w.bin");
         const std::string whole = kWritten.substr(0, kInsideEnd) + kLarge;
         Require(w != nullptr && (*w == kWritten || (w->size() >= kWritten.size() && IsPrefix(w, whole))),
                 "w.bin lost its old bytes or holds others", f);
         if (promised)
             Require(w != nullptr && *w == whole, "w.bin misses what was written", f);
     },
     nullptr, true},
    {"Rmdir", false, Nothing, [](Session&) { return Answer(qtl4_rmdir(u"/a/rmme")); },
     [](const VolumeTree& t, bool promised, Findings* f) {
         if (promised)
             Require(t.dirs.count("/rmme") == 0, "the folder removed is still there", f);
     }},
    {"Rename", false, Nothing,
     [](Session&) { return Answer(qtl4_rename(u"/a/victim.bin", U16("/a/" + kNewName).c_str())); }, RenamedOrNot,
     RenameUndone},
    {"RenameOver", false, Nothing,
     [](Session&) { return Answer(qtl4_rename(U16("/a" + kRenamedPath).c_str(), U16("/a" + kReplacedPath).c_str())); },
     ReplacedOrNot, ReplaceUndone},
    {"MoveFolder", false, Nothing,
     [](Session&) { return Answer(qtl4_rename(U16("/a" + kMovingPath).c_str(), U16("/a" + kMovedPath).c_str())); },
     MovedOrNot, MoveUndone},
    {"Unlink", false, Nothing, [](Session&) { return Answer(qtl4_unlink(u"/a/gone.bin")); }, GoneOrNot},
    {"Cleandir", false,
     [](Session& s) {
         s.dir = qtl4_opendir(u"/a/emptyme");
         return s.dir != nullptr ? 0 : qtl4_get_errno();
     },
     [](Session& s) { return Answer(qtl4_cleandir(s.dir)); },
     [](const VolumeTree& t, bool promised, Findings* f) {
         Require(t.dirs.count("/emptyme") == 1, "the folder emptied is gone", f);
         for (const char* name : {"/emptyme/one.bin", "/emptyme/two.bin", "/emptyme/a third with a long name.bin"}) {
             const std::string* inside = t.File(name);
             Require(inside == nullptr || *inside == kSweepInside, std::string(name) + " holds other bytes", f);
             if (promised)
                 Require(inside == nullptr, std::string(name) + " is still there", f);
         }
     }},
    {"Symlink", false, Nothing, [](Session&) { return Answer(qtl4_symlink(u"/a/keep.bin", u"/a/link")); },
     [](const VolumeTree& t, bool promised, Findings* f) {
         // A link is made whole or not at all: never an empty or unmarked file in its place.
         const std::string* link = t.File("/link");
         Require(link == nullptr || *link == kSweepKeep, "a half-made link", f);
         if (promised)
             Require(link != nullptr, "the link is missing", f);
     }},
    {"Sync", true, [](Session& s) { return PendingChanges(s, false); },
     [](Session&) { return Answer(qtl4_sync(u"/dev/img0")); }, PendingChangesDone},
    // Every call before it writes its own metadata, so the unmount is swept with them: a
    // sequence whose calls, the unmount included, all answered 0 is on the disk whole.
    {"Unmount", true, Nothing,
     [](Session& s) {
         t_int32 err = PendingChanges(s, true);
         t_int32 unmounted = Answer(qtl4_umount(u"/a/"));
         return err != 0 ? err : unmounted;
     },
     PendingChangesDone},

};

// Made through the API, one entry set after the other, so that the sets lie where the
// names above say.
t_int32 FillDeepFolder()
{
    t_int32 err = Answer(qtl4_mkdir(u"/a/deep", 0));
    if (err == 0)
        err = Answer(qtl4_mkdir(u"/a/other", 0));
    auto fillers = [&err](char prefix, int count) {
        for (int i = 1; i <= count && err == 0; ++i)
            err = WritePackageFile(U16("/a/deep/" + std::string(1, prefix) + std::to_string(10 + i) + ".BIN"), "x");
    };
    fillers('F', 12);  // after "." and "..", entries 2 to 13
    if (err == 0)
        err = WritePackageFile(U16("/a" + kRenamedPath), kRenamed);  // 14 to 17
    if (err == 0)
        err = WritePackageFile(U16("/a" + kReplacedPath), kSweepReplaced);  // 18 to 20
    fillers('G', 9);                                                        // 21 to 29
    if (err == 0)
        err = Answer(qtl4_mkdir(U16("/a" + kMovingPath).c_str(), 0));  // 30 to 32
    if (err == 0)
        err = WritePackageFile(U16("/a" + kMovingPath + "/inside.bin"), kSweepInside);
    return err;
}

// What the child saw, in memory the parent shares.
struct CallOutcome {
    t_int32 prepared, call, completed;
    uint32_t calls, writes;  // of the window swept, in the run without a fault
};

class ApiFaultSweep : public ::testing::TestWithParam<std::tuple<int, SweepVolume, SweptFault>> {
protected:
    const ApiCall& Call() const { return kCalls[std::get<0>(GetParam())]; }
    SweptFault TheFault() const { return std::get<2>(GetParam()); }

    void SetUp() override
    {
        const SweepVolume& vol = std::get<1>(GetParam());
        base_ = std::make_unique<MountedImage>(vol.bytes, vol.fatBits, 1);
        ASSERT_TRUE(base_->Formatted());
        HostDir src;
        RunCommand("mkdir -p '" + src.Path() + "/dir' '" + src.Path() + "/rmme' '" + src.Path() + "/emptyme'");
        WriteHostFile(src.Path() + "/keep.bin", kSweepKeep);
        WriteHostFile(src.Path() + "/w.bin", kWritten);
        WriteHostFile(src.Path() + "/victim.bin", kVictim);
        WriteHostFile(src.Path() + "/gone.bin", kGone);
        for (const char* name : {"one.bin", "two.bin", "a third with a long name.bin"})
            WriteHostFile(src.Path() + "/emptyme/" + name, kSweepInside);
        ASSERT_TRUE(McopyIn(base_->Path(), src.Path()));
        ASSERT_EQ(base_->Mount(), 0);
        ASSERT_EQ(FillDeepFolder(), 0);
        ASSERT_EQ(base_->Unmount(), 0);
        ASSERT_TRUE(outcome_.Ok());
    }

    // The call in a child process on the volume, with the fault `at` device calls or
    // writes into the call (none for 0); false when the child did not end cleanly.
    bool RunCall(MountedImage& v, uint32_t at)
    {
        *outcome_ = CallOutcome{1, 1, 1, 0, 0};
        return RunInChild(std::string(Call().name) + " with " + FaultAt(TheFault(), at), [&] {
            Session s;
            outcome_->prepared = v.Mount();
            if (outcome_->prepared == 0)
                outcome_->prepared = Call().prepare(s);
            if (outcome_->prepared == 0) {
                uint32_t calls = v.Calls(), writes = v.Writes();
                ArmFault(v, TheFault(), at);
                outcome_->call = Call().call(s);
                // What a durable call promised is on the disk now: nothing after it counts.
                bool bCutNow = Call().bDurable && outcome_->call == 0;
                if (!bCutNow)
                    outcome_->completed = Complete(s, v);
                outcome_->calls = v.Calls() - calls;
                outcome_->writes = v.Writes() - writes;
                if (bCutNow)
                    v.Fault().bPowerLost = true;
            }
            v.Unmount();
        });
    }

    void Judge(MountedImage& v)
    {
        ASSERT_EQ(v.Mount(), 0) << "the volume does not mount again";
        VolumeTree tree = ReadVolumeTree();
        EXPECT_EQ(v.Unmount(), 0);
        for (const std::string& p : tree.problems)
            ADD_FAILURE() << p;
        bool bCallDone = outcome_->call == 0;
        bool promised = bCallDone && (Call().bDurable || outcome_->completed == 0);
        // Every write answered 0 reached the disk: no lost cluster, no FAT copy behind the other.
        for (const std::string& f : FsckFindings(v.Path(), promised ? Expect::kClean : Expect::kRemountedAfterFault))
            ADD_FAILURE() << "fsck.fat: " << f;
        if (Call().bAllocates && outcome_->completed == 0) {
            std::string report;
            FsckClean(v.Path(), &report);
            EXPECT_EQ(report.find("reclaim"), std::string::npos)
                << "clusters linked on no chain after an unmount that answered 0:\n"
                << report;
        }
        const std::string* keep = tree.File("/keep.bin");
        EXPECT_TRUE(keep != nullptr && *keep == kSweepKeep) << "keep.bin";
        Findings findings;
        Call().check(tree, promised, &findings);
        if (!bCallDone && TheFault() == SweptFault::kIoError && Call().undone != nullptr)
            Call().undone(tree, &findings);
        for (const std::string& f : findings)
            ADD_FAILURE() << f << " (the call answered " << outcome_->call << ", what completes it "
                          << outcome_->completed << ")";
    }

    std::unique_ptr<MountedImage> base_;
    SharedRecord<CallOutcome> outcome_;
};

TEST_P(ApiFaultSweep, NoCrashNoSharedClusterNoBrokenPromise)
{
    uint32_t points = 0;
    {
        MountedImage v(base_->Path());
        ASSERT_TRUE(RunCall(v, 0)) << "the call crashed without a fault";
        ASSERT_EQ(outcome_->prepared, 0);
        ASSERT_EQ(outcome_->call, 0) << "the call fails without a fault";
        if (!Call().bDurable) {
            ASSERT_EQ(outcome_->completed, 0);
        }
        Judge(v);
        points = TheFault() == SweptFault::kIoError ? outcome_->calls : outcome_->writes;
    }
    ASSERT_GT(points, 0u) << "the call reaches no device";
    for (uint32_t at = 1; at <= points; ++at) {
        SCOPED_TRACE((TheFault() == SweptFault::kIoError ? "I/O error at sector call " : "power cut after write ") +
                     std::to_string(at) + " of " + std::to_string(points));
        MountedImage v(base_->Path());
        ASSERT_TRUE(v.Formatted());
        EXPECT_TRUE(RunCall(v, at)) << "the call crashed or a sanitizer reported";
        ASSERT_EQ(outcome_->prepared, 0);
        Judge(v);
        if (HasFatalFailure())
            return;
    }
    RecordProperty("faults", static_cast<int>(points));
}

std::string SweepCaseName(const ::testing::TestParamInfo<std::tuple<int, SweepVolume, SweptFault>>& info)
{
    return std::string(std::get<1>(info.param).name) + kCalls[std::get<0>(info.param)].name +
           (std::get<2>(info.param) == SweptFault::kIoError ? "IoErrors" : "PowerCuts");
}

INSTANTIATE_TEST_SUITE_P(Calls, ApiFaultSweep,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(kCalls))),
                                            ::testing::ValuesIn(kSweepVolumes),
                                            ::testing::Values(SweptFault::kIoError, SweptFault::kPowerCut)),
                         SweepCaseName);

// The sweeps' child under the watchdog: a call that hangs fails its test naming the call and
// its fault, and is killed after one run; a crash or a sanitizer report is no clean end.
TEST(SweptCallChild, AHungCallFailsNamingItsFaultAndIsKilledAfterOneRun)
{
    const child_wait::HangingStep hanging;
    bool clean = true;
    EXPECT_NONFATAL_FAILURE(
        clean = RunInChild(
            "rename with " + FaultAt(SweptFault::kPowerCut, 5), [&] { hanging(); }, child_wait::kShortPatience),
        "the child of rename with the power cut after write 5 hung");
    EXPECT_FALSE(clean);
    EXPECT_TRUE(hanging.ranOnceAndWasReaped());
}

TEST(SweptCallChild, OnlyAChildThatEndsItsBodyEndsCleanly)
{
    const struct {
        const char* end;
        std::function<void()> body;
        bool clean;
    } cases[] = {
        {"its body returns", [] {}, true},
        {"a signal", [] { raise(SIGTERM); }, false},
        {"a sanitizer's exit", [] { _Exit(1); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.end);
        EXPECT_EQ(RunInChild(c.end, c.body), c.clean);
    }
}

}  // namespace
