// Key paths, comparison operators, condition chains and trees: the rows of their rules, the
// grouping of a chain into a tree, and running out of memory while a tree is built.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/stores/key_path.h"
#include "yx/stores/query_conditions.h"
#include "store_fixture.h"
#include "yx/testing/failing_allocator.h"

namespace {

std::vector<uint32_t> idsOf(const YxKeyPath& path)
{
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < path.getLength(); ++i)
        ids.push_back(path.getAt(i));
    return ids;
}

using Ids = std::vector<uint32_t>;

TEST(KeyPath, IsBuiltFromItsIdsUpToTheEndMarker)
{
    EXPECT_EQ(idsOf(YxKeyPath(5, 7, -1)), (Ids{5, 7}));
    EXPECT_EQ(idsOf(YxKeyPath(1, 1, 0, -1)), (Ids{1, 1, 0}));
    EXPECT_EQ(idsOf(YxKeyPath(0x100C01u)), (Ids{0x100C01}));
    EXPECT_EQ(idsOf(YxKeyPath()), Ids{});
    const YxKeyPath original(3, 4, 5, -1);
    EXPECT_EQ(idsOf(YxKeyPath(original)), (Ids{3, 4, 5}));
}

TEST(KeyPath, AssignsAppendsAndInsertsInOrder)
{
    YxKeyPath path(1, 2, -1);
    path = YxKeyPath(7, 8, -1);
    EXPECT_EQ(idsOf(path), (Ids{7, 8}));
    const YxKeyPath& same = path;
    path = same;
    EXPECT_EQ(idsOf(path), (Ids{7, 8}));
    ASSERT_EQ(path.append(YxKeyPath(9u)), yx::kOk);
    EXPECT_EQ(idsOf(path), (Ids{7, 8, 9}));
    ASSERT_EQ(path.append(path), yx::kOk);
    EXPECT_EQ(idsOf(path), (Ids{7, 8, 9, 7, 8, 9}));

    struct Row {
        int32_t position;
        Ids expected;
    };
    const Row rows[] = {{0, {4, 5, 1, 2}}, {1, {1, 4, 5, 2}}, {2, {1, 2, 4, 5}}};
    for (const Row& row : rows) {
        YxKeyPath target(1, 2, -1);
        EXPECT_EQ(target.insert(YxKeyPath(4, 5, -1), row.position), yx::kOk);
        EXPECT_EQ(idsOf(target), row.expected) << "at " << row.position;
    }
    YxKeyPath self(1, 2, -1);
    EXPECT_EQ(self.insert(self, 1), yx::kOk);
    EXPECT_EQ(idsOf(self), (Ids{1, 1, 2, 2}));
    YxKeyPath target(1, 2, -1);
    EXPECT_EQ(target.insert(YxKeyPath(4u), 3), yx::kInvalidParameter);
    EXPECT_EQ(target.insert(YxKeyPath(4u), -1), yx::kInvalidParameter);
    EXPECT_EQ(idsOf(target), (Ids{1, 2}));
}

TEST(KeyPath, EqualsOnlyTheSameIdsInOrder)
{
    EXPECT_TRUE(YxKeyPath(1, 2, -1) == YxKeyPath(1, 2, -1));
    EXPECT_TRUE(YxKeyPath(1, 2, -1) != YxKeyPath(2, 1, -1));
    EXPECT_TRUE(YxKeyPath(1, 2, -1) != YxKeyPath(1, 2, 3, -1));
    EXPECT_TRUE(YxKeyPath() == YxKeyPath());
}

