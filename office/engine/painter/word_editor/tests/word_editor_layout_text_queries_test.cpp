// The layout and text queries: sizes at a zoom by the vertical resolution, the pages the
// screen and the caret are on, the scroll range, the columns; the selected text and the text
// around the caret cut to their buffers, the font at the caret as the font command takes it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ebase/tq_units.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_layout_queries.h"
#include "painter/word_editor_links.h"
#include "painter/word_editor_queries.h"
#include "painter/word_editor_text_queries.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/mem_pool_seams.h"
#include "rt/try_frame.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/field.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"
#include "wordproc/page.h"
#include "wordproc/page_setup.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

class WordEditorLayoutQueries : public WordEditorTest {
protected:
    // Twips at the zoom by the vertical resolution.
    int32_t AtZoom(int32_t twips, int32_t zoom) const { return TqMulDiv(twips, painter.dpiY * zoom, 144000); }
    const CPaperSize& Paper(int page) { return doc->getEditingPage(page)->m_paper; }
};

// Widths convert by the vertical resolution too; a page that does not exist gives the
// document's extent (and no editing page); nothing without a document.
TEST_F(WordEditorLayoutQueries, SizesAtAZoomByTheVerticalResolution)
{
    Open(Pages(30));
    painter.dpiX = 150;
    const int32_t width = Paper(1).m_nWidth, height = Paper(1).m_nHeight;
    for (const int32_t zoom : {50, 100, 240}) {
        EXPECT_EQ(GetPageWidth_ZAD(&painter, zoom), AtZoom(width, zoom)) << zoom;
        EXPECT_EQ(GetPageHeight_ZAD(&painter, zoom), AtZoom(height, zoom)) << zoom;
        EXPECT_EQ(GetDocumentWidth_ZAD(&painter, zoom), AtZoom(engine().docEndX, zoom)) << zoom;
        EXPECT_EQ(GetDocumentHeight_ZAD(&painter, zoom), AtZoom(engine().docEndY, zoom)) << zoom;
    }
    EXPECT_EQ(GetCurPageWidth_ZAD(&painter), width);
    EXPECT_EQ(GetCurPageHeight_ZAD(&painter), height);
    painter.curPage = 999;
    EXPECT_EQ(GetCurPageWidth_ZAD(&painter), 0);
    EXPECT_EQ(GetPageWidth_ZAD(&painter, 100), AtZoom(engine().docEndX, 100));
    painter.curPage = 1;
    FennikDoc* open = theDOvizDoc;
    theDOvizDoc = nullptr;
    EXPECT_EQ(GetPageWidth_ZAD(&painter, 100), 0);
    EXPECT_EQ(GetDocumentHeight_ZAD(&painter, 100), 0);
    EXPECT_EQ(GetScreenCurrentPageNum_ZAD(&painter), 0);
    EXPECT_EQ(GetCursorPageNum_ZAD(), 0);
    EXPECT_EQ(GetColumnCnt_ZAD(), 0);
    EXPECT_EQ(IsComplexColumn_ZAD(), 0);
    theDOvizDoc = open;
}

