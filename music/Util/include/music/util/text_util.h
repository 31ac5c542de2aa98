#pragma once

#include <memory>
#include <string>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/graphics/canvas.h"
#include "kwd/graphics/enriched_text.h"

// Measuring texts and drawing them into a canvas through the platform's rich-text box.
namespace Util {

// One run of a text of several runs.
struct TextInfo {
    Kwd::Base::String text;
    int fontSize = 0;
    Kwd::Graphics::Color color;
};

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
// Two texts, each in its size and colour, in one box; a width of 0 takes their sum, a height of
// 0 the larger height.
bool DrawText(Kwd::Graphics::Canvas* canvas, int x, int y, const Kwd::Base::String& first, int firstSize,
              const Kwd::Graphics::Color& firstColor, const Kwd::Base::String& second, int secondSize,
              const Kwd::Graphics::Color& secondColor, int width, int height,
              Kwd::Graphics::TextHorizontalAlignment horizontal, Kwd::Graphics::TextVerticalAlignment vertical,
              Kwd::Graphics::TextWrapStyle wrap, bool abbreviate);
// Runs in one box; a width of 0 takes the last run's, a height of 0 the largest.
bool DrawText(Kwd::Graphics::Canvas* canvas, int x, int y, const TextInfo* runs, int count, int width, int height,
              Kwd::Graphics::TextHorizontalAlignment horizontal, Kwd::Graphics::TextVerticalAlignment vertical,
              Kwd::Graphics::TextWrapStyle wrap, bool abbreviate);
// A width x height picture of the text over a background picture (stretched) or colour; the
// caller's. Null when the canvas cannot be made.
Kwd::Graphics::Bitmap* CreateTextBitmap(const Kwd::Base::String& text, int fontSize, const Kwd::Graphics::Color& color,
                                        int width, int height, const Kwd::Graphics::Bitmap* background,
                                        const Kwd::Graphics::Color* backgroundColor,
                                        Kwd::Graphics::TextHorizontalAlignment horizontal,
                                        Kwd::Graphics::TextVerticalAlignment vertical,
                                        Kwd::Graphics::TextWrapStyle wrap, bool abbreviate);
Kwd::Graphics::Bitmap* CreateTextBitmapwithMargin(const Kwd::Base::String& text, int fontSize,
                                                  const Kwd::Graphics::Color& color, int width, int height, int marginX,
                                                  int marginY, const Kwd::Graphics::Bitmap* background,
                                                  const Kwd::Graphics::Color* backgroundColor,
                                                  Kwd::Graphics::TextHorizontalAlignment horizontal,
                                                  Kwd::Graphics::TextVerticalAlignment vertical,
                                                  Kwd::Graphics::TextWrapStyle wrap, bool abbreviate);
// Search results with the words of the search text shown in green (any letter case).
Kwd::Graphics::Bitmap* getArtistHLBitmap(const Kwd::Base::String& search, const Kwd::Base::String& artist,
                                         int fontSize);
Kwd::Graphics::Bitmap* getAlbumTrackHLBitmap(const Kwd::Base::String& search, const Kwd::Base::String& first,
                                             int firstSize, const Kwd::Base::String& second, int secondSize);
Kwd::Graphics::Bitmap* get2LineHLBitmapSized(const Kwd::Base::String& search, const Kwd::Base::String& first,
                                             int firstSize, const Kwd::Base::String& second, int secondSize, int width,
                                             int height);
// Runs drawn in order in one width x height box with its top left at (x, y).
bool DrawRuns(Kwd::Graphics::Canvas& canvas, int x, int y,
              const std::vector<std::unique_ptr<Kwd::Graphics::TextElement>>& runs, int width, int height,
              Kwd::Graphics::TextHorizontalAlignment horizontal, Kwd::Graphics::TextVerticalAlignment vertical,
              Kwd::Graphics::TextWrapStyle wrap, bool abbreviate);
// A text's words split at blanks and line feeds, at most `limit`.
std::vector<std::wstring> Words(const Kwd::Base::String& text, std::size_t limit);
// The text cut to the longest beginning that fits `width` (in a font 4 larger, style 2), with
// "..." after it; unchanged when it fits.
Kwd::Base::String CutString(const Kwd::Base::String& text, int width, int fontSize);

}  // namespace Util
