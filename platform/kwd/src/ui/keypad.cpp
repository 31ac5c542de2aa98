#include "keypad.h"

#include "kwd/graphics/font.h"
#include "metrics.h"
#include "screen.h"

namespace Kwd::Ui::Internal {

namespace {

constexpr const char* kRows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};

}  // namespace

void Keypad::Open(TextTarget& target)
{
    if (target_ == &target) {
        return;
    }
    Close();
    Control& control = target.TargetControl();
    auto alive = control.AliveToken();
    target.KeypadWillOpen();
    if (alive.expired()) {
        return;
    }
    target_ = &target;
    Screen::Get().RequestRedraw();
    target.KeypadOpened();
}

void Keypad::Close()
{
    TextTarget* target = target_;
    if (!target) {
        return;
    }
    target_ = nullptr;
    Screen::Get().RequestRedraw();
    target->KeypadClosed();
}

void Keypad::Forget(const Control& control)
{
    if (target_ && &target_->TargetControl() == &control) {
        target_ = nullptr;
        Screen::Get().RequestRedraw();
    }
}

Graphics::Rectangle Keypad::Area() const
{
    Graphics::Dimension screen = Screen::Get().Size();
    bool landscape = screen.width > screen.height;
    int top = landscape ? Metrics::kKeypadTopLandscape : Metrics::kKeypadTopPortrait;
    return Graphics::Rectangle(0, top, screen.width, screen.height - top);
}

std::vector<Keypad::Key> Keypad::Keys() const
{
    Graphics::Rectangle area = Area();
    int rowHeight = area.height / 4;
    int keyWidth = area.width / 10;
    std::vector<Key> keys;
    for (int row = 0; row < 3; ++row) {
        std::string letters = kRows[row];
        int left = (area.width - keyWidth * static_cast<int>(letters.size())) / 2;
        for (std::size_t i = 0; i < letters.size(); ++i) {
            keys.push_back({Graphics::Rectangle(left + static_cast<int>(i) * keyWidth, area.y + row * rowHeight,
                                                keyWidth, rowHeight),
                            std::string(1, letters[i]), Key::Letter});
        }
    }
    int bottom = area.y + 3 * rowHeight;
    std::string left, right;
    if (target_ && target_->CommandButton(0, left) && target_->CommandButton(1, right)) {
        keys.push_back({Graphics::Rectangle(0, bottom, keyWidth * 3, rowHeight), left, Key::LeftCommand});
        keys.push_back({Graphics::Rectangle(keyWidth * 3, bottom, keyWidth * 2, rowHeight), "space", Key::Space});
        keys.push_back({Graphics::Rectangle(keyWidth * 5, bottom, keyWidth * 2, rowHeight), "del", Key::Delete});
        keys.push_back({Graphics::Rectangle(keyWidth * 7, bottom, area.width - keyWidth * 7, rowHeight), right,
                        Key::RightCommand});
        return keys;
    }
    keys.push_back({Graphics::Rectangle(0, bottom, keyWidth * 2, rowHeight), "hide", Key::Hide});
    keys.push_back({Graphics::Rectangle(keyWidth * 2, bottom, keyWidth * 4, rowHeight), "space", Key::Space});
    keys.push_back({Graphics::Rectangle(keyWidth * 6, bottom, keyWidth * 2, rowHeight), "del", Key::Delete});
    keys.push_back({Graphics::Rectangle(keyWidth * 8, bottom, area.width - keyWidth * 8, rowHeight),
                    target_ ? target_->ActionLabel() : std::string("done"), Key::Action});
    return keys;
}

void Keypad::Tap(const Graphics::Point& screenPoint)
{
    if (!target_) {
        return;
    }
    for (const Key& key : Keys()) {
        if (!key.rect.Contains(screenPoint)) {
            continue;
        }
        switch (key.kind) {
            case Key::Letter: target_->InsertText(Base::String(key.label.c_str())); break;
            case Key::Space: target_->InsertText(Base::String(L" ")); break;
            case Key::Delete: target_->DeleteBackward(); break;
            case Key::Action: target_->KeypadActionPressed(); break;
            case Key::Hide: Close(); break;
            case Key::LeftCommand: target_->CommandPressed(0); break;
            case Key::RightCommand: target_->CommandPressed(1); break;
        }
        return;
    }
}

void Keypad::Paint(Graphics::Canvas& canvas) const
{
    Graphics::Rectangle area = Area();
    canvas.FillRectangle(Metrics::kKeypadFace, area);
    Graphics::Font font;
    font.Construct(Graphics::FONT_STYLE_PLAIN, Metrics::kBarFontSize);
    canvas.SetFont(font);
    canvas.SetForegroundColor(Metrics::kBarText);
    for (const Key& key : Keys()) {
        Graphics::Rectangle face(key.rect.x + 3, key.rect.y + 4, key.rect.width - 6, key.rect.height - 8);
        canvas.FillRoundRectangle(Metrics::kKeyFace, face, Graphics::Dimension(10, 10));
        Base::String label(key.label.c_str());
        Graphics::Dimension extent;
        font.GetTextExtent(label, label.GetLength(), extent);
        canvas.DrawText(
            Graphics::Point(face.x + (face.width - extent.width) / 2, face.y + (face.height - extent.height) / 2),
            label);
    }
}

}  // namespace Kwd::Ui::Internal
