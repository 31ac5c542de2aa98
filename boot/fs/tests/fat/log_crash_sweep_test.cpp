// Power cuts at every device write of each logged operation, whole and torn (part of a
// multi-sector write, half a sector), on engine-formatted FAT16 and FAT32 and on a mkfs.fat
// FAT32 volume. After the next mount, which replays the log, check disk finds nothing,
// fsck.fat finds nothing, what was fsynced reads back (mtype agrees), a rename is all old
// or all new, and nothing of a file unlinked while open stays allocated. Each ctest entry is
// one operation on one layout, sharded by cut index; VORN_LOG_CUT=k replays cut k alone.
// A second sweep cuts the recovery itself at each of its writes. Owner, status and
// attribute-list changes, and file operations on a volume with owners and attribute lists,
// are judged by check disk and the engine's reads of owners and attributes (all old or all
// new); a third sweep fails each of their device calls in turn.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "addon_calls.h"
#include "fat/qfat_api.h"
#include "fat/qfat_core.h"
#include "fs/rz_types.h"
#include "fs/testing/fat_tools.h"
#include "logged_volume.h"
#include "mounted_image.h"
#include "testing/case_sample.h"
#include "testing/child_exit.h"

namespace {

constexpr uint32_t kCutShards = 4;
const std::string kKeepBin = PatternBytes(5000, 1), kOldFile = PatternBytes(3000, 2),
                  kTargetFile = PatternBytes(2000, 3), kGrow = PatternBytes(1000, 4), kAppend1 = PatternBytes(3000, 5),
                  kAppend2 = PatternBytes(5000, 6), kNewFile = PatternBytes(3000, 7);
constexpr char16_t kOldPath[] = u"/a/d1/old name of a file.txt";
constexpr char16_t kTargetPath[] = u"/a/d2/target.txt";
constexpr char16_t kNewPath[] = u"/a/d1/a new file with a long name.txt";

// What a scenario reached before the cut: the last step that returned success.
struct Progress {
    int steps = 0;
};

t_int32 WriteAll(t_int32 fd, const std::string& bytes)
{
    return qtl4_write(fd, bytes.data(), bytes.size()) == static_cast<t_int32>(bytes.size()) ? 0 : -1;
}

struct Scenario {
    const char* name;
    int steps;
    // Runs the operation, counting the steps that returned success.
    std::function<void(LoggedVolume&, Progress*)> run;
    // The tree after recovery, given how far the run got: empty when acceptable.
    std::function<std::string(const VolumeTree&, const Progress&)> judge;
    // On a volume mounted with owners and attribute lists (fsck.fat and the mtools read
    // those as damage: check disk and the engine's reads judge it): the add-on flags, the
    // owners and attributes the operation touches as the engine reads them, and whether
    // that state is acceptable.
    uint32_t addonFlags = 0;
    std::function<std::string(LoggedVolume&)> state{};
    std::function<std::string(const std::string&, const Progress&)> judgeState{};
};

std::string Expect(bool ok, const std::string& what) { return ok ? "" : what; }

// A file is the same as before, or a prefix of what the scenario wrote with at least the
// part it had synced.
std::string PrefixAtLeast(const std::string* got, const std::string& full, size_t synced, const std::string& path)
{
    if (got == nullptr)
        return path + " is gone";
    if (got->size() < synced || got->size() > full.size())
        return path + " has " + std::to_string(got->size()) + " bytes, synced " + std::to_string(synced);
    return Expect(full.compare(0, synced, *got, 0, synced) == 0, path + " lost synced bytes");
}

// Files no scenario touches read back whole.
std::string Untouched(const VolumeTree& t, const std::vector<std::string>& paths)
{
    const std::map<std::string, const std::string*> base = {{"/keep.bin", &kKeepBin},
                                                            {"/d1/old name of a file.txt", &kOldFile},
                                                            {"/d2/target.txt", &kTargetFile},
                                                            {"/grow.bin", &kGrow}};
    for (const auto& [path, bytes] : base) {
        if (std::find(paths.begin(), paths.end(), path) != paths.end())
            continue;
        const std::string* got = t.File(path);
        if (got == nullptr || *got != *bytes)
            return path + " changed";
    }
    return "";
}

// ---- Owners and attribute lists -----------------------------------------------------------

constexpr uint32_t kAddons = MOUNT_FILE_GUID | MOUNT_FILE_XATTR;
const std::string kBig1 = PatternBytes(16384, 8), kBig2 = PatternBytes(16384, 9), kGrowValue = PatternBytes(5000, 10);
// Sets of the big value that leave its list just short of compaction: the next one compacts.
constexpr int kBigSets = 7;

bool SetAttr(LoggedVolume& v, const char16_t* file, const char* name, const std::string& value,
             const char16_t* folder = nullptr)
{
    EngineFile f(v, file, folder);
    return f.Node() != nullptr && Xattr(f.Node(), QFAT_XATTR_CMD_SET, QFAT_XATTR_NS_USER, name,
                                        const_cast<char*>(value.data()), static_cast<int32_t>(value.size())) == QFAT_OK;
}

// An attribute's value, "-" when the file has none of that name.
std::string Attr(LoggedVolume& v, const char16_t* file, const char* name)
{
    EngineFile f(v, file);
    if (f.Node() == nullptr)
        return "!no file";
    uint32_t size = 0;
    QFatErr r =
        Xattr(f.Node(), QFAT_XATTR_CMD_GET, QFAT_XATTR_NS_USER, name, nullptr, 0, QFAT_XATTR_SET_FLAG_NONE, &size);
    std::string value(size, '\0');
    if (r >= 0 && size > 0)
        r = Xattr(f.Node(), QFAT_XATTR_CMD_GET, QFAT_XATTR_NS_USER, name, value.data(), static_cast<int32_t>(size));
    return r == QFAT_ENOXATTR ? "-" : r < 0 ? "!" + std::to_string(r) : value;
}

// Owners, permissions and the read-only attribute: "uid gid perm ro|rw".
std::string Owner(LoggedVolume& v, const char16_t* file)
{
    EngineFile f(v, file);
    QFatNodeStatus st{};
    if (f.Node() == nullptr || QFAT_GetNodeStatus(f.Node(), &st) != QFAT_OK)
        return "!no file";
    const XDEInfo& x = f.Node()->stAddon.stXDE;
    char text[64];
    snprintf(text, sizeof text, "%u %u %o %s", x.dwUID, x.dwGID, x.dwPerm, (st.dwAttr & QFAT_NODE_RO) ? "ro" : "rw");
    return text;
}

// The state is one of those listed; the last one only once the call returned.
std::function<std::string(const std::string&, const Progress&)> OneOf(std::vector<std::string> before,
                                                                      std::vector<std::string> after)
{
    return [before, after](const std::string& state, const Progress& p) {
        auto in = [&](const std::vector<std::string>& v) { return std::find(v.begin(), v.end(), state) != v.end(); };
        if (in(after) || (p.steps == 0 && in(before)))
            return std::string();
        return "owners or attributes neither all old nor all new: " + state.substr(0, 80);
    };
}

std::string KeepAttrs(LoggedVolume& v) { return Attr(v, u"keep.bin", "a") + "|" + Attr(v, u"keep.bin", "b"); }

Scenario AddonScenario(const char* name, std::function<bool(LoggedVolume&)> call,
                       std::function<std::string(LoggedVolume&)> state,
                       std::function<std::string(const std::string&, const Progress&)> judgeState)
{
    Scenario s{name, 1,
               [call](LoggedVolume& v, Progress* p) {
                   if (call(v))
                       p->steps = 1;
               },
               [](const VolumeTree&, const Progress&) { return std::string(); }};
    s.addonFlags = kAddons;
    s.state = std::move(state);
    s.judgeState = std::move(judgeState);
    return s;
}

// The same file operations on a volume with owners and attribute lists: the files they
// remove carry attribute lists, which go with them.
Scenario OnAddonVolume(Scenario s, const char* name)
{
    s.name = name;
    s.addonFlags = kAddons;
    return s;
}

Scenario FullyLazy(Scenario s, const char* name)
{
    s.name = name;
    s.addonFlags |= MOUNT_FULL_LLW;
    return s;
}

Scenario Named(const std::vector<Scenario>& all, const std::string& name)
{
    for (const Scenario& s : all)
        if (s.name == name)
            return s;
    return {};
}

void AddAddonScenarios(std::vector<Scenario>* s)
{
    // A change of owners that makes the file read-only: two writes, one record.
    s->push_back(AddonScenario(
        "OwnerReadOnly",
        [](LoggedVolume& v) {
            EngineFile f(v, u"keep.bin");
            return f.Node() != nullptr && SetOwner(f.Node(), 5, 6, 0444) == QFAT_OK;
        },
        [](LoggedVolume& v) { return Owner(v, u"keep.bin"); }, OneOf({"0 0 755 rw"}, {"5 6 444 ro"})));
    s->push_back(AddonScenario(
        "StatusReadOnly",
        [](LoggedVolume& v) {
            EngineFile f(v, u"keep.bin");
            QFatNodeStatus st{};
            if (f.Node() == nullptr || QFAT_GetNodeStatus(f.Node(), &st) != QFAT_OK)
                return false;
            st.dwAttr |= QFAT_NODE_RO;
            return QFAT_SetNodeStatus(f.Node(), &st) == QFAT_OK;
        },
        [](LoggedVolume& v) { return Owner(v, u"keep.bin"); }, OneOf({"0 0 755 rw"}, {"0 0 555 ro"})));
    // Written through and replayed as the last transaction, a creation, a set or a
    // compaction is undone until a later record or the unmount's reset follows it: after
    // the call returned the old state is as good as the new.
    s->push_back(AddonScenario(
        "AttrCreate", [](LoggedVolume& v) { return SetAttr(v, u"grow.bin", "n", "a new value"); },
        [](LoggedVolume& v) { return Attr(v, u"grow.bin", "n"); }, OneOf({"-", "a new value"}, {"-", "a new value"})));
    s->push_back(AddonScenario(
        "AttrReplace", [](LoggedVolume& v) { return SetAttr(v, u"keep.bin", "a", "ALPHA"); }, KeepAttrs,
        OneOf({"alpha|beta", "ALPHA|beta"}, {"alpha|beta", "ALPHA|beta"})));
    s->push_back(AddonScenario(
        "AttrGrow", [](LoggedVolume& v) { return SetAttr(v, u"keep.bin", "c", kGrowValue); },
        [](LoggedVolume& v) { return KeepAttrs(v) + "|" + Attr(v, u"keep.bin", "c"); },
        OneOf({"alpha|beta|-", "alpha|beta|" + kGrowValue}, {"alpha|beta|-", "alpha|beta|" + kGrowValue})));
    s->push_back(AddonScenario(
        "AttrRemove",
        [](LoggedVolume& v) {
            EngineFile f(v, u"keep.bin");
            return f.Node() != nullptr &&
                   Xattr(f.Node(), QFAT_XATTR_CMD_REMOVE, QFAT_XATTR_NS_USER, "b", nullptr, 0) == QFAT_OK;
        },
        KeepAttrs, OneOf({"alpha|beta"}, {"alpha|-"})));
    s->push_back(AddonScenario(
        "AttrCompact", [](LoggedVolume& v) { return SetAttr(v, u"big.bin", "v", kBig2); },
        [](LoggedVolume& v) { return Attr(v, u"big.bin", "v"); }, OneOf({kBig1, kBig2}, {kBig1, kBig2})));
}

// The base's owners and attribute lists: two attributes on keep.bin, one on target.txt, and
// a list on big.bin one set short of its compaction.
bool MakeAddonBase(LoggedVolume* v)
{
    bool ok = WritePackageFile(u"/a/big.bin", "big") == 0 && SetAttr(*v, u"keep.bin", "a", "alpha") &&
              SetAttr(*v, u"keep.bin", "b", "beta") && SetAttr(*v, u"target.txt", "t", "tango", u"d2");
    for (int i = 0; i < kBigSets && ok; ++i)
        ok = SetAttr(*v, u"big.bin", "v", kBig1);
    return ok;
}

std::vector<Scenario> MakeScenarios()
{
    std::vector<Scenario> s;
    s.push_back({"Create", 1,
                 [](LoggedVolume&, Progress* p) {
                     t_int32 fd = qtl4_open(kNewPath, QTL4_O_RDWR | QTL4_O_CREAT);
                     if (fd < 0)
                         return;
                     if (WriteAll(fd, kNewFile) == 0 && qtl4_fsync(fd) == 0)
                         p->steps = 1;
                     qtl4_close(fd);
                 },
                 [](const VolumeTree& t, const Progress& p) {
                     const std::string* f = t.File("/d1/a new file with a long name.txt");
                     if (f == nullptr)
                         return Expect(p.steps == 0, "the synced new file is gone");
                     return PrefixAtLeast(f, kNewFile, p.steps == 1 ? kNewFile.size() : 0, "new file");
                 }});
    s.push_back({"Append", 2,
                 [](LoggedVolume&, Progress* p) {
                     t_int32 fd = qtl4_open(u"/a/grow.bin", QTL4_O_RDWR);
                     if (fd < 0 || qtl4_lseek(fd, 0, SEEKFILE_END) < 0)
                         return;
                     if (WriteAll(fd, kAppend1) == 0 && qtl4_fsync(fd) == 0)
                         p->steps = 1;
                     if (p->steps == 1 && WriteAll(fd, kAppend2) == 0)
                         p->steps = 2;
                     qtl4_close(fd);
                 },
                 [](const VolumeTree& t, const Progress& p) {
                     size_t synced = kGrow.size() + (p.steps >= 1 ? kAppend1.size() : 0);
                     return PrefixAtLeast(t.File("/grow.bin"), kGrow + kAppend1 + kAppend2, synced, "grow.bin");
                 }});
    s.push_back({"Truncate", 1,
                 [](LoggedVolume&, Progress* p) {
                     if (qtl4_truncate(u"/a/keep.bin", 1000) == 0)
                         p->steps = 1;
                 },
                 [](const VolumeTree& t, const Progress&) {
                     const std::string* f = t.File("/keep.bin");
                     return Expect(f != nullptr && (*f == kKeepBin || *f == kKeepBin.substr(0, 1000)),
                                   "keep.bin is neither whole nor cut to 1000 bytes");
                 }});
    s.push_back({"RenameReplacing", 1,
                 [](LoggedVolume&, Progress* p) {
                     if (qtl4_rename(kOldPath, kTargetPath) == 0)
                         p->steps = 1;
                 },
                 [](const VolumeTree& t, const Progress&) {
                     const std::string* o = t.File("/d1/old name of a file.txt");
                     const std::string* d = t.File("/d2/target.txt");
                     bool bOld = o != nullptr && *o == kOldFile && d != nullptr && *d == kTargetFile;
                     bool bNew = o == nullptr && d != nullptr && *d == kOldFile;
                     return Expect(bOld || bNew, "the rename is neither all old nor all new");
                 }});
    s.push_back({"Mkdir", 1,
                 [](LoggedVolume&, Progress* p) {
                     if (qtl4_mkdir(u"/a/d2/a new folder", 0) == 0)
                         p->steps = 1;
                 },
                 [](const VolumeTree&, const Progress&) { return std::string(); }});
    s.push_back({"Rmdir", 1,
                 [](LoggedVolume&, Progress* p) {
                     if (qtl4_rmdir(u"/a/d1/sub") == 0)
                         p->steps = 1;
                 },
                 [](const VolumeTree&, const Progress&) { return std::string(); }});
    s.push_back({"Unlink", 1,
                 [](LoggedVolume&, Progress* p) {
                     if (qtl4_unlink(u"/a/keep.bin") == 0)
                         p->steps = 1;
                 },
                 [](const VolumeTree& t, const Progress&) {
                     const std::string* f = t.File("/keep.bin");
                     return Expect(f == nullptr || *f == kKeepBin, "keep.bin is damaged");
                 }});
    // Through the engine's own calls: the file-system API refuses to delete an open file.
    s.push_back({"UnlinkOpen", 2,
                 [](LoggedVolume& v, Progress* p) {
                     QFatNode* root = v.Vol()->pRoot;
                     QFatNode node{};
                     if (QFAT_Lookup(root, &node, u"grow.bin", QFAT_LOOKUP_NONE, nullptr) != QFAT_OK ||
                         QFAT_Open(&node, nullptr) != QFAT_OK)
                         return;
                     if (QFAT_Unlink(root, &node, true) == QFAT_OK)
                         p->steps = 1;
                     const std::string more = kAppend2;
                     if (p->steps == 1 &&
                         QFAT_Write(&node, node.dwSize, reinterpret_cast<const uint8_t*>(more.data()),
                                    static_cast<uint32_t>(more.size()),
                                    QFAT_WRITE_NONE) == static_cast<int32_t>(more.size()) &&
                         QFAT_Unlink(nullptr, &node, false) == QFAT_OK)
                         p->steps = 2;
                     QFAT_Close(&node, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
                 },
                 [](const VolumeTree& t, const Progress& p) {
                     const std::string* f = t.File("/grow.bin");
                     if (p.steps >= 1 && f != nullptr)
                         return std::string("grow.bin is back after its unlink returned");
                     return Expect(f == nullptr || *f == kGrow,
                                   "grow.bin is damaged: " + std::to_string(f ? f->size() : 0) + " bytes");
                 }});
    s.push_back({"SetStatus", 1,
                 [](LoggedVolume&, Progress* p) {
                     t_stat st{};
                     st.st_mode = READONLY_ATTR;
                     if (qtl4_stat_set(u"/a/keep.bin", &st) == 0)
                         p->steps = 1;
                 },
                 [](const VolumeTree& t, const Progress&) {
                     const std::string* f = t.File("/keep.bin");
                     return Expect(f != nullptr && *f == kKeepBin, "keep.bin changed its bytes");
                 }});
    // A folder moved to another parent: its entry and its ".." move together.
    s.push_back({"MoveFolder", 1,
                 [](LoggedVolume&, Progress* p) {
                     if (qtl4_rename(u"/a/d1/sub", u"/a/d2/the moved folder") == 0)
                         p->steps = 1;
                 },
                 [](const VolumeTree& t, const Progress&) {
                     bool bOld = t.dirs.count("/d1/sub") != 0, bNew = t.dirs.count("/d2/the moved folder") != 0;
                     return Expect(bOld != bNew, "the folder is in both places or in none");
                 }});
    // A link's entry and its body in one record: the link is there whole, or not at all (as
    // any creation, it is undone until a later record or the unmount's reset follows it).
    s.push_back({"Symlink", 1,
                 [](LoggedVolume&, Progress* p) {
                     if (qtl4_symlink(u"/a/keep.bin", u"/a/d2/a link with a long name") == 0)
                         p->steps = 1;
                 },
                 [](const VolumeTree& t, const Progress&) {
                     const std::string* link = t.File("/d2/a link with a long name");
                     return Expect(link == nullptr || *link == kKeepBin, "a half-made link");
                 }});
    s.push_back(OnAddonVolume(s[0], "OwnersCreate"));
    s.push_back(OnAddonVolume(s[3], "OwnersRenameReplacing"));
    s.push_back(OnAddonVolume(s[6], "OwnersUnlink"));
    AddAddonScenarios(&s);
    // Under the fully lazy writer every record not written through waits in its buffer.
    s.push_back(FullyLazy(Named(s, "OwnersUnlink"), "FullLazyOwnersUnlink"));
    s.push_back(FullyLazy(Named(s, "OwnerReadOnly"), "FullLazyOwnerReadOnly"));
    return s;
}

// Made once: every test's name is looked up in them, and each process of the suite
// names every test at its start.
const std::vector<Scenario>& Scenarios()
{
    static const std::vector<Scenario> all = MakeScenarios();
    return all;
}

const int kScenarios = static_cast<int>(Scenarios().size());

const std::vector<std::string>& TouchedBy(const std::string& name)
{
    static const std::map<std::string, std::vector<std::string>> touched = {
        {"Append", {"/grow.bin"}},
        {"Truncate", {"/keep.bin"}},
        {"RenameReplacing", {"/d1/old name of a file.txt", "/d2/target.txt"}},
        {"Unlink", {"/keep.bin"}},
        {"UnlinkOpen", {"/grow.bin"}},
        {"SetStatus", {"/keep.bin"}},
        {"OwnersRenameReplacing", {"/d1/old name of a file.txt", "/d2/target.txt"}},
        {"OwnersUnlink", {"/keep.bin"}},
        {"FullLazyOwnersUnlink", {"/keep.bin"}}};
    static const std::vector<std::string> none;
    auto it = touched.find(name);
    return it == touched.end() ? none : it->second;
}

// The starting tree, written and synced through a logged mount (with the scenario's
// add-ons, whose owners and attributes it gets too).
bool MakeBase(LoggedVolume* v, const Scenario& s)
{
    v->SetAddonFlags(s.addonFlags);
    if (!v->Formatted() || v->Mount() != 0)
        return false;
    bool ok = qtl4_mkdir(u"/a/d1", 0) == 0 && qtl4_mkdir(u"/a/d2", 0) == 0 && qtl4_mkdir(u"/a/d1/sub", 0) == 0 &&
              WritePackageFile(u"/a/keep.bin", kKeepBin) == 0 && WritePackageFile(kOldPath, kOldFile) == 0 &&
              WritePackageFile(kTargetPath, kTargetFile) == 0 && WritePackageFile(u"/a/grow.bin", kGrow) == 0;
    // Through the engine's own nodes, after the last call of the API: its nodes of these
    // files would not see the lists.
    if (ok && s.addonFlags != 0)
        ok = MakeAddonBase(v);
    return v->Unmount() == 0 && ok;
}

using Param = std::tuple<LogLayout, int, uint32_t>;  // layout, scenario, shard

class LogCrashSweep : public ::testing::TestWithParam<Param> {};

// Runs the scenario (and the unmount after it) in a child process with a fault armed after
// the mount: the engine's state after a cut is thrown away with it, as a reboot does.
Progress RunArmed(LoggedVolume& v, const Scenario& s, const std::string& what,
                  const std::function<void(t_fault_ctx&)>& arm)
{
    pid_t child = fork();
    if (child == 0) {
        Progress p;
        if (v.Mount() != 0)
            _exit(100);
        t_fault_ctx& f = v.Fault();
        arm(f);
        if (std::getenv("VORN_LOG_TRACE") != nullptr) {
            fprintf(stderr, "device call %u fails, write %u cuts\n", f.dwIoErrorAtCall, f.dwPowerCutAfterWrite);
            f.pOnWriteArg = &f;
            f.pfOnWrite = [](uint32_t sector, uint32_t count, void* arg) {
                fprintf(stderr, "write %u+%u at device call %u\n", sector, count,
                        static_cast<t_fault_ctx*>(arg)->dwCalls);
            };
        }
        s.run(v, &p);
        if (!f.bPowerLost)
            v.Unmount();
        _exit(p.steps);
    }
    Progress p;
    p.steps = child_wait::ExitCode(child, what).value_or(-1);
    return p;
}

// The power cut at write k, whole or torn.
Progress RunCut(LoggedVolume& v, const Scenario& s, uint32_t k, WriteCut cut)
{
    return RunArmed(v, s, s.name + std::string(": the power cut at write ") + std::to_string(k), [&](t_fault_ctx& f) {
        f.dwPowerCutAfterWrite = f.dwWrites + k;
        f.dwTearKeepSectors = TearKeepSectors(cut);
        f.dwTearKeepBytes = TearKeepBytes(cut);
    });
}

// The sector count of each write of an uninterrupted run, in order, and how far it got
// (every step, or the scenario tests nothing).
std::vector<uint32_t> WritesOfAWholeRun(LoggedVolume& v, const Scenario& s, Progress* p)
{
    if (v.Mount() != 0)
        return {};
    WriteSizes sizes(v.Fault());
    s.run(v, p);
    v.Unmount();
    return sizes.Sectors();
}

std::string JudgeAfterRecovery(LoggedVolume& v, const Scenario& s, const Progress& p)
{
    t_int32 err = v.Mount();
    if (err != 0)
        return "the mount after the cut failed: " + std::to_string(err);
    if (t_int32 c = v.CheckDisk(); c != 0)
        return "check disk: " + std::to_string(c);
    VolumeTree t = ReadVolumeTree();
    if (!t.problems.empty())
        return t.problems.front();
    std::string why = s.judge(t, p);
    if (why.empty())
        why = Untouched(t, TouchedBy(s.name));
    if (why.empty() && s.state)
        why = s.judgeState(s.state(v), p);
    if (!why.empty())
        return why;
    if (t_int32 u = v.Unmount(); u != 0)
        return "the unmount after recovery failed: " + std::to_string(u);
    if (s.addonFlags != 0)
        return "";
    std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
    if (!findings.empty())
        return "fsck.fat: " + findings.front();
    std::string bytes;
    if (!ImageFileBytes(v.Path(), "/d2/target.txt", &bytes) || (bytes != kTargetFile && bytes != kOldFile))
        return "mtype reads a different target.txt";
    return "";
}

// A write of `sectors` sectors to an image of zeros, cut as `cut` says: what reached the
// image, and whether the wrapper lost the power and tore the write.
std::string ImageAfterACutWrite(uint32_t sectors, WriteCut cut)
{
    constexpr uint32_t kAt = 2;
    DiskImage disk(8 * kSector);
    t_host_image_ctx host{};
    if (qtl4_pdev_host_image_attach(&host, disk.Path().c_str(), u"cutimg", kSector) != 0)
        return "cannot attach";
    t_physical_device_op inner{}, op{};
    t_fault_ctx f{};
    qtl4_pdev_host_image_get_op(&inner, &host);
    qtl4_pdev_fault_get_op(&op, &f, &inner, 0, 1);
    f.dwTearKeepSectors = TearKeepSectors(cut);
    f.dwTearKeepBytes = TearKeepBytes(cut);
    std::vector<uint8_t> data(size_t{sectors} * kSector, 0xA5);
    op.pfWriteSector(kAt, data.data(), sectors, 0, op.pUser);
    qtl4_pdev_host_image_detach(&host);
    const std::vector<uint8_t> bytes = disk.Bytes(0, 8 * kSector);
    return std::string(bytes.begin(), bytes.end()) + (f.bPowerLost ? "lost" : "") + (f.bTorn ? "torn" : "");
}

// The sweeps leave out a cut only where it would repeat another: every cut they make leaves
// an image of its own, and every one they leave out one they make.
TEST(WriteCuts, OnlyACutThatRepeatsAnotherIsLeftOut)
{
    for (uint32_t sectors : {1u, 2u, 3u}) {
        const std::vector<WriteCut> made = CutsOfAWrite(sectors);
        std::map<std::string, WriteCut> seen;
        for (WriteCut cut : made) {
            auto [it, fresh] = seen.emplace(ImageAfterACutWrite(sectors, cut), cut);
            EXPECT_TRUE(fresh) << sectors << " sectors: " << WriteCutName(cut) << " repeats "
                               << WriteCutName(it->second);
        }
        for (WriteCut cut : {WriteCut::kWhole, WriteCut::kTornSectors, WriteCut::kTornHalfSector})
            if (std::find(made.begin(), made.end(), cut) == made.end()) {
                EXPECT_EQ(seen.count(ImageAfterACutWrite(sectors, cut)), 1u)
                    << sectors << " sectors: " << WriteCutName(cut) << " is left out but leaves an image of its own";
            }
    }
}

// The cases of a shard a run takes: one of each `stride`, its first and last always.
case_sample::Sample ShardSample(uint32_t cases, size_t stride)
{
    std::vector<size_t> ends;
    if (cases > 0)
        ends = {0, cases - 1};
    return case_sample::Sample(::testing::UnitTest::GetInstance()->current_test_suite()->name(), cases, stride, ends);
}

TEST_P(LogCrashSweep, RecoveryLeavesAConsistentVolumeAtEveryCut)
{
    const auto [layout, scenario, shard] = GetParam();
    const Scenario s = Scenarios()[static_cast<size_t>(scenario)];
    LoggedVolume v(layout);
    ASSERT_TRUE(MakeBase(&v, s));
    Snapshot base(v.Path());
    Progress whole;
    const std::vector<uint32_t> sectors = WritesOfAWholeRun(v, s, &whole);
    const uint32_t writes = static_cast<uint32_t>(sectors.size());
    ASSERT_GT(writes, 0u);
    ASSERT_EQ(whole.steps, s.steps) << "the scenario fails without a fault";
    const char* only = std::getenv("VORN_LOG_CUT");
    // CI cuts every other write of the shard, the first and the last always, the others in
    // turn by the commit; VORN_EVERY_CASE=Ops/LogCrashSweep cuts each.
    const uint32_t mine = (writes + kCutShards - 1 - shard) / kCutShards;
    const case_sample::Sample sample = ShardSample(mine, only != nullptr ? 1 : 2);
    for (uint32_t k = 1 + shard; k <= writes; k += kCutShards) {
        if ((only != nullptr && std::to_string(k) != only) || !sample.takes((k - 1 - shard) / kCutShards))
            continue;
        for (WriteCut cut : CutsOfAWrite(sectors[k - 1])) {
            base.Restore();
            Progress p = RunCut(v, s, k, cut);
            std::string why =
                p.steps < 0 || p.steps == 100 ? "the cut run crashed or did not mount" : JudgeAfterRecovery(v, s, p);
            v.Unmount();
            EXPECT_EQ(why, "") << s.name << ": cut " << WriteCutName(cut) << " at write " << k << " of " << writes;
            if (!why.empty())
                return;
        }
    }
}

// The device calls of an uninterrupted run.
uint32_t CountCalls(LoggedVolume& v, const Scenario& s)
{
    if (v.Mount() != 0)
        return 0;
    const uint32_t before = v.Fault().dwCalls;
    Progress p;
    s.run(v, &p);
    const uint32_t calls = v.Fault().dwCalls - before;
    v.Unmount();
    return calls;
}

class LogIoErrorSweep : public ::testing::TestWithParam<Param> {};

// Each device call of an owner or attribute-list change fails in turn (the unmount after it
// runs too): the call reports the failure or did its work, and the next mount finds a whole
// volume, no cluster lost or shared, the owners and attributes old or new.
TEST_P(LogIoErrorSweep, AFailingDeviceCallLeavesNothingHalfDone)
{
    const auto [layout, scenario, shard] = GetParam();
    const Scenario s = Scenarios()[static_cast<size_t>(scenario)];
    LoggedVolume v(layout);
    ASSERT_TRUE(MakeBase(&v, s));
    Snapshot base(v.Path());
    const uint32_t calls = CountCalls(v, s);
    ASSERT_GT(calls, 0u);
    // CI fails every other call of the shard, the first and the last always, the others in
    // turn by the commit; VORN_EVERY_CASE=Ops/LogIoErrorSweep fails each.
    const uint32_t mine = (calls + kCutShards - 1 - shard) / kCutShards;
    const case_sample::Sample sample = ShardSample(mine, 2);
    for (uint32_t k = 1 + shard; k <= calls; k += kCutShards) {
        if (!sample.takes((k - 1 - shard) / kCutShards))
            continue;
        base.Restore();
        Progress p = RunArmed(v, s, s.name + std::string(": the failed device call ") + std::to_string(k),
                              [k](t_fault_ctx& f) { f.dwIoErrorAtCall = f.dwCalls + k; });
        std::string why =
            p.steps < 0 || p.steps == 100 ? "the run crashed or did not mount" : JudgeAfterRecovery(v, s, p);
        v.Unmount();
        EXPECT_EQ(why, "") << s.name << ": device call " << k << " of " << calls << " failed";
        if (!why.empty())
            return;
    }
}

// What a mount leaves: the FATs and the FAT16 root, and the tree with every file's bytes.
struct MountOutcome {
    std::vector<uint8_t> fats;
    std::map<std::string, std::string> files;
    std::set<std::string> dirs;
    std::string addonState;
    std::string problem;
};

MountOutcome MountAndRead(LoggedVolume& v, const Scenario& s)
{
    MountOutcome o;
    if (v.Mount() != 0) {
        o.problem = "the mount failed";
        v.Unmount();
        return o;
    }
    VolumeTree t = ReadVolumeTree();
    o.files = t.files;
    o.dirs = t.dirs;
    if (s.state)
        o.addonState = s.state(v);
    if (s.addonFlags != 0 && v.CheckDisk() != 0)
        o.problem = "check disk";
    if (!t.problems.empty())
        o.problem = t.problems.front();
    if (v.Unmount() != 0)
        o.problem = "the unmount failed";
    o.fats = v.Image().Dd(v.FirstFatSector(), v.FirstDataSector() - v.FirstFatSector());
    return o;
}

// The writes of a mount, which replays what the image holds.
uint32_t MountWrites(LoggedVolume& v)
{
    uint32_t n = 0;
    if (v.Start() == 0) {
        const uint32_t before = v.Fault().dwWrites;
        if (v.MountStarted() == 0)
            n = v.Fault().dwWrites - before;
    }
    v.Unmount();
    return n;
}

class LogRecoveryCutSweep : public ::testing::TestWithParam<int> {};

// Each operation cut where its recovery has the most to write; that recovery cut in turn
// at every write, whole and inside a sector, then mounted again: the FATs and the tree are
// those the uncut recovery leaves.
TEST_P(LogRecoveryCutSweep, ARecoveryCutAtAnyWriteEndsWhereAnUncutOneEnds)
{
    const Scenario s = Scenarios()[static_cast<size_t>(GetParam())];
    LoggedVolume v(LogLayout::kEngineFat16);
    ASSERT_TRUE(MakeBase(&v, s));
    Snapshot base(v.Path());
    Progress whole;
    const uint32_t writes = static_cast<uint32_t>(WritesOfAWholeRun(v, s, &whole).size());
    uint32_t cut = 0, recoveryWrites = 0;
    for (uint32_t k = 1; k <= writes; ++k) {
        base.Restore();
        RunCut(v, s, k, WriteCut::kWhole);
        if (uint32_t n = MountWrites(v); n > recoveryWrites) {
            recoveryWrites = n;
            cut = k;
        }
    }
    ASSERT_GT(recoveryWrites, 0u);
    base.Restore();
    RunCut(v, s, cut, WriteCut::kWhole);
    Snapshot crashed(v.Path());
    const MountOutcome uncut = MountAndRead(v, s);
    ASSERT_EQ(uncut.problem, "") << s.name << ": cut at write " << cut;
    for (uint32_t r = 1; r <= recoveryWrites; ++r) {
        for (uint32_t tear : {0u, 256u}) {
            crashed.Restore();
            v.RunCut(
                r, [] {}, 0, tear);
            const MountOutcome o = MountAndRead(v, s);
            const std::string at = std::string(s.name) + ": recovery cut at write " + std::to_string(r) + " of " +
                                   std::to_string(recoveryWrites) + (tear != 0 ? ", torn" : "");
            EXPECT_EQ(o.problem, "") << at;
            EXPECT_TRUE(o.fats == uncut.fats) << at << ": the FATs differ";
            EXPECT_TRUE(o.files == uncut.files && o.dirs == uncut.dirs) << at << ": the tree differs";
            EXPECT_TRUE(o.addonState == uncut.addonState) << at << ": owners or attributes differ";
            if (HasFailure())
                return;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Ops, LogRecoveryCutSweep, ::testing::Range(0, kScenarios),
                         [](const ::testing::TestParamInfo<int>& scenario) {
                             return std::string(Scenarios()[static_cast<size_t>(scenario.param)].name);
                         });

int FirstAddonScenario()
{
    const std::vector<Scenario>& all = Scenarios();
    int i = 0;
    while (i < static_cast<int>(all.size()) && all[static_cast<size_t>(i)].addonFlags == 0)
        ++i;
    return i;
}

std::string ParamName(const ::testing::TestParamInfo<Param>& info)
{
    const auto [layout, scenario, shard] = info.param;
    return std::string(LayoutName(layout)) + Scenarios()[static_cast<size_t>(scenario)].name + "Shard" +
           std::to_string(shard);
}

INSTANTIATE_TEST_SUITE_P(
    Ops, LogIoErrorSweep,
    ::testing::Combine(::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32, LogLayout::kMkfsFat32),
                       ::testing::Range(FirstAddonScenario(), kScenarios), ::testing::Range(0u, kCutShards)),
    ParamName);

INSTANTIATE_TEST_SUITE_P(Ops, LogCrashSweep,
                         ::testing::Combine(::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32,
                                                              LogLayout::kMkfsFat32),
                                            ::testing::Range(0, kScenarios), ::testing::Range(0u, kCutShards)),
                         ParamName);

}  // namespace
