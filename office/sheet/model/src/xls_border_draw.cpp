// Drawing a border: the pen of each line style and the joins at the corners.
#include "sheetmodel/xls_ssformat.h"
#include "sheetmodel/xls_wnd_dc.h"

namespace {

struct StylePen {
    int pen;
    int pixels;
};

StylePen PenOf(int style)
{
    switch (style) {
        case xlsBorder::kMedium: return {xlsPen::kSolid, 2};
        case xlsBorder::kDashed: return {xlsPen::kDash, 1};
        case xlsBorder::kDotted:
        case xlsBorder::kHair: return {xlsPen::kRoundDot, 1};
        case xlsBorder::kThick: return {xlsPen::kSolid, 3};
        case xlsBorder::kMediumDashed: return {xlsPen::kDash, 2};
        case xlsBorder::kDashDot: return {xlsPen::kDashDot, 1};
        case xlsBorder::kMediumDashDot:
        case xlsBorder::kSlantedDashDot: return {xlsPen::kDashDot, 2};
        case xlsBorder::kDashDotDot: return {xlsPen::kDashDotDot, 1};
        case xlsBorder::kMediumDashDotDot: return {xlsPen::kDashDotDot, 2};
        default: return {xlsPen::kSolid, 1};
    }
}

bool MediumOrThick(int style) { return xlsBorder::isMediumStyle(style) || xlsBorder::isThickStyle(style); }

void Line(xlsWndDC* dc, int x1, int y1, int x2, int y2)
{
    dc->move(x1, y1);
    dc->line(x2, y2);
}

}  // namespace

int xlsBorder::setPenByStyle(xlsWndDC* dc, int style, int colour)
{
    StylePen chosen = PenOf(style);
    int dpi = dc->getLogPixelsX() > 0 ? dc->getLogPixelsX() : 96;
    dc->getPen().set(chosen.pen, colour, chosen.pixels * 1440 / dpi, false);
    dc->updatePenBrush();
    int width = (dc->getPen().getWeight() * dpi + 720) / 1440;
    dc->raiseMaxBorderWidth(width);
    return width;
}

void xlsBorder::drawHorizontal(xlsWndDC* dc, bool top, int y, int x1, int x2, int style, int colour, int leftStyle,
                               int rightStyle)
{
    int w = setPenByStyle(dc, style, colour);
    if (!top) {
        ++y;
    } else if (y == 0 && dc->keepsZeroInside()) {
        y = 1;
    }
    int start = x1 - 1;
    int end = x2 + 1;
    if (isMediumStyle(style)) {
        y -= w / 2;
        end -= w / 2;
        start = top && MediumOrThick(leftStyle) ? x1 + w / 2 - 2 : start + w / 2;
    } else if (style == kDouble) {
        int innerStart = leftStyle == kDouble ? x1 + 1 : x1 - 1;
        int innerEnd = rightStyle == kDouble ? x2 - 1 : x2 + 1;
        int innerY = top ? y + 1 : y - 1;
        int outerY = top ? y - 1 : y + 1;
        Line(dc, start, outerY, end, outerY);
        setPenByStyle(dc, kThin, colour);
        Line(dc, innerStart, innerY, innerEnd, innerY);
        return;
    } else if (style == kThick) {
        if (top && MediumOrThick(leftStyle)) {
            start = x1 - 2;
        }
        if (!top && isThickStyle(rightStyle)) {
            end = x2 + 2;
        }
    }
    Line(dc, start, y, end, y);
}

