#pragma once

#include <string>
#include <vector>

#include "kwd/graphics/canvas.h"
#include "kwd/ui/control.h"

namespace Kwd::Ui::Internal {

// What the overlay keypad types into (edit fields and areas).
class TextTarget {
public:
    virtual ~TextTarget() = default;
    virtual Control& TargetControl() = 0;
    virtual void InsertText(const Base::String& text) = 0;
    // The character being composed (the last of `text`, any before it ended), in place of the
    // one before, whole or not at all; empty: the composition ends.
    virtual void ComposeText(const Base::String& text) = 0;
    virtual void DeleteBackward() = 0;
    virtual void KeypadWillOpen() = 0;
    virtual void KeypadOpened() = 0;
    virtual void KeypadClosed() = 0;
    virtual void KeypadActionPressed() = 0;
    // The action key's face: "enter" where it starts a new line, else "done".
    virtual std::string ActionLabel() const = 0;
    // The label of the command button at 0 (left) or 1 (right); false when it has none.
    virtual bool CommandButton(int position, std::string& label) const = 0;
    virtual void CommandPressed(int position) = 0;
};

// The overlay keypad: it covers the bottom of the screen while a text control is edited,
// and the form's client area ends above it.
class Keypad {
public:
    void Open(TextTarget& target);
    void Close();
    bool IsOpen() const { return target_ != nullptr; }
    TextTarget* Target() const { return target_; }
    Graphics::Rectangle Area() const;
    // A tap in its area: a letter, space, delete, the action key or the close key.
    void Tap(const Graphics::Point& screenPoint);
    void Paint(Graphics::Canvas& canvas) const;
    void Forget(const Control& control);

private:
    struct Key {
        Graphics::Rectangle rect;
        std::string label;
        enum Kind { Letter, Space, Delete, Action, Hide, LeftCommand, RightCommand } kind;
    };
    std::vector<Key> Keys() const;

    TextTarget* target_ = nullptr;
};

}  // namespace Kwd::Ui::Internal
