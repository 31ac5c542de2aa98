#include "kwd/ui/controls/label.h"

#include "drawing.h"

namespace Kwd::Ui::Controls {

namespace {

bool ValidStyle(int style)
{
    return style == LABEL_TEXT_STYLE_NORMAL || style == LABEL_TEXT_STYLE_BOLD || style == LABEL_TEXT_STYLE_ITALIC;
}

}  // namespace

Label::Label() = default;
Label::~Label() = default;

result Label::Construct(const Graphics::Rectangle& rect, const Base::String& text)
{
    text_ = text;
    return ConstructControl(rect);
}

result Label::SetText(const Base::String& text)
{
    text_ = text;
    Invalidate(false);
    return E_SUCCESS;
}

result Label::SetTextConfig(int size, LabelTextStyle style)
{
    if (size < 1 || !ValidStyle(style)) {
        return E_INVALID_ARG;
    }
    size_ = size;
    style_ = style;
    Invalidate(false);
    return E_SUCCESS;
}

result Label::SetTextHorizontalAlignment(HorizontalAlignment alignment)
{
    horizontal_ = alignment;
    Invalidate(false);
    return E_SUCCESS;
}

result Label::SetTextVerticalAlignment(VerticalAlignment alignment)
{
    vertical_ = alignment;
    Invalidate(false);
    return E_SUCCESS;
}

result Label::SetTextColor(const Graphics::Color& color)
{
    color_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result Label::SetBackgroundColor(const Graphics::Color& color)
{
    background_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result Label::SetBackgroundBitmap(const Graphics::Bitmap& bitmap)
{
    backgroundBitmap_ = Internal::CopyBitmap(&bitmap);
    Invalidate(false);
    return backgroundBitmap_ ? E_SUCCESS : E_INVALID_ARG;
}

void Label::Paint(Graphics::Canvas& canvas)
{
    Graphics::Rectangle all = canvas.GetBounds();
    if (background_.GetAlpha()) {
        canvas.FillRectangle(background_, all);
    }
    if (backgroundBitmap_) {
        Internal::DrawStretched(canvas, *backgroundBitmap_, all);
    }
    Internal::TextLook look;
    look.size = size_;
    look.style = style_;
    look.color = color_;
    look.horizontal = horizontal_;
    look.vertical = vertical_;
    Internal::DrawTextBox(canvas, text_, Graphics::Rectangle(4, 0, all.width - 8, all.height), look);
}

}  // namespace Kwd::Ui::Controls
