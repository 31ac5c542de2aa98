// Painting a table frame: each cell the invalid area reaches, its text, its diagonals and
// the borders no neighbour paints along the same edge.
#include "wordproc/tables/table_draw.h"

#include <algorithm>

#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "wordproc/app_static.h"
#include "wordproc/draw_unit.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/util.h"

#include "table_line.h"

namespace {

constexpr uint8_t kNoneDash = 4;
constexpr uint8_t kSingleKind = 1;
constexpr int32_t kNullPenStyle = 255;
constexpr int32_t kEnhancedDiagonalWidth = 5;

CTableLine g_tableLine;

CBTable* TableOf(const CFrame* frame)
{
    return frame != nullptr && frame->m_nType == CFrame::kTable ? static_cast<CBTable*>(frame->m_pContent) : nullptr;
}

bool SameRows(const CBCell* a, const CBCell* b) { return a->top() == b->top() && a->bottom() == b->bottom(); }

// The shared edge with the next cell is left to that cell's left border.
bool PaintsRightBorder(const CBCell* cell, const BRect& table)
{
    const CBCell* next = cell->m_pNext;
    return cell->right() == table.right || next == nullptr || !SameRows(cell, next);
}

// The bottom border is left to the top border of the cell below when that cell
// shares the whole edge, or covers an end of it with the same line.
bool PaintsBottomBorder(const CBCell* cell, const BRect& table)
{
    if (cell->bottom() == table.bottom) {
        return true;
    }
    const CCellList* below = cell->m_pRow->getNext();
    while (below != nullptr && (below->getFirstCell() == nullptr || below->getFirstCell()->top() != cell->bottom())) {
        below = below->getNext();
    }
    if (below == nullptr) {
        return false;
    }
    const CCellLine& bottom = cell->m_pen.lines[CCellPen::kBottom];
    for (const CBCell* other = below->getFirstCell(); other != nullptr; other = other->m_pNext) {
        if (other->left() == cell->left() && other->right() == cell->right()) {
            return false;
        }
        const bool coversLeft = other->left() <= cell->left() && cell->left() < other->right();
        const bool coversRight = other->left() < cell->right() && cell->right() <= other->right();
        if (coversLeft || coversRight) {
            const CCellLine& top = other->m_pen.lines[CCellPen::kTop];
            return !(top.color == bottom.color && top.style == bottom.style && top.width == bottom.width);
        }
    }
    return true;
}

// The shared pen's line in device pixels through a plain pen of its width, dash and kind.
void StrokeLine(TqDC* dc, const CDrawUnit& unit, const CTableLine& shared)
{
    const CSeparatorLine& line = shared.line;
    const CPenObj& pen = shared.pen;
    TqKdwPen plain(pen.m_nLineKind, std::max(1, unit.doc2LogicalDX(pen.m_nWidth, 0)), pen.m_nColor);
    plain.setLineStyle(static_cast<int8_t>(pen.m_nLineStyle));
    TqPen* previous = dc->setPen(&plain);
    dc->drawLine(unit.doc2LogicalX(line.m_from.x, 1), unit.doc2LogicalY(line.m_from.y, 1),
                 unit.doc2LogicalX(line.m_to.x, 1), unit.doc2LogicalY(line.m_to.y, 1));
    dc->setPen(previous);
}

void SetSharedLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t colour, int32_t width, uint8_t dash,
                   uint8_t compound)
{
    g_tableLine.line.setCoordinate(BPoint(x1, y1), BPoint(x2, y2));
    g_tableLine.pen.m_nColor = colour;
    g_tableLine.pen.m_nWidth = width;
    g_tableLine.pen.m_nLineKind = dash;
    g_tableLine.pen.m_nLineStyle = compound;
}