TEST(KeyPath, ExtractsThroughMapsAndLists)
{
    YxObjectList inner;
    inner.addInt(10);
    inner.addInt(11);
    YxIntArrayMap nested;
    nested.putInt(3, 33);
    YxIntArrayMap map;
    map.put(1, inner);
    map.put(2, nested);
    map.putInt(4, 44);
    YxObjectList single;
    single.addInt(5);

    struct Row {
        const char* what;
        YxObject value;
        YxKeyPath path;
        YxObject expected;  // null: nothing found
    };
    const Row rows[] = {
        {"a list's first element under a key", map, YxKeyPath(1, 0, -1), YxInteger(10)},
        {"a list's second element", map, YxKeyPath(1, 1, -1), YxInteger(11)},
        {"an index past the list", map, YxKeyPath(1, 2, -1), YxObject()},
        {"index 1 of a list of one", single, YxKeyPath(1u), YxObject()},
        {"index 0 of a list of one", single, YxKeyPath(0u), YxInteger(5)},
        {"a nested map's key", map, YxKeyPath(2, 3, -1), YxInteger(33)},
        {"an absent key", map, YxKeyPath(9u), YxObject()},
        {"past a scalar", map, YxKeyPath(4, 0, -1), YxObject()},
        {"an empty path gives the value", YxInteger(8), YxKeyPath(), YxInteger(8)},
        {"a text is no container", YxString(u"ab"), YxKeyPath(0u), YxObject()},
    };
    for (const Row& row : rows) {
        const YxObject found = YxKeyPath::extract(row.value, row.path);
        EXPECT_EQ(found.getType(), row.expected.getType()) << row.what;
        if (!row.expected.isNull()) {
            EXPECT_TRUE(found.equals(row.expected)) << row.what;
        }
    }
}

TEST(KeyPathList, CollectsATemplatesLeafPathsInKeyOrder)
{
    YxIntArrayMap deepest;
    deepest.putInt(5, 0);
    YxIntArrayMap middle;
    middle.putInt(3, 0);
    middle.put(4, deepest);
    YxIntArrayMap shape;
    shape.putInt(1, 0);
    shape.put(2, middle);
    shape.put(6, YxIntArrayMap());  // an empty map is a leaf
    shape.put(7, YxObjectList());   // so is a list

    YxKeyPathList paths;
    ASSERT_EQ(paths.add(static_cast<const YxObject&>(shape)), yx::kOk);
    std::vector<Ids> leaves;
    for (int32_t i = 0; i < paths.getCount(); ++i)
        leaves.push_back(idsOf(*paths.getAt(i)));
    EXPECT_EQ(leaves, (std::vector<Ids>{{1}, {2, 3}, {2, 4, 5}, {6}, {7}}));

    YxKeyPathList none;
    EXPECT_EQ(none.add(static_cast<const YxObject&>(YxInteger(3))), yx::kOk);
    EXPECT_EQ(none.add(YxObject()), yx::kOk);
    EXPECT_EQ(none.getCount(), 0);

    YxKeyPathList copy(paths);
    EXPECT_EQ(copy.getCount(), 5);
    EXPECT_TRUE(*copy.getAt(2) == *paths.getAt(2));
    EXPECT_NE(copy.getAt(2), paths.getAt(2));  // copies, not shared
    copy = none;
    EXPECT_EQ(copy.getCount(), 0);
    copy.add(paths);
    copy.add(copy);
    EXPECT_EQ(copy.getCount(), 10);
    const YxKeyPath one(8u);
    copy.add(&one);
    EXPECT_EQ(copy.add(static_cast<const YxKeyPath*>(nullptr)), yx::kInvalidParameter);
    EXPECT_EQ(copy.getCount(), 11);
    copy.freeData();
    EXPECT_EQ(copy.getCount(), 0);
}

TEST(KeyPathList, ShortOfMemoryFailsOrCollectsEveryPath)
{
    YxIntArrayMap middle;
    middle.putInt(3, 0);
    YxIntArrayMap shape;
    shape.putInt(1, 0);
    shape.put(2, middle);
    auto collect = [&] {
        YxKeyPathList paths;
        const YxResult r = paths.add(static_cast<const YxObject&>(shape));
        ASSERT_TRUE(r == yx::kOk || r == yx::kOutOfMemory);
        if (r == yx::kOk) {
            ASSERT_EQ(paths.getCount(), 2);
            EXPECT_EQ(idsOf(*paths.getAt(0)), Ids{1});
            EXPECT_EQ(idsOf(*paths.getAt(1)), (Ids{2, 3}));
        }
    };
    yx::testing::runOutOfMemoryAtEachStep(collect, [](bool) {});
    yx::test::runWithEachAllocationFailingAlone(collect);
}

struct OperatorRow {
    const char* what;
    YxObject item;
    YxObject given;
    uint8_t op;
    bool matches;
};

