#include "shell_graphics/eveClipArea.h"

#include <algorithm>
#include <utility>

void eveClipArea::SetRect(const tq_tagRECT* rect)
{
    if (rect == nullptr) {
        return;
    }
    left = rect->left;
    top = rect->top;
    right = rect->right;
    bottom = rect->bottom;
}

bool eveClipArea::IsIntersectRect(int32_t l, int32_t t, int32_t r, int32_t b) const
{
    return std::min(b, bottom) >= std::max(t, top) && std::min(r, right) >= std::max(l, left);
}

bool eveClipArea::IsIntersectRect(const tq_tagRECT* rect) const
{
    return rect != nullptr && IsIntersectRect(rect->left, rect->top, rect->right, rect->bottom);
}

bool eveClipArea::GetIntersectRect(int32_t* l, int32_t* t, int32_t* r, int32_t* b) const
{
    int32_t nl = *l, nt = *t, nr = *r, nb = *b;
    if (nr < nl) {
        std::swap(nl, nr);
    }
    if (nb < nt) {
        std::swap(nt, nb);
    }
    nl = std::max(nl, left);
    nt = std::max(nt, top);
    nr = std::min(nr, right);
    nb = std::min(nb, bottom);
    if (nr < nl || nb < nt) {
        return false;
    }
    *l = nl;
    *t = nt;
    *r = nr;
    *b = nb;
    return true;
}

bool eveClipArea::IsPointInRect(int32_t x, int32_t y) const
{
    return x >= left && x <= right && y >= top && y <= bottom;
}

bool eveClipArea::IsPointInRect(const tq_tagPOINT* p) const { return p != nullptr && IsPointInRect(p->x, p->y); }

uint32_t eveClipArea::FindLocation(int32_t x, int32_t y) const
{
    uint32_t code = 0;
    if (y > bottom) {
        code |= 1;
    } else if (y < top) {
        code |= 2;
    }
    if (x < left) {
        code |= 4;
    } else if (x > right) {
        code |= 8;
    }
    return code;
}

bool eveClipArea::GetIntersectLine(int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) const
{
    // 64-bit products: the phone's 32-bit ones overflow for segments a few thousand long.
    int64_t ax = *x0, ay = *y0, bx = *x1, by = *y1;
    uint32_t codeA = FindLocation(static_cast<int32_t>(ax), static_cast<int32_t>(ay));
    uint32_t codeB = FindLocation(static_cast<int32_t>(bx), static_cast<int32_t>(by));
    while ((codeA | codeB) != 0) {
        if ((codeA & codeB) != 0) {
            return false;
        }
        const bool first = codeA != 0;
        const uint32_t code = first ? codeA : codeB;
        int64_t x = 0, y = 0;
        if ((code & 3) != 0) {
            y = (code & 1) != 0 ? bottom : top;
            x = ax + (bx - ax) * (y - ay) / (by - ay);
        } else {
            x = (code & 4) != 0 ? left : right;
            y = ay + (by - ay) * (x - ax) / (bx - ax);
        }
        if (first) {
            ax = x;
            ay = y;
            codeA = FindLocation(static_cast<int32_t>(ax), static_cast<int32_t>(ay));
        } else {
            bx = x;
            by = y;
            codeB = FindLocation(static_cast<int32_t>(bx), static_cast<int32_t>(by));
        }
    }
    *x0 = static_cast<int32_t>(ax);
    *y0 = static_cast<int32_t>(ay);
    *x1 = static_cast<int32_t>(bx);
    *y1 = static_cast<int32_t>(by);
    return true;
}
