// Bullets, outline numbers, list depths, bookmarks and notes through the command engine:
// the marks each command puts in front of paragraphs, the numbers kept in sequence, the
// refusals, and undo giving back the page stream byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "model/kdw_doc.h"
#include "model/kdw_link.h"
#include "model/kdw_page.h"
#include "scratch_folder.h"
#include "tools_common/run_command.h"
#include "typing_fixture.h"
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/bookmark.h"
#include "wordproc/bullet.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/para_att.h"
#include "wordproc/text_proc.h"

namespace wordproc_testing {
namespace {

using Texts = std::vector<std::string>;

class Lists : public Typing {
protected:
    CLine* Paragraph(int n)
    {
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            if (l->isParaStart() && n-- == 0) {
                return l;
            }
        }
        return nullptr;
    }
    // Each paragraph's marks (the separator as '|', other codes above 127 as '#') and depth.
    Texts Marks()
    {
        Texts out;
        for (CLine* p = Paragraph(0); p != nullptr; p = p->getLastLineOfPara()->getNext()) {
            std::string marks;
            for (int i = CTextProc::getFirstBookmarkCount(p); i < p->getCharNum() && p->getCharSet(i)->isBulletLink();
                 ++i) {
                const uint16_t code = p->getCharSet(i)->code;
                marks += code == 9 ? '|' : code < 128 ? static_cast<char>(code) : '#';
            }
            out.push_back(marks + "@" + std::to_string(p->bulletDepth()));
        }
        return out;
    }
    int StartOf(int n) { return Offset(Paragraph(n), 0); }
    // Characters with attributes and every line's list fields: what the page stream is made
    // from, without a save to storage for every refused request. (A layout pass cut short
    // by a refusal leaves its lines to the next pass; the save lays them out.)
    std::string ListState()
    {
        std::ostringstream out;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            out << l->m_nParaAttrID << ' ' << l->m_nBulletID << ' ' << l->bulletDepth() << ' ' << l->m_nBulletNum << ' '
                << int(l->m_listStatus) << '\n';
        }
        return Dump() + out.str();
    }
    const CParaAtt& ParaOf(int n) { return *doc->paraAttArray.getAttr(Paragraph(n)->m_nParaAttrID); }
    void CaretIn(int paragraph, int column = 1) { CaretAt(StartOf(paragraph) + column); }
    void SelectParagraphs(int from, int to) { Select(StartOf(from) + 1, StartOf(to) + 1); }
    // n paragraphs "p0", "p1", ... all numbered by outline 1.
    void Numbered(int n)
    {
        std::vector<std::u16string> texts;
        for (int i = 0; i < n; ++i) {
            texts.push_back(u"p" + std::u16string(1, static_cast<char16_t>(u'0' + i)));
        }
        Start(texts);
        // Bookmarks of an earlier run would stand in the table without their marks.
        doc->bookmarkArray.clear();
        SelectParagraphs(0, n - 1);
        ASSERT_EQ(engine().OnInsertOutline(1, 0), 1);
        undo().resetUndoData();
    }
    // Undo gives back the page stream and text export of before, redo those after, twice
    // over.
    void RoundTrip(const std::string& streamBefore, int steps = 1)
    {
        const std::string streamAfter = Whole();
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < steps; ++i) {
                ASSERT_EQ(engine().OnUndo(nullptr), 1) << i;
            }
            EXPECT_TRUE(Whole() == streamBefore) << "undo, round " << round;
            for (int i = 0; i < steps; ++i) {
                ASSERT_EQ(engine().OnRedo(nullptr), 1) << i;
            }
            EXPECT_TRUE(Whole() == streamAfter) << "redo, round " << round;
        }
    }
};

TEST_F(Lists, BulletAtACaretPutsItsMarkAndAHangingIndent)
{
    Start({u"alpha", u"beta", u"gamma"});
    const std::string before = Whole();
    CaretIn(1, 2);
    ASSERT_EQ(engine().OnInsertBullet(1), 1);
    EXPECT_EQ(Marks(), (Texts{"@0", "l|@0", "@0"}));
    EXPECT_EQ(MovingEnd(), StartOf(1) + 4) << "the caret moves on past the mark and its separator";
    EXPECT_LE(ParaOf(1).firstIndent, -400) << "a hanging indent is never below 400 twips";
    EXPECT_EQ(ParaOf(0).firstIndent, 0);
    int type = 0;
    int kind = 0;
    EXPECT_EQ(engine().GetBulletType(type, kind), 1);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(kind, 1);
    EXPECT_FALSE(engine().isOutline());
    EXPECT_NE(doc->stateFlags & FennikDoc::kChanged, 0);
    RoundTrip(before);
}

TEST_F(Lists, BulletTypesPickTheirDefinitionAndTheLastUsedComesBack)
{
    struct Case {
        int type;
        int done;
        const char* marks;
    } const cases[] = {
        {1, 1, "l|@0"}, {5, 1, "#|@0"}, {0, 1, "#|@0"}, {3, 1, "u|@0"}, {0, 1, "u|@0"}, {6, 0, "u|@0"}, {-2, 0, "u|@0"},
    };
    Start({u"alpha"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CaretIn(0, 0);
        EXPECT_EQ(engine().insertBullet(c.type), c.done);
        EXPECT_EQ(Marks(), Texts{c.marks});
    }
    CaretIn(0, 3);
    ASSERT_EQ(engine().OnInsertBullet(-1), 1);
    EXPECT_EQ(Marks(), Texts{"@0"});
    EXPECT_EQ(ParaOf(0).firstIndent, 0);
    EXPECT_EQ(engine().OnInsertBullet(-1), 0) << "nothing left to take away";
}

TEST_F(Lists, OutlineNumbersFollowDepthsAndRestarts)
{
    Numbered(5);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "2.|@0", "3.|@0", "4.|@0", "5.|@0"}));
    int type = 0;
    int kind = 0;
    CaretIn(2);
    EXPECT_EQ(engine().GetBulletType(type, kind), 1);
    EXPECT_EQ(type, 1);
    EXPECT_EQ(kind, 1);
    EXPECT_TRUE(engine().isOutline());
    const std::string numbered = Whole();
    // A second level after a first numbered 3: 1 at its level, 3 at the parent's.
    CaretIn(3, 3);
    ASSERT_EQ(engine().increaseBulletDepth(0, 1, 1, nullptr), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "2.|@0", "3.|@0", "3.1.|@1", "4.|@0"}));
    RoundTrip(numbered);
    // Outline 1 with restart after three numbered paragraphs: 1, and the rest from 2.
    CaretIn(3, 5);
    ASSERT_EQ(engine().decreaseBulletDepth(0, 1, 1, nullptr), 1);
    const std::string flat = Whole();
    CaretIn(3);
    ASSERT_EQ(engine().OnInsertOutline(1, 1), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "2.|@0", "3.|@0", "1.|@0", "2.|@0"}));
    RoundTrip(flat);
    // Numbers taken away from one: the rest close up; given back, they open again.
    CaretIn(1);
    ASSERT_EQ(engine().OnInsertOutline(-1, 0), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "@0", "2.|@0", "1.|@0", "2.|@0"}));
    CaretIn(1);
    ASSERT_EQ(engine().OnInsertOutline(1, 0), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "2.|@0", "3.|@0", "1.|@0", "2.|@0"}));
}

