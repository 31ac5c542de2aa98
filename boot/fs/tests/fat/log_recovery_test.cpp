// The mount after a power cut: a log is replayed only when every field of it is in range
// and what its last record touches still holds that record's old or new state; otherwise
// the mount fails and the log stays for a look. A replay cut short and replayed again ends
// where an uncut one ends.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "addon_calls.h"
#include "base/le_bytes.h"
#include "fat/qfat_addon_log.h"
#include "fat/qfat_addon_xattr.h"
#include "fat/qfat_al.h"
#include "fat/qfat_api.h"
#include "fat/qfat_core.h"
#include "fs/rz_types.h"
#include "fs/testing/fat_tools.h"
#include "logged_volume.h"
#include "mounted_image.h"

namespace {

const std::string kPendingOld = PatternBytes(3000, 2), kPendingTarget = PatternBytes(2000, 3);

std::string MdirRecursive(const std::string& image)
{
    std::string out;
    RunCommand("MTOOLS_SKIP_CHECK=1 mdir -/ -a -i '" + image + "' ::/ 2>&1", &out);
    return out;
}

// A volume whose last logged operation was cut right after its record reached slot 0.
class PendingLog : public ::testing::Test {
protected:
    explicit PendingLog(LogLayout layout = LogLayout::kEngineFat16) : v(layout) {}
    std::vector<uint8_t> SlotBytes() const { return v.Image().Bytes(uint64_t{logStart} * kSector, kSector); }
    void PutSlot(const std::vector<uint8_t>& bytes) const { v.Image().Write(uint64_t{logStart} * kSector, bytes); }
    // The mount refuses the log and leaves it as it found it.
    void ExpectRefused(const std::string& why)
    {
        const std::vector<uint8_t> before = SlotBytes();
        EXPECT_NE(v.Mount(), 0) << why;
        v.Unmount();
        EXPECT_EQ(SlotBytes(), before) << why << ": the log must stay";
    }
    // One field of the pending record, a word or a half word, set out of range.
    struct Damage {
        const char* what;
        uint32_t offset;
        uint32_t value;
        bool word;
    };
    // Each damage alone: the mount fails and the log stays.
    void ExpectEachRefused(const std::vector<Damage>& damages)
    {
        const std::vector<uint8_t> pending = SlotBytes();
        for (const Damage& d : damages) {
            std::vector<uint8_t> bad = pending;
            if (d.word)
                le32_put(bad.data() + d.offset, d.value);
            else
                le16_put(bad.data() + d.offset, static_cast<uint16_t>(d.value));
            // The record stays whole to its tail: only the field is wrong.
            uint32_t used = le16_get(bad.data() + 16);
            if (used <= kSector - LOG_TAIL_SIZE && d.offset != 16)
                le32_put(bad.data() + used - LOG_TAIL_SIZE, ~le32_get(bad.data() + 8));
            PutSlot(bad);
            ExpectRefused(d.what);
        }
    }
    LoggedVolume v;
    uint32_t logStart = 0;
};

// The pending operation is a rename replacing its target across folders.
class PendingRename : public PendingLog {
protected:
    explicit PendingRename(LogLayout layout = LogLayout::kEngineFat16) : PendingLog(layout) {}
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        ASSERT_EQ(v.Mount(), 0);
        ASSERT_EQ(qtl4_mkdir(u"/a/d1", 0), 0);
        ASSERT_EQ(qtl4_mkdir(u"/a/d2", 0), 0);
        ASSERT_EQ(WritePackageFile(u"/a/d1/old name of a file.txt", kPendingOld), 0);
        ASSERT_EQ(WritePackageFile(u"/a/d2/target.txt", kPendingTarget), 0);
        logStart = v.LogSector(0);
        slot1 = v.LogSector(1);
        ouSlot0 = v.LogSector(_OU_LOG_SLOT_BASE);
        logFirstCluster = LI(v.Vol())->dwFirstCluster;
        ASSERT_EQ(v.Unmount(), 0);
        ASSERT_EQ(v.RunCut(1, [] { qtl4_rename(u"/a/d1/old name of a file.txt", u"/a/d2/target.txt"); }), 0);
        std::vector<uint8_t> slot = SlotBytes();
        ASSERT_EQ(le32_get(slot.data() + 4), LM_LOG_RENAME) << "the cut left the rename's record pending";
    }
    // Where a sub-log of the pending record lies in slot 0.
    uint32_t SubLogOffset(uint16_t type) const { return ::SubLogOffset(SlotBytes(), type); }
    uint32_t slot1 = 0, ouSlot0 = 0, logFirstCluster = 0;
};

TEST_F(PendingRename, IsRedoneWholeByTheNextMount)
{
    ASSERT_EQ(v.Mount(), 0);
    EXPECT_EQ(v.CheckDisk(), 0);
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(u"/a/d1/old name of a file.txt", &bytes));
    ASSERT_TRUE(ReadWholeFile(u"/a/d2/target.txt", &bytes));
    EXPECT_EQ(bytes, kPendingOld);
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_EQ(le32_get(SlotBytes().data() + 4), LM_LOG_NONE) << "the replayed log is cleaned";
    std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
    EXPECT_TRUE(findings.empty()) << findings.front();
}

// Each field that steers a write, set out of range: the mount fails and the log stays.
TEST_F(PendingRename, AFieldOutOfRangeFailsTheMountAndKeepsTheLog)
{
    const uint32_t del = SubLogOffset(LM_SUBLOG_DELETE_DE), create = SubLogOffset(LM_SUBLOG_CREATE_DE);
    const uint32_t fat = SubLogOffset(LM_SUBLOG_DEALLOC_FAT);
    ASSERT_NE(del, 0u);
    ASSERT_NE(create, 0u);
    ASSERT_NE(fat, 0u);
    ExpectEachRefused({
        {"an entry count of 500", del + 16, 500, true},
        {"an entry offset past 2 MiB", del + 12, 0x300000, true},
        {"an unaligned entry offset", del + 12, 7, true},
        {"a parent cluster past the volume", del + 4, 0x7FFFFFF, true},
        {"a name of 300 units", create + 30, 300, false},
        {"an extent past the volume", fat + 28, 0x7FFFFFF, true},
        {"an extent count past the record", fat + 24, 60, true},
        {"a cluster count that disagrees with the extents", fat + 12, 99, true},
        {"a used size past the sector", 16, 600, false},
    });
}

// A record whose tail does not match was cut while it was written: its operation never
// began, and nothing of it is replayed.
TEST_F(PendingRename, ATornRecordIsNotReplayed)
{
    std::vector<uint8_t> torn = SlotBytes();
    le32_put(torn.data() + le16_get(torn.data() + 16) - LOG_TAIL_SIZE, 0x12345678);
    PutSlot(torn);
    ASSERT_EQ(v.Mount(), 0);
    std::string bytes;
    ASSERT_TRUE(ReadWholeFile(u"/a/d1/old name of a file.txt", &bytes));
    EXPECT_EQ(bytes, kPendingOld);
    ASSERT_TRUE(ReadWholeFile(u"/a/d2/target.txt", &bytes));
    EXPECT_EQ(bytes, kPendingTarget);
    EXPECT_EQ(v.CheckDisk(), 0);
}

// Another system changed the volume after the cut: the name the record would delete now
// belongs to another file, and the log is refused rather than replayed over it.
TEST_F(PendingRename, ALogThatNoLongerFitsTheVolumeIsRefused)
{
    ASSERT_TRUE(RunCommand("MTOOLS_SKIP_CHECK=1 mdel -i '" + v.Path() + "' '::/d1/old name of a file.txt'"));
    HostDir src;
    WriteHostFile(src.Path() + "/OTHER.TXT", "another system's file");
    ASSERT_TRUE(RunCommand("MTOOLS_SKIP_CHECK=1 mcopy -i '" + v.Path() + "' '" + src.Path() + "/OTHER.TXT' ::/d1/"));
    ExpectRefused("a foreign file where the record's entry was");
    std::string bytes;
    ASSERT_TRUE(ImageFileBytes(v.Path(), "/d1/OTHER.TXT", &bytes));
    EXPECT_EQ(bytes, "another system's file");
}

