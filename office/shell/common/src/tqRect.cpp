#include "common/tqRect.h"

#include <algorithm>
#include <utility>

using tqgeometry::Add;
using tqgeometry::Sub;

void tqPoint::Offset(int32_t dx, int32_t dy)
{
    x = Add(x, dx);
    y = Add(y, dy);
}

tqPoint& tqPoint::operator+=(const tq_tagSIZE& s)
{
    Offset(s.cx, s.cy);
    return *this;
}

tqPoint& tqPoint::operator-=(const tq_tagSIZE& s)
{
    Offset(Sub(0, s.cx), Sub(0, s.cy));
    return *this;
}

tqPoint& tqPoint::operator+=(const tq_tagPOINT& p)
{
    Offset(p.x, p.y);
    return *this;
}

tqPoint& tqPoint::operator-=(const tq_tagPOINT& p)
{
    Offset(Sub(0, p.x), Sub(0, p.y));
    return *this;
}

tqPoint tqPoint::operator+(const tq_tagSIZE& s) const { return tqPoint(Add(x, s.cx), Add(y, s.cy)); }
tqPoint tqPoint::operator-(const tq_tagSIZE& s) const { return tqPoint(Sub(x, s.cx), Sub(y, s.cy)); }
tqPoint tqPoint::operator+(const tq_tagPOINT& p) const { return tqPoint(Add(x, p.x), Add(y, p.y)); }
tqPoint tqPoint::operator-(const tq_tagPOINT& p) const { return tqPoint(Sub(x, p.x), Sub(y, p.y)); }

tqRect tqPoint::operator+(const tq_tagRECT* r) const
{
    tqRect moved(r);
    moved.OffsetRect(x, y);
    return moved;
}

tqRect tqPoint::operator-(const tq_tagRECT* r) const
{
    tqRect moved(r);
    moved.OffsetRect(Sub(0, x), Sub(0, y));
    return moved;
}

tqSize& tqSize::operator+=(const tq_tagSIZE& s)
{
    cx = Add(cx, s.cx);
    cy = Add(cy, s.cy);
    return *this;
}

tqSize& tqSize::operator-=(const tq_tagSIZE& s)
{
    cx = Sub(cx, s.cx);
    cy = Sub(cy, s.cy);
    return *this;
}

tqSize tqSize::operator+(const tq_tagSIZE& s) const { return tqSize(Add(cx, s.cx), Add(cy, s.cy)); }
tqSize tqSize::operator-(const tq_tagSIZE& s) const { return tqSize(Sub(cx, s.cx), Sub(cy, s.cy)); }
tqPoint tqSize::operator+(const tq_tagPOINT& p) const { return tqPoint(Add(cx, p.x), Add(cy, p.y)); }
tqPoint tqSize::operator-(const tq_tagPOINT& p) const { return tqPoint(Sub(cx, p.x), Sub(cy, p.y)); }

tqRect tqSize::operator+(const tq_tagRECT* r) const
{
    tqRect moved(r);
    moved.OffsetRect(cx, cy);
    return moved;
}

tqRect tqSize::operator-(const tq_tagRECT* r) const
{
    tqRect moved(r);
    moved.OffsetRect(Sub(0, cx), Sub(0, cy));
    return moved;
}

tqRect::tqRect(const tq_tagPOINT& topLeft, const tq_tagSIZE& size)
    : tq_tagRECT{topLeft.x, topLeft.y, Sub(Add(topLeft.x, size.cx), 1), Sub(Add(topLeft.y, size.cy), 1)}
{}

tqRect& tqRect::operator=(const tq_tagRECT& r)
{
    CopyRect(&r);
    return *this;
}

void tqRect::CopyRect(const tq_tagRECT* r)
{
    if (r != nullptr) {
        SetRect(r->left, r->top, r->right, r->bottom);
    }
}

void tqRect::SetRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    left = l;
    top = t;
    right = r;
    bottom = b;
}

