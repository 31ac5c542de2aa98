// Breaking texts into lines with a measurer of fixed widths (10 pixels a character, 20 a
// wide one): hard breaks, blanks, the first hyphen, words longer than the line, a line of
// one character in a box of no width, and the box sized to the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base_fixture.h"
#include "sheetmodel/xls_char_buffer.h"
#include "sheetmodel/xls_region.h"
#include "sheetmodel/xls_text_layout.h"

namespace {

using TextLayout = base_testing::EngineBase;

class CharWidthsLayout : public xlsTextLayout {
public:
    CharWidthsLayout() { m_lineHeight = 12; }
    void setFont(const xlsFont*, int, int*, int*, int*) override {}
    int32_t getTextWidth(const BString& text) override
    {
        return getTextExtentX(text.unicode(), 0, static_cast<int32_t>(text.length()));
    }
    int32_t getTextExtentX(const BChar* units, int32_t from, int32_t to) override
    {
        int32_t width = 0;
        for (int32_t i = from; i < to; ++i) {
            width += Pixels(units[i]);
        }
        return width;
    }
    int32_t charWidthTwips(BChar c) override { return Pixels(c) * 15; }

private:
    static int32_t Pixels(BChar c) { return c.unicode >= 0x1100 ? 20 : 10; }
};

BString Text(const std::u16string& text)
{
    BString out;
    for (char16_t c : text) {
        out += BChar(static_cast<uint16_t>(c));
    }
    return out;
}

// The lines as text, "|" between them.
std::u16string Lines(CharWidthsLayout& layout, const std::u16string& text, int width, int flags)
{
    xlsCharBuffer buffer(Text(text));
    BRect box(0, 0, width, 0);
    layout.layoutText(buffer, box, flags);
    std::u16string out;
    for (int i = 0; i < layout.getLayoutLineCount(); ++i) {
        out +=
            (i > 0 ? u"|" : u"") + text.substr(static_cast<size_t>(layout.getLayoutStart(i)),
                                               static_cast<size_t>(layout.getLayoutEnd(i) - layout.getLayoutStart(i)));
    }
    return out;
}

TEST_F(TextLayout, BreaksAtBlanksHyphensAndHardBreaks)
{
    const int brk = xlsTextLayout::kBreakLines;
    struct Row {
        const char16_t* text;
        int width, flags;
        const char16_t* lines;
    } rows[] = {
        {u"the quick brown fox", 100, brk, u"the quick|brown fox"},
        {u"the quick brown fox", 90, brk, u"the quick|brown fox"},
        {u"the quick brown fox", 80, brk, u"the|quick|brown|fox"},
        {u"one\ntwo\r\nthree", 1000, brk, u"one|two|three"},
        // A CR alone is a break that loses nothing of what follows it.
        {u"one\rtwo", 1000, brk, u"one|two"},
        {u"ends with a break\n", 1000, brk, u"ends with a break|"},
        {u"first\n  indented", 1000, brk, u"first|  indented"},
        // The last paragraph ends a line after its first hyphen when that much fits.
        {u"well-known", 60, brk, u"well-|known"},
        {u"extraordinarily-long", 60, brk, u"extrao|rdinar|ily-|long"},
        {u"abcdefghij", 40, brk, u"abcd|efgh|ij"},
        {u"abc", 0, brk, u"a|b|c"},
        {u"a long text stays whole", 30, 0, u"a long text stays whole"},
        {u"", 100, brk, u""},
        // Wide characters, blanks between the words as Korean writes them.
        {u"\uD55C\uAD6D\uC5B4 \uBB38\uC7A5\uC744 \uB098\uB220", 100, brk,
         u"\uD55C\uAD6D\uC5B4|\uBB38\uC7A5\uC744|\uB098\uB220"},
    };
    for (const Row& row : rows) {
        CharWidthsLayout layout;
        EXPECT_EQ(Lines(layout, row.text, row.width, row.flags), row.lines)
            << std::string(row.text, row.text + std::char_traits<char16_t>::length(row.text)) << " in " << row.width;
    }
}

TEST_F(TextLayout, SizesTheBoxToTheText)
{
    CharWidthsLayout layout;
    xlsCharBuffer buffer(Text(u"the quick brown fox"));
    BRect box(5, 7, 105, 9);
    layout.layoutText(buffer, box, xlsTextLayout::kBreakLines | xlsTextLayout::kSetHeight);
    EXPECT_EQ(layout.getTotalHeight(), 2 * 13);
    EXPECT_EQ(box.bottom, 7 + 26);
    EXPECT_EQ(box.right, 105);
    layout.layoutText(buffer, box, xlsTextLayout::kBreakLines | xlsTextLayout::kSetHeight | xlsTextLayout::kSetWidth);
    EXPECT_EQ(box.right, 5 + 90);
    EXPECT_EQ(layout.getWidest(), 90);
    EXPECT_EQ(layout.getLayoutWidth(1), 90);

    xlsRectangle rect(0, 0, 35, 1);
    layout.layoutText(buffer, rect, xlsTextLayout::kBreakLines | xlsTextLayout::kSetHeight | xlsTextLayout::kSetWidth);
    EXPECT_EQ(rect.m_height, 6 * 13);  // the|qui|ck|bro|wn|fox: words cut where nothing else fits
    EXPECT_EQ(rect.m_width, 30);
}

TEST_F(TextLayout, KeepsPositionsOfLongTexts)
{
    // Past 32,767 characters a 16-bit position would wrap and lose the text's end.
    std::u16string text(40000, u'x');
    text[39990] = u'\n';
    CharWidthsLayout layout;
    EXPECT_EQ(Lines(layout, text, 1000000, xlsTextLayout::kBreakLines).size(), 40000U);
    EXPECT_EQ(layout.getLayoutLineCount(), 2);
    EXPECT_EQ(layout.getLayoutStart(1), 39991);
    EXPECT_EQ(layout.getLayoutEnd(1), 40000);
}

TEST_F(TextLayout, MeasuresInTwipsAndChartUnits)
{
    CharWidthsLayout layout;
    xlsCharBuffer buffer(Text(u"ab\uD55C"));
    EXPECT_EQ(layout.widthString(buffer), 40);
    EXPECT_EQ(layout.widthString(buffer, 1, 3), 30);
    EXPECT_EQ(layout.widthStringTwip(buffer, 0, 2), 300);
    EXPECT_EQ(layout.widthStringChartUnit(buffer), 600);
    EXPECT_EQ(layout.GetMaxCharWidth(buffer), 300);
}

// A measurer that counts the characters it was asked to measure.
class CountingLayout : public CharWidthsLayout {
public:
    int64_t measured = 0;
    int32_t getTextExtentX(const BChar* units, int32_t from, int32_t to) override
    {
        measured += to - from;
        return CharWidthsLayout::getTextExtentX(units, from, to);
    }
};

TEST_F(TextLayout, ALongParagraphIsMeasuredInTimeLinearInItsLength)
{
    // Words in a box of ten characters a line: each line measures about itself, not the
    // rest of the paragraph after it.
    for (const size_t words : {2000u, 16000u}) {
        std::u16string text;
        for (size_t i = 0; i < words; ++i) {
            text += u"abcd ";
        }
        CountingLayout layout;
        xlsCharBuffer buffer(Text(text));
        BRect box(0, 0, 100, 0);
        layout.layoutText(buffer, box, xlsTextLayout::kBreakLines);
        EXPECT_EQ(layout.getLayoutLineCount(), static_cast<int>(words / 2));
        EXPECT_LE(layout.measured, static_cast<int64_t>(40 * text.size())) << words << " words";
    }
}

}  // namespace
