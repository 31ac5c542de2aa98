// Pages deleted, moved and inserted, and their undo records: undo gives back the page stream
// and the text export byte for byte, redo the edited ones, and a refused request at any step
// leaves the document wholly before or wholly after.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "frame_edit_fixture.h"
#include "rt/engine_context.h"
#include "scratch_folder.h"
#include "wordproc/page_flow.h"
#include "wordproc/undo_page_records.h"

namespace wordproc_testing {
namespace {

class PageRecords : public FrameEditing {
protected:
    // Five pages of text, the history empty.
    void FivePages()
    {
        // A case before may have left frames anchored in the text that Start replaces.
        undo().resetUndoData();
        engine().selFrames->removeAll(0);
        while (CFrame* f = doc->frameList.getFirst()) {
            doc->frameList.unLink(f);
            delete f;
        }
        if (doc->getEditingTotalPage() > 1) {
            ASSERT_EQ(CTextProc::deletePages(doc, 2, 99, 0), 1);
        }
        std::vector<std::u16string> text;
        for (int i = 0; i < 200; ++i) {
            text.push_back(u"line " + std::u16string(1, static_cast<char16_t>(u'a' + i % 26)) +
                           u" of the pages that come and go");
        }
        Start(text);
        while (doc->getEditingTotalPage() > 5) {
            ASSERT_EQ(CTextProc::deletePages(doc, 6, 99, 0), 1);
        }
        ASSERT_EQ(doc->getEditingTotalPage(), 5);
        Arrange();
    }
    CFrame* Placed(int type, int pageNum, const BRect& rect)
    {
        CFrame* frame = Floating(type, pageNum, rect);
        frame->makeAnchorNode();
        return frame;
    }
    // An ellipse standing in the first line of the page as a character.
    CFrame* InLine(int pageNum)
    {
        auto* frame = new CFrame();
        frame->m_nType = CFrame::kEllipse;
        frame->m_rcFrame = BRect(0, 0, 600, 400);
        EXPECT_NE(doc->assignFrameId(frame), 0u);
        frame->setDrawObj(new CDrawEllipse());
        CLine* line = CTextProc::getFirstBasicLineOfPage(doc->getEditingPage(pageNum));
        EXPECT_EQ(engine().anchorOneFrame(line, 2, frame, 1, -99999), 1);
        Arrange();
        return frame;
    }
    // Floating frames on pages 1, 3 and 4 and a frame in a line of page 3.
    void WithFrames()
    {
        Placed(CFrame::kEllipse, 1, BRect(3000, 3000, 4000, 4000));
        Placed(CFrame::kTextBox, 3, BRect(3000, 3000, 5000, 4000));
        Placed(CFrame::kEllipse, 4, BRect(2000, 6000, 3000, 7000));
        InLine(3);
        Arrange();
        Whole();  // the first export places the frame in its line
    }
    std::string TextExport()
    {
        EXPECT_EQ(doc->doExportText(BString::fromLatin1((folder.path() + "/doc.txt").c_str())), 1);
        return folder.Read("doc.txt");
    }
    // The stream and text, the frames' pages and places, and the pages in their order.
    std::string Whole(bool withStream = true)
    {
        return Pages() + '\n' + State(withStream) + (withStream ? TextExport() : std::string());
    }
    // The pages in their order, each by its number and its place as first seen.
    std::string Pages()
    {
        std::string pages;
        for (int n = 1; n <= doc->getEditingTotalPage(); ++n) {
            CPage* page = doc->getEditingPage(n);
            pages += std::to_string(page->m_nPageNum) + ':' + std::to_string(PageIndex(page)) + ' ';
        }
        return pages;
    }
    // The same with the frame ids left out (a document built anew gives them out afresh):
    // the frame lines' and the anchor characters' (kind 3, whose code is the id).
    std::string WithoutIds()
    {
        const std::string whole = Whole(false);
        std::string out;
        out.reserve(whole.size());
        // One pass over the characters: a refusal sweep asks for this some thousands of times.
        const char* const last = whole.data() + whole.size();
        for (const char* word = whole.data(); word < last;) {
            const char* end = word;  // the word's end, before the space or line end after it
            while (end < last && *end != ' ' && *end != '\n') {
                ++end;
            }
            const char* next = end < last ? end + 1 : end;
            const auto* colon = static_cast<const char*>(std::memchr(word, ':', static_cast<size_t>(end - word)));
            const char* kept = word;
            if (out.size() >= 6 && std::memcmp(out.data() + out.size() - 6, "frame ", 6) == 0) {
                out += '#';
                kept = end;
            } else if (colon != nullptr && end - word > 2 && end[-2] == ',' && end[-1] == '3') {
                out += '#';
                kept = colon;
            }
            out.append(kept, static_cast<size_t>(next - kept));
            word = next;
        }
        return out;
    }
    // A page's place among the pages as they were first seen.
    int PageIndex(const CPage* page)
    {
        for (size_t i = 0; i < seen.size(); ++i) {
            if (seen[i] == page) {
                return static_cast<int>(i);
            }
        }
        seen.push_back(page);
        return static_cast<int>(seen.size()) - 1;
    }
    // Undo and redo twice over: each gives its state back byte for byte.
    void RoundTrip(const std::string& before, const std::string& after)
    {
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            ASSERT_EQ(engine().OnUndo(nullptr), 1);
            EXPECT_EQ(Whole(), before);
            ASSERT_EQ(engine().OnRedo(nullptr), 1);
            EXPECT_EQ(Whole(), after);
        }
    }