void tqRect::SetRect(const tq_tagPOINT& topLeft, const tq_tagPOINT& bottomRight)
{
    SetRect(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
}

tqPoint tqRect::CenterPoint() const
{
    return tqPoint(static_cast<int32_t>((int64_t{left} + right) / 2),
                   static_cast<int32_t>((int64_t{top} + bottom) / 2));
}

void tqRect::SwapLeftRight(tq_tagRECT* r)
{
    if (r != nullptr) {
        std::swap(r->left, r->right);
    }
}

bool tqRect::IsRectZero() const { return Add(Add(left, top), Add(right, bottom)) == 0; }

bool tqRect::EqualRect(const tq_tagRECT* r) const
{
    return r != nullptr && left == r->left && top == r->top && right == r->right && bottom == r->bottom;
}

void tqRect::InflateRect(const tq_tagRECT* r)
{
    if (r != nullptr) {
        InflateRect(r->left, r->top, r->right, r->bottom);
    }
}

void tqRect::InflateRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    SetRect(Sub(left, l), Sub(top, t), Add(right, r), Add(bottom, b));
}

void tqRect::DeflateRect(const tq_tagRECT* r)
{
    if (r != nullptr) {
        DeflateRect(r->left, r->top, r->right, r->bottom);
    }
}

void tqRect::DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b)
{
    SetRect(Add(left, l), Add(top, t), Sub(right, r), Sub(bottom, b));
}

tqRect& tqRect::operator+=(const tq_tagRECT* r)
{
    InflateRect(r);
    return *this;
}

tqRect& tqRect::operator-=(const tq_tagRECT* r)
{
    DeflateRect(r);
    return *this;
}

void tqRect::OffsetRect(int32_t dx, int32_t dy)
{
    SetRect(Add(left, dx), Add(top, dy), Add(right, dx), Add(bottom, dy));
}

tqRect& tqRect::operator+=(const tq_tagPOINT& p)
{
    OffsetRect(p.x, p.y);
    return *this;
}

tqRect& tqRect::operator-=(const tq_tagPOINT& p)
{
    OffsetRect(Sub(0, p.x), Sub(0, p.y));
    return *this;
}

tqRect& tqRect::operator+=(const tq_tagSIZE& s)
{
    OffsetRect(s.cx, s.cy);
    return *this;
}

tqRect& tqRect::operator-=(const tq_tagSIZE& s)
{
    OffsetRect(Sub(0, s.cx), Sub(0, s.cy));
    return *this;
}

void tqRect::NormalizeRect()
{
    if (right < left) {
        std::swap(left, right);
    }
    if (bottom < top) {
        std::swap(top, bottom);
    }
}

tqRect tqRect::IntersectRect(const tq_tagRECT& r) const
{
    const tqRect cut(std::max(left, r.left), std::max(top, r.top), std::min(right, r.right),
                     std::min(bottom, r.bottom));
    return cut.right < cut.left || cut.bottom < cut.top ? tqRect() : cut;
}

tqRect tqRect::UnionRect(const tq_tagRECT& r) const
{
    return tqRect(std::min(left, r.left), std::min(top, r.top), std::max(right, r.right), std::max(bottom, r.bottom));
}

tqRect tqRect::GetCenterRect(int32_t w, int32_t h) const
{
    const int32_t width = std::min(w, Width());
    const int32_t height = std::min(h, Height());
    tqRect centred;
    centred.left = Add(left, static_cast<int32_t>((int64_t{Width()} - width) / 2));
    centred.top = Add(top, static_cast<int32_t>((int64_t{Height()} - height) / 2));
    centred.SetWidth(width);
    centred.SetHeight(height);
    return centred;
}

int tqRect::SubtractRect(tq_tagRECT* out, const tq_tagRECT& sub) const
{
    if (out == nullptr) {
        return 0;
    }
    // Along one axis `sub` must span this rectangle; along the other it must reach one end
    // and start inside, leaving the part before its start (or after its end).
    const bool spansX = sub.left <= left && sub.right >= right;
    const bool spansY = sub.top <= top && sub.bottom >= bottom;
    tqRect part(*this);
    if (spansX && sub.top > top && sub.top <= bottom && sub.bottom >= bottom) {
        part.bottom = sub.top;
    } else if (spansX && sub.bottom < bottom && sub.bottom >= top && sub.top <= top) {
        part.top = sub.bottom;
    } else if (spansY && sub.left > left && sub.left <= right && sub.right >= right) {
        part.right = sub.left;
    } else if (spansY && sub.right < right && sub.right >= left && sub.left <= left) {
        part.left = sub.right;
    } else {
        return 0;
    }
    *out = part;
    return 1;
}