// The place of the new name holds another system's entry while the source and target are
// untouched: every check runs before the first write, so the refused log has deleted
// neither of them.
TEST_F(PendingRename, ARefusalComesBeforeAnyWrite)
{
    const std::vector<uint8_t> slot = SlotBytes();
    const uint32_t create = SubLogOffset(LM_SUBLOG_CREATE_DE);
    ASSERT_NE(create, 0u);
    const uint32_t cluster = le32_get(slot.data() + create + SubLogCreateDe::dwDeStartCluster);
    const uint32_t offset = le32_get(slot.data() + create + SubLogCreateDe::dwDeStartOffset);
    const uint32_t count = le32_get(slot.data() + create + SubLogCreateDe::dwDeCount);
    const uint32_t perCluster = v.Image().Bytes(0, kSector)[13];
    const uint64_t sfn = (uint64_t{v.FirstDataSector()} + uint64_t{cluster - 2} * perCluster) * kSector +
                         offset % (perCluster * kSector) + (count - 1) * 32;
    std::vector<uint8_t> foreign(32, 0);
    std::memcpy(foreign.data(), "FOREIGN TXT", 11);
    foreign[11] = 0x20;
    v.Image().Write(sfn, foreign);
    ExpectRefused("another system's entry where the new name goes");
    std::string bytes;
    EXPECT_TRUE(ImageFileBytes(v.Path(), "/d1/old name of a file.txt", &bytes) && bytes == kPendingOld);
    EXPECT_TRUE(ImageFileBytes(v.Path(), "/d2/target.txt", &bytes) && bytes == kPendingTarget);
}

// An I/O error at every sector call of the recovery: the mount fails with the log kept,
// or succeeds whole; a mount after it finishes the job.
TEST_F(PendingRename, AnIoErrorAtAnyCallOfTheRecoveryLosesNothing)
{
    const std::string crashed = v.Path() + ".crashed";
    ASSERT_TRUE(RunCommand("cp '" + v.Path() + "' '" + crashed + "'"));
    ASSERT_EQ(v.Start(), 0);
    const uint32_t before = v.Fault().dwCalls;
    ASSERT_EQ(v.MountStarted(), 0);
    const uint32_t calls = v.Fault().dwCalls - before;
    ASSERT_EQ(v.Unmount(), 0);
    for (uint32_t k = 1; k <= calls; ++k) {
        ASSERT_TRUE(RunCommand("cp '" + crashed + "' '" + v.Path() + "'"));
        ASSERT_EQ(v.Start(), 0);
        v.Fault().dwIoErrorAtCall = v.Fault().dwCalls + k;
        if (v.MountStarted() == 0) {
            EXPECT_EQ(v.CheckDisk(), 0) << "error at call " << k;
        }
        v.Unmount();
        ASSERT_EQ(v.Mount(), 0) << "error at call " << k;
        std::string bytes;
        EXPECT_TRUE(ReadWholeFile(u"/a/d2/target.txt", &bytes) && bytes == kPendingOld) << "error at call " << k;
        EXPECT_EQ(v.CheckDisk(), 0) << "error at call " << k;
        ASSERT_EQ(v.Unmount(), 0);
    }
    std::remove(crashed.c_str());
}

// The engine's memory taken but for 0 to 4 blocks: short of room for its hold, the recovery
// drops it and replays record by record, so the genuine rename is replayed whole at every
// size; a log whose fields the checks refuse fails the mount with nothing written at every
// size, the fallback included.
TEST_F(PendingRename, ARecoveryShortOfMemoryReplaysAGenuineLogAndWritesNothingOfAHostileOne)
{
    const Snapshot crashed(v.Path());
    const uint32_t fat = SubLogOffset(LM_SUBLOG_DEALLOC_FAT);
    ASSERT_NE(fat, 0u);
    std::vector<uint8_t> hostile = SlotBytes();
    le32_put(hostile.data() + fat + 28, 0x7FFFFFF);  // an extent past the volume
    for (const bool genuine : {true, false}) {
        for (uint32_t spare = 0; spare <= 4; ++spare) {
            SCOPED_TRACE(std::string(genuine ? "genuine" : "hostile") + ", " + std::to_string(spare) + " spare blocks");
            crashed.Restore();
            if (!genuine)
                PutSlot(hostile);
            const Snapshot before(v.Path());
            ASSERT_EQ(v.Start(), 0);
            std::vector<void*> taken;
            for (void* p; (p = qfat_al_allocMem(1, 0)) != nullptr;)
                taken.push_back(p);
            for (uint32_t i = 0; i < spare && !taken.empty(); ++i) {
                qfat_al_freeMem(taken.back(), 1);
                taken.pop_back();
            }
            const int mounted = v.MountStarted();
            for (void* p : taken)
                qfat_al_freeMem(p, 1);
            if (genuine) {
                ASSERT_EQ(mounted, 0);
                EXPECT_EQ(v.CheckDisk(), 0);
                std::string bytes;
                EXPECT_FALSE(ReadWholeFile(u"/a/d1/old name of a file.txt", &bytes));
                EXPECT_TRUE(ReadWholeFile(u"/a/d2/target.txt", &bytes) && bytes == kPendingOld);
            } else {
                EXPECT_NE(mounted, 0);
            }
            v.Unmount();
            if (genuine) {
                std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
                EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(findings);
            } else {
                EXPECT_TRUE(before.Matches()) << "the refused mount wrote";
            }
        }
    }
}

// A cut at every write of a recovery, then another mount: the FATs and the folders are
// those an uncut recovery leaves.
TEST_F(PendingRename, RecoveryIsIdempotent)
{
    const std::string crashed = v.Path() + ".crashed";
    ASSERT_TRUE(RunCommand("cp '" + v.Path() + "' '" + crashed + "'"));
    ASSERT_EQ(v.Start(), 0);
    const uint32_t before = v.Fault().dwWrites;
    ASSERT_EQ(v.MountStarted(), 0);
    const uint32_t writes = v.Fault().dwWrites - before;
    ASSERT_EQ(v.Unmount(), 0);
    const uint32_t firstFat = v.FirstFatSector(), dataStart = v.FirstDataSector();
    const std::vector<uint8_t> fats = v.Image().Dd(firstFat, dataStart - firstFat);
    const std::string listing = MdirRecursive(v.Path());
    ASSERT_GT(writes, 1u);
    for (uint32_t k = 1; k <= writes; ++k) {
        for (uint32_t tear : {0u, 256u}) {
            ASSERT_TRUE(RunCommand("cp '" + crashed + "' '" + v.Path() + "'"));
            v.RunCut(
                k, [] {}, 0, tear);
            ASSERT_EQ(v.Mount(), 0) << "cut at write " << k;
            ASSERT_EQ(v.Unmount(), 0);
            EXPECT_EQ(v.Image().Dd(firstFat, dataStart - firstFat), fats) << "cut at write " << k;
            EXPECT_EQ(MdirRecursive(v.Path()), listing) << "cut at write " << k;
        }
    }
    std::remove(crashed.c_str());
}

std::vector<uint8_t> LoneRecord(LogType type, uint32_t seq, uint32_t flag);

// ---- A log that would destroy the volume it protects ----------------------------------------

// One word of the pending rename forged, as the last record or as a finished one (its
// successor a checkpoint).
struct Forgery {
    uint32_t offset, value;
    bool finished;
};

std::string Describe(const Forgery& f)
{
    char text[96];
    std::snprintf(text, sizeof(text), "the word at %u set to %#x, %s", f.offset, f.value,
                  f.finished ? "as a finished record" : "as the last record");
    return text;
}

// The pending rename on each layout, its record then forged as a hostile log would be: the
// mount refuses it before its first write, and the volume is the one the cut left.
class HostileRename : public PendingRename, public ::testing::WithParamInterface<LogLayout> {
protected:
    HostileRename() : PendingRename(GetParam()) {}

    void PutRecord(uint32_t sector, std::vector<uint8_t> rec) const
    {
        uint32_t used = le16_get(rec.data() + 16);
        le32_put(rec.data() + used - LOG_TAIL_SIZE, ~le32_get(rec.data() + 8));
        v.Image().Write(uint64_t{sector} * kSector, rec);
    }

    void ExpectRefusedUntouched(const std::string& why)
    {
        const Snapshot before(v.Path());
        EXPECT_NE(v.Mount(), 0) << why;
        v.Unmount();
        EXPECT_TRUE(before.Matches()) << why << ": the refused mount wrote to the volume";
        const std::string listing = MdirRecursive(v.Path());
        EXPECT_NE(listing.find("d1"), std::string::npos) << why << ": the root lost d1\n" << listing;
        EXPECT_NE(listing.find("d2"), std::string::npos) << why << ": the root lost d2\n" << listing;
        std::string bytes;
        EXPECT_TRUE(ImageFileBytes(v.Path(), "/d1/old name of a file.txt", &bytes) && bytes == kPendingOld) << why;
        EXPECT_TRUE(ImageFileBytes(v.Path(), "/d2/target.txt", &bytes) && bytes == kPendingTarget) << why;
        std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
        EXPECT_TRUE(findings.empty()) << why << ": " << findings.front();
    }

