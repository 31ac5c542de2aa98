// The summary column: what a read of summary fields answers, that it reads no record, that
// every write keeps it in step with the record (judged by Python decoding both columns), and
// that a file written before the column came gets it and its rows' summaries.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "kwd/host/write_faults.h"
#include "simple_db_fixture.h"
#include "yx/base/object_list.h"

namespace {

using namespace yx::test;

constexpr int32_t kSummaryFields[] = {kSubject, kReceived, kFlagged};
// What turns a store's file into the layout before summaries.
constexpr char kOldLayout[] =
    "DROP TRIGGER mail_summary_stale0;\nALTER TABLE mail_table0 DROP COLUMN summary;\nDROP TABLE mail_summary0;";

YxIntArrayMap templateOf(std::initializer_list<int32_t> keys)
{
    YxIntArrayMap wanted;
    for (const int32_t key : keys)
        wanted.put(key, YxObject());
    return wanted;
}

// The record's values under `keys`: what a read with that template must answer.
YxIntArrayMap fieldsOf(const YxIntArrayMap& record, std::initializer_list<int32_t> keys)
{
    YxIntArrayMap kept;
    for (int32_t i = 0; i < record.getCount(); ++i)
        if (std::find(keys.begin(), keys.end(), record.getKeyAt(i)) != keys.end())
            kept.put(record.getKeyAt(i), record.getAt(i));
    return kept;
}

// A read's fields by key (the cache answers in the template's order, the file in the
// record's), or "null".
std::string fields(const YxObject& read)
{
    if (read.getType() != YX_TYPE_INT_ARRAY_MAP)
        return toJson(read);
    const YxIntArrayMap map(read);
    std::map<int32_t, std::string> byKey;
    for (int32_t i = 0; i < map.getCount(); ++i)
        byKey[map.getKeyAt(i)] = toJson(map.getAt(i));
    std::string text;
    for (const auto& [key, value] : byKey)
        text += std::to_string(key) + "=" + value + " ";
    return text;
}

YxIntArrayMap withoutFlag(int32_t n)
{
    YxIntArrayMap record = mailRecord(n, u"no flag");
    record.remove(kFlagged);
    return record;
}

class SimpleDbSummary : public SimpleDbFixture {
protected:
    void keepSummaries()
    {
        ASSERT_TRUE(store->addSummaryFields(kSummaryFields, 3));
        ASSERT_EQ(store->getSummaryFieldCount(), 3);
    }

