// The font and paragraph commands through the command engine: what each mask bit changes,
// what it leaves, the layout it asks for, and undo putting the document back.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <vector>

#include "base_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "format_fixture.h"
#include "wordproc/filter_face.h"
#include "wordproc/kdw_export.h"
#include "wordproc/app_static.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/style_att.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

using Formatting = FormattingDoc;

TEST_F(Formatting, BoldOnASelectionChangesOnlyItAndUndoes)
{
    Start({u"alpha beta", u"gamma"});
    const Snapshot before = Take();
    Select(2, 14);
    ASSERT_EQ(Font(0x20, Styled(CTextAtt::kBold)), 1);
    for (int i = 0; i < 17; ++i) {
        EXPECT_EQ((AttAt(i).styleBits & CTextAtt::kBold) != 0, i >= 2 && i < 14) << i;
    }
    EXPECT_NE(caret().typingAttr.styleBits & CTextAtt::kBold, 0);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_NE(doc->getFirstLine()->getFrame()->m_flags2 & CFrame::kModifiedTextAttribute, 0u);
    RoundTrip(before);
}

// A selection of whole paragraphs takes their marks along; the record's end then lies just
// past a mark, also past the text's last one, and undo must find it there.
TEST_F(Formatting, BoldOverWholeParagraphsTakesTheirMarksAndUndoes)
{
    struct Case {
        int from;
        int to;
        std::vector<int> marks;
    } const cases[] = {{0, 3, {3}}, {4, 7, {7}}, {0, 7, {3, 7}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to);
        Start({u"abc", u"def"});
        const Snapshot before = Take();
        Select(c.from, c.to);
        ASSERT_EQ(Font(0x20, Styled(CTextAtt::kBold)), 1);
        for (int mark : c.marks) {
            EXPECT_NE(AttAt(mark).styleBits & CTextAtt::kBold, 0) << mark;
        }
        RoundTrip(before);
    }
}

// The viewer export of page 1 carries what the commands set: fonts, and paragraphs laid
// out at the indent set.
// A selection from the first page well into the second: fonts and line spacing over it
// undo and redo to the page stream byte for byte.
TEST_F(Formatting, FontsAndSpacingAcrossPagesUndoByteForByte)
{
    const std::vector<std::u16string> paragraphs(50, u"paragraph number with some words in it");
    Start(paragraphs);
    CTextAtt boldAndLarge = Styled(CTextAtt::kBold);
    boldAndLarge.hanSize = boldAndLarge.engSize = 480;
    const std::function<int()> commands[] = {
        [&] { return Font(0x20 | 0x4, boldAndLarge); },
        [&] { return engine().openLineSpace(300, 0); },
    };
    for (const auto& command : commands) {
        const Snapshot before = Take();
        Select(30, 40 * 46);
        ASSERT_NE(caret().line->getPage(), caret().anchorLine->getPage());
        ASSERT_EQ(command(), 1);
        RoundTrip(before);
    }
}

TEST_F(Formatting, TheViewerExportCarriesTheFontsSet)
{
    Start({u"plain words", u"more"});
    Select(0, 5);
    ASSERT_EQ(Font(0x20 | 0x40, Styled(CTextAtt::kBold | CTextAtt::kItalic)), 1);
    Select(0, 5);
    ASSERT_EQ(engine().setFSize(0, 0, 1), 1);
    Select(12, 16);
    ASSERT_EQ(Font(0x80, Styled(CTextAtt::kUnderline)), 1);
    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "ignored.doc", 1, &request), 1);
    ASSERT_NE(request.document, nullptr);
    std::ostringstream fonts;
    for (uint32_t i = 0; i < request.document->fonts.count(); ++i) {
        const KDWFont& f = request.document->fonts[i];
        fonts << f.size << (f.bold != 0 ? " bold" : "") << (f.italic != 0 ? " italic" : "")
              << (f.underline != 0 ? " underline" : "") << '\n';
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
    const std::string got = fonts.str();
    EXPECT_NE(got.find("260 bold italic\n"), std::string::npos) << got;
    EXPECT_NE(got.find("240\n"), std::string::npos) << got;
    EXPECT_NE(got.find("240 underline\n"), std::string::npos) << got;
}

TEST_F(Formatting, SizesSteppedAndSet)
{
    struct Case {
        uint16_t size;
        int step;
        uint16_t set;
        uint16_t expected;
    } const cases[] = {
        {210, 1, 0, 220},
        {240, 1, 0, 260},
        {30, 2, 0, 20},
        {20, 2, 0, 20},
        {250, 2, 0, 220},
        {240, 0, 360, 360},
        {240, 0, 0, 200},
        // The largest whole point a size holds grows no further rather than wrapping round.
        {65520, 1, 0, 65520},
        {65535, 1, 0, 65520},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size << " step " << c.step);
        att = Att(u"Times New Roman", c.size);
        Start({u"abc", u"def"});
        Select(0, 3);
        ASSERT_EQ(engine().setFSize(c.set, 0, c.step), 1);
        EXPECT_EQ(AttAt(1).hanSize, c.expected);
        EXPECT_EQ(AttAt(1).engSize, c.expected);
        EXPECT_EQ(AttAt(5).hanSize, c.size);
    }
}

// The default size reaches an empty last paragraph and the caret, and nothing else.
TEST_F(Formatting, TheDefaultSizeGoesToAnEmptyLastParagraph)
{
    struct Case {
        std::vector<std::u16string> text;
        int32_t size;
        uint16_t mark;   // the last mark's size then
        uint16_t caret;  // the caret's size then
    } const cases[] = {
        {{u"abc", u""}, 360, 360, 360},
        {{u"abc", u""}, 0, 200, 200},
        {{u"abc", u"def"}, 360, 240, 240},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text.back().size() << " units last, size " << c.size);
        Start(c.text);
        caret().typingAttr = AttAt(0);
        const int last = Offset(doc->getLastLine(), doc->getLastLine()->getCharNum() - 1);
        engine().setDefFSize(c.size);
        EXPECT_EQ(engine().defaultFontSize, c.size) << "imported strings take it";
        EXPECT_EQ(AttAt(last).hanSize, c.mark);
        EXPECT_EQ(AttAt(last).engSize, c.mark);
        EXPECT_EQ(caret().typingAttr.hanSize, c.caret);
        EXPECT_EQ(AttAt(0).hanSize, 240) << "the text keeps its size";
    }
}

