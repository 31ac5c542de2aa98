// The in-memory query judged by a Python model of the conditions: seeded records, chains
// (one operator or mixed) and trees; the ids each keeps, in their order and page, must be
// the model's. YX_QUERY_CASES sets how many cases of each kind run (default 400).
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "python_judge.h"
#include "store_fixture.h"
#include "wire_bytes.h"
#include "yx/base/scalars.h"
#include "yx/sync/sync_keys.h"

namespace yx::test {
namespace {

int caseCount()
{
    const char* n = std::getenv("YX_QUERY_CASES");
    return n ? std::atoi(n) : 400;
}

class Seeded {
public:
    explicit Seeded(uint32_t seed) : random_(seed) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    // A value as records and given values hold them: integers, a short, texts in several
    // cases with prefixes of each other, a boolean, or nothing.
    YxObject value()
    {
        static const char16_t* const kTexts[] = {
            u"alpha", u"Alpha",         u"ALPHABET",      u"al", u"beta", u"Be", u"",
            u"gamma", u"\u00e9t\u00e9", u"\u00c9T\u00c9", u"a_b"};
        switch (pick(8)) {
            case 0: return YxObject();
            case 1: return YxShort(static_cast<int16_t>(pick(4)));
            case 2: return YxBoolean(pick(2) == 1);
            case 3:
            case 4: return YxString(kTexts[pick(11)]);
            default: return YxInteger(pick(6));
        }
    }

    YxObjectList records(int count)
    {
        YxObjectList list;
        for (int i = 0; i < count; ++i) {
            YxIntArrayMap record;
            record.putInt(Yx_KEY_SYNC_ID, i + 1);
            for (int32_t key = 10; key <= 11; ++key)
                if (const YxObject v = value(); !v.isNull())
                    record.put(key, v);
            YxIntArrayMap nested;
            nested.put(1, value());
            YxObjectList inner;
            for (int n = pick(4); n > 0; --n)
                inner.add(value());
            nested.put(2, inner);
            if (pick(5))
                record.put(12, nested);
            list.add(record);
        }
        return list;
    }

    YxKeyPath path()
    {
        switch (pick(8)) {
            case 0: return YxKeyPath(10u);
            case 1: return YxKeyPath(11u);
            case 2: return YxKeyPath(12, 1, -1);
            case 3: return YxKeyPath(12, 2, 0, -1);
            case 4: return YxKeyPath(12, 2, 1, -1);
            case 5: return YxKeyPath(12u);
            case 6: return YxKeyPath(14u);
            default: return YxKeyPath(static_cast<uint32_t>(Yx_KEY_SYNC_ID));
        }
    }

    uint8_t op() { return static_cast<uint8_t>(pick(20) == 0 ? 7 : pick(7)); }

    std::vector<YxCondition> chain()
    {
        std::vector<YxCondition> elements(static_cast<size_t>(1 + pick(4)));
        const int style = pick(3);  // all AND, all OR, mixed
        for (size_t i = 0; i < elements.size(); ++i) {
            elements[i].path = path();
            elements[i].comparison = YxComparisonOperator(op());
            elements[i].value = value();
            elements[i].logicalOperator =
                i + 1 == elements.size() ? 0 : static_cast<uint8_t>(style == 2 ? 1 + pick(2) : 1 + style);
        }
        return elements;
    }

    uint32_t sortKey()
    {
        static const uint32_t kKeys[] = {0, 0, 10, 11, 12, static_cast<uint32_t>(Yx_KEY_SYNC_ID), 99};
        return kKeys[pick(7)];
    }

    // A random tree and its description for the model.
    YxObjectTestExpression* tree(int depth, YxObjectList& described)
    {
        if (depth == 0 || pick(3) == 0) {
            const YxKeyPath p = path();
            const uint8_t o = op();
            const YxObject v = value();
            described.addInt(0);
            described.add(pathList(p));
            described.addInt(o);
            described.add(v);
            return new YxObjectComparison(p, v, o);
        }
        const uint8_t logical = static_cast<uint8_t>(pick(5));
        auto* group = new YxObjectTestCondition(logical);
        YxObjectList children;
        for (int n = pick(4); n > 0; --n) {
            YxObjectList child;
            YxObjectTestExpression* e = tree(depth - 1, child);
            group->addExpression(e);
            e->release();
            children.add(child);
        }
        described.addInt(1);
        described.addInt(logical);
        described.add(children);
        return group;
    }

