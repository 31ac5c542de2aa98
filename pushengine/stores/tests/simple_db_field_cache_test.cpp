// The object database's field cache: which fields it keeps, what a read answers and what it
// leaves to the database, the recency list under a limit, and memory running out while a
// row is cached.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "store_fixture.h"
#include "value_json.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/stores/simple_db_field_cache.h"

namespace simple_db_field_cache_test {

constexpr int32_t kSubject = 0x101801;
constexpr int32_t kSender = 0x101802;
constexpr int32_t kBody = 0x101803;  // never cached

YxIntArrayMap mail(const char16_t* subject, const char16_t* sender = nullptr)
{
    YxIntArrayMap record;
    record.put(kSubject, YxString(subject));
    if (sender)
        record.put(kSender, YxString(sender));
    record.put(kBody, YxString(u"a long body"));
    return record;
}

std::string textAt(const YxIntArrayMap& map, int32_t key)
{
    const YxObject value = map.get(key);
    return value.isNull() ? "<none>" : yx::test::narrow(YxString(value).c_str());
}

YxIntArrayMap templateOf(std::vector<int32_t> keys)
{
    YxIntArrayMap wanted;
    for (int32_t key : keys)
        wanted.put(key, YxObject());
    return wanted;
}

struct FieldCache : ::testing::Test {
    FieldCache()
    {
        cache.addCachedField(kSubject);
        cache.addCachedField(kSender);
    }
    YxSimpleDbDataStoreFieldCache cache;
};

TEST_F(FieldCache, KeepsOnlyTheCachedFieldsOfARecord)
{
    EXPECT_TRUE(cache.isCachedField(kSubject));
    EXPECT_FALSE(cache.isCachedField(kBody));
    ASSERT_EQ(cache.addCachedField(kSubject), yx::kOk) << "a second registration is no change";

    ASSERT_EQ(cache.updateRecordData(7, mail(u"Hello", u"ann")), yx::kOk);
    const YxIntArrayMap entry(cache.get(7));
    EXPECT_EQ(entry.getCount(), 2);
    EXPECT_EQ(textAt(entry, kSubject), "Hello");
    EXPECT_EQ(textAt(entry, kSender), "ann");
    EXPECT_FALSE(entry.containsKey(kBody));

    // Written again without a sender: the cached sender goes too.
    ASSERT_EQ(cache.updateRecordData(7, mail(u"Re: Hello")), yx::kOk);
    EXPECT_EQ(textAt(YxIntArrayMap(cache.get(7)), kSubject), "Re: Hello");
    EXPECT_FALSE(YxIntArrayMap(cache.get(7)).containsKey(kSender));
}

TEST_F(FieldCache, AnswersTheTemplatesCachedKeysAndNamesTheRestMissing)
{
    ASSERT_EQ(cache.updateRecordData(3, mail(u"Hello")), yx::kOk);

    YxIntArrayMap missing;
    const YxIntArrayMap answer = cache.getRecordData(3, templateOf({kSubject, kSender, kBody}), missing);
    ASSERT_FALSE(answer.isNull());
    EXPECT_EQ(answer.getCount(), 1) << "the record has no sender: skipped, not missing";
    EXPECT_EQ(textAt(answer, kSubject), "Hello");
    EXPECT_EQ(missing.getCount(), 1);
    EXPECT_TRUE(missing.containsKey(kBody));
    EXPECT_TRUE(missing.get(kBody).isNull());

    YxIntArrayMap none;
    EXPECT_TRUE(cache.getRecordData(4, templateOf({kSubject}), none).isNull()) << "a row not cached";
    EXPECT_EQ(none.getCount(), 0);
}

TEST_F(FieldCache, HandsOutCopiesThatDoNotChangeTheCache)
{
    YxIntArrayMap record = mail(u"Hello");
    ASSERT_EQ(cache.updateRecordData(3, record), yx::kOk);
    YxString(record.get(kSubject)).append(u" (changed by the caller)");

    YxIntArrayMap missing;
    YxString(cache.getRecordData(3, templateOf({kSubject}), missing).get(kSubject)).append(u"!");
    YxString(cache.getFieldData(3, kSubject)).append(u"?");
    EXPECT_EQ(yx::test::narrow(YxString(cache.getFieldData(3, kSubject)).c_str()), "Hello");
    EXPECT_TRUE(cache.getFieldData(3, kBody).isNull());
    EXPECT_TRUE(cache.getFieldData(99, kSubject).isNull());
}

// Values inside maps and lists are the reader's own too: changing one of them, or the
// record the cache was given, at any depth leaves what the cache answers next as it was.
TEST_F(FieldCache, ValuesInsideMapsAndListsAreCopiesToo)
{
    const auto sender = [] {
        YxIntArrayMap address;
        address.put(1, YxString(u"ann@example.org"));
        address.putInt(2, 7);
        YxObjectList names;
        names.add(YxString(u"Ann"));
        names.add(YxBoolean(true));
        address.put(3, names);
        return address;
    };
    const std::string before = yx::test::toJson(sender());
    const struct {
        const char* what;
        std::function<void(YxIntArrayMap&)> change;
    } changes[] = {
        {"a text in the map", [](YxIntArrayMap& m) { YxString(m.get(1)).append(u"!"); }},
        {"an entry of the map", [](YxIntArrayMap& m) { m.putInt(2, 8); }},
        {"a text in the list", [](YxIntArrayMap& m) { YxString(YxObjectList(m.get(3)).getAt(0)).append(u"!"); }},
        {"an element of the list", [](YxIntArrayMap& m) { YxObjectList(m.get(3)).add(YxInteger(9)); }},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        YxIntArrayMap record;
        record.put(kSender, sender());
        ASSERT_EQ(cache.updateRecordData(5, record), yx::kOk);
        YxIntArrayMap given(record.get(kSender));
        change.change(given);
        YxIntArrayMap missing;
        YxIntArrayMap handedOut(cache.getRecordData(5, templateOf({kSender}), missing).get(kSender));
        ASSERT_FALSE(handedOut.isNull());
        EXPECT_EQ(yx::test::toJson(handedOut), before) << "the cache took the writer's value";
        change.change(handedOut);
        YxIntArrayMap fieldOut(cache.getFieldData(5, kSender));
        change.change(fieldOut);
        EXPECT_EQ(yx::test::toJson(cache.getRecordData(5, templateOf({kSender}), missing).get(kSender)), before);
    }
}

// Rows cached before a field was registered lack it, though their records may hold it: they
// must not answer as records without that field.
TEST_F(FieldCache, AFieldRegisteredLaterIsNeverAnsweredAsMissingFromOlderRows)
{
    ASSERT_EQ(cache.updateRecordData(4, mail(u"Hello")), yx::kOk);
    ASSERT_EQ(cache.addCachedField(kBody), yx::kOk);
    YxIntArrayMap missing;
    EXPECT_TRUE(cache.getRecordData(4, templateOf({kSubject, kBody}), missing).isNull());
    ASSERT_EQ(cache.updateRecordData(4, mail(u"Hello")), yx::kOk);
    EXPECT_EQ(textAt(cache.getRecordData(4, templateOf({kSubject, kBody}), missing), kBody), "a long body");
    // A field registered again changes nothing.
    ASSERT_EQ(cache.addCachedField(kBody), yx::kOk);
    EXPECT_EQ(textAt(cache.getRecordData(4, templateOf({kBody}), missing), kBody), "a long body");
    EXPECT_EQ(missing.getCount(), 0);
}

TEST_F(FieldCache, CachesOnlyMapsAndRowsThatFitItsKeys)
{
    YxObjectList list;
    list.addInt(1);
    ASSERT_EQ(cache.updateRecordData(5, list), yx::kOk);
    ASSERT_EQ(cache.updateRecordData(6, YxObject()), yx::kOk);
    ASSERT_EQ(cache.updateRecordData(int64_t{1} << 32, mail(u"far")), yx::kOk);
    EXPECT_EQ(cache.getCount(), 0);
    YxIntArrayMap missing;
    EXPECT_TRUE(cache.getRecordData(int64_t{1} << 32, templateOf({kSubject}), missing).isNull())
        << "row 2^32 must not answer as row 0";
    EXPECT_EQ(cache.getLRUPosition(int64_t{1} << 32), -1);
}

TEST_F(FieldCache, RemovesOneRowOrAll)
{
    cache.setLimit(10);
    for (int64_t row = 1; row <= 3; ++row)
        ASSERT_EQ(cache.updateRecordData(row, mail(u"m")), yx::kOk);
    cache.removeRecordData(2);
    EXPECT_TRUE(cache.get(2).isNull());
    EXPECT_EQ(cache.getLRUPosition(2), -1);
    EXPECT_EQ(cache.getLRUPosition(3), 1);
    cache.removeRecordData(42);  // nothing there: nothing happens

    cache.removeAllRecordData();
    EXPECT_EQ(cache.getCount(), 0);
    EXPECT_EQ(cache.getLRUPosition(1), -1);
    EXPECT_TRUE(cache.isCachedField(kSubject)) << "the fields and the limit stay";
    EXPECT_EQ(cache.getLimit(), 10);
}

TEST_F(FieldCache, WithoutALimitKeepsEveryRowAndNoRecencyList)
{
    EXPECT_EQ(cache.getLimit(), YxSimpleDbDataStoreFieldCache::kNoLimit);
    for (int64_t row = 1; row <= 150; ++row)
        ASSERT_EQ(cache.updateRecordData(row, mail(u"m")), yx::kOk);
    EXPECT_EQ(cache.getCount(), 150);
    EXPECT_EQ(cache.getLRUPosition(1), -1);
    ASSERT_EQ(cache.updateLRU(1, true), yx::kOk);
    EXPECT_EQ(cache.getLRUPosition(1), -1);
}

TEST_F(FieldCache, TheRecencyListMovesARowToTheEndAndForgetsItOnRequest)
{
    cache.setLimit(5);
    struct Step {
        const char* what;
        void (*apply)(YxSimpleDbDataStoreFieldCache&);
        std::vector<int64_t> order;  // oldest first
    };
    const Step steps[] = {
        {"new rows are appended",
         [](YxSimpleDbDataStoreFieldCache& c) {
             for (int64_t row : {10, 20, 30})
                 c.updateLRU(row, true);
         },
         {10, 20, 30}},
        {"an old row moves to the end", [](YxSimpleDbDataStoreFieldCache& c) { c.updateLRU(10, false); }, {20, 30, 10}},
        {"taken out from the middle", [](YxSimpleDbDataStoreFieldCache& c) { c.removeFromLRU(30); }, {20, 10}},
        {"taking out an absent row changes nothing",
         [](YxSimpleDbDataStoreFieldCache& c) { c.removeFromLRU(77); },
         {20, 10}},
        {"moving an absent row appends it",
         [](YxSimpleDbDataStoreFieldCache& c) { c.updateLRU(40, false); },
         {20, 10, 40}},
    };
    for (const Step& step : steps) {
        step.apply(cache);
        for (size_t i = 0; i < step.order.size(); ++i)
            EXPECT_EQ(cache.getLRUPosition(step.order[i]), static_cast<int32_t>(i)) << step.what;
    }
    EXPECT_EQ(cache.getLRUPosition(30), -1);
}

TEST_F(FieldCache, WithALimitOf100KeepsThe100LatestAndAReadRenewsARow)
{
    cache.setLimit(100);
    for (int64_t row = 1; row <= 100; ++row)
        ASSERT_EQ(cache.updateRecordData(row, mail(u"m")), yx::kOk);
    EXPECT_EQ(cache.getLRUPosition(1), 0);

    // Reading the oldest makes it the most recent: the next new row pushes out row 2.
    YxIntArrayMap missing;
    ASSERT_FALSE(cache.getRecordData(1, templateOf({kSubject}), missing).isNull());
    EXPECT_EQ(cache.getLRUPosition(1), 99);
    ASSERT_EQ(cache.updateRecordData(101, mail(u"m")), yx::kOk);
    EXPECT_EQ(cache.getCount(), 100);
    EXPECT_FALSE(cache.get(1).isNull());
    EXPECT_TRUE(cache.get(2).isNull());
    EXPECT_EQ(cache.getLRUPosition(2), -1);

    // Writing a cached row again renews it too.
    ASSERT_EQ(cache.updateRecordData(3, mail(u"again")), yx::kOk);
    ASSERT_EQ(cache.updateRecordData(102, mail(u"m")), yx::kOk);
    EXPECT_FALSE(cache.get(3).isNull());
    EXPECT_TRUE(cache.get(4).isNull());

    // A thousand more: still the hundred latest, oldest first.
    for (int64_t row = 1000; row < 2000; ++row)
        ASSERT_EQ(cache.updateRecordData(row, mail(u"m")), yx::kOk);
    EXPECT_EQ(cache.getCount(), 100);
    EXPECT_EQ(cache.getLRUPosition(1900), 0);
    EXPECT_EQ(cache.getLRUPosition(1999), 99);
    EXPECT_TRUE(cache.get(1899).isNull());
}

TEST_F(FieldCache, LoweringTheLimitDropsTheOldestAndNoLimitForgetsTheList)
{
    cache.setLimit(10);
    for (int64_t row = 1; row <= 10; ++row)
        ASSERT_EQ(cache.updateRecordData(row, mail(u"m")), yx::kOk);
    cache.setLimit(3);
    EXPECT_EQ(cache.getCount(), 3);
    EXPECT_FALSE(cache.get(8).isNull());
    EXPECT_TRUE(cache.get(7).isNull());
    cache.setLimit(0);
    EXPECT_EQ(cache.getCount(), 0);
    ASSERT_EQ(cache.updateRecordData(11, mail(u"m")), yx::kOk);
    EXPECT_EQ(cache.getCount(), 0) << "a limit of 0 keeps nothing";

    cache.setLimit(-5);
    EXPECT_EQ(cache.getLimit(), YxSimpleDbDataStoreFieldCache::kNoLimit);
    ASSERT_EQ(cache.updateRecordData(12, mail(u"m")), yx::kOk);
    EXPECT_EQ(cache.getLRUPosition(12), -1);
    EXPECT_FALSE(cache.get(12).isNull());
}

TEST_F(FieldCache, ShortOfMemoryARowIsCachedWholeOrNotAtAll)
{
    cache.setLimit(2);
    ASSERT_EQ(cache.updateRecordData(1, mail(u"old", u"ann")), yx::kOk);
    const YxIntArrayMap record = mail(u"new", u"bob");
    int failures = 0;
    yx::test::runWithEachAllocationFailingAlone([&] {
        const YxResult r = cache.updateRecordData(2, record);
        const YxIntArrayMap entry(cache.get(2));
        if (r == yx::kOk) {
            EXPECT_EQ(textAt(entry, kSubject), "new");
            EXPECT_EQ(textAt(entry, kSender), "bob");
            EXPECT_EQ(cache.getLRUPosition(2), 1);
        } else {
            EXPECT_EQ(r, yx::kOutOfMemory);
            EXPECT_TRUE(entry.isNull());
            EXPECT_EQ(cache.getLRUPosition(2), -1);
            ++failures;
        }
        EXPECT_EQ(textAt(YxIntArrayMap(cache.get(1)), kSubject), "old") << "the other row stays";
        cache.removeRecordData(2);
    });
    EXPECT_GT(failures, 0);
}

TEST_F(FieldCache, ShortOfMemoryAReadAnswersWholeOrNothing)
{
    ASSERT_EQ(cache.updateRecordData(1, mail(u"Hello", u"ann")), yx::kOk);
    const YxIntArrayMap wanted = templateOf({kSubject, kSender, kBody});
    int failures = 0;
    yx::test::runWithEachAllocationFailingAlone([&] {
        YxIntArrayMap missing;
        const YxIntArrayMap answer = cache.getRecordData(1, wanted, missing);
        if (answer.isNull()) {
            ++failures;  // the caller reads the record from the database
            return;
        }
        EXPECT_EQ(textAt(answer, kSubject), "Hello");
        EXPECT_EQ(textAt(answer, kSender), "ann");
        EXPECT_TRUE(missing.containsKey(kBody));
    });
    EXPECT_GT(failures, 0);
}

}  // namespace simple_db_field_cache_test