TEST_F(Formatting, SecondSizeAloneLeavesTheFirst)
{
    for (const int step : {0, 1, 2}) {
        Start({u"abc"});
        Select(0, 2);
        ASSERT_EQ(engine().setFSize(300, 2, step), 1);
        EXPECT_EQ(AttAt(0).engSize, step == 0 ? 300 : step == 1 ? 260 : 220) << step;
        EXPECT_EQ(AttAt(0).hanSize, 240) << step;
    }
}

TEST_F(Formatting, UnderlineIsRedrawnWithoutLayout)
{
    Start({u"one two three"});
    const std::string layout = LayoutDump();
    Select(4, 7);
    ASSERT_EQ(Font(0x80, Styled(CTextAtt::kUnderline)), 1);
    EXPECT_NE(AttAt(5).styleBits & CTextAtt::kUnderline, 0);
    EXPECT_EQ(LayoutDump(), layout);
    EXPECT_NE(caret().typingAttr.styleBits & CTextAtt::kUnderline, 0) << "typing goes on underlined";
}

TEST_F(Formatting, GrowingASelectionLaysItOutAgain)
{
    Start({u"one two three"});
    const std::string layout = LayoutDump();
    Select(0, 7);
    ASSERT_EQ(engine().setFSize(0, 0, 1), 1);
    EXPECT_NE(LayoutDump(), layout);
    EXPECT_EQ(LayoutDump().find("dirty 1"), std::string::npos);
    // The selection survives the lines it was laid out in.
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(MovingEnd(), 7);
}

TEST_F(Formatting, WholeParagraphsCarryTheirMark)
{
    Start({u"abc", u"def"});
    Select(0, 3);
    ASSERT_EQ(Font(0x20, Styled(CTextAtt::kBold)), 1);
    EXPECT_NE(AttAt(3).styleBits & CTextAtt::kBold, 0) << "the first paragraph's mark";
    Select(1, 3);
    ASSERT_EQ(Font(0x40, Styled(CTextAtt::kItalic)), 1);
    EXPECT_EQ(AttAt(3).styleBits & CTextAtt::kItalic, 0) << "a part of a paragraph leaves its mark";
}

TEST_F(Formatting, ABulletTakesBoldButNeverFontOrUnderline)
{
    Start({u"\u2022first", u"second"});
    CCharSet* bullet = doc->getFirstLine()->getCharSet(0);
    *bullet = CCharSet(bullet->code, bullet->attrId, CCharSet::kText, 0x8);
    ASSERT_TRUE(bullet->isBulletLink());
    CTextAtt wanted = Styled(CTextAtt::kBold | CTextAtt::kUnderline);
    wanted.engFontId = static_cast<uint16_t>(AttAt(1).engFontId + 1);
    Select(1, 6);
    ASSERT_EQ(Font(0x20 | 0x80 | 0x2, wanted), 1);
    const CTextAtt& b = AttAt(0);
    EXPECT_NE(b.styleBits & CTextAtt::kBold, 0);
    EXPECT_EQ(b.styleBits & CTextAtt::kUnderline, 0);
    EXPECT_NE(b.engFontId, wanted.engFontId);
    EXPECT_EQ(AttAt(1).engFontId, wanted.engFontId);
    // A selection short of the paragraph's end leaves the bullet alone.
    Start({u"\u2022first", u"second"});
    bullet = doc->getFirstLine()->getCharSet(0);
    *bullet = CCharSet(bullet->code, bullet->attrId, CCharSet::kText, 0x8);
    Select(1, 4);
    ASSERT_EQ(Font(0x20, Styled(CTextAtt::kBold)), 1);
    EXPECT_EQ(AttAt(0).styleBits & CTextAtt::kBold, 0);
}

TEST_F(Formatting, EmbossAndImprintNeverStandTogether)
{
    Start({u"abc"});
    Select(0, 2);
    ASSERT_EQ(Font(0x800000, Styled(CTextAtt::kEngraved)), 1);
    Select(0, 2);
    ASSERT_EQ(Font(0x400000, Styled(CTextAtt::kEmbossed)), 1);
    EXPECT_EQ(AttAt(0).styleBits & (CTextAtt::kEngraved | CTextAtt::kEmbossed), CTextAtt::kEmbossed);
}

TEST_F(Formatting, ACaretAloneTakesTheFormatAndItsEmptyParagraphsMark)
{
    Start({u"abc", u""});
    const Snapshot before = Take();
    const std::string layoutBefore = LayoutDump();
    CaretAt(4);
    // A larger mark makes its line taller: undo must lay the line out at the old height.
    CTextAtt boldAndLarge = Styled(CTextAtt::kBold);
    boldAndLarge.hanSize = boldAndLarge.engSize = 480;
    ASSERT_EQ(Font(0x20 | 0x4, boldAndLarge), 1);
    EXPECT_NE(caret().typingAttr.styleBits & CTextAtt::kBold, 0);
    EXPECT_NE(AttAt(4).styleBits & CTextAtt::kBold, 0);
    EXPECT_EQ(AttAt(4).hanSize, 480);
    EXPECT_EQ(AttAt(2).styleBits & CTextAtt::kBold, 0);
    EXPECT_NE(LayoutDump(), layoutBefore) << "the taller mark's line is laid out";
    // The typing attribute's record is undone once; it offers no redo.
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    ExpectSame(before, 0);
    EXPECT_EQ(caret().typingAttr.styleBits & CTextAtt::kBold, 0);
}