TEST_F(Lists, AnotherDefinitionBetweenInterruptsOnlyWithFormattingBit3)
{
    for (const bool bit3 : {false, true}) {
        SCOPED_TRACE(bit3);
        Numbered(4);
        doc->formatFlags = bit3 ? FennikDoc::kCaretKeepsParaMark : 0;
        CaretIn(1);
        ASSERT_EQ(engine().OnInsertOutline(2, 0), 1);
        CaretIn(3);
        ASSERT_EQ(engine().OnInsertOutline(1, 0), 1);
        const Texts marks = Marks();
        EXPECT_EQ(marks[0], "1.|@0");
        EXPECT_EQ(marks[2], bit3 ? "1.|@0" : "2.|@0");
        EXPECT_EQ(marks[3], bit3 ? "2.|@0" : "3.|@0");
    }
}

TEST_F(Lists, DepthsStopAtTheirLimits)
{
    Numbered(2);
    CaretIn(0);
    EXPECT_EQ(engine().decreaseBulletDepth(0, 1, 1, nullptr), 0) << "an outline at depth 0";
    for (int depth = 1; depth <= 8; ++depth) {
        ASSERT_EQ(engine().increaseBulletDepth(0, 1, 1, nullptr), 1) << depth;
    }
    EXPECT_EQ(Marks()[0], "1.1.1.1.1.1.1.1.1.|@8");
    const std::string deepest = Whole();
    EXPECT_EQ(engine().increaseBulletDepth(0, 1, 1, nullptr), 0) << "an outline at depth 8";
    EXPECT_TRUE(Whole() == deepest);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(Marks()[0], "1.1.1.1.1.1.1.1.|@7") << "a refused step records nothing";

    // Plain paragraphs step their left indent, within the frame's width.
    Start({u"alpha", u"beta"});
    CaretIn(0);
    EXPECT_EQ(engine().decreaseBulletDepth(0, 1, 1, nullptr), 0) << "no indent to take away";
    const int32_t width = Paragraph(0)->getFrame()->width();
    int steps = 0;
    while (engine().increaseBulletDepth(1, 1, 1, nullptr) == 1) {
        ++steps;
        EXPECT_EQ(ParaOf(0).leftIndent, 340 * steps);
        EXPECT_EQ(Paragraph(0)->bulletDepth(), steps);
    }
    EXPECT_EQ(steps, std::min(8, static_cast<int>((width - 1) / 340)));
    EXPECT_EQ(ParaOf(1).leftIndent, 0);
    CParaAtt wide = ParaOf(1);
    wide.leftIndent = width - 340;
    Paragraph(1)->m_nParaAttrID = doc->paraAttArray.getAttrID(wide);
    Paragraph(1)->setBulletDepth(0);
    CaretIn(1);
    EXPECT_EQ(engine().increaseBulletDepth(1, 1, 1, nullptr), 0) << "no room left in the frame";
    ASSERT_EQ(engine().decreaseBulletDepth(1, 1, 1, nullptr), 1);
    EXPECT_EQ(ParaOf(1).leftIndent, 0) << "at depth 0 the whole indent goes";
}

TEST_F(Lists, DepthStepsOverASelectionUndoWhole)
{
    for (const bool numbered : {false, true}) {
        SCOPED_TRACE(numbered);
        if (numbered) {
            // Indents alone: the numbers stay as they were, through undo and redo too.
            Numbered(3);
        } else {
            Start({u"alpha", u"beta", u"gamma"});
        }
        const Texts marks = Marks();
        const int32_t indent = ParaOf(0).leftIndent;
        const std::string before = Whole();
        SelectParagraphs(0, 2);
        ASSERT_EQ(engine().increaseBulletDepth(1, 1, 1, nullptr), 1);
        for (int p = 0; p < 3; ++p) {
            EXPECT_EQ(ParaOf(p).leftIndent, indent + 340);
            EXPECT_EQ(Paragraph(p)->bulletDepth(), 1);
        }
        EXPECT_EQ(caret().status, CCaret::kSelection);
        RoundTrip(before);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        EXPECT_EQ(Marks(), marks);
    }
}

// A restart over a selection numbers its first paragraph 1 and the others on from there.
TEST_F(Lists, RestartOverASelectionCountsOnFromItsFirstParagraph)
{
    Numbered(5);
    const std::string before = Whole();
    SelectParagraphs(1, 3);
    ASSERT_EQ(engine().OnInsertOutline(1, 1), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "1.|@0", "2.|@0", "3.|@0", "4.|@0"}));
    RoundTrip(before);
}

// A restart stays where it was given: renumbering from an earlier paragraph, or a depth
// stepped there and back, does not count over it, and undo gives the numbers back.
TEST_F(Lists, RestartsSurviveLaterRenumberingAndDepthSteps)
{
    struct Case {
        const char* name;
        std::function<void()> restart;
    } const cases[] = {
        {"at a caret",
         [&] {
             CaretIn(1);
             ASSERT_EQ(engine().OnInsertOutline(1, 1), 1);
         }},
        {"over a selection",
         [&] {
             SelectParagraphs(1, 3);
             ASSERT_EQ(engine().OnInsertOutline(1, 1), 1);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Numbered(5);
        c.restart();
        const Texts restarted{"1.|@0", "1.|@0", "2.|@0", "3.|@0", "4.|@0"};
        ASSERT_EQ(Marks(), restarted);
        const std::string before = Whole();
        CaretIn(0);
        ASSERT_EQ(engine().OnInsertOutline(1, 0), 1);
        EXPECT_EQ(Marks(), restarted) << "numbered again in front of the restart";
        CaretIn(1);
        ASSERT_EQ(engine().increaseBulletDepth(0, 1, 1, nullptr), 1);
        CaretIn(1);
        ASSERT_EQ(engine().decreaseBulletDepth(0, 1, 1, nullptr), 1);
        EXPECT_EQ(Marks(), restarted) << "stepped deeper and back";
        RoundTrip(before, 3);
    }
}

// Paragraphs of one list at different depths (and so different indents) step together.
TEST_F(Lists, OneListAtSeveralDepthsStepsDeeperTogether)
{
    Numbered(3);
    CaretIn(1);
    ASSERT_EQ(engine().increaseBulletDepth(0, 1, 1, nullptr), 1);
    const std::string before = Whole();
    SelectParagraphs(0, 1);
    ASSERT_EQ(engine().increaseBulletDepth(0, 1, 1, nullptr), 1);
    // Nothing stands at depth 0 before the third any more: it counts from 1 again.
    EXPECT_EQ(Marks(), (Texts{"1.1.|@1", "1.1.1.|@2", "1.|@0"}));
    RoundTrip(before);
}

// A number taken away takes its restart with it: the paragraph numbered again later
// counts on, and a later renumbering does not stop at it.
TEST_F(Lists, RemovedNumbersForgetTheirRestart)
{
    Numbered(4);
    CaretIn(2);
    ASSERT_EQ(engine().OnInsertOutline(1, 1), 1);
    CaretIn(2);
    ASSERT_EQ(engine().OnInsertOutline(-1, 0), 1);
    SelectParagraphs(2, 3);
    ASSERT_EQ(engine().OnInsertOutline(1, 0), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "2.|@0", "3.|@0", "4.|@0"}));
    CaretIn(1);
    ASSERT_EQ(engine().OnInsertOutline(-1, 0), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "@0", "2.|@0", "3.|@0"}));
}