// The caret's page, the screen's (1 in the web layout), the scroll range with the view's
// offset, and the point kept inside the page.
TEST_F(WordEditorLayoutQueries, PagesScrollAndThePointInsideThePage)
{
    Open(Pages(30));
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    caret().update(doc->getEditingPage(2)->getFirstLine(), 0, CCaret::kCaret, 1, 1);
    EXPECT_EQ(GetCursorPageNum_ZAD(), 2);
    EXPECT_EQ(GetScreenCurrentPageNum_ZAD(&painter), engine().getCurrentPageNum(1));
    doc->stateFlags |= FennikDoc::kWebLayout;
    EXPECT_EQ(GetScreenCurrentPageNum_ZAD(&painter), 1);
    doc->stateFlags &= static_cast<uint8_t>(~FennikDoc::kWebLayout);

    painter.ptView = BPoint(12, 345);
    int32_t width = 0, height = 0, x = 0, y = 0, over = 7;
    ASSERT_EQ(GetScrollInfo_ZAD(&painter, &width, &height, &x, &y, &over), 1);
    int32_t engineWidth = 0, engineHeight = 0;
    int engineOver = 0;
    engine().getScrollInfo(engineWidth, engineHeight, engineOver);
    EXPECT_EQ(width, engineWidth);
    EXPECT_EQ(height, engineHeight);
    EXPECT_EQ(over, 0);
    EXPECT_EQ(x, 12);
    EXPECT_EQ(y, 345);
    EXPECT_EQ(GetScrollInfo_ZAD(&painter, &width, nullptr, &x, &y, &over), 0);
    EXPECT_EQ(GetOverWidthObjectOnScreen_ZAD(&painter), 0);
    EXPECT_EQ(painter.ptView.x, 0) << "nothing over-wide: back to the left edge";

    const int32_t right = TqMulDiv(Paper(1).m_nWidth, painter.dpiX * painter.zoom, 144000);
    const int32_t bottom = TqMulDiv(Paper(1).m_nHeight, painter.dpiY * painter.zoom, 144000);
    struct Row {
        int32_t x, y, wantX, wantY;
    };
    for (const Row& row : {Row{5, 5, 5, 5}, Row{right - 10, 20, right - 10, 20}, Row{right - 9, 20, right - 10, 20},
                           Row{right + 500, bottom + 1, right - 10, bottom - 10}}) {
        int32_t px = row.x, py = row.y;
        getMinPosOfPage_Painter_ZAD(&painter, &px, &py);
        EXPECT_EQ(px, row.wantX) << row.x;
        EXPECT_EQ(py, row.wantY) << row.y;
    }
}

// One column throughout is plain; a later page of two columns, or a page of two regions, is
// complex.
TEST_F(WordEditorLayoutQueries, ColumnsAndComplexColumns)
{
    Open(Pages(30));
    ASSERT_GE(doc->getEditingTotalPage(), 2);
    EXPECT_EQ(GetColumnCnt_ZAD(), 1);
    EXPECT_EQ(IsComplexColumn_ZAD(), 0);
    CColumn& second = doc->getEditingPage(2)->m_column;
    second.m_cols[0] = 2;
    EXPECT_EQ(IsComplexColumn_ZAD(), 1);
    second.m_cols[0] = 1;
    doc->getEditingPage(1)->m_column.m_cols[1] = 1;
    EXPECT_EQ(IsComplexColumn_ZAD(), 1) << "two regions on page 1";
    doc->getEditingPage(1)->m_column.m_cols[1] = 0;
}

class WordEditorTextQueries : public WordEditorTest {};

// The selection's text cut to the buffer, empty without one; the caret's neighbours up to
// the count; the selection's first word.
TEST_F(WordEditorTextQueries, TextsAreCutToTheirBuffersAndTerminated)
{
    Open(Pangrams());
    Select(4, 15);
    char text[kCaretTextBytes];
    ASSERT_EQ(GetMarkingString_ZAD(&painter, text, sizeof text), 1);
    EXPECT_STREQ(text, "quick brown");
    char small[4];
    ASSERT_EQ(GetMarkingString_ZAD(&painter, small, sizeof small), 1);
    EXPECT_STREQ(small, "qui");
    std::memset(text, 'x', sizeof text);
    ASSERT_EQ(GetSeparateMarkString_ZAD(text), 1);
    EXPECT_STREQ(text, "quick");
    EXPECT_EQ(GetMarkingString_ZAD(&painter, nullptr, 10), 0);

    CaretAt(9);
    ASSERT_EQ(GetMarkingString_ZAD(&painter, text, sizeof text), 1);
    EXPECT_STREQ(text, "") << "no selection";
    std::strcpy(text, "kept");
    EXPECT_EQ(GetSeparateMarkString_ZAD(text), 0);
    EXPECT_STREQ(text, "kept") << "nothing written without a selection";
    ASSERT_EQ(GetCaretBeforeString_ZAD(&painter, text, 5), 1);
    EXPECT_STREQ(text, "quick");
    ASSERT_EQ(GetCaretAfterString_ZAD(&painter, text, 6), 1);
    EXPECT_STREQ(text, " brown");
    CaretAt(0);
    EXPECT_EQ(GetCaretBeforeString_ZAD(&painter, text, 5), 0);
    EXPECT_STREQ(text, "");
}

