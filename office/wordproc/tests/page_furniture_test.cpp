// Pages furnished from their section's header and footer set as the layout makes them: the
// first page of a section, its even and its odd pages each show their own, a later
// section's pages theirs, between their own margins; furnished again, a page keeps one of
// each; a copy the heap refuses leaves the page as it was.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "base_fixture.h"
#include "rt/engine_context.h"
#include "typing_fixture.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "wordproc/section_info.h"
#include "wordproc_fixture.h"

namespace wordproc_testing {
namespace {

using Place = CPageFurniture::Place;

std::string TextOf(const CFrame* frame)
{
    if (frame == nullptr) {
        return "-";
    }
    std::u16string text;
    for (CLine* l = frame->getFirstLine(); l != nullptr; l = l->getNextInFrame()) {
        for (uint32_t i = 0; i < l->charSets()->count(); ++i) {
            const uint16_t code = (*l->charSets())[i].code;
            if (code != 10) {
                text.push_back(static_cast<char16_t>(code));
            }
        }
    }
    return Utf8(text);
}

int HeadersAndFooters(const CPage* page)
{
    int n = 0;
    for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr; f = page->m_pSpecialList->getNext(f)) {
        n += f->m_nType == CFrame::kHeader || f->m_nType == CFrame::kFooter ? 1 : 0;
    }
    return n;
}

class PageFurnitureLayout : public WordDoc {
protected:
    void SetUp() override
    {
        WordDoc::SetUp();
        doc->docType = 3;  // Word-compatible layout applies section records
        att = Att(u"Liberation Serif", 240);
    }

    // A header or footer of one line, made on page 1 and taken off it into the store.
    int32_t Frame(int kind, const std::u16string& text)
    {
        CPage* first = doc->bodyPages.getPage(1);
        CFrame* f = SpecialFrame(first, kind, BRect(100, 100, 5000, 400), {text}, att);
        CTextProc::arrangeOnlyOneFrame(doc, f);
        first->m_pSpecialList->unLink(f);
        f->setPage(nullptr, 0);
        return doc->pageFurniture.addFrame(f);
    }

    void Paragraphs(int n, const std::u16string& tag)
    {
        for (int k = 0; k < n; ++k) {
            AddParagraph(tag + u" line of the body", att);
        }
    }

    // `before` paragraphs, a paragraph opening the section `s`, `after` paragraphs; page 1
    // furnished from set 0 and the whole laid out. The opening paragraph.
    CLine* TwoSections(int before, CSectionInfomation* s, int after)
    {
        Paragraphs(before, u"one");
        CLine* opener = AddParagraph(u"two opens", att);
        Paragraphs(after, u"two");
        opener->m_pSection = s;
        CPage* first = doc->bodyPages.getPage(1);
        first->m_nFurniture = 0;
        EXPECT_EQ(CTextProc::furnishPage(doc, first, true), 1);
        LayOutWhatIsLeft();
        return opener;
    }

