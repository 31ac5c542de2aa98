// The word editor's web view: the document reflowed to the screen's width on one page and
// back to its pages, the caret on the same text throughout, the zoom and scroll rules of the
// reflowed view, and the document's content untouched by the switch.
#include <gtest/gtest.h>

#include <string>

#include "painter/painter_life.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_layout_queries.h"
#include "painter/word_editor_rendering.h"
#include "painter/word_editor_view.h"
#include "rt/engine_context.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorWebView : public WordEditorTest {
protected:
    void SetUp() override
    {
        WordEditorTest::SetUp();
        savedRange = {Tqcontext.documentMinZoom, Tqcontext.documentMaxZoom};
    }
    void TearDown() override
    {
        Tqcontext.documentMinZoom = savedRange.first;
        Tqcontext.documentMaxZoom = savedRange.second;
        WordEditorTest::TearDown();
    }
    // A document of several pages, loaded whole, the caret `down` lines into page 3.
    void OpenPages(int16_t zoom = 100, int down = 5)
    {
        Open(Pages(40), 96, zoom);
        doc->setLoadFlag(FennikDoc::kFullyLoaded, true);
        ASSERT_GE(doc->getEditingTotalPage(), 3);
        ASSERT_EQ(setPage_Painter_ZAD(&painter, 3), 1);
        for (int i = 0; i < down; ++i) {
            DezizEvavido_InputCharMode_ZAD(&painter, kEditDown, 40, 1, 0, 0);
        }
    }
    int CaretOffset() { return Offset(caret().line, caret().column); }
    int LineCount()
    {
        int lines = 0;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            ++lines;
        }
        return lines;
    }
    // The right edge of the widest line's frame, in pixels at the engine's zoom.
    int32_t WidestFrameRight()
    {
        int32_t right = 0;
        for (CLine* line = doc->getFirstLine(); line != nullptr; line = line->getNext()) {
            right = std::max(right, engine().distanceDoc2LogicalX(line->getFrame()->m_rcFrame.right));
        }
        return right;
    }
    // The caret's line lies within the screen's rows.
    void ExpectCaretShown(const char* when)
    {
        const CLine* line = caret().line;
        const int32_t top = engine().frame2LogicalY(line->getFrame(), line->m_nBase - line->m_nAscent);
        const int32_t bottom = engine().frame2LogicalY(line->getFrame(), line->m_nBase);
        EXPECT_GE(top, 0) << when;
        EXPECT_LE(bottom, kScreenHeight) << when;
    }

    std::pair<int32_t, int32_t> savedRange;
};

// Into the web view the document is one page as wide as the screen, the caret on the letter
// it stood at and shown; back on its pages it has the pages, the page and the text it had.
TEST_F(WordEditorWebView, TheSwitchAndBackKeepTheCaretAndThePages)
{
    OpenPages();
    const int pages = doc->getEditingTotalPage();
    const int offset = CaretOffset();
    const int page = PageNumberOf(caret().line);
    const std::string before = Decoded();
    ASSERT_EQ(page, 3);

    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    EXPECT_TRUE(doc->isWebLayout());
    EXPECT_EQ(Tqcontext.webLayout, 1);
    EXPECT_EQ(doc->getEditingTotalPage(), 1) << "no page breaks shown as pages";
    EXPECT_EQ(painter.curPage, 1u);
    EXPECT_EQ(GetScreenCurrentPageNum_ZAD(&painter), 1);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(CaretOffset(), offset) << "the caret on the same letter";
    EXPECT_LE(WidestFrameRight(), kScreenWidth) << "the text within the screen's width";
    ExpectCaretShown("in the web view");
    EXPECT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 0) << "already in it";

    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kLeaveWebLayout, 0), 1);
    EXPECT_FALSE(doc->isWebLayout());
    EXPECT_EQ(Tqcontext.webLayout, 0);
    EXPECT_EQ(doc->getEditingTotalPage(), pages);
    EXPECT_EQ(CaretOffset(), offset);
    EXPECT_EQ(PageNumberOf(caret().line), page);
    EXPECT_EQ(painter.curPage, static_cast<uint32_t>(page));
    EXPECT_EQ(Decoded(), before) << "the page stream as it was before the switch";
}