TEST(ComparisonOperator, FollowsItsTable)
{
    const OperatorRow rows[] = {
        {"prefix in other case", YxString(u"ALPHAbet"), YxString(u"alpha"), 6, true},
        {"prefix longer than the text", YxString(u"al"), YxString(u"alpha"), 6, false},
        {"prefix equal text", YxString(u"Alpha"), YxString(u"aLPHA"), 6, true},
        {"no prefix", YxString(u"beta"), YxString(u"alpha"), 6, false},
        {"an empty prefix is compared as a text", YxString(u"abc"), YxString(u""), 6, false},
        {"an empty prefix of an empty text", YxString(u""), YxString(u""), 6, true},
        {"prefix of integers is equal", YxInteger(3), YxInteger(3), 6, true},
        {"prefix of unequal integers", YxInteger(3), YxInteger(4), 6, false},
        {"texts equal in other case", YxString(u"Mail"), YxString(u"mAIL"), 2, true},
        {"texts ordered ignoring case", YxString(u"apple"), YxString(u"BANANA"), 1, true},
        {"only ASCII letters fold", YxString(u"\u00c9"), YxString(u"\u00e9"), 2, false},
        {"2 <= 3", YxInteger(2), YxInteger(3), 0, true},
        {"3 <= 3", YxInteger(3), YxInteger(3), 0, true},
        {"4 <= 3", YxInteger(4), YxInteger(3), 0, false},
        {"2 < 3", YxInteger(2), YxInteger(3), 1, true},
        {"3 < 3", YxInteger(3), YxInteger(3), 1, false},
        {"3 == 3", YxInteger(3), YxInteger(3), 2, true},
        {"3 == 4", YxInteger(3), YxInteger(4), 2, false},
        {"3 != 4", YxInteger(3), YxInteger(4), 3, true},
        {"3 != 3", YxInteger(3), YxInteger(3), 3, false},
        {"4 > 3", YxInteger(4), YxInteger(3), 4, true},
        {"3 > 3", YxInteger(3), YxInteger(3), 4, false},
        {"3 >= 3", YxInteger(3), YxInteger(3), 5, true},
        {"2 >= 3", YxInteger(2), YxInteger(3), 5, false},
        {"a short is not an integer", YxShort(3), YxInteger(3), 2, false},
        {"nor equal to one", YxShort(3), YxInteger(3), 3, true},
        {"a missing value equals a null", YxObject(), YxObject(), 2, true},
        {"a missing value is above a value", YxObject(), YxInteger(1), 4, true},
        {"a value is above a null", YxInteger(1), YxObject(), 4, true},
        {"operator 7 never, even when equal", YxInteger(3), YxInteger(3), 7, false},
        {"operator 7 never for texts", YxString(u"a"), YxString(u"a"), 7, false},
        {"operator 255 never", YxInteger(3), YxInteger(4), 255, false},
    };
    for (const OperatorRow& row : rows) {
        const YxComparisonOperator op(row.op);
        EXPECT_EQ(op.evaluate(row.item, row.given), row.matches) << row.what;
        EXPECT_EQ(op.compare(row.item, row.given) == 0, row.matches) << row.what;
    }
    EXPECT_EQ(YxComparisonOperator(7).compare(YxInteger(3), YxInteger(3)), -1);
}

YxIntArrayMap item(int32_t a, int32_t b)
{
    YxIntArrayMap map;
    map.putInt(1, a);
    map.putInt(2, b);
    return map;
}

YxCondition element(uint32_t key, int32_t value, uint8_t op, uint8_t logical)
{
    YxCondition c;
    c.path = YxKeyPath(key);
    c.comparison = YxComparisonOperator(op);
    c.value = YxInteger(value);
    c.logicalOperator = logical;
    return c;
}

