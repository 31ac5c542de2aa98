// The width of a text in the bubbles' font of size 30, as the platform measures it: the tests
// compare geometry with it rather than with fixed pixels.
#pragma once

#include <string>

#include "kwd/base/string.h"
#include "kwd/graphics/font.h"

namespace im::test {

inline int BubbleTextWidth(const std::u16string& text)
{
    Kwd::Graphics::Font font;
    font.Construct(Kwd::Graphics::FONT_STYLE_PLAIN, 30);
    Kwd::Graphics::Dimension dim;
    font.GetTextExtent(Kwd::Base::String(text), static_cast<int>(text.size()), dim);
    return dim.width;
}

}  // namespace im::test