// A selection becomes a caret at its anchor; a document still loading stays on its pages.
TEST_F(WordEditorWebView, ASelectionGivesWayToItsAnchorAndALoadingDocumentIsRefused)
{
    OpenPages();
    const int anchor = CaretOffset();
    caret().updateMS(caret().line, caret().column, caret().column);
    caret().setCaretStatus(CCaret::kSelection);
    for (int i = 0; i < 6; ++i) {
        DezizEvavido_InputCharMode_ZAD(&painter, kEditRight, 39, 1, 1, 0);
    }
    ASSERT_EQ(caret().status, CCaret::kSelection);
    ASSERT_NE(CaretOffset(), anchor);
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    EXPECT_EQ(caret().status, CCaret::kCaret);
    EXPECT_EQ(CaretOffset(), anchor);
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kLeaveWebLayout, 0), 1);

    doc->setLoadFlag(FennikDoc::kFullyLoaded, false);
    EXPECT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 0);
    EXPECT_FALSE(doc->isWebLayout());
    EXPECT_EQ(Tqcontext.webLayout, 0);
}

// A selection made in the web view comes back to the pages over the same letters.
TEST_F(WordEditorWebView, ASelectionMadeInTheWebViewKeepsItsLetters)
{
    OpenPages();
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    caret().updateMS(caret().line, caret().column, caret().column);
    caret().setCaretStatus(CCaret::kSelection);
    for (int i = 0; i < 3; ++i) {
        DezizEvavido_InputCharMode_ZAD(&painter, kEditDown, 40, 1, 1, 0);
    }
    ASSERT_EQ(caret().status, CCaret::kSelection);
    const int anchor = Offset(caret().anchorLine, caret().anchorColumn);
    const int end = CaretOffset();
    ASSERT_GT(end, anchor);
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kLeaveWebLayout, 0), 1);
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(Offset(caret().anchorLine, caret().anchorColumn), anchor);
    EXPECT_EQ(CaretOffset(), end);
}

// A narrower window wraps the text again to its width: more lines, none wider than it, the
// caret still on its letter and shown.
TEST_F(WordEditorWebView, TheTextWrapsToANarrowerWindow)
{
    OpenPages();
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    const int offset = CaretOffset();
    const int wide = LineCount();
    constexpr int32_t kNarrow = 300;
    gnLCDWidth = kNarrow;
    ASSERT_EQ(setScreenSizeChange_ZAD(&painter, 1), 1);
    EXPECT_GT(LineCount(), wide);
    EXPECT_LE(WidestFrameRight(), kNarrow);
    EXPECT_EQ(CaretOffset(), offset);
    ExpectCaretShown("after the window narrowed");
}

// The web view zooms from 75 to 200 and opens at 100 at most; back on the pages the zoom
// range is the pages' again and a view left at the least zoom returns to the zoom it had.
TEST_F(WordEditorWebView, TheZoomStaysWithinTheWebViewsRange)
{
    OpenPages(150);
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    EXPECT_EQ(painter.zoom, 100);
    EXPECT_EQ(engine().zoom, 100);
    EXPECT_EQ(editor->gestureZoom, 150);
    EXPECT_EQ(Tqcontext.documentMaxZoom, 200);
    EXPECT_EQ(Tqcontext.documentMinZoom, painter.minZoom);
    const struct {
        uint32_t asked;
        int16_t got;
    } cases[] = {{300, 200}, {400, 200}, {201, 200}, {199, 199}, {50, 75}, {74, 75}, {120, 120}};
    for (const auto& c : cases) {
        ASSERT_EQ(setZoom_Painter_ZAD(&painter, c.asked, kZoomStep), 1) << c.asked;
        EXPECT_EQ(painter.zoom, c.got) << c.asked;
        EXPECT_EQ(engine().zoom, c.got) << c.asked;
        EXPECT_LE(WidestFrameRight(), kScreenWidth) << "wrapped again at " << c.asked;
    }
    ASSERT_EQ(setZoom_Painter_ZAD(&painter, 75, kZoomStep), 1);
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kLeaveWebLayout, 0), 1);
    EXPECT_EQ(painter.zoom, 150) << "the zoom before the web view";
    EXPECT_EQ(Tqcontext.documentMaxZoom, 400);
}