    // The pending record with its data release pointed at another run.
    std::vector<uint8_t> WithRelease(uint32_t first, uint32_t count, bool bExtent) const
    {
        std::vector<uint8_t> rec = SlotBytes();
        const uint32_t fat = SubLogOffset(LM_SUBLOG_DEALLOC_FAT);
        EXPECT_NE(fat, 0u);
        le32_put(rec.data() + fat + SubLogFat::udwPrevEOF, 0);
        le32_put(rec.data() + fat + SubLogFat::udwFirstCluster, first);
        le32_put(rec.data() + fat + SubLogFat::dwCount, bExtent ? count : 0);
        le32_put(rec.data() + fat + SubLogFat::dwValidEntryCount, bExtent ? 1 : 0);
        le32_put(rec.data() + fat + SubLogFat::pVCE, first);
        le32_put(rec.data() + fat + SubLogFat::pVCE + 4, count);
        return rec;
    }

    // The pending record with one word forged, on the volume the cut left: a refused mount
    // has written nothing, one that succeeds leaves a volume check disk and fsck.fat find
    // clean. True when the mount refused it.
    bool Forge(const Snapshot& cut, const std::vector<uint8_t>& pending, const Forgery& f)
    {
        const std::string why = Describe(f);
        cut.Restore();
        std::vector<uint8_t> rec = pending;
        le32_put(rec.data() + f.offset, f.value);
        if (f.finished)
            le32_put(rec.data() + LogHeader::uwFlag, le32_get(rec.data() + LogHeader::uwFlag) | LM_FLAG_DE_DIRTY);
        PutRecord(logStart, rec);
        if (f.finished)
            PutRecord(slot1,
                      LoneRecord(LM_LOG_CONFIRM, le32_get(pending.data() + LogHeader::udwSeqNum) + 1, LM_FLAG_SYNC));
        const Snapshot before(v.Path());
        if (v.Mount() != 0) {
            v.Unmount();
            EXPECT_TRUE(before.Matches()) << why << ": the refused mount wrote to the volume";
            return true;
        }
        EXPECT_EQ(v.CheckDisk(), 0) << why;
        EXPECT_EQ(v.Unmount(), 0) << why;
        std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
        EXPECT_TRUE(findings.empty()) << why << ": " << ::testing::PrintToString(findings);
        return false;
    }

    // The first cluster of the renamed file, which keeps its chain under the new name.
    uint32_t MovedFirstCluster() const
    {
        const std::vector<uint8_t> rec = SlotBytes();
        const uint32_t create = SubLogOffset(LM_SUBLOG_CREATE_DE);
        const uint8_t* de = rec.data() + create + SubLogCreateDe::stDE;
        return le16_get(de + 26) | (GetParam() == LogLayout::kEngineFat16 ? 0u : uint32_t{le16_get(de + 20)} << 16);
    }
};

// A finished rename, its successor a checkpoint, with its new entries' offset out of range:
// nothing of it (the source's deletion first) is replayed before the refusal.
TEST_P(HostileRename, AFinishedRecordOutOfRangeIsRefusedBeforeAnyWrite)
{
    std::vector<uint8_t> rec = SlotBytes();
    const uint32_t seq = le32_get(rec.data() + LogHeader::udwSeqNum);
    le32_put(rec.data() + LogHeader::uwFlag, le32_get(rec.data() + LogHeader::uwFlag) | LM_FLAG_DE_DIRTY);
    const uint32_t create = SubLogOffset(LM_SUBLOG_CREATE_DE);
    ASSERT_NE(create, 0u);
    le32_put(rec.data() + create + SubLogCreateDe::dwDeStartOffset, 0x300000);
    PutRecord(logStart, rec);
    PutRecord(slot1, LoneRecord(LM_LOG_CONFIRM, seq + 1, LM_FLAG_SYNC));
    ExpectRefusedUntouched("a finished rename whose new entries lie past 2 MiB");
}

// The new name's offset moved 64 KiB past the cluster its start names, as the last record
// and as a finished one: the replay writes where the place was checked, or writes nothing.
TEST_P(HostileRename, ASetWhoseOffsetDisagreesWithItsClusterIsWrittenWhereChecked)
{
    const std::vector<uint8_t> pending = SlotBytes();
    const uint32_t seq = le32_get(pending.data() + LogHeader::udwSeqNum);
    const uint32_t create = SubLogOffset(LM_SUBLOG_CREATE_DE);
    ASSERT_NE(create, 0u);
    const Snapshot cut(v.Path());
    for (bool finished : {false, true}) {
        cut.Restore();
        std::vector<uint8_t> rec = pending;
        const uint32_t at = create + SubLogCreateDe::dwDeStartOffset;
        le32_put(rec.data() + at, le32_get(rec.data() + at) + 0x10000);
        if (finished)
            le32_put(rec.data() + LogHeader::uwFlag, le32_get(rec.data() + LogHeader::uwFlag) | LM_FLAG_DE_DIRTY);
        PutRecord(logStart, rec);
        if (finished)
            PutRecord(slot1, LoneRecord(LM_LOG_CONFIRM, seq + 1, LM_FLAG_SYNC));
        const std::string why = finished ? "as a finished record" : "as the last record";
        const Snapshot before(v.Path());
        if (v.Mount() != 0) {
            v.Unmount();
            EXPECT_TRUE(before.Matches()) << why << ": the refused mount wrote to the volume";
            continue;
        }
        EXPECT_EQ(v.CheckDisk(), 0) << why;
        std::string bytes;
        EXPECT_FALSE(ReadWholeFile(u"/a/d1/old name of a file.txt", &bytes)) << why;
        EXPECT_TRUE(ReadWholeFile(u"/a/d2/target.txt", &bytes) && bytes == kPendingOld) << why;
        ASSERT_EQ(v.Unmount(), 0);
        std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
        EXPECT_TRUE(findings.empty()) << why << ": " << findings.front();
    }
}

// The removal of the renamed file's old name misses it (no entries, a place of the
// source's folder past its entries, the root area) while the new name is written on its chain: the two
// names would share one chain, and the log is refused.
TEST_P(HostileRename, ARenameWhoseRemovalMissesItsSourceIsRefused)
{
    const std::vector<uint8_t> pending = SlotBytes();
    const uint32_t del = SubLogOffset(LM_SUBLOG_DELETE_DE);
    ASSERT_NE(del, 0u);
    const uint32_t count = le32_get(pending.data() + del + SubLogDeleteDe::dwDeCount);
    const uint32_t offset = le32_get(pending.data() + del + SubLogDeleteDe::dwDeStartOffset);
    const struct {
        const char* what;
        uint32_t field, value;
    } cases[] = {
        {"a removal of no entries", SubLogDeleteDe::dwDeCount, 0},
        {"a removal past the source's entries", SubLogDeleteDe::dwDeStartOffset, offset + 8 * FAT_DE_SIZE},
        {"a removal from a folder that starts in the root area", SubLogDeleteDe::dwDeStartCluster, 1},
    };
    ASSERT_GT(count, 0u);
    for (const auto& c : cases) {
        std::vector<uint8_t> rec = pending;
        le32_put(rec.data() + del + c.field, c.value);
        PutRecord(logStart, rec);
        ExpectRefusedUntouched(c.what);
    }
}

// The last record frees a run that is still in use, named by its first cluster alone or by
// an extent: the root's chain, the log file's, the chain of a file that stays.
TEST_P(HostileRename, AReleaseOfAChainInUseIsRefused)
{
    struct Case {
        const char* what;
        uint32_t first;
    };
    std::vector<Case> cases = {{"the renamed file's chain", MovedFirstCluster()}};
    if (GetParam() != LogLayout::kEngineFat16)
        cases.push_back({"the root's chain", 2});
    if (logFirstCluster != 0)
        cases.push_back({"the log file's chain", logFirstCluster});
    const std::vector<uint8_t> pending = SlotBytes();
    for (const Case& c : cases) {
        for (bool bExtent : {false, true}) {
            PutRecord(logStart, WithRelease(c.first, 1, bExtent));
            ExpectRefusedUntouched(std::string(c.what) + (bExtent ? ", as an extent" : ", as a first cluster"));
        }
    }
    PutSlot(pending);
    ASSERT_EQ(v.Mount(), 0) << "the genuine record is replayed";
    EXPECT_EQ(v.CheckDisk(), 0);
    ASSERT_EQ(v.Unmount(), 0);
    std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
    EXPECT_TRUE(findings.empty()) << findings.front();
}

