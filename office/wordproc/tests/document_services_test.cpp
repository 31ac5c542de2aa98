// Whole-document services: equal headers and footers, runs of one right-to-left type,
// export marks and paragraph position bits.
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

TEST_F(DocumentServices, HeadersCompareLineByLineAndBookmarksNeverMatch)
{
    const uint16_t att = Att(u"Arial", 200);
    CTextProc::insertPage(doc, doc->bodyPages.getPage(1));
    EXPECT_EQ(doc->isAllPageSameHeaderFooter(CFrame::kHeader), 1) << "no header at all";
    CFrame* a = Furniture(1, CFrame::kHeader, {u"Title", u"one"}, att);
    CFrame* b = Furniture(2, CFrame::kHeader, {u"Title", u"one"}, att);
    EXPECT_EQ(doc->compareFrame(a, b), 1);
    EXPECT_EQ(doc->isAllPageSameHeaderFooter(CFrame::kHeader), 1);
    EXPECT_EQ(doc->isAllPageSameHeaderFooter(CFrame::kFooter), 1);
    CFrame* c = Furniture(2, CFrame::kFooter, {u"page"}, att);
    EXPECT_EQ(doc->isAllPageSameHeaderFooter(CFrame::kFooter), 1) << "footers from the first page that has one";
    Furniture(1, CFrame::kFooter, {u"other"}, att);
    EXPECT_EQ(doc->isAllPageSameHeaderFooter(CFrame::kFooter), 0);
    (void)c;
    // Equal first lines, different second lines.
    (*b->getLastLine()->charSets())[0].code = u'x';
    EXPECT_EQ(doc->compareFrame(a, b), 0);
    EXPECT_EQ(doc->isAllPageSameHeaderFooter(CFrame::kHeader), 0);
    (*a->getFirstLine()->charSets())[0] = CCharSet(1, att, CCharSet::kBookmark, 1);
    EXPECT_EQ(doc->compareFrame(a, a), 0) << "a bookmark never compares equal";
    EXPECT_EQ(doc->compareFrame(nullptr, a), 0);
    EXPECT_EQ(doc->isAllPageSameHeaderFooter(7), 0) << "no page has a frame of another kind";
}

TEST_F(DocumentServices, RunsOfOneTypeShareFontSizeAndStyle)
{
    const uint16_t plain = Att(u"Arial", 200);
    const uint16_t same = doc->textAttArray.getAttrID([&] {
        CTextAtt att = *doc->textAttArray.getAttr(plain);
        att.textColor = 0x0000FF;  // colour does not part runs
        return att;
    }());
    const uint16_t bold = Att(u"Arial", 200, true);
    const CCharSet a('a', plain, 0, 0);
    const CCharSet b('b', same, 0, 0);
    const CCharSet c('c', bold, 0, 0);
    EXPECT_EQ(FennikDoc::isBidiSameCharSetType(&a, &a), 1);
    EXPECT_EQ(FennikDoc::isBidiSameCharSetType(&a, &b), 1);
    EXPECT_EQ(FennikDoc::isBidiSameCharSetType(&a, &c), 0);
    EXPECT_EQ(FennikDoc::isBidiSameCharSetType(nullptr, &c), 0);
}

TEST_F(DocumentServices, ExportMarksSpareTheLastLineAndPositionBitsFollowTheMarks)
{
    const uint16_t att = Att(u"Arial", 200);
    EXPECT_EQ(doc->SetDoneKDWFlag(1), 0) << "a document without lines";
    EXPECT_EQ(doc->kdwDone, 0);
    CLine* first = AddParagraph(u"one", att, 0, false);
    EXPECT_EQ(doc->SetDoneKDWFlag(1), 1);
    EXPECT_EQ(doc->kdwDone, 1);
    EXPECT_EQ(first->m_status[3] & 0x40, 0) << "a one-line document marks no line";
    CLine* second = AddParagraph(u"two", att);
    EXPECT_EQ(doc->SetDoneKDWFlag(1), 1);
    EXPECT_NE(first->m_status[3] & 0x40, 0);
    EXPECT_EQ(doc->getLastLine()->m_status[3] & 0x40, 0);
    EXPECT_EQ(doc->SetDoneKDWFlag(0), 1);
    EXPECT_EQ(first->m_status[3] & 0x40, 0);
    EXPECT_EQ(doc->kdwDone, 0);

    second->m_status[3] |= 0x10;
    first->setStatus(CLine::kParaPosition, 0);
    doc->ResetParaSpaceForBulletLine(first);
    EXPECT_EQ(first->getStatus(CLine::kParaPosition), 1) << "starts, no mark at its end";
    EXPECT_EQ(second->getStatus(CLine::kParaPosition), 2) << "ends its paragraph only";
    EXPECT_EQ(second->m_status[3] & 0x30, 0) << "a reset pending on a line that starts nothing goes";
}