// A stepped paragraph whose indent was set back to 0 by hand still comes back up a level.
TEST_F(Lists, ShallowerFromAnIndentSetToZeroStillStepsTheDepth)
{
    Start({u"alpha"});
    CaretIn(0);
    ASSERT_EQ(engine().increaseBulletDepth(1, 1, 1, nullptr), 1);
    ASSERT_EQ(engine().increaseBulletDepth(1, 1, 1, nullptr), 1);
    CParaAtt flat = ParaOf(0);
    flat.leftIndent = 0;
    for (CLine* l = Paragraph(0); l != nullptr; l = l->getNext()) {
        l->m_nParaAttrID = doc->paraAttArray.getAttrID(flat);
    }
    ASSERT_EQ(engine().decreaseBulletDepth(1, 1, 1, nullptr), 1);
    EXPECT_EQ(Paragraph(0)->bulletDepth(), 1);
    EXPECT_EQ(ParaOf(0).leftIndent, 0);
}

TEST_F(Lists, RemovingBulletsFromASelectionKeepsOutlineNumbers)
{
    Numbered(4);
    CaretIn(1);
    ASSERT_EQ(engine().OnInsertBullet(2), 1);
    CaretIn(3);
    ASSERT_EQ(engine().OnInsertBullet(2), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "#|@0", "2.|@0", "#|@0"}));
    const std::string before = Whole();
    SelectParagraphs(0, 3);
    ASSERT_EQ(engine().OnInsertBullet(-1), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "@0", "2.|@0", "@0"}));
    RoundTrip(before);
    // Outline numbers taken from a selection keep the bullets.
    SelectParagraphs(0, 3);
    ASSERT_EQ(engine().deleteOutline(), 1);
    EXPECT_EQ(Marks(), (Texts{"@0", "@0", "@0", "@0"}));
}

// The caret's insertion continues a list in the paragraph typed after it: the marks only,
// the indents as they stand, a bullet in the previous mark's look.
TEST_F(Lists, ContinuingAListKeepsItsIndentsAndCountsOn)
{
    Numbered(2);
    CLine* second = Paragraph(1);
    const CBullet* outline = CTextProc::getCurrentBulletOfCurLine(doc, Paragraph(0));
    ASSERT_NE(outline, nullptr);
    CaretIn(1, 0);
    ASSERT_EQ(engine().deleteCurBullet(second), 3) << "\"2.\" and its separator";
    second->m_nBulletID = Paragraph(0)->m_nBulletID;
    const int paraId = second->m_nParaAttrID;
    ASSERT_EQ(engine().insertOutline(outline, 0, 1, 1), 1);
    EXPECT_EQ(Marks(), (Texts{"1.|@0", "2.|@0"}));
    EXPECT_EQ(Paragraph(1)->m_nParaAttrID, paraId) << "a continued paragraph keeps its indents";

    Start({u"alpha", u"beta"});
    CaretIn(0);
    ASSERT_EQ(engine().OnInsertBullet(4), 1);
    const CBullet* bullet = CTextProc::getCurrentBulletOfCurLine(doc, Paragraph(0));
    CTextAtt large = *doc->textAttArray.getAttr(Paragraph(1)->getCharSet(0)->attrId);
    large.hanSize = large.engSize = 480;
    (*Paragraph(1)->charSets())[0].attrId = doc->textAttArray.getAttrID(large);
    CaretIn(1, 0);
    ASSERT_EQ(engine().insertBullet(bullet, 1), 1);
    EXPECT_EQ(Marks(), (Texts{"#|@0", "#|@0"}));
    EXPECT_EQ(Paragraph(1)->getCharSet(0)->attrId, Paragraph(0)->getCharSet(0)->attrId)
        << "the mark takes the previous mark's look";
    EXPECT_EQ(doc->textAttArray.getAttr(Paragraph(1)->getCharSet(1)->attrId)->hanSize, 480)
        << "the separator its own paragraph's";
}

TEST_F(Lists, MarksAndIndentsOfOneParagraph)
{
    Start({u"alpha beta"});
    // A caret behind the marks steps back over them, one inside goes to their start.
    for (const int column : {5, 1}) {
        SCOPED_TRACE(column);
        CaretIn(0, 0);
        ASSERT_EQ(engine().OnInsertOutline(1, 0), 1);
        CLine* p = Paragraph(0);
        caret().update(p, column, CCaret::kCaret, 1, 0);
        ASSERT_EQ(engine().deleteCurBullet(p), 3);
        EXPECT_EQ(caret().column, column == 5 ? 2 : 0);
        EXPECT_EQ(engine().deleteCurBullet(p), 0) << "nothing left";
        caret().settleAt(doc, p, 0);
    }
    CLine* p = Paragraph(0);
    const CBullet* outline = g_pAppConfig->bullets.getAttr(CAppConfig::kBulletDefinitions);
    EXPECT_EQ(engine().convertParaAttr(p, outline, 9), 0) << "no tenth level";
    EXPECT_EQ(engine().convertParaAttr(p, outline, -1), 0);
    ASSERT_EQ(engine().convertParaAttr(p, outline, 2), 1);
    EXPECT_EQ(p->bulletDepth(), 2);
    EXPECT_EQ(ParaOf(0).leftIndent, outline->getLMargin(2));
    EXPECT_EQ(ParaOf(0).firstIndent, outline->getIndent(2));
    // The hanging indent: the marks' width, at least 400 twips; 400 right to left.
    ASSERT_EQ(engine().setIndentUsingSpaceBullet(p, 1), 1);
    EXPECT_EQ(ParaOf(0).firstIndent, -400);
    ASSERT_EQ(engine().setIndentUsingSpaceBullet(p, 8), 1);
    int32_t width = 0;
    for (int i = 0; i < 8; ++i) {
        width += CTextProc::getCharWid(doc, p, i);
    }
    ASSERT_GT(width, 400);
    EXPECT_EQ(ParaOf(0).firstIndent, -width);
    CParaAtt rtl = ParaOf(0);
    rtl.directionFlags = static_cast<uint16_t>(rtl.directionFlags | CParaAtt::kRtl);
    p->m_nParaAttrID = doc->paraAttArray.getAttrID(rtl);
    ASSERT_EQ(engine().setIndentUsingSpaceBullet(p, 8), 1);
    EXPECT_EQ(ParaOf(0).firstIndent, -400);
    EXPECT_EQ(engine().setIndentUsingSpaceBullet(nullptr, 1), 0);
}