// The open-unlink registry names a chain still in use: the entry is dropped, nothing is
// freed, and every file reads back whole.
TEST_P(HostileRename, ARegistryEntryOfAChainInUseIsDropped)
{
    PutSlot(LoneRecord(LM_LOG_NONE, 1, 0));
    std::vector<uint32_t> clusters = {MovedFirstCluster()};
    if (GetParam() != LogLayout::kEngineFat16)
        clusters.push_back(2);
    if (logFirstCluster != 0)
        clusters.push_back(logFirstCluster);
    std::vector<uint8_t> ou(kSector, 0);
    le32_put(ou.data(), _LOG_VERSION);
    le32_put(ou.data() + 4, LM_LOG_OPEN_UNLINK);
    le32_put(ou.data() + 8, static_cast<uint32_t>(clusters.size()));
    for (size_t i = 0; i < clusters.size(); ++i) {
        ou[16] = static_cast<uint8_t>(ou[16] | (1u << i));
        le32_put(ou.data() + LOG_OPEN_UNLINK_HEADER_SIZE + 4 * i, clusters[i]);
    }
    v.Image().Write(uint64_t{ouSlot0} * kSector, ou);
    const uint32_t firstFat = v.FirstFatSector(), dataStart = v.FirstDataSector();
    const std::vector<uint8_t> fats = v.Image().Dd(firstFat, dataStart - firstFat);
    ASSERT_EQ(v.Mount(), 0);
    EXPECT_EQ(v.CheckDisk(), 0);
    std::string bytes;
    EXPECT_TRUE(ReadWholeFile(u"/a/d1/old name of a file.txt", &bytes) && bytes == kPendingOld);
    EXPECT_TRUE(ReadWholeFile(u"/a/d2/target.txt", &bytes) && bytes == kPendingTarget);
    ASSERT_EQ(v.Unmount(), 0);
    EXPECT_TRUE(v.Image().Dd(firstFat, dataStart - firstFat) == fats) << "the registry freed a chain in use";
    EXPECT_EQ(le32_get(v.Image().Bytes(uint64_t{ouSlot0} * kSector, kSector).data() + 8), 0u)
        << "the entries are dropped";
    std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
    EXPECT_TRUE(findings.empty()) << findings.front();
}

// Every word of every sub-log of the pending rename, each set to values a forger would try:
// nothing, the FAT16 root area, the first data cluster, the clusters of the two live
// folders and of the renamed file, one past what the record said.
std::vector<Forgery> ForgeriesOf(const std::vector<uint8_t>& rec, const std::vector<uint32_t>& clusters)
{
    std::vector<Forgery> out;
    const uint32_t used = le16_get(rec.data() + LogHeader::wUsedSize);
    uint32_t off = LOG_HEADER_SIZE;
    SubLogView view{};
    do {
        const uint32_t at = off;
        if (qfat_log_nextSubLog(rec.data(), used, &off, &view) < 0)
            break;
        for (uint32_t w = at + 4; w + 4 <= at + view.dwSize; w += 4) {
            std::vector<uint32_t> values = {0, 1, 2, le32_get(rec.data() + w) + 1};
            values.insert(values.end(), clusters.begin(), clusters.end());
            for (bool finished : {false, true})
                for (uint32_t value : values)
                    out.push_back({w, value, finished});
        }
    } while (view.uwNextSLFlag != LM_SUBLOG_FLAG_LAST);
    return out;
}

// The forgeries of a finished record that its fields alone cannot judge (the tree it was
// written against is on the medium only once the records before it are replayed): each is
// refused before any write, or replayed into a clean volume.
TEST_P(HostileRename, AFinishedForgeryOnlyTheWholeReplayShowsIsRefusedBeforeAnyWrite)
{
    const std::vector<uint8_t> pending = SlotBytes();
    const uint32_t del = SubLogOffset(LM_SUBLOG_DELETE_DE), create = SubLogOffset(LM_SUBLOG_CREATE_DE);
    const uint32_t fat = SubLogOffset(LM_SUBLOG_DEALLOC_FAT);
    ASSERT_NE(del, 0u);
    ASSERT_NE(create, 0u);
    ASSERT_NE(fat, 0u);
    const uint32_t d1 = le32_get(pending.data() + del + SubLogDeleteDe::udwCluster);
    const uint32_t d2 = le32_get(pending.data() + create + SubLogCreateDe::dwCluster);
    const auto word = [&pending](uint32_t at) { return le32_get(pending.data() + at); };
    const struct {
        const char* what;
        uint32_t offset, value;
    } cases[] = {
        {"the target's release names the source folder's cluster as its extent", fat + SubLogFat::pVCE, d1},
        {"the target's release starts at the target folder's cluster", fat + SubLogFat::udwFirstCluster, d2},
        {"the target's release ends the source folder's chain", fat + SubLogFat::udwPrevEOF, d1},
        {"the target's release counts one more cluster", fat + SubLogFat::dwCount, word(fat + SubLogFat::dwCount) + 1},
        {"the source's removal removes nothing", del + SubLogDeleteDe::dwDeCount, 0},
        {"the new name's set counts one more entry", create + SubLogCreateDe::dwDeCount,
         word(create + SubLogCreateDe::dwDeCount) + 1},
        {"the new name's parent is the FAT16 root area", create + SubLogCreateDe::dwCluster, 1},
        {"the new name's set covers the folder's dot entries", create + SubLogCreateDe::dwDeStartOffset, 0},
        {"the new short name holds a control character", create + SubLogCreateDe::stDE, 0x01010101},
    };
    const Snapshot cut(v.Path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Forge(cut, pending, Forgery{c.offset, c.value, true});
    }
}

// Each forged word: a refused mount has written nothing and left the volume the cut left;
// a mount that succeeds leaves a volume check disk and fsck.fat find clean. CI takes a
// sample of the forgeries, a different one on each layout; VORN_LOG_FORGED_FIELDS=0 takes
// every one, =n about n per layout (24 by default).
TEST_P(HostileRename, AForgedWordIsRefusedUntouchedOrLeavesACleanVolume)
{
    const std::vector<uint8_t> pending = SlotBytes();
    const uint32_t del = SubLogOffset(LM_SUBLOG_DELETE_DE), create = SubLogOffset(LM_SUBLOG_CREATE_DE);
    ASSERT_NE(del, 0u);
    ASSERT_NE(create, 0u);
    const std::vector<uint32_t> clusters = {le32_get(pending.data() + del + SubLogDeleteDe::udwCluster),
                                            le32_get(pending.data() + create + SubLogCreateDe::dwCluster),
                                            MovedFirstCluster()};
    const std::vector<Forgery> all = ForgeriesOf(pending, clusters);
    ASSERT_GT(all.size(), 100u);
    const char* env = std::getenv("VORN_LOG_FORGED_FIELDS");
    const size_t want = env != nullptr ? std::strtoul(env, nullptr, 10) : 24;
    const size_t stride = want == 0 || want >= all.size() ? 1 : all.size() / want;
    const Snapshot cut(v.Path());
    uint32_t refused = 0, accepted = 0;
    for (size_t i = static_cast<size_t>(GetParam()) % stride; i < all.size(); i += stride)
        ++(Forge(cut, pending, all[i]) ? refused : accepted);
    EXPECT_GT(refused, 0u);
    EXPECT_GT(accepted, 0u);
}

INSTANTIATE_TEST_SUITE_P(Layouts, HostileRename,
                         ::testing::Values(LogLayout::kEngineFat16, LogLayout::kEngineFat32, LogLayout::kMkfsFat32),
                         [](const ::testing::TestParamInfo<LogLayout>& layout) { return LayoutName(layout.param); });