void DrawGuide(TqDC* dc, const CDrawUnit& unit, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    const int32_t px1 = unit.doc2LogicalX(x1, 1);
    const int32_t py1 = unit.doc2LogicalY(y1, 1);
    const int32_t px2 = unit.doc2LogicalX(x2, 1);
    const int32_t py2 = unit.doc2LogicalY(y2, 1);
    if (px1 == px2 || py1 == py2) {
        TqKdwPen guide(1, 1, CTableDraw::kGuideColour);
        TqPen* previous = dc->setPen(&guide);
        dc->drawLine(px1, py1, px2, py2);
        dc->setPen(previous);
    } else {
        CUtil::drawLine(dc, px1, py1, px2, py2, 1, CTableDraw::kSlantedGuideColour);
    }
}

const CCellLine& DiagonalLine(const CCrossLine& diagonals, int which)
{
    return which == CTableDraw::kFirstDiagonal ? diagonals.upLine : diagonals.downLine;
}

void DiagonalEnds(int which, const BRect& rect, BPoint& from, BPoint& to)
{
    if (which == CTableDraw::kFirstDiagonal) {
        from = BPoint(rect.right, rect.top);
        to = BPoint(rect.left, rect.bottom);
    } else {
        from = BPoint(rect.left, rect.top);
        to = BPoint(rect.right, rect.bottom);
    }
}

}  // namespace

CTableLine& SharedTableLine() { return g_tableLine; }

const CPenObj& CTableDraw::sharedPen() { return g_tableLine.pen; }

int CTableDraw::drawTable(Painter* painter, TqDC* dc, CDrawUnit& unit, CFrame* tableFrame)
{
    CBTable* table = TableOf(tableFrame);
    FennikDoc* doc = theDOvizDoc;
    if (dc == nullptr || table == nullptr || table->getFirstCellList() == nullptr || doc == nullptr) {
        return 0;
    }
    const BRect& frame = tableFrame->m_rcFrame;
    for (CCellList* row = table->getFirstCellList(); row != nullptr; row = row->getNext()) {
        for (CBCell* cell = row->getFirstCell(); cell != nullptr; cell = cell->m_pNext) {
            if (cell->m_pFrame == nullptr) {
                continue;
            }
            BRect reach = *cell->getCellRect();
            reach.InflateRect(kCellPaintMargin, kCellPaintMargin);
            unit.doc2Logical(reach, 1);
            if (doc->IsInInvalidateRect(reach, nullptr) == 0) {
                continue;
            }
            cell->m_pFrame->draw(painter, dc, unit);
            drawCrossLine(dc, unit, cell->m_pCrossLine, *cell->getCellRect());
            const bool topLeft = cell->left() == frame.left && cell->top() == frame.top;
            drawCellBorderLine(dc, unit, kLeftSide, cell, topLeft);
            drawCellBorderLine(dc, unit, kTopSide, cell, false);
            if (PaintsRightBorder(cell, frame)) {
                drawCellBorderLine(dc, unit, kRightSide, cell, false);
            }
            if (PaintsBottomBorder(cell, frame)) {
                drawCellBorderLine(dc, unit, kBottomSide, cell, false);
            }
        }
    }
    return 1;
}

void CTableDraw::drawCellBorderLine(TqDC* dc, CDrawUnit& unit, int side, CBCell* cell, bool startAbove)
{
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return;
    }
    CCellPen::Side line = CCellPen::kLeft;
    switch (side) {
        case kLeftSide: line = CCellPen::kLeft; break;
        case kTopSide: line = CCellPen::kTop; break;
        case kRightSide: line = CCellPen::kRight; break;
        case kBottomSide: line = CCellPen::kBottom; break;
        default: return;
    }
    BRect r = adjustBorderLinePos(unit, side, cell);
    if (startAbove && side == kLeftSide) {
        r.top = CDrawUnit::cvtLogical2DocY(unit.doc2LogicalDY(r.top, 0) - 1, unit.zoom, unit.yResolution);
    }
    const CCellLine& pen = cell->m_pen.lines[line];
    switch (side) {
        case kLeftSide: drawTableStyleLine(dc, unit, r.left, r.top, r.left, r.bottom, pen); break;
        case kTopSide: drawTableStyleLine(dc, unit, r.left, r.top, r.right, r.top, pen); break;
        case kRightSide: drawTableStyleLine(dc, unit, r.right, r.top, r.right, r.bottom, pen); break;
        default: drawTableStyleLine(dc, unit, r.right, r.bottom, r.left, r.bottom, pen); break;
    }
}

