// Footnotes laid out with their references: each note on its reference's page at the foot
// of the body, the body kept above it, a note longer than its page's room continued in the
// next page's footnote frame in front of that page's own notes.
#include <string>
#include <vector>

#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

class FootnoteLayout : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        att = Att(u"Liberation Serif", 240);
    }

    // A paragraph whose last word is followed by the reference of note n.
    CLine* Referencing(const std::u16string& text, int n)
    {
        CLine* line = AddParagraph(text, att);
        AddReference(line, n, att);
        return line;
    }

    // Note n's text as `paragraphs` paragraphs, waiting for the layout.
    void Note(int n, int paragraphs)
    {
        for (int p = 0; p < paragraphs; ++p) {
            AddFootnote(n,
                        u"note " + std::u16string(1, static_cast<char16_t>(u'0' + n % 10)) +
                            u" text that runs on for a while to fill its line",
                        att, p == 0);
        }
    }

    // The page numbers each placed line of note n stands on.
    std::vector<int> PagesOfNote(int n)
    {
        std::vector<int> out;
        for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
            CPage* page = doc->bodyPages.getPage(static_cast<int>(p));
            for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
                for (CLine* l = f->m_nType == CFrame::kNote ? f->getFirstLine() : nullptr; l != nullptr;
                     l = l->getNextInFrame()) {
                    if (l->m_nNoteNum == n && !l->isOverFrame()) {
                        out.push_back(static_cast<int>(p));
                    }
                }
            }
        }
        return out;
    }

    // Every placed body line's text ends above its footnote frame's separator space.
    void ExpectBodyAboveNotes(int pageNumber)
    {
        CPage* page = doc->bodyPages.getPage(pageNumber);
        CFrame* body = page->getFirstBasic();
        const CFrame* note = CTextProc::getFootnoteFrame(body);
        if (note == nullptr) {
            return;
        }
        for (CLine* l = body->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
            if (!l->isOverFrame()) {
                EXPECT_LE(body->m_rcFrame.top + l->m_nBase + l->m_nDescent, note->m_rcFrame.top - note->m_rcDist.top)
                    << "page " << pageNumber;
            }
        }
    }

    uint16_t att = 0;
};

TEST_F(FootnoteLayout, EachNoteStandsOnItsReferencesPageBelowTheBody)
{
    std::vector<CLine*> refs;
    for (int p = 0; p < 90; ++p) {
        if (p % 15 == 7) {
            refs.push_back(Referencing(u"a paragraph that refers to a note", static_cast<int>(refs.size()) + 1));
        } else {
            AddParagraph(u"an ordinary paragraph of the body text", att);
        }
    }
    for (size_t n = 1; n <= refs.size(); ++n) {
        Note(static_cast<int>(n), 2);
    }
    Arrange();
    ASSERT_GE(doc->bodyPages.count(), 2u);
    for (size_t n = 1; n <= refs.size(); ++n) {
        SCOPED_TRACE("note " + std::to_string(n));
        const int page = refs[n - 1]->getPage()->m_nPageNum;
        EXPECT_EQ(PagesOfNote(static_cast<int>(n)), (std::vector<int>{page, page}));
    }
    for (uint32_t p = 1; p <= doc->bodyPages.count(); ++p) {
        ExpectBodyAboveNotes(static_cast<int>(p));
    }
    // A note frame sits at the body frame's foot, right under the separator space.
    CFrame* body = doc->bodyPages.getPage(1)->getFirstBasic();
    const CFrame* note = CTextProc::getFootnoteFrame(body);
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->m_rcFrame.bottom, body->m_rcFrame.bottom);
    EXPECT_EQ(note->m_rcDist.top, 57 + 57 + 10);
}

TEST_F(FootnoteLayout, ALongNoteContinuesInFrontOfTheNextPagesNotes)
{
    // Note 1 is referenced near page 1's foot and is longer than the room left there.
    for (int p = 0; p < 36; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    CLine* first = Referencing(u"the paragraph that refers to the long note", 1);
    for (int p = 0; p < 20; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    CLine* second = Referencing(u"the paragraph that refers to the next note", 2);
    Note(1, 12);
    Note(2, 1);
    Arrange();
    ASSERT_EQ(first->getPage()->m_nPageNum, 1);
    ASSERT_EQ(second->getPage()->m_nPageNum, 2);
    const std::vector<int> pages = PagesOfNote(1);
    ASSERT_EQ(pages.size(), 12u);
    EXPECT_EQ(pages.front(), 1) << "the note starts on its reference's page";
    EXPECT_EQ(pages.back(), 2) << "and continues on the next";
    // On page 2 the continuation comes first, then note 2.
    CFrame* note2 = CTextProc::getFootnoteFrame(doc->bodyPages.getPage(2)->getFirstBasic());
    ASSERT_NE(note2, nullptr);
    std::vector<int> order;
    for (CLine* l = note2->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        if (!l->isOverFrame()) {
            order.push_back(l->m_nNoteNum);
        }
    }
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), 1);
    EXPECT_EQ(order.back(), 2);
    ExpectBodyAboveNotes(1);
    ExpectBodyAboveNotes(2);
}

TEST_F(FootnoteLayout, ALongNoteOnTheLastPageGoesOnToAPageOfItsOwn)
{
    for (int p = 0; p < 30; ++p) {
        AddParagraph(u"an ordinary paragraph of the body text", att);
    }
    CLine* ref = Referencing(u"the last paragraph refers to a long note", 1);
    Note(1, 30);
    Arrange();
    ASSERT_EQ(ref->getPage()->m_nPageNum, 1);
    const std::vector<int> pages = PagesOfNote(1);
    ASSERT_EQ(pages.size(), 30u);
    EXPECT_EQ(pages.front(), 1);
    EXPECT_EQ(pages.back(), 2);
    EXPECT_EQ(doc->bodyPages.count(), 2u) << "a page made for the note's rest";
}

}  // namespace
}  // namespace wordproc_testing