// Hangul takes three bytes a letter: the caret texts hold what fits their 128 bytes, ended
// within them (ASan stands guard over the buffer's end).
TEST_F(WordEditorTextQueries, WideLettersStayInsideTheBuffer)
{
    Open({std::u16string(200, u'\uD55C')});
    CaretAt(150);
    auto* text = new char[kCaretTextBytes];
    ASSERT_EQ(GetCaretBeforeString_ZAD(&painter, text, 150), 1);
    const size_t length = std::strlen(text);
    EXPECT_LT(length, static_cast<size_t>(kCaretTextBytes));
    EXPECT_EQ(length % 3, 0u) << "whole letters only";
    EXPECT_GE(length, 120u);
    delete[] text;
}

// The font query reads back what the font command applied: the style bits (subscript over
// superscript), the size, the colours and the highlight flag.
TEST_F(WordEditorTextQueries, TheFontAtTheCaretReadsBackWhatTheFontCommandSet)
{
    Open(Pangrams());
    Select(4, 15);
    const uint32_t mask = 0x20 | 0x40 | 0x1000 | 0x4 | 0x8 | 0x4000 | 0x8000;
    const uint32_t values = 0x400 | 0x200 | 0x2;
    ASSERT_EQ(DezizEvavido_SetFontAtt_ZAD(&painter, nullptr, 14, mask, values, 0x0000FF, 0x00FFFF, 1), 1);
    CaretAt(8);
    char face[kFaceNameBytes];
    uint16_t points = 0;
    uint32_t style = 0, colour = 0, highlight = 0, extra = 0;
    ASSERT_EQ(GetFontAtt_ZAD(face, &points, &style, &colour, &highlight, &extra), 1);
    EXPECT_EQ(style, values);
    EXPECT_EQ(points, 14);
    EXPECT_EQ(colour, 0x0000FFu);
    EXPECT_EQ(highlight, 0x00FFFFu);
    EXPECT_EQ(extra, 0x8000u);
    EXPECT_GT(std::strlen(face), 0u);
    CaretAt(30);
    ASSERT_EQ(GetFontAtt_ZAD(face, &points, &style, &colour, &highlight, &extra), 1);
    EXPECT_EQ(style, 0u) << "outside the selection";
    EXPECT_EQ(extra, 0u);
    EXPECT_EQ(GetFontAtt_ZAD(face, nullptr, &style, &colour, &highlight, &extra), 0);
}

// Sizes from the far end of the field read back as set, up to the largest the attribute's
// twips hold (3276 points): a larger one is held there, not wrapped round to a tiny one; a
// size whose lower 14 bits are 0 is the default 10 points.
TEST_F(WordEditorTextQueries, FontSizesPastTheAttributesRangeAreHeldAtItsEnd)
{
    const struct {
        uint16_t set, read;
    } rows[] = {{1, 1}, {72, 72}, {1638, 1638}, {3276, 3276}, {3277, 3276}, {16383, 3276}, {16384, 10}, {65535, 3276}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.set);
        Open(Pangrams());
        Select(4, 15);
        ASSERT_EQ(DezizEvavido_SetFontAtt_ZAD(&painter, nullptr, row.set, 0x4 | 0x8, 0, 0, 0, 1), 1);
        CaretAt(8);
        char face[kFaceNameBytes];
        uint16_t points = 0;
        uint32_t style = 0, colour = 0, highlight = 0, extra = 0;
        ASSERT_EQ(GetFontAtt_ZAD(face, &points, &style, &colour, &highlight, &extra), 1);
        EXPECT_EQ(points, row.read);
    }
}

// Lists and bookmarks at the caret: no list answers 0; no caret gives level -1; a bookmark
// goes into body text only with a caret.
TEST_F(WordEditorTextQueries, ListsAndBookmarksAtTheCaret)
{
    Open(Pangrams());
    CaretAt(3);
    int32_t type = 5, level = 5;
    EXPECT_EQ(GetBulletType_ZAD(&type, &level), 0) << "no list";
    EXPECT_EQ(CanInsertBookmark_ZAD(), 1);
    caret().setCaretStatus(CCaret::kNone);
    EXPECT_EQ(GetBulletType_ZAD(&type, &level), 0);
    EXPECT_EQ(level, -1);
    EXPECT_EQ(CanInsertBookmark_ZAD(), 0);
    EXPECT_EQ(DezizEvavido_BulletNumberMode_ZAD(&painter, 520, 1, 0), 1);
    CaretAt(3);
    ASSERT_EQ(DezizEvavido_BulletNumberMode_ZAD(&painter, 520, 1, 0), 1);
    EXPECT_EQ(GetBulletType_ZAD(&type, &level), 1);
    EXPECT_EQ(type, 0) << "a bullet";
}

