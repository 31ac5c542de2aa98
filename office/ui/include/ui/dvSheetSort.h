// The sheet editor's sort screen: up to three keys (primary, secondary, final), each ascending
// or descending, and the direction (rows reordered by column keys, or columns by row keys),
// sent as one sort; and the pickers it opens for a key, an order and the direction.
#pragma once

#include <cstdint>
#include <string>

#include "engine/ev_comp_obj.h"
#include "ui/dvForm.h"
#include "ui/dvSheetPicker.h"

class dvSheetSort : public dvForm {
public:
    static constexpr const char* kLayout = "dvSheetSort";
    // The key slots and the pickers they open.
    enum Picker : uint8_t {
        kNoPicker = 0,
        kPrimaryKey = 1,
        kSecondaryKey = 2,
        kFinalKey = 3,
        kDirection = 4,
        kPrimaryOrder = 5,
        kSecondaryOrder = 6,
        kFinalOrder = 7,
    };
    static constexpr int kKeys = 3;

    using dvForm::Create;
    // The form of kLayout with the sort range read from the engine and every button showing
    // its value; 0 when the form could not be made.
    int Create(dvViewGroup* parent);
    int OnWidgetClicked(const dvWidget& widget) override;
    int OnPopupPositive(const dvWidget& button) override;
    // The sort sent: the direction and the three keys, a descending key negated.
    void ApplySort();

    // The text of `key` (1-based inside `range`, 0 none): "SORT_COLUMN" and the column's
    // letters, or "SORT_ROW" and the row's number, or "SORT_KEY_NONE".
    static std::u16string GetSortKeyText(const _tagEV_RANGE& range, int key, int byColumns);
    // The letters of the 0-based sheet column `column`: A to Z, then AA, AB and on.
    static std::u16string ColumnLetters(int column);

    int GetDirection() const { return byColumns_; }
    int GetKey(int slot) const { return keys_[slot]; }
    int IsDescending(int slot) const { return descending_[slot]; }

private:
    void ShowValues();
    void ShowKey(int slot);
    void OpenPicker(Picker kind);

    int byColumns_ = 1;
    int keys_[kKeys] = {1, 0, 0};
    uint8_t descending_[kKeys] = {};
    _tagEV_RANGE range_{};
    Picker picker_ = kNoPicker;
};

// The choices of a key: none and each column (or row) of the sort range.
class dvSheetSortKey final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetSortKey";
    static constexpr const char* kItemLayout = "dvSheetPopupListItem";

    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent, int byColumns);
    int OnListItemSelected(const dvListItem& item) override;
};

// Ascending ("asc", 0) or descending ("desc", 1).
class dvSheetSortComp final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetSortComp";
    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent) { return dvSheetPicker::Create(parent, kLayout); }
    int OnListItemSelected(const dvListItem& item) override;
};

// By columns ("dir1", 0) or by rows ("dir2", 1).
class dvSheetSortDirection final : public dvSheetPicker {
public:
    static constexpr const char* kLayout = "dvSheetSortDirection";
    using dvSheetPicker::Create;
    int Create(dvViewGroup* parent) { return dvSheetPicker::Create(parent, kLayout); }
    int OnListItemSelected(const dvListItem& item) override;
};
