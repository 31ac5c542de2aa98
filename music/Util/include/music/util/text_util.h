#pragma once

#include "kwd/graphics/canvas.h"
#include "kwd/graphics/enriched_text.h"

// Measuring texts and drawing them into a canvas through the platform's rich-text box.
namespace Util {

bool GetTextExtent(int fontSize, const Kwd::Base::String& text, Kwd::Graphics::Dimension& size, int fontStyle = 1);
// The app's own count of the lines of a text wrapped by words at `width`; `widest` (when
// not null) takes the widest line. At least 1.
int GetTextLineCount(int fontSize, int width, Kwd::Base::String text, int fontStyle, int* widest);
// The platform's count of the lines of a text laid out in a width x height box. At least 1.
int GetTextLineCount(int fontSize, int width, Kwd::Base::String text, Kwd::Graphics::TextWrapStyle wrap, int fontStyle,
                     int height);
// A run in a plain font of `fontSize`; `size` takes its one-line extent. The caller's.
Kwd::Graphics::TextElement* CreateTextElement(Kwd::Base::String text, int fontSize, const Kwd::Graphics::Color& color,
                                              Kwd::Graphics::Dimension& size);
void DeleteTextElements(Kwd::Graphics::TextElement** elements, int count);
// A width or height of 0 takes the text's own. False for no canvas or an empty text.
bool DrawText(Kwd::Graphics::Canvas* canvas, int x, int y, const Kwd::Base::String& text, int fontSize,
              const Kwd::Graphics::Color& color, int width, int height,
              Kwd::Graphics::TextHorizontalAlignment horizontal, Kwd::Graphics::TextVerticalAlignment vertical,
              Kwd::Graphics::TextWrapStyle wrap, bool abbreviate);
// The text cut to the longest beginning that fits `width` (in a font 4 larger, style 2), with
// "..." after it; unchanged when it fits.
Kwd::Base::String CutString(const Kwd::Base::String& text, int width, int fontSize);

}  // namespace Util
