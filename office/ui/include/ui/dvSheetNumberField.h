// The sheet editor's popups asking for one whole number in a range: the decimal places of
// percent and scientific numbers, and a row's height. "positive" is enabled only while the
// field holds a number; it answers with the number as the first parameter of its user data,
// and a number outside the range is refused with the range's toast.
#pragma once

#include "ui/dvEditTextWidget.h"
#include "ui/dvPopupWindow.h"

class dvSheetNumberField : public dvPopupWindow, public dvIEditEventListener {
public:
    static constexpr int kNumericEdit = 8;

    dvSheetNumberField(const char* layoutId, const char* fieldId, int minimum, int maximum)
        : layoutId_(layoutId), fieldId_(fieldId), minimum_(minimum), maximum_(maximum)
    {}
    ~dvSheetNumberField() override { dvSheetNumberField::Destroy(); }
    void Destroy() override;

    using dvPopupWindow::Create;
    // Over `parent`, the field showing `value` (none when negative); 0 without the popup or
    // its field.
    int Create(dvViewGroup* parent, int value);
    // The field pre-filled with `text`; a null text is ignored.
    void SetText(const uint16_t* text);
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget* edit, E_DV_EDIT_RANGEOUT_TYPE type) override;
    int OnWidgetClicked(const dvWidget& widget) override;
    dvEditTextWidget* GetField() const { return field_; }

private:
    void EnablePositive();

    const char* layoutId_;
    const char* fieldId_;
    int minimum_;
    int maximum_;
    dvEditTextWidget* field_ = nullptr;
};

class dvSheetPercent final : public dvSheetNumberField {
public:
    dvSheetPercent() : dvSheetNumberField("dvSheetPercent", "decimal", 0, 30) {}
};

class dvSheetScientific final : public dvSheetNumberField {
public:
    dvSheetScientific() : dvSheetNumberField("dvSheetScientific", "decimal", 0, 30) {}
};

class dvSheetRowHeight final : public dvSheetNumberField {
public:
    dvSheetRowHeight() : dvSheetNumberField("dvSheetRowHeight", "edittext_input", 1, 1440) {}
};
