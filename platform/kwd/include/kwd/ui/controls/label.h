#pragma once

#include <memory>

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/control.h"

namespace Kwd::Ui::Controls {

enum HorizontalAlignment { ALIGNMENT_LEFT = 0, ALIGNMENT_CENTER = 1, ALIGNMENT_RIGHT = 2 };
enum VerticalAlignment { ALIGNMENT_TOP = 0, ALIGNMENT_MIDDLE = 1, ALIGNMENT_BOTTOM = 2 };
// The font styles of a control's text (those of Graphics::FontStyle).
enum LabelTextStyle { LABEL_TEXT_STYLE_NORMAL = 1, LABEL_TEXT_STYLE_BOLD = 2, LABEL_TEXT_STYLE_ITALIC = 4 };

// Text over a colour or a picture: wrapped at words within the label and cut with an
// ellipsis when it does not fit.
class Label : public Control {
public:
    Label();
    ~Label() override;

    result Construct(const Graphics::Rectangle& rect, const Base::String& text);
    result SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    // E_INVALID_ARG for a size below 1 or an unknown style.
    result SetTextConfig(int size, LabelTextStyle style);
    int GetTextSize() const { return size_; }
    LabelTextStyle GetTextStyle() const { return style_; }
    result SetTextHorizontalAlignment(HorizontalAlignment alignment);
    result SetTextVerticalAlignment(VerticalAlignment alignment);
    HorizontalAlignment GetTextHorizontalAlignment() const { return horizontal_; }
    VerticalAlignment GetTextVerticalAlignment() const { return vertical_; }
    result SetTextColor(const Graphics::Color& color);
    Graphics::Color GetTextColor() const { return color_; }
    result SetBackgroundColor(const Graphics::Color& color);
    Graphics::Color GetBackgroundColor() const { return background_; }
    // A copy of the picture, stretched over the label (a nine-patch one by its marks).
    result SetBackgroundBitmap(const Graphics::Bitmap& bitmap);

    void Paint(Graphics::Canvas& canvas) override;

private:
    Base::String text_;
    int size_ = 32;
    LabelTextStyle style_ = LABEL_TEXT_STYLE_NORMAL;
    HorizontalAlignment horizontal_ = ALIGNMENT_LEFT;
    VerticalAlignment vertical_ = ALIGNMENT_MIDDLE;
    Graphics::Color color_{255, 255, 255};
    Graphics::Color background_{0, 0, 0, 0};
    std::unique_ptr<Graphics::Bitmap> backgroundBitmap_;
};

}  // namespace Kwd::Ui::Controls
