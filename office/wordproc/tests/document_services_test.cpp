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

}  // namespace
}  // namespace wordproc_testing
