#pragma once

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/label.h"

namespace Kwd::Ui::Internal {

struct TextLook {
    int size = 32;
    int style = 1;
    Graphics::Color color{255, 255, 255};
    Controls::HorizontalAlignment horizontal = Controls::ALIGNMENT_LEFT;
    Controls::VerticalAlignment vertical = Controls::ALIGNMENT_MIDDLE;
    bool wrap = true;
};

// Text laid out in a box of a canvas: wrapped at words (or kept on one line), aligned, and
// cut with an ellipsis where it does not fit. Every control's text is drawn here.
void DrawTextBox(Graphics::Canvas& canvas, const Base::String& text, const Graphics::Rectangle& box,
                 const TextLook& look);
// How many lines the text takes wrapped in `width`.
int CountTextLines(const Base::String& text, int width, int size);
// A copy of a picture, or null for none.
std::unique_ptr<Graphics::Bitmap> CopyBitmap(const Graphics::Bitmap* bitmap);
// A picture over a rectangle: a nine-patch one by its marks, another stretched.
void DrawStretched(Graphics::Canvas& canvas, const Graphics::Bitmap& bitmap, const Graphics::Rectangle& rect);

// A canvas over `rect` of another canvas (its origin at the rectangle), clipped to both.
void SubCanvas(const Graphics::Canvas& parent, const Graphics::Rectangle& rect, Graphics::Canvas& out);

}  // namespace Kwd::Ui::Internal
