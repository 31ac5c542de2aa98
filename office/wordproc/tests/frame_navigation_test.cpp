// Frames walked in reading order over pages and groups, found by id, lines of a flow, the
// order of two text positions and the bullet and field positions of lines.
#include "wordproc/bookmark.h"
#include "wordproc/bullet.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

TEST_F(DocumentServices, BasicFramesContinueOnTheNextPageAndAnchoredBoxesEndTheWalk)
{
    CPage* second = CTextProc::insertPage(doc, doc->getEditingPage(1));
    ASSERT_NE(second, nullptr);
    CFrame* first = BodyFrame(1);
    CFrame* next = BodyFrame(2);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(CTextProc::getNextFrame(first), next);
    EXPECT_EQ(CTextProc::getPrevFrame(next), first);
    EXPECT_EQ(CTextProc::getNextFrame(next), nullptr);
    EXPECT_EQ(CTextProc::getPrevFrame(first), nullptr);
    CFrame* box = TextBoxInAnchoredList();
    EXPECT_EQ(CTextProc::getNextFrame(box), nullptr);
    EXPECT_EQ(CTextProc::getNextFrame(nullptr), nullptr);
    EXPECT_EQ(CTextProc::getPage(2, doc), second);
    EXPECT_EQ(CTextProc::getPage(3, doc), nullptr);
    EXPECT_EQ(CTextProc::getPage(0), nullptr);
}

TEST_F(DocumentServices, FloatingObjectsAreWalkedPageByPageAndOthersNever)
{
    const uint16_t att = Att(u"Arial", 200);
    CPage* second = CTextProc::insertPage(doc, doc->getEditingPage(1));
    ASSERT_NE(second, nullptr);
    CFrame* a = TextBoxInAnchoredList();
    CFrame* inLine = TextBoxInAnchoredList();
    inLine->m_flags[1] |= 0x01;
    CFrame* anchored = TextBoxInAnchoredList();
    anchored->m_pAnchorLine = AddParagraph(u"anchor", att);
    CFrame* d = TextBoxInAnchoredList();
    d->m_pPage = second;
    EXPECT_EQ(CTextProc::getNextOnlySpecialFrame(a), d) << "over the line-bound ones, onto page 2";
    EXPECT_EQ(CTextProc::getPrevOnlySpecialFrame(d), a);
    EXPECT_EQ(CTextProc::getNextOnlySpecialFrame(d), nullptr);
    EXPECT_EQ(CTextProc::getPrevOnlySpecialFrame(a), nullptr);
    EXPECT_EQ(CTextProc::getNextOnlySpecialFrame(inLine), nullptr) << "not a floating object";
    EXPECT_EQ(CTextProc::getNextOnlySpecialFrame(anchored), nullptr);
    EXPECT_EQ(CTextProc::getNextOnlySpecialFrame(BodyFrame(1)), nullptr);

    // The frames with text: an empty box is passed when lines are asked for.
    EXPECT_EQ(CTextProc::getNextSpecialTextFrame(a, 0), d);
    EXPECT_EQ(CTextProc::getNextSpecialTextFrame(a, 1), nullptr);
    EXPECT_EQ(CTextProc::getFirstSpecialTextFrameOfDoc(doc), nullptr) << "no floating text yet";
    auto* line = new CLine();
    line->charSets()->Add(CCharSet('d', att, 0, 0));
    d->lineList()->insertAtTail(line);
    EXPECT_EQ(CTextProc::getNextSpecialTextFrame(a, 1), d);
    EXPECT_EQ(CTextProc::getFirstSpecialTextFrameOfDoc(doc), d) << "page 1's box is empty: the next with text";
    auto* own = new CLine();
    own->charSets()->Add(CCharSet('a', att, 0, 0));
    a->lineList()->insertAtTail(own);
    EXPECT_EQ(CTextProc::getFirstSpecialTextFrameOfDoc(doc), a);
}

TEST_F(DocumentServices, FramesAreFoundByIdAndIdZeroNever)
{
    CFrame* box = TextBoxInAnchoredList();
    ASSERT_NE(box->m_nID, 0);
    EXPECT_EQ(CTextProc::findObjectWithID(doc, box->m_nID), box);
    CFrame* body = BodyFrame(1);
    EXPECT_EQ(CTextProc::findObjectWithID(doc, body->m_nID), body);
    EXPECT_EQ(CTextProc::findObjectWithID(doc, 0), nullptr);
    EXPECT_EQ(CTextProc::findObjectWithID(doc, 60000), nullptr);
    EXPECT_EQ(CTextProc::findObjectWithIDInGroupFrame(&doc->frameList, box->m_nID), box);
}