// A record of the log, as this engine writes one alone into a slot: header, one empty
// sub-log, tail.
std::vector<uint8_t> LoneRecord(LogType type, uint32_t seq, uint32_t flag)
{
    constexpr uint32_t kUsed = LOG_HEADER_SIZE + SUBLOG_NONE_SIZE + LOG_TAIL_SIZE;
    std::vector<uint8_t> rec(kSector, 0);
    le32_put(rec.data() + LogHeader::udwLogVer, _LOG_VERSION);
    le32_put(rec.data() + LogHeader::udwLogType, type);
    le32_put(rec.data() + LogHeader::udwSeqNum, seq);
    le32_put(rec.data() + LogHeader::uwFlag, flag);
    le16_put(rec.data() + LogHeader::wUsedSize, kUsed);
    le16_put(rec.data() + LOG_HEADER_SIZE + SubLogHeader::uwNextSLFlag, LM_SUBLOG_FLAG_LAST);
    le16_put(rec.data() + LOG_HEADER_SIZE + SubLogHeader::uwSublogType, LM_SUBLOG_NONE);
    le32_put(rec.data() + kUsed - LOG_TAIL_SIZE, ~seq);
    return rec;
}

// ---- Owners and attribute lists -------------------------------------------------------------

// A file in a folder of a volume with owners and attribute lists, with two attributes; the
// last logged change to it cut right after its record reached slot 0. What the record
// touches is then changed as another system might: the mount refuses the log and keeps it.
class PendingAddonChange : public PendingLog {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        v.SetAddonFlags(MOUNT_FILE_GUID | MOUNT_FILE_XATTR);
        ASSERT_EQ(v.Mount(), 0);
        ASSERT_EQ(qtl4_mkdir(u"/a/d1", 0), 0);
        ASSERT_EQ(WritePackageFile(u"/a/d1/file.bin", kPendingOld), 0);
        ASSERT_EQ(Set("a", "alpha"), QFAT_OK);
        ASSERT_EQ(Set("b", "beta"), QFAT_OK);
        logStart = v.LogSector(0);
        ASSERT_EQ(v.Unmount(), 0);
    }
    QFatErr Set(const char* name, const std::string& value)
    {
        EngineFile f(v, u"file.bin", u"d1");
        return f.Node() == nullptr ? QFAT_ENOENT
                                   : Xattr(f.Node(), QFAT_XATTR_CMD_SET, QFAT_XATTR_NS_USER, name,
                                           const_cast<char*>(value.data()), static_cast<int32_t>(value.size()));
    }
    // Cuts the change at the first write after which its record lies in slot 0.
    void CutAfterRecord(LogType type, const std::function<void()>& change)
    {
        Snapshot base(v.Path());
        for (uint32_t k = 1; k < 40; ++k) {
            base.Restore();
            v.RunCut(k, change);
            if (le32_get(SlotBytes().data() + 4) == type)
                return;
        }
        FAIL() << "no cut left the record pending";
    }
    // The first sub-log of the pending record.
    const uint8_t* FirstSubLog(std::vector<uint8_t>* slot) const
    {
        *slot = SlotBytes();
        return slot->data() + LOG_HEADER_SIZE;
    }
    uint64_t ClusterByte(uint32_t cluster) const
    {
        const uint32_t perCluster = v.Image().Bytes(13, 1)[0];
        return (uint64_t{v.FirstDataSector()} + uint64_t{cluster - 2} * perCluster) * kSector;
    }
};

TEST_F(PendingAddonChange, ARemovalWhoseListAnotherWriterChangedIsRefused)
{
    CutAfterRecord(LM_LOG_EA_DELETE, [this] {
        EngineFile f(v, u"file.bin", u"d1");
        Xattr(f.Node(), QFAT_XATTR_CMD_REMOVE, QFAT_XATTR_NS_USER, "b", nullptr, 0);
    });
    std::vector<uint8_t> slot;
    const uint8_t* sub = FirstSubLog(&slot);
    const uint64_t header = ClusterByte(le32_get(sub + SubLogEA::udwFirstCluster));
    std::vector<uint8_t> bytes = v.Image().Bytes(header, EA_MAIN_SIZE);
    le32_put(bytes.data() + 8, le32_get(bytes.data() + 8) + 64);  // a total space the record never saw
    v.Image().Write(header, bytes);
    ExpectRefused("a list grown by another writer");
}

TEST_F(PendingAddonChange, ASetWhoseListLostItsHeaderIsRefused)
{
    CutAfterRecord(LM_LOG_EA_SET, [this] { Set("a", "ALPHA"); });
    std::vector<uint8_t> slot;
    const uint8_t* sub = FirstSubLog(&slot);
    const uint64_t header = ClusterByte(le32_get(sub + SubLogEA::udwFirstCluster));
    v.Image().Write(header, std::vector<uint8_t>(EA_MAIN_SIZE, 0x5A));
    ExpectRefused("a list whose header another writer replaced");
}

TEST_F(PendingAddonChange, AnOwnerChangeWhoseExtendedEntryIsGoneIsRefused)
{
    CutAfterRecord(LM_LOG_SET_STATE, [this] {
        EngineFile f(v, u"file.bin", u"d1");
        SetOwner(f.Node(), 7, 8, 0444);
    });
    std::vector<uint8_t> slot;
    const uint8_t* sub = FirstSubLog(&slot);
    ASSERT_EQ(le32_get(sub + SubLogUpdateDe::bUpdateXDE), 1u);
    const uint32_t cluster = le32_get(sub + SubLogUpdateDe::dwClusterSFNE);
    const uint32_t offset = le32_get(sub + SubLogUpdateDe::dwOffsetSFNE) % (v.Image().Bytes(13, 1)[0] * kSector);
    std::vector<uint8_t> plain(32, 0);
    std::memcpy(plain.data(), "OTHER   TXT", 11);
    plain[11] = 0x20;
    ASSERT_LT(offset + 32, v.Image().Bytes(13, 1)[0] * kSector) << "the extended entry opens the next cluster";
    v.Image().Write(ClusterByte(cluster) + offset + 32, plain);
    ExpectRefused("an ordinary entry where the extended entry was");
}

// The record's extended entries are rebuilt only where owners are on: a mount without them
// is refused, a mount with them replays the change.
TEST_F(PendingAddonChange, OwnersAreReplayedOnlyByAMountWithOwners)
{
    CutAfterRecord(LM_LOG_SET_STATE, [this] {
        EngineFile f(v, u"file.bin", u"d1");
        SetOwner(f.Node(), 7, 8, 0444);
    });
    v.SetAddonFlags(MOUNT_FILE_XATTR);
    ExpectRefused("a mount without owners");
    v.SetAddonFlags(MOUNT_FILE_GUID | MOUNT_FILE_XATTR);
    ASSERT_EQ(v.Mount(), 0);
    EXPECT_EQ(v.CheckDisk(), 0);
    EngineFile f(v, u"file.bin", u"d1");
    ASSERT_NE(f.Node(), nullptr);
    EXPECT_EQ(f.Node()->stAddon.stXDE.dwUID, 7u);
    EXPECT_EQ(f.Node()->stAddon.stXDE.dwPerm, 0444u);
    EXPECT_EQ(f.Node()->stDE.bAttr & QFAT_ATTR_RO, QFAT_ATTR_RO);
}

// Each field of an attribute-list or owner sub-log that steers a write, set out of range: the
// mount fails and the log stays.
TEST_F(PendingAddonChange, AnAttributeSetFieldOutOfRangeFailsTheMount)
{
    CutAfterRecord(LM_LOG_EA_SET, [this] { Set("a", "ALPHA"); });
    const uint32_t ea = LOG_HEADER_SIZE, main = ea + SubLogEA::stEAMain, entry = ea + SubLogEA::stEAEntry;
    ASSERT_EQ(le16_get(SlotBytes().data() + ea + 2), LM_SUBLOG_SET_EA);
    const uint32_t total = le32_get(SlotBytes().data() + main + 8);
    ExpectEachRefused({
        {"a list past the volume", ea + SubLogEA::udwFirstCluster, 0x7FFFFFF, true},
        {"a list at cluster 0", ea + SubLogEA::udwFirstCluster, 0, true},
        {"an insertion away from the list's end", ea + SubLogEA::udwInsOffset, total + 4, true},
        {"a removed entry inside the header", ea + SubLogEA::udwDelOffset, 4, true},
        {"an unaligned removed entry", ea + SubLogEA::udwDelOffset, EA_MAIN_SIZE + 2, true},
        {"a removed entry past the list", ea + SubLogEA::udwDelOffset, total, true},
        {"a header without its signature", main, 0x1234, false},
        {"a list larger than compaction allows", main + 8, 0x40000, true},
        {"more space used than the list holds", main + 12, total + 4, true},
        {"200 live attributes", main + 6, 200, false},
        {"a removed entry longer than the list", entry + 4, 0x10000, true},
        {"a removed entry shorter than its head", entry + 4, 4, true},
    });
}

