#pragma once

#include "kwd/ui/control.h"

namespace Kwd::Ui::Controls {

enum TextBoxBorder { TEXT_BOX_BORDER_NONE = 0, TEXT_BOX_BORDER_ROUNDED = 1 };

// Read-only text over lines, wrapped at words; a drag scrolls what does not fit.
class TextBox : public Control {
public:
    TextBox();
    ~TextBox() override;
    result Construct(const Graphics::Rectangle& rect, TextBoxBorder border = TEXT_BOX_BORDER_ROUNDED);
    result SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    result SetTextSize(int size);
    int GetTextSize() const { return size_; }
    result SetTextColor(const Graphics::Color& color);
    result SetBackgroundColor(const Graphics::Color& color);
    // Links in the text are not detected here; the mask is kept for the caller.
    result SetAutoLinkMask(unsigned long autoLinks);
    int GetLineCount() const;

    void Paint(Graphics::Canvas& canvas) override;
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    bool TakesDrag() const override { return true; }

private:
    Base::String text_;
    TextBoxBorder border_ = TEXT_BOX_BORDER_ROUNDED;
    int size_ = 30;
    Graphics::Color color_{255, 255, 255};
    Graphics::Color background_{0, 0, 0, 0};
    unsigned long autoLinks_ = 0;
    int scroll_ = 0;
    int dragBase_ = 0;
};

// The base of controls an application draws itself in OnDraw.
class CustomControlBase : public Control {
public:
    ~CustomControlBase() override;

protected:
    CustomControlBase();
    result Construct(const Graphics::Rectangle& rect, const Base::String& type = Base::String());
};

}  // namespace Kwd::Ui::Controls

namespace Kwd::Ui {
using Controls::CustomControlBase;
}
