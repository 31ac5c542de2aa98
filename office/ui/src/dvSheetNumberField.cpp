#include "ui/dvSheetNumberField.h"

#include "ui/dvFormatControls.h"

void dvSheetNumberField::Destroy()
{
    if (field_ != nullptr) {
        field_->SetOnEditEventListener(nullptr);
        field_ = nullptr;
    }
    dvPopupWindow::Destroy();
}

int dvSheetNumberField::Create(dvViewGroup* parent, int value)
{
    if (dvPopupWindow::Create(parent, layoutId_, 1, 1) != 1 || GetView() == nullptr) {
        return 0;
    }
    field_ = dynamic_cast<dvEditTextWidget*>(GetView()->FindWidgetById(fieldId_));
    if (field_ == nullptr) {
        return 0;
    }
    field_->SetEditMode(kNumericEdit);
    field_->SetMinValue(minimum_);
    field_->SetMaxValue(maximum_);
    field_->SetOnEditEventListener(this);
    if (value >= 0) {
        dvFormat::WriteNumber(field_, value);
    }
    EnablePositive();
    return 1;
}

void dvSheetNumberField::SetText(const uint16_t* text)
{
    if (field_ != nullptr && text != nullptr) {
        field_->SetEditText(text);
        EnablePositive();
    }
}

void dvSheetNumberField::EnablePositive()
{
    if (dvWidget* positive = GetPositiveButton()) {
        positive->SetEnable(dvFormat::NumberIn(field_) >= 0 ? 1 : 0);
    }
}

int dvSheetNumberField::OnAfterTextChange(dvEditTextWidget* edit)
{
    if (edit == field_) {
        EnablePositive();
    }
    return 1;
}

int dvSheetNumberField::OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE)
{
    dvFormat::ToastRange(minimum_, maximum_, 0);
    return 1;
}

int dvSheetNumberField::OnWidgetClicked(const dvWidget& widget)
{
    dvWidget* positive = GetPositiveButton();
    if (&widget == positive) {
        const int value = dvFormat::NumberIn(field_);
        if (value < 0) {
            return 1;  // an empty field is no answer
        }
        if (value < minimum_ || value > maximum_) {
            dvFormat::ToastRange(minimum_, maximum_, 0);
            return 1;
        }
        dvFormat::KeepAnswer(*positive, value);
    }
    return dvPopupWindow::OnWidgetClicked(widget);
}
