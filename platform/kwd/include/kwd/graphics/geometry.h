#pragma once

#include <cstdint>

#include "kwd/base/object.h"

namespace Kwd::Graphics {

class Point {
public:
    Point() = default;
    Point(int px, int py) : x(px), y(py) {}
    void SetPosition(int px, int py) { x = px, y = py; }
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    int x = 0;
    int y = 0;
};

class Dimension {
public:
    Dimension() = default;
    Dimension(int w, int h) : width(w), height(h) {}
    void SetSize(int w, int h) { width = w, height = h; }
    bool operator==(const Dimension& other) const { return width == other.width && height == other.height; }
    int width = 0;
    int height = 0;
};

class Rectangle {
public:
    Rectangle() = default;
    Rectangle(int px, int py, int w, int h) : x(px), y(py), width(w), height(h) {}
    void SetBounds(int px, int py, int w, int h) { x = px, y = py, width = w, height = h; }
    void SetPosition(int px, int py) { x = px, y = py; }
    void SetSize(int w, int h) { width = w, height = h; }
    // Edges in long long: a rectangle may reach past the end of int.
    bool Contains(const Point& p) const
    {
        return p.x >= x && p.y >= y && p.x < static_cast<long long>(x) + width &&
               p.y < static_cast<long long>(y) + height;
    }
    bool IsEmpty() const { return width <= 0 || height <= 0; }
    // The overlap of both, empty (0 x 0) when they do not meet.
    Rectangle GetIntersection(const Rectangle& other) const;
    bool operator==(const Rectangle& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// A colour with alpha; 0xAARRGGBB as a 32-bit value.
class Color : public Base::Object {
public:
    Color() = default;
    Color(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF) : r_(r), g_(g), b_(b), a_(a) {}
    // `hasAlpha` false takes the value as 0xRRGGBB, opaque.
    explicit Color(std::uint32_t argb, bool hasAlpha = true);

    std::uint8_t GetRed() const { return r_; }
    std::uint8_t GetGreen() const { return g_; }
    std::uint8_t GetBlue() const { return b_; }
    std::uint8_t GetAlpha() const { return a_; }
    void SetColorComponents(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 0xFF)
    {
        r_ = r, g_ = g, b_ = b, a_ = a;
    }
    std::uint32_t GetRGB32() const;
    void SetRGB32(std::uint32_t argb, bool hasAlpha = false);
    bool operator==(const Color& other) const { return GetRGB32() == other.GetRGB32(); }
    bool Equals(const Base::Object& other) const override;
    int GetHashCode() const override { return static_cast<int>(GetRGB32()); }

    static const Color COLOR_BLACK;
    static const Color COLOR_WHITE;
    static const Color COLOR_GREY;
    static const Color COLOR_RED;
    static const Color COLOR_GREEN;
    static const Color COLOR_BLUE;

private:
    std::uint8_t r_ = 0, g_ = 0, b_ = 0, a_ = 0xFF;
};

}  // namespace Kwd::Graphics
