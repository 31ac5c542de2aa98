#include "ui/dvMsgBox.h"

#include <new>

int dvMsgBox::Create(dvViewGroup* parent, const char* layoutId)
{
    return dvPopupWindow::Create(parent, layoutId, 1, 1);
}

dvMsgBox* dvMsgBox::open(dvViewGroup* parent, const char* layoutId, unsigned char keypad)
{
    auto* box = new (std::nothrow) dvMsgBox;
    if (box == nullptr) {
        return nullptr;
    }
    box->SetSupportIMEPopup(keypad);
    if (box->Create(parent, layoutId) != 1) {
        delete box;
        return nullptr;
    }
    box->SetPopupEventListener(parent);
    box->ShowWindow(1, 1);
    return box;
}

void dvMsgBox::Dismiss(dvMsgBox*& slot)
{
    if (slot == nullptr) {
        return;
    }
    dvMsgBox* box = slot;
    slot = nullptr;
    box->SetPopupEventListener(nullptr);
    box->SetOnDismissListener(nullptr);
    box->Close();
}