TEST_F(Formatting, ACaretBeforeALongerLinesMarkFollowsTheDocumentsRule)
{
    for (const uint8_t flags : {uint8_t{0}, uint8_t{FennikDoc::kCaretKeepsParaMark}}) {
        Start({u"abc"});
        doc->formatFlags = flags;
        CaretAt(3);
        ASSERT_EQ(Font(0x20, Styled(CTextAtt::kBold)), 1);
        EXPECT_EQ((AttAt(3).styleBits & CTextAtt::kBold) != 0, flags == 0);
        CaretAt(1);
        ASSERT_EQ(Font(0x40, Styled(CTextAtt::kItalic)), 1);
        EXPECT_EQ(AttAt(3).styleBits & CTextAtt::kItalic, 0);
    }
    doc->formatFlags = 0;
}

TEST_F(Formatting, NothingHappensWithoutAMaskOrDialog)
{
    Start({u"abc"});
    Select(0, 2);
    const std::string text = Dump();
    EXPECT_EQ(Font(0x2000000, Styled(CTextAtt::kBold)), 0);
    EXPECT_EQ(engine().doTypeSpecNew(nullptr, 0, 1), 0);
    EXPECT_EQ(Dump(), text);
    EXPECT_EQ(undo().isUndoAvailable(), 0);
}

TEST_F(Formatting, WithoutACaretTheDefaultAttributeChanges)
{
    Start({u"abc"});
    caret().setCaretStatus(CCaret::kNone);
    ASSERT_EQ(Font(0x40, Styled(CTextAtt::kItalic)), 1);
    EXPECT_NE(doc->textAttArray.defaultAttr.styleBits & CTextAtt::kItalic, 0);
    EXPECT_EQ(AttAt(0).styleBits & CTextAtt::kItalic, 0);
}

TEST_F(Formatting, SuppressedUndoStillAppliesAndDropsTheHistory)
{
    Start({u"abc"});
    Type(u"x");
    ASSERT_NE(undo().isUndoAvailable(), 0);
    Select(0, 2);
    AppStatic().noUndo = 1;
    const int done = Font(0x20, Styled(CTextAtt::kBold));
    AppStatic().noUndo = 0;
    ASSERT_EQ(done, 1);
    EXPECT_NE(AttAt(0).styleBits & CTextAtt::kBold, 0);
}

TEST_F(Formatting, TheDialogShowsOnlyWhatTheSelectionShares)
{
    Start({u"abcd"});
    Select(0, 2);
    ASSERT_EQ(Font(0x20, Styled(CTextAtt::kBold)), 1);
    Select(0, 4);
    CDlgSetFont dialog;
    engine().makeCharApplyData(dialog, 1);
    EXPECT_EQ(dialog.mask & 0x20, 0u) << "bold is mixed";
    EXPECT_NE(dialog.mask & 0x4, 0u) << "the size is shared";
}

TEST_F(Formatting, LineSpacingOverTwoParagraphsAndItsUndo)
{
    Start({u"first", u"second", u"third"});
    const Snapshot before = Take();
    const std::string& stream = before.stream;
    Select(2, 9);
    ASSERT_EQ(engine().openLineSpace(200, 0), 1);
    EXPECT_EQ(ParaOf(0).lineSpaceKind, CParaAtt::kPercent);
    EXPECT_EQ(ParaOf(0).lineSpace, 200);
    EXPECT_EQ(ParaOf(8).lineSpace, 200);
    EXPECT_EQ(ParaOf(14).lineSpace, 150);
    EXPECT_NE(doc->getFirstLine()->getFrame()->m_flags2 & CFrame::kModifiedParaAttribute, 0u);
    EXPECT_NE(Stream(), stream);
    RoundTrip(before);
}

TEST_F(Formatting, LineSpacingSteps)
{
    struct Case {
        double start;
        int step;
        double expected;
    } const cases[] = {{100, 1, 110}, {595, 1, 600}, {100, 2, 90}, {5, 2, 0}};
    for (const Case& c : cases) {
        Start({u"abc"});
        CDlgSetupPara dialog;
        dialog.att.lineSpaceKind = CParaAtt::kPercent;
        dialog.att.lineSpace = c.start;
        dialog.mask = CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kLineSpaceValue;
        const int id = engine().getParaAttIDNew(dialog, 0, 0);
        dialog.mask = CDlgSetupPara::kLineSpaceValue;
        EXPECT_EQ(doc->paraAttArray.getAttr(engine().getParaAttIDNew(dialog, id, c.step))->lineSpace, c.expected)
            << c.start << " step " << c.step;
    }
}

TEST_F(Formatting, AlignmentMovesTheCaretsParagraph)
{
    Start({u"one", u"two"});
    const std::string layout = LayoutDump();
    CaretAt(5);
    ASSERT_EQ(engine().openTextAlignment(1), 1);
    EXPECT_EQ(ParaOf(5).alignment(), 1);
    EXPECT_EQ(ParaOf(0).alignment(), 0);
    EXPECT_NE(LayoutDump(), layout);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(MovingEnd(), 5);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(LayoutDump(), layout);
}

TEST_F(Formatting, RightToLeftMirrorsAlignmentAndIndents)
{
    Start({u"abc"});
    CDlgSetupPara dialog;
    dialog.att.leftIndent = 400;
    dialog.att.rightIndent = 100;
    dialog.mask = CDlgSetupPara::kLeftIndent | CDlgSetupPara::kRightIndent;
    const int indented = engine().getParaAttIDNew(dialog, 0, 0);
    dialog.att.directionFlags = CParaAtt::kRtl;
    dialog.mask = CDlgSetupPara::kRightToLeft;
    const CParaAtt& turned = *doc->paraAttArray.getAttr(engine().getParaAttIDNew(dialog, indented, 0));
    EXPECT_TRUE(turned.isRtl());
    EXPECT_EQ(turned.alignment(), 1);
    EXPECT_EQ(turned.leftIndent, 100);
    EXPECT_EQ(turned.rightIndent, 400);
    // Indents the dialog sets itself are taken as they stand.
    dialog.att.leftIndent = 50;
    dialog.att.rightIndent = 60;
    dialog.mask = CDlgSetupPara::kRightToLeft | CDlgSetupPara::kLeftIndent | CDlgSetupPara::kRightIndent;
    const CParaAtt& set = *doc->paraAttArray.getAttr(engine().getParaAttIDNew(dialog, indented, 0));
    EXPECT_EQ(set.leftIndent, 50);
    EXPECT_EQ(set.rightIndent, 60);
}

