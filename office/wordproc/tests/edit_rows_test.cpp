// Rows of the editing helpers: conversions and angles, position relations, range text, the
// caret's sentence test and its keys at line starts, and typed text's direction.
#include <cstring>
#include <string>

#include "base_fixture.h"
#include "typing_fixture.h"
#include "wordproc/bookmark.h"
#include "wordproc/char_pos.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/util.h"

namespace wordproc_testing {
namespace {

// The helpers allocate from the engine's heap.
class EditUtilities : public base_testing::EngineBase {};

std::u16string Units(const uint16_t* s) { return std::u16string(reinterpret_cast<const char16_t*>(s)); }

TEST_F(EditUtilities, DoubleByteConversions)
{
    uint16_t units[16];
    EXPECT_EQ(CUtil::BYTEtoWORD(units, "A\r\n\xB0\xA1"), 3);
    EXPECT_EQ(Units(units), (std::u16string{0x41, 0x0A, 0xB0A1}));
    EXPECT_EQ(CUtil::BYTEtoWORD(units, "ab\xB0"), 3) << "a lead byte at the end stays one unit";
    EXPECT_EQ(units[2], 0xB0);
    EXPECT_EQ(CUtil::BYTEtoWORD(units, ""), 0);

    const uint16_t text[] = {0xB0A1, 0x0A, 0xE9, 0};
    char bytes[16];
    EXPECT_EQ(CUtil::WORDtoBYTE(text, bytes), 5);
    EXPECT_EQ(std::string(bytes, 5), std::string("\xB0\xA1\r\n ", 5));
    EXPECT_EQ(CUtil::WORDtoBYTE(nullptr, bytes), 0);

    EXPECT_EQ(CUtil::UniBYTEtoWORD(units, "\x12\x34\x00\x41\x7f", 5), 2) << "the odd last byte ignored";
    EXPECT_EQ(Units(units), (std::u16string{0x1234, 0x41}));
}

TEST_F(EditUtilities, StringsAndFields)
{
    const uint16_t hello[] = {'H', 'e', 'l', 'L', 'o', 0};
    const uint16_t ll[] = {'l', 'l', 0};
    const uint16_t empty[] = {0};
    EXPECT_EQ(CUtil::WcsIStr(hello, ll), hello + 2);
    EXPECT_EQ(CUtil::WcsStr(hello, ll), nullptr);
    EXPECT_EQ(CUtil::WcsStr(hello, empty), hello);
    EXPECT_EQ(CUtil::strRchr(hello, 'l'), hello + 2);
    EXPECT_EQ(CUtil::strIcmp(hello, "hello"), 0);
    EXPECT_EQ(CUtil::strCmp(hello, "Help"), -1);
    uint16_t copy[8] = {7, 7};
    EXPECT_EQ(CUtil::wstrcpy(copy, empty), 0);
    EXPECT_EQ(copy[0], 7) << "an empty source copies nothing";
    EXPECT_EQ(CUtil::wstrcpy(copy, ll), 3);
    char upper[] = "abc\xB0\x61";
    EXPECT_STREQ(CUtil::StrUpr(upper), "ABC\xB0\x61") << "a double-byte character untouched";
    EXPECT_EQ(CUtil::FindNoCaseOfUTF8("xxAbAbC", "abc", 0, -1), 4);
    EXPECT_EQ(CUtil::FindNoCaseOfUTF8("abc", "", 0, -1), -1);

    uint8_t field[8];
    EXPECT_EQ(getInt(setInt(field, -123456)), -123456);
    EXPECT_EQ(field[0], 0xC0) << "least significant byte first";
    EXPECT_EQ(getShort(setShort(field, -2)), -2);
    EXPECT_EQ(setDouble(field, 1.0) - field, 8);
    EXPECT_EQ(field[7], 0x3F);
}

TEST_F(EditUtilities, PathsAndTypes)
{
    struct Row {
        const char* link;
        const char* base;
        const char* expected;
    };
    for (const Row& r : {Row{"../img/a.gif", "c:/doc/page/index.htm", "c:/doc/img/a.gif"},
                         Row{"http://x/a.gif", "c:/doc/index.htm", ""}, Row{"file:///tmp/a", "c:/", "/tmp/a"},
                         Row{"./a%20b.png", "c:\\doc\\x.htm", "c:/doc/a b.png"}, Row{"../../../a", "c:/d/x.htm", ""}}) {
        EXPECT_STREQ(static_cast<const char*>(CUtil::getFullPath(r.link, r.base, "")), r.expected) << r.link;
    }
    EXPECT_STREQ(static_cast<const char*>(CUtil::mergePathString("a/b/", "../c")), "a/c");
    EXPECT_STREQ(static_cast<const char*>(CUtil::mergePathString("a/", "/c")), "a/c");
    EXPECT_STREQ(static_cast<const char*>(CUtil::getMimeTypeString("photo.JPEG")), "image/jpeg");
    EXPECT_STREQ(static_cast<const char*>(CUtil::getMimeTypeString("readme.")), "");
}

TEST_F(EditUtilities, Angles)
{
    struct Row {
        BPoint to;
        double angle;
    };
    for (const Row& r : {Row{{10, -10}, 45}, Row{{0, 10}, 270}, Row{{0, -10}, 90}, Row{{-5, 0}, 180}, Row{{0, 0}, 0},
                         Row{{10, 10}, 315}, Row{{-10, -10}, 135}}) {
        EXPECT_NEAR(CUtil::getAngle(BPoint(0, 0), r.to), r.angle, 1e-9) << r.to.x << "," << r.to.y;
    }
    BPoint p(10, 0);
    CUtil::getRotationVector(BPoint(0, 0), p, 90);
    EXPECT_EQ(p.x, 0);
    EXPECT_EQ(p.y, -10);
    CUtil::getRotationVector(BPoint(0, 0), p, 360);
    EXPECT_EQ(p.y, -10) << "a whole turn leaves the point";
}

TEST_F(EditUtilities, PositionRelations)
{
    CCharPos run;
    run.frameType = 2;
    run.pageNumber = 1;
    run.frameId = 5;
    run.paraIndex = 3;
    run.paraColumn = 10;
    struct Row {
        int column;
        int count;
        int relation;
    };
    for (const Row& r :
         {Row{10, 29999, 1}, Row{10, 30000, 0}, Row{14, 4, 2}, Row{12, 4, 3}, Row{6, 4, 4}, Row{20, 4, 0}}) {
        CCharPos p = run;
        p.paraColumn = r.column;
        EXPECT_EQ(p.checkContinuousPos(run, r.count), r.relation) << r.column << " " << r.count;
    }
    CCharPos other = run;
    other.paraIndex = 4;
    EXPECT_EQ(other.checkContinuousPos(run, 1), 0) << "another paragraph";
    EXPECT_FALSE(CCharPos().isValid());
}

class EditRows : public Typing {};

TEST_F(EditRows, ARangeGivesAtMostItsBufferLessOne)
{
    Start({std::u16string(200, u'w')});
    CRange range;
    range.start.setLocationToStartOfDoc(doc);
    range.end.setLocationToEndOfDoc(doc);
    uint16_t buffer[130];
    EXPECT_EQ(range.getWordString(buffer, 130, 0, 0, 1), 129);
    EXPECT_EQ(buffer[129], 0);
    EXPECT_EQ(range.getWordString(nullptr, 0, 0, 0, 1), 200) << "a null buffer counts";
    EXPECT_EQ(range.calcWordString(1, 0), 200);
    range.end = range.start;
    EXPECT_EQ(range.getRangeStatus(), 1);
    EXPECT_EQ(range.getWordString(buffer, 130, 0, 0, 1), 0);
}

TEST_F(EditRows, StartOfSentence)
{
    struct Row {
        std::u16string text;
        int column;
        int start;
    };
    for (const Row& r : {Row{u"Done. Next", 6, 1}, Row{u"Done.  Next", 7, 0}, Row{u"word next", 5, 0},
                         Row{u"Why? yes", 5, 1}, Row{u"abc", 0, 1}}) {
        Start({r.text});
        caret().update(doc->getFirstLine(), r.column, CCaret::kCaret, 0, 0);
        EXPECT_EQ(caret().IsStartOfSentence(), r.start) << Utf8(r.text) << " at " << r.column;
    }
}

TEST_F(EditRows, BackSpaceAtColumnZero)
{
    // The first line of the text: nothing happens.
    Start({u"first", u"second"});
    EXPECT_EQ(caret().deleteChar(0, 1), 0);
    EXPECT_EQ(BodyText(), u"first\nsecond\n");
    EXPECT_EQ(caret().column, 0);
    EXPECT_EQ(caret().line, doc->getFirstLine());
    // Back at the start by keys, and in an empty text: the key deletes nothing either.
    Key(39);
    Key(37);
    Type(u"\b");
    EXPECT_EQ(BodyText(), u"first\nsecond\n");
    Start({u""});
    Type(u"\b");
    EXPECT_EQ(BodyText(), u"\n");
    Start({u"first", u"second"});
    // A paragraph's first line: the paragraphs join.
    CLine* second = doc->getFirstLine()->getNext();
    caret().update(second, 0, CCaret::kCaret, 0, 0);
    Type(u"\b");
    EXPECT_EQ(BodyText(), u"firstsecond\n");
    EXPECT_EQ(Offset(caret().line, caret().column), 5);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(BodyText(), u"first\nsecond\n");
    // A wrapped line: the previous line's last character goes.
    std::u16string words;
    for (int i = 0; i < 40; ++i) {
        words += u"word ";
    }
    Start({words});
    CLine* wrapped = doc->getFirstLine()->getNext();
    ASSERT_NE(wrapped, nullptr);
    ASSERT_FALSE(doc->getFirstLine()->isParaEnd());
    const int at = Offset(wrapped, 0);
    caret().update(wrapped, 0, CCaret::kCaret, 0, 0);
    Type(u"\b");
    std::u16string expected = words;
    expected.erase(static_cast<size_t>(at - 1), 1);
    EXPECT_EQ(BodyText(), expected + u"\n");
}

// A wrap position has two names, a line's end and the next line's start: a marking end that
// comes back to its anchor by the other name leaves no selection, so Left moves the caret.
TEST_F(EditRows, AMarkingEndBackAtItsAnchorAcrossAWrapLeavesACaret)
{
    std::u16string words;
    for (int i = 0; i < 40; ++i) {
        words += u"word ";
    }
    Start({words});
    CLine* wrapped = doc->getFirstLine()->getNext();
    ASSERT_NE(wrapped, nullptr);
    ASSERT_FALSE(doc->getFirstLine()->isParaEnd()) << "the paragraph wraps";
    const int wrap = Offset(wrapped, 0);
    caret().update(wrapped, 0, CCaret::kCaret, 0, 0);
    Key(CCaret::kLeft, 1);
    ASSERT_EQ(caret().status, CCaret::kSelection);
    Key(CCaret::kEnd, 1);
    EXPECT_EQ(MovingEnd(), wrap);
    EXPECT_EQ(caret().status, CCaret::kCaret) << "an empty selection is a caret";
    Key(CCaret::kLeft);
    EXPECT_EQ(MovingEnd(), wrap - 1);
}

// Word and paragraph moves over "one two  three|four five|" (offsets 0 to 24, marks at 14
// and 24); a selection gives way to its anchor for a move back, to its moving end for one on.
TEST_F(EditRows, WordAndParagraphMoves)
{
    const struct {
        const char* name;
        int (CCaret::*move)();
        int from;
        int selectTo;  // -1: a plain caret
        int result;
        int to;
    } rows[] = {
        {"next word from a word", &CCaret::moveNextWord, 0, -1, 1, 4},
        {"next word over two spaces", &CCaret::moveNextWord, 4, -1, 1, 9},
        {"next word stops before the mark", &CCaret::moveNextWord, 9, -1, 1, 14},
        {"next word over the mark", &CCaret::moveNextWord, 14, -1, 1, 15},
        {"next word at the text's end", &CCaret::moveNextWord, 24, -1, 0, 24},
        {"next word from a selection's end", &CCaret::moveNextWord, 4, 12, 1, 14},
        {"previous word from inside one", &CCaret::movePrevWord, 13, -1, 1, 9},
        {"previous word over two spaces", &CCaret::movePrevWord, 9, -1, 1, 4},
        {"previous word at a paragraph start", &CCaret::movePrevWord, 15, -1, 1, 9},
        {"previous word at the text's start", &CCaret::movePrevWord, 0, -1, 0, 0},
        {"previous word from a selection's anchor", &CCaret::movePrevWord, 4, 12, 1, 0},
        {"next paragraph", &CCaret::moveStartOfNextPara, 3, -1, 1, 15},
        {"next paragraph in the last one", &CCaret::moveStartOfNextPara, 16, -1, 1, 24},
        {"previous paragraph from inside one", &CCaret::moveStartOfPrevPara, 17, -1, 1, 15},
        {"previous paragraph from a start", &CCaret::moveStartOfPrevPara, 15, -1, 1, 0},
        {"previous paragraph from a selection", &CCaret::moveStartOfPrevPara, 17, 20, 1, 15},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Start({u"one two  three", u"four five"});
        caret().update(At(row.from), CCaret::kCaret, 1, 0);
        if (row.selectTo >= 0) {
            Key(CCaret::kRight, 1);
            while (MovingEnd() < row.selectTo) {
                Key(CCaret::kRight, 1);
            }
            ASSERT_EQ(caret().status, CCaret::kSelection);
        }
        EXPECT_EQ((caret().*row.move)(), row.result);
        EXPECT_EQ(MovingEnd(), row.to);
        EXPECT_EQ(caret().status, CCaret::kCaret);
    }
    // From a wrap position the next word is the one after the next line's first.
    std::u16string words;
    for (int i = 0; i < 40; ++i) {
        words += u"word ";
    }
    Start({words});
    CLine* first = doc->getFirstLine();
    ASSERT_FALSE(first->isParaEnd()) << "the paragraph wraps";
    caret().update(first, first->getCharNum(), CCaret::kCaret, 0, 0);
    ASSERT_EQ(caret().moveNextWord(), 1);
    EXPECT_EQ(MovingEnd(), first->getCharNum() + 5);
}

TEST_F(EditRows, CarriageReturnsAreDroppedAndMarksSplitParagraphs)
{
    Start({u"xy"});
    caret().update(doc->getFirstLine(), 1, CCaret::kCaret, 0, 0);
    const std::u16string s = u"ab\r\ncd";
    engine().doInsertString(reinterpret_cast<const uint16_t*>(s.data()), static_cast<int>(s.size()), 1, 1, 0, 0);
    EXPECT_EQ(BodyText(), u"xab\ncdy\n");
    EXPECT_EQ(Offset(caret().line, caret().column), 6);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(BodyText(), u"xy\n");
}

TEST_F(EditRows, TypedHebrewTurnsTheAttributeRightToLeftAndLatinBack)
{
    Start({u"ab"});
    caret().update(doc->getFirstLine(), 2, CCaret::kCaret, 1, 0);
    Type(u"\u05D0 1x");
    CLine* line = doc->getFirstLine();
    auto rtl = [&](int i) {
        return (doc->textAttArray.getAttr(line->getCharSet(i)->attrId)->scriptBits & CTextAtt::kScriptRtl) != 0;
    };
    EXPECT_FALSE(rtl(1));
    EXPECT_TRUE(rtl(2)) << "the Hebrew letter";
    EXPECT_TRUE(rtl(3)) << "a space keeps the direction";
    EXPECT_TRUE(rtl(4)) << "a digit keeps it";
    EXPECT_FALSE(rtl(5)) << "a Latin letter returns to left to right";
    EXPECT_EQ(caret().typingAttr.scriptBits & CTextAtt::kScriptRtl, 0);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// In a fixed-pitch face a column is an x: up and down keep the column a run of vertical
// moves started at, across a shorter line.
TEST_F(EditRows, UpAndDownKeepTheirX)
{
    Start({});
    att = Att(u"Courier New", 240);
    std::u16string words;
    for (int i = 0; i < 12; ++i) {
        words += u"abcdefghi ";
    }
    Start({words, u"ab"});
    CLine* first = doc->getFirstLine();
    CLine* second = first->getNext();
    ASSERT_NE(second, nullptr);
    ASSERT_FALSE(first->isParaEnd()) << "the paragraph wraps";
    CLine* last = doc->getFirstLine();
    while (last->getNext() != nullptr) {
        last = last->getNext();
    }
    caret().update(first, 8, CCaret::kCaret, 0, 0);
    Key(CCaret::kDown);
    EXPECT_EQ(caret().line, second);
    EXPECT_EQ(caret().column, 8);
    while (caret().line->getNext() != last) {
        Key(CCaret::kDown);
    }
    Key(CCaret::kDown);
    EXPECT_EQ(caret().line, last);
    EXPECT_EQ(caret().column, 2) << "the short line's end, before its mark";
    Key(CCaret::kDown);
    EXPECT_EQ(caret().column, 2) << "no line below: the last place of this one";
    Key(CCaret::kUp);
    EXPECT_EQ(caret().column, 8) << "the x of the run's start";
    // Shift and up: a selection to the same x one line up.
    const int from = Offset(caret().line, caret().column);
    Key(CCaret::kUp, 1);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(Offset(caret().anchorLine, caret().anchorColumn), from - caret().anchorLine->getCharNum())
        << "anchor first after normalising";
    // A left move forgets the x.
    Key(CCaret::kLeft);
    Key(CCaret::kLeft);
    EXPECT_EQ(engine().caretX, -1);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

TEST_F(EditRows, LocationsWalkWordsLinesAndParagraphs)
{
    Start({u"alpha beta", u"gamma"});
    CLocation at = At(8);  // inside "beta"
    ASSERT_EQ(at.moveToStartOfWord(), 1);
    EXPECT_EQ(Offset(at.line, at.index), 6);
    ASSERT_EQ(at.moveToEndOfWord(), 1);
    EXPECT_EQ(Offset(at.line, at.index), 10) << "on the paragraph mark after the word";
    ASSERT_EQ(at.moveToNextCharacter(0), 3) << "across the paragraph's end";
    EXPECT_EQ(Offset(at.line, at.index), 11);
    ASSERT_EQ(at.moveToPrevCharacter(0), 3);
    EXPECT_EQ(Offset(at.line, at.index), 10);
    at = At(13);
    ASSERT_EQ(at.moveToStartOfPara(), 1);
    EXPECT_EQ(Offset(at.line, at.index), 11);
    ASSERT_EQ(at.moveToEndOfPara(), 1);
    EXPECT_EQ(Offset(at.line, at.index), 16) << "before the final mark";
    ASSERT_EQ(at.moveToEndOfLine(), 1);
    EXPECT_EQ(Offset(at.line, at.index), 16) << "the text's last line ends before its mark";
    EXPECT_EQ(at.moveToNextCharacter(0), 0) << "the end of the text";
    at.setLocationToStartOfDoc(doc);
    EXPECT_EQ(at.moveToPrevCharacter(0), 0);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

TEST_F(EditRows, InPlaceReplacementKeepsTheAttributesOfWhatItOverwrites)
{
    const uint16_t bold = Att(u"Times New Roman", 240, true);
    struct Row {
        std::u16string with;
        std::u16string text;
    };
    for (const Row& r : {Row{u"vwxyz", u"avwxyze\n"}, Row{u"q", u"aqe\n"}}) {
        Start({u"abcde"});
        // "bcd" is the match; its first character is bold.
        (*doc->getFirstLine()->charSets())[1].attrId = bold;
        CRange range;
        range.start = At(1);
        range.end = At(4);
        ASSERT_EQ(range.insertWordString(doc, reinterpret_cast<const uint16_t*>(r.with.data()), 3,
                                         static_cast<int>(r.with.size())),
                  1);
        EXPECT_EQ(BodyText(), r.text);
        CLine* line = doc->getFirstLine();
        EXPECT_EQ(line->getCharSet(1)->attrId, bold) << "overwritten in place";
        if (r.with.size() > 1) {
            EXPECT_EQ(line->getCharSet(2)->attrId, att) << "overwritten in place";
        }
        for (int i = 4; i < 1 + static_cast<int>(r.with.size()); ++i) {
            EXPECT_EQ(line->getCharSet(i)->attrId, bold) << "an added one takes the first's attribute";
        }
        EXPECT_EQ(Offset(range.end.line, range.end.index), 1 + static_cast<int>(r.with.size()));
    }
    Start({u"abc"});
    CRange empty;
    empty.start = empty.end = At(1);
    EXPECT_EQ(empty.deleteRange(doc), 1);
    EXPECT_EQ(BodyText(), u"abc\n");
    CRange some;
    some.start = At(0);
    some.end = At(2);
    EXPECT_EQ(some.deleteRange(doc), 1);
    EXPECT_EQ(BodyText(), u"c\n");
    EXPECT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(BodyText(), u"abc\n");
}

// Overwrite typing: what stands at the caret is deleted for the character the caller then
// inserts (a wide one takes two narrow ones, a character of two units goes whole),
// recorded; line ends, marks, tabs and selections delete nothing.
TEST_F(EditRows, OverwriteDeletesWhatTheNewCharacterTakesThePlaceOf)
{
    struct Row {
        const char* name;
        std::u16string text;
        int column;
        char16_t code;
        std::u16string after;
    };
    const Row rows[] = {
        {"one narrow", u"abcd", 1, u'X', u"acd\n"},
        {"a wide one over two narrow", u"abcd", 1, u'\uD55C', u"ad\n"},
        {"a wide one over one narrow before a wide", u"ab\uD55Cd", 1, u'\uD55C', u"a\uD55Cd\n"},
        {"a paragraph mark", u"abcd", 1, u'\n', u"abcd\n"},
        {"a tab", u"abcd", 1, u'\t', u"abcd\n"},
        {"the text's final mark", u"abcd", 4, u'X', u"abcd\n"},
        {"a character of two units", u"a\U0001F600b", 1, u'X', u"ab\n"},
        {"a wide one over a character of two units", u"a\U0001F600b", 1, u'\uD55C', u"ab\n"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Start({r.text});
        caret().update(doc->getFirstLine(), r.column, CCaret::kCaret, 0, 0);
        EXPECT_EQ(caret().replace(r.code, 1, 1), 1);
        EXPECT_EQ(BodyText(), r.after);
        EXPECT_EQ(caret().column, r.column);
        if (r.after != r.text + u"\n") {
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(BodyText(), r.text + u"\n") << "undone";
        }
    }
    Start({u"abcd"});
    Select(1, 3);
    EXPECT_EQ(caret().replace(u'X', 1, 1), 1);
    EXPECT_EQ(BodyText(), u"abcd\n") << "a selection is the caller's to replace";
}

// Where the character at the caret cannot be overwritten the caret stays where it stood,
// also when it stood at a wrapped line's end before it, or kept its place in the logical
// order: the caller inserts there.
TEST_F(EditRows, OverwriteOfWhatCannotBeOverwrittenLeavesTheCaretWhereItWas)
{
    for (const bool atWrappedEnd : {true, false}) {
        SCOPED_TRACE(atWrappedEnd ? "a wrapped line's end before an object" : "the logical place at the final mark");
        Start({std::u16string(200, u'w')});
        CLine* first = doc->getFirstLine();
        CLine* second = first->getNext();
        ASSERT_NE(second, nullptr) << "the paragraph wraps";
        // The next line starts with a character that is not text.
        CTextAtt object = *doc->textAttArray.getAttr(att);
        object.linkType = CCharSet::kAnchor;
        (*second->charSets())[0].attrId = doc->textAttArray.getAttrID(object);
        const std::u16string text = BodyText();
        CLine* last = second;
        while (last->getNext() != nullptr) {
            last = last->getNext();
        }
        CLine* const line = atWrappedEnd ? first : last;
        const int column = atWrappedEnd ? first->getCharNum() : 1;
        const int realColumn = atWrappedEnd ? -1 : last->getCharNum() - 1;
        caret().update(line, column, CCaret::kCaret, 0, 0);
        caret().realColumn = realColumn;
        EXPECT_EQ(caret().replace(u'X', 1, 1), 1);
        EXPECT_EQ(BodyText(), text);
        EXPECT_EQ(caret().line, line);
        EXPECT_EQ(caret().column, column);
        EXPECT_EQ(caret().realColumn, realColumn);
    }
}

// A composition step turns the wide character before the caret into the next wide one; a
// mark, a tab, any narrow code or half of a character of two units from the input method
// is refused, the text left whole.
TEST_F(EditRows, ACompositionStepTakesOnlyAWideCharacter)
{
    const struct {
        char16_t code;
        int result;
        std::u16string after;
    } rows[] = {
        {u'\uD55D', 1, u"a\uD55Db\n"}, {u'\n', 0, u"a\uD55Cb\n"},  {u'\t', 0, u"a\uD55Cb\n"},  {u'x', 0, u"a\uD55Cb\n"},
        {0, 0, u"a\uD55Cb\n"},         {0xD83D, 0, u"a\uD55Cb\n"}, {0xDE00, 0, u"a\uD55Cb\n"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.code));
        Start({u"a\uD55Cb"});
        caret().update(doc->getFirstLine(), 2, CCaret::kCaret, 0, 0);
        EXPECT_EQ(caret().replace(r.code, 0, 1), r.result);
        EXPECT_EQ(BodyText(), r.after);
    }
    // The second half of a character of two units is no character to compose.
    Start({u"a\U0001F600b"});
    caret().update(doc->getFirstLine(), 3, CCaret::kCaret, 0, 0);
    EXPECT_EQ(caret().replace(u'\uD55C', 0, 1), 0);
    EXPECT_EQ(BodyText(), u"a\U0001F600b\n");
}

// The caret's selection modes without a table: the plain ones and the user interface's own
// codes taken; cell resizing (outside cell marking) and the table selections refused.
TEST_F(EditRows, CaretModesWithoutATable)
{
    Start({u"abcd"});
    caret().update(doc->getFirstLine(), 1, CCaret::kCaret, 0, 0);
    const struct {
        int mode;
        int result;
        uint8_t caretMode;
    } rows[] = {{5, 1, 5}, {0, 1, 0}, {4, 0, 0}, {1, 1, 1}, {2, 0, 1}, {3, 0, 1}};
    for (const auto& r : rows) {
        EXPECT_EQ(caret().setCurCaretMode(r.mode, -1), r.result) << r.mode;
        EXPECT_EQ(caret().caretMode, r.caretMode) << r.mode;
    }
}

}  // namespace
}  // namespace wordproc_testing