TEST(ConditionChain, JoinsItsElementsByTheirOperators)
{
    struct Row {
        const char* what;
        std::vector<YxCondition> chain;
        bool matches;
    };
    // The item: key 1 is 1, key 2 is 2; key 3 absent.
    std::vector<Row> rows;
    rows.push_back({"one true element", {element(1, 1, 2, 0)}, true});
    rows.push_back({"one false element", {element(1, 9, 2, 0)}, false});
    rows.push_back({"OR: true then false", {element(1, 1, 2, 2), element(2, 9, 2, 0)}, true});
    rows.push_back({"OR: false then true", {element(1, 9, 2, 2), element(2, 2, 2, 0)}, true});
    rows.push_back({"OR: both false", {element(1, 9, 2, 2), element(2, 9, 2, 0)}, false});
    rows.push_back({"AND: both true", {element(1, 1, 2, 1), element(2, 2, 2, 0)}, true});
    rows.push_back({"AND: false first", {element(1, 9, 2, 1), element(2, 2, 2, 0)}, false});
    rows.push_back({"AND: false last", {element(1, 1, 2, 1), element(2, 9, 2, 0)}, false});
    // An AND short-cuts the chain: a false element before an OR fails it, where grouping
    // would have read (false AND true) OR true.
    rows.push_back(
        {"AND short-cut before an OR", {element(1, 9, 2, 1), element(2, 2, 2, 2), element(1, 1, 2, 0)}, false});
    // An OR short-cuts too: a true element before an AND passes it.
    rows.push_back(
        {"OR short-cut before an AND", {element(1, 1, 2, 2), element(2, 9, 2, 1), element(1, 9, 2, 0)}, true});
    rows.push_back({"a missing key is not equal", {element(3, 0, 2, 0)}, false});
    for (const Row& row : rows)
        EXPECT_EQ(YxCondition::matchesChain(row.chain.data(), item(1, 2)), row.matches) << row.what;
    EXPECT_TRUE(YxCondition::matchesChain(nullptr, item(1, 2)));
}

// Counts its own releases, so a test sees what the tree holds.
struct Probe : YxObjectTestExpression {
    explicit Probe(bool v) : value(v) {}
    bool eval(const YxObject&) override
    {
        ++evaluations;
        return value;
    }
    void accept(YxObjectTestVisitor*) override {}
    bool value;
    int evaluations = 0;
};

TEST(ObjectTestCondition, EvaluatesItsChildrenByItsOperator)
{
    struct Row {
        const char* what;
        uint8_t op;
        std::vector<bool> children;
        bool expected;
        int evaluatedUpTo;  // children evaluated before the answer
    };
    const Row rows[] = {
        {"AND of none", 1, {}, true, 0},
        {"AND all true", 1, {true, true}, true, 2},
        {"AND stops at false", 1, {false, true}, false, 1},
        {"none as AND", 0, {true, false}, false, 2},
        {"OR of none is true", 2, {}, true, 0},
        {"OR stops at true", 2, {true, false}, true, 1},
        {"OR all false", 2, {false, false}, false, 2},
        {"NOT of none", 3, {}, true, 0},
        {"NOT of false", 3, {false, false}, true, 2},
        {"NOT stops at true", 3, {false, true, false}, false, 2},
        {"operator 4 is true", 4, {false}, true, 0},
    };
    for (const Row& row : rows) {
        auto* tree = new YxObjectTestCondition(row.op);
        std::vector<Probe*> probes;
        for (bool v : row.children) {
            auto* probe = new Probe(v);
            tree->addExpression(probe);
            probe->release();  // the tree holds the only reference now
            probes.push_back(probe);
        }
        EXPECT_EQ(tree->eval(YxObject()), row.expected) << row.what;
        int evaluated = 0;
        for (Probe* p : probes)
            evaluated += p->evaluations;
        EXPECT_EQ(evaluated, row.evaluatedUpTo) << row.what;
        tree->release();
    }
}

TEST(ObjectTestCondition, HoldsAReferenceOnEachChild)
{
    auto* shared = new Probe(true);
    auto* tree = new YxObjectTestCondition(Yx_LOGICAL_AND, shared, nullptr);
    EXPECT_EQ(tree->getExpressionCount(), 1);
    EXPECT_EQ(shared->getRefCount(), 2);
    tree->addExpression(nullptr);
    EXPECT_EQ(tree->getExpressionCount(), 1);
    tree->release();
    EXPECT_EQ(shared->getRefCount(), 1);
    shared->release();
}

