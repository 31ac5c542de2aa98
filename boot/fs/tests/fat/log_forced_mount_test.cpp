// A mount forced past a log it cannot replay goes on without that log, and leaves none
// behind: an ordinary mount after it would otherwise redo the log's earlier records over
// what the forced mount wrote. Cut or failed at any point, the forced mount leaves the old
// log (still refused) or an empty one, never a replay over newer data.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/le_bytes.h"
#include "fat/qfat_addon_log.h"
#include "fat/qfat_api.h"
#include "fat/qfat_core.h"
#include "fs/testing/fat_tools.h"
#include "logged_volume.h"
#include "mounted_image.h"

namespace {

const std::string kA = PatternBytes(3000, 2), kB = PatternBytes(2000, 3), kC = PatternBytes(1500, 4),
                  kNew = PatternBytes(2500, 5);

// A second engine volume on the device of the one the API mounted without a log: the API
// has no forced mount. It goes away before the API's volume does.
class ForcedMount {
public:
    ForcedMount(LoggedVolume& v, QFatMountFlag extra = 0) : flags_(QFAT_MOUNT_FORCE | QFAT_MOUNT_FAT_MIRROR | extra)
    {
        QFatVol* host = v.Vol();
        QFatLDevInfo info = *QFAT_GetLDevInfo(host);
        result_ = QFAT_Mount(&vol_, &root_, &flags_, &info, host->stVolInfo.pDevice);
    }
    ~ForcedMount()
    {
        if (result_ == QFAT_OK)
            QFAT_Umount(&vol_, 0);
    }
    ForcedMount(const ForcedMount&) = delete;
    ForcedMount& operator=(const ForcedMount&) = delete;
    QFatErr Result() const { return result_; }
    QFatMountFlag Flags() const { return flags_; }
    QFatVol* Vol() { return &vol_; }
    // What a user does on the volume once it is up: the file the other system renamed
    // goes, a new file comes, a renamed one gets its old name back.
    bool Work()
    {
        QFatNode foreign{}, made{}, a2{}, target{};
        bool ok = QFAT_Lookup(&root_, &foreign, u"FOREIGN.TXT", QFAT_LOOKUP_NONE, nullptr) == QFAT_OK &&
                  QFAT_Unlink(&root_, &foreign, false) == QFAT_OK;
        ok = ok && QFAT_Create(&root_, &made, u"NEW.TXT", QFAT_CREATE_LOOKUP, nullptr) == QFAT_OK &&
             QFAT_Open(&made, nullptr) == QFAT_OK;
        if (ok) {
            ok = QFAT_Write(&made, 0, reinterpret_cast<const uint8_t*>(kNew.data()), static_cast<uint32_t>(kNew.size()),
                            0) == static_cast<int32_t>(kNew.size()) &&
                 QFAT_SyncNode(&made, static_cast<uint32_t>(kNew.size())) == QFAT_OK;
            QFAT_Close(&made, QFAT_NODE_CLOSE_RELEASE_RESOURCE);
        }
        return ok && QFAT_Lookup(&root_, &a2, u"A2.TXT", QFAT_LOOKUP_NONE, nullptr) == QFAT_OK &&
               QFAT_Rename(&root_, &a2, &root_, &target, u"A.TXT", QFAT_RENAME_LOOKUP) == QFAT_OK &&
               QFAT_SyncVol(&vol_) == QFAT_OK;
    }

private:
    QFatMountFlag flags_;
    QFatVol vol_{};
    QFatNode root_{};
    QFatErr result_ = QFAT_EINVALID;
};

// Three renames logged in slots 0 to 2 and the power cut before their metadata followed;
// then another system renamed the file of the last one, so the log is refused: its first
// two records are finished and redone unchecked by whatever mount takes the log, the last
// one no longer fits.
class RefusedLog : public ::testing::TestWithParam<LogLayout> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(v.Formatted());
        ASSERT_EQ(v.Mount(), 0);
        ASSERT_EQ(WritePackageFile(u"/a/A.TXT", kA), 0);
        ASSERT_EQ(WritePackageFile(u"/a/B.TXT", kB), 0);
        ASSERT_EQ(WritePackageFile(u"/a/C.TXT", kC), 0);
        logStart = v.LogSector(0);
        ASSERT_EQ(v.Unmount(), 0);
        // Each rename cut right after its record reached slot 0; the first two replayed
        // by the next mount, the last left pending. Their records then fill the ring in
        // order, numbered one after the other.
        std::vector<std::vector<uint8_t>> records;
        for (auto [from, to] :
             {std::pair{u"/a/A.TXT", u"/a/A2.TXT"}, {u"/a/B.TXT", u"/a/B2.TXT"}, {u"/a/C.TXT", u"/a/C2.TXT"}}) {
            v.RunCut(1, [from = from, to = to] { qtl4_rename(from, to); });
            records.push_back(Slot(0));
            ASSERT_EQ(le32_get(records.back().data() + 4), LM_LOG_RENAME);
            if (records.size() < 3) {
                ASSERT_EQ(v.Mount(), 0);
                ASSERT_EQ(v.Unmount(), 0);
            }
        }
        const uint32_t seq = le32_get(records.back().data() + 8);
        for (uint32_t s = 0; s < 3; ++s) {
            std::vector<uint8_t>& r = records[s];
            le32_put(r.data() + 8, seq + s);
            le32_put(r.data() + le16_get(r.data() + 16) - LOG_TAIL_SIZE, ~(seq + s));
            v.Image().Write(uint64_t{logStart + s} * kSector, r);
        }
        // Another system renamed the file the last record takes away: its entry holds
        // neither the record's old state nor its new one.
        const uint32_t del = SubLogOffset(records[2], LM_SUBLOG_DELETE_DE);
        ASSERT_NE(del, 0u);
        const uint8_t* d = records[2].data() + del;
        const uint32_t cluster = le32_get(d + SubLogDeleteDe::dwDeStartCluster);
        const uint32_t offset = le32_get(d + SubLogDeleteDe::dwDeStartOffset);
        const uint32_t count = le32_get(d + SubLogDeleteDe::dwDeCount);
        const uint32_t perCluster = v.Image().Bytes(0, kSector)[13];
        const uint64_t sfn = (uint64_t{v.FirstDataSector()} + uint64_t{cluster - 2} * perCluster) * kSector +
                             offset % (perCluster * kSector) + (count - 1) * 32;
        std::vector<uint8_t> entry = v.Image().Bytes(sfn, 32);
        ASSERT_EQ(std::memcmp(entry.data(), "C       TXT", 11), 0);
        std::memcpy(entry.data(), "FOREIGN TXT", 11);
        v.Image().Write(sfn, entry);
        ASSERT_NE(v.Mount(), 0) << "the log must be refused";
        v.Unmount();
        refused = Slot(0);
    }
    std::vector<uint8_t> Slot(uint32_t s) const { return v.Image().Bytes(uint64_t{logStart + s} * kSector, kSector); }
    // The forced mount on the volume mounted without a log, a fault armed once the API's
    // mount is up, then the user's work: whether the mount came up and the work was done.
    struct Outcome {
        bool up = false, worked = false;
    };
    static Outcome ForceAndWork(LoggedVolume& v, const std::function<void(t_fault_ctx&)>& arm = nullptr)
    {
        Outcome o;
        if (v.Mount(QTL4_MOUNT_NO_LOG) != 0)
            return o;
        if (arm)
            arm(v.Fault());
        {
            ForcedMount forced(v);
            o.up = forced.Result() == QFAT_OK;
            o.worked = o.up && forced.Work();
        }
        // After a cut nothing more happens: the child that ran this ends as a reboot would.
        if (!v.Fault().bPowerLost)
            v.Unmount();
        return o;
    }
    // What the volume must hold once the forced mount's work is done, whatever happened
    // before: the first two renames redone, the user's changes, nothing of the log after.
    void ExpectWorkKept(const std::string& why)
    {
        ASSERT_EQ(v.Mount(), 0) << why;
        EXPECT_EQ(v.CheckDisk(), 0) << why;
        VolumeTree tree = ReadVolumeTree();
        EXPECT_TRUE(tree.problems.empty()) << why;
        tree.files.erase("/qtl4_300.log");  // the log itself, on a volume made by mkfs.fat
        std::map<std::string, std::string> expected{{"/A.TXT", kA}, {"/B2.TXT", kB}, {"/NEW.TXT", kNew}};
        EXPECT_EQ(tree.files, expected) << why;
        ASSERT_EQ(v.Unmount(), 0);
        EXPECT_EQ(le32_get(Slot(0).data() + 4), LM_LOG_NONE) << why;
        std::vector<std::string> findings = FsckFindings(v.Path(), Expect::kClean);
        EXPECT_TRUE(findings.empty()) << why << ": " << findings.front();
    }
    LoggedVolume v{GetParam()};
    uint32_t logStart = 0;
    std::vector<uint8_t> refused;
};

