// Conditions as SQL: the operator table with null values, LIKE's escaping, chains and trees
// as text with their parameters in placeholder order, and running out of memory while a
// tree's text is built. That the texts select the right rows is the SQL judge's part.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "store_fixture.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/stores/query_conditions.h"
#include "yx/stores/sql_conditions.h"

namespace sql_conditions_test {

using yx::test::narrow;

constexpr uint32_t kSubject = 0x101801;  // column key_1054721
constexpr uint32_t kSize = 0x101802;     // column key_1054722

std::vector<std::string> textsOf(const YxObjectList& parameters)
{
    std::vector<std::string> texts;
    for (uint32_t i = 0; i < parameters.getSize(); ++i) {
        const YxObject value = parameters.getAt(i);
        if (value.isNull())
            texts.push_back("null");
        else if (value.getType() == YX_TYPE_STRING)
            texts.push_back(yx::test::utf8(YxString(value)));
        else
            texts.push_back(yx::test::text(value));
    }
    return texts;
}

using Texts = std::vector<std::string>;

TEST(SqlComparison, FollowsTheOperatorTableWithAndWithoutAValue)
{
    struct Row {
        uint8_t type;
        const char* withValue;
        const char* withNull;
    };
    const Row rows[] = {
        {Yx_COMPARE_LESS_OR_EQUAL, "<=", "<="},
        {Yx_COMPARE_LESS, "<", "<"},
        {Yx_COMPARE_EQUAL, "=", "IS"},
        {Yx_COMPARE_NOT_EQUAL, "<>", "IS NOT"},
        {Yx_COMPARE_GREATER, ">", ">"},
        {Yx_COMPARE_GREATER_OR_EQUAL, ">=", ">="},
        {Yx_COMPARE_PREFIX, "LIKE", "IS"},
        {7, "", ""},
        {255, "", ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(narrow(yxSqlComparisonOperator(row.type, false)), row.withValue) << int(row.type);
        EXPECT_EQ(narrow(yxSqlComparisonOperator(row.type, true)), row.withNull) << int(row.type);
    }
}

TEST(SqlComparison, BindsThePlaceholdersValueAndEscapesLike)
{
    struct Row {
        uint8_t type;
        YxObject value;
        const char* sql;
        const char* parameter;
    };
    const Row rows[] = {
        {Yx_COMPARE_EQUAL, YxInteger(5), "= ?", "5"},
        {Yx_COMPARE_EQUAL, YxObject(), "IS ?", "null"},
        {Yx_COMPARE_NOT_EQUAL, YxObject(), "IS NOT ?", "null"},
        {Yx_COMPARE_PREFIX, YxObject(), "IS ?", "null"},
        {Yx_COMPARE_PREFIX, YxString(u"50%_a\\b"), "LIKE ? ESCAPE '\\'", "%50\\%\\_a\\\\b%"},
        {Yx_COMPARE_PREFIX, YxString(u""), "LIKE ? ESCAPE '\\'", "%%"},
        {Yx_COMPARE_PREFIX, YxString(u"it's"), "LIKE ? ESCAPE '\\'", "%it's%"},
        // Only text is turned into a pattern; a number is matched as it is.
        {Yx_COMPARE_PREFIX, YxInteger(50), "LIKE ? ESCAPE '\\'", "50"},
        {Yx_COMPARE_LESS, YxString(u"x'); DROP TABLE t; --"), "< ?", "x'); DROP TABLE t; --"},
    };
    for (const Row& row : rows) {
        YxString sql;
        YxObjectList parameters;
        ASSERT_EQ(yxAppendSqlComparison(row.type, row.value, sql, parameters), yx::kOk) << row.sql;
        EXPECT_EQ(narrow(sql.c_str()), row.sql);
        EXPECT_EQ(textsOf(parameters), Texts{row.parameter}) << row.sql;
    }
}

TEST(SqlComparison, RefusesAnOperatorThatHasNoSql)
{
    YxString sql;
    YxObjectList parameters;
    EXPECT_EQ(yxAppendSqlComparison(7, YxInteger(1), sql, parameters), yx::kInvalidParameter);
    EXPECT_EQ(parameters.getSize(), 0u);
}

TEST(SqlComparison, TheBoundValueIsACopy)
{
    YxString given(u"abc");
    YxString sql;
    YxObjectList parameters;
    ASSERT_EQ(yxAppendSqlComparison(Yx_COMPARE_EQUAL, given, sql, parameters), yx::kOk);
    given.append(u"def");
    EXPECT_EQ(textsOf(parameters), Texts{"abc"});
}

TEST(SqlConditionChain, JoinsItsElementsUpToTheLastAndBindsInOrder)
{
    const YxCondition andChain[] = {
        {YxKeyPath(kSubject), YxComparisonOperator(Yx_COMPARE_EQUAL), YxString(u"a"), Yx_LOGICAL_AND},
        {YxKeyPath(kSize), YxComparisonOperator(Yx_COMPARE_GREATER), YxInteger(9), Yx_LOGICAL_AND},
        {YxKeyPath(kSize), YxComparisonOperator(Yx_COMPARE_NOT_EQUAL), YxObject(), Yx_LOGICAL_NONE},
        // past the end: never read
        {YxKeyPath(kSize), YxComparisonOperator(Yx_COMPARE_EQUAL), YxInteger(1), Yx_LOGICAL_NONE},
    };
    YxString sql(u"DELETE FROM t WHERE");
    YxObjectList parameters;
    ASSERT_EQ(yxAppendSqlConditionChain(andChain, sql, parameters), yx::kOk);
    EXPECT_EQ(narrow(sql.c_str()),
              "DELETE FROM t WHERE key_1054721 = ?  AND  key_1054722 > ?  AND  key_1054722 IS NOT ? ");
    EXPECT_EQ(textsOf(parameters), (Texts{"a", "9", "null"}));

    const YxCondition orChain[] = {
        {YxKeyPath(kSubject, 3, -1), YxComparisonOperator(Yx_COMPARE_PREFIX), YxString(u"x_"), Yx_LOGICAL_OR},
        {YxKeyPath(kSize), YxComparisonOperator(Yx_COMPARE_LESS_OR_EQUAL), YxInteger(2), Yx_LOGICAL_NONE},
    };
    sql = YxString(u"");
    parameters = YxObjectList();
    ASSERT_EQ(yxAppendSqlConditionChain(orChain, sql, parameters), yx::kOk);
    EXPECT_EQ(narrow(sql.c_str()), " key_1054721_3 LIKE ? ESCAPE '\\'  OR  key_1054722 <= ? ");
    EXPECT_EQ(textsOf(parameters), (Texts{"%x\\_%", "2"}));

    sql = YxString(u"");
    EXPECT_EQ(yxAppendSqlConditionChain(nullptr, sql, parameters), yx::kOk);
    EXPECT_EQ(sql.length(), 0u);
}

TEST(SqlConditionChain, RefusesWhatWouldMakeBrokenSql)
{
    const YxCondition notChain[] = {
        {YxKeyPath(kSize), YxComparisonOperator(Yx_COMPARE_EQUAL), YxInteger(1), Yx_LOGICAL_NOT},
        {YxKeyPath(kSize), YxComparisonOperator(Yx_COMPARE_EQUAL), YxInteger(2), Yx_LOGICAL_NONE},
    };
    const YxCondition unknownOperator[] = {
        {YxKeyPath(kSize), YxComparisonOperator(9), YxInteger(1), Yx_LOGICAL_NONE},
    };
    for (const YxCondition* chain : {notChain, unknownOperator}) {
        YxString sql;
        YxObjectList parameters;
        EXPECT_EQ(yxAppendSqlConditionChain(chain, sql, parameters), yx::kInvalidParameter);
    }
}

// Trees are built by reference: the helpers hand over their one reference to the parent.
YxObjectTestExpression* leaf(uint32_t key, YxObject value, uint8_t type)
{
    return new YxObjectComparison(YxKeyPath(key), value, type);
}

YxObjectTestCondition* node(uint8_t logicalOperator, std::vector<YxObjectTestExpression*> children)
{
    auto* condition = new YxObjectTestCondition(logicalOperator);
    for (YxObjectTestExpression* child : children) {
        condition->addExpression(child);
        child->release();
    }
    return condition;
}

struct TreeText {
    std::string sql;
    Texts parameters;
    YxResult result;
};

TreeText textOf(YxObjectTestExpression* tree)
{
    YxSqlConditionVisitor visitor;
    tree->accept(&visitor);
    TreeText text{narrow(visitor.getSql().c_str()), textsOf(visitor.getParameters()), visitor.getResult()};
    tree->release();
    return text;
}

TEST(SqlConditionVisitor, NestsAndOrAndNotAsParenthesisedText)
{
    struct Row {
        const char* name;
        YxObjectTestExpression* tree;
        const char* sql;
        Texts parameters;
    };
    const Row rows[] = {
        {"null equality", leaf(kSubject, YxObject(), Yx_COMPARE_EQUAL), "(key_1054721 IS ?)", {"null"}},
        {"prefix",
         leaf(kSubject, YxString(u"50%_a\\b"), Yx_COMPARE_PREFIX),
         "(key_1054721 LIKE ? ESCAPE '\\')",
         {"%50\\%\\_a\\\\b%"}},
        {"and over or",
         node(Yx_LOGICAL_AND, {leaf(kSize, YxInteger(1), Yx_COMPARE_GREATER),
                               node(Yx_LOGICAL_OR, {leaf(kSubject, YxString(u"a"), Yx_COMPARE_EQUAL),
                                                    leaf(kSubject, YxString(u"b"), Yx_COMPARE_EQUAL)})}),
         "((key_1054722 > ?) AND ((key_1054721 = ?) OR (key_1054721 = ?)))",
         {"1", "a", "b"}},
        {"none joins as and",
         node(Yx_LOGICAL_NONE,
              {leaf(kSize, YxInteger(1), Yx_COMPARE_LESS), leaf(kSize, YxInteger(2), Yx_COMPARE_LESS)}),
         "((key_1054722 < ?) AND (key_1054722 < ?))",
         {"1", "2"}},
        {"not of one",
         node(Yx_LOGICAL_NOT, {leaf(kSize, YxInteger(3), Yx_COMPARE_EQUAL)}),
         "(NOT (key_1054722 = ?))",
         {"3"}},
        {"not of two",
         node(Yx_LOGICAL_NOT,
              {leaf(kSize, YxInteger(3), Yx_COMPARE_EQUAL), leaf(kSize, YxInteger(4), Yx_COMPARE_EQUAL)}),
         "(NOT ((key_1054722 = ?) OR (key_1054722 = ?)))",
         {"3", "4"}},
        {"one child is not wrapped",
         node(Yx_LOGICAL_OR, {leaf(kSize, YxInteger(5), Yx_COMPARE_EQUAL)}),
         "(key_1054722 = ?)",
         {"5"}},
        {"empty children are skipped",
         node(Yx_LOGICAL_AND, {node(Yx_LOGICAL_OR, {}), leaf(kSize, YxInteger(6), Yx_COMPARE_EQUAL),
                               node(Yx_LOGICAL_NOT, {node(Yx_LOGICAL_AND, {})})}),
         "(key_1054722 = ?)",
         {"6"}},
        {"no children, no condition", node(Yx_LOGICAL_NOT, {}), "", {}},
        {"an operator past not holds for all",
         node(4, {leaf(kSize, YxInteger(7), Yx_COMPARE_EQUAL), leaf(kSize, YxInteger(8), Yx_COMPARE_EQUAL)}),
         "",
         {}},
        {"deep nesting keeps parameter order",
         node(Yx_LOGICAL_OR,
              {node(Yx_LOGICAL_AND, {leaf(kSize, YxInteger(1), Yx_COMPARE_GREATER_OR_EQUAL),
                                     node(Yx_LOGICAL_NOT, {leaf(kSubject, YxObject(), Yx_COMPARE_NOT_EQUAL)})}),
               leaf(kSize, YxInteger(2), Yx_COMPARE_LESS_OR_EQUAL)}),
         "(((key_1054722 >= ?) AND (NOT (key_1054721 IS NOT ?))) OR (key_1054722 <= ?))",
         {"1", "null", "2"}},
    };
    for (const Row& row : rows) {
        const TreeText text = textOf(row.tree);
        EXPECT_EQ(text.result, yx::kOk) << row.name;
        EXPECT_EQ(text.sql, row.sql) << row.name;
        EXPECT_EQ(text.parameters, row.parameters) << row.name;
    }
}

TEST(SqlConditionVisitor, AnUnknownComparisonFailsTheWholeTree)
{
    const TreeText text = textOf(node(Yx_LOGICAL_AND, {leaf(kSize, YxInteger(1), Yx_COMPARE_EQUAL),
                                                       node(Yx_LOGICAL_OR, {leaf(kSize, YxInteger(2), 7)})}));
    EXPECT_EQ(text.result, yx::kInvalidParameter);
}

TEST(SqlConditionVisitor, TheBaseVisitorDoesNothing)
{
    YxObjectTestVisitor visitor;
    YxObjectTestExpression* tree = node(Yx_LOGICAL_AND, {leaf(kSize, YxInteger(1), Yx_COMPARE_EQUAL)});
    tree->accept(&visitor);
    tree->release();
}

TEST(SqlConditionVisitor, ShortOfMemoryAnswersOutOfMemoryOrTheWholeText)
{
    YxObjectTestExpression* tree =
        node(Yx_LOGICAL_NOT, {leaf(kSize, YxInteger(1), Yx_COMPARE_GREATER),
                              node(Yx_LOGICAL_OR, {leaf(kSubject, YxString(u"50%"), Yx_COMPARE_PREFIX),
                                                   leaf(kSubject, YxObject(), Yx_COMPARE_EQUAL)})});
    const std::string whole = "(NOT ((key_1054722 > ?) OR ((key_1054721 LIKE ? ESCAPE '\\') OR (key_1054721 IS ?))))";
    struct Outcome {
        YxResult result;
        std::string sql;
        YxObjectList parameters;
    };
    std::vector<Outcome> outcomes;
    outcomes.reserve(1000);
    // Judged after the sweep: reading the parameters' texts takes memory of its own.
    const int runs = yx::test::runWithEachAllocationFailingAlone([&] {
        YxSqlConditionVisitor visitor;
        tree->accept(&visitor);
        outcomes.push_back({visitor.getResult(), narrow(visitor.getSql().c_str()), visitor.getParameters()});
    });
    int failures = 0;
    for (const Outcome& outcome : outcomes) {
        if (outcome.result == yx::kOk) {
            EXPECT_EQ(outcome.sql, whole);
            EXPECT_EQ(textsOf(outcome.parameters), (Texts{"1", "%50\\%%", "null"}));
        } else {
            EXPECT_EQ(outcome.result, yx::kOutOfMemory);
            ++failures;
        }
    }
    tree->release();
    EXPECT_GT(runs, 10);
    EXPECT_GT(failures, 0);
}

}  // namespace sql_conditions_test