TEST_F(Formatting, ALeftIndentClearsADepthWithoutBullet)
{
    Start({u"abc", u"def"});
    doc->getFirstLine()->setBulletDepth(2);
    doc->getFirstLine()->getNext()->setBulletDepth(3);
    doc->getFirstLine()->getNext()->m_nBulletID = 1;
    const Snapshot before = Take();
    Select(0, 6);
    CDlgSetupPara dialog;
    engine().makeParaApplyData(dialog, 0);
    dialog.att.leftIndent = 720;
    dialog.mask = CDlgSetupPara::kLeftIndent;
    ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
    EXPECT_EQ(ParaOf(0).leftIndent, 720);
    EXPECT_EQ(doc->getFirstLine()->bulletDepth(), 0);
    EXPECT_EQ(doc->getFirstLine()->getNext()->bulletDepth(), 3) << "a bulleted paragraph keeps its depth";
    // Undo gives the cleared depth back with the indent.
    RoundTrip(before);
}

TEST_F(Formatting, TheParagraphCommandRecordsEvenWhenNothingChanges)
{
    Start({u"abc"});
    CaretAt(1);
    const CParaAtt& p = ParaOf(1);
    ASSERT_EQ(engine().onSetParaAtt(-1, p.leftIndent, p.rightIndent, p.firstIndent, p.lineSpaceKind, p.lineSpace,
                                    p.spaceBefore, p.spaceAfter, p.isRtl()),
              1);
    EXPECT_NE(undo().isUndoAvailable(), 0);
    const std::string before = ParaDump();
    ASSERT_EQ(engine().onSetParaAtt(2, 300, 200, -100, CParaAtt::kFixed, 60, 120, 240, 0), 1);
    EXPECT_EQ(ParaDump(), "2 300 200 -100 0 60 120 240 0 d0\n");
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(ParaDump(), before);
    caret().setCaretStatus(CCaret::kNone);
    EXPECT_EQ(engine().onSetParaAtt(1, 0, 0, 0, 0, 0, 0, 0, 0), 0);
}

TEST_F(Formatting, ComparingParagraphFields)
{
    CParaAtt a;
    struct Case {
        const char* name;
        void (*change)(CParaAtt&);
        uint32_t dropped;
        bool counts;  // by the two-attribute comparison
    } const cases[] = {
        {"left", [](CParaAtt& p) { p.leftIndent = 5; }, CDlgSetupPara::kLeftIndent, true},
        {"first", [](CParaAtt& p) { p.firstIndent = -5; }, CDlgSetupPara::kFirstIndent, true},
        {"spacing", [](CParaAtt& p) { p.lineSpace = 7; }, CDlgSetupPara::kLineSpaceValue, true},
        {"after", [](CParaAtt& p) { p.spaceAfter = 7; }, CDlgSetupPara::kSpaceAfter, true},
        {"direction", [](CParaAtt& p) { p.directionFlags = CParaAtt::kRtl; }, CDlgSetupPara::kRightToLeft, true},
        {"alignment", [](CParaAtt& p) { p.paraFlags = static_cast<uint8_t>(p.paraFlags | 2); },
         CDlgSetupPara::kAlignment, false},
        {"tab", [](CParaAtt& p) { p.tabPos[3] = 900; }, CDlgSetupPara::kTabs, false},
        {"right", [](CParaAtt& p) { p.rightIndent = 5; }, CDlgSetupPara::kRightIndent, true},
        {"kind", [](CParaAtt& p) { p.lineSpaceKind = CParaAtt::kFixed; }, CDlgSetupPara::kLineSpaceKind, true},
        {"before", [](CParaAtt& p) { p.spaceBefore = 9; }, CDlgSetupPara::kSpaceBefore, true},
        {"16-bit value", [](CParaAtt& p) { p.paraExtra = 3; }, CDlgSetupPara::kExtra, true},
        {"word break", [](CParaAtt& p) { p.paraFlags |= CParaAtt::kWordUnitWrap; }, CDlgSetupPara::kWordBreak, false},
        {"default tab", [](CParaAtt& p) { p.defaultTab = 100; }, CDlgSetupPara::kDefaultTab, false},
        {"further", [](CParaAtt& p) { p.further[2] = 1; }, CDlgSetupPara::kFurther2, false},
        {"further byte", [](CParaAtt& p) { p.paraFlags2 = 0x5A; }, CDlgSetupPara::kFlags2, false},
    };
    for (const Case& c : cases) {
        CParaAtt b = a;
        c.change(b);
        CDlgSetupPara dialog;
        dialog.att = a;
        dialog.mask = CDlgSetupPara::kUsedBits;
        EXPECT_EQ(CCmdEngine::compareParaField(dialog, b), 1) << c.name;
        EXPECT_EQ(dialog.mask, CDlgSetupPara::kUsedBits & ~c.dropped) << c.name;
        EXPECT_EQ(CCmdEngine::compareParaField(a, b), c.counts ? -1 : 1) << c.name;
    }
    CDlgSetupPara only;
    only.mask = CDlgSetupPara::kLeftIndent;
    CParaAtt other;
    other.leftIndent = 1;
    EXPECT_EQ(CCmdEngine::compareParaField(only, other), -1);
}