TEST_P(RefusedLog, AForcedMountEmptiesItSoNoLaterMountReplaysItOverNewerWrites)
{
    ASSERT_EQ(v.Mount(QTL4_MOUNT_NO_LOG), 0);
    {
        ForcedMount forced(v);
        ASSERT_EQ(forced.Result(), QFAT_OK);
        EXPECT_TRUE(forced.Flags() & QFAT_MOUNT_NO_LOG);
        EXPECT_FALSE(forced.Vol()->dwFlag & VOL_ADDON_LOGGING);
        ASSERT_TRUE(forced.Work());
    }
    v.Unmount();
    // Emptied with a number past every record left in the ring: none of them follows it.
    const std::vector<uint8_t> slot0 = Slot(0);
    EXPECT_EQ(le32_get(slot0.data() + 4), LM_LOG_NONE);
    for (uint32_t s = 1; s < LOG_MAX_SLOT; ++s)
        EXPECT_FALSE(qfat_log_isSuccessor(le32_get(slot0.data() + 8), le32_get(Slot(s).data() + 8))) << "slot " << s;
    ExpectWorkKept("an ordinary mount after the forced one");
}

// A forced mount read-only writes nothing: the log stays as it was, still refused.
TEST_P(RefusedLog, AReadOnlyForcedMountWritesNothing)
{
    ASSERT_EQ(v.Mount(QTL4_MOUNT_NO_LOG), 0);
    const uint32_t before = v.Fault().dwWrites;
    {
        ForcedMount forced(v, QFAT_MOUNT_RDONLY);
        ASSERT_EQ(forced.Result(), QFAT_OK);
    }
    EXPECT_EQ(v.Fault().dwWrites, before);
    v.Unmount();
    EXPECT_EQ(Slot(0), refused);
    EXPECT_NE(v.Mount(), 0) << "the log must still be refused";
    v.Unmount();
}

