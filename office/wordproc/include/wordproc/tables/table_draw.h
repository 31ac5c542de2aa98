// A table frame painted through the drawing context: the text frames of the cells the
// invalid area reaches, their diagonals and borders, with the ends of borders moved where
// lines of other widths meet them so that corners join without gaps or overlaps.
#pragma once

#include <cstdint>

#include "ebase/brect.h"

class CBCell;
class CCellLine;
class CCrossLine;
class CDrawUnit;
class CFrame;
class CPenObj;
class TqDC;
struct Painter;

class CTableDraw {
public:
    enum Side { kLeftSide = 1, kTopSide = 2, kRightSide = 4, kBottomSide = 8 };
    enum Diagonal { kFirstDiagonal = 1, kSecondDiagonal = 2 };
    // Lines that show where a border without colour runs, and borders of style "none".
    static constexpr uint32_t kNoneLineColour = 0xCCCCCC;
    static constexpr uint32_t kGuideColour = 0xE6E6E6;
    static constexpr uint32_t kSlantedGuideColour = 0xC0C0C0;
    // Cells reach this far past their rectangle (borders wider than the edge).
    static constexpr int32_t kCellPaintMargin = 60;

    // 1 when painted; 0 without a context or frame, for a frame that is not a table frame,
    // or a table without rows.
    static int drawTable(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* tableFrame);
    // One border of the cell (a side of Side; any other paints nothing). `startAbove` starts
    // a left border one pixel above the cell: the table's top-left corner.
    static void drawCellBorderLine(TqDC* dc, CDrawUnit& unit, int side, CBCell* cell, bool startAbove);
    // The rectangle whose edge the border runs along, its ends moved for the lines meeting
    // there; the shared pen's start and end adjustments set where a wide compound border
    // meets them instead.
    static BRect adjustBorderLinePos(const CDrawUnit& unit, int side, CBCell* cell);
    // One line from the first point to the second (page twips).
    static void drawTableStyleLine(TqDC* dc, CDrawUnit& unit, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                   const CCellLine& line);
    static void drawCrossLine(TqDC* dc, CDrawUnit& unit, const CCrossLine* diagonals, const BRect& rect);
    // A wide single diagonal as a filled band: `which` 1 the first line (top right to bottom
    // left), 2 the second.
    static void drawEnhancedCrossLine(TqDC* dc, CDrawUnit& unit, int which, const CCrossLine* diagonals,
                                      const BRect& rect);
    // The pen every border is painted with; one painting at a time uses it.
    static const CPenObj& sharedPen();
};
