// A popup of two text fields whose "ok" is enabled while both hold something: the fields
// found in its layout and listened to, let go when it goes.
#pragma once

#include "ui/dvEditTextWidget.h"
#include "ui/dvPopupWindow.h"

class dvTwoFieldPopup : public dvPopupWindow, public dvIEditEventListener {
public:
    void Destroy() override;
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 1; }

protected:
    // The popup of `layout` made over `parent`, its fields `firstId` and `secondId` found
    // and listened to; 0 without the view or a field.
    int CreateFields(dvViewGroup* parent, const char* layout, const char* firstId, const char* secondId);
    // "ok" enabled exactly when neither field is empty.
    void UpdateOk();
    bool BothGiven() const;

    dvEditTextWidget* first_ = nullptr;
    dvEditTextWidget* second_ = nullptr;
};