// A fault at any point of the forced mount: the log is still the old one, which the next
// mount refuses and another forced mount empties, or it is empty. Either way the user's
// writes that follow are never undone by a replay.
struct SweptFaults {
    const char* what;
    std::function<void(t_fault_ctx&, uint32_t)> arm;
    uint32_t (*count)(const t_fault_ctx&);
};

// The sweep of each fault, apart so that ctest runs the layouts side by side.
using RefusedLogSweep = RefusedLog;

TEST_P(RefusedLogSweep, AFaultAtAnyStepOfTheForcedMountNeverLetsTheLogReplayOverNewerWrites)
{
    const SweptFaults kFaults[] = {
        {"power cut after write", [](t_fault_ctx& f, uint32_t k) { f.dwPowerCutAfterWrite = f.dwWrites + k; },
         [](const t_fault_ctx& f) { return f.dwWrites; }},
        {"I/O error at call", [](t_fault_ctx& f, uint32_t k) { f.dwIoErrorAtCall = f.dwCalls + k; },
         [](const t_fault_ctx& f) { return f.dwCalls; }},
    };
    Snapshot base(v.Path());
    for (const SweptFaults& fault : kFaults) {
        // How many writes or calls the forced mount makes, unfaulted.
        ASSERT_EQ(v.Mount(QTL4_MOUNT_NO_LOG), 0);
        const uint32_t before = fault.count(v.Fault());
        uint32_t steps = 0;
        {
            ForcedMount forced(v);
            ASSERT_EQ(forced.Result(), QFAT_OK);
            steps = fault.count(v.Fault()) - before;
        }
        v.Unmount();
        ASSERT_GT(steps, 0u);
        for (uint32_t k = 1; k <= steps; ++k) {
            base.Restore();
            const std::string why = std::string(fault.what) + " " + std::to_string(k);
            // In a child: a cut drops the engine's state with it, as a reboot does.
            ASSERT_TRUE(RunInChild(why, [&] { ForceAndWork(v, [&](t_fault_ctx& f) { fault.arm(f, k); }); })) << why;
            const std::vector<uint8_t> slot0 = Slot(0);
            if (le32_get(slot0.data() + 4) != LM_LOG_NONE) {
                EXPECT_EQ(slot0, refused) << why;
                EXPECT_NE(v.Mount(), 0) << why << ": the old log must still be refused";
                v.Unmount();
                ASSERT_TRUE(ForceAndWork(v).worked) << why;
            } else {
                // Emptied, with or without the user's work done after it: a mount with the
                // log replays nothing, and the work is done now where it was not.
                ASSERT_EQ(v.Mount(), 0) << why;
                const bool done = ReadVolumeTree().File("/NEW.TXT") != nullptr;
                v.Unmount();
                if (!done) {
                    ASSERT_TRUE(ForceAndWork(v).worked) << why;
                }
            }
            ExpectWorkKept(why);
            if (HasFailure())
                return;
        }
    }
}

// The log in the reserved sectors of a volume made here, and in the log file of one made by
// mkfs.fat.
INSTANTIATE_TEST_SUITE_P(Layouts, RefusedLog, ::testing::Values(LogLayout::kEngineFat32, LogLayout::kMkfsFat32),
                         [](const ::testing::TestParamInfo<LogLayout>& instance) {
                             return LayoutName(instance.param);
                         });
INSTANTIATE_TEST_SUITE_P(Layouts, RefusedLogSweep, ::testing::Values(LogLayout::kEngineFat32, LogLayout::kMkfsFat32),
                         [](const ::testing::TestParamInfo<LogLayout>& instance) {
                             return LayoutName(instance.param);
                         });

}  // namespace