// Each bit of the paragraph dialog's mask takes its own value from the dialog and nothing
// else: the result is the attribute with that one value set by hand.
TEST_F(Formatting, EachParagraphMaskBitTakesItsOwnValueOnly)
{
    using Set = void (*)(CParaAtt&);
    const struct {
        const char* name;
        uint32_t bit;
        Set set;
    } bits[] = {
        {"alignment", CDlgSetupPara::kAlignment, [](CParaAtt& p) { p.paraFlags = (p.paraFlags & 0xF0) | 2; }},
        {"word break", CDlgSetupPara::kWordBreak, [](CParaAtt& p) { p.paraFlags |= CParaAtt::kWordUnitWrap; }},
        {"latin wrap", CDlgSetupPara::kLatinWrap, [](CParaAtt& p) { p.paraFlags |= CParaAtt::kLatinWordWrap; }},
        {"spacing kind", CDlgSetupPara::kLineSpaceKind, [](CParaAtt& p) { p.lineSpaceKind = CParaAtt::kFixed; }},
        {"spacing value", CDlgSetupPara::kLineSpaceValue, [](CParaAtt& p) { p.lineSpace = 333; }},
        {"space before", CDlgSetupPara::kSpaceBefore, [](CParaAtt& p) { p.spaceBefore = 120; }},
        {"space after", CDlgSetupPara::kSpaceAfter, [](CParaAtt& p) { p.spaceAfter = 240; }},
        {"first indent", CDlgSetupPara::kFirstIndent, [](CParaAtt& p) { p.firstIndent = -360; }},
        {"left indent", CDlgSetupPara::kLeftIndent, [](CParaAtt& p) { p.leftIndent = 720; }},
        {"right indent", CDlgSetupPara::kRightIndent, [](CParaAtt& p) { p.rightIndent = 1080; }},
        {"16-bit value", CDlgSetupPara::kExtra, [](CParaAtt& p) { p.paraExtra = 7; }},
        {"tab stops", CDlgSetupPara::kTabs,
         [](CParaAtt& p) {
             p.tabPos[9] = 5000;
             p.tabFill[9] = 2;
             p.tabAlign[9] = 3;
         }},
        {"default tab", CDlgSetupPara::kDefaultTab, [](CParaAtt& p) { p.defaultTab = 567; }},
        {"further 0", CDlgSetupPara::kFurther0, [](CParaAtt& p) { p.further[0] = 11; }},
        {"further 3", CDlgSetupPara::kFurther3, [](CParaAtt& p) { p.further[3] = 44; }},
        {"further byte", CDlgSetupPara::kFlags2, [](CParaAtt& p) { p.paraFlags2 = 0x5A; }},
    };
    Start({u"abc"});
    CDlgSetupPara dialog;
    dialog.att = *doc->paraAttArray.getAttr(0);
    for (const auto& b : bits) {
        b.set(dialog.att);
    }
    for (const auto& b : bits) {
        dialog.mask = b.bit;
        CParaAtt wanted = *doc->paraAttArray.getAttr(0);
        b.set(wanted);
        EXPECT_EQ(engine().getParaAttIDNew(dialog, 0, 0), doc->paraAttArray.getAttrID(wanted)) << b.name;
    }
}

// Space before or after and line spacing change where the next paragraph stands: the range
// and the line after it are laid out as a fresh pass lays them.
TEST_F(Formatting, VerticalSpacingLaysOutTheLineAfterTheRange)
{
    const struct {
        const char* name;
        uint32_t mask;
    } cases[] = {
        {"space after", CDlgSetupPara::kSpaceAfter},
        {"space before", CDlgSetupPara::kSpaceBefore},
        {"line spacing", CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kLineSpaceValue},
    };
    for (const auto& c : cases) {
        Start({u"one", u"two", u"three"});
        const std::string layout = LayoutDump();
        CaretAt(5);
        CDlgSetupPara dialog;
        engine().makeParaApplyData(dialog, 0);
        dialog.att.spaceBefore = 600;
        dialog.att.spaceAfter = 900;
        dialog.att.lineSpaceKind = CParaAtt::kFixed;
        dialog.att.lineSpace = 700;
        dialog.mask = c.mask;
        ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1) << c.name;
        const std::string edited = LayoutDump();
        EXPECT_NE(edited, layout) << c.name;
        FreshLayout();
        EXPECT_EQ(edited, LayoutDump()) << c.name;
    }
}

// A depth without a bullet goes only with a left indent; other values leave it.
TEST_F(Formatting, ADepthWithoutBulletStaysUnlessTheLeftIndentIsSet)
{
    Start({u"abc"});
    doc->getFirstLine()->setBulletDepth(2);
    CaretAt(1);
    CDlgSetupPara dialog;
    engine().makeParaApplyData(dialog, 0);
    dialog.att.rightIndent = 300;
    dialog.att.firstIndent = 200;
    dialog.mask = CDlgSetupPara::kRightIndent | CDlgSetupPara::kFirstIndent;
    ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
    EXPECT_EQ(doc->getFirstLine()->bulletDepth(), 2);
}

// Without undo an empty mask is refused; without a caret the default paragraph changes and
// the text keeps its own.
TEST_F(Formatting, ParagraphCommandWithoutUndoOrCaret)
{
    Start({u"abc"});
    CaretAt(1);
    const std::string before = ParaDump();
    CDlgSetupPara dialog;
    engine().makeParaApplyData(dialog, 0);
    dialog.mask = 0;
    AppStatic().noUndo = 1;
    const int refused = engine().doParagraphNew(&dialog, 0, 0);
    dialog.att.leftIndent = 500;
    dialog.mask = CDlgSetupPara::kLeftIndent;
    const int applied = engine().doParagraphNew(&dialog, 0, 0);
    AppStatic().noUndo = 0;
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(ParaOf(1).leftIndent, 500);
    EXPECT_EQ(undo().isUndoAvailable(), 0);

    Start({u"abc"});
    caret().setCaretStatus(CCaret::kNone);
    dialog.att.leftIndent = 800;
    ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
    EXPECT_EQ(doc->paraAttArray.defaultAttr.leftIndent, 800);
    EXPECT_EQ(ParaOf(1).leftIndent, 0);
    EXPECT_EQ(ParaDump(), before);
}