    // Python's reading of each row's summary, from the records as Python decodes them.
    std::vector<std::string> expectedSummaries(const std::vector<std::pair<int, YxIntArrayMap>>& records) const
    {
        std::vector<std::string> lines = {"integrity ok"};
        for (const auto& [rowId, record] : records)
            lines.push_back(std::to_string(rowId) + " " + toJson(fieldsOf(record, {kSubject, kReceived, kFlagged})));
        return lines;
    }
};

TEST_F(SimpleDbSummary, ASummaryReadAnswersAsTheRecordWouldWithoutReadingIt)
{
    openIndexed();
    keepSummaries();
    const int64_t first = add(mailRecord(0));
    const int64_t flagless = add(withoutFlag(1));
    const int64_t updated = add(mailRecord(2));
    const int64_t removed = add(mailRecord(3));
    ASSERT_TRUE(store->updateRecord(updated, mailRecord(12, u"changed")));
    ASSERT_TRUE(store->removeRecord(removed));
    // Every write kept the summary in step with the record it wrote.
    EXPECT_EQ(rows("summary"),
              expectedSummaries({{1, mailRecord(0)}, {2, withoutFlag(1)}, {3, mailRecord(12, u"changed")}}));

    const struct {
        int64_t id;
        YxIntArrayMap record;
        std::initializer_list<int32_t> keys;
        uint64_t wholeReads;
    } cases[] = {
        {first, mailRecord(0), {kSubject}, 0},
        {first, mailRecord(0), {kSubject, kReceived, kFlagged}, 0},
        {flagless, withoutFlag(1), {kFlagged}, 0},  // a field the record lacks stays absent
        {flagless, withoutFlag(1), {kSubject, kFlagged}, 0},
        {updated, mailRecord(12, u"changed"), {kReceived, kSubject}, 0},
        {first, mailRecord(0), {kSubject, kBody}, 1},  // a field beyond the summary: the record
        {first, mailRecord(0), {kSize}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toJson(templateOf(c.keys)) + " of " + std::to_string(c.id));
        reopen();  // nothing cached: the file answers
        keepSummaries();
        EXPECT_EQ(fields(store->getRecord(c.id, templateOf(c.keys))), fields(fieldsOf(c.record, c.keys)));
        EXPECT_EQ(store->getWholeRecordReads(), c.wholeReads);
        // The summary read fills the cache as the record would have; a wider read reads again.
        EXPECT_EQ(fields(store->getRecord(c.id, templateOf(c.keys))), fields(fieldsOf(c.record, c.keys)));
        EXPECT_EQ(store->getWholeRecordReads(), 2 * c.wholeReads);
    }
    reopen();
    keepSummaries();
    EXPECT_TRUE(store->getRecord(removed, templateOf({kSubject})).isNull());
    EXPECT_EQ(store->getWholeRecordReads(), 0u);
}

// A read hands out values of its own: one changed in place by its reader never reaches the
// next read, whether the summary, the whole record or the cache answered either.
TEST_F(SimpleDbSummary, AValueChangedByItsReaderIsNotWhatTheNextReadAnswers)
{
    openIndexed();
    keepSummaries();
    const int64_t id = add(mailRecord(0));
    const YxIntArrayMap expected = fieldsOf(mailRecord(0), {kSubject, kReceived, kFlagged});
    const struct {
        const char* what;
        std::initializer_list<int32_t> keys;  // the summary's keys exactly, or beyond them
    } reads[] = {{"summary", {kSubject, kReceived, kFlagged}},
                 {"whole record", {kSubject, kReceived, kFlagged, kBody}}};
    for (const auto& read : reads) {
        SCOPED_TRACE(read.what);
        reopen();  // the first read is the file's, the second the cache's
        keepSummaries();
        for (int time = 0; time < 2; ++time) {
            YxIntArrayMap answer(store->getRecord(id, templateOf(read.keys)));
            ASSERT_FALSE(answer.isNull());
            YxString(answer.get(kSubject)).append(u" (changed by its reader)");
            // The map itself is the reader's too: an entry replaced, one added.
            answer.put(kFlagged, YxString(u"replaced by its reader"));
            answer.put(kThread, YxString(u"added by its reader"));
            const YxIntArrayMap next(store->getRecord(id, templateOf({kSubject, kReceived, kFlagged})));
            EXPECT_EQ(fields(fieldsOf(next, {kSubject, kReceived, kFlagged})), fields(expected)) << "read " << time;
            EXPECT_FALSE(next.containsKey(kThread)) << "read " << time;
        }
    }
}

// A field cached but not summarised would read as absent from a summary: then the summary
// still answers, but the cache is left to whole records.
TEST_F(SimpleDbSummary, ACacheOfMoreFieldsIsNotFilledFromASummary)
{
    openIndexed();
    keepSummaries();
    const int64_t id = add(mailRecord(5));
    reopen();
    keepSummaries();
    store->getFieldCache().addCachedField(kSize);
    EXPECT_EQ(fields(store->getRecord(id, templateOf({kSubject}))), fields(fieldsOf(mailRecord(5), {kSubject})));
    EXPECT_EQ(fields(store->getRecord(id, templateOf({kSize}))), fields(fieldsOf(mailRecord(5), {kSize})));
    EXPECT_EQ(store->getWholeRecordReads(), 1u) << "the size came from the record, not a summary's gap";
}

TEST_F(SimpleDbSummary, ARecordThatIsNoMapHasNoSummaryAndIsReadWhole)
{
    store = open();
    ASSERT_NE(store, nullptr);
    keepSummaries();
    YxObjectList list;
    list.addInt(7);
    const int64_t id = add(list);
    EXPECT_EQ(rows("summary"), (std::vector<std::string>{"integrity ok", "1 null"}));
    EXPECT_TRUE(store->getRecord(id, templateOf({kSubject})).equals(list));
    EXPECT_EQ(store->getWholeRecordReads(), 1u);
}

TEST_F(SimpleDbSummary, KeysAreKeptInTheFileOnceAndAtMost32)
{
    openIndexed();
    keepSummaries();
    reopen();
    EXPECT_EQ(store->getSummaryFieldCount(), 3);
    EXPECT_TRUE(store->isSummaryField(kReceived));
    EXPECT_FALSE(store->isSummaryField(kSize));
    // Keys the file lists already write nothing.
    Kwd::Host::WriteFaults::Reset();
    ASSERT_TRUE(store->addSummaryFields(kSummaryFields, 3));
    EXPECT_EQ(Kwd::Host::WriteFaults::Steps(), 0);
    EXPECT_EQ(tool("SELECT count(*) FROM mail_summary0;"), "3\n");

    std::vector<int32_t> many;
    for (int32_t key = 1; key <= 30; ++key)
        many.push_back(key);
    EXPECT_FALSE(store->addSummaryFields(many.data(), static_cast<int32_t>(many.size())));
    EXPECT_EQ(store->getSummaryFieldCount(), 3);
    EXPECT_EQ(tool("SELECT count(*) FROM mail_summary0;"), "3\n");
    many.resize(29);
    EXPECT_TRUE(store->addSummaryFields(many.data(), static_cast<int32_t>(many.size())));
    EXPECT_EQ(store->getSummaryFieldCount(), 32);
}

// A file of the layout before summaries (no summary column, no key table) opens with its
// records as they were; listing keys then summarises every row already there.
TEST_F(SimpleDbSummary, AStoreWrittenBeforeSummariesGetsTheColumnAndItsRowsSummaries)
{
    openIndexed();
    add(mailRecord(0));
    add(withoutFlag(1));
    delete store;
    store = nullptr;
    ASSERT_EQ(tool(kOldLayout), "");
    ASSERT_EQ(tool(".tables"), "mail_info0   mail_table0\n");
    const std::vector<std::string> records = rows();

    reopen();
    EXPECT_EQ(rows(), records);
    EXPECT_EQ(rows("summary"), (std::vector<std::string>{"integrity ok", "1 null", "2 null"}));
    EXPECT_EQ(tool("SELECT name FROM sqlite_master WHERE type = 'trigger';"), "mail_summary_stale0\n");
    EXPECT_EQ(store->getSummaryFieldCount(), 0);
    EXPECT_EQ(fields(store->getRecord(1, templateOf({kSubject}))), fields(fieldsOf(mailRecord(0), {kSubject})));
    EXPECT_EQ(store->getWholeRecordReads(), 1u) << "no key listed: the record answers";

    keepSummaries();
    EXPECT_EQ(rows("summary"), expectedSummaries({{1, mailRecord(0)}, {2, withoutFlag(1)}}));
    EXPECT_EQ(rows(), records);
    reopen();
    keepSummaries();
    EXPECT_EQ(fields(store->getRecord(2, templateOf({kSubject, kFlagged}))),
              fields(fieldsOf(withoutFlag(1), {kSubject, kFlagged})));
    EXPECT_EQ(store->getWholeRecordReads(), 0u);
    // The engine of before reads the records it wrote: the object column is untouched.
    EXPECT_TRUE(store->getRecord(1, YxObject()).equals(mailRecord(0)));
}

// Opening a file of the old layout adds its column and table in the open's own transaction:
// a failure at any of its write steps leaves the file as it was, and the next open succeeds.
TEST_F(SimpleDbSummary, AFailedOpenOfAStoreWrittenBeforeSummariesLeavesItAsItWas)
{
    openIndexed();
    add(mailRecord(0));
    delete store;
    store = nullptr;
    ASSERT_EQ(tool(kOldLayout), "");
    const std::string old = tool(".dump");
    std::filesystem::copy_file(hostFile(), hostFile() + ".old");

    Kwd::Host::WriteFaults::Reset();
    delete open(0, false);
    const long steps = Kwd::Host::WriteFaults::Steps();
    ASSERT_GT(steps, 1);
    for (long step = 1; step <= steps; ++step) {
        SCOPED_TRACE("failure at write step " + std::to_string(step) + " of " + std::to_string(steps));
        std::filesystem::copy_file(hostFile() + ".old", hostFile(), std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(hostFile() + "-journal");
        Kwd::Host::WriteFaults::Reset();
        Kwd::Host::WriteFaults::FailAt(step);
        YxSimpleDb* opened = nullptr;
        const YxResult result = YxSimpleDb::open(path(), false, 0, &opened);
        Kwd::Host::WriteFaults::Reset();
        delete opened;
        EXPECT_TRUE(yx::failed(result));
        EXPECT_EQ(tool(".dump"), old);
    }
    reopen();
    EXPECT_TRUE(store->getRecord(1, YxObject()).equals(mailRecord(0)));
}

// An engine of before writes a record without knowing its summary (its UPDATE names the
// object and index columns only): the file itself forgets that row's summary, so a later
// read goes to the record rather than answer the fields it had before.
TEST_F(SimpleDbSummary, ARecordWrittenByAnEngineOfBeforeIsNotAnsweredByItsOldSummary)
{
    openIndexed();
    keepSummaries();
    const int64_t kept = add(mailRecord(0));
    const int64_t rewritten = add(mailRecord(1));
    add(mailRecord(2, u"the new one"));
    delete store;
    store = nullptr;
    // The older engine's update: object and index columns, as its statement names them.
    ASSERT_EQ(tool("UPDATE mail_table0 SET object = (SELECT object FROM mail_table0 WHERE rowid = 3) "
                   "WHERE rowid = 2;"),
              "");
    std::vector<std::string> summaries = expectedSummaries({{1, mailRecord(0)}, {3, mailRecord(2, u"the new one")}});
    summaries.insert(summaries.begin() + 2, "2 null");
    EXPECT_EQ(rows("summary"), summaries);
    reopen();
    keepSummaries();
    EXPECT_EQ(fields(store->getRecord(rewritten, templateOf({kSubject, kReceived}))),
              fields(fieldsOf(mailRecord(2, u"the new one"), {kSubject, kReceived})));
    EXPECT_EQ(store->getWholeRecordReads(), 1u);
    EXPECT_EQ(fields(store->getRecord(kept, templateOf({kSubject}))), fields(fieldsOf(mailRecord(0), {kSubject})));
    EXPECT_EQ(store->getWholeRecordReads(), 1u) << "a row the older engine left alone keeps its summary";
    // This engine's own update writes the summary again.
    ASSERT_TRUE(store->updateRecord(rewritten, mailRecord(7, u"again")));
    EXPECT_EQ(
        rows("summary"),
        expectedSummaries({{1, mailRecord(0)}, {2, mailRecord(7, u"again")}, {3, mailRecord(2, u"the new one")}}));
}

}  // namespace
