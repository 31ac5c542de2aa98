#include "painter/sheet_borders.h"

#include <array>

#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_text.h"
#include "painter/painter.h"

namespace {

enum BorderStyle : int {
    kNone = 0,
    kMedium = 2,
    kThick = 5,
    kDouble = 6,
    kMediumDashed = 8,
    kMediumDashDot = 10,
    kMediumDashDotDot = 12,
    kSlantedDashDot = 13,
};

struct PenOfStyle {
    int32_t penStyle;
    int32_t width;
};

// Pen style (solid 1, dot 2, dash 4, dash-dot 5, long dash-dot-dot 9) and width by style.
constexpr std::array<PenOfStyle, 14> kPens = {{
    {1, 1},
    {1, 1},
    {1, 2},
    {4, 1},
    {2, 1},
    {1, 3},
    {1, 1},
    {2, 1},
    {4, 2},
    {5, 1},
    {5, 2},
    {9, 1},
    {9, 2},
    {5, 2},
}};

// The fill patterns 2 to 18, top row first.
constexpr uint8_t kPatterns[17][8] = {
    {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}, {0x22, 0x88, 0x22, 0x88, 0x22, 0x88, 0x22, 0x88},
    {0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77, 0xDD, 0x77}, {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0xFF, 0x00, 0x00},
    {0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33, 0x33}, {0x66, 0xCC, 0x99, 0x33, 0x66, 0xCC, 0x99, 0x33},
    {0x66, 0x33, 0x99, 0xCC, 0x66, 0x33, 0x99, 0xCC}, {0x66, 0x99, 0x99, 0x66, 0x66, 0x99, 0x99, 0x66},
    {0x66, 0x00, 0x99, 0x00, 0x66, 0x00, 0x99, 0x00}, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0x00},
    {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x77}, {0xEE, 0xDD, 0xBB, 0x77, 0xEE, 0xDD, 0xBB, 0x77},
    {0x77, 0xBB, 0xDD, 0xEE, 0x77, 0xBB, 0xDD, 0xEE}, {0x77, 0x77, 0x77, 0x00, 0x77, 0x77, 0x77, 0x00},
    {0xEE, 0x55, 0xBB, 0x55, 0xEE, 0x55, 0xBB, 0x55}, {0xFF, 0xDD, 0xFF, 0x77, 0xFF, 0xDD, 0xFF, 0x77},
    {0xFF, 0xF7, 0xFF, 0x7F, 0xFF, 0xF7, 0xFF, 0x7F},
};

constexpr int kSolidPattern = 1;
constexpr int kLastPattern = 18;

// Styles whose straight lines stand one pixel up (left) of the cell's edge.
bool ShiftedOffEdge(int style)
{
    return style == kMedium || style == kMediumDashed || style == kMediumDashDot || style == kMediumDashDotDot ||
           style == kSlantedDashDot;
}

// The pen selected for one border and put back when it goes.
class BorderPen {
public:
    BorderPen(Painter* painter, int style, uint32_t colour) : dc_(painter->dc)
    {
        setPenByStyle(&pen_, style, colour);
        previous_ = dc_->setPen(&pen_);
    }
    ~BorderPen() { dc_->setPen(previous_); }
    BorderPen(const BorderPen&) = delete;
    BorderPen& operator=(const BorderPen&) = delete;

    // The double style's middle line is drawn in the cell's fill colour between two.
    void Colour(uint32_t colour)
    {
        pen_.createPen(1, 1, colour);
        dc_->setPen(&pen_);
    }

private:
    TqDC* dc_;
    TqKdwPen pen_;
    TqPen* previous_;
};

// One border line along an axis: `along(a, b, at)` draws from a to b at the cross position.
// The double style's three lines follow the rules of the edge (top or bottom, left or right).
struct EdgeStyles {
    int before;  // the cell's style at the start of the line (left for a horizontal one)
    int after;   // at its end
    bool neighbourHasEdge;
};