TEST_F(Lists, CommandsWithoutACaretDoNothing)
{
    Numbered(2);
    const std::string before = Whole();
    caret().init();
    int type = 0;
    int kind = 0;
    int depth = 0;
    EXPECT_EQ(engine().OnInsertBullet(1), 0);
    EXPECT_EQ(engine().OnInsertOutline(1, 1), 0);
    EXPECT_EQ(engine().OnInsertBullet(-1), 0);
    EXPECT_EQ(engine().increaseBulletDepth(0, 1, 1, nullptr), 0);
    EXPECT_EQ(engine().decreaseBulletDepth(0, 1, 1, nullptr), 0);
    EXPECT_EQ(engine().GetBulletType(type, kind), 0);
    EXPECT_EQ(type, -1);
    EXPECT_EQ(engine().getCurrentBullet(depth), nullptr);
    EXPECT_FALSE(engine().isOutline());
    EXPECT_EQ(engine().InsertBookMark(BString("x")), 0);
    EXPECT_TRUE(Whole() == before);
    EXPECT_EQ(undo().isUndoAvailable(), 0);
}

class Bookmarks : public Lists {
protected:
    // The body's codes with bookmark marks shown as '[' and ']'.
    std::string Text()
    {
        std::string out;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            for (int i = 0; i < l->getCharNum(); ++i) {
                const CCharSet* c = l->getCharSet(i);
                out += c->isBookmarkStartLink() ? '[' : c->isBookmarkEndLink() ? ']' : static_cast<char>(c->code);
            }
        }
        return out;
    }
};

TEST_F(Bookmarks, ABareCaretMarksAPlaceAndStepsPastIt)
{
    Start({u"alpha beta", u"gamma"});
    const std::string before = Whole();
    CaretAt(2);
    ASSERT_EQ(engine().OnBookMark(nullptr, 0, BString("here")), 1);
    EXPECT_EQ(Text(), "al[]pha beta\ngamma\n");
    EXPECT_EQ(MovingEnd(), 4) << "the end one place after the caret, the caret two further on";
    EXPECT_EQ(doc->bookmarkArray.count(), 1u);
    RoundTrip(before);
}

TEST_F(Bookmarks, NamesAreCheckedBeforeAnythingChanges)
{
    Start({u"alpha"});
    struct Case {
        std::string name;
        int done;
    } const cases[] = {
        {std::string(40, 'n'), 1},
        {std::string(41, 'm'), 0},
        {"", 0},
        {std::string(40, 'n'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.size());
        const std::string text = Text();
        CaretAt(1);
        EXPECT_EQ(engine().InsertBookMark(BString(c.name.c_str())), c.done);
        if (c.done == 0) {
            EXPECT_EQ(Text(), text);
        }
    }
    EXPECT_EQ(doc->bookmarkArray.count(), 1u);
    EXPECT_EQ(engine().OnBookMark(nullptr, 7, BString("x")), 0);
    EXPECT_EQ(engine().DeleteBookMark(BString("absent")), 0);
    EXPECT_EQ(engine().MoveBookMark(nullptr, BString("absent")), 0);
}

TEST_F(Bookmarks, SelectionsAreMarkedInTextOrderAndGoneToAgain)
{
    Start({u"alpha beta", u"gamma delta"});
    Select(8, 2);  // made backwards
    ASSERT_EQ(engine().InsertBookMark(BString("back")), 1);
    EXPECT_EQ(Text(), "al[pha be]ta\ngamma delta\n");
    Select(14, 3);
    ASSERT_EQ(engine().InsertBookMark(BString("lines")), 1);
    EXPECT_EQ(Text(), "al[[pha be]ta\ng]amma delta\n");
    CaretAt(20);
    ASSERT_EQ(engine().OnBookMark(nullptr, 1, BString("back")), 1);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    CLine* startLine = nullptr;
    CLine* endLine = nullptr;
    int start = 0;
    int end = 0;
    caret().orderedSelection(startLine, start, endLine, end);
    EXPECT_EQ(Offset(startLine, start), 2);
    EXPECT_EQ(Offset(endLine, end), 10) << "from the start mark to the end mark";
}

// The caret behind a deleted bookmark on its line stays before the same character.
TEST_F(Bookmarks, DeletingKeepsTheCaretOnItsCharacter)
{
    Start({u"alpha beta"});
    CaretAt(2);
    ASSERT_EQ(engine().InsertBookMark(BString("one")), 1);
    CaretAt(9);  // before the 'e' of "al[]pha beta"
    ASSERT_EQ(engine().DeleteBookMark(BString("one")), 1);
    EXPECT_EQ(Text(), "alpha beta\n");
    EXPECT_EQ(MovingEnd(), 7);
}

TEST_F(Bookmarks, DeletingTakesMarksAndEntryAndUndoBringsThemBack)
{
    Start({u"alpha beta", u"gamma"});
    CaretAt(2);
    ASSERT_EQ(engine().InsertBookMark(BString("one")), 1);
    CaretAt(9);
    ASSERT_EQ(engine().InsertBookMark(BString("two")), 1);
    undo().resetUndoData();
    const std::string before = Whole();
    ASSERT_EQ(engine().OnBookMark(nullptr, 2, BString("one")), 1);
    EXPECT_EQ(Text(), "alpha b[]eta\ngamma\n");
    int index = 0;
    EXPECT_EQ(doc->bookmarkArray.getItem(BString("one"), index), nullptr);
    RoundTrip(before);
    // Ids are never given twice: the table now holds id 1 alone, so a count-based id
    // would clash with it.
    CaretAt(0);
    ASSERT_EQ(engine().InsertBookMark(BString("three")), 1);
    const CBookMark* three = doc->bookmarkArray.getItem(BString("three"), index);
    const CBookMark* two = doc->bookmarkArray.getItem(BString("two"), index);
    ASSERT_NE(three, nullptr);
    ASSERT_NE(two, nullptr);
    EXPECT_NE(three->id, two->id);
    // Without undo the entry goes at once (nothing is left for a leak check to find).
    AppStatic().noUndo = 1;
    EXPECT_EQ(engine().DeleteBookMark(BString("two")), 1);
    AppStatic().noUndo = 0;
}

TEST_F(Lists, NotesAreFoundByNumber)
{
    Start({u"first words", u"second words"});
    AddReference(Paragraph(0), 1, att);
    AddReference(Paragraph(1), 2, att);
    AddFootnote(1, u"note one", att);
    AddFootnote(2, u"note two", att);
    Arrange();
    struct Case {
        int kind;
        int number;
        int found;
        int paragraph;
    } const cases[] = {
        {1, 1, 1, 0}, {1, 2, 1, 1}, {1, 3, 0, -1}, {2, 2, 1, -1}, {4, 1, 0, -1}, {8, 1, 0, -1}, {3, 1, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.number);
        CLine* line = nullptr;
        int index = -1;
        EXPECT_EQ(engine().findNotesWithNum(c.kind, c.number, line, index), c.found);
        if (c.found == 0) {
            EXPECT_EQ(line, nullptr);
        } else if (c.paragraph >= 0) {
            ASSERT_EQ(line, Paragraph(c.paragraph));
            EXPECT_EQ(line->getCharSet(index)->isTypesetLink(), CTextProc::kFootnoteRef);
            EXPECT_EQ(line->getCharSet(index)->code, c.number);
        } else {
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->m_nNoteNum, c.number);
            EXPECT_EQ(index, 0);
        }
    }
    int32_t right = 5;
    int32_t bottom = 7;
    engine().getEndDyOfAnchoredFrame(right, bottom);
    EXPECT_EQ(right, 5) << "no floating frames";
    EXPECT_EQ(bottom, 7);
}