// The web view is never centred: on a screen wider than the document its view starts at
// the screen's left edge, where the pages stand centred.
TEST_F(WordEditorWebView, TheWebViewIsNotCentred)
{
    OpenPages(100, 0);
    constexpr int32_t kWideScreen = 1400;
    gnLCDWidth = kWideScreen;
    ASSERT_LT(engine().distanceDoc2LogicalX(engine().docEndX), kWideScreen);
    makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
    EXPECT_LT(painter.ptView.x, 0) << "the pages centred";
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    ASSERT_LT(engine().distanceDoc2LogicalX(engine().docEndX), kWideScreen);
    makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
    EXPECT_EQ(painter.ptView.x, 0);
}

// Turned to landscape while scrolled, the web view wraps to the wider screen and keeps the
// line that stood at the screen's top on screen.
TEST_F(WordEditorWebView, TurningTheScreenKeepsTheReadingPlaceShown)
{
    OpenPages();
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    ASSERT_GT(painter.ptView.y, 0) << "scrolled to the caret";
    const auto lineTop = [&](const CLine* line) {
        return engine().frame2LogicalY(line->getFrame(), line->m_nBase - line->m_nAscent);
    };
    int topPlace = -1;
    for (CLine* line = doc->getFirstLine(); line != nullptr && topPlace < 0; line = line->getNext()) {
        if (lineTop(line) >= 0) {
            topPlace = Offset(line, 0);
        }
    }
    ASSERT_GE(topPlace, 0);
    std::swap(gnLCDWidth, gnLCDHeight);
    pivot_Painter_ZAD(&painter);
    const CLocation place = At(topPlace);
    const int32_t top = lineTop(place.line);
    EXPECT_GE(top, 0) << "the reading place is on screen";
    EXPECT_LT(top, gnLCDHeight);
    EXPECT_LE(WidestFrameRight(), gnLCDWidth);
}

// Page up and down turn no page in the web view: the document stays one page, shown from
// the caret's place.
TEST_F(WordEditorWebView, PageKeysTurnNoPageInTheWebView)
{
    OpenPages();
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    for (const auto& [code, key] : {std::pair{kEditPageDown, 34}, std::pair{kEditPageUp, 33}}) {
        const int offset = CaretOffset();
        DezizEvavido_InputCharMode_ZAD(&painter, code, key, 1, 0, 0);
        EXPECT_EQ(CaretOffset(), offset) << "the caret stays on its letter";
        EXPECT_EQ(painter.curPage, 1u) << code;
        EXPECT_EQ(engine().curPage, 1) << code;
        EXPECT_TRUE(doc->isWebLayout()) << code;
        ExpectCaretShown("after a page key");
    }
}

// Leaving the editor from the web view shows the document's top-left on its pages again,
// on the caret's page, the zoom the editor was entered with.
TEST_F(WordEditorWebView, LeavingTheEditorFromTheWebViewRestoresThePages)
{
    OpenPages();
    editor->viewZoom = 90;
    const int pages = doc->getEditingTotalPage();
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kEnterWebLayout, 0), 1);
    ASSERT_EQ(DezizEvavido_ViewMode_ZAD(&painter, kLeaveEditor, 0), 1);
    EXPECT_FALSE(doc->isWebLayout());
    EXPECT_EQ(Tqcontext.webLayout, 0);
    EXPECT_EQ(doc->getEditingTotalPage(), pages);
    EXPECT_EQ(painter.ptView.x, 0);
    EXPECT_EQ(painter.ptView.y, 0);
    EXPECT_EQ(painter.zoom, 90);
    EXPECT_EQ(painter.curPage, 3u);
}

}  // namespace
}  // namespace word_editor_testing
