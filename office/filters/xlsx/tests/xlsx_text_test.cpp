// References and numbers from the file: columns and rows parsed with overflow checks (a
// reference past the sheet, or one that names no cell, is refused rather than wrapped),
// ranges, hexadecimal colours and the palette's tints.
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "ebase/tq_text.h"
#include "opc/utf8_text.h"
#include "rt/mem_pool.h"
#include "xlsx/xlsx_book.h"
#include "xlsx/xlsx_palette.h"
#include "xlsx/xlsx_strings.h"
#include "xlsx/xlsx_text.h"
#include "xlsx_fixture.h"

namespace {

struct Reference {
    const char* text;
    int32_t col;
    int32_t row;
};

TEST(XlsxReferences, ColumnsAndRowsAreReadWithoutWrapping)
{
    const Reference cases[] = {
        {"A1", 0, 0},
        {"Z9", 25, 8},
        {"AA10", 26, 9},
        {"BA1", 52, 0},
        {"AAA1", 702, 0},
        {"XFD1048576", 16383, 1048575},
        {"$C$3", 2, 2},
        {"XFE1", xlsx::kNoIndex, 0},                   // past the last column
        {"AAAAAAAAAAAAAA1", xlsx::kNoIndex, 0},        // letters past any column, no wrap
        {"A1048577", 0, xlsx::kNoIndex},               // past the last row
        {"A99999999999999999999", 0, xlsx::kNoIndex},  // digits past 64 bits
        {"A0", 0, xlsx::kNoIndex},
        {"a1", xlsx::kNoIndex, xlsx::kNoIndex},  // lower case names no column
        {"12", xlsx::kNoIndex, 11},
        {"", xlsx::kNoIndex, xlsx::kNoIndex},
    };
    for (const Reference& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xlsx::GetCol(c.text), c.col);
        EXPECT_EQ(xlsx::GetRow(c.text), c.row);
    }
    EXPECT_EQ(xlsx::GetCol(nullptr), xlsx::kNoIndex);
}

TEST(XlsxReferences, RangesAreWholeOrRefused)
{
    int32_t r1 = 0, c1 = 0, r2 = 0, c2 = 0;
    ASSERT_TRUE(xlsx::RangeOf("B2:D9", &r1, &c1, &r2, &c2));
    EXPECT_EQ(r1, 1);
    EXPECT_EQ(c1, 1);
    EXPECT_EQ(r2, 8);
    EXPECT_EQ(c2, 3);
    ASSERT_TRUE(xlsx::RangeOf("C3", &r1, &c1, &r2, &c2));
    EXPECT_EQ(r2, 2);
    EXPECT_EQ(c2, 2);
    for (const char* bad : {"B2:A1", "A1:XFE2", "A1:", ":B2", "A1x", "A1:B2:C3", "A", "1:2"}) {
        EXPECT_FALSE(xlsx::RangeOf(bad, &r1, &c1, &r2, &c2)) << bad;
    }
    EXPECT_FALSE(xlsx::RangeOf(nullptr, &r1, &c1, &r2, &c2));
}

// A UTF-16 text as the engine's string.
BString Units(const std::u16string& text) { return BString(reinterpret_cast<const BChar*>(text.data()), text.size()); }