void xlsBorder::drawVertical(xlsWndDC* dc, bool left, int x, int y1, int y2, int style, int colour, int topStyle,
                             int bottomStyle)
{
    int w = setPenByStyle(dc, style, colour);
    if (!left) {
        ++x;
    } else if (x == 0 && dc->keepsZeroInside()) {
        x = 1;
    }
    int start = y1 - 1;
    int end = y2 + 1;
    if (isMediumStyle(style)) {
        x -= w / 2;
        start = !left && MediumOrThick(topStyle) ? y1 + w / 2 - 2 : start + w / 2;
        end = left && isThickStyle(bottomStyle) ? y2 - w / 2 + 2 : end - w / 2;
    } else if (style == kDouble) {
        int innerStart = topStyle == kDouble ? y1 + 1 : y1 - 1;
        int innerEnd = bottomStyle == kDouble ? y2 - 1 : y2 + 1;
        int innerX = left ? x + 1 : x - 1;
        int outerX = left ? x - 1 : x + 1;
        Line(dc, outerX, start, outerX, end);
        setPenByStyle(dc, kThin, colour);
        Line(dc, innerX, innerStart, innerX, innerEnd);
        return;
    } else if (style == kThick) {
        if (left && isThickStyle(bottomStyle)) {
            end = y2 + 2;
        }
        if (!left && MediumOrThick(topStyle)) {
            start = y1 - 2;
        }
    }
    Line(dc, x, start, x, end);
}

// A double diagonal is two lines 2 pixels apart at the corners.
void xlsBorder::drawDiagonal(xlsWndDC* dc, bool down, int left, int top, int right, int bottom, int style, int colour)
{
    setPenByStyle(dc, style, colour);
    int fromX = down ? left : right;
    int toX = down ? right : left;
    int inward = down ? 2 : -2;
    if (style == kDouble) {
        Line(dc, fromX + inward, top, toX, bottom - 2);
        Line(dc, fromX, top + 2, toX - inward, bottom);
        return;
    }
    Line(dc, fromX, top, toX, bottom);
}

void xlsBorder::DrawSides(xlsWndDC* dc, int left, int top, int right, int bottom, bool drawTop, bool drawLeft,
                          bool drawRight, bool drawBottom) const
{
    if (drawTop && m_topStyle != 0) {
        drawHorizontal(dc, true, top, left, right, m_topStyle, m_topColour, m_leftStyle, m_rightStyle);
    }
    if (drawLeft && m_leftStyle != 0) {
        drawVertical(dc, true, left, top, bottom, m_leftStyle, m_leftColour, m_topStyle, m_bottomStyle);
    }
    if (drawRight && m_rightStyle != 0) {
        drawVertical(dc, false, right, top, bottom, m_rightStyle, m_rightColour, m_topStyle, m_bottomStyle);
    }
    if (drawBottom && m_bottomStyle != 0) {
        drawHorizontal(dc, false, bottom, left, right, m_bottomStyle, m_bottomColour, m_leftStyle, m_rightStyle);
    }
}

void xlsBorder::draw(xlsWndDC* dc, int left, int top, int right, int bottom, bool drawLeft, bool drawRight) const
{
    DrawSides(dc, left, top, right, bottom, true, drawLeft, drawRight, true);
    if ((m_diagonalFlags & kDown) != 0) {
        drawDiagonal(dc, true, left, top, right, bottom, m_diagonalStyle, m_diagonalColour);
    }
    if ((m_diagonalFlags & kUp) != 0) {
        drawDiagonal(dc, false, left, top, right, bottom, m_diagonalStyle, m_diagonalColour);
    }
}

void xlsBorder::draw(xlsWndDC* dc, int left, int top, int right, int bottom, bool drawLeft, bool drawRight,
                     bool thinOnly)
{
    if (!thinOnly) {
        draw(dc, left, top, right, bottom, drawLeft, drawRight);
        return;
    }
    uint8_t* styles[] = {&m_leftStyle, &m_topStyle, &m_rightStyle, &m_bottomStyle, &m_diagonalStyle};
    uint8_t kept[5];
    for (int i = 0; i < 5; ++i) {
        kept[i] = *styles[i];
        if (*styles[i] != 0) {
            *styles[i] = kThin;
        }
    }
    draw(dc, left, top, right, bottom, drawLeft, drawRight);
    for (int i = 0; i < 5; ++i) {
        *styles[i] = kept[i];
    }
}

void xlsBorder::drawMerge(xlsWndDC* dc, int left, int top, int right, int bottom, bool leftAllowed, bool rightAllowed,
                          bool drawLeft, bool drawTop, bool drawRight, bool drawBottom) const
{
    DrawSides(dc, left, top, right, bottom, drawTop, leftAllowed && drawLeft, rightAllowed && drawRight, drawBottom);
}
