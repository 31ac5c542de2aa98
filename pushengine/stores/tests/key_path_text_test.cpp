// A key path's column text both ways, and storing a value at a path (making maps on the way),
// with memory running out at each step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "yx/base/maps.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/stores/key_path.h"

namespace key_path_text_test {

using Ids = std::vector<uint32_t>;

Ids idsOf(const YxKeyPath& path)
{
    Ids ids;
    for (int32_t i = 0; i < path.getLength(); ++i)
        ids.push_back(path.getAt(i));
    return ids;
}

YxKeyPath pathOf(const Ids& ids)
{
    YxKeyPath path;
    for (uint32_t id : ids)
        path.add(id);
    return path;
}

TEST(KeyPathText, ReadsEachIdAsUnderscoreAndDecimalAndBackAgain)
{
    struct Row {
        Ids ids;
        const char* text;
    };
    const Row rows[] = {
        {{}, ""},
        {{0x101801}, "_1054721"},
        {{0}, "_0"},
        {{0x100C01, 3, 0xFFFFFFFEu}, "_1051649_3_4294967294"},
        {{0xFFFFFFFFu}, "_4294967295"},
    };
    for (const Row& row : rows) {
        const YxKeyPath path = pathOf(row.ids);
        EXPECT_EQ(yx::test::narrow(path.toString().c_str()), row.text);
        YxKeyPath back(7u);
        ASSERT_EQ(YxKeyPath::createFromString(path.toString(), back), yx::kOk) << row.text;
        EXPECT_EQ(idsOf(back), row.ids) << row.text;
    }
}

TEST(KeyPathText, AppendsToTheTextItIsGiven)
{
    YxString column(u"key");
    ASSERT_EQ(YxKeyPath(5, 7, -1).toString(column), yx::kOk);
    EXPECT_EQ(yx::test::narrow(column.c_str()), "key_5_7");
}

TEST(KeyPathText, RefusesTextThatIsNoPath)
{
    const char16_t* rows[] = {
        u"1054721", u"_", u"__5", u"_5_", u"_12a", u"_ 5", u"_-1", u"_4294967296", u"_99999999999999999999", u"key_5"};
    for (const char16_t* text : rows) {
        YxKeyPath path(9u);
        EXPECT_EQ(YxKeyPath::createFromString(YxString(text), path), yx::kInvalidParameter) << yx::test::narrow(text);
    }
}

TEST(KeyPathText, ShortOfMemoryLeavesTheTextAsItWas)
{
    const YxKeyPath path(0x101801, 0x101802, 0x101803, -1);
    yx::test::runWithEachAllocationFailingAlone([&] {
        YxString text(u"key");
        const std::string before = yx::test::narrow(text.c_str());
        const YxResult r = path.toString(text);
        const std::string got = yx::test::narrow(text.c_str());
        EXPECT_EQ(got, r == yx::kOk ? before + "_1054721_1054722_1054723" : before);
    });
}

TEST(KeyPathPut, StoresAtOneKeyAndWalksOrMakesMapsBelow)
{
    YxIntArrayMap record;
    record.putInt(1, 10);
    record.putInt(2, 20);  // not a map: replaced by one on the way down
    YxIntArrayMap inner;
    inner.putInt(7, 70);
    record.put(3, inner);

    ASSERT_EQ(YxKeyPath::put(record, YxKeyPath(1u), YxInteger(11)), yx::kOk);
    ASSERT_EQ(YxKeyPath::put(record, YxKeyPath(2, 5, -1), YxInteger(25)), yx::kOk);
    ASSERT_EQ(YxKeyPath::put(record, YxKeyPath(3, 8, -1), YxInteger(38)), yx::kOk);
    ASSERT_EQ(YxKeyPath::put(record, YxKeyPath(4, 5, 6, -1), YxInteger(456)), yx::kOk);
    ASSERT_EQ(YxKeyPath::put(record, YxKeyPath(), YxInteger(99)), yx::kOk);

    EXPECT_EQ(record.getInt(1, 0), 11);
    EXPECT_EQ(yx::test::text(YxKeyPath::extract(record, YxKeyPath(2, 5, -1))), "25");
    EXPECT_EQ(YxIntArrayMap(record.get(3)).getInt(7, 0), 70) << "the existing map is walked, not replaced";
    EXPECT_EQ(YxIntArrayMap(record.get(3)).getInt(8, 0), 38);
    EXPECT_EQ(yx::test::text(YxKeyPath::extract(record, YxKeyPath(4, 5, 6, -1))), "456");
    EXPECT_EQ(record.getCount(), 4) << "an empty path stores nothing";
}

TEST(KeyPathPut, StoresACloneNotTheCallersValue)
{
    YxIntArrayMap record;
    YxString subject(u"Invoice");
    ASSERT_EQ(YxKeyPath::put(record, YxKeyPath(1, 2, -1), subject), yx::kOk);
    subject.append(u" changed");
    EXPECT_EQ(yx::test::narrow(YxString(YxKeyPath::extract(record, YxKeyPath(1, 2, -1))).c_str()), "Invoice");
}

TEST(KeyPathPut, ShortOfMemoryAnswersOutOfMemoryOrStoresTheValue)
{
    const YxString deep(u"deep");
    int failures = 0;
    const int runs = yx::test::runWithEachAllocationFailingAlone([&] {
        YxIntArrayMap record;
        const YxResult r = YxKeyPath::put(record, YxKeyPath(1, 2, 3, -1), deep);
        const YxObject stored = YxKeyPath::extract(record, YxKeyPath(1, 2, 3, -1));
        if (r == yx::kOk) {
            EXPECT_EQ(yx::test::narrow(YxString(stored).c_str()), "deep");
        } else {
            EXPECT_EQ(r, yx::kOutOfMemory);
            ++failures;
        }
    });
    EXPECT_GT(runs, 3);
    EXPECT_GT(failures, 0);
}

}  // namespace key_path_text_test
