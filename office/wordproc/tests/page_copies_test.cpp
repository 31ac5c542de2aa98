// Copies of a page: its layout and values, its floating objects and special frames under
// new ids, and nothing made for a page that is not there.
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/run_around.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class PageCopies : public FaceDocument {
protected:
    CFrame* Box(CPage* page, CFrameList& list, int type = CFrame::kTextBox)
    {
        auto* box = new CFrame();
        box->m_nType = static_cast<uint8_t>(type);
        box->m_pPage = page;
        doc->assignFrameId(box);
        list.insertAtTail(box);
        return box;
    }
};

TEST_F(PageCopies, ACopyFollowsItsPageWithItsObjectsUnderNewIds)
{
    CPage* source = doc->getEditingPage(1);
    source->m_nWork2020 = 7;
    source->m_nWork2024 = 9;
    source->m_nMasterIdx = 2;
    source->m_flags |= 0x10;
    CFrame* floating = Box(source, doc->frameList);
    CFrame* anchored = Box(source, doc->frameList);
    anchored->m_pAnchorLine = AddParagraph(u"anchor", Att(u"Times New Roman", 240));
    ASSERT_NE(anchored->m_pAnchorLine, nullptr);
    CFrame* special = Box(source, *source->m_pSpecialList);
    const int before = static_cast<int>(doc->getEditingPageArray().count());

    ASSERT_EQ(doc->duplicatePage(1), 1);
    CPageArray& pages = doc->getEditingPageArray();
    ASSERT_EQ(static_cast<int>(pages.count()), before + 1);
    CPage* copy = pages.getPage(2);
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->m_nPageNum, 2);
    EXPECT_EQ(copy->m_nWork2020, 7);
    EXPECT_EQ(copy->m_nWork2024, 9);
    EXPECT_EQ(copy->m_nMasterIdx, 2);
    EXPECT_NE(copy->m_flags & 0x10, 0u) << "modified, as its source";

    int copies = 0;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        if (f->m_pPage == copy) {
            ++copies;
            EXPECT_NE(f, floating);
            EXPECT_NE(f->m_nID, floating->m_nID) << "a new id";
            EXPECT_EQ(f->m_pAnchorLine, nullptr);
        }
    }
    EXPECT_EQ(copies, 1) << "the floating object only; one anchored to a line stays with its text";
    CFrame* specialCopy = copy->m_pSpecialList->getFirst();
    ASSERT_NE(specialCopy, nullptr);
    EXPECT_NE(specialCopy, special);
    EXPECT_NE(specialCopy->m_nID, special->m_nID);
    EXPECT_EQ(specialCopy->m_pPage, copy);
    EXPECT_EQ(source->m_pSpecialList->getFirst(), special) << "the source keeps its own";
}

// A copy's objects are placed anew: it starts with an empty run-around list of its own.
TEST_F(PageCopies, ACopyStartsWithAnEmptyRunAroundList)
{
    CPage* source = doc->getEditingPage(1);
    CFrame* floating = Box(source, doc->frameList);
    floating->m_flags[0] = 1 << 4;
    ASSERT_EQ(CTextProc::setRunStatusOfPage(source), 1);
    ASSERT_EQ(source->m_pRunAroundArray->count(), 1u);
    ASSERT_EQ(doc->duplicatePage(1), 1);
    CPage* copy = doc->getEditingPageArray().getPage(2);
    ASSERT_NE(copy->m_pRunAroundArray, nullptr);
    EXPECT_NE(copy->m_pRunAroundArray, source->m_pRunAroundArray);
    EXPECT_EQ(copy->m_pRunAroundArray->count(), 0u);
    EXPECT_EQ(source->m_pRunAroundArray->count(), 1u);
}

TEST_F(PageCopies, NoPageNoCopy)
{
    const uint32_t before = doc->getEditingPageArray().count();
    for (const int n : {0, -1, static_cast<int>(before) + 1}) {
        EXPECT_EQ(doc->duplicatePage(n), 0) << n;
    }
    EXPECT_EQ(doc->getEditingPageArray().count(), before);
}

TEST_F(PageCopies, AnUncopyableObjectIsPassedOver)
{
    CPage* source = doc->getEditingPage(1);
    Box(source, doc->frameList, CFrame::kTable);
    CFrame* box = Box(source, doc->frameList);
    ASSERT_EQ(doc->duplicatePage(1), 1);
    CPage* copy = doc->getEditingPageArray().getPage(2);
    int copies = 0;
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        copies += f->m_pPage == copy ? 1 : 0;
        EXPECT_TRUE(f->m_pPage != copy || f->m_nType == box->m_nType) << "the table is not copied";
    }
    EXPECT_EQ(copies, 1);
}

}  // namespace
}  // namespace wordproc_testing
