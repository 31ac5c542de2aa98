#pragma once

#include "kwd/base/string.h"
#include "kwd/graphics/geometry.h"
#include "kwd/result.h"

namespace Kwd::Graphics {

enum FontStyle {
    FONT_STYLE_MIN = 0,
    FONT_STYLE_PLAIN = 1,
    FONT_STYLE_BOLD = 2,
    FONT_STYLE_ITALIC = 4,
    FONT_STYLE_MAX = 0xFF
};

// A font of the platform's face (Latin, Greek, Cyrillic, Hebrew and Arabic from one face,
// Hangul from another) at a size in pixels.
class Font : public Base::Object {
public:
    Font() = default;
    ~Font() override = default;

    // E_INVALID_ARG for a size below 1 or above 512, or a style without a known bit.
    result Construct(int style, int size);
    result Construct(const Font& other);
    bool IsConstructed() const { return size_ > 0; }

    // The extent of the first `length` characters drawn in one line.
    result GetTextExtent(const Base::String& text, int length, Dimension& dim) const;
    int GetSize() const { return size_; }
    int GetStyle() const { return style_; }
    int GetAscender() const;
    int GetDescender() const;
    int GetMaxHeight() const;
    bool IsBold() const { return (style_ & FONT_STYLE_BOLD) != 0; }
    bool IsItalic() const { return (style_ & FONT_STYLE_ITALIC) != 0; }
    bool IsPlain() const { return !IsBold() && !IsItalic(); }

private:
    int style_ = FONT_STYLE_PLAIN;
    int size_ = 0;
};

}  // namespace Kwd::Graphics