// Cell texts as stored and as read: characters XML cannot hold and the "_" of a literal
// escape are escaped; anything short of an escape is kept as it is.
TEST(XlsxEscapes, TextsAreEscapedAndReadBack)
{
    using namespace std::string_literals;
    const struct {
        std::u16string plain;
        std::u16string stored;
    } kCases[] = {
        {u"", u""},
        {u"plain", u"plain"},
        {u"ctl\u0001x\u001Fe", u"ctl_x0001_x_x001F_e"},
        {u"a\u0000b"s, u"a_x0000_b"},
        {u"tab\tline\nreturn\r\u007F", u"tab\tline\nreturn\r\u007F"},
        {u"\uFFFE\uFFFF", u"_xFFFE__xFFFF_"},
        {u"lit_x0041_end", u"lit_x005F_x0041_end"},
        {u"_x005F_", u"_x005F_x005F_"},
        {u"_x12_ _xGGGG_ _x1234", u"_x12_ _xGGGG_ _x1234"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(Utf8Of(Units(c.stored)));
        const BString plain = Units(c.plain);
        EXPECT_TRUE(xlsx::EscapedText(plain) == Units(c.stored)) << Utf8Of(xlsx::EscapedText(plain));
        EXPECT_TRUE(xlsx::UnescapedText(Units(c.stored)) == plain);
    }
    // Written by others: lowercase digits, and a character outside the basic plane as the
    // two halves of its surrogate pair.
    EXPECT_TRUE(xlsx::UnescapedText(Units(u"_x001f_")) == Units(u"\u001F"));
    EXPECT_TRUE(xlsx::UnescapedText(Units(u"_xD83D__xDE00_")) == Units(u"\U0001F600"));
    EXPECT_TRUE(xlsx::CellText("a_x0009_b") == Units(u"a\tb"));
    EXPECT_TRUE(xlsx::CellText(nullptr).isEmpty());
}

TEST(XlsxNumbers, IntegersSaturateAndNonFiniteNumbersAreZero)
{
    EXPECT_EQ(xlsx::SaturatedInt("99999999999"), INT32_MAX);
    EXPECT_EQ(xlsx::SaturatedInt("-99999999999"), INT32_MIN);
    EXPECT_EQ(xlsx::SaturatedInt("12abc"), 12);
    EXPECT_EQ(xlsx::SaturatedInt(nullptr), 0);
    EXPECT_EQ(xlsx::ParseDouble("1e999"), 0);
    EXPECT_EQ(xlsx::ParseDouble("nan"), 0);
    EXPECT_EQ(xlsx::ParseDouble("2.5"), 2.5);
}

TEST(XlsxPalette, HexadecimalTextsAndTheDefaultSize)
{
    EXPECT_EQ(xlsxPalette::TqXtoI("FF00FF00"), 0xFF00FF00u);
    EXPECT_EQ(xlsxPalette::TqXtoI("abc"), 0xABCu);
    EXPECT_EQ(xlsxPalette::TqXtoI("1FF00FF00"), 0xFF00FF00u) << "a digit past the eighth from the end counts nothing";
    EXPECT_EQ(xlsxPalette::TqXtoI("12G4"), 0u);
    EXPECT_EQ(xlsxPalette::TqXtoI(nullptr), 0u);
    xlsxPalette palette;
    EXPECT_EQ(palette.getCount(), 66);
    palette.GrowDefaultSize();
    EXPECT_EQ(palette.getCount(), xlsxPalette::kDefaultSize);
    EXPECT_EQ(palette.getRGB(81), 0);
    const int red = palette.AddColor("FFFF0000", true);
    EXPECT_LT(red, 66) << "a standard colour is found";
    EXPECT_EQ(palette.AddColor("00FF0000", true), red) << "found, not appended again";
    EXPECT_EQ(palette.AddColor(255, 0, 0), xlsxPalette::kDefaultSize) << "appended without a search";
}

TEST(XlsxPalette, ItHoldsAtMostItsColoursAndGivesTheNearestPast)
{
    xlsxPalette palette;
    for (int i = palette.getCount(); i < xlsxPalette::kMostColours; ++i) {
        palette.AddColor(i & 0xFF, i >> 8 & 0xFF, 7);
    }
    EXPECT_EQ(palette.getCount(), xlsxPalette::kMostColours);
    const int index = palette.AddColor(1, 2, 250, true);
    EXPECT_EQ(palette.getCount(), xlsxPalette::kMostColours);
    EXPECT_GE(index, 0);
    EXPECT_LT(index, xlsxPalette::kMostColours);
}

}  // namespace

namespace {

TEST(XlsxSharedStrings, TheAnnouncedCountIsReservedOnlyAsFarAsThePartCouldHold)
{
    struct Room {
        int64_t announced;
        int64_t partBytes;
        size_t reserved;
    };
    const Room cases[] = {
        {1000, 100000, 1000},          // an honest count is taken whole
        {2000000000, 4096, 4096 / 5},  // a count the part's bytes cannot hold is cut to them
        {0, 4096, 0},                  // no count: the list grows as items come
        {-7, 4096, 0},                 // a negative count asks for nothing
        {1000, -1, 0},                 // a part of no known size: nothing ahead
        {1000, 4, 0},                  // too small for a single item
    };
    for (const Room& c : cases) {
        SCOPED_TRACE(testing::Message() << c.announced << " in " << c.partBytes);
        EXPECT_EQ(SharedStringRoom(c.announced, c.partBytes), c.reserved);
    }
}

TEST(XlsxBookText, EntitiesAreReplacedOneKindOrAllInTurn)
{
    struct Case {
        const char* text;
        const char* entity;
        const char* replaced;
    };
    const Case cases[] = {
        {"a &lt;b&gt; &quot;c&quot;", nullptr, "a <b> \"c\""},
        {"&amp;lt;", nullptr, "<"},  // "&amp;" goes before "&lt;": the result is read again
        {"&amp;lt;", "&amp;", "&lt;"},
        {"&lt;&gt;", "&gt;", "&lt;>"},
        {"&am", nullptr, "&am"},
        {"", nullptr, ""},
    };
    for (const Case& c : cases) {
        BString text(c.text);
        xlsxBook::ReplaceXmlCodeToText(text, c.entity);
        EXPECT_EQ(text, BString(c.replaced)) << c.text;
    }
}

// The buffer comes from the engine's heap.
class XlsxBookTextTest : public xlsx_testing::XlsxTest {};

TEST_F(XlsxBookTextTest, AWideTextBecomesAZeroFilledBufferOrNone)
{
    BString text("n");
    text += BChar(0x00E9);  // é, two bytes in UTF-8
    char* bytes = xlsxBook::ConvertWideCharToMultiByte(kCodePageUtf8, text);
    ASSERT_NE(bytes, nullptr);
    EXPECT_STREQ(bytes, "n\xC3\xA9");
    TqFree(bytes);
    EXPECT_EQ(xlsxBook::ConvertWideCharToMultiByte(kCodePageUtf8, BString()), nullptr);
}

}  // namespace