// The link at the caret: its display text and target inside the field, nothing outside it;
// a selection outside any link offers its text for a new one; no caret, no answer.
TEST_F(WordEditorTextQueries, TheLinkAtTheCaret)
{
    Open({u"see xsitey end"});
    auto* link = new CFieldHyper(CFieldHyper::kAddress, 0, BString("site"), BString("http://example.org"), BString());
    const int id = doc->fieldArray.insertField(link, 0);
    ASSERT_GT(id, 0);
    CLine* line = doc->getFirstLine();
    for (int i = 4; i <= 9; ++i) {
        CCharSet* c = line->getCharSet(i);
        c->setLinkSubType(CCharSet::kField, i == 4 ? 0x1 : i == 9 ? 0x2 : 0x4);
        if (i == 4 || i == 9) {
            c->code = static_cast<uint16_t>(id);
        }
    }
    std::vector<char> display(kLinkTextBytes), target(kLinkTextBytes);
    int32_t isLink = 5;
    uint8_t fromSelection = 0;
    CaretAt(6);
    ASSERT_EQ(GetHyperLinkInfo_ZAD(&isLink, display.data(), target.data(), &fromSelection), 1);
    EXPECT_EQ(isLink, 1);
    EXPECT_STREQ(display.data(), "site");
    EXPECT_STREQ(target.data(), "http://example.org");
    EXPECT_EQ(fromSelection, 0);

    CaretAt(1);
    ASSERT_EQ(GetHyperLinkInfo_ZAD(&isLink, display.data(), target.data(), &fromSelection), 1);
    EXPECT_EQ(isLink, 0) << "outside the link";

    Select(11, 14);
    ASSERT_EQ(GetHyperLinkInfo_ZAD(&isLink, display.data(), target.data(), &fromSelection), 1);
    EXPECT_EQ(isLink, 0);
    EXPECT_EQ(fromSelection, 1);
    EXPECT_STREQ(display.data(), "end");

    caret().setCaretStatus(CCaret::kNone);
    EXPECT_EQ(GetHyperLinkInfo_ZAD(&isLink, display.data(), target.data(), &fromSelection), 0);

    // At a point: the link under it, the caret (a selection here) as it was.
    Select(11, 14);
    const auto screen = [this, line](int column) {
        BPoint point(CTextProc::getCharPos(doc, line, column), line->m_nBase - line->m_nAscent / 2);
        engine().frame2Logical(line->getFrame(), point);
        return point;
    };
    display.assign(display.size(), 0);
    const BPoint onLink = screen(7);
    EXPECT_EQ(GetHyperLinkInfoWithPos_ZAD(onLink.x, onLink.y, display.data(), target.data()), 1);
    EXPECT_STREQ(display.data(), "site");
    EXPECT_EQ(caret().status, CCaret::kSelection);
    EXPECT_EQ(caret().column, At(14).index);
    EXPECT_EQ(caret().anchorColumn, At(11).index);
    const BPoint offLink = screen(1);
    EXPECT_EQ(GetHyperLinkInfoWithPos_ZAD(offLink.x, offLink.y, display.data(), target.data()), 0);
}

