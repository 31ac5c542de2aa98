// The sheet editor's pickers of a fraction style (nine, named with an example each) and a time
// style ("time1" to "time4"), and the small choosers the format dialogs open: decimal places
// (0 to 30), the negative-number style and the currency symbol. A chosen item answers with
// its value; "close" answers nothing.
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

// The choosers stand over their format dialog without dimming it again.
class dvSheetDecimal final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetDecimal";
    static constexpr const char* kItemLayout = "dvSheetPopupListItem";
    static constexpr int kMostPlaces = 30;

    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent);
    int OnListItemSelected(const dvListItem& item) override;
};

// "number1" to "number5" answer the styles 0 to 4.
class dvSheetNegative final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetNegative";
    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent) { return dvSheetPicker::Create(parent, kLayout, 0); }
    int OnListItemSelected(const dvListItem& item) override;
};

// "symbol1" answers 2, "symbol2" 1, "symbol3" to "symbol6" 3 to 6: each item the value the
// currency dialog shows by that item's symbol.
class dvSheetSymbol final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetSymbol";
    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent) { return dvSheetPicker::Create(parent, kLayout, 0); }
    int OnListItemSelected(const dvListItem& item) override;
};