template <class Line>
void DrawDouble(Painter* painter, bool startEdge, int32_t at, int32_t from, int32_t to, uint32_t colour,
                uint32_t middle, const EdgeStyles& styles, Line line)
{
    BorderPen pen(painter, 1, colour);
    const int32_t b = styles.before != kNone ? from + 1 : from;
    if (startEdge) {
        const int32_t a = styles.before == kDouble ? from + 2 : from;
        const int32_t d = styles.after == kDouble ? to - 2 : to;
        const int32_t c = to - 1;
        if (!styles.neighbourHasEdge) {
            line(from, to, at - 1);
        }
        pen.Colour(middle);
        line(b, c, at);
        pen.Colour(colour);
        line(a, d, at + 1);
        return;
    }
    const int32_t e = styles.before == kDouble ? from + 2 : from;
    const int32_t f = styles.after == kDouble ? to - 2 : to;
    const int32_t c = styles.after != kNone ? to - 1 : to;
    line(e, f, at - 1);
    pen.Colour(middle);
    line(b, c, at);
    pen.Colour(colour);
    line(from, to, at + 1);
}

template <class Line>
void DrawEdge(Painter* painter, bool startEdge, int32_t at, int32_t from, int32_t to, int style, uint32_t colour,
              const KDWSheetFormat* format, const EdgeStyles& styles, Line line)
{
    if (style == kDouble && format != nullptr) {
        DrawDouble(painter, startEdge, at, from, to, colour, static_cast<uint32_t>(format->fillColor), styles, line);
        return;
    }
    BorderPen pen(painter, style, colour);
    line(from, to, ShiftedOffEdge(style) ? at - 1 : at);
}

bool HasFill(const KDWSheetFormat* format) { return format != nullptr && format->fillPattern != 0; }

}  // namespace

void setPenByStyle(TqKdwPen* pen, int style, uint32_t colour)
{
    const PenOfStyle of = style >= 0 && style < static_cast<int>(kPens.size()) ? kPens[style] : kPens[0];
    pen->createPen(of.penStyle, of.width, colour);
}

bool IsWideBorderStyle(int style)
{
    return style == kMedium || style == kThick || style == kDouble || style == kMediumDashed ||
           style == kMediumDashDot || style == kMediumDashDotDot || style == kSlantedDashDot;
}

KDWSheetFormat* getCellFormat_Painter(const Painter* painter, int32_t row, int32_t col)
{
    if (painter == nullptr || painter->page == nullptr || painter->doc == nullptr || row < 0 || col < 0) {
        return nullptr;
    }
    const int index = painter->page->GetFormat(static_cast<uint32_t>(row), static_cast<uint32_t>(col));
    return index >= 0 ? painter->doc->GetSheetFormat(static_cast<uint32_t>(index & 0xFFF)) : nullptr;
}

void getPreCellInfo(const Painter* painter, const KDWSheetFormat* format, _tagPRECELLINFO* info, int32_t row,
                    int32_t col, int flags)
{
    *info = _tagPRECELLINFO{};
    const KDWSheetFormat* left =
        (flags & kPreCellLeft) != 0 && col > 0 ? getCellFormat_Painter(painter, row, col - 1) : nullptr;
    if ((flags & kPreCellLeft) != 0 && col > 0) {
        if (left != nullptr) {
            info->leftStyle = left->rightStyle;
            info->leftColor = static_cast<uint32_t>(left->rightColor);
            info->leftPattern = left->fillPattern;
        }
    } else if (format != nullptr) {
        info->leftStyle = format->leftStyle;
        info->leftColor = static_cast<uint32_t>(format->leftColor);
        info->leftPattern = format->fillPattern;
    }
    const KDWSheetFormat* top =
        (flags & kPreCellTop) != 0 && row > 0 ? getCellFormat_Painter(painter, row - 1, col) : nullptr;
    if ((flags & kPreCellTop) != 0 && row > 0) {
        if (top != nullptr) {
            info->topStyle = top->bottomStyle;
            info->topColor = static_cast<uint32_t>(top->bottomColor);
            info->topPattern = top->fillPattern;
        }
    } else if (format != nullptr) {
        info->topStyle = format->topStyle;
        info->topColor = static_cast<uint32_t>(format->topColor);
        info->topPattern = format->fillPattern;
    }
}