    std::vector<const CPage*> seen;
    base_testing::ScratchFolder folder;
};

struct DeletionCase {
    int a, b;
    int pagesLeft;
    int framesLeft;
};
class PageDeletions : public PageRecords, public ::testing::WithParamInterface<DeletionCase> {};

// Deleted ranges, with floating frames and a frame in a line on them and on the pages left.
TEST_P(PageDeletions, DeletedPagesComeBackWithTheirFramesAndGoAgain)
{
    const DeletionCase& c = GetParam();
    FivePages();
    WithFrames();
    seen.clear();
    const std::string before = Whole();
    ASSERT_EQ(CTextProc::deletePages(doc, c.a, c.b, 1), 1);
    EXPECT_EQ(doc->getEditingTotalPage(), c.pagesLeft);
    EXPECT_EQ(doc->frameList.count(), c.framesLeft);
    for (CFrame* f = doc->frameList.getFirst(); f != nullptr; f = doc->frameList.getNext(f)) {
        EXPECT_EQ(f->m_pPage->m_pPageArray, &doc->bodyPages) << "a frame left on a page that left";
    }
    for (int n = 1; n <= doc->getEditingTotalPage(); ++n) {
        EXPECT_EQ(doc->getEditingPage(n)->m_nPageNum, n);
    }
    const std::string after = Whole();
    RoundTrip(before, after);
}

INSTANTIATE_TEST_SUITE_P(Ranges, PageDeletions,
                         ::testing::Values(DeletionCase{2, 2, 4, 4},    // one page without frames
                                           DeletionCase{3, 3, 4, 2},    // a floating frame and one in a line
                                           DeletionCase{2, 4, 2, 1},    // a range, given first to last
                                           DeletionCase{4, 2, 2, 1},    // and last to first
                                           DeletionCase{3, 99, 2, 1},   // past the end: pages 3 to 5
                                           DeletionCase{1, 1, 4, 3}));  // the first page

TEST_F(PageRecords, DeletionsAndMovesOutsideThePagesChangeNothing)
{
    FivePages();
    WithFrames();
    const std::string before = Whole();
    struct Case {
        const char* what;
        int result;
    };
    const Case cases[] = {
        {"delete page 0", CTextProc::deletePages(doc, 0, 2, 1)},
        {"delete from beyond the last", CTextProc::deletePages(doc, 6, 9, 1)},
        {"delete every page", CTextProc::deletePages(doc, 1, 5, 1)},
        {"delete every page, past the end", CTextProc::deletePages(doc, 1, 99, 0)},
        {"move to the same place", CTextProc::movePage(doc, 3, 3, 1)},
        {"move page 0", CTextProc::movePage(doc, 0, 2, 1)},
        {"move to 0", CTextProc::movePage(doc, 2, 0, 1)},
        {"move from beyond the last", CTextProc::movePage(doc, 6, 2, 1)},
        {"move to beyond the last", CTextProc::movePage(doc, 2, 6, 1)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.result, 0) << c.what;
    }
    EXPECT_EQ(Whole(), before);
    EXPECT_EQ(undo().isUndoAvailable(), 0);

    CUndoMakePage empty;
    empty.firstPage = empty.lastPage = 2;
    EXPECT_EQ(CUndoEngine::redoCreatePage(&engine(), &empty), 0) << "a record holding no pages";
    CUndoMakePage all;
    all.firstPage = 1;
    all.lastPage = 5;
    EXPECT_EQ(CUndoEngine::undoCreatePage(&engine(), &all), 0) << "no page would be left";
    EXPECT_EQ(Whole(), before);
}

// Without a record the pages and their frames are deleted, and the history stays as it was.
TEST_F(PageRecords, PagesDeletedWithoutARecordLeaveTheHistory)
{
    FivePages();
    WithFrames();
    ASSERT_EQ(CTextProc::deletePages(doc, 3, 4, 0), 1);
    EXPECT_EQ(doc->getEditingTotalPage(), 3);
    EXPECT_EQ(doc->frameList.count(), 1);
    EXPECT_EQ(undo().isUndoAvailable(), 0);
    Arrange();
    EXPECT_FALSE(Whole().empty());
}

struct MoveCase {
    int from, to;
    std::vector<int> order;  // the pages' first places, in their new order
};
class PageMoves : public PageRecords, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(PageMoves, AMovedPageGoesBackAndForth)
{
    const MoveCase& c = GetParam();
    FivePages();
    WithFrames();
    seen.clear();
    const std::string before = Whole();
    ASSERT_EQ(CTextProc::movePage(doc, c.from, c.to, 1), 1);
    for (int n = 1; n <= 5; ++n) {
        EXPECT_EQ(PageIndex(doc->getEditingPage(n)), c.order[n - 1]) << "page " << n;
        EXPECT_EQ(doc->getEditingPage(n)->m_nPageNum, n);
    }
    const std::string after = Whole();
    RoundTrip(before, after);
}

INSTANTIATE_TEST_SUITE_P(Places, PageMoves,
                         ::testing::Values(MoveCase{2, 4, {0, 2, 3, 1, 4}},    // forward
                                           MoveCase{4, 2, {0, 3, 1, 2, 4}},    // backward
                                           MoveCase{1, 5, {1, 2, 3, 4, 0}},    // first to last
                                           MoveCase{5, 1, {4, 0, 1, 2, 3}}));  // last to first

// A frame standing on a deleted page with its anchor in text that stays, and one standing on a
// page that stays with its anchor in the deleted text: both leave with the page, and no anchor
// of theirs is left in the document; undo brings both back, anchored, and redo takes them again.
TEST_F(PageRecords, FramesAnchoredAcrossTheDeletedPageLeaveWithIt)
{
    FivePages();
    CPage* kept = doc->getEditingPage(3);
    CPage* deleted = doc->getEditingPage(4);
    CFrame* standing = Placed(CFrame::kEllipse, 4, BRect(3000, 3000, 4000, 4000));
    ASSERT_EQ(standing->moveAnchorNode(CTextProc::getFirstBasicLineOfPage(kept), 0), 1);
    CFrame* anchored = Placed(CFrame::kEllipse, 2, BRect(3000, 3000, 4000, 4000));
    ASSERT_EQ(anchored->moveAnchorNode(CTextProc::getFirstBasicLineOfPage(deleted), 0), 1);
    // Deleted before a layout brings each frame to its anchor's page.
    ASSERT_EQ(CTextProc::deletePages(doc, 4, 4, 1), 1);
    EXPECT_TRUE(doc->frameList.isEmpty());
    for (CLine* l = doc->getFirstLine(); l != nullptr; l = l->getNext()) {
        for (int i = 0; i < l->getCharNum(); ++i) {
            EXPECT_FALSE(l->getCharSet(i)->isAnchorLink()) << "an anchor of a frame that left, at " << Offset(l, i);
        }
    }
    Arrange();
    const std::string after = Whole();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(engine().OnUndo(nullptr), 1);
        ASSERT_EQ(doc->frameList.count(), 2);
        EXPECT_NE(standing->m_pAnchorLine, nullptr) << "its anchor is made again from its place";
        EXPECT_EQ(anchored->m_pAnchorLine, CTextProc::getFirstBasicLineOfPage(deleted));
        EXPECT_EQ(standing->m_pPage, deleted);
        ASSERT_EQ(engine().OnRedo(nullptr), 1);
        Arrange();
        EXPECT_EQ(Whole(), after);
    }
}