TEST_F(DocumentServices, LinesOfTheFlowAndTheirPlaces)
{
    const uint16_t att = Att(u"Arial", 200);
    CLine* a = AddParagraph(u"one", att);
    CLine* b = AddParagraph(u"two", att);
    Arrange();
    EXPECT_EQ(CTextProc::getNextValidLine(a), b);
    EXPECT_EQ(CTextProc::getPrevValidLine(b), a);
    EXPECT_EQ(CTextProc::getPrevValidLine(a), nullptr);
    EXPECT_EQ(CTextProc::getFirstLineOfFrame(BodyFrame(1)), a);
    EXPECT_EQ(CTextProc::existLineInFrame(doc, BodyFrame(1), b), 1);
    EXPECT_EQ(CTextProc::existLineInPage(doc, doc->getEditingPage(1), b), 1);
    CFrame* box = TextBoxInAnchoredList();
    EXPECT_EQ(CTextProc::existLineInFrame(doc, box, b), 0);

    CCharSetArray entries;
    for (const CCharSet& c :
         {CCharSet('a', att, 0, 0), CCharSet(1, att, CCharSet::kField, 1), CCharSet('b', att, CCharSet::kField, 4),
          CCharSet(1, att, CCharSet::kField, 2), CCharSet('c', att, 0, 0)}) {
        entries.Add(c);
    }
    EXPECT_EQ(CTextProc::getFieldStartPosition(&entries, 2), 1);
    EXPECT_EQ(CTextProc::getFieldEndPosition(&entries, 2), 4);
    EXPECT_EQ(CTextProc::getFieldEndPosition(&entries, 4), 5) << "the count when no end follows";
}

TEST_F(DocumentServices, CharacterStepsCrossLineEndsAndStopAtTheFlowsEnds)
{
    const uint16_t att = Att(u"Arial", 200);
    CLine* a = AddParagraph(u"ab", att);
    CLine* b = AddParagraph(u"cd", att);
    CLocation at;
    at.setLocation(a, 0, -1);
    EXPECT_EQ(CTextProc::getPrevCharSet(at, 1), nullptr) << "index 0 of the first line";
    at.setLocation(a, 2, -1);  // a's paragraph mark
    const CCharSet* next = CTextProc::getNextCharSet(at, 1);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->code, u'c');
    EXPECT_EQ(at.line, b);
    EXPECT_EQ(at.index, 0);
    const CCharSet* back = CTextProc::getPrevCharSet(at, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->code, 10);
    EXPECT_EQ(at.line, b) << "without move the location stays";
    at.setLocation(b, 2, -1);
    EXPECT_EQ(CTextProc::getNextCharSet(at, 1), nullptr);
    CLocation nowhere;
    EXPECT_EQ(CTextProc::getNextCharSet(nowhere, 1), nullptr);
}

TEST_F(DocumentServices, TextFramesWithLinesAreFoundOverPagesAndListsAreSearched)
{
    const uint16_t att = Att(u"Arial", 200);
    CPage* second = CTextProc::insertPage(doc, doc->getEditingPage(1));
    ASSERT_NE(second, nullptr);
    CFrame* first = BodyFrame(1);
    CFrame* next = BodyFrame(2);
    EXPECT_EQ(CTextProc::getNextSpecialTextFrame(first, 0), next);
    EXPECT_EQ(CTextProc::getNextSpecialTextFrame(first, 1), nullptr) << "the next page's frame is empty";
    CLine* line = AddParagraph(u"late", att);
    EXPECT_EQ(CTextProc::getNextSpecialTextFrame(first, 1), next);
    EXPECT_EQ(CTextProc::getPrevSpecialTextFrame(next, 0), first);
    EXPECT_EQ(CTextProc::existLineInFrameList(doc, second->m_pBasicList, line), 1);
    EXPECT_EQ(CTextProc::existLineInFrameList(doc, doc->getEditingPage(1)->m_pBasicList, line), 0);
    EXPECT_EQ(CTextProc::existLineInText(doc, next, line), 1);
    EXPECT_EQ(CTextProc::getNextTextFrameInOnePage(first), nullptr) << "one column";
    EXPECT_EQ(CTextProc::getPrevTextFrameInOnePage(nullptr), nullptr);
}

