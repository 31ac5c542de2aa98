#include "yx/api/wide_text.h"

#include <string>

namespace yx::api {
namespace {

bool isHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Calls `emit` with each code point; a lone surrogate passes as itself.
template <typename Emit>
void forEachCodePoint(const YxString& text, Emit emit)
{
    if (text.isNull())
        return;
    const char16_t* units = text.c_str();
    const uint32_t length = text.length();
    for (uint32_t i = 0; i < length; ++i) {
        const char16_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < length && isLowSurrogate(units[i + 1])) {
            emit(0x10000 + ((static_cast<uint32_t>(unit) - 0xD800) << 10) + (units[i + 1] - 0xDC00));
            ++i;
        } else {
            emit(unit);
        }
    }
}

}  // namespace

YxString fromWide(const wchar_t* text)
{
    if (!text)
        return YxString(YxObject());
    std::u16string units;
    for (; *text; ++text) {
        const uint32_t point = static_cast<uint32_t>(*text);
        if (point >= 0x10000 && point <= 0x10FFFF) {
            units.push_back(static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10)));
            units.push_back(static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF)));
        } else {
            // Past the last plane there is no UTF-16 form: the replacement character stands in.
            units.push_back(point > 0x10FFFF ? u'\uFFFD' : static_cast<char16_t>(point));
        }
    }
    return YxString(units.c_str(), static_cast<int32_t>(units.size()));
}

std::size_t wideLength(const YxString& text)
{
    std::size_t count = 0;
    forEachCodePoint(text, [&](uint32_t) { ++count; });
    return count;
}

void toWide(const YxString& text, wchar_t* buffer)
{
    forEachCodePoint(text, [&](uint32_t point) { *buffer++ = static_cast<wchar_t>(point); });
    *buffer = 0;
}

}  // namespace yx::api