TEST(ObjectTestCondition, TurnsAChainIntoGroupsLeftToRight)
{
    EXPECT_EQ(YxObjectTestCondition::createFromYxConditionSet(nullptr), nullptr);

    // a AND b OR c: an OR group of (the AND group of a and b) and c.
    const YxCondition chain[] = {element(1, 1, 2, 1), element(2, 2, 3, 2), element(3, 3, 4, 0)};
    YxObjectTestCondition* tree = YxObjectTestCondition::createFromYxConditionSet(chain);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getLogicalOperator(), Yx_LOGICAL_OR);
    ASSERT_EQ(tree->getExpressionCount(), 2);
    auto* group = static_cast<YxObjectTestCondition*>(tree->getExpressionAt(0));
    EXPECT_EQ(group->getLogicalOperator(), Yx_LOGICAL_AND);
    ASSERT_EQ(group->getExpressionCount(), 2);
    const uint32_t keys[] = {1, 2};
    const uint8_t ops[] = {2, 3};
    for (int32_t i = 0; i < 2; ++i) {
        auto* leaf = static_cast<YxObjectComparison*>(group->getExpressionAt(i));
        EXPECT_TRUE(leaf->getKeyPath() == YxKeyPath(keys[i]));
        EXPECT_EQ(leaf->getOperator().getType(), ops[i]);
    }
    auto* last = static_cast<YxObjectComparison*>(tree->getExpressionAt(1));
    EXPECT_TRUE(last->getKeyPath() == YxKeyPath(3u));
    EXPECT_EQ(last->getOperator().getType(), 4);
    EXPECT_TRUE(last->getValue().equals(YxInteger(3)));
    tree->release();

    const YxCondition one[] = {element(1, 1, 2, 0)};
    tree = YxObjectTestCondition::createFromYxConditionSet(one);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->getLogicalOperator(), Yx_LOGICAL_NONE);
    EXPECT_EQ(tree->getExpressionCount(), 1);
    EXPECT_TRUE(tree->eval(item(1, 0)));
    EXPECT_FALSE(tree->eval(item(2, 0)));
    tree->release();
}

TEST(ObjectTestCondition, ALeafHoldsACopyOfItsValue)
{
    YxString given(u"abc");
    YxObjectComparison leaf(YxKeyPath(1u), given, Yx_COMPARE_EQUAL);
    given.assign(u"xyz");
    YxIntArrayMap record;
    record.put(1, YxString(u"ABC"));
    EXPECT_TRUE(leaf.eval(record));
}

TEST(ObjectTestCondition, ShortOfMemoryGivesNoTreeOrAWholeOne)
{
    YxCondition chain[] = {element(1, 1, 2, 1), element(3, 0, 6, 2), element(1, 5, 2, 1), element(2, 6, 2, 0)};
    // Long enough to need a heap block of its own.
    chain[1].value = YxString(u"annabel lee, in a kingdom by the sea");
    // ((k1 = 1 AND k3 starts with the text) OR k1 = 5) AND k2 = 6.
    YxIntArrayMap anna = item(1, 6), bob = item(1, 6), five = item(5, 6);
    anna.put(3, YxString(u"ANNABEL LEE, IN A KINGDOM BY THE SEA, many and many a year ago"));
    bob.put(3, YxString(u"Bob"));
    auto judged = [&] {
        YxObjectTestCondition* tree = YxObjectTestCondition::createFromYxConditionSet(chain);
        if (!tree)
            return;
        EXPECT_TRUE(tree->eval(anna));
        EXPECT_FALSE(tree->eval(bob));
        EXPECT_TRUE(tree->eval(five));
        tree->release();
    };
    EXPECT_GT(yx::testing::runOutOfMemoryAtEachStep(judged, [](bool) {}), 4);
    EXPECT_GT(yx::test::runWithEachAllocationFailingAlone(judged), 4);
}

struct Recorder : YxObjectTestVisitor {
    void visitObjectComparison(YxObjectComparison*) override { seen += "leaf "; }
    void visitObjectTestCondition(YxObjectTestCondition*) override { seen += "group "; }
    std::string seen;
};

TEST(ObjectTestCondition, AcceptsAVisitorByKind)
{
    Recorder recorder;
    auto* leaf = new YxObjectComparison(YxKeyPath(1u), YxInteger(1), 2);
    auto* group = new YxObjectTestCondition(Yx_LOGICAL_OR, leaf);
    leaf->accept(&recorder);
    group->accept(&recorder);
    EXPECT_EQ(recorder.seen, "leaf group ");
    leaf->release();
    group->release();
}

}  // namespace