TEST_F(DocumentServices, ALineHasABulletOnlyWhenItOpensWithOne)
{
    doc->bulletArray.makeDefaultBullets(g_pAppConfig);
    doc->bulletArray.makeDefaultOutlines(g_pAppConfig);
    const uint16_t att = Att(u"Arial", 200);
    CLine* line = AddParagraph(u"xitem", att);
    (*line->charSets())[0] = CCharSet(108, att, 0, 0x8);
    line->m_nBulletID = 2;
    EXPECT_EQ(CTextProc::getCurrentBulletOfCurLine(doc, line), doc->bulletArray.getAttr(1));
    (*line->charSets())[0] = CCharSet('x', att, 0, 0);
    EXPECT_EQ(CTextProc::getCurrentBulletOfCurLine(doc, line), nullptr);
    EXPECT_EQ(CTextProc::getDefaultBulletOfCurLine(doc, line), doc->bulletArray.getAttr(1));
    line->m_nBulletID = 0;
    EXPECT_EQ(CTextProc::getDefaultBulletOfCurLine(doc, line), doc->bulletArray.getAttr(5));
}

TEST_F(DocumentServices, BulletEntriesAreFoundAfterTheLeadingBookmarks)
{
    const uint16_t att = Att(u"Arial", 200);
    CLine* line = AddParagraph(u"mbbtext", att);
    (*line->charSets())[0] = CCharSet(1, att, CCharSet::kBookmark, 0);
    (*line->charSets())[1] = CCharSet(108, att, 0, 0x8);
    (*line->charSets())[2] = CCharSet(32, att, 0, 0x8);
    CLocation at{line, 0};
    ASSERT_EQ(CTextProc::getFirstBulletPos(at), 1);
    EXPECT_EQ(at.index, 1) << "after the bookmark";
    at.index = 0;
    ASSERT_EQ(CTextProc::getLastBulletPos(at), 1);
    EXPECT_EQ(at.index, 3) << "past both bullet entries";
    struct Row {
        int i;
        int inside;
    };
    for (const Row& r : {Row{0, 0}, Row{1, 0}, Row{2, 1}, Row{3, 0}}) {
        EXPECT_EQ(CTextProc::isInsideBulletLink(line, r.i), r.inside) << r.i;
    }
    EXPECT_EQ(CTextProc::existBulletLink(line, line, 2, 3), 1);
    EXPECT_EQ(CTextProc::existBulletLink(line, line, 3, 7), 0);
    CLine* next = AddParagraph(u"plain", att);
    EXPECT_EQ(CTextProc::existBulletLink(line, next, 3, 2), 0);
    EXPECT_EQ(CTextProc::existBulletLink(line, next, 0, 2), 1) << "over lines";
    CLocation plain{next, 0};
    EXPECT_EQ(CTextProc::getFirstBulletPos(plain), 0);
    (*next->charSets())[0] = CCharSet(108, att, 0, 0x8);
    EXPECT_EQ(CTextProc::isInsideBulletLink(next, 0), 1) << "a paragraph opening with a bullet";
}

TEST_F(DocumentServices, ParagraphAddressesLeadBackToTheirPositions)
{
    const uint16_t att = Att(u"Arial", 200);
    AddParagraph(u"Short.", att);
    AddParagraph(
        u"A paragraph long enough to be broken over more than one line of the page body, and then "
        u"some words more to be sure of a third line in it",
        att);
    AddParagraph(u"End.", att);
    Arrange();
    CLine* first = doc->getFirstLine();
    int lines = 0;
    for (CLine* line = first; line != nullptr; line = line->getNext(), ++lines) {
        for (int i = 0; i < line->getCharNum(); ++i) {
            int para = -1;
            int offset = -1;
            ASSERT_EQ(CTextProc::getParaColIndex(doc, line->getFrame(), line, i, para, offset), 1);
            CLocation back;
            ASSERT_EQ(CTextProc::getPositionWithParaColIndex(first, para, offset, &back, 1), 1);
            EXPECT_EQ(back.line, line) << para << ":" << offset;
            EXPECT_EQ(back.index, i) << para << ":" << offset;
        }
    }
    ASSERT_GE(lines, 4);
    int para = -1;
    int offset = -1;
    CLine* secondLineOfLong = first->getNext()->getNext();
    ASSERT_EQ(CTextProc::getParaColIndex(doc, BodyFrame(), secondLineOfLong, 3, para, offset), 1);
    EXPECT_EQ(para, 1);
    EXPECT_EQ(offset, first->getNext()->getCharNum() + 3);
    CLine* stranger = new CLine();
    EXPECT_EQ(CTextProc::getParaColIndex(doc, BodyFrame(), stranger, 0, para, offset), 0) << "not in the flow";
    delete stranger;

    // Past the end of a paragraph: an exact request fails and leaves the location; any other
    // stops at the paragraph's last character.
    CLocation at{first, 2};
    EXPECT_EQ(CTextProc::getPositionWithParaColIndex(first, 0, 99, &at, 1), 0);
    EXPECT_EQ(at.line, first);
    EXPECT_EQ(at.index, 2);
    EXPECT_EQ(CTextProc::getPositionWithParaColIndex(first, 0, 99, &at, 0), 1);
    EXPECT_EQ(at.index, first->getCharNum() - 1);
    EXPECT_EQ(CTextProc::getPositionWithParaColIndex(first, 9, 0, &at, 0), 0) << "no tenth paragraph";
}