    static YxObjectList pathList(const YxKeyPath& p)
    {
        YxObjectList ids;
        for (int32_t i = 0; i < p.getLength(); ++i)
            ids.addInt(static_cast<int32_t>(p.getAt(i)));
        return ids;
    }

    static YxObjectList describe(const std::vector<YxCondition>& chain)
    {
        YxObjectList elements;
        for (const YxCondition& c : chain) {
            YxObjectList e;
            e.add(pathList(c.path));
            e.addInt(c.comparison.getType());
            e.add(c.value);
            e.addInt(c.logicalOperator);
            elements.add(e);
        }
        return elements;
    }

private:
    std::mt19937 random_;
};

std::string joined(const std::vector<uint64_t>& ids)
{
    if (ids.empty())
        return "-";
    std::string text;
    for (uint64_t id : ids)
        text += (text.empty() ? "" : " ") + std::to_string(id);
    return text;
}

YxObjectList caseOf(int kind, const YxObjectList& records, const YxObject& condition, uint32_t sortKey, bool ascending,
                    int32_t start, int32_t limit)
{
    YxObjectList c;
    c.addInt(kind);
    c.add(records);
    c.add(condition);
    c.addInt(static_cast<int32_t>(sortKey));
    c.add(YxBoolean(ascending));
    c.addInt(start);
    c.addInt(limit);
    return c;
}

void load(MemoryDatabase& database, const YxObjectList& records)
{
    database.items.clear();
    for (uint32_t i = 0; i < records.getSize(); ++i)
        database.items[i + 1] = YxSyncItemData(records.getAt(i));
}

std::vector<uint64_t> accepted(YxObjectTestExpression* tree, const YxObjectList& records)
{
    std::vector<uint64_t> ids;
    for (uint32_t i = 0; i < records.getSize(); ++i)
        if (tree->eval(records.getAt(i)))
            ids.push_back(i + 1);
    return ids;
}

TEST(QueryModel, ChainsOrderAndPagingEqualTheModels)
{
    Seeded seeded(0x92b);
    MemoryDatabase database;
    Held folder(1);
    std::vector<std::string> lines, ours;
    for (int n = caseCount(); n > 0; --n) {
        const YxObjectList records = seeded.records(seeded.pick(13));
        const bool withChain = seeded.pick(6) != 0;
        const std::vector<YxCondition> chain = withChain ? seeded.chain() : std::vector<YxCondition>();
        const uint32_t sortKey = seeded.sortKey();
        const bool ascending = seeded.pick(2) == 1;
        const int32_t start = seeded.pick(5) - 1;
        const int32_t limit = seeded.pick(6) - 1;
        load(database, records);
        ours.push_back(joined(
            idsOf(database.getItemList(folder, sortKey, ascending, withChain ? chain.data() : nullptr, start, limit))));
        lines.push_back(hexOf(caseOf(0, records, withChain ? YxObject(Seeded::describe(chain)) : YxObject(), sortKey,
                                     ascending, start, limit)));
    }
    const std::vector<std::string> model = askPython("condition_model.py", lines);
    ASSERT_EQ(model.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], model[i]) << "case " << i << ": " << lines[i];
}

TEST(QueryModel, TreesAndTheTreesOfChainsEqualTheModels)
{
    Seeded seeded(0x1120);
    std::vector<std::string> lines, ours;
    for (int n = caseCount(); n > 0; --n) {
        const YxObjectList records = seeded.records(1 + seeded.pick(10));
        YxObjectList described;
        YxObjectTestExpression* tree = seeded.tree(3, described);
        ours.push_back(joined(accepted(tree, records)));
        tree->release();
        lines.push_back(hexOf(caseOf(1, records, described, 0, true, 0, 0)));

        const std::vector<YxCondition> chain = seeded.chain();
        YxObjectTestCondition* grouped = YxObjectTestCondition::createFromYxConditionSet(chain.data());
        ASSERT_NE(grouped, nullptr);
        ours.push_back(joined(accepted(grouped, records)));
        grouped->release();
        lines.push_back(hexOf(caseOf(2, records, Seeded::describe(chain), 0, true, 0, 0)));
    }
    const std::vector<std::string> model = askPython("condition_model.py", lines);
    ASSERT_EQ(model.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(ours[i], model[i]) << "case " << i << ": " << lines[i];
}

}  // namespace
}  // namespace yx::test