TEST_F(PendingAddonChange, AnOwnerFieldOutOfRangeFailsTheMount)
{
    CutAfterRecord(LM_LOG_SET_STATE, [this] {
        EngineFile f(v, u"file.bin", u"d1");
        SetOwner(f.Node(), 7, 8, 0444);
    });
    const uint32_t de = LOG_HEADER_SIZE;
    ASSERT_EQ(le16_get(SlotBytes().data() + de + 2), LM_SUBLOG_UPDATE_DE);
    ExpectEachRefused({
        {"an owner flag of 2", de + SubLogUpdateDe::bUpdateXDE, 2, true},
        {"permission bits past 16 bits", de + SubLogUpdateDe::stNewXDEInfo + 8, 0x10000, true},
        {"an entry past the directory's reach", de + SubLogUpdateDe::dwOffsetSFNE, 0x300000, true},
        {"a new entry without its extended entry mark", de + SubLogUpdateDe::stNewDE + 12, 0, false},
    });
}

// Owners changed again without a record (the read-only attribute stays), after a change
// whose record is still the last one in the log: once the newer owners reached the disk, no
// cut brings the older ones back by replaying that record.
TEST_F(PendingAddonChange, OwnersWrittenAfterAPendingOwnerRecordAreNeverRolledBack)
{
    const uint32_t addons = MOUNT_FILE_GUID | MOUNT_FILE_XATTR;
    auto owners = [this] {
        EngineFile f(v, u"file.bin", u"d1");
        if (f.Node() == nullptr)
            return std::string("!no file");
        const XDEInfo& x = f.Node()->stAddon.stXDE;
        return std::to_string(x.dwUID) + " " + std::to_string(x.dwGID) + " " + std::to_string(x.dwPerm);
    };
    const std::string newest = "7 8 " + std::to_string(0400);
    Snapshot base(v.Path());
    int onDisk = 0;
    for (uint32_t k = 1; k <= 40; ++k) {
        base.Restore();
        v.RunCut(k, [this] {
            EngineFile f(v, u"file.bin", u"d1");
            SetOwner(f.Node(), 5, 6, 0444);
            SetOwner(f.Node(), 7, 8, 0400);
            qtl4_sync(u"/dev/img0");
        });
        Snapshot crashed(v.Path());
        // What the disk holds, read by a mount that replays nothing.
        v.SetAddonFlags(addons | MOUNT_TRANSACTION_OFF);
        ASSERT_EQ(v.Mount(), 0) << "cut at write " << k;
        const std::string before = owners();
        v.Unmount();
        crashed.Restore();
        v.SetAddonFlags(addons);
        ASSERT_EQ(v.Mount(), 0) << "cut at write " << k;
        const std::string after = owners();
        EXPECT_EQ(v.CheckDisk(), 0) << "cut at write " << k;
        v.Unmount();
        if (before == newest) {
            ++onDisk;
            EXPECT_EQ(after, newest) << "cut at write " << k << ": the replay took the owners back";
        }
    }
    EXPECT_GT(onDisk, 0) << "no cut left the newer owners on the disk";
}

// A lazy batch, then a whole record of no known type that continues its sequence: the
// log is refused as such a record is anywhere else, and stays.
TEST(HostileLog, AnUnknownRecordAfterABatchFailsTheMount)
{
    LoggedVolume v(LogLayout::kEngineFat16);
    ASSERT_TRUE(v.Formatted());
    const uint64_t slot0 = uint64_t{v.FirstFatSector() - LOG_SECTOR_COUNT} * kSector;
    constexpr uint32_t kSeq = 500, kUsed = LOG_HEADER_SIZE + SUBLOG_NONE_SIZE;
    // The batch: one record without its tail, then the confirmation.
    std::vector<uint8_t> batch = LoneRecord(LM_LOG_WRITE | LM_LOG_FLAG_LLW, kSeq, LM_FLAG_LLW_BEGIN);
    le16_put(batch.data() + LogHeader::wUsedSize, kUsed);
    le32_put(batch.data() + kUsed + LogConfirm::udwInvertedLogVer, _LLW_CONFIRM);
    le32_put(batch.data() + kUsed + LogConfirm::dwLogSize, kUsed + LOG_CONFIRM_SIZE);
    v.Image().Write(slot0, batch);
    v.Image().Write(slot0 + kSector, LoneRecord(0x00080000, kSeq + 1, 0));
    EXPECT_NE(v.Mount(), 0);
    v.Unmount();
    EXPECT_EQ(v.Image().Bytes(slot0, kSector), batch) << "the log must stay";
}

// The log file of a volume made by mkfs.fat: a size or chain that cannot hold 258 log
// sectors fails the mount (a short chain would map log sectors onto the boot sector),
// unless the mount is forced, which goes on without a log.
class LogFileDamage : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        ASSERT_EQ(v.Mount(), 0);
        first = LI(v.Vol())->dwFirstCluster;
        ASSERT_EQ(v.Unmount(), 0);
        entry = RootEntryOffsetOf("QTL4_300LOG");
        ASSERT_NE(entry, 0u);
    }
    // The byte offset of a short entry in the FAT32 root's first cluster.
    uint64_t RootEntryOffsetOf(const char* name11) const
    {
        std::vector<uint8_t> bs = v.Image().Bytes(0, kSector);
        uint32_t reserved = le16_get(bs.data() + 14), fatSize = le32_get(bs.data() + 36);
        uint64_t root = (uint64_t{reserved} + bs[16] * uint64_t{fatSize}) * kSector;
        std::vector<uint8_t> dir = v.Image().Bytes(root, kSector * bs[13]);
        for (uint32_t off = 0; off + 32 <= dir.size(); off += 32)
            if (std::memcmp(dir.data() + off, name11, 11) == 0)
                return root + off;
        return 0;
    }
    void ExpectRefusedUnlessForced(const std::string& why)
    {
        EXPECT_NE(v.Mount(), 0) << why;
        v.Unmount();
        ASSERT_EQ(v.Mount(QTL4_MOUNT_NO_LOG), 0) << why;
        // The engine's own mount, forced, takes the volume without a log.
        QFatVol* vol = v.Vol();
        QFatVol second{};
        QFatNode root{};
        QFatMountFlag flags = QFAT_MOUNT_FORCE;
        QFatLDevInfo info = *QFAT_GetLDevInfo(vol);
        ASSERT_EQ(QFAT_Mount(&second, &root, &flags, &info, vol->stVolInfo.pDevice), QFAT_OK) << why;
        EXPECT_TRUE(flags & QFAT_MOUNT_NO_LOG) << why;
        EXPECT_FALSE(second.dwFlag & VOL_ADDON_LOGGING) << why;
        EXPECT_EQ(QFAT_Umount(&second, 0), QFAT_OK);
        v.Unmount();
    }
    LoggedVolume v{LogLayout::kMkfsFat32};
    uint32_t first = 0;
    uint64_t entry = 0;
};

TEST_F(LogFileDamage, AWrongSizeFailsTheMount)
{
    std::vector<uint8_t> size(4);
    le32_put(size.data(), 100 * kSector);
    v.Image().Write(entry + 28, size);
    ExpectRefusedUnlessForced("a log file of 100 sectors");
}

TEST_F(LogFileDamage, AChainTooShortFailsTheMount)
{
    std::vector<uint8_t> bs = v.Image().Bytes(0, kSector);
    uint64_t fat = uint64_t{le16_get(bs.data() + 14)} * kSector;
    std::vector<uint8_t> eoc(4);
    le32_put(eoc.data(), 0x0FFFFFFF);
    v.Image().Write(fat + 4 * uint64_t{first}, eoc);
    ExpectRefusedUnlessForced("a log file of one cluster");
}