// Every heap request of each command refused in turn: the command either stands whole or
// leaves the document and its history as they were.
TEST_F(Lists, RefusedRequestsLeaveTheDocumentAndHistoryWhole)
{
    struct Command {
        const char* name;
        std::function<void()> place;
        std::function<int()> run;
    };
    const std::vector<Command> commands = {
        {"outline with restart", [&] { CaretIn(2); }, [&] { return engine().OnInsertOutline(1, 1); }},
        {"bullets over a selection", [&] { SelectParagraphs(1, 3); }, [&] { return engine().OnInsertBullet(2); }},
        {"deeper outline", [&] { CaretIn(1); }, [&] { return engine().increaseBulletDepth(0, 1, 1, nullptr); }},
        {"numbers taken away", [&] { CaretIn(0); }, [&] { return engine().OnInsertOutline(-1, 0); }},
        {"bookmark", [&] { CaretIn(1); }, [&] { return engine().OnBookMark(nullptr, 0, BString("b")); }},
        {"bookmark over lines", [&] { SelectParagraphs(1, 2); },
         [&] { return engine().OnBookMark(nullptr, 0, BString("b")); }},
        {"bullets taken from a selection",
         [&] {
             CaretIn(1);
             engine().OnInsertBullet(2);
             undo().resetUndoData();
             SelectParagraphs(0, 3);
         },
         [&] { return engine().OnInsertBullet(-1); }},
        {"shallower over a selection",
         [&] {
             CaretIn(2);
             engine().increaseBulletDepth(0, 0, 1, nullptr);
             SelectParagraphs(2, 3);
         },
         [&] { return engine().decreaseBulletDepth(0, 1, 1, nullptr); }},
        {"indents over a selection", [&] { SelectParagraphs(0, 3); },
         [&] { return engine().increaseBulletDepth(1, 1, 1, nullptr); }},
    };
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        std::string before;
        std::string after;
        int done = 0;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            Numbered(4);
            command.place();
            before = ListState();
        };
        sweep.operation = [&] { done = command.run(); };
        sweep.check = [&] {
            const std::string now = ListState();
            if (done == 0) {
                EXPECT_TRUE(now == before) << "a refusal changed the document";
                EXPECT_EQ(undo().isUndoAvailable(), 0);
                return;
            }
            EXPECT_TRUE(now == after) << "the command stood only in part";
            if (undo().isUndoAvailable() != 0) {
                ASSERT_EQ(engine().OnUndo(nullptr), 1);
                EXPECT_TRUE(ListState() == before) << "the record does not undo the command";
            }
        };
        sweep.release = [&] {
            undo().resetUndoData();
            doc->bookmarkArray.clear();
        };
        sweep.prepare();
        ASSERT_EQ(command.run(), 1);
        after = ListState();
        sweep.release();
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

// Undo and redo of each kind of list record with every heap request refused in turn: the
// step either runs whole or leaves the document as it stood.
TEST_F(Lists, RefusedRequestsWhileUndoingLeaveTheDocumentWhole)
{
    struct Command {
        const char* name;
        std::function<void()> run;
        // What stands before the command, when more than the numbered paragraphs.
        std::function<void()> setup;
    };
    const std::vector<Command> commands = {
        {"outline with restart",
         [&] {
             CaretIn(2);
             engine().OnInsertOutline(1, 1);
         },
         {}},
        {"deeper outline",
         [&] {
             CaretIn(1);
             engine().increaseBulletDepth(0, 1, 1, nullptr);
         },
         {}},
        {"bookmark",
         [&] {
             CaretIn(1);
             engine().OnBookMark(nullptr, 0, BString("b"));
         },
         {}},
        {"bookmark taken out", [&] { engine().OnBookMark(nullptr, 2, BString("b")); },
         [&] {
             CaretIn(1);
             engine().OnBookMark(nullptr, 0, BString("b"));
         }},
        {"bullets over a selection",
         [&] {
             SelectParagraphs(1, 3);
             engine().OnInsertBullet(2);
         },
         {}},
        {"indents over a selection",
         [&] {
             SelectParagraphs(0, 3);
             engine().increaseBulletDepth(1, 1, 1, nullptr);
         },
         {}},
    };
    for (const Command& command : commands) {
        for (const bool undoing : {true, false}) {
            SCOPED_TRACE(testing::Message() << command.name << (undoing ? " undone" : " redone"));
            std::string before;
            std::string after;
            int done = 0;
            base_testing::FailureSweep sweep;
            sweep.prepare = [&] {
                Numbered(4);
                if (command.setup) {
                    command.setup();
                    undo().resetUndoData();
                }
                before = ListState();
                command.run();
                after = ListState();
                if (!undoing) {
                    ASSERT_EQ(engine().OnUndo(nullptr), 1);
                }
            };
            sweep.operation = [&] { done = undoing ? engine().OnUndo(nullptr) : engine().OnRedo(nullptr); };
            sweep.check = [&] {
                const std::string now = ListState();
                const std::string& stepped = undoing ? before : after;
                const std::string& stood = undoing ? after : before;
                EXPECT_TRUE(now == (done != 0 ? stepped : stood)) << "done " << done;
            };
            sweep.release = [&] {
                undo().resetUndoData();
                doc->bookmarkArray.clear();
            };
            // A first run enters the attributes and definitions in the tables, where they stay.
            EXPECT_GT(SweepAfterAFirstRun(sweep), 0);
        }
    }
}