BRect getCellFillRect(const KDWSheetFormat* format, const BRect& box, int32_t row, int32_t col)
{
    BRect fill = box;
    if (col > 0 && (format == nullptr || (format->leftStyle == kNone && format->fillPattern == 0))) {
        fill.left += 1;
    }
    if (row > 0 && (format == nullptr || (format->topStyle == kNone && format->fillPattern == 0))) {
        fill.top += 1;
    }
    return fill;
}

void fillCell_Painter(Painter* painter, BRect box, const KDWSheetFormat* format, int noOffset)
{
    if (format == nullptr || format->fillPattern == 0) {
        return;
    }
    if (noOffset == 0) {
        box.left -= painter->sheetOffsetX;
        box.right -= painter->sheetOffsetX;
        box.top -= painter->sheetOffsetY;
        box.bottom -= painter->sheetOffsetY;
    }
    TqKdwBrush brush(static_cast<uint32_t>(format->fillColor));
    if (format->fillPattern > kSolidPattern && format->fillPattern <= kLastPattern) {
        uint8_t bottomFirst[8];
        const uint8_t* rows = kPatterns[format->fillPattern - 2];
        for (int i = 0; i < 8; ++i) {
            bottomFirst[i] = rows[7 - i];
        }
        if (brush.createPatternBrush(bottomFirst, static_cast<uint32_t>(format->fillColor),
                                     static_cast<uint32_t>(format->fillBackColor), 8, 8) == 0) {
            return;  // a cell whose pattern cannot be made stays unfilled
        }
    }
    TqKdwBrush* previous = painter->dc->setBrush(&brush);
    painter->dc->fillRect(box.left - 1, box.top - 1, box.right, box.bottom);
    painter->dc->setBrush(previous);
}

void drawHorizontal_Painter(Painter* painter, int topEdge, int32_t y, int32_t x1, int32_t x2, int style,
                            uint32_t colour, const KDWSheetFormat* format, const _tagPRECELLINFO* info)
{
    const int32_t at = y - painter->sheetOffsetY;
    const int32_t from = x1 - painter->sheetOffsetX;
    const int32_t to = from + (x2 - x1);
    const EdgeStyles styles{format != nullptr ? format->leftStyle : 0, format != nullptr ? format->rightStyle : 0,
                            info != nullptr && info->topStyle != kNone};
    TqDC* dc = painter->dc;
    DrawEdge(painter, topEdge != 0, at, from, to, style, colour, format, styles,
             [dc](int32_t a, int32_t b, int32_t cross) { dc->drawLine(a, cross, b, cross); });
}

void drawVertical_Painter(Painter* painter, int leftEdge, int32_t x, int32_t y1, int32_t y2, int style, uint32_t colour,
                          const KDWSheetFormat* format, const _tagPRECELLINFO* info)
{
    const int32_t at = x - painter->sheetOffsetX;
    const int32_t from = y1 - 1 - painter->sheetOffsetY;
    const int32_t to = y2 - painter->sheetOffsetY;
    const EdgeStyles styles{format != nullptr ? format->topStyle : 0, format != nullptr ? format->bottomStyle : 0,
                            info != nullptr && info->leftStyle != kNone};
    TqDC* dc = painter->dc;
    DrawEdge(painter, leftEdge != 0, at, from, to, style, colour, format, styles,
             [dc](int32_t a, int32_t b, int32_t cross) { dc->drawLine(cross, a, cross, b); });
}

void drawBoth_Painter(Painter* painter, const BRect& box, const KDWSheetFormat* format)
{
    if (format == nullptr || format->diagonalStyle == kNone) {
        return;
    }
    BorderPen pen(painter, format->diagonalStyle, static_cast<uint32_t>(format->diagonalColor));
    TqDC* dc = painter->dc;
    const int32_t l = box.left - painter->sheetOffsetX;
    const int32_t r = box.right - painter->sheetOffsetX;
    const int32_t t = box.top - painter->sheetOffsetY;
    const int32_t b = box.bottom - painter->sheetOffsetY;
    const bool twice = format->diagonalStyle == kDouble;
    if (format->diagonalKind == 1 || format->diagonalKind == 3) {
        if (twice) {
            dc->drawLine(l + 2, t, r, b - 2);
            dc->drawLine(l, t + 2, r - 2, b);
        } else {
            dc->drawLine(l, t, r, b);
        }
    }
    if (format->diagonalKind == 2 || format->diagonalKind == 3) {
        if (twice) {
            dc->drawLine(r - 2, t, l, b - 2);
            dc->drawLine(r, t + 2, l + 2, b);
        } else {
            dc->drawLine(r, t, l, b);
        }
    }
}

