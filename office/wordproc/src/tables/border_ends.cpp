// Where a border starts and ends: at each corner it touches, the lines meeting it there
// (the neighbour cell's perpendicular border, the cell's own, and the border continuing the
// edge beyond the corner) decide whether the border runs over them or stops against them.
// A single or thin border has its rectangle's edge moved; a wide compound border keeps the
// rectangle and hands the shared pen how far each of its sub-lines moves instead.
#include <algorithm>
#include <functional>

#include "wordproc/draw_unit.h"
#include "wordproc/frame.h"
#include "wordproc/tables/table.h"
#include "wordproc/tables/table_draw.h"

#include "table_line.h"

namespace {

constexpr uint8_t kCompoundKind = 2;
constexpr uint8_t kTripleKind = 5;

// A border that does not exist: style byte 255, kind 1, width -1.
struct MeetingLine {
    bool present = false;
    uint32_t style = 0x01FF;
    int32_t width = -1;
};

MeetingLine Present(const CCellLine& line) { return MeetingLine{true, line.style, line.width}; }

bool Equal(const CCellLine& border, const MeetingLine& other)
{
    return other.present && border.style == other.style && border.width == other.width;
}

bool SameStyle(const CCellLine& border, const MeetingLine& other) { return border.style == other.style; }

const CCellLine& LineOf(const CBCell* cell, CCellPen::Side side) { return cell->m_pen.lines[side]; }

// The first cell of the table, row by row from the first, that the test accepts.
const CBCell* FindCell(const CBCell* cell, const std::function<bool(const CBCell*)>& accepts)
{
    const CBTable* table = cell->getTable();
    for (const CCellList* row = table != nullptr ? table->getFirstCellList() : nullptr; row != nullptr;
         row = row->getNext()) {
        for (const CBCell* other = row->getFirstCell(); other != nullptr; other = other->m_pNext) {
            if (other != cell && other->m_pFrame != nullptr && accepts(other)) {
                return other;
            }
        }
    }
    return nullptr;
}

MeetingLine LineOfCell(const CBCell* other, CCellPen::Side side)
{
    return other != nullptr ? Present(LineOf(other, side)) : MeetingLine{};
}

// The neighbours a corner looks at, each by its shared edge.
const CBCell* PreviousInRow(const CBCell* c)
{
    const CBCell* p = c->m_pPrev;
    return p != nullptr && p->m_pFrame != nullptr && p->right() == c->left() ? p : nullptr;
}

const CBCell* NextInRow(const CBCell* c)
{
    const CBCell* n = c->m_pNext;
    return n != nullptr && n->m_pFrame != nullptr && n->left() == c->right() ? n : nullptr;
}

const CBCell* AboveSameLeft(const CBCell* c)
{
    return FindCell(c, [c](const CBCell* o) { return o->left() == c->left() && o->bottom() == c->top(); });
}

const CBCell* AboveSameRight(const CBCell* c)
{
    return FindCell(c, [c](const CBCell* o) { return o->right() == c->right() && o->bottom() == c->top(); });
}

const CBCell* BelowSameLeft(const CBCell* c)
{
    return FindCell(c, [c](const CBCell* o) { return o->left() == c->left() && o->top() == c->bottom(); });
}

const CBCell* BelowSameRight(const CBCell* c)
{
    return FindCell(c, [c](const CBCell* o) { return o->right() == c->right() && o->top() == c->bottom(); });
}

const CBCell* LeftSameBottom(const CBCell* c)
{
    return FindCell(c, [c](const CBCell* o) { return o->right() == c->left() && o->bottom() == c->bottom(); });
}

// The three lines meeting one end of a border.
struct Corner {
    MeetingLine neighbour;
    MeetingLine own;
    MeetingLine continuation;
};

enum class Match { kBoth, kNeighbourOnly, kOwnOnly, kNeither };

Match MatchOf(const CCellLine& border, const Corner& at)
{
    const bool n = Equal(border, at.neighbour);
    const bool o = Equal(border, at.own);
    return n && o ? Match::kBoth : n ? Match::kNeighbourOnly : o ? Match::kOwnOnly : Match::kNeither;
}

struct Adjust {
    int32_t a;
    int32_t b;
    int32_t c;
};

// The parts of a compound border's width the adjustments are made of.
struct Widths {
    int32_t w;  // the border's width
    int32_t h;  // half the own line's
    int32_t m;  // half the wider of the own and neighbour lines'
    int32_t q;  // a quarter of w for the listed kinds, else a half
    int32_t s;  // a sixth of w
    bool triple;
};

Widths WidthsOf(const CCellLine& border, const Corner& at, bool quarterForThinThick)
{
    const int32_t w = border.width;
    const uint8_t kind = border.lineKind();
    const bool quartered = kind == 2 || (quarterForThinThick ? kind == 4 : kind == 3);
    return Widths{w,     at.own.width / 2,   std::max(at.own.width, at.neighbour.width) / 2, quartered ? w / 4 : w / 2,
                  w / 6, kind == kTripleKind};
}

int32_t HalfWider(const Corner& at) { return std::max(at.neighbour.width, at.own.width) / 2; }

bool Compound(const CCellLine& border, int32_t threshold)
{
    return border.lineKind() >= kCompoundKind && border.width > threshold;
}

void SetAdjust(bool atStart, const Adjust& v)
{
    CPenObj& pen = SharedTableLine().pen;
    if (atStart) {
        pen.setStartLineAdjust(v.a, v.b, v.c);
    } else {
        pen.setEndLineAdjust(v.a, v.b, v.c);
    }
}

// Left and right borders: the top end moves down (below the crossing lines) and the bottom
// end up when the lines across take the corner.
bool VerticalTopMoves(const CCellLine& b, const Corner& at)
{
    return !at.continuation.present || (at.neighbour.present && at.neighbour.width >= b.width) ||
           (at.own.present && at.own.width >= b.width);
}

bool VerticalBottomMoves(const CCellLine& b, const Corner& at)
{
    return !at.continuation.present || (at.neighbour.present && !SameStyle(b, at.neighbour)) ||
           (at.own.present && !SameStyle(b, at.own));
}

Adjust LeftTopAdjust(const CCellLine& b, const Corner& at)
{
    const Widths v = WidthsOf(b, at, false);
    switch (MatchOf(b, at)) {
        case Match::kBoth: return v.triple ? Adjust{v.h, v.s, v.h} : Adjust{v.h, v.h, 0};
        case Match::kNeighbourOnly:
            return v.triple ? Adjust{v.w / 2, 0, v.s - v.w / 2} : Adjust{v.w / 2, -(3 * (v.w / 2) / 4), 0};
        case Match::kOwnOnly: return v.triple ? Adjust{-v.h, v.s, v.h} : Adjust{-v.h, v.h, 0};
        default: return Adjust{0, 0, 0};
    }
}

Adjust LeftBottomAdjust(const CCellLine& b, const Corner& at)
{
    const Widths v = WidthsOf(b, at, false);
    const uint8_t kind = b.lineKind();
    switch (MatchOf(b, at)) {
        case Match::kBoth: return v.triple ? Adjust{-v.h, -v.s, -v.h} : Adjust{-v.h, -v.h, 0};
        case Match::kNeighbourOnly:
            if (kind == 2 || kind == 3) {
                return Adjust{-v.w / 2, v.w / 2 - v.w / 4, 0};
            }
            return v.triple ? Adjust{-v.w / 2, 0, v.w / 2 - v.s} : Adjust{-v.w / 2, 0, 0};
        case Match::kOwnOnly: return v.triple ? Adjust{v.h - v.s, -v.s, -v.h} : Adjust{v.h - v.q, -v.h, 0};
        default: return Adjust{0, 0, 0};
    }
}

Adjust TopLeftAdjust(const CCellLine& b, const Corner& at)
{
    const Widths v = WidthsOf(b, at, false);
    switch (MatchOf(b, at)) {
        case Match::kBoth: return v.triple ? Adjust{v.m - v.s, -v.s, v.m - v.s} : Adjust{v.m - v.q, v.m - v.q, 0};
        case Match::kNeighbourOnly: return v.triple ? Adjust{v.m - v.s, -v.s, -v.m} : Adjust{v.m - v.q, -v.m, 0};
        case Match::kOwnOnly: return v.triple ? Adjust{-v.m, -v.s, v.m - v.s} : Adjust{-v.m, v.m - v.q, 0};
        default: return Adjust{-v.m, -v.m, -v.m};
    }
}

Adjust TopRightAdjust(const CCellLine& b, const Corner& at, bool atTableRight)
{
    const Widths v = WidthsOf(b, at, true);
    switch (MatchOf(b, at)) {
        case Match::kBoth:
            return v.triple ? Adjust{v.s - v.m, atTableRight ? v.s : -v.s, v.s - v.m} : Adjust{v.q - v.m, v.q - v.m, 0};
        case Match::kNeighbourOnly: return v.triple ? Adjust{v.s - v.m, v.s, v.m} : Adjust{v.q - v.m, v.m, 0};
        case Match::kOwnOnly: return v.triple ? Adjust{v.m, v.s, v.s - v.m} : Adjust{v.m, v.q - v.m, 0};
        default: return Adjust{0, 0, 0};
    }
}

// Right and bottom borders adjust only where they equal their own line and differ from the
// neighbour's.
bool OwnOnly(const CCellLine& b, const Corner& at) { return MatchOf(b, at) == Match::kOwnOnly; }

Adjust RightTopAdjust(const CCellLine& b, const Corner& at)
{
    const Widths v = WidthsOf(b, at, true);
    if (!OwnOnly(b, at)) {
        return Adjust{0, 0, 0};
    }
    return v.triple ? Adjust{v.h, v.s, v.s - v.h} : Adjust{v.h, v.q - v.h, 0};
}

Adjust RightBottomAdjust(const CCellLine& b, const Corner& at)
{
    const Widths v = WidthsOf(b, at, false);
    if (!OwnOnly(b, at)) {
        return Adjust{0, 0, 0};
    }
    return v.triple ? Adjust{-v.h, -v.s, v.h - v.s} : Adjust{-v.h, v.h - v.q, 0};
}

Adjust BottomLeftAdjust(const CCellLine& b, const Corner& at)
{
    const Widths v = WidthsOf(b, at, false);
    if (!OwnOnly(b, at)) {
        return Adjust{0, 0, 0};
    }
    return v.triple ? Adjust{v.h - v.s, -v.s, -v.h} : Adjust{v.h - v.q, -v.h, 0};
}

Adjust BottomRightAdjust(const CCellLine& b, const Corner& at)
{
    const Widths v = WidthsOf(b, at, true);
    if (!OwnOnly(b, at)) {
        return Adjust{0, 0, 0};
    }
    return v.triple ? Adjust{v.s - v.h, v.s, v.h} : Adjust{v.q - v.h, v.h, 0};
}

bool Wider(const MeetingLine& line, int32_t threshold) { return line.width > threshold; }

struct Edges {
    bool atLeft;
    bool atRight;
};

void AdjustLeft(BRect& r, const CBCell* c, const Edges& table, int32_t thr)
{
    const CCellLine& b = LineOf(c, CCellPen::kLeft);
    const CBCell* previous = table.atLeft ? nullptr : PreviousInRow(c);
    const Corner top{LineOfCell(previous, CCellPen::kTop), Present(LineOf(c, CCellPen::kTop)),
                     LineOfCell(AboveSameLeft(c), CCellPen::kLeft)};
    if (b.width > thr || Wider(top.own, thr) || Wider(top.neighbour, thr)) {
        if (!Compound(b, thr)) {
            r.top += VerticalTopMoves(b, top) ? HalfWider(top) : 0;
        } else {
            SetAdjust(true, LeftTopAdjust(b, top));
        }
    }
    const Corner bottom{LineOfCell(LeftSameBottom(c), CCellPen::kBottom), Present(LineOf(c, CCellPen::kBottom)),
                        LineOfCell(BelowSameLeft(c), CCellPen::kLeft)};
    if (b.width > thr || Wider(bottom.own, thr) || Wider(bottom.neighbour, thr)) {
        if (!Compound(b, thr)) {
            r.bottom -= VerticalBottomMoves(b, bottom) ? HalfWider(bottom) : 0;
        } else {
            SetAdjust(false, LeftBottomAdjust(b, bottom));
        }
    }
}

void AdjustTop(BRect& r, const CBCell* c, const Edges& table, int32_t thr)
{
    const CCellLine& b = LineOf(c, CCellPen::kTop);
    const Corner left{LineOfCell(AboveSameLeft(c), CCellPen::kLeft), Present(LineOf(c, CCellPen::kLeft)),
                      LineOfCell(PreviousInRow(c), CCellPen::kTop)};
    if (left.own.width >= thr || left.neighbour.width >= thr) {
        if (!Compound(b, thr)) {
            const bool neighbourFits =
                !left.neighbour.present || (SameStyle(b, left.neighbour) && left.neighbour.width <= b.width);
            const bool ownFits = SameStyle(b, left.own) && left.own.width <= b.width;
            r.left += table.atLeft || (neighbourFits && ownFits) ? -HalfWider(left) : HalfWider(left);
        } else {
            SetAdjust(true, TopLeftAdjust(b, left));
        }
    }
    const Corner right{LineOfCell(AboveSameRight(c), CCellPen::kRight), Present(LineOf(c, CCellPen::kRight)),
                       LineOfCell(NextInRow(c), CCellPen::kTop)};
    if (Wider(right.own, thr) || Wider(right.neighbour, thr)) {
        if (!Compound(b, thr)) {
            const bool differsFromOwn = !Equal(b, right.own);
            const bool movesIn = (right.neighbour.present || (!table.atRight && differsFromOwn)) &&
                                 !Equal(b, right.neighbour) &&
                                 (!right.neighbour.present || right.neighbour.width >= right.own.width);
            r.right += movesIn ? -HalfWider(right) : HalfWider(right);
        } else {
            SetAdjust(false, TopRightAdjust(b, right, table.atRight));
        }
    }
}

void AdjustRight(BRect& r, const CBCell* c, int32_t thr)
{
    const CCellLine& b = LineOf(c, CCellPen::kRight);
    const CBCell* next = NextInRow(c);
    const Corner top{LineOfCell(next, CCellPen::kTop), Present(LineOf(c, CCellPen::kTop)),
                     LineOfCell(AboveSameRight(c), CCellPen::kRight)};
    if (Wider(top.own, thr)) {
        if (!Compound(b, thr)) {
            r.top += VerticalTopMoves(b, top) ? HalfWider(top) : 0;
        } else {
            SetAdjust(true, RightTopAdjust(b, top));
        }
    }
    const Corner bottom{LineOfCell(next, CCellPen::kBottom), Present(LineOf(c, CCellPen::kBottom)),
                        LineOfCell(BelowSameRight(c), CCellPen::kRight)};
    if (Wider(bottom.own, thr)) {
        if (!Compound(b, thr)) {
            r.bottom -= VerticalBottomMoves(b, bottom) ? HalfWider(bottom) : 0;
        } else {
            SetAdjust(false, RightBottomAdjust(b, bottom));
        }
    }
}

void AdjustBottom(BRect& r, const CBCell* c, const Edges& table, int32_t thr)
{
    const CCellLine& b = LineOf(c, CCellPen::kBottom);
    const Corner left{LineOfCell(BelowSameLeft(c), CCellPen::kLeft), Present(LineOf(c, CCellPen::kLeft)),
                      LineOfCell(PreviousInRow(c), CCellPen::kBottom)};
    if (Wider(left.own, thr)) {
        if (!Compound(b, thr)) {
            const int32_t half = left.own.width / 2;
            const bool out = table.atLeft || (!left.neighbour.present && Equal(b, left.own));
            r.left += out ? -half : half;
        } else {
            SetAdjust(true, BottomLeftAdjust(b, left));
        }
    }
    const Corner right{LineOfCell(BelowSameRight(c), CCellPen::kRight), Present(LineOf(c, CCellPen::kRight)),
                       LineOfCell(NextInRow(c), CCellPen::kBottom)};
    if (Wider(right.own, thr)) {
        if (!Compound(b, thr)) {
            const int32_t half = right.own.width / 2;
            const bool out = table.atRight || (!right.neighbour.present && Equal(b, right.own));
            r.right += out ? half : -half;
        } else {
            SetAdjust(false, BottomRightAdjust(b, right));
        }
    }
}

}  // namespace

BRect CTableDraw::adjustBorderLinePos(const CDrawUnit& unit, int side, CBCell* cell)
{
    if (cell == nullptr || cell->m_pFrame == nullptr) {
        return BRect();
    }
    BRect r = *cell->getCellRect();
    const CFrame* frame = cell->getTableFrame();
    const BRect table = frame != nullptr ? frame->m_rcFrame : r;
    const Edges edges{cell->left() == table.left, cell->right() == table.right};
    const int32_t threshold = CDrawUnit::cvtLogical2DocX(3, unit.zoom, unit.xResolution);
    switch (side) {
        case kLeftSide: AdjustLeft(r, cell, edges, threshold); break;
        case kTopSide: AdjustTop(r, cell, edges, threshold); break;
        case kRightSide: AdjustRight(r, cell, threshold); break;
        case kBottomSide: AdjustBottom(r, cell, edges, threshold); break;
        default: break;
    }
    return r;
}