// The row: list commands through the engine, the numbers the viewer export writes judged
// by a forward count in Python, and undo of everything giving the page stream back.
TEST_F(Lists, ExportedNumbersFollowAPythonCountAndUndoAllRestoresTheStream)
{
    Start({u"p0", u"p1", u"p2", u"p3", u"p4", u"p5", u"p6", u"p7", u"p8", u"p9"});
    CaretIn(9);
    ASSERT_EQ(engine().OnBookMark(nullptr, 0, BString("end")), 1);
    // The history keeps ten steps: the list commands' ones.
    undo().resetUndoData();
    const std::string initial = Whole();
    std::ostringstream script;
    script << "paragraphs 10\n";
    int steps = 0;
    auto step = [&](const std::string& line, const std::function<void()>& place, const std::function<int()>& run) {
        place();
        ASSERT_EQ(run(), 1) << line;
        script << line << '\n';
        ++steps;
    };
    auto deeper = [&](int p) { return [this, p] { CaretIn(p); }; };
    step(
        "outline-all", [&] { SelectParagraphs(0, 9); }, [&] { return engine().OnInsertOutline(1, 0); });
    for (const int p : {2, 3, 3, 8, 8}) {
        step("deeper " + std::to_string(p), deeper(p), [&] { return engine().increaseBulletDepth(0, 1, 1, nullptr); });
    }
    step("shallower 8", deeper(8), [&] { return engine().decreaseBulletDepth(0, 1, 1, nullptr); });
    step("restart 6", deeper(6), [&] { return engine().OnInsertOutline(1, 1); });
    step("bullet 4", deeper(4), [&] { return engine().OnInsertBullet(3); });
    step("plain 1", deeper(1), [&] { return engine().OnInsertOutline(-1, 0); });

    base_testing::ScratchFolder folder;
    const std::string scriptPath = folder.path() + "/script.txt";
    std::ofstream(scriptPath) << script.str();
    const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                                 " " WORDPROC_TESTS_DIR "/outline_numbers.py " + scriptPath);
    ASSERT_EQ(judged.exit_code, 0) << judged.out;
    std::istringstream expected(judged.out);

    ViewerPageRequest request;
    ASSERT_EQ(DezizEvavido_GetPagePtr_Zad(nullptr, "ignored.doc", 1, &request), 1);
    ASSERT_NE(request.page, nullptr);
    // The number and the text after its tab are text lines of their own on one baseline.
    std::map<int32_t, std::map<int32_t, std::string>> rows;
    bool bookmarked = false;
    for (uint32_t i = 0; i < request.page->dataObjects.count(); ++i) {
        KDWData* data = request.page->dataObjects[i];
        if (data->GetType() == kKDWBookMark) {
            bookmarked = bookmarked || static_cast<KDWBookMark*>(data)->name == BString("end");
        }
        if (data->GetType() != kKDWTextLine) {
            continue;
        }
        auto* line = static_cast<KDWTextLine*>(data);
        std::string& text = rows[line->y][line->x];
        for (uint32_t r = 0; r < line->runs.count(); ++r) {
            for (uint32_t k = 0; k < line->runs[r]->chars.count(); ++k) {
                text += static_cast<char>(line->runs[r]->chars[k]);
            }
        }
    }
    std::vector<std::string> lines;
    std::vector<int32_t> fronts;
    for (const auto& row : rows) {
        fronts.push_back(row.second.begin()->first);
        lines.emplace_back();
        for (const auto& piece : row.second) {
            lines.back() += piece.second;
        }
    }
    KDWDelete(request.page);
    KDWDelete(request.document);
    EXPECT_TRUE(bookmarked) << "the bookmark reaches the export";
    ASSERT_EQ(lines.size(), 10u);
    for (int p = 0; p < 10; ++p) {
        std::string number;
        std::getline(expected, number);
        const std::string paragraph = "p" + std::to_string(p);
        EXPECT_EQ(lines[static_cast<size_t>(p)].substr(0, number.size()), number) << paragraph;
        EXPECT_NE(lines[static_cast<size_t>(p)].find(paragraph), std::string::npos) << lines[static_cast<size_t>(p)];
    }
    // Each number starts at its paragraph's left indent: deeper levels further in.
    for (int p = 0; p < 10; ++p) {
        EXPECT_EQ(fronts[static_cast<size_t>(p)] - fronts[0], ParaOf(p).leftIndent - ParaOf(0).leftIndent) << p;
    }
    EXPECT_LT(ParaOf(2).leftIndent, ParaOf(3).leftIndent) << "paragraph 3 stands a level below paragraph 2";
    RoundTrip(initial, steps);
}

// Lists through the caret's keys: each paragraph as its marks and its text ("1.|p0"), the
// caret put on a paragraph's mark, at a column of it, or a selection between two.
class CaretLists : public Lists {
protected:
    Texts Items()
    {
        Texts out;
        std::string item;
        for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
            for (int i = 0; i < l->getCharNum(); ++i) {
                const uint16_t code = l->getCharSet(i)->code;
                if (code == 10) {
                    out.push_back(item);
                    item.clear();
                } else {
                    item += code == 9 ? '|' : code < 128 ? static_cast<char>(code) : '#';
                }
            }
        }
        return out;
    }
    void OnMark(int paragraph)
    {
        CLine* last = Paragraph(paragraph)->getLastLineOfPara();
        CaretAt(Offset(last, last->getCharNum() - 1));
    }
    void Bulleted(int n)
    {
        Numbered(n);
        SelectParagraphs(0, n - 1);
        ASSERT_EQ(engine().OnInsertBullet(1), 1);
        undo().resetUndoData();
    }
};

