#include "ebase/brect.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

BRect& BRect::init5(const BPoint& origin, const BSize& size)
{
    left = origin.x;
    top = origin.y;
    right = size.width == 0 ? kBRectEmpty : left + size.width - 1;
    bottom = size.height == 0 ? kBRectEmpty : top + size.height - 1;
    return *this;
}

int32_t BRect::Extent(int32_t from, int32_t to)
{
    if (to == kBRectEmpty) {
        return 0;
    }
    // Measured in 64 bits: the two ends of a rectangle from a file may lie 2^32 apart; an
    // extent past the 32-bit range is held at its end.
    const int64_t d = int64_t{to} - from;
    return static_cast<int32_t>(std::clamp<int64_t>(d >= 0 ? d + 1 : d - 1, INT32_MIN, INT32_MAX));
}

BPoint BRect::Center() const
{
    if (IsEmpty()) {
        return TopLeft();
    }
    return {left + (right - left) / 2, top + (bottom - top) / 2};
}

BPoint BRect::TopCenter() const
{
    if (IsEmpty()) {
        return TopLeft();
    }
    return {std::min(left, right) + std::abs(right - left) / 2, std::min(top, bottom)};
}

BPoint BRect::BottomCenter() const
{
    if (IsEmpty()) {
        return TopLeft();
    }
    return {std::min(left, right) + std::abs(right - left) / 2, std::max(top, bottom)};
}

BPoint BRect::LeftCenter() const
{
    if (IsEmpty()) {
        return TopLeft();
    }
    return {std::min(left, right), top + (bottom - top) / 2};
}

BPoint BRect::RightCenter() const
{
    if (IsEmpty()) {
        return TopLeft();
    }
    return {std::max(left, right), top + (bottom - top) / 2};
}

bool BRect::IsIntersect(const BRect* r) const
{
    return std::min(right, r->right) - std::max(left, r->left) >= 0 &&
           std::min(bottom, r->bottom) - std::max(top, r->top) >= 0;
}

BRect& BRect::Move(int32_t dx, int32_t dy)
{
    left += dx;
    top += dy;
    if (right != kBRectEmpty) {
        right += dx;
    }
    if (bottom != kBRectEmpty) {
        bottom += dy;
    }
    return *this;
}

BRect& BRect::SetPos(const BPoint& p) { return Move(p.x - left, p.y - top); }

BRect& BRect::NormalizeRect()
{
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
    return *this;
}

BRect& BRect::unionBoundaryRect(int32_t x, int32_t y)
{
    return init4(std::min(left, x), std::min(top, y), std::max(right, x), std::max(bottom, y));
}

BRect& BRect::Union(const BRect& r)
{
    return init4(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom));
}

BRect& BRect::Intersection(const BRect& r)
{
    return init4(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right), std::min(bottom, r.bottom));
}

bool BRect::IntersectRect(const BRect& a, const BRect& b)
{
    BRect result = a.GetIntersection(b);
    if (result.right < result.left || result.bottom < result.top) {
        result.init1();
    }
    *this = result;
    return !IsEmpty();
}

bool BRect::IntersectRectEx(const BRect& a, const BRect& b)
{
    *this = a.GetIntersection(b);
    if (left < right && top < bottom) {
        return true;
    }
    init4(0, 0, 0, 0);
    return false;
}

bool BRect::UnionRect(const BRect& a, const BRect& b)
{
    *this = a.GetUnion(b);
    return left != right && top != bottom;
}

bool BRect::SubtractRect(const BRect& a, const BRect& b)
{
    if (a.left >= b.left && a.right <= b.right) {
        left = a.left;
        right = a.right;
        if (a.top >= b.top && b.top <= b.bottom && b.bottom <= a.bottom) {
            top = b.bottom;
            bottom = a.bottom;
            return true;
        }
        if (a.top <= b.top && b.top <= a.bottom && a.bottom <= b.bottom) {
            top = a.top;
            bottom = b.top;
            return true;
        }
        return false;
    }
    if (a.top >= b.top && a.bottom <= b.bottom) {
        top = a.top;
        bottom = a.bottom;
        if (a.left >= b.left && b.left <= b.right && b.right <= a.right) {
            left = b.right;
            right = a.right;
            return true;
        }
        if (a.left <= b.left && b.left <= a.right && a.right <= b.right) {
            left = a.left;
            right = b.left;
            return true;
        }
        return false;
    }
    // b spans a in neither direction: nothing of a is cut away.
    *this = a;
    return true;
}
