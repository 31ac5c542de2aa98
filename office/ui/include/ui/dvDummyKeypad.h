// The keypad in the window tree: a transparent popup where the platform draws its keypad, so
// that the forms can be fitted around it. Its owner, not the window manager, keeps it.
#pragma once

#include "ui/dvPopupWindow.h"

class dvVirtualKeyboardBase : public dvPopupWindow {
public:
    int IsSupportIMEPopup() override { return 1; }
    virtual int Create(dvViewGroup* parent) = 0;
    virtual void SetKeypadType(unsigned int style) = 0;
    virtual unsigned int GetKeypadType() = 0;
    virtual void ClearAutomata() = 0;
};

class dvDummyKeypad final : public dvVirtualKeyboardBase {
public:
    static constexpr const char* kLayout = "dvKeypadDummyPopup";

    dvDummyKeypad() { SetUserManagePopup(1); }
    ~dvDummyKeypad() override = default;

    using dvPopupWindow::Create;
    // Built from its layout on `parent` (the main frame) and laid over the platform's keypad.
    int Create(dvViewGroup* parent) override;
    void SetKeypadType(unsigned int style) override;
    unsigned int GetKeypadType() override;
    void ClearAutomata() override;
    // The platform's keypad rectangle (screen coordinates, inclusive); 0 without a keypad.
    static int GetKeypadRect(dvRect& rect);
    // The popup's turn, then the keypad's new place.
    void Pivot() override;

private:
    void MoveToKeypad();
};
