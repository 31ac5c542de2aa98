// Frames walked in reading order over pages and groups, found by id, lines of a flow and
// the bullet and field positions of lines.
#include "wordproc/bullet.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class FrameNavigation : public WordDoc {
protected:
    CFrame* TextBoxInAnchoredList()
    {
        auto* box = new CFrame();
        box->m_nType = CFrame::kTextBox;
        box->m_pContent = box->newElementByType(CFrame::kTextBox);
        doc->assignFrameId(box);
        doc->frameList.insertAtTail(box);
        box->m_pPage = doc->getEditingPage(1);
        return box;
    }
};

TEST_F(FrameNavigation, BasicFramesContinueOnTheNextPageAndAnchoredBoxesEndTheWalk)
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

TEST_F(FrameNavigation, FramesAreFoundByIdAndIdZeroNever)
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

TEST_F(FrameNavigation, LinesOfTheFlowAndTheirPlaces)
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

TEST_F(FrameNavigation, ALineHasABulletOnlyWhenItOpensWithOne)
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

}  // namespace
}  // namespace wordproc_testing
