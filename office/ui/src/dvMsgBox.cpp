#include "ui/dvMsgBox.h"

#include <new>

#include "ui_strings.h"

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

dvMsgBox* dvMsgBox::OpenProgress(dvViewGroup* parent, dvIPopupEventListener* answers,
                                 dvIDismissEventListener* dismissal, const uint16_t* title)
{
    dvMsgBox* box = open(parent, "dvMsgBoxWithCancel", 0);
    if (box == nullptr) {
        return nullptr;
    }
    box->SetPopupEventListener(answers);
    box->SetOnDismissListener(dismissal);
    ui_strings::Show(box->GetView(), "title", title);
    return box;
}
