#include "kwd/ui/controls/text_box.h"

#include <algorithm>

#include "metrics.h"
#include "drawing.h"

namespace Kwd::Ui::Controls {

using Graphics::Rectangle;

namespace {

constexpr int kPadding = 10;

int LineHeight(int size) { return size + size / 4; }

}  // namespace

TextBox::TextBox() = default;
TextBox::~TextBox() = default;

result TextBox::Construct(const Rectangle& rect, TextBoxBorder border)
{
    border_ = border;
    return ConstructControl(rect);
}

result TextBox::SetText(const Base::String& text)
{
    text_ = text;
    scroll_ = 0;
    Invalidate(false);
    return E_SUCCESS;
}

result TextBox::SetTextSize(int size)
{
    if (size < 1) {
        return E_INVALID_ARG;
    }
    size_ = size;
    Invalidate(false);
    return E_SUCCESS;
}

result TextBox::SetTextColor(const Graphics::Color& color)
{
    color_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result TextBox::SetBackgroundColor(const Graphics::Color& color)
{
    background_ = color;
    Invalidate(false);
    return E_SUCCESS;
}

result TextBox::SetAutoLinkMask(unsigned long autoLinks)
{
    autoLinks_ = autoLinks;
    return E_SUCCESS;
}

int TextBox::GetLineCount() const { return Internal::CountTextLines(text_, GetWidth() - 2 * kPadding, size_); }

bool TextBox::HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start)
{
    if (status == TOUCH_PRESSED) {
        dragBase_ = scroll_;
    } else if (status == TOUCH_MOVED) {
        int content = GetLineCount() * LineHeight(size_) + 2 * kPadding;
        scroll_ = std::clamp(dragBase_ - (position.y - start.y), 0, std::max(0, content - GetHeight()));
        Invalidate(false);
    }
    return true;
}

void TextBox::Paint(Graphics::Canvas& canvas)
{
    Rectangle all = canvas.GetBounds();
    if (background_.GetAlpha()) {
        canvas.FillRectangle(background_, all);
    }
    if (border_ == TEXT_BOX_BORDER_ROUNDED) {
        canvas.SetForegroundColor(Metrics::kListDivider);
        canvas.SetLineWidth(2);
        canvas.DrawRoundRectangle(all, Graphics::Dimension(12, 12));
    }
    Internal::TextLook look;
    look.size = size_;
    look.color = color_;
    look.vertical = ALIGNMENT_TOP;
    // Laid out whole, so scrolling shows the lines below instead of an ellipsis.
    int content = GetLineCount() * LineHeight(size_) + LineHeight(size_);
    Graphics::Canvas inner;
    Internal::SubCanvas(canvas, Rectangle(kPadding, kPadding, all.width - 2 * kPadding, all.height - 2 * kPadding),
                        inner);
    Internal::DrawTextBox(inner, text_, Rectangle(0, -scroll_, all.width - 2 * kPadding, content), look);
}

CustomControlBase::CustomControlBase() = default;
CustomControlBase::~CustomControlBase() = default;

result CustomControlBase::Construct(const Rectangle& rect, const Base::String&) { return ConstructControl(rect); }

}  // namespace Kwd::Ui::Controls
