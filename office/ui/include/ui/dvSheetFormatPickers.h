// The sheet editor's pickers of a fraction style (nine, named with an example each) and a time
// style ("time1" to "time4"): a chosen item answers with its style; "close" answers nothing.
#pragma once

#include "ui/dvSheetPicker.h"

class dvSheetFraction final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetFraction";
    static constexpr const char* kItemLayout = "dvSheetFraction_ListItem";
    static constexpr int kStyles = 9;

    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent);
    int OnListItemSelected(const dvListItem& item) override;
};

class dvSheetTime final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetTime";

    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent) { return dvSheetPicker::Create(parent, kLayout); }
    int OnListItemSelected(const dvListItem& item) override;
};
