#include "kwd/graphics/geometry.h"

#include <algorithm>
#include <limits>

namespace Kwd::Graphics {

Rectangle Rectangle::GetIntersection(const Rectangle& other) const
{
    // Far edges in long long: either rectangle may reach past the end of int.
    auto end = [](int start, int length) { return static_cast<long long>(start) + length; };
    int left = std::max(x, other.x), top = std::max(y, other.y);
    long long right = std::min(end(x, width), end(other.x, other.width));
    long long bottom = std::min(end(y, height), end(other.y, other.height));
    if (right <= left || bottom <= top) {
        return Rectangle();
    }
    // Wider than int only when both are: then clamped.
    auto length = [](long long from, long long to) {
        return static_cast<int>(std::min<long long>(to - from, std::numeric_limits<int>::max()));
    };
    return Rectangle(left, top, length(left, right), length(top, bottom));
}

const Color Color::COLOR_BLACK(0, 0, 0);
const Color Color::COLOR_WHITE(255, 255, 255);
const Color Color::COLOR_GREY(128, 128, 128);
const Color Color::COLOR_RED(255, 0, 0);
const Color Color::COLOR_GREEN(0, 255, 0);
const Color Color::COLOR_BLUE(0, 0, 255);

Color::Color(std::uint32_t argb, bool hasAlpha) { SetRGB32(argb, hasAlpha); }

std::uint32_t Color::GetRGB32() const
{
    return (static_cast<std::uint32_t>(a_) << 24) | (static_cast<std::uint32_t>(r_) << 16) |
           (static_cast<std::uint32_t>(g_) << 8) | b_;
}

void Color::SetRGB32(std::uint32_t argb, bool hasAlpha)
{
    a_ = hasAlpha ? static_cast<std::uint8_t>(argb >> 24) : 0xFF;
    r_ = static_cast<std::uint8_t>(argb >> 16);
    g_ = static_cast<std::uint8_t>(argb >> 8);
    b_ = static_cast<std::uint8_t>(argb);
}

bool Color::Equals(const Base::Object& other) const
{
    const auto* color = dynamic_cast<const Color*>(&other);
    return color && *color == *this;
}

}  // namespace Kwd::Graphics