// A cut inside the log file's own creation leaves nothing of the half-made file once the
// next mount has made it anew.
TEST(LogFileCreation, ACutAtEveryWriteLeavesNoTraceOfAHalfMadeFile)
{
    LoggedVolume v(LogLayout::kMkfsFat32);
    ASSERT_TRUE(v.Formatted());
    const std::string blank = v.Path() + ".blank";
    ASSERT_TRUE(RunCommand("cp --sparse=always '" + v.Path() + "' '" + blank + "'"));
    ASSERT_EQ(v.Start(), 0);
    const uint32_t before = v.Fault().dwWrites;
    ASSERT_EQ(v.MountStarted(), 0);
    const uint32_t writes = v.Fault().dwWrites - before;
    ASSERT_EQ(v.Unmount(), 0);
    const std::string made = MdirRecursive(v.Path());
    for (uint32_t k = 1; k <= writes; k += (k < 8 || k + 8 > writes) ? 1 : 37) {
        ASSERT_TRUE(RunCommand("cp --sparse=always '" + blank + "' '" + v.Path() + "'"));
        v.RunCut(k, [] {});
        ASSERT_EQ(v.Mount(), 0) << "cut at write " << k;
        EXPECT_EQ(v.CheckDisk(), 0) << "cut at write " << k;
        ASSERT_EQ(v.Unmount(), 0);
        EXPECT_EQ(MdirRecursive(v.Path()), made) << "cut at write " << k;
        std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
        EXPECT_TRUE(findings.empty()) << "cut at write " << k << ": " << findings.front();
    }
    std::remove(blank.c_str());
}

// A FAT32 root whose last cluster lost its end mark gets it back at the next mount.
TEST(LogMount, TheRootChainGetsItsEndMarkBack)
{
    LoggedVolume v(LogLayout::kEngineFat32);
    ASSERT_TRUE(v.Formatted());
    std::vector<uint8_t> bs = v.Image().Bytes(0, kSector);
    const uint64_t fat = uint64_t{le16_get(bs.data() + 14)} * kSector;
    const uint32_t root = le32_get(bs.data() + 44);
    v.Image().Write(fat + 4 * uint64_t{root}, std::vector<uint8_t>(4, 0));
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(v.Unmount(), 0);
    std::vector<uint8_t> entry = v.Image().Bytes(fat + 4 * uint64_t{root}, 4);
    EXPECT_GE(le32_get(entry.data()) & 0x0FFFFFFF, 0x0FFFFFF8u);
}

// The unlink's record left in slot 0 of the log.
bool UnlinkPending(const LoggedVolume& v, uint32_t slot0)
{
    return (le32_get(v.Image().Bytes(uint64_t{slot0} * kSector, kSector).data() + 4) & LM_LOG_MASK) == LM_LOG_UNLINK;
}

// On the mounted volume, the unlink of /a/long.bin cut right after its record reached the
// log: the log's first sector in `slot0`.
void UnlinkCutAfterItsRecord(LoggedVolume& v, uint32_t* slot0)
{
    *slot0 = v.LogSector(0);
    ASSERT_EQ(v.Unmount(), 0);
    ASSERT_EQ(v.RunCut(1, [] { qtl4_unlink(u"/a/long.bin"); }), 0);
    ASSERT_TRUE(UnlinkPending(v, *slot0)) << "the cut left the unlink's record pending";
}

// A genuine unlink of a long file, cut right after its record: the recovery holds the whole
// release (hundreds of FAT sectors of zeros in both copies) and replays it; a cut at each of
// its first writes ends the same.
TEST(LongRelease, AnUnlinkOfALongFileIsReplayedWhole)
{
    LoggedVolume v(LogLayout::kEngineFat32, 160ull << 20);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(WritePackageFile(u"/a/long.bin", PatternBytes(100u << 20, 6)), 0);
    ASSERT_EQ(WritePackageFile(u"/a/kept.bin", PatternBytes(5000, 7)), 0);
    uint32_t slot0 = 0;
    ASSERT_NO_FATAL_FAILURE(UnlinkCutAfterItsRecord(v, &slot0));
    const Snapshot cut(v.Path());
    for (uint32_t k : {0u, 1u, 2u}) {
        cut.Restore();
        if (k != 0)
            v.RunCut(k, [] {});
        ASSERT_EQ(v.Mount(), 0) << "recovery cut at write " << k;
        EXPECT_EQ(v.CheckDisk(), 0) << "recovery cut at write " << k;
        std::string bytes;
        EXPECT_FALSE(ReadWholeFile(u"/a/long.bin", &bytes)) << "recovery cut at write " << k;
        EXPECT_TRUE(ReadWholeFile(u"/a/kept.bin", &bytes) && bytes == PatternBytes(5000, 7));
        ASSERT_EQ(v.Unmount(), 0);
        std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
        EXPECT_TRUE(findings.empty()) << "recovery cut at write " << k << ": " << ::testing::PrintToString(findings);
    }
}

// Files of 512-byte clusters, their chains written straight into both FATs of a sparse
// mkfs.fat volume: the image costs what its FATs hold, not the files' bytes. LONG.BIN takes
// every stride-th cluster from cluster 3 on, `pieces` of them (one run when stride is 1);
// REST.BIN takes the clusters between.
void PutLongFile(const LoggedVolume& v, uint32_t pieces, uint32_t stride = 1)
{
    const std::vector<uint8_t> bs = v.Image().Bytes(0, kSector);
    const uint32_t reserved = le16_get(bs.data() + 14), fats = bs[16], fatSectors = le32_get(bs.data() + 36);
    constexpr uint32_t kFirst = 3;  // the first after the root's
    const uint32_t span = (pieces - 1) * stride + 1;
    std::vector<uint8_t> fat(size_t{span} * 4);
    auto Link = [&](uint32_t c, uint32_t next) { le32_put(fat.data() + size_t{c - kFirst} * 4, next); };
    uint32_t lastRest = 0, firstRest = 0;
    for (uint32_t c = kFirst; c < kFirst + span; ++c) {
        const bool bLong = (c - kFirst) % stride == 0;
        if (bLong) {
            Link(c, c + stride < kFirst + span ? c + stride : 0x0FFFFFFF);
        } else {
            if (lastRest != 0)
                Link(lastRest, c);
            else
                firstRest = c;
            lastRest = c;
        }
    }
    if (lastRest != 0)
        Link(lastRest, 0x0FFFFFFF);
    for (uint32_t f = 0; f < fats; ++f)
        v.Image().Write((uint64_t{reserved} + uint64_t{f} * fatSectors) * kSector + kFirst * 4, fat);
    const uint64_t root = uint64_t{reserved} + uint64_t{fats} * fatSectors;  // cluster 2, after the label
    auto PutEntry = [&](uint32_t index, const char* name, uint32_t first, uint32_t clusters) {
        std::vector<uint8_t> de(32, 0);
        std::memcpy(de.data(), name, 11);
        de[11] = 0x20;
        for (uint32_t dateAt : {16u, 18u, 24u})
            le16_put(de.data() + dateAt, 0x5821);
        le16_put(de.data() + 20, static_cast<uint16_t>(first >> 16));
        le16_put(de.data() + 26, static_cast<uint16_t>(first & 0xFFFF));
        le32_put(de.data() + 28, clusters * kSector);
        ASSERT_EQ(v.Image().Bytes(root * kSector + index * 32, 1)[0], 0) << "the root's entry " << index << " is free";
        v.Image().Write(root * kSector + index * 32, de);
    };
    PutEntry(1, "LONG    BIN", kFirst, pieces);
    if (firstRest != 0)
        PutEntry(2, "REST    BIN", firstRest, span - pieces);
    const uint64_t info = le16_get(bs.data() + 48) * uint64_t{kSector};
    std::vector<uint8_t> counts = v.Image().Bytes(info + 488, 8);
    le32_put(counts.data(), le32_get(counts.data()) - span);
    le32_put(counts.data() + 4, kFirst + span);
    v.Image().Write(info + 488, counts);
}

// LONG.BIN put as PutLongFile does, KEPT.BIN written beside it, and LONG.BIN's unlink cut
// right after its record.
void PendLongUnlink(LoggedVolume& v, uint32_t pieces, uint32_t stride, uint32_t* slot0)
{
    PutLongFile(v, pieces, stride);
    std::vector<std::string> fixture = FsckFindings(v.Path(), Expect::kClean);
    ASSERT_TRUE(fixture.empty()) << "the fixture: " << ::testing::PrintToString(fixture);
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(WritePackageFile(u"/a/kept.bin", PatternBytes(5000, 7)), 0);
    ASSERT_NO_FATAL_FAILURE(UnlinkCutAfterItsRecord(v, slot0));
}

// The next mount finds LONG.BIN's release replayed: check disk and fsck.fat -n clean, the
// file gone, KEPT.BIN byte-exact.
void ExpectLongReleased(LoggedVolume& v)
{
    ASSERT_EQ(v.Mount(), 0);
    EXPECT_EQ(v.CheckDisk(), 0);
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(u"/a/long.bin", &bytes));
    EXPECT_TRUE(ReadWholeFile(u"/a/kept.bin", &bytes) && bytes == PatternBytes(5000, 7));
    ASSERT_EQ(v.Unmount(), 0);
    std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
    EXPECT_TRUE(findings.empty()) << ::testing::PrintToString(findings);
}