// A link made of the selection from the dialog's answer, its target completed, read back at
// the caret, undone as one step; made again and taken away, its display text stays as plain
// text; no display text, or no link to take away, changes nothing.
TEST_F(WordEditorTextQueries, ALinkMadeUndoneAndTakenAway)
{
    Open({u"see site end"});
    const auto text = [this] {
        std::string shown;
        int marks = 0;
        for (const CCharSet* c : BodyChars()) {
            marks += c->isFieldStartLink() || c->isFieldEndLink() ? 1 : 0;
            if (!c->isFieldStartLink() && !c->isFieldEndLink()) {
                shown += static_cast<char>(c->code);
            }
        }
        return shown + "/" + std::to_string(marks);
    };
    std::vector<char> display(kLinkTextBytes), target(kLinkTextBytes);
    int32_t isLink = 0;
    uint8_t fromSelection = 0;
    const auto linkAtCaret = [&] {
        isLink = 0;
        EXPECT_EQ(GetHyperLinkInfo_ZAD(&isLink, display.data(), target.data(), &fromSelection), 1);
        return isLink;
    };

    Select(4, 8);
    ASSERT_EQ(DezizEvavido_HyperLinkEditor_ZAD(&painter, "site", "someone@example.org"), 1);
    EXPECT_EQ(text(), "see site end/2") << "the selection became the link's text between its marks";
    EXPECT_EQ(linkAtCaret(), 0) << "the caret after the link";
    CaretAt(6);
    ASSERT_EQ(linkAtCaret(), 1);
    EXPECT_STREQ(display.data(), "site");
    EXPECT_STREQ(target.data(), "mailto:someone@example.org") << "an address completed";

    engine().OnUndo(editor);
    EXPECT_EQ(text(), "see site end/0") << "one undo step";
    CaretAt(6);
    EXPECT_EQ(linkAtCaret(), 0);

    Select(4, 8);
    ASSERT_EQ(DezizEvavido_HyperLinkEditor_ZAD(&painter, "site", "http://example.org"), 1);
    CaretAt(6);
    ASSERT_EQ(linkAtCaret(), 1);
    ASSERT_EQ(DezizEvavido_HyperLinkEditor_ZAD(&painter, "the site", "http://example.org/b"), 1);
    ASSERT_EQ(linkAtCaret(), 1);
    EXPECT_STREQ(target.data(), "http://example.org/b") << "the link beside the caret edited";
    EXPECT_STREQ(display.data(), "the site");
    EXPECT_EQ(text(), "see the site end/2") << "the link's own text re-laid";
    ASSERT_EQ(DezizEvavido_HyperLinkEditor_ZAD(&painter, "the site", ""), 1);
    EXPECT_EQ(text(), "see the site end/0") << "taken away, its text left";
    EXPECT_EQ(linkAtCaret(), 0);

    const std::string before = text();
    EXPECT_EQ(DezizEvavido_HyperLinkEditor_ZAD(&painter, "", "http://example.org"), 0);
    EXPECT_EQ(DezizEvavido_HyperLinkEditor_ZAD(&painter, nullptr, "http://example.org"), 0);
    CaretAt(1);
    EXPECT_EQ(DezizEvavido_HyperLinkEditor_ZAD(&painter, "see", ""), 0) << "no link to take away";
    EXPECT_EQ(text(), before);
}

// A refused request at any step of making a link, answered with null or unwound by the
// engine: the selected text is linked, or still there as it was; never lost. (The deletion
// of the selection once lost it when a request after the text left unwound.)
TEST_F(WordEditorTextQueries, ARefusedRequestWhileLinkingLosesNoText)
{
    Open({u"see site end"});
    const auto shown = [this] {
        std::string text;
        for (const CCharSet* c : BodyChars()) {
            if (!c->isFieldStartLink() && !c->isFieldEndLink()) {
                text += static_cast<char>(c->code);
            }
        }
        return text;
    };
    for (const bool escape : {false, true}) {
        int refusals = 0;
        for (long n = 1; n < 100000; ++n) {
            SCOPED_TRACE(testing::Message() << "request " << n << (escape ? ", unwound" : ", answered null"));
            Select(4, 8);
            rt::RefuseHeapPoolRequest(n);
            if (escape) {
                FennikEscapePoint(0, [&] { return DezizEvavido_HyperLinkEditor_ZAD(&painter, "site", "http://a.b"); });
            } else {
                DezizEvavido_HyperLinkEditor_ZAD(&painter, "site", "http://a.b");
            }
            const bool refused = !rt::HeapPoolRefusalPending();
            rt::RefuseHeapPoolRequest(0);
            g_FennikThreadAtom.errorCode = 0;
            Tqcontext.fatalErrorPending = 0;
            EXPECT_EQ(shown(), "see site end") << "the selected text lost";
            Renew();
            Open({u"see site end"});
            if (!refused || HasFailure()) {
                break;
            }
            ++refusals;
        }
        EXPECT_GT(refusals, 0);
    }
}

}  // namespace
}  // namespace word_editor_testing