// Enter on a listed paragraph's mark gives the new paragraph the list (a bullet, or the next
// number with those after it numbered on); Enter inside the text splits it without one, and
// on a paragraph holding only its bullet takes that bullet away firs Each is one undo step.
TEST_F(CaretLists, EnterContinuesTheListOfTheParagraphItEnds)
{
    struct Case {
        const char* name;
        bool bullets;
        int paragraphs;
        std::function<void()> place;
        std::u16string typed;
        Texts items;
    } cases[] = {
        {"a number at the end", false, 3, [this] { OnMark(2); }, u"\rq", {"1.|p0", "2.|p1", "3.|p2", "4.|q"}},
        {"a number in the middle",
         false,
         4,
         [this] { OnMark(1); },
         u"\rq",
         {"1.|p0", "2.|p1", "3.|q", "4.|p2", "5.|p3"}},
        {"a bullet at the end", true, 2, [this] { OnMark(1); }, u"\rq", {"l|p0", "l|p1", "l|q"}},
        {"a bullet in the middle", true, 3, [this] { OnMark(0); }, u"\rq", {"l|p0", "l|q", "l|p1", "l|p2"}},
        {"inside the text", false, 3, [this] { CaretIn(1, 4); }, u"\r", {"1.|p0", "2.|p", "1", "3.|p2"}},
        {"a number alone", false, 3, [this] { OnMark(1); }, u"\r\r", {"1.|p0", "2.|p1", "", "", "3.|p2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.bullets) {
            Bulleted(c.paragraphs);
        } else {
            Numbered(c.paragraphs);
        }
        const std::string before = Whole();
        c.place();
        Type(c.typed);
        EXPECT_EQ(Items(), c.items);
        RoundTrip(before, static_cast<int>(c.typed.size()));
    }
}

// A paragraph continued from one that restarts its numbers counts on from it, now and when
// the list is numbered again from an earlier paragraph.
TEST_F(CaretLists, AParagraphContinuedFromARestartCountsOn)
{
    Numbered(4);
    CaretIn(2);
    ASSERT_EQ(engine().OnInsertOutline(1, 1), 1);
    undo().resetUndoData();
    const std::string before = Whole();
    OnMark(2);
    Type(u"\r");
    EXPECT_EQ(Items(), (Texts{"1.|p0", "2.|p1", "1.|p2", "2.|", "3.|p3"}));
    RoundTrip(before);
    CaretIn(0);
    ASSERT_EQ(engine().OnInsertOutline(1, 0), 1);
    EXPECT_EQ(Items(), (Texts{"1.|p0", "2.|p1", "1.|p2", "2.|", "3.|p3"}));
}

// Renumbering goes on over a paragraph that restarts a deeper level: its parent's number
// and the numbers after it follow a paragraph numbered in front of them.
TEST_F(CaretLists, ARestartDeeperDownShowsItsParentsNewNumber)
{
    Numbered(4);
    CaretIn(2);
    ASSERT_EQ(engine().OnInsertOutline(1, 1), 1);
    ASSERT_EQ(engine().increaseBulletDepth(0, 1, 1, nullptr), 1);
    EXPECT_EQ(Items(), (Texts{"1.|p0", "2.|p1", "2.1.|p2", "3.|p3"}));
    undo().resetUndoData();
    const std::string before = Whole();
    OnMark(0);
    Type(u"\r");
    EXPECT_EQ(Items(), (Texts{"1.|p0", "2.|", "3.|p1", "3.1.|p2", "4.|p3"}));
    RoundTrip(before);
}

// A deletion that reaches a paragraph's marks takes its number away whole, and the numbers
// after it close up: Backspace behind a number, Backspace or Delete joining two numbered
// paragraphs, and a selection holding numbered paragraphs deleted. Each key is one undo step.
TEST_F(CaretLists, DeletionsThroughNumbersKeepThemInSequence)
{
    struct Case {
        const char* name;
        std::function<void()> edit;
        int keys;
        Texts items;
    } cases[] = {
        {"backspace behind a number",
         [this] {
             CaretIn(1, 3);
             Type(u"\b");
         },
         1,
         {"1.|p0", "p1", "2.|p2", "3.|p3"}},
        {"backspace twice joins",
         [this] {
             CaretIn(1, 3);
             Type(u"\b\b");
         },
         2,
         {"1.|p0p1", "2.|p2", "3.|p3"}},
        {"backspace before the marks joins",
         [this] {
             CaretIn(1, 0);
             Type(u"\b");
         },
         1,
         {"1.|p0p1", "2.|p2", "3.|p3"}},
        {"delete on the mark joins",
         [this] {
             OnMark(0);
             Key(CCaret::kDelete);
         },
         1,
         {"1.|p0p1", "2.|p2", "3.|p3"}},
        {"a selection over numbers",
         [this] {
             Select(StartOf(0) + 4, StartOf(2) + 4);
             Key(CCaret::kDelete);
         },
         1,
         {"1.|p2", "2.|p3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Numbered(4);
        const std::string before = Whole();
        c.edit();
        EXPECT_EQ(Items(), c.items);
        RoundTrip(before, c.keys);
    }
}

// Every heap request of a caret key over list marks refused in turn: the key stands whole
// (its undo giving back what stood), or the text stands as it was, or the key's text edit
// stands without its list step (the list not continued, the empty bullet only taken away,
// the numbers after a join not yet closed up), its undo again giving back what stood.
TEST_F(CaretLists, RefusedRequestsLeaveTheKeyWholeOrUndone)
{
    struct Press {
        const char* name;
        std::function<void()> place;
        uint16_t code;
        Texts partly;
    } presses[] = {
        {"enter continuing a number", [this] { OnMark(1); }, 13, {"1.|p0", "2.|p1", "", "3.|p2", "4.|"}},
        {"enter on a number alone", [this] { OnMark(3); }, 13, {"1.|p0", "2.|p1", "3.|p2", ""}},
        {"backspace behind a number", [this] { CaretIn(1, 3); }, 8, {}},
        {"backspace joining numbers", [this] { CaretIn(1, 0); }, 8, {"1.|p0p1", "3.|p2", "4.|"}},
        {"a selection over numbers deleted", [this] { Select(StartOf(0) + 4, StartOf(2) + 4); }, 8, {"1.|p2", "4.|"}},
    };
    for (const Press& press : presses) {
        SCOPED_TRACE(press.name);
        std::string before;
        std::string after;
        base_testing::FailureSweep sweep;
        sweep.prepare = [&] {
            Numbered(3);
            OnMark(2);
            Type(u"\r");  // a fourth paragraph: its number alone
            undo().resetUndoData();
            press.place();
            before = ListState();
        };
        sweep.operation = [&] { caret().charProc(nullptr, press.code, 0, 0, 1); };
        sweep.check = [&] {
            const std::string now = ListState();
            if (now == before) {
                return;
            }
            if (now != after) {
                EXPECT_EQ(Items(), press.partly) << "the key stood only in part";
            }
            if (undo().isUndoAvailable() != 0) {
                ASSERT_EQ(engine().OnUndo(nullptr), 1);
                EXPECT_TRUE(ListState() == before) << "the record does not undo the key";
            }
        };
        // Every run ends on the same document, whatever the key left.
        sweep.release = [&] { Start({u"x"}); };
        sweep.prepare();
        sweep.operation();
        after = ListState();
        ASSERT_NE(after, before);
        sweep.release();
        EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
    }
}

// Seeded scripts of list steps (numbers, bullets, their removal, depth steps), Enter and
// Backspace through the caret, and bookmarks put in and taken out: after every step each
// paragraph's list and each bookmark's place follow outline_numbers.py's forward count of
// the same script. VANTOR_LISTS_EVERY_SEED=1 runs 40 seeds, CI four.
class ListScripts : public CaretLists {
protected:
    // Text characters: neither marks of lists or bookmarks nor the paragraph's end.
    static bool IsText(const CCharSet* c)
    {
        return c->isReadable() && !c->isBulletLink() && c->isBookmarkLink() == 0 && !c->isCROrSoftEnterLink();
    }
    int ParagraphOf(const CLine* line)
    {
        int n = 0;
        for (CLine* p = Paragraph(0); p != nullptr; p = p->getLastLineOfPara()->getNext(), ++n) {
            for (CLine* l = p; l != nullptr; l = l == p->getLastLineOfPara() ? nullptr : l->getNext()) {
                if (l == line) {
                    return n;
                }
            }
        }
        return -1;
    }
    // The text characters of a paragraph before (line, index), all of them with a null line.
    int TextBefore(int paragraph, const CLine* line = nullptr, int index = 0)
    {
        int n = 0;
        CLine* p = Paragraph(paragraph);
        for (CLine* l = p; l != nullptr; l = l == p->getLastLineOfPara() ? nullptr : l->getNext()) {
            for (int i = 0; i < l->getCharNum(); ++i) {
                if (l == line && i == index) {
                    return n;
                }
                n += IsText(l->getCharSet(i)) ? 1 : 0;
            }
        }
        return n;
    }
    // The caret just after the paragraph's first text character.
    void AfterFirstText(int paragraph)
    {
        CLine* p = Paragraph(paragraph);
        for (int i = 0; i < p->getCharNum(); ++i) {
            if (IsText(p->getCharSet(i))) {
                CaretAt(Offset(p, i + 1));
                return;
            }
        }
    }
    std::string State(const std::vector<std::string>& names)
    {
        std::string out;
        int n = 0;
        for (CLine* p = Paragraph(0); p != nullptr; p = p->getLastLineOfPara()->getNext(), ++n) {
            const CBullet* bullet = CTextProc::getCurrentBulletOfCurLine(doc, p);
            std::string item;
            if (bullet != nullptr && bullet->isOutlineType()) {
                for (int i = CTextProc::getFirstBookmarkCount(p);
                     i < p->getCharNum() && p->getCharSet(i)->isBulletLink() && p->getCharSet(i)->code != 9; ++i) {
                    item += static_cast<char>(p->getCharSet(i)->code);
                }
                item += "@" + std::to_string(p->bulletDepth());
            } else if (bullet != nullptr) {
                item = "*";
            }
            out += (n == 0 ? "" : "|") + item;
        }
        out += " #";
        std::vector<std::string> sorted = names;
        std::sort(sorted.begin(), sorted.end());
        for (const std::string& name : sorted) {
            int index = 0;
            const CBookMark* mark = doc->bookmarkArray.getItem(BString(name.c_str()), index);
            CRange range;
            if (mark == nullptr || CTextProc::getBookMarkItemRange(doc, static_cast<uint16_t>(mark->id), range) == 0) {
                out += " " + name + ":missing";
                continue;
            }
            const int paragraph = ParagraphOf(range.start.line);
            out += " " + name + ":" + std::to_string(paragraph) + ":" +
                   std::to_string(TextBefore(paragraph, range.start.line, range.start.index));
        }
        return out;
    }
};

TEST_F(ListScripts, EveryStepFollowsThePythonCount)
{
    const unsigned seeds = std::getenv("VANTOR_LISTS_EVERY_SEED") != nullptr ? 40 : 4;
    for (unsigned seed = 1; seed <= seeds; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        Start({u"p0", u"p1", u"p2", u"p3", u"p4", u"p5"});
        doc->bookmarkArray.clear();
        std::mt19937 random(seed);
        std::ostringstream script;
        script << "paragraphs 6 2\n";
        std::vector<std::string> states;
        std::vector<std::string> live;
        int paragraphs = 6;
        int named = 0;
        for (int step = 0; step < 16; ++step) {
            const int p = static_cast<int>(random() % static_cast<unsigned>(paragraphs));
            const int kind = static_cast<int>(random() % 10);
            const std::string at = " " + std::to_string(p);
            CaretIn(p, 0);
            const CBullet* bullet = CTextProc::getCurrentBulletOfCurLine(doc, Paragraph(p));
            const bool outline = bullet != nullptr && bullet->isOutlineType();
            std::string line;
            if (kind == 0 || kind == 1) {
                engine().OnInsertOutline(1, kind);
                line = (kind == 0 ? "outline" : "restart") + at;
            } else if (kind == 2) {
                engine().OnInsertBullet(1);
                line = "bullet" + at;
            } else if (kind == 3) {
                engine().OnInsertBullet(-1);
                line = "plain" + at;
            } else if ((kind == 4 || kind == 5) && outline) {
                kind == 4 ? engine().increaseBulletDepth(0, 1, 1, nullptr)
                          : engine().decreaseBulletDepth(0, 1, 1, nullptr);
                line = (kind == 4 ? "deeper" : "shallower") + at;
            } else if (kind == 6 || kind == 7) {
                OnMark(p);
                Type(u"\r");
                line = "enter" + at;
                ++paragraphs;
            } else if (kind == 8 && p > 0) {
                Type(u"\b");
                line = "join" + at;
                --paragraphs;
            } else if (kind == 9 && !live.empty() && random() % 2 == 0) {
                const std::string name = live[random() % live.size()];
                ASSERT_EQ(engine().DeleteBookMark(BString(name.c_str())), 1) << name;
                live.erase(std::find(live.begin(), live.end(), name));
                line = "unbookmark " + name;
            } else if (kind == 9 && TextBefore(p) >= 2) {
                const std::string name = "b" + std::to_string(named++);
                AfterFirstText(p);
                ASSERT_EQ(engine().InsertBookMark(BString(name.c_str())), 1) << name;
                live.push_back(name);
                line = "bookmark " + name + at + " 1";
            } else {
                continue;
            }
            script << line << '\n';
            states.push_back(State(live));
        }
        base_testing::ScratchFolder folder;
        const std::string path = folder.path() + "/script.txt";
        std::ofstream(path) << script.str();
        const auto judged = vorn::tools::run_command(std::string(VORN_SYSTEM_PYTHON) +
                                                     " " WORDPROC_TESTS_DIR "/outline_numbers.py --steps " + path);
        ASSERT_EQ(judged.exit_code, 0) << judged.out;
        std::istringstream expected(judged.out);
        std::istringstream steps(script.str());
        std::string command;
        std::getline(steps, command);
        for (const std::string& state : states) {
            std::string want;
            std::getline(expected, want);
            std::getline(steps, command);
            ASSERT_EQ(state, want) << "after " << command << "\n" << script.str();
        }
    }
}

}  // namespace
}  // namespace wordproc_testing