// The slide painter's insertion: a page put in, then its record stored.
TEST_F(PageRecords, AnInsertedPageIsTakenOutAndPutBack)
{
    FivePages();
    WithFrames();
    seen.clear();
    const std::string before = Whole();
    CPage* page = CTextProc::insertPage(doc, doc->getEditingPage(2));
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->m_nPageNum, 3);
    Placed(CFrame::kEllipse, 3, BRect(2000, 2000, 3000, 3000));
    CUndoMakePage* record = CUndoEngine::makeUndoCreatePage(&engine(), page);
    ASSERT_NE(record, nullptr);
    ASSERT_EQ(undo().storeUndoData(kUndoCreatePage, record), 1);
    page_flow::FillRoom(doc, doc->getEditingPageArray(), page->m_nPageNum);
    Arrange();
    const std::string after = Whole();
    RoundTrip(before, after);
    EXPECT_EQ(CUndoEngine::makeUndoCreatePage(&engine(), nullptr), nullptr);
}

// The import page table of a slide document follows its pages out, back and around.
TEST_F(PageRecords, ASlidesImportNumberFollowsItsPage)
{
    FivePages();
    doc->docFlags |= FennikDoc::kSlideDoc;
    doc->initImportPageNumInfo(5);
    auto table = [&] {
        std::vector<uint32_t> v;
        for (int i = 0; i < 5; ++i) {
            v.push_back(doc->getImportPageNumInfo(i));
        }
        return v;
    };
    ASSERT_EQ(CTextProc::deletePages(doc, 2, 2, 1), 1);
    EXPECT_EQ(table(), (std::vector<uint32_t>{1, 0, 2, 3, 4}));
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    EXPECT_EQ(table(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(table(), (std::vector<uint32_t>{1, 0, 2, 3, 4}));
    ASSERT_EQ(engine().OnUndo(nullptr), 1);
    undo().resetUndoData();

    ASSERT_EQ(CTextProc::movePage(doc, 2, 4, 1), 1);
    ASSERT_EQ(engine().OnUndo(nullptr), 1);  // the record holds 2 to 4: page 4 goes to 2
    EXPECT_EQ(table(), (std::vector<uint32_t>{1, 3, 4, 2, 5})) << "the entry of page 4 named page 2";
    ASSERT_EQ(engine().OnRedo(nullptr), 1);
    EXPECT_EQ(table(), (std::vector<uint32_t>{1, 2, 3, 4, 5}));
    doc->docFlags &= static_cast<uint8_t>(~FennikDoc::kSlideDoc);
}

// A converted slide takes the place of the page of its number: numbered as it, in the same
// array; a number outside the array takes nothing.
TEST_F(PageRecords, APageReplacesThePageOfItsNumber)
{
    FivePages();
    CPageArray& pages = doc->bodyPages;
    const CPage* fourth = pages.getPage(4);
    auto* slide = new CPage(nullptr);
    ASSERT_EQ(pages.replacePage(3, slide), 1);
    EXPECT_EQ(pages.count(), 5u);
    EXPECT_EQ(pages.getPage(3), slide);
    EXPECT_EQ(slide->m_nPageNum, 3);
    EXPECT_EQ(slide->m_pPageArray, &pages);
    EXPECT_EQ(pages.getPage(4), fourth);
    auto* outside = new CPage(nullptr);
    EXPECT_EQ(pages.replacePage(0, outside), 0);
    EXPECT_EQ(pages.replacePage(6, outside), 0);
    delete outside;
    EXPECT_EQ(pages.replacePage(3, slide), 1) << "the page in its own place stays";
    EXPECT_EQ(pages.getPage(3), slide);
}

// Each heap request of each maker and handler refused in turn: once the next pass has laid
// out what the refusal left marked, the document is wholly before or wholly after, the
// history can undo what stands, and nothing leaks. A failed undo
// resets the history; the document is then built anew.
TEST_F(PageRecords, RefusedRequestsLeaveTheDocumentBeforeOrAfter)
{
    struct Edit {
        const char* name;
        std::function<int()> run;
        // Every how many requests one is refused (and each of the last ones): on text that
        // flows, a move and an insertion lay out the room they fill, thousands of requests.
        long stride;
    };
    const Edit edits[] = {
        {"delete a range", [&] { return CTextProc::deletePages(doc, 3, 4, 1); }, 1},
        {"delete to the end", [&] { return CTextProc::deletePages(doc, 4, 99, 1); }, 1},
        {"move", [&] { return CTextProc::movePage(doc, 1, 4, 1); }, 20},
        {"insert",
         [&] {
             CPage* page = CTextProc::insertPage(doc, doc->getEditingPage(2));
             if (page == nullptr) {
                 return 0;
             }
             CUndoMakePage* record = CUndoEngine::makeUndoCreatePage(&engine(), page);
             if (record == nullptr || undo().storeUndoData(kUndoCreatePage, record) == 0) {
                 delete record;
                 CTextProc::deletePages(doc, 3, 3, 0);
                 return 0;
             }
             page_flow::FillRoom(doc, doc->getEditingPageArray(), page->m_nPageNum);
             return 1;
         },
         20},
    };
    auto build = [&] {
        seen.clear();
        FivePages();
        WithFrames();
    };
    build();
    for (const Edit& edit : edits) {
        for (const int phase : {0, 1, 2}) {
            SCOPED_TRACE(::testing::Message() << edit.name << ", phase " << phase);
            const std::string before = WithoutIds();
            ASSERT_EQ(edit.run(), 1);
            const std::string after = WithoutIds();
            build();
            base_testing::FailureSweep sweep;
            sweep.prepare = [&] {
                // Pages are named in the order they are first seen: a run names the document's
                // pages before its own, as the first play did, whatever runs before it made.
                seen.clear();
                Pages();
                if (phase > 0) {
                    ASSERT_EQ(edit.run(), 1);
                }
                if (phase == 2) {
                    ASSERT_EQ(engine().OnUndo(nullptr), 1);
                }
            };
            sweep.operation = [&] { RunPhase(phase, [&] { edit.run(); }); };
            sweep.check = [&] {
                g_FennikThreadAtom = FennikThreadAtom{};
                Tqcontext.fatalErrorPending = 0;
                LayOutWhatIsLeft();
                const std::string now = WithoutIds();
                const std::string& done = phase == 1 ? before : after;
                const std::string& undone = phase == 1 ? after : before;
                ASSERT_TRUE(now == done || now == undone) << "a partial change:\n" << now;
                if (phase == 0 && now == after) {
                    ASSERT_NE(undo().isUndoAvailable(), 0) << "an edit that stands can be undone";
                }
            };
            // Back to the five pages: by undo where the history still can, else built anew.
            sweep.release = [&] {
                if (WithoutIds() != before &&
                    (undo().isUndoAvailable() == 0 || engine().OnUndo(nullptr) == 0 || WithoutIds() != before)) {
                    build();
                }
                undo().resetUndoData();
            };
            // Named, so that each commit starts the stride elsewhere and VORN_EVERY_CASE runs it
            // whole; the first stride's requests (the record and its room, before any layout)
            // are refused in every run.
            sweep.sample = std::string("PageRecordRefusals/") + edit.name + "/" + std::to_string(phase);
            sweep.stride = edit.stride;
            for (long n = 1; n < edit.stride; ++n) {
                sweep.kept.push_back(n);
            }
            EXPECT_GT(base_testing::SweepAllocationFailures(sweep), 0);
        }
    }
}

}  // namespace
}  // namespace wordproc_testing
