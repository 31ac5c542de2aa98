// The caret box the editor reports against the letters on the screen: after every key typed
// or deleted where the text wraps again (at a line's end, at a page's end, in a table cell,
// and after an undo that wraps the text back), the box stands right after the letter before
// the caret, on that letter's line, as a whole redraw of the page shows them.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/editor_api.h"
#include "engine/gui_events.h"
#include "graphics/dib.h"
#include "painter/document_globals.h"
#include "painter/word_editor_commands.h"
#include "painter/word_editor_queries.h"
#include "painter/word_editor_rendering.h"
#include "painter/word_editor_view.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/page.h"
#include "editor_events.h"
#include "word_editor_fixture.h"

namespace word_editor_testing {
namespace {

struct CaretBox {
    int32_t x = 0, y = 0, width = 0, height = 0;
};

class WordEditorCaret : public RegisteredWordEditorTest {
protected:
    // The page's width fitted to the screen, as the editor shows a document it opens.
    void FitWidth()
    {
        ASSERT_EQ(setZoom_Painter_ZAD(&painter, GetPageZoomScale_ZAD(&painter, kFitPageWidth), kZoomStep), 1);
    }
    int Key(int32_t code, uint32_t key) { return DezizEvavido_InputCharMode_ZAD(&painter, code, key, 1, 0, 0); }
    int InsertTable(uint8_t rows, uint8_t columns)
    {
        auto table = EventOf<FennikTableInsertEvent>(513);
        table.rows = rows;
        table.columns = columns;
        return RunEditor(gpPaint, &table.header);
    }
    bool Caret(CaretBox& box)
    {
        uint8_t type = 0;
        return GetCaretInfo_ZAD(&painter, &box.x, &box.y, &box.width, &box.height, &type) == 1 && type == kCaretBar;
    }
    // Whether the screen's pixel, drawn whole, is a letter's ink.
    bool Ink(int32_t x, int32_t y) const
    {
        if (x < 0 || y < 0 || x >= layout_.width || y >= layout_.height) {
            return false;
        }
        const uint16_t p =
            LoadPixel16(layout_.pixels + layout_.rowSize * static_cast<size_t>(y) + static_cast<size_t>(x) * 2);
        return ((p >> 11) & 31) * 8 + ((p >> 5) & 63) * 4 + (p & 31) * 8 < 3 * 110;
    }
    // The caret box judged against a whole redraw of the page: the ink of the letter before
    // the caret ends at the box's left (within 3 pixels) in the box's rows, and, when
    // `atLineEnd`, no ink follows it on the line. "" when it holds, else what was seen.
    std::string Judge(bool atLineEnd)
    {
        CaretBox box;
        if (!Caret(box)) {
            return "no caret reported";
        }
        makePagePixmap_Painter_ZAD(&painter, 1, 1, nullptr, 1, 0, 0);
        if (!ReadDibLayout(painter.drawBitmap, &layout_)) {
            return "no screen";
        }
        std::ostringstream seen;
        seen << "caret " << box.x << "," << box.y << " " << box.width << "x" << box.height;
        if (box.x < 0 || box.y < 0 || box.x >= layout_.width || box.y + box.height > layout_.height ||
            box.height <= 0) {
            return seen.str() + ": off the screen";
        }
        int32_t lastInk = -1;
        bool inkAfter = false;
        for (int32_t y = box.y; y < box.y + box.height; ++y) {
            for (int32_t x = box.x - 30; x <= box.x + 1; ++x) {
                if (Ink(x, y) && x > lastInk) {
                    lastInk = x;
                }
            }
            for (int32_t x = box.x + 3; x < box.x + 14; ++x) {
                inkAfter = inkAfter || Ink(x, y);
            }
        }
        seen << ", the letter before ends at " << lastInk << (inkAfter ? ", ink after it" : "");
        const bool besideTheLetter = lastInk >= box.x - 3 && lastInk <= box.x + 1;
        return besideTheLetter && !(atLineEnd && inkAfter) ? "" : seen.str();
    }
    // The caret at the end of the last line that page 1 holds.
    void CaretAtTheEndOfPageOne()
    {
        CLine* last = nullptr;
        for (CLine* line = doc->getFirstLine(); line != nullptr && PageNumberOf(line) == 1; line = line->getNext()) {
            last = line;
        }
        ASSERT_NE(last, nullptr);
        CaretAt(Offset(last, last->getCharNum() - 1));
    }

private:
    DibLayout layout_{};
};

// Each row: the document, where the caret starts, and the keys: letters typed one by one
// until the caret has moved to a new line (and `more` after it), then as many deleted.
TEST_F(WordEditorCaret, TheCaretStandsAfterItsLetterThroughEveryRewrap)
{
    const struct {
        const char* name;
        std::function<void()> open;
        int more;
    } rows[] = {
        {"at a line's end",
         [this] {
             Open({u"Alpha beta gamma delta epsilon zeta eta theta iota", u"Second paragraph"});
             FitWidth();
             CaretAt(0);
             caret().end();
         },
         3},
        {"at a page's end",
         [this] {
             Open(Pages(20));
             FitWidth();
             CaretAtTheEndOfPageOne();
         },
         2},
        {"in a table cell",
         [this] {
             Open({u"Before the table", u"After it"});
             FitWidth();
             CaretAt(6);
             ASSERT_EQ(InsertTable(2, 3), 1);
         },
         2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.open();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(Judge(false), "") << "before typing";
        const CLine* start = caret().line;
        int typed = 0, after = -1;
        while (typed < 200 && after < row.more) {
            ASSERT_EQ(Key(kEditInsertChar, u'W'), 1);
            ++typed;
            if (after >= 0 || caret().line != start) {
                ++after;
            }
            EXPECT_EQ(Judge(false), "") << "after " << typed << " typed";
        }
        ASSERT_GE(after, 0) << "the typing never wrapped";
        for (int deleted = 1; deleted <= typed; ++deleted) {
            ASSERT_EQ(Key(kEditDelete, 8), 1);
            EXPECT_EQ(Judge(false), "") << "after " << deleted << " deleted";
        }
    }
}

// Typing that wrapped onto the next line, undone: the text wraps back and the caret goes
// back after the letter it followed; the redo wraps it forward again and the caret follows.
TEST_F(WordEditorCaret, AnUndoThatWrapsTheTextBackTakesTheCaretBack)
{
    Open({u"Alpha beta gamma delta epsilon zeta eta theta iota", u"Second paragraph"});
    FitWidth();
    CaretAt(0);
    caret().end();
    const CLine* start = caret().line;
    ASSERT_EQ(Judge(true), "");
    for (int typed = 0; typed < 200 && caret().line == start; ++typed) {
        ASSERT_EQ(Key(kEditInsertChar, u'W'), 1);
    }
    ASSERT_NE(caret().line, start) << "the typing never wrapped";
    ASSERT_EQ(Judge(true), "");
    ASSERT_EQ(DezizEvavido_ReUndoMode_ZAD(&painter, kEditUndo), 1);
    EXPECT_EQ(Judge(true), "") << "after the undo";
    ASSERT_EQ(DezizEvavido_ReUndoMode_ZAD(&painter, kEditRedo), 1);
    EXPECT_EQ(Judge(true), "") << "after the redo";
}

}  // namespace
}  // namespace word_editor_testing