TEST_F(DocumentServices, ClearingTheBodyKeepsTheLastLineWhereItStood)
{
    EXPECT_EQ(doc->ClearBasicLines(), 0) << "no text";
    const uint16_t att = Att(u"Arial", 200);
    AddParagraph(u"first", att);
    AddParagraph(u"second", att);
    CLine* last = AddParagraph(u"last", att);
    Arrange();
    TextBoxInAnchoredList();
    CFrame* frame = BodyFrame();
    const BRect before = frame->m_rcFrame;
    const int32_t lastTop = before.top + last->m_nBase - last->m_nAscent;
    ASSERT_EQ(doc->ClearBasicLines(), 1);
    EXPECT_TRUE(doc->frameList.isEmpty());
    EXPECT_EQ(doc->getFirstLine(), last);
    EXPECT_EQ(last->getNext(), nullptr);
    EXPECT_EQ(frame->m_rcFrame.bottom, before.bottom + 4000000);
    // The frame moved down by what the lines above took, to about where the last line began.
    EXPECT_GT(frame->m_rcFrame.top, before.top);
    EXPECT_NEAR(frame->m_rcFrame.top, lastTop, 60);
}

// Space before a paragraph that follows a bulleted one, and after one that precedes it, is
// dropped where the import asked for it: the paragraph gets an attribute of its own.
TEST_F(DocumentServices, APendingSpaceResetTakesEffectBesideBulletedParagraphsOnly)
{
    CParaAtt spaced;
    spaced.spaceBefore = 240;
    spaced.spaceAfter = 120;
    struct Row {
        uint8_t pending;
        bool bulletBefore;
        bool bulletAfter;
        int32_t before;
        int32_t after;
        const char* why;
    };
    const Row rows[] = {
        {0x10, true, false, 0, 120, "before, after a bulleted paragraph"},
        {0x10, false, true, 240, 120, "before, but the paragraph before has no bullet"},
        {0x20, false, true, 240, 0, "after, before a bulleted paragraph"},
        {0x30, true, true, 0, 0, "both"},
        {0x00, true, true, 240, 120, "nothing pending"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.why);
        Renew();
        const uint16_t a = Att(u"Arial", 200);
        auto bulleted = [&](CLine* line, bool on) {
            if (on) {
                (*line->charSets())[0] = CCharSet(108, a, 0, 0x8);
                line->m_nBulletID = 1;
            }
        };
        doc->bulletArray.makeDefaultBullets(g_pAppConfig);
        const int id = doc->paraAttArray.getAttrID(spaced);
        CLine* above = AddParagraph(u"xabove", a);
        CLine* head = AddParagraph(u"the paragraph's first line", a, id, false);
        CLine* tail = AddParagraph(u"and its last", a, id);
        CLine* below = AddParagraph(u"xbelow", a);
        bulleted(above, r.bulletBefore);
        bulleted(below, r.bulletAfter);
        head->m_status[3] |= r.pending;
        doc->ResetParaSpaceForBulletLine(nullptr);
        const CParaAtt* got = doc->paraAttArray.getAttr(head->m_nParaAttrID);
        EXPECT_EQ(got->spaceBefore, r.before);
        EXPECT_EQ(got->spaceAfter, r.after);
        EXPECT_EQ(tail->m_nParaAttrID, head->m_nParaAttrID) << "the whole paragraph";
        EXPECT_EQ(below->m_nParaAttrID, 0) << "and no further";
        EXPECT_EQ(head->m_status[3] & 0x30, 0) << "consumed";
    }
}

}  // namespace
}  // namespace wordproc_testing
