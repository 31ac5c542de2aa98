// The break rules and fit counting on single lines, and the character records' edges.
#include <string>

#include "wordproc/frame.h"
#include "wordproc/text_engine.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class BreakRules : public WordDoc {
protected:
    // An engine over a line of `text` in Courier New at 10 points: 120 twips a character.
    CTextEngine& EngineOver(const std::u16string& text, uint8_t paraFlags = 0x40)
    {
        line = AddParagraph(text, Att(u"Courier New", 200), Para(0, paraFlags), false);
        engine.setData(doc, doc->bodyPages.getPage(1), BodyFrame(), line);
        return engine;
    }
    CTextEngine engine;
    CLine* line = nullptr;
};

TEST_F(BreakRules, ProhibitedCharactersMoveTheBreak)
{
    struct Row {
        std::u16string text;
        int b;
        int expected;
    };
    for (const Row& r : {Row{u"ab.cd", 2, 1},      // "." may not begin: "b." goes down together
                         Row{u"ab(cd", 3, 2},      // "(" may not end: it goes with "cd"
                         Row{u"...", 1, 1},        // only head-prohibited characters: the break stays
                         Row{u"ab\u3002c", 2, 2},  // the ideographic full stop may begin a line
                         Row{u"abc", 3, 3}}) {
        Renew();
        EXPECT_EQ(EngineOver(r.text).checkProhibition(r.b), r.expected) << Utf8(r.text);
    }
}

TEST_F(BreakRules, WordBreakKeepsLatinWordsWhole)
{
    struct Row {
        std::u16string text;
        uint8_t flags;
        int b;
        int expected;
    };
    for (const Row& r : {Row{u"ab cdef", 0x40, 5, 3}, Row{u"abcdefg", 0x40, 5, 5}, Row{u"ab cdef", 0x00, 5, 5},
                         Row{u"ab-cdef", 0x40, 5, 3}, Row{u"\u4e00\u4e01\u4e02", 0x40, 2, 2}}) {
        Renew();
        EXPECT_EQ(EngineOver(r.text, r.flags).checkWordBreak(r.b), r.expected) << Utf8(r.text);
    }
}

TEST_F(BreakRules, PullSymbolsHangAloneOnly)
{
    CTextEngine& e = EngineOver(u"ab.c..?");
    EXPECT_EQ(e.checkPullSymbolChar(2), 1);
    EXPECT_EQ(e.checkPullSymbolChar(4), 1);
    EXPECT_EQ(e.checkPullSymbolChar(5), 0) << "a second equal symbol does not hang";
    EXPECT_EQ(e.checkPullSymbolChar(6), 1);
    EXPECT_EQ(e.checkPullSymbolChar(3), 0);
}

TEST_F(BreakRules, FitCountingByMode)
{
    CTextEngine& e = EngineOver(u"x");
    CLine* other = AddParagraph(u"ab cd ef", Att(u"Courier New", 200), 0, true);
    struct Row {
        int32_t width;
        int mode;
        int count;
    };
    for (const Row& r : {Row{240, 0, 2}, Row{239, 0, 1}, Row{0, 0, 0}, Row{10000, 0, 9}, Row{120, 1, 3}, Row{500, 2, 3},
                         Row{300, 4, 3}, Row{100, 8, 9}}) {
        EXPECT_EQ(e.getCharNumber(other, 0, r.width, 0, r.mode), r.count) << "width " << r.width << " mode " << r.mode;
    }
    CLine* marked = AddParagraph(u"a\nbcdef", Att(u"Courier New", 200), 0, false);
    EXPECT_EQ(e.getCharNumber(marked, 0, 100000, 0, 0), 2) << "a paragraph mark ends the count";
}

// A page number counts as the text it shows on the engine's page, not as one glyph of its code.
TEST_F(BreakRules, FitCountingMeasuresAPageNumberAsItsText)
{
    const uint16_t courier = Att(u"Courier New", 200);
    CTextEngine& e = EngineOver(u"x");
    doc->pagination.getItem(0)->m_nStartNum = 123;
    CLine* other = AddParagraph(u"ab", courier, 0, true);
    other->charSets()->InsertAt(1, CCharSet('0', courier, CCharSet::kText, 0x10));
    const int32_t number =
        CTextProc::getStringWidth(doc, "123", doc->textAttArray.getAttr(courier)->hanFontId, 200, 0, 100, 0);
    ASSERT_GT(number, 120) << "wider than the one glyph of its code";
    EXPECT_EQ(e.getCharNumber(other, 0, 120 + number, 0, 0), 2) << "\"a\" and the number fill the width";
    EXPECT_EQ(e.getCharNumber(other, 0, 120 + number - 1, 0, 0), 1) << "the number does not fit one twip less";
}

TEST_F(BreakRules, CharacterRecordsKeepTheirAttributeWhenNothingChanges)
{
    uint16_t att = Att(u"Arial", 240);
    uint32_t before = doc->textAttArray.count();
    CCharSet c(u'a', att, 0, 0);
    c.setLinkType(0);
    EXPECT_EQ(c.attrId, att);
    EXPECT_EQ(doc->textAttArray.count(), before);
    CCharSet d(u'b', att, 0, 0);
    c.setLinkSubType(1, 1);
    d.setLinkSubType(1, 1);
    EXPECT_EQ(c.attrId, d.attrId);
    EXPECT_TRUE(c.isBookmarkStartLink());
    CCharSetArray array;
    array.Add(CCharSet(u'x', att, 0, 0));
    array.Add(c);
    EXPECT_EQ(array.checkLinkType(0, 2, 1, 1), 1);
    EXPECT_EQ(array.checkLinkType(0, 3, 1, 1), -1) << "an end past the count finds nothing";
    EXPECT_EQ(array.getPrevCode(0), 0);
    EXPECT_FALSE(array.isBetweenHangul(0, nullptr));
}

}  // namespace
}  // namespace wordproc_testing
