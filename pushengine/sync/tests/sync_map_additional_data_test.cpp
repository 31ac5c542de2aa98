// The sync map's additional data, judged by a Python reader and writer of add_data.bin: ids
// reserved in blocks across restarts and cuts, the wrap of the id space, the list of the
// latest removals, the version-1 upgrade, and stored counts that cannot be trusted.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <set>
#include <vector>

#include "cut_sweep.h"
#include "log_lines.h"
#include "port_fixture.h"
#include "python_judge.h"
#include "yx/sync/sync_map_additional_data.h"

using namespace yx::test;

namespace {

constexpr const char* kDataFile = "/Home/add_data.bin";
constexpr const char* kTemporaryFile = "/Home/add_data_tmp.bin";
constexpr uint32_t kClientFirst = 0x80000000u;
constexpr uint32_t kClientLast = 0xFFFFFFFFu;

class AdditionalData : public PortTest {
protected:
    std::unique_ptr<YxSyncMapAdditionalDataManager> open(YxResult expected = yx::kOk)
    {
        auto data = std::make_unique<YxSyncMapAdditionalDataManager>(YxString(u"/Home/add_data.bin"),
                                                                     YxString(u"/Home/add_data_tmp.bin"), kClientFirst,
                                                                     kClientLast, 256, false);
        EXPECT_EQ(data->initialize(), expected);
        return data;
    }
    std::string judged()
    {
        return runPython("sync/tests/judges/add_data_judge.py read '" + hostPath(kDataFile) + "'").at(0);
    }
    void seed(const std::string& fields)
    {
        EXPECT_EQ(runPython("sync/tests/judges/add_data_judge.py write '" + hostPath(kDataFile) + "' " + fields).at(0),
                  "written");
    }
    static uint32_t next(YxSyncMapAdditionalDataManager& data)
    {
        uint32_t id = 0;
        EXPECT_EQ(data.getNextSyncId(&id), yx::kOk);
        return id;
    }
    bool exists(const char* path) { return engineFile(path)->exists(); }
};

TEST_F(AdditionalData, IdsComeInBlocksOfEightAndARestartGoesOnFromTheLimit)
{
    {
        auto data = open();
        EXPECT_EQ(judged(), "version 2 limit 2147483648 capacity 256 used 0 ids - count 0 txlimit 0");
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(next(*data), kClientFirst + i);
        EXPECT_EQ(judged(), "version 2 limit 2147483656 capacity 256 used 0 ids - count 0 txlimit 0");
    }
    auto data = open();
    EXPECT_EQ(next(*data), kClientFirst + 8);
    for (uint32_t i = 1; i < 8; ++i)
        EXPECT_EQ(next(*data), kClientFirst + 8 + i);
    EXPECT_EQ(judged(), "version 2 limit 2147483664 capacity 256 used 0 ids - count 0 txlimit 0");
    EXPECT_EQ(next(*data), kClientFirst + 16);
    EXPECT_EQ(judged(), "version 2 limit 2147483672 capacity 256 used 0 ids - count 0 txlimit 0");
    EXPECT_FALSE(exists(kTemporaryFile));
}

TEST_F(AdditionalData, TheLastIdIsFollowedByTheFirstSkippingIdsStillMapped)
{
    seed("2 0xFFFFFFF8 256 0 -");
    auto data = open();
    const std::set<uint32_t> mapped = {kClientFirst, kClientFirst + 1};
    data->setIdInUseCheck(
        [](void* context, uint32_t id) { return static_cast<std::set<uint32_t>*>(context)->count(id) > 0; },
        const_cast<std::set<uint32_t>*>(&mapped));
    for (uint32_t id = 0xFFFFFFF8u; id != 0; ++id)
        EXPECT_EQ(next(*data), id);
    LogLines& lines = *new LogLines("sync.data");
    EXPECT_EQ(next(*data), kClientFirst + 2);
    EXPECT_EQ(lines.lines.at(0), "Sync id space wrapped past: 0xffffffff, starting back over at: 0x80000000");
    lines.detach();
    EXPECT_EQ(judged(), "version 2 limit 2147483656 capacity 256 used 0 ids - count 0 txlimit 0");
}

TEST_F(AdditionalData, The257thRemovalDropsTheOldest)
{
    auto data = open();
    uint32_t dropped = 7;
    std::string ids;
    for (uint32_t id = 1; id <= 256; ++id) {
        ASSERT_EQ(data->itemDeleted(id, &dropped), yx::kOk);
        EXPECT_EQ(dropped, 0u);
        ids = std::to_string(id) + (ids.empty() ? "" : ",") + ids;
    }
    ASSERT_EQ(data->itemDeleted(257, &dropped), yx::kOk);
    EXPECT_EQ(dropped, 1u);
    ids = "257," + ids.substr(0, ids.rfind(','));
    EXPECT_EQ(judged(), "version 2 limit 2147483648 capacity 256 used 256 ids " + ids + " count 0 txlimit 0");
    // The list and the counts come back after a restart.
    ASSERT_EQ(data->setCurDataStoreChangeCount(41), yx::kOk);
    ASSERT_EQ(data->updateDataStoreChangeCount(), yx::kOk);
    auto reopened = open();
    EXPECT_EQ(reopened->getDataStoreChangeCount(), 42u);
    EXPECT_EQ(reopened->deletedIdAt(0), 257u);
    EXPECT_EQ(reopened->deletedIdAt(255), 2u);
    ASSERT_EQ(reopened->clearData(true), yx::kOk);
    EXPECT_EQ(judged(), "version 2 limit 2147483648 capacity 256 used 0 ids - count 42 txlimit 0");
}

TEST_F(AdditionalData, AVersionOneFileIsRewrittenAsVersionTwo)
{
    seed("1 0x80000010 4 2 9,8");
    auto data = open();
    EXPECT_EQ(judged(), "version 2 limit 2147483664 capacity 256 used 2 ids 9,8 count 0 txlimit 0");
    EXPECT_EQ(next(*data), kClientFirst + 16);
    // The transaction id limit is kept as it was stored.
    seed("2 0x80000010 4 1 5 3 77");
    open();
    EXPECT_EQ(judged(), "version 2 limit 2147483664 capacity 4 used 1 ids 5 count 3 txlimit 77");
}

TEST_F(AdditionalData, StoredCountsBeyondTheFileArePersistenceCorrupted)
{
    const struct {
        const char* name;
        std::string bytes;
    } rows[] = {
        {"capacity 2^32 - 1", std::string("\x02\x80\0\0\0\xff\xff\xff\xff\0\0\0\0", 13)},
        {"used 10,001", std::string("\x02\x80\0\0\0\0\0\0\0\0\0\x27\x11", 13) + std::string(40004 + 8, '\0')},
        {"capacity beyond the file", std::string("\x02\x80\0\0\0\0\0\x01\0\0\0\0\0", 13) + std::string(100, '\0')},
        {"version 3", std::string("\x03\x80\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 21)},
        {"version 0", std::string("\x00\x80\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0", 21)},
        {"cut in the header", std::string("\x02\x80\0\0", 4)},
        {"cut before the counts", std::string("\x02\x80\0\0\0\0\0\0\0\0\0\0\0", 13)},
        {"empty", ""},
    };
    for (const auto& row : rows) {
        putHostBytes(kDataFile, row.bytes);
        open(yx::kPersistenceCorrupted);
        SCOPED_TRACE(row.name);
    }
    // A used count above the capacity, within the file, grows the list.
    seed("2 0x80000000 3 3 3,2,1");
    std::string grown = hostBytes(kDataFile);
    grown[12] = 3;  // used 3
    grown[8] = 2;   // capacity 2, the third id in the slot after
    putHostBytes(kDataFile, grown);
    auto data = open();
    EXPECT_EQ(data->deletedIdCount(), 3u);
    EXPECT_EQ(data->deletedIdAt(2), 1u);
}

TEST_F(AdditionalData, AnInterruptedRewriteIsFinishedOrUndone)
{
    seed("2 0x80000018 256 0 -");
    std::rename(hostPath(kDataFile).c_str(), hostPath(kTemporaryFile).c_str());
    EXPECT_EQ(next(*open()), kClientFirst + 24);
    EXPECT_FALSE(exists(kTemporaryFile));
    putHostBytes(kTemporaryFile, "half");
    EXPECT_EQ(next(*open()), kClientFirst + 32);
    EXPECT_FALSE(exists(kTemporaryFile));
}

// Ids handed out by a run cut at any write step: none is handed out again after the restart.
TEST_F(AdditionalData, ACutAtAnyStepNeverHandsAnIdOutTwice)
{
    const std::string handedOut = hostPath("/Home/handed_out.txt");
    const auto workload = [&] {
        auto data = open();
        std::ofstream log(handedOut, std::ios::app);
        for (int i = 0; i < 20; ++i) {
            uint32_t id = 0, dropped = 0;
            if (data->getNextSyncId(&id) != yx::kOk || data->itemDeleted(id, &dropped) != yx::kOk)
                return false;
            log << id << std::endl;
        }
        return true;
    };
    Kwd::Host::WriteFaults::Reset();
    ASSERT_TRUE(workload());
    const long steps = Kwd::Host::WriteFaults::Steps();
    // One run in a child keeps the files (the ids written down among them) each cut leaves.
    std::vector<long> every(static_cast<size_t>(steps));
    std::iota(every.begin(), every.end(), 1);
    const std::filesystem::path home = hostPath("/Home/"), cuts = host.DeviceFolder() + "/cuts";
    engineFile(kDataFile)->deleteFile();
    engineFile(kTemporaryFile)->deleteFile();
    std::remove(handedOut.c_str());
    ASSERT_TRUE(keptInChild([] { return true; }, every, home, cuts, workload));
    for (long step = 1; step <= steps; ++step) {
        restoreKept(home, cuts, step);
        std::set<uint32_t> seen;
        std::ifstream log(handedOut);
        for (uint32_t id = 0; log >> id;)
            seen.insert(id);
        auto data = open();
        const uint32_t after = next(*data);
        EXPECT_TRUE(seen.empty() || after > *seen.rbegin()) << "step " << step;
        // The Python reading costs a process: every eighth step, unless the sweep runs whole.
        if (std::getenv("YX_SYNCMAP_FULL_SWEEPS") || step % 8 == 1 || step == steps) {
            EXPECT_EQ(judged().rfind("version 2", 0), 0u) << "step " << step;
        }
    }
    std::remove(handedOut.c_str());
}

// A failed write step fails that call only: no id is handed out, and the next call gives it.
TEST_F(AdditionalData, AFailedStepHandsOutNoIdAndLosesNothing)
{
    auto data = open();
    for (uint32_t i = 0; i < 8; ++i)
        next(*data);  // the next call must reserve a block
    for (long step = 1;; ++step) {
        uint32_t id = 0;
        const bool failed = failedAt(step, [&] { return data->getNextSyncId(&id) == yx::kOk; });
        if (!failed) {
            EXPECT_EQ(id, kClientFirst + 8);
            EXPECT_GE(step, 3) << "the write and its flush are steps";
            break;
        }
        EXPECT_EQ(id, 0u) << step;
        EXPECT_TRUE(exists(kDataFile) || exists(kTemporaryFile)) << step;
    }
    uint32_t dropped = 0;
    for (uint32_t i = 0; i < 256; ++i)
        ASSERT_EQ(data->itemDeleted(i + 1, &dropped), yx::kOk);
    Kwd::Host::WriteFaults::FailAt(1);
    EXPECT_NE(data->itemDeleted(999, &dropped), yx::kOk);
    Kwd::Host::WriteFaults::Reset();
    EXPECT_EQ(dropped, 0u);  // the tombstone stays
    EXPECT_EQ(data->deletedIdAt(0), 256u);
    EXPECT_EQ(data->itemDeleted(999, &dropped), yx::kOk);
    EXPECT_EQ(dropped, 1u);
}

}  // namespace