TEST_F(DocumentServices, AFramesHeightFollowsTheLastLineOfItsNotes)
{
    const uint16_t att = Att(u"Arial", 200);
    CFrame* notes = Furniture(1, CFrame::kNote, {u"one", u"two", u"three", u"four"}, att);
    int number = 1;
    for (CLine* l = notes->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        l->m_nNoteNum = number;
        number += l == notes->getFirstLine() ? 0 : 1;  // notes 1, 1, 2, 3
    }
    CLine* line1 = notes->getFirstLine();
    CLine* line2 = line1->getNextInFrame();
    CLine* line3 = line2->getNextInFrame();
    CLine* line4 = line3->getNextInFrame();
    EXPECT_EQ(CTextProc::getLineForResizingFrame(notes, 2), line3) << "the last line of notes up to 2";
    EXPECT_EQ(CTextProc::getLineForResizingFrame(notes, 9), line4);
    line4->m_nBase = CLine::kOverFrame;  // note 3 no longer fits
    EXPECT_EQ(CTextProc::getLineForResizingFrame(notes, 3), line3) << "the line before the overflowing one";
    EXPECT_EQ(CTextProc::getLineForResizingFrame(notes, 1), line2) << "the nearest line of note 1";
    line1->m_nBase = CLine::kOverFrame;
    EXPECT_EQ(CTextProc::getLineForResizingFrame(notes, 3), nullptr) << "its first line is beyond it";
}

TEST_F(DocumentServices, PositionsAreOrderedAlongLinesAndTheFlow)
{
    const uint16_t att = Att(u"Arial", 200);
    CLine* first = AddParagraph(u"first line", att);
    CLine* second = AddParagraph(u"second line", att);
    Arrange();
    CLine* a = second;
    CLine* b = first;
    int ia = 3;
    int ib = 5;
    int oa = -1;
    int ob = -1;
    EXPECT_EQ(CTextProc::chkNormalMarkingOrder(a, ia, b, ib), 0);
    EXPECT_EQ(CTextProc::minMaxLineChar(a, ia, oa, b, ib, ob), 1);
    EXPECT_EQ(a, first);
    EXPECT_EQ(ia, 5);
    EXPECT_EQ(b, second);
    EXPECT_EQ(ib, 3);
    EXPECT_EQ(CTextProc::chkNormalMarkingOrder(a, ia, b, ib), 1);
    int i1 = 7;
    int i2 = 2;
    CLine* same1 = first;
    CLine* same2 = first;
    EXPECT_EQ(CTextProc::minMaxLineChar(same1, i1, oa, same2, i2, ob), 1);
    EXPECT_EQ(i1, 2);
    int over = 1;
    i1 = 7;
    i2 = 4;
    EXPECT_EQ(CTextProc::minMaxLineChar(same1, i1, over, same2, i2, ob), 0) << "the override counts";
    CLine* x = second;
    CLine* y = first;
    EXPECT_EQ(CTextProc::minMaxLine(x, y), 1);
    EXPECT_EQ(x, first);
    EXPECT_EQ(CTextProc::chkNormalMarkingOrder(nullptr, 0, first, 0), 1);
}

}  // namespace
}  // namespace wordproc_testing
