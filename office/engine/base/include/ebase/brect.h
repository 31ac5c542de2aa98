// The engine's inclusive integer rectangle: it covers the columns left to right and the
// rows top to bottom, both ends included, and is empty when right or bottom holds the
// marker -32767. Only right and bottom are ever tested against the marker.
#pragma once

#include "ebase/tq_geometry.h"

constexpr int32_t kBRectEmpty = -32767;

class BRect {
public:
    BRect() { init1(); }
    explicit BRect(const BRect* r) { init2(r); }
    BRect(const _TqRect& r) : left(r.left), top(r.top), right(r.right), bottom(r.bottom) {}  // NOLINT
    BRect(const BPoint& topLeft, const BPoint& bottomRight) { init3(topLeft, bottomRight); }
    BRect(int32_t l, int32_t t, int32_t r, int32_t b) { init4(l, t, r, b); }
    BRect(const BPoint& origin, const BSize& size) { init5(origin, size); }

    BRect& init1() { return init4(0, 0, kBRectEmpty, kBRectEmpty); }
    BRect& init2(const BRect* r) { return init4(r->left, r->top, r->right, r->bottom); }
    BRect& init3(const BPoint& topLeft, const BPoint& bottomRight)
    {
        return init4(topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    }
    BRect& init4(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        left = l;
        top = t;
        right = r;
        bottom = b;
        return *this;
    }
    // A width or height of 0 gives the marker.
    BRect& init5(const BPoint& origin, const BSize& size);
    BRect& CopyRect(const BRect& r) { return init2(&r); }
    BRect& CopyRect(const BRect* r) { return init2(r); }
    BRect& operator=(const _TqRect& r) { return init4(r.left, r.top, r.right, r.bottom); }
    operator _TqRect() const { return {left, top, right, bottom}; }  // NOLINT(google-explicit-constructor)

    bool IsEmpty() const { return right == kBRectEmpty || bottom == kBRectEmpty; }
    // Inclusive: right - left + 1, or - 1 for a reversed rectangle; 0 for the marker.
    int32_t GetWidth() const { return Extent(left, right); }
    int32_t GetHeight() const { return Extent(top, bottom); }
    BPoint TopLeft() const { return {left, top}; }
    BPoint TopRight() const { return {RightOrLeft(), top}; }
    BPoint BottomLeft() const { return {left, BottomOrTop()}; }
    BPoint BottomRight() const { return {RightOrLeft(), BottomOrTop()}; }
    BPoint Center() const;
    BPoint TopCenter() const;
    BPoint BottomCenter() const;
    BPoint LeftCenter() const;
    BPoint RightCenter() const;

    bool operator==(const BRect& r) const { return EqualRect(r); }
    bool operator!=(const BRect& r) const { return !EqualRect(r); }
    bool EqualRect(const BRect& r) const
    {
        return left == r.left && top == r.top && right == r.right && bottom == r.bottom;
    }
    bool EqualRect(const _TqRect* r) const { return EqualRect(BRect(*r)); }
    // Rectangles that share only an edge column or row intersect.
    bool IsIntersect(const BRect* r) const;
    bool IsInside(const BRect& r) const
    {
        return r.left >= left && r.right <= right && r.top >= top && r.bottom <= bottom;
    }
    bool IsInside(const BPoint& p) const { return ptInRect(p); }
    // Right and bottom edges included.
    bool ptInRect(int32_t x, int32_t y) const { return left <= x && x <= right && top <= y && y <= bottom; }
    bool ptInRect(const BPoint& p) const { return ptInRect(p.x, p.y); }
    // Right and bottom edges excluded: the hit tests of regions.
    bool PtInRect(int32_t x, int32_t y) const { return left <= x && x < right && top <= y && y < bottom; }
    bool PtInRect(const BPoint& p) const { return PtInRect(p.x, p.y); }

    // Moves: right and bottom keep the marker.
    BRect& Move(int32_t dx, int32_t dy);
    BRect& Move(const BPoint& d) { return Move(d.x, d.y); }
    BRect& operator+=(const BPoint& d) { return Move(d.x, d.y); }
    BRect& operator-=(const BPoint& d) { return Move(-d.x, -d.y); }
    BRect& SetPos(const BPoint& p);
    BRect& InflateRect(int32_t dx, int32_t dy) { return InflateRect(dx, dy, dx, dy); }
    BRect& InflateRect(int32_t l, int32_t t, int32_t r, int32_t b)
    {
        return init4(left - l, top - t, right + r, bottom + b);
    }
    BRect& InflateRect(const BRect* d) { return InflateRect(d->left, d->top, d->right, d->bottom); }
    BRect& NormalizeRect();
    BRect& unionBoundaryRect(int32_t x, int32_t y);
    // Neither tests for the marker or an empty result.
    BRect& Union(const BRect& r);
    BRect& Intersection(const BRect& r);
    BRect GetUnion(const BRect& r) const { return BRect(*this).Union(r); }
    BRect GetIntersection(const BRect& r) const { return BRect(*this).Intersection(r); }
    // An inverted result becomes the default empty rectangle; true when not empty.
    bool IntersectRect(const BRect& a, const BRect& b);
    bool IntersectRect(const BRect* a, const BRect* b) { return IntersectRect(*a, *b); }
    // Strict: true only for a positive extent both ways, else all four values 0.
    bool IntersectRectEx(const BRect& a, const BRect& b);
    bool UnionRect(const BRect& a, const BRect& b);
    bool UnionRect(const BRect* a, const BRect* b) { return UnionRect(*a, *b); }
    // The part of a that b does not cover, where that part is a rectangle; the shared edge
    // stays. False when b cuts a into more than one piece.
    bool SubtractRect(const BRect& a, const BRect& b);

    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;

private:
    static int32_t Extent(int32_t from, int32_t to);
    int32_t RightOrLeft() const { return right == kBRectEmpty ? left : right; }
    int32_t BottomOrTop() const { return bottom == kBRectEmpty ? top : bottom; }
};