// A genuine release of 655,360 clusters (a 320 MiB file on 512-byte clusters): 5,120 FAT
// sectors a copy zeroed, past a hold of a record a sector (the mount failed with -ENOMEM
// and kept the log). Its unlink cut after the record, the recovery is cut at its writes,
// whole and torn, or given an I/O error at a device call (a sample in CI, every one with
// VORN_LOG_LONG_RELEASE_CUTS=0): the next mount is clean, the file gone, the other byte-exact.
TEST(LongRelease, AnUnlinkOfManySmallClustersIsReplayedAtEveryCutAndError)
{
    constexpr uint32_t kClusters = 640u << 10;
    LoggedVolume v(LogLayout::kMkfsFat32, 360ull << 20);
    ASSERT_TRUE(v.Formatted());
    uint32_t slot0 = 0;
    ASSERT_NO_FATAL_FAILURE(PendLongUnlink(v, kClusters, 1, &slot0));
    const Snapshot cut(v.Path());
    // The uncut recovery's writes and device calls, from the mount's start to the unmount's end.
    ASSERT_EQ(v.Start(), 0);
    const uint32_t before = v.Fault().dwWrites, callsBefore = v.Fault().dwCalls;
    ASSERT_EQ(v.MountStarted(), 0) << "the recovery of a long release must replay it";
    const uint32_t calls = v.Fault().dwCalls - callsBefore;
    EXPECT_EQ(v.CheckDisk(), 0);
    ASSERT_EQ(v.Unmount(), 0);
    const uint32_t writes = v.Fault().dwWrites - before;
    ASSERT_GT(writes, 2 * kClusters / 128) << "the release zeroes both FATs' sectors";
    // A cut at a write (whole, or torn with 200 bytes kept) or an I/O error at a device call.
    enum class Kind { kCut, kTorn, kIoError };
    struct Fault {
        Kind kind;
        uint32_t at;
    };
    // CI: the first write torn, one inside the zeroed FAT sectors whole, the last torn, an I/O
    // error in the replay's reads and one amid the commit's writes. VORN_LOG_LONG_RELEASE_CUTS=N:
    // N writes spread over the recovery, each cut whole and torn, and N calls given an I/O
    // error (0: every write and every call).
    std::vector<Fault> faults = {{Kind::kTorn, 1},
                                 {Kind::kCut, writes / 2},
                                 {Kind::kTorn, writes},
                                 {Kind::kIoError, calls / 3},
                                 {Kind::kIoError, calls - writes / 2}};
    if (const char* env = std::getenv("VORN_LOG_LONG_RELEASE_CUTS")) {
        const uint32_t want = static_cast<uint32_t>(std::strtoul(env, nullptr, 10));
        auto Spread = [want](uint32_t n, uint32_t total) {
            return want == 0 || want > total ? n + 1 : 1 + static_cast<uint32_t>(uint64_t{n} * total / want);
        };
        faults.clear();
        for (uint32_t n = 0; n < (want == 0 || want > writes ? writes : want); ++n) {
            faults.push_back({Kind::kCut, Spread(n, writes)});
            faults.push_back({Kind::kTorn, Spread(n, writes)});
        }
        for (uint32_t n = 0; n < (want == 0 || want > calls ? calls : want); ++n)
            faults.push_back({Kind::kIoError, Spread(n, calls)});
    }
    for (const Fault& f : faults) {
        SCOPED_TRACE(std::string(f.kind == Kind::kIoError ? "an I/O error at call " : "recovery cut at write ") +
                     std::to_string(f.at) + " of " + std::to_string(f.kind == Kind::kIoError ? calls : writes) +
                     (f.kind == Kind::kTorn ? ", torn" : ""));
        cut.Restore();
        if (f.kind == Kind::kIoError) {
            ASSERT_EQ(v.Start(), 0);
            v.Fault().dwIoErrorAtCall = v.Fault().dwCalls + f.at;
            if (v.MountStarted() == 0) {
                EXPECT_EQ(v.CheckDisk(), 0);
            }
            v.Unmount();
        } else {
            const uint32_t torn = f.kind == Kind::kTorn ? 1 : 0;
            v.RunCut(
                f.at, [] {}, torn, torn * 200);
        }
        ASSERT_NO_FATAL_FAILURE(ExpectLongReleased(v));
    }
}

// A release in pieces, each on a FAT sector of its own (a piece every 128 clusters, another
// file's clusters between): every FAT sector of both copies keeps the medium's entries but
// one, a mask each. A thousand pieces fit the hold; four thousand are more than it has room
// for, and the recovery drops it and replays record by record. Either way the release is
// replayed, the log cleaned, and the files beside it kept.
TEST(LongRelease, AScatteredReleaseIsReplayedHeldOrRecordByRecord)
{
    for (const uint32_t pieces : {1000u, 4000u}) {
        SCOPED_TRACE(std::to_string(pieces) + " pieces");
        LoggedVolume v(LogLayout::kMkfsFat32, 300ull << 20);
        ASSERT_TRUE(v.Formatted());
        uint32_t slot0 = 0;
        ASSERT_NO_FATAL_FAILURE(PendLongUnlink(v, pieces, 128, &slot0));
        ASSERT_NO_FATAL_FAILURE(ExpectLongReleased(v));
        EXPECT_FALSE(UnlinkPending(v, slot0)) << "the replayed log is cleaned";
    }
}

// An operation written through leaves its record in slot 0 (a folder removed); a later
// create whose entries fit one sector writes no record of its own and may take the place
// that record names. A cut then must neither replay the old record over the new entry
// nor refuse the volume.
TEST(LogAfterWriteThrough, ARecordlessCreateInTheRemovedFoldersPlaceSurvivesACut)
{
    LoggedVolume v(LogLayout::kEngineFat16);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(qtl4_mkdir(u"/a/d1", 0), 0);
    ASSERT_EQ(v.Unmount(), 0);
    const int status = v.RunCut(100000, [&v] {
        if (qtl4_rmdir(u"/a/d1") != 0)
            _exit(2);
        // The first free entry of the root: where "D1" was.
        if (qtl4_open(u"/a/new.txt", QTL4_O_RDWR | QTL4_O_CREAT) < 0)
            _exit(3);
        v.Fault().bPowerLost = true;
        _exit(0);
    });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(v.Mount(), 0) << "the volume must mount after the cut";
    EXPECT_EQ(v.CheckDisk(), 0);
    ASSERT_EQ(v.Unmount(), 0);
    std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
    EXPECT_TRUE(findings.empty()) << findings.front();
}

// A file unlinked while open keeps its chain through the registry: check disk counts it
// as owned, and the mount after a power cut frees it.
TEST(OpenUnlink, TheRegistryOwnsTheChainUntilTheLastCloseOrTheNextMount)
{
    LoggedVolume v(LogLayout::kEngineFat16);
    ASSERT_TRUE(v.Formatted());
    ASSERT_EQ(v.Mount(), 0);
    ASSERT_EQ(WritePackageFile(u"/a/open.bin", PatternBytes(20000, 4)), 0);
    ASSERT_EQ(v.Unmount(), 0);
    const int status = v.RunCut(1000, [&v] {
        QFatNode* root = v.Vol()->pRoot;
        QFatNode node{};
        if (QFAT_Lookup(root, &node, u"open.bin", QFAT_LOOKUP_NONE, nullptr) != QFAT_OK ||
            QFAT_Open(&node, nullptr) != QFAT_OK || QFAT_Unlink(root, &node, true) != QFAT_OK)
            _exit(2);
        uint32_t cluster = 0;
        {
            EngineCxt cxt;
            if (qfat_log_getClusterOfOUEntry(v.Vol(), 0, &cluster, &cxt) != QFAT_OK || cluster != node.dwCluster)
                _exit(3);
        }
        if (v.CheckDisk() != 0)
            _exit(4);
        v.Fault().bPowerLost = true;  // the power fails with the file still open
        _exit(0);
    });
    ASSERT_EQ(status, 0);
    ASSERT_EQ(v.Mount(), 0);
    EXPECT_EQ(v.CheckDisk(), 0) << "the registry's chain was freed, nothing is lost";
    std::string bytes;
    EXPECT_FALSE(ReadWholeFile(u"/a/open.bin", &bytes));
    ASSERT_EQ(v.Unmount(), 0);
    std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
    EXPECT_TRUE(findings.empty()) << findings.front();
}

}  // namespace
