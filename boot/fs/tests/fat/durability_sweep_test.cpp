// Durability of the file calls under a power cut at every device write, and inside every
// multi-sector write: a scenario of create, write, fsync, close, mkdir, a package written as
// the boot loader writes one, truncate, rmdir, renames (to another folder, within one, over
// an existing file), unlink, append and an open that truncates runs on a mkfs.fat volume
// with the power cut at write N. Afterwards the volume as the cut left it may hold lost
// clusters and files whose chain runs past their recorded size, but no entry may point at a
// free cluster, no two chains may share one and no file may claim more bytes than its chain
// holds. After a remount that reads every file, whatever fsync or close had returned 0 for
// reads back byte for byte, and fsck.fat finds at most lost clusters. A file being renamed
// is under one of its names, or, after a cut among the rename's own writes, under none,
// with its bytes in a chain that fsck.fat salvages.
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <string>
#include <vector>

#include "mounted_image.h"
#include "testing/child_exit.h"

namespace {

const std::string kKeep = PatternBytes(9000, 9);
const std::string kOld = PatternBytes(4000, 5);
const std::string kUnlinkMe = PatternBytes(2500, 6);
const std::string kPartA = PatternBytes(3000, 1);
const std::string kPartB = PatternBytes(2000, 2);
const std::string kInner = PatternBytes(700, 3);
const std::string kPackage = PatternBytes(150000, 4);
// Long enough that its entries do not fit in the folder's first 512-byte cluster.
const std::string kPackageName =
    "a package written the way the boot loader writes one, under a name long enough that its folder needs a "
    "second cluster of 512 bytes for its entries.bin";
const std::string kAppendTo = PatternBytes(6000, 7);
const std::string kAppended = PatternBytes(3000, 10);
const std::string kReplaced = PatternBytes(3000, 11);
const std::string kReplacement = PatternBytes(700, 12);
const std::string kInFolder = PatternBytes(2200, 13);
const std::string kInFolderName = "renamed within its own folder to a long name.bin";
const std::string kSource = PatternBytes(1800, 14);
const std::string kTarget = PatternBytes(1300, 15);
constexpr uint32_t kOldCut = 1000, kGrown = 5000;

// What each step of the scenario answered; a step that never ran keeps kNotRun.
enum DurabilityStep {
    kWriteA,
    kFsyncNew,
    kWriteB,
    kCloseNew,
    kMkdir,
    kWroteInner,
    kWrotePackage,
    kTruncateOld,
    kCloseTruncated,
    kRmdir,
    kRename,
    kRenameInFolder,
    kRenameOverTarget,
    kUnlink,
    kTruncateGrown,
    kCloseGrown,
    kWriteAppended,
    kCloseAppended,
    kWriteReplacement,
    kCloseReplaced,
    kSteps
};
constexpr t_int32 kNotRun = 1;

t_int32 Wrote(t_int32 result, const std::string& bytes)
{
    return result == static_cast<t_int32>(bytes.size()) ? 0 : Answer(result < 0 ? result : QTL4_EERROR);
}

// The device writes a rename made in the run without a fault; a cut at one of them may
// find the file between its two names.
struct WriteSpan {
    uint32_t first = 0, last = 0;
};
using RenameSpans = std::map<DurabilityStep, WriteSpan>;

t_int32 Rename(const std::u16string& from, const std::u16string& to, DurabilityStep step, const MountedImage* v,
               RenameSpans* spans)
{
    uint32_t before = v != nullptr ? v->Writes() : 0;
    t_int32 result = Answer(qtl4_rename(from.c_str(), to.c_str()));
    if (spans != nullptr)
        (*spans)[step] = {before + 1, v->Writes()};
    return result;
}

// With a volume and spans, the spans of the renames are recorded.
void RunScenario(t_int32* results, const MountedImage* v = nullptr, RenameSpans* spans = nullptr)
{
    t_int32 fd = qtl4_open(u"/a/new.bin", QTL4_O_RDWR | QTL4_O_CREAT);
    if (fd >= 0) {
        results[kWriteA] = Wrote(qtl4_write(fd, kPartA.data(), kPartA.size()), kPartA);
        results[kFsyncNew] = Answer(qtl4_fsync(fd));
        results[kWriteB] = Wrote(qtl4_write(fd, kPartB.data(), kPartB.size()), kPartB);
        results[kCloseNew] = Answer(qtl4_close(fd));
    }
    results[kMkdir] = Answer(qtl4_mkdir(u"/a/newdir", 0));
    results[kWroteInner] = WritePackageFile(u"/a/newdir/inner.txt", kInner);
    results[kWrotePackage] = WritePackageFile(U16("/a/newdir/" + kPackageName), kPackage);
    fd = qtl4_open(u"/a/old.bin", QTL4_O_RDWR);
    if (fd >= 0) {
        results[kTruncateOld] = Answer(qtl4_ftruncate(fd, kOldCut));
        results[kCloseTruncated] = Answer(qtl4_close(fd));
    }
    results[kRmdir] = Answer(qtl4_rmdir(u"/a/olddir"));
    results[kRename] = Rename(u"/a/new.bin", u"/a/newdir/moved.bin", kRename, v, spans);
    results[kRenameInFolder] = Rename(u"/a/infolder.bin", U16("/a/" + kInFolderName), kRenameInFolder, v, spans);
    results[kRenameOverTarget] = Rename(u"/a/source.bin", u"/a/target.bin", kRenameOverTarget, v, spans);
    results[kUnlink] = Answer(qtl4_unlink(u"/a/unlinkme.bin"));
    fd = qtl4_open(u"/a/grow.bin", QTL4_O_RDWR | QTL4_O_CREAT);
    if (fd >= 0) {
        results[kTruncateGrown] = Answer(qtl4_ftruncate(fd, kGrown));
        results[kCloseGrown] = Answer(qtl4_close(fd));
    }
    fd = qtl4_open(u"/a/append.bin", QTL4_O_WRONLY | QTL4_O_APPEND);
    if (fd >= 0) {
        results[kWriteAppended] = Wrote(qtl4_write(fd, kAppended.data(), kAppended.size()), kAppended);
        results[kCloseAppended] = Answer(qtl4_close(fd));
    }
    fd = qtl4_open(u"/a/replace.bin", QTL4_O_WRONLY | QTL4_O_TRUNC);
    if (fd >= 0) {
        results[kWriteReplacement] = Wrote(qtl4_write(fd, kReplacement.data(), kReplacement.size()), kReplacement);
        results[kCloseReplaced] = Answer(qtl4_close(fd));
    }
}

// Where the fault strikes: the power goes after write N, or inside write N when it spans
// several sectors, or sector call N fails alone and the scenario goes on to its unmount.
enum class Fault { kPowerCut, kTornWrite, kIoError };
const char* FaultName(Fault f)
{
    return f == Fault::kPowerCut ? "PowerCuts" : f == Fault::kTornWrite ? "TornWrites" : "IoErrors";
}
void PrintTo(Fault f, std::ostream* os) { *os << FaultName(f); }

class DurabilitySweep : public ::testing::TestWithParam<std::tuple<SweepVolume, Fault>> {
protected:
    void SetUp() override
    {
        const SweepVolume& vol = std::get<0>(GetParam());
        base_ = std::make_unique<MountedImage>(vol.bytes, vol.fatBits, 1);
        ASSERT_TRUE(base_->Formatted());
        HostDir src;
        RunCommand("mkdir -p '" + src.Path() + "/olddir' '" + src.Path() + "/sub'");
        WriteHostFile(src.Path() + "/keep.bin", kKeep);
        WriteHostFile(src.Path() + "/old.bin", kOld);
        WriteHostFile(src.Path() + "/append.bin", kAppendTo);
        WriteHostFile(src.Path() + "/replace.bin", kReplaced);
        WriteHostFile(src.Path() + "/infolder.bin", kInFolder);
        WriteHostFile(src.Path() + "/source.bin", kSource);
        WriteHostFile(src.Path() + "/target.bin", kTarget);
        WriteHostFile(src.Path() + "/sub/unlinkme.bin", kUnlinkMe);
        ASSERT_TRUE(McopyIn(base_->Path(), src.Path()));
        RunCommand("MTOOLS_SKIP_CHECK=1 mmove -i '" + base_->Path() + "' ::/sub/unlinkme.bin ::/unlinkme.bin");
        results_ = static_cast<t_int32*>(
            mmap(nullptr, sizeof(t_int32) * (kSteps + 1), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
        ASSERT_NE(results_, MAP_FAILED);
    }
    void TearDown() override
    {
        if (results_ != MAP_FAILED && results_ != nullptr)
            munmap(results_, sizeof(t_int32) * (kSteps + 1));
    }

    // The scenario in a child process with the fault at write or call `at`; false when a
    // torn write found that write too short to tear.
    bool RunWithFault(MountedImage& v, uint32_t at, Fault fault)
    {
        for (int i = 0; i < kSteps; ++i)
            results_[i] = kNotRun;
        results_[kSteps] = 0;
        pid_t child = fork();
        if (child == 0) {
            t_int32 mounted =
                fault == Fault::kIoError ? v.Mount(0, 0, at) : v.Mount(at, fault == Fault::kTornWrite ? 1 : 0);
            if (mounted == 0)
                RunScenario(results_);
            results_[kSteps] = v.Torn() ? 1 : 0;
            v.Unmount();
            _exit(0);
        }
        const bool exited = child_wait::Exited(child, std::string(FaultName(fault)) + " at " + std::to_string(at));
        return exited && (fault != Fault::kTornWrite || results_[kSteps] == 1);
    }

    // Writes, or sector calls for I/O errors, of the scenario without a fault.
    uint32_t CountFaultPoints(Fault fault)
    {
        MountedImage v(base_->Path());
        EXPECT_EQ(v.Mount(), 0);
        RunScenario(results_, &v, &renames_);
        for (int i = 0; i < kSteps; ++i)
            EXPECT_EQ(results_[i], 0) << "step " << i << " of the scenario without a fault";
        EXPECT_EQ(v.Unmount(), 0);
        EXPECT_TRUE(FsckFindings(v.Path(), Expect::kClean).empty());
        return fault == Fault::kIoError ? v.Calls() : v.Writes();
    }

    bool Done(DurabilityStep s) const { return results_[s] == 0; }
    bool Done(std::initializer_list<DurabilityStep> steps) const
    {
        for (DurabilityStep s : steps)
            if (!Done(s))
                return false;
        return true;
    }

    // A file's bytes are a prefix of `full` at least `promised` bytes long, all of it with
    // bWhole; a file with nothing promised may be missing.
    static void ExpectPrefix(const std::string* got, const std::string& full, size_t promised, bool bWhole,
                             const std::string& what)
    {
        if (got == nullptr) {
            EXPECT_TRUE(promised == 0 && !bWhole) << what << " is missing";
            return;
        }
        bool prefix = got->size() <= full.size() && full.compare(0, got->size(), *got) == 0;
        EXPECT_TRUE(prefix && got->size() >= promised && (!bWhole || got->size() == full.size()))
            << what << ": " << got->size() << " bytes, " << (prefix ? "a prefix" : "not a prefix") << " of the "
            << full.size() << " written, " << promised << " of them promised";
    }

    // A renamed file is under its new name once the rename returned 0, else under either
    // name, never both; under none only after a cut among the rename's writes, when the
    // promised bytes are in a chain that fsck.fat salvages.
    void ExpectRenamed(const std::string* atOld, const std::string* atNew, DurabilityStep rename,
                       const std::string& full, size_t promised, bool bWhole, const std::string& what)
    {
        EXPECT_FALSE(atOld != nullptr && atNew != nullptr) << what << " under both names";
        if (Done(rename)) {
            EXPECT_TRUE(atOld == nullptr && atNew != nullptr) << what << " is not under its new name";
        } else if (atNew != nullptr) {
            EXPECT_TRUE(CutAmongWritesOf(rename)) << what << " under its new name after the rename failed";
        }
        const std::string* got = atNew != nullptr ? atNew : atOld;
        if (got != nullptr || !CutAmongWritesOf(rename))
            return ExpectPrefix(got, full, promised, bWhole, what);
        EXPECT_TRUE(SalvagesChainOf(image_, full.substr(0, bWhole ? full.size() : promised)))
            << what << " is under neither name and fsck.fat does not salvage its bytes";
        ++salvaged_;
    }

    bool CutAmongWritesOf(DurabilityStep rename) const
    {
        const WriteSpan& span = renames_.at(rename);
        return std::get<1>(GetParam()) != Fault::kIoError && span.first <= at_ && at_ <= span.last;
    }

    void CheckPromises(const std::map<std::string, std::string>& files)
    {
        auto at = [&](const std::string& path) -> const std::string* {
            auto it = files.find(path);
            return it == files.end() ? nullptr : &it->second;
        };
        ASSERT_NE(at("/keep.bin"), nullptr);
        EXPECT_EQ(*at("/keep.bin"), kKeep);

        // A write that failed leaves the position where it was, so the next one lands there.
        bool synced = Done({kWriteA, kFsyncNew}), closed = synced && Done({kWriteB, kCloseNew});
        ExpectRenamed(at("/new.bin"), at("/newdir/moved.bin"), kRename, Done(kWriteA) ? kPartA + kPartB : kPartB,
                      synced ? kPartA.size() : 0, closed, "the new file");
        ExpectRenamed(at("/infolder.bin"), at("/" + kInFolderName), kRenameInFolder, kInFolder, kInFolder.size(), true,
                      "the file renamed in its folder");
        // The replaced target keeps its bytes until its name holds the source's; only a cut
        // among the rename's writes may leave the name with neither.
        const std::string* target = at("/target.bin");
        bool oldTarget = target != nullptr && *target == kTarget;
        if (oldTarget) {
            EXPECT_FALSE(Done(kRenameOverTarget)) << "the target keeps its old bytes after the rename";
        } else if (!Done(kRenameOverTarget)) {
            EXPECT_TRUE(CutAmongWritesOf(kRenameOverTarget)) << "a rename that failed replaced the target";
        }
        ExpectRenamed(at("/source.bin"), oldTarget ? nullptr : target, kRenameOverTarget, kSource, kSource.size(), true,
                      "the file renamed over another");

        ExpectPrefix(at("/newdir/inner.txt"), kInner, 0, Done(kWroteInner), "inner.txt");
        ExpectPrefix(at("/newdir/" + kPackageName), kPackage, 0, Done(kWrotePackage), "the package");

        const std::string* old = at("/old.bin");
        ASSERT_NE(old, nullptr);
        if (Done({kTruncateOld, kCloseTruncated}))
            EXPECT_EQ(*old, kOld.substr(0, kOldCut)) << "the truncated file";
        else
            EXPECT_TRUE(*old == kOld || *old == kOld.substr(0, kOldCut)) << "old.bin: " << old->size() << " bytes";

        const std::string* unlinked = at("/unlinkme.bin");
        EXPECT_TRUE(unlinked == nullptr || *unlinked == kUnlinkMe);

        const std::string zeros(kGrown, '\0');
        const std::string* grown = at("/grow.bin");
        if (Done({kTruncateGrown, kCloseGrown}))
            EXPECT_TRUE(grown != nullptr && *grown == zeros) << "the grown file";
        else
            EXPECT_TRUE(grown == nullptr || grown->empty() || *grown == zeros) << "grow.bin";

        ExpectPrefix(at("/append.bin"), kAppendTo + kAppended, kAppendTo.size(), Done({kWriteAppended, kCloseAppended}),
                     "the appended file");

        // Truncated at its open: the old bytes, nothing, or the new ones.
        const std::string* replaced = at("/replace.bin");
        ASSERT_NE(replaced, nullptr);
        if (Done({kWriteReplacement, kCloseReplaced}))
            EXPECT_EQ(*replaced, kReplacement) << "the replaced file";
        else
            EXPECT_TRUE(*replaced == kReplaced || (replaced->size() <= kReplacement.size() &&
                                                   kReplacement.compare(0, replaced->size(), *replaced) == 0))
                << "replace.bin: " << replaced->size() << " bytes";
    }

    void CheckAfterCut(MountedImage& v, uint32_t at)
    {
        for (const std::string& f : FsckFindings(v.Path(), Expect::kAsFaultLeftIt))
            ADD_FAILURE() << "as the cut left it: " << f;
        ASSERT_EQ(v.Mount(), 0);
        VolumeTree tree = ReadVolumeTree();
        for (const std::string& p : tree.problems)
            ADD_FAILURE() << p;
        ASSERT_EQ(v.Unmount(), 0);
        for (const std::string& f : FsckFindings(v.Path(), Expect::kRemountedAfterFault))
            ADD_FAILURE() << "after a remount: " << f;
        image_ = v.Path();
        at_ = at;
        CheckPromises(tree.files);
    }

    std::unique_ptr<MountedImage> base_;
    t_int32* results_ = nullptr;
    RenameSpans renames_;
    uint32_t salvaged_ = 0;  // renamed files found under neither name
    // The image and fault point being judged.
    std::string image_;
    uint32_t at_ = 0;
};

TEST_P(DurabilitySweep, EveryFaultKeepsWhatWasPromised)
{
    Fault fault = std::get<1>(GetParam());
    uint32_t total = CountFaultPoints(fault);
    ASSERT_GT(total, 0u);
    uint32_t ran = 0;
    for (uint32_t at = 1; at <= total; ++at) {
        MountedImage v(base_->Path());
        ASSERT_TRUE(v.Formatted());
        if (!RunWithFault(v, at, fault))
            continue;
        ++ran;
        SCOPED_TRACE(std::string(fault == Fault::kPowerCut    ? "power cut after write "
                                 : fault == Fault::kTornWrite ? "power cut inside write "
                                                              : "I/O error at sector call ") +
                     std::to_string(at) + " of " + std::to_string(total));
        CheckAfterCut(v, at);
    }
    RecordProperty("faults", static_cast<int>(ran));
    RecordProperty("salvaged", static_cast<int>(salvaged_));
    EXPECT_GT(ran, 0u) << "no write to cut";
}

// What fsync and close promise is on the disk when they return, not at the unmount: the
// image read by mtools while the volume is still mounted holds the bytes.
TEST(FsyncTest, FsyncAndCloseLeaveTheBytesOnTheDisk)
{
    MountedImage v(4 * kMiB, 16, 1);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    t_int32 fd = qtl4_open(u"/a/package.bin", QTL4_O_RDWR | QTL4_O_CREAT | QTL4_O_NO_INIT_CLUSTER);
    ASSERT_GE(fd, 0);
    const size_t kHalf = 75000;
    for (size_t done = 0; done < kHalf; done += 25000)
        ASSERT_EQ(qtl4_write(fd, kPackage.data() + done, 25000), 25000);
    ASSERT_EQ(qtl4_fsync(fd), 0);
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(v.Path(), "/package.bin", &bytes));
    EXPECT_EQ(bytes, kPackage.substr(0, kHalf)) << "after fsync";
    ASSERT_EQ(qtl4_write(fd, kPackage.data() + kHalf, kPackage.size() - kHalf),
              static_cast<t_int32>(kPackage.size() - kHalf));
    ASSERT_EQ(qtl4_close(fd), 0);
    ASSERT_TRUE(ImageFileBytes(v.Path(), "/package.bin", &bytes));
    EXPECT_EQ(bytes, kPackage) << "after close";
    EXPECT_EQ(v.Unmount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Volumes, DurabilitySweep,
                         ::testing::Combine(::testing::ValuesIn(kSweepVolumes),
                                            ::testing::Values(Fault::kPowerCut, Fault::kTornWrite, Fault::kIoError)),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) + FaultName(std::get<1>(param.param));
                         });

}  // namespace
