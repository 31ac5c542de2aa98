#include "ui/dvDummyKeypad.h"

#include "porting_kwd/pl_services.h"
#include "result_words.h"

int dvDummyKeypad::Create(dvViewGroup* parent)
{
    if (dvPopupWindow::Create(parent, kLayout, 0, 0) != 1) {
        return 0;
    }
    MoveToKeypad();
    return 1;
}

int dvDummyKeypad::GetKeypadRect(dvRect& rect)
{
    tq_tagRECT keypad{rect.left, rect.top, rect.right, rect.bottom};
    if (!ui_result::Succeeded(pl_IVirtualKeypad_GetRect(&keypad))) {
        return 0;
    }
    rect = dvRect(keypad.left, keypad.top, keypad.right, keypad.bottom);
    return 1;
}

void dvDummyKeypad::MoveToKeypad()
{
    dvRect keypad;
    GetRect(keypad);
    if (GetKeypadRect(keypad) == 1) {
        MoveWindow(keypad, 0);
    }
}

void dvDummyKeypad::SetKeypadType(unsigned int style) { pl_IVirtualKeypad_SetKeypadStyle(static_cast<int32_t>(style)); }

unsigned int dvDummyKeypad::GetKeypadType()
{
    int32_t style = 0;
    pl_IVirtualKeypad_GetKeypadStyle(&style);
    return static_cast<unsigned int>(style);
}

void dvDummyKeypad::ClearAutomata() { pl_IVirtualKeypad_ClearComposing(); }

void dvDummyKeypad::Pivot()
{
    dvPopupWindow::Pivot();
    MoveToKeypad();
}
