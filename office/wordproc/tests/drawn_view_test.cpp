// The command engine over pages the document draws itself: a tap on a drawn glyph finds
// that character, and the selection's inverted feedback covers the selected glyphs' ink and
// no other, at each zoom the editor draws at.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_view_fixture.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/line.h"

namespace wordproc_testing {
namespace {

// Letters apart by spaces, so that each glyph's ink stands alone on the line.
const std::u16string kSpacedLetters = u"A B C D E F";

struct Ink {
    int32_t left, right, top, bottom;
};

class DrawnView : public EngineView {
protected:
    struct View {
        int32_t zoom;
        int32_t scrollX, scrollY;  // pixels
    };
    static constexpr View kViews[] = {{50, 0, 0}, {100, 0, 0}, {200, 0, 0}, {200, 90, 30}};
    // The text shown at the zoom, the view scrolled, and drawn by the document onto a
    // white page bitmap.
    void Draw(const View& view)
    {
        Show({kSpacedLetters}, 96, view.zoom);
        painter.offsetX = view.scrollX;
        painter.offsetY = view.scrollY;
        e().setScrOffset(view.scrollX, view.scrollY);
        painter.context.clear(0xFFFFFFu);
        doc->drawFlags = static_cast<uint8_t>(doc->drawFlags & ~FennikDoc::kInvalidArea);
        doc->OnDraw(nullptr, painter.dc);
    }
    CLine* Line() { return AllLines().front(); }
    bool Inked(int32_t x, int32_t y) const { return painter.context.getPixel16(x, y) != 0xFFFF; }
    // The letters' ink on the line's rows, left to right: columns with ink, split at blank
    // columns; the frame's guide line on its left edge and the paragraph mark are not read.
    std::vector<Ink> Glyphs()
    {
        CLine* line = Line();
        const BPoint top = Screen(line->getFrame(), 0, line->m_nBase - line->m_nAscent);
        const BPoint bottom = Screen(line->getFrame(), 0, line->m_nBase + line->m_nDescent);
        const auto lettersEnd = static_cast<int32_t>(line->m_arPos[static_cast<uint32_t>(kSpacedLetters.size())]);
        const int32_t end = Screen(line->getFrame(), lettersEnd, 0).x;
        std::vector<Ink> glyphs;
        bool inside = false;
        for (int32_t x = top.x + 1; x < std::min(end, painter.context.width); ++x) {
            Ink column{x, x, bottom.y, top.y};
            for (int32_t y = std::max(0, top.y); y <= std::min(bottom.y, painter.context.height - 1); ++y) {
                if (Inked(x, y)) {
                    column.top = std::min(column.top, y);
                    column.bottom = std::max(column.bottom, y);
                }
            }
            const bool inked = column.top <= column.bottom;
            if (inked && !inside) {
                glyphs.push_back(column);
            } else if (inked) {
                Ink& g = glyphs.back();
                g.right = x;
                g.top = std::min(g.top, column.top);
                g.bottom = std::max(g.bottom, column.bottom);
            }
            inside = inked;
        }
        return glyphs;
    }
    void Tap(const BPoint& p)
    {
        const auto x = static_cast<int16_t>(p.x);
        const auto y = static_cast<int16_t>(p.y);
        e().OnLButtonDown(&painter, painter.dc, 0, 0, x, y);
        e().OnLButtonUp(&painter, painter.dc, 0, x, y);
    }
};

// A tap a quarter into each drawn glyph's ink puts the caret before that letter.
TEST_F(DrawnView, ATapOnADrawnGlyphFindsItsCharacter)
{
    for (const View& view : kViews) {
        SCOPED_TRACE("zoom " + std::to_string(view.zoom) + " scrolled " + std::to_string(view.scrollX));
        Draw(view);
        const std::vector<Ink> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), 6U) << "one ink run per letter";
        for (size_t j = 0; j < glyphs.size(); ++j) {
            SCOPED_TRACE("letter " + std::to_string(j));
            const Ink& g = glyphs[j];
            Tap(BPoint(g.left + (g.right - g.left) / 4, (g.top + g.bottom) / 2));
            EXPECT_EQ(caret().line, Line());
            EXPECT_EQ(caret().column, static_cast<int>(2 * j));
        }
    }
}

// Selecting one letter inverts every pixel of its ink and none of its neighbours'; drawn
// again, the feedback leaves the drawn page as it was.
TEST_F(DrawnView, TheSelectionFeedbackCoversTheSelectedGlyphs)
{
    for (const View& view : kViews) {
        SCOPED_TRACE("zoom " + std::to_string(view.zoom) + " scrolled " + std::to_string(view.scrollX));
        Draw(view);
        const std::vector<Ink> glyphs = Glyphs();
        ASSERT_EQ(glyphs.size(), 6U);
        const std::vector<uint16_t> drawn = painter.Pixels();
        const auto changed = [&](const Ink& g) {
            int count = 0;
            for (int32_t y = g.top; y <= g.bottom; ++y) {
                for (int32_t x = g.left; x <= g.right; ++x) {
                    const size_t at =
                        static_cast<size_t>(y) * static_cast<size_t>(painter.context.width) + static_cast<size_t>(x);
                    count += painter.context.getPixel16(x, y) != drawn[at] ? 1 : 0;
                }
            }
            return count;
        };
        // Letter C: characters 4 to 5.
        e().reverseMark(painter.dc, Line(), Line(), 4, 5, -1, -1);
        const Ink& c = glyphs[2];
        EXPECT_EQ(changed(c), (c.right - c.left + 1) * (c.bottom - c.top + 1)) << "all of C's box inverted";
        EXPECT_EQ(changed(glyphs[1]), 0) << "B untouched";
        EXPECT_EQ(changed(glyphs[3]), 0) << "D untouched";
        e().reverseMark(painter.dc, Line(), Line(), 4, 5, -1, -1);
        EXPECT_EQ(painter.Pixels(), drawn);
    }
}

}  // namespace
}  // namespace wordproc_testing
