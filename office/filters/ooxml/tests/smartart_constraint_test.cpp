// Diagram constraint values: the lists of a frame, the kinds a value takes, operator
// constraints on a box, and the lengths and edges the helpers read from a value, with the
// infinite, NaN and huge values a file can write.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ooxml/smartart_constraint.h"
#include "smartart_fixture.h"

namespace {

using smartart_testing::kInf;
using smartart_testing::kNaN;

_tagXCONST Value(uint8_t refType, double value, uint16_t nameIndex = 1)
{
    _tagXCONST c;
    c.source = MakeConstSource(nameIndex, refType);
    c.value = value;
    return c;
}

TEST(SmartArtConstraintTest, ListsAreSearchedOwnListFirstThenListZero)
{
    BCOfficeXConstLists lists;
    EXPECT_EQ(lists.GetConst(0, kXConstW, false), nullptr);
    lists.AddConst(0, kXConstW, kXConstAbsolute, 0, 300);
    lists.AddConst(1, kXConstH, kXConstRelative, 0, 0.5);  // no list 1 yet: a new list, index 1
    ASSERT_EQ(lists.ListCount(), 2);
    EXPECT_EQ(lists.GetConst(1, kXConstH, false)->value, 0.5);
    EXPECT_EQ(lists.GetConst(1, kXConstW, false)->value, 300) << "list 0 holds for every point";
    EXPECT_EQ(lists.GetConst(0, kXConstH, false), nullptr) << "a point's own list is not shared";
    EXPECT_EQ(lists.GetConst(7, kXConstW, false), nullptr) << "a list that does not exist falls back to nothing";

    _tagXCONST* made = lists.GetConst(1, kXConstSp, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->kind, kXConstRelative);
    EXPECT_EQ(made->value, 1);
    EXPECT_EQ(made->source, 0);
    EXPECT_EQ(lists.GetConst(1, kXConstSp, false), made);
}

TEST(SmartArtConstraintTest, ValuesWithoutAReferenceTakeTheirKindFromTheValue)
{
    struct Row {
        bool infinite;
        double value, factor;
        uint8_t op, kind;
        double stored;
    };
    const Row rows[] = {
        {true, 0, 1, kXConstOpNone, kXConstInfinite, 0},  // val="INF"
        {true, 5, 1, kXConstOpEqu, kXConstInfinite, 0},           {false, 1.5, 2, kXConstOpNone, kXConstAbsolute, 1.5},
        {false, 0, 0.25, kXConstOpNone, kXConstFactorOnly, 0.25}, {false, 0, 0.25, kXConstOpEqu, kXConstRelative, 1},
    };
    for (const Row& row : rows) {
        const BCOfficeXConstKindValue got = ConstKindFromValue(row.infinite, row.value, row.factor, row.op);
        EXPECT_EQ(got.kind, row.kind) << row.value;
        EXPECT_EQ(got.value, row.stored) << row.value;
    }
}

TEST(SmartArtConstraintTest, RelativeValuesMultiplyTheirReference)
{
    constexpr uint16_t kOwn = 2, kNode = 3;
    const auto source = [](int32_t name, uint8_t refType) { return MakeConstSource(name, refType); };
    _tagXCONST nodeWidth = Value(kXConstW, 1800, kNode);
    nodeWidth.type = kXConstW;
    nodeWidth.kind = kXConstRelative;
    // A sibTrans width of 0.1 of the node's width: 0.1 x the node's value, and its source.
    _tagXCONST got = RelativeConstValue(kXConstW, source(kNode, kXConstW), 0.1, &nodeWidth, false, kOwn);
    EXPECT_EQ(got.kind, kXConstRelative);
    EXPECT_DOUBLE_EQ(got.value, 180);
    EXPECT_EQ(got.source, nodeWidth.source);
    EXPECT_EQ(got.firstSource, source(kNode, kXConstW));
    // No value to refer to: the bare factor.
    got = RelativeConstValue(kXConstW, source(kNode, kXConstW), 0.1, nullptr, false, kOwn);
    EXPECT_DOUBLE_EQ(got.value, 0.1);
    EXPECT_EQ(got.source, source(kNode, kXConstW));
    // With an operator the source stays.
    EXPECT_EQ(RelativeConstValue(kXConstW, source(kNode, kXConstW), 0.1, &nodeWidth, true, kOwn).source,
              source(kNode, kXConstW));
    // An absolute reference of another type, and a font size, leave the factor.
    _tagXCONST absolute = nodeWidth;
    absolute.kind = kXConstAbsolute;
    EXPECT_DOUBLE_EQ(RelativeConstValue(kXConstH, source(kNode, kXConstW), 0.5, &absolute, false, kOwn).value, 0.5);
    EXPECT_DOUBLE_EQ(RelativeConstValue(kXConstW, source(kNode, kXConstW), 0.5, &absolute, false, kOwn).value, 900);
    _tagXCONST font = Value(kXConstPrimFontSz, 24, kOwn);
    font.type = kXConstPrimFontSz;
    EXPECT_DOUBLE_EQ(
        RelativeConstValue(kXConstPrimFontSz, source(kOwn, kXConstPrimFontSz), 0.5, &font, false, kOwn).value, 0.5);
    // A reference to the node's own frame keeps the own source unless it is a factor.
    _tagXCONST own = Value(kXConstW, 1, kOwn);
    own.type = kXConstW;
    EXPECT_EQ(RelativeConstValue(kXConstH, source(kOwn, kXConstW), 0.5, &own, false, kOwn).source,
              source(kOwn, kXConstW));

    for (double hostile : {kInf, kNaN, 1e308}) {
        nodeWidth.value = hostile;
        got = RelativeConstValue(kXConstW, source(kNode, kXConstW), 1e308, &nodeWidth, false, kOwn);
        EXPECT_EQ(ClampConstLength(got.value, 5000) <= 5000, true);
    }
    EXPECT_TRUE(IsPositionConstType(kXConstL));
    EXPECT_TRUE(IsPositionConstType(kXConstWOff));
    EXPECT_FALSE(IsPositionConstType(kXConstW));
    EXPECT_FALSE(IsPositionConstType(kXConstLOff));
}

TEST(SmartArtConstraintTest, ASecondConstraintOfATypeMultipliesTheFirstUnlessItIsOne)
{
    struct Row {
        uint8_t existingKind;
        double existing;
        uint8_t incomingKind;
        double incoming, factor, expected;
        uint8_t kind;
    };
    const Row rows[] = {
        {kXConstRelative, 0.5, kXConstRelative, 0.25, 0.25, 0.125, kXConstRelative},
        {kXConstAbsolute, 300, kXConstRelative, 2, 2, 600, kXConstAbsolute},
        {kXConstRelative, 1, kXConstRelative, 0.25, 0.25, 0.25, kXConstRelative},
        {kXConstRelative, 1, kXConstFactorOnly, 0.25, 0.25, 1, kXConstRelative},
        {kXConstFactorOnly, 0.5, kXConstRelative, 0.25, 0.25, 0.25, kXConstRelative},
        {kXConstInfinite, 0, kXConstRelative, 0.25, 0.25, 0, kXConstInfinite},
    };
    for (const Row& row : rows) {
        _tagXCONST existing;
        existing.kind = row.existingKind;
        existing.value = row.existing;
        _tagXCONST incoming;
        incoming.kind = row.incomingKind;
        incoming.value = row.incoming;
        MergeConstValue(existing, incoming, row.factor);
        EXPECT_DOUBLE_EQ(existing.value, row.expected) << row.existing;
        EXPECT_EQ(existing.kind, row.kind) << row.existing;
    }
}

TEST(SmartArtConstraintTest, GroupEntriesStandForSuccessivePointsOfTheirChild)
{
    const std::vector<int16_t> group = {0, 1, 0, 1, 0};
    const auto counters = [](int16_t child) { return child == 0 ? 3 : 2; };
    EXPECT_EQ(MakeChildNodeEnumIndex(group, counters, false), (std::vector<int32_t>{3, 2, 4, 3, 5}));
    EXPECT_EQ(MakeChildNodeEnumIndex(group, counters, true), (std::vector<int32_t>{2, 1, 1, 0, 0}));
    EXPECT_TRUE(MakeChildNodeEnumIndex({}, counters, false).empty());
    EXPECT_EQ(MakeChildNodeEnumIndex(
                  {7}, [](int16_t) { return INT32_MIN; }, true),
              (std::vector<int32_t>{INT32_MIN}));
}

TEST(SmartArtConstraintTest, DefaultStandardFactorsStartAtZero)
{
    const _tagCONST_STDFACT made = MakeDefaultStdFact(kXConstW, nullptr, 3);
    EXPECT_EQ(made.primaryType, kXConstW);
    EXPECT_EQ(made.referenceType, kXConstW);
    EXPECT_EQ(made.secondaryType, kXConstW);
    EXPECT_EQ(made.sourceNameIndex, 3);
    EXPECT_EQ(made.value, 0);
    _tagCONST_STDFACT copy{kXConstH, kXConstPrimFontSz, kXConstW, 9, 1234};
    const _tagCONST_STDFACT copied = MakeDefaultStdFact(kXConstW, &copy, 3);
    EXPECT_EQ(copied.primaryType, kXConstH);
    EXPECT_EQ(copied.referenceType, kXConstPrimFontSz);
    EXPECT_EQ(copied.sourceNameIndex, 9);
    EXPECT_EQ(copied.value, 0);
}

TEST(SmartArtConstraintTest, OperatorConstraintsSizeTheBox)
{
    struct Row {
        const char* name;
        std::vector<BCOfficeXOpConst> constraints;
        int32_t width, height;
        uint8_t changed;
    };
    const BCOfficeXOpConst hLteW{kXConstH, kXConstW, kXConstOpLte, 1, true, 0, 0};
    const BCOfficeXOpConst hGteW{kXConstH, kXConstW, kXConstOpGte, 1, true, 0, 0};
    const BCOfficeXOpConst wEquH{kXConstW, kXConstH, kXConstOpEqu, 1, true, 0, 0};
    const BCOfficeXOpConst wLteOther{kXConstW, kXConstW, kXConstOpLte, 0.5, false, 100, 9999};
    const BCOfficeXOpConst zero{kXConstH, kXConstW, kXConstOpLte, 0, true, 0, 0};
    const BCOfficeXOpConst notSize{kXConstL, kXConstW, kXConstOpLte, 1, true, 0, 0};
    const Row rows[] = {
        {"h lte w", {hLteW}, 200, 200, kXOpChangedHeight},
        {"h gte w holds", {hGteW}, 200, 300, kXOpPassedOnly},
        {"w equ h ties the pair", {wEquH, hLteW}, 300, 300, kXOpChangedWidth | kXOpChangedHeight},
        {"another frame's width", {wLteOther}, 50, 300, kXOpChangedWidth},
        {"a reference of 0 is skipped", {zero}, 200, 300, 0},
        {"positions are not sized", {notSize}, 200, 300, 0},
        {"nothing", {}, 200, 300, 0},
    };
    for (const Row& row : rows) {
        int32_t width = 200, height = 300;
        EXPECT_EQ(CheckConstOPCode(row.constraints, width, height), row.changed) << row.name;
        EXPECT_EQ(width, row.width) << row.name;
        EXPECT_EQ(height, row.height) << row.name;
    }
}

TEST(SmartArtConstraintTest, HostileOperatorFactorsStayInTheRange)
{
    for (double factor : {kInf, -kInf, kNaN, 1e308, -1e308}) {
        int32_t width = 200, height = 300;
        CheckConstOPCode({{kXConstH, kXConstW, kXConstOpLte, factor, true, 0, 0}}, width, height);
        EXPECT_LE(std::abs(static_cast<int64_t>(height)), kXConstLengthLimit) << factor;
    }
}

TEST(SmartArtConstraintTest, PositionConstraintsAskTheReferenceBox)
{
    const BCOfficeXConstBox box{1000, 2000, 400, 600};
    struct Row {
        uint8_t refType;
        double value;
        uint8_t asked;
        int32_t expected;
    };
    const Row rows[] = {
        {kXConstCtrX, 1, kXConstCtrX, 1200}, {kXConstCtrX, 1, kXConstT, 2200},
        {kXConstCtrY, 1, kXConstCtrY, 2300}, {kXConstCtrY, 1, kXConstL, 1300},
        {kXConstHOff, 1, kXConstL, -7},      {kXConstL, 1, kXConstL, 1000},
        {kXConstLMarg, 1, kXConstL, -7},     {kXConstPyraAcctRatio, 1, kXConstL, -7},
        {kXConstW, 0.5, kXConstW, 400},      {kXConstW, 0.5, kXConstWOff, 193},
        {kXConstR, 0.5, kXConstT, 2200},     {kXConstW, 0.25, kXConstL, 1100},
        {kXConstT, 1, kXConstT, 2000},       {kXConstH, 1, kXConstH, 600},
        {kXConstH, 0.5, kXConstHOff, 300},   {kXConstB, 0.5, kXConstBOff, 293},
        {kXConstH, 0.5, kXConstCtrX, 1300},  {kXConstB, 1, kXConstT, 2600},
        {kXConstSp, 1, kXConstT, -7},
    };
    for (const Row& row : rows)
        EXPECT_EQ(GetSpecialConstOffsetValue(Value(row.refType, row.value), -7, row.asked, box), row.expected)
            << int(row.refType) << " asked " << int(row.asked);
}

TEST(SmartArtConstraintTest, InfiniteAndHugeValuesAreClampedNotOverflowed)
{
    const BCOfficeXConstBox box{INT32_MAX - 10, INT32_MAX - 10, INT32_MAX, INT32_MAX};
    for (double value : {kInf, -kInf, kNaN, 1e308, -1e308}) {
        for (uint8_t refType : {kXConstW, kXConstH, kXConstCtrX, kXConstCtrY, kXConstB}) {
            const int32_t at = GetSpecialConstOffsetValue(Value(refType, value), INT32_MAX, kXConstL, box);
            EXPECT_GE(at, INT32_MIN);  // reaching here without UBSan's report is the point
        }
        EXPECT_EQ(ClampConstLength(value, 5000), std::isnan(value) ? 0 : value > 0 ? 5000 : -5000);
        EXPECT_LE(std::abs(GetSpecialConstRefValue(Value(kXConstConnDist, value), 0, 0, 3, 4, 0)), kXConstLengthLimit);
    }
}

TEST(SmartArtConstraintTest, PaddingIsMeasuredOnTheConnectorOrItsDistance)
{
    EXPECT_EQ(GetSpecialConstRefValue(Value(kXConstConnDist, 0.5), 0, 0, 300, 400, 0), 250);
    EXPECT_EQ(GetSpecialConstRefValue(Value(kXConstConnDist, 0.5), 0, 0, 300, 400, 1000), 500);
    EXPECT_EQ(GetSpecialConstRefValue(Value(kXConstW, 0.1), 0, 0, 300, 400, 1000), 100);
    EXPECT_EQ(GetSpecialConstRefValue(Value(kXConstH, 0.1), 0, 0, 300, 400, 1000), 0);
}

TEST(SmartArtConstraintTest, FontSizeUnitsTakeTheSmallerOfTheFrameAndTheSize)
{
    struct Row {
        double size;
        int32_t height;
        double sum;
        int32_t expected;
    };
    const Row rows[] = {
        {0, 100000, 1, 3685},                                                        // no primFontSz: 65 points
        {65, 2850, 1, 2835},                                                         // 2850 / 57 = 50 points fit
        {65, 2850, 0, 3685},                                                         // no divisor: the size
        {12, 100000, 1, 680},   {kNaN, 100000, 1, 3685}, {1e308, 100000, 1, 45354},  // 800 points at most
        {65, 2850, 1e308, 0},                                                        // a divisor past any frame
        {65, 2850, kNaN, 3685},
    };
    for (const Row& row : rows)
        EXPECT_EQ(PrimFontSzToConstUnit(row.size, row.height, row.sum), row.expected) << row.size << " " << row.sum;
}

}  // namespace
