// Each write of the object database cut short at every step (a child process each, as a
// power cut would end it) or failing at it: afterwards the file passes the integrity check
// and holds the records as they were before the write or as it left them, and a failed
// write fails that call only.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "cut_sweep.h"
#include "store_writes.h"
#include "simple_db_fixture.h"
#include "yx/base/object_list.h"
#include "yx/stores/query_conditions.h"

namespace {

using namespace yx::test;

// The whole sweep runs with this variable set; CI tries an even sample of the steps.
constexpr char kEveryStep[] = "YX_SIMPLEDB_EVERY_STEP";
constexpr long kSampledSteps = 8;

class SimpleDbCrash : public SeededStore {
protected:
    SimpleDbCrash() { before = state(); }

    // Opens the store and runs the write: what a child runs until the cut.
    static bool openAndWrite(const Write& write)
    {
        YxSimpleDb* db = nullptr;
        if (yx::failed(YxSimpleDb::open(path(), false, 0, &db)))
            return false;
        const bool written = write.run(*db);
        delete db;
        return written;
    }

    // Everything the file holds, after the engine opened it again (which rolls back what a
    // cut left half-done), with the integrity check's answer first.
    std::string state()
    {
        YxSimpleDb* db = nullptr;
        EXPECT_EQ(YxSimpleDb::open(path(), false, 0, &db), yx::kOk);
        // What the engine reads back matches the file: its index slots are the info rows.
        const std::string slots = db ? std::to_string(db->getIndexCount()) + " slots, " +
                                           std::to_string(db->getSummaryFieldCount()) + " summary fields, " +
                                           std::to_string(db->numRecords()) + " records\n"
                                     : std::string("not opened\n");
        delete db;
        return slots + tool("PRAGMA integrity_check;\nSELECT count(*) || ' info rows' FROM mail_info0;\n.dump");
    }

    // The state the write leaves when nothing stops it, with the write steps of opening the
    // store and writing, and of the write alone.
    std::string after(long& withOpen, long& writeAlone)
    {
        restoreSeed();
        Kwd::Host::WriteFaults::Reset();
        YxSimpleDb* db = nullptr;
        EXPECT_EQ(YxSimpleDb::open(path(), false, 0, &db), yx::kOk);
        const long opening = Kwd::Host::WriteFaults::Steps();
        EXPECT_TRUE(db && GetParam().run(*db));
        delete db;
        withOpen = Kwd::Host::WriteFaults::Steps();
        writeAlone = withOpen - opening;
        return state();
    }

    std::string before;
};

TEST_P(SimpleDbCrash, ACutAtAnyWriteStepLeavesTheRecordsAsBeforeOrAfter)
{
    long total = 0;
    long writeAlone = 0;
    const std::string whole = after(total, writeAlone);
    ASSERT_NE(whole, before);
    ASSERT_GT(total, 2) << "database and journal writes";
    EXPECT_EQ(rows().front(), "integrity ok");
    int cuts = 0;
    for (const long step : sweepSteps(total, kEveryStep, kSampledSteps)) {
        SCOPED_TRACE("cut at write step " + std::to_string(step) + " of " + std::to_string(total));
        restoreSeed();
        const bool cut = cutAt(step, [] { return openAndWrite(GetParam()); });
        cuts += cut;
        const std::string now = state();
        EXPECT_TRUE(now.find("\nok\n") != std::string::npos) << now;
        if (cut) {
            EXPECT_TRUE(now == before || now == whole) << now;
        } else {
            EXPECT_EQ(now, whole);
        }
    }
    EXPECT_GT(cuts, 0);
}

TEST_P(SimpleDbCrash, AFailedWriteStepFailsThatCallOnlyAndChangesNothing)
{
    long withOpen = 0;
    long total = 0;
    const std::string whole = after(withOpen, total);
    ASSERT_GT(total, 2);
    for (const long step : sweepSteps(total, kEveryStep, kSampledSteps)) {
        SCOPED_TRACE("failure at write step " + std::to_string(step) + " of " + std::to_string(total));
        restoreSeed();
        YxSimpleDb* db = nullptr;
        ASSERT_EQ(YxSimpleDb::open(path(), false, 0, &db), yx::kOk);
        db->getFieldCache().addCachedField(kSubject);
        YxIntArrayMap subject;
        subject.put(kSubject, YxObject());
        const std::string cachedBefore = toJson(db->getRecord(2, subject));
        const int32_t indexesBefore = db->getIndexCount();
        const int32_t summariesBefore = db->getSummaryFieldCount();
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        const bool written = GetParam().run(*db);
        Kwd::Host::WriteFaults::Reset();
        EXPECT_FALSE(written);
        // The field cache changes only with a commit.
        EXPECT_EQ(toJson(db->getRecord(2, subject)), cachedBefore);
        EXPECT_EQ(db->getIndexCount(), indexesBefore);
        EXPECT_EQ(db->getSummaryFieldCount(), summariesBefore);
        // The same store takes the same write at once, and that one is whole.
        EXPECT_TRUE(GetParam().run(*db));
        delete db;
        EXPECT_EQ(state(), whole);
    }
}

INSTANTIATE_TEST_SUITE_P(Writes, SimpleDbCrash, testing::ValuesIn(writes()), writeTestName);

}  // namespace
