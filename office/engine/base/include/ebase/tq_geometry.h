// The engine's integer points and sizes, and the plain records that cross the drawing
// interfaces. Value types: no heap, no virtual operations.
#pragma once

#include <cstdint>

struct tagBPoint {
    int32_t x;
    int32_t y;
};

// Sub-pixel points of path computations.
struct tagBDPoint {
    double x;
    double y;
};

struct _tagSIZE {
    int32_t cx;
    int32_t cy;
};

struct _TqRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// A 32-bit word packing two signed 16-bit values: the low half first.
inline int32_t PackedLow(uint32_t packed) { return static_cast<int16_t>(packed & 0xffff); }
inline int32_t PackedHigh(uint32_t packed) { return static_cast<int32_t>(packed) >> 16; }

class BPoint {
public:
    // Left unset: every caller assigns before use.
    BPoint() {}  // NOLINT(cppcoreguidelines-pro-type-member-init)
    BPoint(int32_t px, int32_t py) : x(px), y(py) {}
    // Truncated toward zero.
    BPoint(double px, double py) : x(Truncated(px)), y(Truncated(py)) {}
    BPoint(const tagBPoint& p) : x(p.x), y(p.y) {}  // NOLINT(google-explicit-constructor)
    explicit BPoint(const _tagSIZE& s) : x(s.cx), y(s.cy) {}
    explicit BPoint(uint32_t packed) : x(PackedLow(packed)), y(PackedHigh(packed)) {}

    void Move(int32_t dx, int32_t dy)
    {
        x += dx;
        y += dy;
    }
    void Offset(int32_t dx, int32_t dy) { Move(dx, dy); }
    BPoint& operator+=(const BPoint& p)
    {
        Move(p.x, p.y);
        return *this;
    }
    BPoint& operator-=(const BPoint& p)
    {
        Move(-p.x, -p.y);
        return *this;
    }
    BPoint& operator*=(int32_t k)
    {
        x *= k;
        y *= k;
        return *this;
    }
    // Truncating toward zero; k = 0 is the caller's fault.
    BPoint& operator/=(int32_t k)
    {
        x /= k;
        y /= k;
        return *this;
    }
    BPoint& operator=(int32_t v)
    {
        x = y = v;
        return *this;
    }
    bool operator==(const tagBPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const tagBPoint& p) const { return !(*this == p); }
    bool operator==(const BPoint& p) const { return x == p.x && y == p.y; }
    bool operator!=(const BPoint& p) const { return !(*this == p); }
    operator tagBPoint() const { return {x, y}; }  // NOLINT(google-explicit-constructor)

    // Screen sense: IsAbove is true for the larger y.
    bool IsAbove(const BPoint& p) const { return y > p.y; }
    bool IsBelow(const BPoint& p) const { return y < p.y; }
    bool IsLeft(const BPoint& p) const { return x < p.x; }
    bool IsRight(const BPoint& p) const { return x > p.x; }

    int32_t x;
    int32_t y;

private:
    // The conversion of a double to a 32-bit integer, saturated where the host's would be
    // undefined.
    static int32_t Truncated(double v)
    {
        if (!(v > -2147483649.0)) {
            return v != v ? 0 : INT32_MIN;
        }
        return v < 2147483648.0 ? static_cast<int32_t>(v) : INT32_MAX;
    }
};

class BSize {
public:
    BSize() : width(0), height(0) {}
    BSize(int32_t w, int32_t h) : width(w), height(h) {}
    BSize(const _tagSIZE& s) : width(s.cx), height(s.cy) {}  // NOLINT(google-explicit-constructor)
    explicit BSize(const tagBPoint& p) : width(p.x), height(p.y) {}
    explicit BSize(uint32_t packed) : width(PackedLow(packed)), height(PackedHigh(packed)) {}

    bool operator!=(const _tagSIZE& s) const { return width != s.cx || height != s.cy; }

    int32_t width;
    int32_t height;
};

struct BPairPoint {
    BPairPoint() = default;
    BPairPoint(int32_t a, int32_t b) : first(a), second(b) {}
    int32_t first = 0;
    int32_t second = 0;
};

struct BPairSize {
    BPairSize() = default;
    BPairSize(int32_t a, int32_t b) : first(a), second(b) {}
    int32_t first = 0;
    int32_t second = 0;
};
