#include "ui/dvTwoFieldPopup.h"

#include <initializer_list>

void dvTwoFieldPopup::Destroy()
{
    for (dvEditTextWidget* field : {first_, second_}) {
        if (field != nullptr) {
            field->SetOnEditEventListener(nullptr);
        }
    }
    first_ = second_ = nullptr;
    dvPopupWindow::Destroy();
}

int dvTwoFieldPopup::CreateFields(dvViewGroup* parent, const char* layout, const char* firstId, const char* secondId)
{
    if (dvPopupWindow::Create(parent, layout, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    first_ = dynamic_cast<dvEditTextWidget*>(GetView()->FindWidgetById(firstId));
    second_ = dynamic_cast<dvEditTextWidget*>(GetView()->FindWidgetById(secondId));
    if (first_ == nullptr || second_ == nullptr) {
        return 0;
    }
    first_->SetOnEditEventListener(this);
    second_->SetOnEditEventListener(this);
    return 1;
}

bool dvTwoFieldPopup::BothGiven() const
{
    return first_ != nullptr && second_ != nullptr && first_->GetEditTextLen() > 0 && second_->GetEditTextLen() > 0;
}

void dvTwoFieldPopup::UpdateOk()
{
    if (dvWidget* ok = GetView() != nullptr ? GetView()->FindWidgetById("ok") : nullptr) {
        ok->SetEnable(BothGiven() ? 1 : 0);
    }
}

int dvTwoFieldPopup::OnAfterTextChange(dvEditTextWidget*)
{
    UpdateOk();
    return 1;
}
