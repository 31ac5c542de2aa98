// Points, sizes and rectangles of the component layer. A rectangle has inclusive corners:
// its right and bottom coordinates belong to it. Arithmetic wraps at 32 bits as the phone's does.
#pragma once

#include <cstdint>

struct tq_tagPOINT {
    int32_t x;
    int32_t y;
};

struct tq_tagSIZE {
    int32_t cx;
    int32_t cy;
};

struct tq_tagRECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

namespace tqgeometry {
// a + b and a - b with the phone's wrap-around.
constexpr int32_t Add(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t Sub(int32_t a, int32_t b)
{
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
}  // namespace tqgeometry

class tqRect;

class tqPoint : public tq_tagPOINT {
public:
    constexpr tqPoint() : tq_tagPOINT{0, 0} {}
    constexpr tqPoint(int32_t px, int32_t py) : tq_tagPOINT{px, py} {}
    constexpr tqPoint(const tq_tagPOINT& p) : tq_tagPOINT(p) {}

    void Offset(int32_t dx, int32_t dy);
    void Offset(const tq_tagPOINT& p) { Offset(p.x, p.y); }
    void Offset(const tq_tagSIZE& s) { Offset(s.cx, s.cy); }
    tqPoint& operator+=(const tq_tagSIZE& s);
    tqPoint& operator-=(const tq_tagSIZE& s);
    tqPoint& operator+=(const tq_tagPOINT& p);
    tqPoint& operator-=(const tq_tagPOINT& p);
    bool operator==(const tq_tagPOINT& p) const { return x == p.x && y == p.y; }
    bool operator!=(const tq_tagPOINT& p) const { return !(*this == p); }
    tqPoint operator+(const tq_tagSIZE& s) const;
    tqPoint operator-(const tq_tagSIZE& s) const;
    tqPoint operator+(const tq_tagPOINT& p) const;
    tqPoint operator-(const tq_tagPOINT& p) const;
    tqRect operator+(const tq_tagRECT* r) const;
    tqRect operator-(const tq_tagRECT* r) const;
};

class tqSize : public tq_tagSIZE {
public:
    constexpr tqSize() : tq_tagSIZE{0, 0} {}
    constexpr tqSize(int32_t w, int32_t h) : tq_tagSIZE{w, h} {}
    constexpr tqSize(const tq_tagSIZE& s) : tq_tagSIZE(s) {}

    bool operator==(const tq_tagSIZE& s) const { return cx == s.cx && cy == s.cy; }
    bool operator!=(const tq_tagSIZE& s) const { return !(*this == s); }
    tqSize& operator+=(const tq_tagSIZE& s);
    tqSize& operator-=(const tq_tagSIZE& s);
    tqSize operator+(const tq_tagSIZE& s) const;
    tqSize operator-(const tq_tagSIZE& s) const;
    tqPoint operator+(const tq_tagPOINT& p) const;
    tqPoint operator-(const tq_tagPOINT& p) const;
    tqRect operator+(const tq_tagRECT* r) const;
    tqRect operator-(const tq_tagRECT* r) const;
};

class tqRect : public tq_tagRECT {
public:
    constexpr tqRect() : tq_tagRECT{0, 0, 0, 0} {}
    constexpr tqRect(int32_t l, int32_t t, int32_t r, int32_t b) : tq_tagRECT{l, t, r, b} {}
    constexpr tqRect(const tq_tagRECT& r) : tq_tagRECT(r) {}
    explicit tqRect(const tq_tagRECT* r) : tq_tagRECT(r != nullptr ? *r : tq_tagRECT{0, 0, 0, 0}) {}
    tqRect(const tq_tagPOINT& topLeft, const tq_tagSIZE& size);
    constexpr tqRect(const tq_tagPOINT& topLeft, const tq_tagPOINT& bottomRight)
        : tq_tagRECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y}
    {}

    tqRect& operator=(const tq_tagRECT& r);
    void CopyRect(const tq_tagRECT* r);
    void SetRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void SetRect(const tq_tagPOINT& topLeft, const tq_tagPOINT& bottomRight);
    void SetRectEmpty() { SetRect(0, 0, 0, 0); }
    int32_t Width() const { return tqgeometry::Add(tqgeometry::Sub(right, left), 1); }
    int32_t Height() const { return tqgeometry::Add(tqgeometry::Sub(bottom, top), 1); }
    void SetWidth(int32_t w) { right = tqgeometry::Sub(tqgeometry::Add(left, w), 1); }
    void SetHeight(int32_t h) { bottom = tqgeometry::Sub(tqgeometry::Add(top, h), 1); }
    tqSize Size() const { return tqSize(Width(), Height()); }
    tqPoint TopLeft() const { return tqPoint(left, top); }
    tqPoint BottomRight() const { return tqPoint(right, bottom); }
    tqPoint CenterPoint() const;
    void SwapLeftRight() { SwapLeftRight(this); }
    static void SwapLeftRight(tq_tagRECT* r);
    bool IsRectEmpty() const { return right <= left || bottom <= top; }
    bool IsRectZero() const;
    bool PtInRect(const tq_tagPOINT& p) const { return left <= p.x && p.x <= right && top <= p.y && p.y <= bottom; }
    bool EqualRect(const tq_tagRECT* r) const;
    bool operator==(const tq_tagRECT& r) const { return EqualRect(&r); }
    bool operator!=(const tq_tagRECT& r) const { return !EqualRect(&r); }
    void InflateRect(int32_t dx, int32_t dy) { InflateRect(dx, dy, dx, dy); }
    void InflateRect(const tq_tagSIZE& s) { InflateRect(s.cx, s.cy); }
    void InflateRect(const tq_tagRECT* r);
    void InflateRect(int32_t l, int32_t t, int32_t r, int32_t b);
    void DeflateRect(int32_t dx, int32_t dy) { DeflateRect(dx, dy, dx, dy); }
    void DeflateRect(const tq_tagSIZE& s) { DeflateRect(s.cx, s.cy); }
    void DeflateRect(const tq_tagRECT* r);
    void DeflateRect(int32_t l, int32_t t, int32_t r, int32_t b);
    tqRect& operator+=(const tq_tagRECT* r);
    tqRect& operator-=(const tq_tagRECT* r);
    void OffsetRect(int32_t dx, int32_t dy);
    void OffsetRect(const tq_tagPOINT& p) { OffsetRect(p.x, p.y); }
    tqRect& operator+=(const tq_tagPOINT& p);
    tqRect& operator-=(const tq_tagPOINT& p);
    tqRect& operator+=(const tq_tagSIZE& s);
    tqRect& operator-=(const tq_tagSIZE& s);
    void NormalizeRect();
    tqRect IntersectRect(const tq_tagRECT& r) const;
    tqRect UnionRect(const tq_tagRECT& r) const;
    tqRect GetCenterRect(int32_t w, int32_t h) const;
    // 1 with the part of this rectangle on one side of `sub` in `out`, when `sub` spans it
    // from edge to edge along one axis and cuts it along the other; else 0.
    int SubtractRect(tq_tagRECT* out, const tq_tagRECT& sub) const;

    operator tq_tagRECT*() { return this; }
    operator const tq_tagRECT*() const { return this; }
};