void drawBorder_Painter(Painter* painter, BRect& box, const KDWSheetFormat* format, const _tagPRECELLINFO* info,
                        int grid)
{
    KDWSheetFormat copy;
    if (format != nullptr) {
        copy.TqCopy(format);
    }
    if (info != nullptr && info->topStyle != kNone && info->topStyle != copy.topStyle) {
        copy.topStyle = info->topStyle;
        copy.topColor = static_cast<int32_t>(info->topColor);
    }
    if (info != nullptr && info->leftStyle != kNone && info->leftStyle != copy.leftStyle) {
        copy.leftStyle = info->leftStyle;
        copy.leftColor = static_cast<int32_t>(info->leftColor);
    }
    if (painter->printing != 0) {
        if (box.top == 0 && copy.topStyle != kNone) {
            box.top = 1;
        }
        if (box.left == 0 && copy.leftStyle != kNone) {
            box.left = 1;
        }
    }
    const bool neighbourFilled = info != nullptr && (info->topPattern != 0 || info->leftPattern != 0);
    int32_t raise = 0;
    // An edge at the screen's own edge (or before it) would fall outside the bitmap.
    if (box.top - painter->sheetOffsetY > 0) {
        if (copy.topStyle != kNone) {
            drawHorizontal_Painter(painter, 1, box.top, box.left, box.right, copy.topStyle,
                                   static_cast<uint32_t>(copy.topColor), &copy, info);
            raise = IsWideBorderStyle(copy.topStyle) ? 1 : 0;
        } else if (grid != 0 && !HasFill(&copy) && (info == nullptr || info->topPattern == 0)) {
            drawHorizontal_Painter(painter, 1, box.top, box.left, box.right, kNone, kSheetGridColour, nullptr, nullptr);
        }
    }
    if (copy.bottomStyle != kNone) {
        drawHorizontal_Painter(painter, 0, box.bottom, box.left, box.right, copy.bottomStyle,
                               static_cast<uint32_t>(copy.bottomColor), &copy, info);
    } else if (grid != 0 && !HasFill(&copy) && !neighbourFilled) {
        drawHorizontal_Painter(painter, 0, box.bottom, box.left + 1, box.right, kNone, kSheetGridColour, nullptr,
                               nullptr);
    }
    if (box.left - painter->sheetOffsetX > 0 && copy.leftStyle != kNone) {
        drawVertical_Painter(painter, 1, box.left, box.top - raise, box.bottom - 1, copy.leftStyle,
                             static_cast<uint32_t>(copy.leftColor), &copy, info);
    }
    if (copy.rightStyle != kNone) {
        drawVertical_Painter(painter, 0, box.right, box.top - raise, box.bottom - 1, copy.rightStyle,
                             static_cast<uint32_t>(copy.rightColor), &copy, info);
    }
    if (copy.diagonalStyle != kNone) {
        drawBoth_Painter(painter, box, &copy);
    }
}

bool IsFindHitCell(const Painter* painter, int32_t row, int32_t col)
{
    const KDWDoc* doc = painter->doc;
    return doc != nullptr && doc->hitLine >= 0 && doc->hitLine == row && doc->hitRun == col;
}

void drawCell_painter(Painter* painter, const KDWSheetFormat* format, BRect box, int32_t row, int32_t col)
{
    _tagPRECELLINFO info;
    getPreCellInfo(painter, format, &info, row, col, kPreCellBoth);
    fillCell_Painter(painter, getCellFillRect(format, box, row, col), format, 0);
    if (!IsFindHitCell(painter, row, col)) {
        drawBorder_Painter(painter, box, format, &info, 0);
    }
}
