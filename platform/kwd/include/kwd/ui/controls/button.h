#pragma once

#include <memory>
#include <vector>

#include "kwd/graphics/bitmap.h"
#include "kwd/ui/control.h"
#include "kwd/ui/controls/label.h"

namespace Kwd::Ui::Controls {

enum ButtonStatus {
    BUTTON_STATUS_NORMAL = 0,
    BUTTON_STATUS_DISABLED,
    BUTTON_STATUS_PRESSED,
    BUTTON_STATUS_HIGHLIGHTED
};

// A button: pressed while a finger is on it, it tells its action listeners its action id
// when the finger is lifted over it.
class Button : public Control {
public:
    Button();
    ~Button() override;

    result Construct(const Graphics::Rectangle& rect, const Base::String& text = Base::String());
    result SetText(const Base::String& text);
    Base::String GetText() const { return text_; }
    void SetActionId(int actionId) { actionId_ = actionId; }
    int GetActionId() const { return actionId_; }
    void AddActionEventListener(IActionEventListener& listener);
    void RemoveActionEventListener(IActionEventListener& listener);
    result SetTextSize(int size);
    int GetTextSize() const { return size_; }
    result SetTextHorizontalAlignment(HorizontalAlignment alignment);
    result SetTextVerticalAlignment(VerticalAlignment alignment);
    result SetTextColor(const Graphics::Color& color);
    result SetPressedTextColor(const Graphics::Color& color);
    result SetColor(ButtonStatus status, const Graphics::Color& color);
    // Copies of the pictures: backgrounds stretch over the button, the others are drawn at
    // a point.
    result SetNormalBackgroundBitmap(const Graphics::Bitmap& bitmap);
    result SetPressedBackgroundBitmap(const Graphics::Bitmap& bitmap);
    result SetNormalBitmap(const Graphics::Point& position, const Graphics::Bitmap& bitmap);
    result SetPressedBitmap(const Graphics::Point& position, const Graphics::Bitmap& bitmap);
    ButtonStatus GetButtonStatus() const;

    void Paint(Graphics::Canvas& canvas) override;
    bool HandleTouch(TouchStatus status, const Graphics::Point& position, const Graphics::Point& start) override;
    bool HandleKey(KeyCode key, KeyState state) override;

protected:
    // A finished tap or enter: tells the listeners the action id.
    virtual void Fire();
    void Notify(int actionId);

private:
    Base::String text_;
    int actionId_ = -1;
    int size_ = 32;
    bool pressed_ = false;
    HorizontalAlignment horizontal_ = ALIGNMENT_CENTER;
    VerticalAlignment vertical_ = ALIGNMENT_MIDDLE;
    Graphics::Color text_color_[2]{{255, 255, 255}, {255, 255, 255}};
    Graphics::Color colors_[4];
    std::unique_ptr<Graphics::Bitmap> backgrounds_[2];
    std::unique_ptr<Graphics::Bitmap> bitmaps_[2];
    Graphics::Point bitmapPositions_[2];
    std::vector<IActionEventListener*> listeners_;
};

}  // namespace Kwd::Ui::Controls