    uint16_t att = 0;
};

TEST_F(PageFurnitureLayout, EachPageShowsItsSectionsFrameForItsPlace)
{
    const int32_t hFirst = Frame(CFrame::kHeader, u"first header");
    const int32_t hEven = Frame(CFrame::kHeader, u"even header");
    const int32_t hOdd = Frame(CFrame::kHeader, u"odd header");
    const int32_t foot = Frame(CFrame::kFooter, u"footer");
    const int32_t later = Frame(CFrame::kHeader, u"later header");
    CPageFurniture::Set one;
    one.header[Place::kFirstPage] = hFirst;
    one.header[Place::kEvenPage] = hEven;
    one.header[Place::kOddPage] = hOdd;
    one.footer[Place::kEvenPage] = one.footer[Place::kOddPage] = foot;
    one.headerDistance = 600;
    one.footerDistance = 500;
    CPageFurniture::Set two;
    // No title page: the section's first page is even or odd as the others.
    two.titlePage = false;
    two.header[Place::kEvenPage] = two.header[Place::kOddPage] = later;
    two.headerDistance = 300;
    two.footerDistance = 300;
    ASSERT_EQ(doc->pageFurniture.addSet(one), 0);
    ASSERT_EQ(doc->pageFurniture.addSet(two), 1);

    auto* s = new CSectionInfomation();
    s->pageWidth = 16838;  // landscape, other margins
    s->pageHeight = 11906;
    s->left = 2000;
    s->right = 1000;
    s->furniture = 1;
    CLine* opener = TwoSections(150, s, 150);

    const int opening = opener->getPage()->m_nPageNum;
    const int pages = static_cast<int>(doc->bodyPages.count());
    ASSERT_GE(opening, 4) << "section one takes first, even and odd pages";
    ASSERT_GE(pages, opening + 2);
    for (int n = 1; n <= pages; ++n) {
        SCOPED_TRACE(n);
        const CPage* page = doc->bodyPages.getPage(n);
        const bool inOne = n < opening;
        const std::string header = n == 1       ? "first header"
                                   : !inOne     ? "later header"
                                   : n % 2 == 0 ? "even header"
                                                : "odd header";
        EXPECT_EQ(TextOf(page->getFirstHeaderFrame()), header);
        EXPECT_EQ(TextOf(page->getFirstFooterFrame()), inOne && n > 1 ? "footer" : "-");
        EXPECT_EQ(HeadersAndFooters(page), inOne && n > 1 ? 2 : 1);
        const CFrame* h = page->getFirstHeaderFrame();
        ASSERT_NE(h, nullptr);
        EXPECT_EQ(h->m_pPage, page);
        EXPECT_EQ(h->m_rcFrame.left, page->m_column.m_nLeft) << "between the page's own margins";
        EXPECT_EQ(h->m_rcFrame.right, page->m_paper.m_nWidth - page->m_column.m_nRight);
        EXPECT_EQ(h->m_rcFrame.top, inOne ? 600 : 300);
        if (const CFrame* f = page->getFirstFooterFrame()) {
            EXPECT_EQ(f->m_rcFrame.bottom, page->m_paper.m_nHeight - 500);
        }
    }
    EXPECT_EQ(doc->bodyPages.getPage(opening)->m_paper.m_nWidth, 16838);

    // Furnished again for the same place or another, a page shows one of each.
    CPage* second = doc->bodyPages.getPage(2);
    ASSERT_EQ(CTextProc::furnishPage(doc, second, false), 1);
    EXPECT_EQ(HeadersAndFooters(second), 2);
    ASSERT_EQ(CTextProc::furnishPage(doc, second, true), 1);
    EXPECT_EQ(TextOf(second->getFirstHeaderFrame()), "first header");
    EXPECT_EQ(HeadersAndFooters(second), 1) << "the first page's place has no footer";
    // A page of no set, or of a set not held, keeps what it has.
    second->m_nFurniture = 7;
    EXPECT_EQ(CTextProc::furnishPage(doc, second, false), 1);
    EXPECT_EQ(HeadersAndFooters(second), 1);
    EXPECT_EQ(CTextProc::furnishPage(nullptr, second, false), 0);
}

TEST_F(PageFurnitureLayout, ARefusedCopyLeavesThePageAsItWas)
{
    CPageFurniture::Set set;
    set.header[Place::kOddPage] = Frame(CFrame::kHeader, u"new header");
    set.footer[Place::kOddPage] = Frame(CFrame::kFooter, u"new footer");
    set.header[Place::kFirstPage] = Frame(CFrame::kHeader, u"old header");
    set.headerDistance = 777;
    ASSERT_EQ(doc->pageFurniture.addSet(set), 0);
    AddParagraph(u"body", att);
    Arrange();
    CPage* page = doc->bodyPages.getPage(1);
    page->m_nFurniture = 0;
    int result = 0;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] {
        page->m_nFurnished = -1;
        page->m_header = CHeaderFooter();
        ASSERT_EQ(CTextProc::furnishPage(doc, page, true), 1);
    };
    sweep.operation = [&] { result = CTextProc::furnishPage(doc, page, false); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        if (result == 1) {
            EXPECT_EQ(TextOf(page->getFirstHeaderFrame()), "new header");
            EXPECT_EQ(TextOf(page->getFirstFooterFrame()), "new footer");
            EXPECT_EQ(HeadersAndFooters(page), 2);
            return;
        }
        EXPECT_EQ(TextOf(page->getFirstHeaderFrame()), "old header");
        EXPECT_EQ(HeadersAndFooters(page), 1);
    };
    sweep.release = [&] {
        for (CFrame* f = page->m_pSpecialList->getFirst(); f != nullptr;) {
            CFrame* next = page->m_pSpecialList->getNext(f);
            page->m_pSpecialList->remove(f);
            f = next;
        }
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// A page the layout adds shows its header and footer, or is not added: a refused copy of
// them fails the page rather than leaving it bare.
TEST_F(PageFurnitureLayout, AnAddedPageHasItsFurnitureOrIsNotAdded)
{
    CPageFurniture::Set set;
    set.header[Place::kEvenPage] = Frame(CFrame::kHeader, u"even header");
    set.footer[Place::kEvenPage] = Frame(CFrame::kFooter, u"even footer");
    ASSERT_EQ(doc->pageFurniture.addSet(set), 0);
    AddParagraph(u"body", att);
    Arrange();
    CPage* first = doc->bodyPages.getPage(1);
    first->m_nFurniture = 0;
    CPage* made = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [&] { made = nullptr; };
    sweep.operation = [&] { made = CTextProc::insertPage(doc, first); };
    sweep.check = [&] {
        Tqcontext.fatalErrorPending = 0;
        if (made == nullptr) {
            EXPECT_EQ(doc->bodyPages.count(), 1u);
            return;
        }
        ASSERT_EQ(doc->bodyPages.count(), 2u);
        EXPECT_EQ(TextOf(made->getFirstHeaderFrame()), "even header");
        EXPECT_EQ(TextOf(made->getFirstFooterFrame()), "even footer");
    };
    sweep.release = [&] {
        if (made != nullptr) {
            doc->bodyPages.Delete(2, 1, true);
        }
    };
    EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// A section started in the middle of a page leaves that page the header of the section
// before; the pages after show its own.
TEST_F(PageFurnitureLayout, ASectionStartedMidPageShowsItsFurnitureFromTheNextPage)
{
    CPageFurniture::Set one;
    one.header[Place::kFirstPage] = one.header[Place::kEvenPage] = one.header[Place::kOddPage] =
        Frame(CFrame::kHeader, u"one");
    CPageFurniture::Set two;
    two.header[Place::kFirstPage] = two.header[Place::kEvenPage] = two.header[Place::kOddPage] =
        Frame(CFrame::kHeader, u"two");
    ASSERT_EQ(doc->pageFurniture.addSet(one), 0);
    ASSERT_EQ(doc->pageFurniture.addSet(two), 1);
    auto* s = new CSectionInfomation();
    s->furniture = 1;
    s->startKind = CSectionInfomation::kContinuous;
    CLine* opener = TwoSections(10, s, 200);
    ASSERT_EQ(opener->getPage()->m_nPageNum, 1);
    for (uint32_t n = 1; n <= doc->bodyPages.count(); ++n) {
        EXPECT_EQ(TextOf(doc->bodyPages.getPage(static_cast<int>(n))->getFirstHeaderFrame()), n == 1 ? "one" : "two")
            << n;
    }
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

class FurnishedTyping : public Typing {
protected:
    // A header of one line, made on page 1 and taken off it into the store.
    int32_t Header(const std::u16string& text)
    {
        CPage* first = doc->bodyPages.getPage(1);
        CFrame* f = SpecialFrame(first, CFrame::kHeader, BRect(100, 100, 5000, 400), {text}, att);
        CTextProc::arrangeOnlyOneFrame(doc, f);
        first->m_pSpecialList->unLink(f);
        f->setPage(nullptr, 0);
        return doc->pageFurniture.addFrame(f);
    }
};

// Pages that typing removes or adds, and their undo and redo: every page shows the header
// its place asks, one of it, its own copy.
TEST_F(FurnishedTyping, PagesThatEditsTakeAwayOrAddAndTheirUndoKeepTheirHeaders)
{
    CPage* first = doc->bodyPages.getPage(1);
    CPageFurniture::Set set;
    set.header[Place::kFirstPage] = Header(u"first");
    set.header[Place::kEvenPage] = Header(u"even");
    set.header[Place::kOddPage] = Header(u"odd");
    ASSERT_EQ(doc->pageFurniture.addSet(set), 0);
    first->m_nFurniture = 0;
    ASSERT_EQ(CTextProc::furnishPage(doc, first, true), 1);
    std::vector<std::u16string> paragraphs(200, u"a line of the body text");
    Start(paragraphs);
    auto check = [&](const char* when) {
        std::set<const CFrame*> seen;
        const int pages = static_cast<int>(doc->bodyPages.count());
        for (int n = 1; n <= pages; ++n) {
            const CPage* page = doc->bodyPages.getPage(n);
            const CFrame* h = page->getFirstHeaderFrame();
            const std::string want = n == 1 ? "first" : n % 2 == 0 ? "even" : "odd";
            EXPECT_EQ(TextOf(h), want) << when << " page " << n << " of " << pages;
            EXPECT_EQ(HeadersAndFooters(page), 1) << when << " page " << n;
            if (h != nullptr) {
                EXPECT_EQ(h->m_pPage, page) << when;
                EXPECT_TRUE(seen.insert(h).second) << when << " shared";
            }
        }
        return pages;
    };
    const int before = check("typed");
    Select(Offset(doc->getFirstLine(), 0) + 24 * 5, 24 * 150);
    Type(u"\b");
    const int shrunk = check("deleted");
    EXPECT_LT(shrunk, before);
    engine().OnUndo(nullptr);
    EXPECT_EQ(check("undone"), before);
    engine().OnRedo(nullptr);
    EXPECT_EQ(check("redone"), shrunk);
    engine().OnUndo(nullptr);
    CaretAt(24 * 3);
    Type(std::u16string(120, u'\r'));
    EXPECT_GT(check("grown"), before);
    engine().OnUndo(nullptr);
    check("grown undone");
}

}  // namespace
}  // namespace wordproc_testing

namespace wordproc_testing {
namespace {

// A later section (landscape, its own first, even and odd headers, numbers from 1 again)
// whose start typing moves pages on, and the undo: the pages before it keep the first
// section's paper, headers and numbers, its first page shows its first header and 1, the
// pages after count on and show its even and odd headers by the number shown.
TEST_F(FurnishedTyping, PagesFollowASectionWhoseStartAnEditMoves)
{
    CPage* first = doc->bodyPages.getPage(1);
    CPageFurniture::Set one, two;
    one.header[Place::kFirstPage] = Header(u"one first");
    one.header[Place::kEvenPage] = Header(u"one even");
    one.header[Place::kOddPage] = Header(u"one odd");
    two.header[Place::kFirstPage] = Header(u"two first");
    two.header[Place::kEvenPage] = Header(u"two even");
    two.header[Place::kOddPage] = Header(u"two odd");
    ASSERT_EQ(doc->pageFurniture.addSet(one), 0);
    ASSERT_EQ(doc->pageFurniture.addSet(two), 1);
    first->m_nFurniture = 0;
    ASSERT_EQ(CTextProc::furnishPage(doc, first, true), 1);
    std::vector<std::u16string> paragraphs(118, u"one line of the body text");
    paragraphs.push_back(u"two opens here");
    paragraphs.insert(paragraphs.end(), 100, u"two line of the body text");
    doc->docType = 3;  // Word-compatible layout applies section records
    Start(paragraphs);
    CLine* opener = doc->getFirstLine();
    while (opener != nullptr && opener->getCharSet(0)->code != u't') {
        opener = opener->getNext();
    }
    ASSERT_NE(opener, nullptr);
    auto* s = new CSectionInfomation();
    s->pageWidth = 16838;
    s->pageHeight = 11906;
    s->furniture = 1;
    s->pageNumberStart = 1;
    opener->m_pSection = s;
    // Laid out again from the opener, as an import lays out its sections.
    for (CLine* l = opener; l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    LayOutWhatIsLeft();
    auto check = [&](const char* when) {
        const int opening = opener->getPage()->m_nPageNum;
        const int pages = static_cast<int>(doc->bodyPages.count());
        EXPECT_EQ(opener->getPage()->getFirstLine(), opener) << when;
        EXPECT_EQ(opener->getPrev()->getPage()->m_nPageNum, opening - 1) << when << ": a page left empty";
        for (int n = 1; n <= pages; ++n) {
            const CPage* page = doc->bodyPages.getPage(n);
            EXPECT_NE(page->getFirstLine(), nullptr) << when << " page " << n << " is empty";
            const int shown = n < opening ? n : n - opening + 1;
            EXPECT_EQ(doc->pagination.getDrawPageNum(n, pages), shown) << when << " page " << n;
            const std::string place = n == 1 || n == opening ? "first" : shown % 2 == 0 ? "even" : "odd";
            const std::string want = std::string(n < opening ? "one " : "two ") + place;
            EXPECT_EQ(TextOf(page->getFirstHeaderFrame()), want) << when << " page " << n << " of " << pages;
            EXPECT_EQ(HeadersAndFooters(page), 1) << when << " page " << n;
            EXPECT_EQ(page->m_paper.m_nWidth, n < opening ? 11906 : 16838) << when << " page " << n;
        }
        return opening;
    };
    const int before = check("laid out");
    const std::string text = Dump();
    const std::string layout = LayoutDump();
    // Every typed return is a step of its own: as many undos as the history holds take
    // them all out again, and the section starts where it started.
    constexpr int kReturns = CUndoEngine::kMaxGroups - 1;
    CaretAt(24 * 3);
    Type(std::u16string(kReturns, u'\r'));
    EXPECT_GT(check("moved on a page"), before);
    for (int i = 0; i < kReturns; ++i) {
        engine().OnUndo(nullptr);
    }
    EXPECT_EQ(Dump(), text);
    EXPECT_EQ(LayoutDump(), layout);
    EXPECT_EQ(check("every return undone"), before);
    // More returns than the history holds: one undo takes the last back, the others stay,
    // and the section starts where a layout from scratch puts it.
    CaretAt(24 * 3);
    Type(std::u16string(70, u'\r'));
    EXPECT_GT(check("moved on"), before);
    engine().OnUndo(nullptr);
    const std::string laid = LayoutDump();
    FreshLayout();
    EXPECT_EQ(LayoutDump(), laid);
    const int undone = check("undone");
    // Text before the section taken away: the section moves back, leaving no page empty.
    Select(24 * 2, 24 * 90);
    Type(u"\b");
    EXPECT_LT(check("moved back"), before);
    engine().OnUndo(nullptr);
    EXPECT_EQ(check("deletion undone"), undone);
}

// Two sections each numbering its pages again (from 10 and from 20), the second a page
// after the first, moved on together by returns typed before them and back by a deletion:
// the first's move onto the second's old page must not cost either its numbering.
TEST_F(FurnishedTyping, TwoNumberedSectionsMovedTogetherKeepTheirNumbers)
{
    std::vector<std::u16string> paragraphs(60, u"one line of the body text");
    paragraphs.push_back(u"A opens here");
    paragraphs.insert(paragraphs.end(), 5, u"a line of the body text");
    paragraphs.push_back(u"B opens here");
    paragraphs.insert(paragraphs.end(), 60, u"b line of the body text");
    doc->docType = 3;  // Word-compatible layout applies section records
    Start(paragraphs);
    auto opener = [&](char16_t code, int32_t start) {
        CLine* l = doc->getFirstLine();
        while (l != nullptr && l->getCharSet(0)->code != code) {
            l = l->getNext();
        }
        if (l != nullptr) {
            l->m_pSection = new CSectionInfomation();
            l->m_pSection->pageNumberStart = start;
        }
        return l;
    };
    CLine* a = opener(u'A', 10);
    CLine* b = opener(u'B', 20);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    for (CLine* l = a; l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    LayOutWhatIsLeft();
    auto check = [&](const char* when) {
        const int pa = a->getPage()->m_nPageNum;
        const int pb = b->getPage()->m_nPageNum;
        const int pages = static_cast<int>(doc->bodyPages.count());
        EXPECT_EQ(pb, pa + 1) << when;
        for (int n = 1; n <= pages; ++n) {
            const int shown = n < pa ? n : n < pb ? 10 + n - pa : 20 + n - pb;
            EXPECT_EQ(doc->pagination.getDrawPageNum(n, pages), shown) << when << " page " << n;
        }
        return pa;
    };
    const int before = check("laid out");
    CaretAt(24 * 3);
    Type(std::u16string(70, u'\r'));
    EXPECT_GT(check("moved on"), before);
    Select(24 * 2, 24 * 60);
    Type(u"\b");
    EXPECT_LT(check("moved back"), before);
}

// Text taken out before a page break, from one page or from several: the text after the
// break stands on the page after the break's, and no page between is left empty.
TEST_F(FurnishedTyping, TextTakenOutBeforeAPageBreakLeavesNoPageEmpty)
{
    std::vector<std::u16string> text(120, u"a line of the body text");
    text.push_back(u"x after the break");
    text.insert(text.end(), 30, u"a line of the body text");
    Start(text);
    CLine* after = doc->getFirstLine();
    while (after != nullptr && after->getCharSet(0)->code != u'x') {
        after = after->getNext();
    }
    ASSERT_NE(after, nullptr);
    after->getPrev()->getLastLink()->setSubType(2);  // the mark before breaks the page
    ASSERT_TRUE(after->getPrev()->isPageBreak());
    for (CLine* l = after->getPrev(); l != nullptr; l = l->getNext()) {
        l->setStatus(CLine::kDirty, 1);
    }
    LayOutWhatIsLeft();
    const int pages = static_cast<int>(doc->bodyPages.count());
    for (const int paragraphs : {10, 100}) {
        SCOPED_TRACE(paragraphs);
        Select(24 * 2, 24 * (2 + paragraphs));
        Type(u"\b");
        EXPECT_EQ(after->getPage()->m_nPageNum, after->getPrev()->getPage()->m_nPageNum + 1);
        EXPECT_EQ(after->getPage()->getFirstLine(), after);
        for (int n = 1; n <= static_cast<int>(doc->bodyPages.count()); ++n) {
            EXPECT_NE(doc->bodyPages.getPage(n)->getFirstLine(), nullptr) << "page " << n << " is empty";
        }
        engine().OnUndo(nullptr);
        EXPECT_GE(static_cast<int>(doc->bodyPages.count()), pages);
    }
}

}  // namespace
}  // namespace wordproc_testing