// The paragraph command's alignment -1 keeps the paragraph's alignment while the other
// values change.
TEST_F(Formatting, TheParagraphCommandKeepsTheAlignmentAtMinusOne)
{
    Start({u"abc"});
    CaretAt(1);
    ASSERT_EQ(engine().openTextAlignment(2), 1);
    ASSERT_EQ(engine().onSetParaAtt(-1, 400, 0, 0, CParaAtt::kPercent, 150, 0, 0, 0), 1);
    EXPECT_EQ(ParaOf(1).alignment(), 2);
    EXPECT_EQ(ParaOf(1).leftIndent, 400);
}

TEST_F(Formatting, TheParagraphDialogShowsOnlySharedValues)
{
    Start({u"abc", u"def"});
    CaretAt(5);
    ASSERT_EQ(engine().openTextAlignment(2), 1);
    Select(0, 6);
    CDlgSetupPara dialog;
    EXPECT_EQ(engine().makeParaApplyData(dialog, 1), 1);
    EXPECT_EQ(dialog.mask & CDlgSetupPara::kAlignment, 0u);
    EXPECT_NE(dialog.mask & CDlgSetupPara::kLeftIndent, 0u);
}

// A refused allocation at any step of a font or paragraph command: the text stays, what
// lies outside the selection keeps its format, nothing leaks, and a record that was stored
// undoes to the document before the command.
TEST_F(Formatting, RefusedAllocationsKeepTheTextAndTheHistoryTrue)
{
    struct Command {
        const char* name;
        std::function<void()> run;
        // The change stands in the selection (checked when no record was kept: it goes
        // ahead without one).
        std::function<bool()> applied;
    };
    CTextAtt boldAndLarge = Styled(CTextAtt::kBold);
    boldAndLarge.hanSize = boldAndLarge.engSize = 400;
    const std::vector<Command> commands = {
        {"bold", [&] { Font(0x20 | 0x4, boldAndLarge); },
         [&] { return (AttAt(5).styleBits & CTextAtt::kBold) != 0 && AttAt(18).hanSize == 400; }},
        {"spacing", [&] { engine().openLineSpace(300, 0); },
         [&] { return ParaOf(5).lineSpace == 300 && ParaOf(18).lineSpace == 300; }},
        {"indent over a depth",
         [&] {
             CDlgSetupPara dialog;
             engine().makeParaApplyData(dialog, 0);
             dialog.att.leftIndent = 720;
             dialog.mask = CDlgSetupPara::kLeftIndent;
             engine().doParagraphNew(&dialog, 0, 0);
         },
         [&] { return ParaOf(5).leftIndent == 720 && doc->getFirstLine()->bulletDepth() == 0; }},
    };
    const std::vector<std::u16string> text = {u"alpha beta gamma", u"delta"};
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        std::string before;
        std::string outside;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            Start(text);
            outside = Utf8(BodyText());
            doc->getFirstLine()->setBulletDepth(2);
            before = Dump() + ParaDump();
            Select(2, 19);
        };
        sweep.operation = [&] { command.run(); };
        sweep.check = [&] {
            EXPECT_EQ(Utf8(BodyText()), outside);
            EXPECT_EQ(AttAt(0).styleBits & CTextAtt::kBold, 0);
            EXPECT_EQ(AttAt(22).hanSize, 240);
            if (undo().isUndoAvailable() == 0) {
                EXPECT_TRUE(command.applied()) << "without a record the change still goes ahead";
                return;
            }
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(Dump() + ParaDump(), before);
        };
        sweep.release = [&] {
            undo().resetUndoData();
            Start({});
        };
        // A first run enters the new attributes in the tables, where they stay.
        EXPECT_GT(SweepAfterAFirstRun(sweep), 0);
    }
}

class ReaderLines : public Formatting {
protected:
    // A long paragraph of several lines between two short ones.
    void StartLong()
    {
        std::u16string words;
        for (int i = 0; i < 60; ++i) {
            words += u"word ";
        }
        Start({u"before", words, u"after"});
        ASSERT_GT(LinesOf(1).size(), 1u);
    }
    std::vector<CLine*> LinesOf(int paragraph)
    {
        std::vector<CLine*> lines;
        int n = 0;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            if (n == paragraph) {
                lines.push_back(l);
            }
            n += l->isParaEnd() ? 1 : 0;
        }
        return lines;
    }
    const CParaAtt& ParaOfLine(const CLine* l) { return *doc->paraAttArray.getAttr(l->m_nParaAttrID); }
};

TEST_F(ReaderLines, LineSpacingOfTheCaretLine)
{
    struct Case {
        double value;
        int previous;
        uint8_t kind;
        double spacing;
    } const cases[] = {{-200, 0, CParaAtt::kPercent, 200},
                       {0, 0, CParaAtt::kPercent, 0},
                       {240, 0, CParaAtt::kFixed, 240},
                       {300, 1, CParaAtt::kFixed, 300}};
    for (const Case& c : cases) {
        Start({u"one", u"two"});
        CaretAt(5);
        CLine* line = c.previous != 0 ? doc->getFirstLine() : doc->getFirstLine()->getNext();
        CLine* other = c.previous != 0 ? doc->getFirstLine()->getNext() : doc->getFirstLine();
        ASSERT_EQ(engine().setLineSpaceOfCurLine(c.value, c.previous), 1) << c.value;
        EXPECT_EQ(ParaOfLine(line).lineSpaceKind, c.kind) << c.value;
        EXPECT_EQ(ParaOfLine(line).lineSpace, c.spacing) << c.value;
        EXPECT_TRUE(line->isDirty());
        EXPECT_EQ(ParaOfLine(other).lineSpace, 150) << c.value;
    }
    Start({u"one"});
    CaretAt(1);
    EXPECT_EQ(engine().setLineSpaceOfCurLine(150, 0), 0) << "already so";
    EXPECT_EQ(engine().setLineSpaceOfCurLine(100, 1), 0) << "no line before the first";
    Select(0, 2);
    EXPECT_EQ(engine().setLineSpaceOfCurLine(100, 0), 0) << "a selection is no bare caret";
}

