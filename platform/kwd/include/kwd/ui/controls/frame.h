#pragma once

#include "kwd/ui/control.h"

namespace Kwd::Ui::Controls {

class Form;

// The application's window: it holds the forms and shows the current one on the screen
// (480 x 800 in portrait). One frame exists at a time.
class Frame : public Container {
public:
    Frame();
    ~Frame() override;

    // E_INVALID_STATE on a thread without an event loop or when another frame exists.
    result Construct();
    // Adds a form (the first one becomes current).
    result AddControl(const Control& control);
    // Makes a form of this frame the one shown; E_INVALID_ARG for another control.
    result SetCurrentForm(const Form& form);
    Form* GetCurrentForm() const { return current_; }
    // The frame of the application, or null.
    static Frame* GetInstance();

protected:
    void ChildRemoving(Control& child) override;

private:
    Form* current_ = nullptr;
};

}  // namespace Kwd::Ui::Controls