void CTableDraw::drawTableStyleLine(TqDC* dc, CDrawUnit& unit, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                                    const CCellLine& line)
{
    if (dc == nullptr) {
        return;
    }
    if (line.isNone()) {
        SetSharedLine(x1, y1, x2, y2, kNoneLineColour, line.width, kNoneDash, kSingleKind);
        StrokeLine(dc, unit, g_tableLine);
        return;
    }
    if (line.width == 0) {
        return;
    }
    if (line.color == CCellLine::kNoColour) {
        if (AppStatic().hideGuides == 0) {
            DrawGuide(dc, unit, x1, y1, x2, y2);
        }
        return;
    }
    SetSharedLine(x1, y1, x2, y2, line.color, line.width, line.lineStyle(), line.lineKind());
    StrokeLine(dc, unit, g_tableLine);
}

void CTableDraw::drawCrossLine(TqDC* dc, CDrawUnit& unit, const CCrossLine* diagonals, const BRect& rect)
{
    if (diagonals == nullptr || diagonals->mask == 0) {
        return;
    }
    for (const int which : {kSecondDiagonal, kFirstDiagonal}) {
        const uint32_t bit = which == kSecondDiagonal ? CCrossLine::kDownDiagonal : CCrossLine::kUpDiagonal;
        if ((diagonals->mask & bit) == 0) {
            continue;
        }
        const CCellLine& line = DiagonalLine(*diagonals, which);
        // A band only for a line that shows in its colour: one of style "none" or without
        // colour is a grey line or a guide as any border, not a band over the cell's text.
        const bool shown = !line.isNone() && line.color != CCellLine::kNoColour;
        if (shown && line.lineKind() <= kSingleKind && line.width > kEnhancedDiagonalWidth) {
            drawEnhancedCrossLine(dc, unit, which, diagonals, rect);
        } else {
            BPoint from;
            BPoint to;
            DiagonalEnds(which, rect, from, to);
            drawTableStyleLine(dc, unit, from.x, from.y, to.x, to.y, line);
        }
    }
}

void CTableDraw::drawEnhancedCrossLine(TqDC* dc, CDrawUnit& unit, int which, const CCrossLine* diagonals,
                                       const BRect& rect)
{
    if (dc == nullptr || diagonals == nullptr || (which != kFirstDiagonal && which != kSecondDiagonal)) {
        return;
    }
    const CCellLine& line = DiagonalLine(*diagonals, which);
    BPoint from;
    BPoint to;
    DiagonalEnds(which, rect, from, to);
    const int32_t half = line.width * (unit.zoom * unit.xResolution / 100) / 1440 / 2;
    if (half == 0) {
        drawTableStyleLine(dc, unit, from.x, from.y, to.x, to.y, line);
        return;
    }
    const BPoint p1(unit.doc2LogicalX(from.x, 1), unit.doc2LogicalY(from.y, 1));
    const BPoint p2(unit.doc2LogicalX(to.x, 1), unit.doc2LogicalY(to.y, 1));
    const double angle = CUtil::getAngle(p1, p2);
    BPoint corners[4] = {BPoint(p1.x, p1.y - half), BPoint(p2.x, p2.y - half), BPoint(p2.x, p2.y + half),
                         BPoint(p1.x, p1.y + half)};
    CUtil::getRotationVector(p1, corners[0], angle);
    CUtil::getRotationVector(p2, corners[1], angle);
    CUtil::getRotationVector(p2, corners[2], angle);
    CUtil::getRotationVector(p1, corners[3], angle);
    tagBPoint polygon[4];
    for (int i = 0; i < 4; ++i) {
        polygon[i] = tagBPoint{corners[i].x, corners[i].y};
    }
    TqKdwBrush brush(line.color);
    TqKdwPen none(kNullPenStyle, 1, line.color);
    TqKdwBrush* previousBrush = dc->setBrush(&brush);
    TqPen* previousPen = dc->setPen(&none);
    dc->polygon(polygon, 4);
    dc->setPen(previousPen);
    dc->setBrush(previousBrush);
}