// The paragraph commands reach every line of the paragraphs the caret or selection
// touches, from a caret or either end of a selection inside a long paragraph.
TEST_F(ReaderLines, AParagraphFormatTakesTheWholeParagraphsOfTheCaretOrSelection)
{
    struct Case {
        const char* name;
        int fromLine;  // of the long paragraph; -1 for a bare caret
        int toLine;
        std::vector<int> changed;  // paragraphs
    } const cases[] = {
        {"caret on a middle line", -1, 1, {1}},
        {"selection within a middle line", 1, 1, {1}},
        {"from the first paragraph to a middle line", -2, 1, {0, 1}},
        {"from a middle line to the last paragraph", 1, -3, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLong();
        const Snapshot before = Take();
        const std::vector<CLine*> lines = LinesOf(1);
        CLine* last = LinesOf(2)[0];
        CLine* toLine = c.toLine == -3 ? last : lines[static_cast<size_t>(c.toLine)];
        if (c.fromLine == -1) {
            caret().update(toLine, 2, CCaret::kCaret, 1, 0);
        } else {
            CLine* fromLine = c.fromLine == -2 ? doc->getFirstLine() : lines[static_cast<size_t>(c.fromLine)];
            Select(Offset(fromLine, 1), Offset(toLine, 3));
        }
        ASSERT_EQ(engine().openTextAlignment(2), 1);
        for (int paragraph = 0; paragraph < 3; ++paragraph) {
            const bool changed = std::find(c.changed.begin(), c.changed.end(), paragraph) != c.changed.end();
            for (const CLine* l : LinesOf(paragraph)) {
                EXPECT_EQ(ParaOfLine(l).alignment(), changed ? 2 : 0) << paragraph;
            }
        }
        RoundTrip(before);
    }
}

TEST_F(ReaderLines, AlignmentOfTheCaretLineOnly)
{
    StartLong();
    std::vector<CLine*> lines = LinesOf(1);
    caret().update(lines[1], 2, CCaret::kCaret, 1, 0);
    ASSERT_EQ(engine().setAlignmentOfCurLine(2), 1);
    EXPECT_EQ(ParaOfLine(lines[1]).alignment(), 2);
    EXPECT_EQ(ParaOfLine(lines[0]).alignment(), 0);
    EXPECT_EQ(engine().setAlignmentOfCurLine(2), 0);
}

// Lines of one paragraph with ids of their own (an imported page's line spacing gives them)
// each get their own id back on undo, also after a change that re-broke the paragraph, and
// the change again on redo.
TEST_F(ReaderLines, UndoGivesEachLineOfAParagraphItsOwnId)
{
    struct Case {
        const char* name;
        uint32_t mask;
        int32_t leftIndent;
        int32_t rightIndent;
        int32_t lineSpace;
        bool fromParagraphBefore;  // a selection from the paragraph before, else a caret
    } const cases[] = {
        {"a left indent re-breaks the paragraph", CDlgSetupPara::kLeftIndent, 1440, 0, 0, false},
        {"a right indent re-breaks it from the other side", CDlgSetupPara::kRightIndent, 0, 2880, 0, false},
        {"line spacing keeps its breaks", CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kLineSpaceValue, 0, 0, 250,
         false},
        {"the paragraph is the second of the range", CDlgSetupPara::kLeftIndent, 720, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartLong();
        std::vector<CLine*> lines = LinesOf(1);
        ASSERT_GE(lines.size(), 4u);
        caret().update(lines[1], 2, CCaret::kCaret, 1, 0);
        ASSERT_EQ(engine().setLineSpaceOfCurLine(-300, 0), 1);
        caret().update(lines[3], 2, CCaret::kCaret, 1, 0);
        ASSERT_EQ(engine().setLineSpaceOfCurLine(400, 0), 1);
        CTextProc::arrangeDirtyLine(doc, LinesOf(1)[1]);
        lines = LinesOf(1);
        ASSERT_NE(lines[1]->m_nParaAttrID, lines[0]->m_nParaAttrID);
        ASSERT_NE(lines[3]->m_nParaAttrID, lines[1]->m_nParaAttrID);
        const Snapshot before = Take();
        if (c.fromParagraphBefore) {
            Select(1, Offset(lines[2], 1));
        } else {
            caret().update(lines[2], 1, CCaret::kCaret, 1, 0);
        }
        CDlgSetupPara dialog;
        dialog.att.leftIndent = c.leftIndent;
        dialog.att.rightIndent = c.rightIndent;
        dialog.att.lineSpaceKind = CParaAtt::kPercent;
        dialog.att.lineSpace = c.lineSpace;
        dialog.mask = c.mask;
        ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
        ASSERT_NE(Take().state, before.state);
        RoundTrip(before);
    }
}

// Lines of their own ids in every paragraph of a range, not only its first: each paragraph's
// lines get their own ids back on undo, whichever place the paragraph has in the range and
// wherever in it the range ends.
TEST_F(ReaderLines, UndoGivesOwnLineIdsBackInEveryParagraphOfARange)
{
    struct Case {
        const char* name;
        int fromParagraph;
        int fromLine;
        int toParagraph;
        int toLine;  // -1 for the paragraph's end
        uint32_t mask;
    } const cases[] = {
        {"own ids in the second and the last paragraph, to its end", 0, 0, 3, -1, CDlgSetupPara::kLeftIndent},
        {"from a middle line to a middle line of the last", 1, 2, 3, 2, CDlgSetupPara::kLeftIndent},
        {"ending in the middle of the last, spacing only", 0, 0, 3, 1,
         CDlgSetupPara::kLineSpaceKind | CDlgSetupPara::kLineSpaceValue},
        {"own ids in a middle paragraph, the last plain", 2, 0, 4, -1, CDlgSetupPara::kRightIndent},
    };
    std::u16string words;
    for (int i = 0; i < 60; ++i) {
        words += u"word ";
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start({u"before", words, words, words, u"after"});
        for (int paragraph = 1; paragraph <= 3; ++paragraph) {
            std::vector<CLine*> lines = LinesOf(paragraph);
            ASSERT_GE(lines.size(), 4u);
            caret().update(lines[1], 2, CCaret::kCaret, 1, 0);
            ASSERT_EQ(engine().setLineSpaceOfCurLine(-200 - 50 * paragraph, 0), 1);
            caret().update(lines[3], 2, CCaret::kCaret, 1, 0);
            ASSERT_EQ(engine().setLineSpaceOfCurLine(300 + 20 * paragraph, 0), 1);
            CTextProc::arrangeDirtyLine(doc, LinesOf(paragraph)[1]);
            lines = LinesOf(paragraph);
            ASSERT_NE(lines[1]->m_nParaAttrID, lines[0]->m_nParaAttrID);
            ASSERT_NE(lines[3]->m_nParaAttrID, lines[1]->m_nParaAttrID);
        }
        const Snapshot before = Take();
        const std::vector<CLine*> from = LinesOf(c.fromParagraph);
        const std::vector<CLine*> to = LinesOf(c.toParagraph);
        const int start = Offset(from[static_cast<size_t>(c.fromLine)], 1);
        const int end = c.toLine < 0 ? Offset(to.back(), to.back()->getCharNum() - 1)
                                     : Offset(to[static_cast<size_t>(c.toLine)], 1);
        Select(start, end);
        CDlgSetupPara dialog;
        dialog.att.leftIndent = 1440;
        dialog.att.rightIndent = 2160;
        dialog.att.lineSpaceKind = CParaAtt::kPercent;
        dialog.att.lineSpace = 250;
        dialog.mask = c.mask;
        ASSERT_EQ(engine().doParagraphNew(&dialog, 0, 0), 1);
        ASSERT_NE(Take().state, before.state);
        RoundTrip(before);
    }
}

TEST_F(ReaderLines, ParagraphIdsReachEveryLineOfTheParagraphOnly)
{
    StartLong();
    const int id = Para(2);
    std::vector<CLine*> lines = LinesOf(1);
    ASSERT_EQ(engine().doSimpleSetParaID(id, lines.back()), 1);
    for (CLine* l : lines) {
        EXPECT_EQ(l->m_nParaAttrID, id);
    }
    EXPECT_NE(LinesOf(0)[0]->m_nParaAttrID, id);
    EXPECT_NE(LinesOf(2)[0]->m_nParaAttrID, id);

    CDlgSetupPara dialog;
    dialog.att.rightIndent = 500;
    dialog.mask = CDlgSetupPara::kRightIndent;
    ASSERT_EQ(engine().doSimpleParagraphNew(dialog, lines[1]), 1);
    for (CLine* l : lines) {
        EXPECT_EQ(ParaOfLine(l).rightIndent, 500);
        EXPECT_EQ(ParaOfLine(l).alignment(), 2) << "the rest of the first line's attribute stays";
    }
    lines[0]->m_nParaAttrID = 0xFFFF;
    ASSERT_EQ(engine().doSimpleParagraphNew(dialog, lines[0]), 1);
    EXPECT_EQ(lines.back()->m_nParaAttrID, 0);
    EXPECT_EQ(engine().doSimpleSetParaID(id, nullptr), 0);
}

TEST_F(ReaderLines, LeavingAListDropsItsValues)
{
    StartLong();
    std::vector<CLine*> lines = LinesOf(1);
    CDlgSetupPara dialog;
    dialog.att.firstIndent = -360;
    dialog.att.leftIndent = 720;
    dialog.mask = CDlgSetupPara::kFirstIndent | CDlgSetupPara::kLeftIndent;
    ASSERT_EQ(engine().doSimpleParagraphNew(dialog, lines[0]), 1);
    for (CLine* l : lines) {
        l->m_nBulletID = 3;
        l->setBulletDepth(2);
    }
    ASSERT_EQ(engine().recoverParaAttr(lines[0], 0), 1);
    for (CLine* l : lines) {
        EXPECT_EQ(ParaOfLine(l).firstIndent, 0);
        EXPECT_EQ(ParaOfLine(l).leftIndent, 720);
        EXPECT_EQ(l->bulletDepth(), 0);
    }
    EXPECT_EQ(lines[0]->m_nBulletID, 0);
    EXPECT_EQ(LinesOf(2)[0]->bulletDepth(), 0);
}

TEST_F(ReaderLines, AStyleByIndexFormatsTheCaretsParagraph)
{
    struct Case {
        const char* name;
        bool standard;
    } const cases[] = {{"Quote", false}, {"td", true}, {"P", true}};
    for (const Case& c : cases) {
        StartLong();
        CStyleAtt style;
        style.name = BString::fromLatin1(c.name);
        style.text.att.styleBits = CTextAtt::kBold;
        style.text.mask = 0x20;
        style.para.att.leftIndent = 500;
        style.para.mask = CDlgSetupPara::kLeftIndent;
        const int id = doc->styleAttArray.addAttr(style);
        int index = -1;
        for (uint32_t i = 0; i < doc->styleAttArray.count(); ++i) {
            if (doc->styleAttArray.at(i)->styleNo == id) {
                index = static_cast<int>(i);
            }
        }
        ASSERT_GE(index, 0) << c.name;
        std::vector<CLine*> lines = LinesOf(1);
        caret().update(lines[1], 1, CCaret::kCaret, 1, 0);
        ASSERT_EQ(engine().setSimpleStyleSheet(index), 1) << c.name;
        EXPECT_NE(caret().typingAttr.styleBits & CTextAtt::kBold, 0);
        for (CLine* l : lines) {
            EXPECT_EQ(ParaOfLine(l).leftIndent, 500) << c.name;
            EXPECT_EQ(l->m_nStyleID, c.standard ? 1 : id) << c.name;
        }
        EXPECT_EQ(ParaOfLine(LinesOf(0)[0]).leftIndent, 0);
        EXPECT_EQ(engine().setSimpleStyleSheet(-1), 0);
        EXPECT_EQ(engine().setSimpleStyleSheet(static_cast<int>(doc->styleAttArray.count())), 0);
    }
}

}  // namespace
}  // namespace wordproc_testing
