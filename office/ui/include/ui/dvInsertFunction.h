// The sheet editor's function insertion: the category chooser, and the list of a category's
// functions (names and descriptions from the pack) narrowed by a search field as the user
// types. A chosen function answers "=NAME()" with the caret between the parentheses, which
// the category chooser passes on to the editor.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/dvChooserPopup.h"
#include "ui/dvEditTextWidget.h"

// The function list's answer, whose address is the answering item's first parameter: the
// text, terminated, and the selection in it.
struct dvFunctionAnswer {
    static constexpr size_t kMostUnits = 256;
    uint16_t text[kMostUnits + 1] = {};
    int32_t start = 0;
    int32_t end = 0;
};

namespace dvSheetFunctions {

// One function of the table: the resource ids of its name and its description.
struct Entry {
    std::string nameId;
    std::string infoId;
};
constexpr int kCount = 226;
constexpr int kCategories = 9;
// The entries of `category` (1 financial to 9 information) in table order, or all of them
// ordered by function name for 0; none for another category.
std::vector<Entry> OfCategory(int category);

}  // namespace dvSheetFunctions

class dvInsertFunction final : public dvChooserPopup {
public:
    static constexpr const char* kLayout = "dvInsertFunction";
    using dvChooserPopup::Create;
    int Create(dvViewGroup* parent) { return dvChooserPopup::Create(parent, kLayout); }
    // A category opens its function list; this chooser stays open under it.
    int OnListItemSelected(const dvListItem& item) override;
    // The function list's answer passed on to this chooser's own listener.
    int OnPopupPositive(const dvWidget& button) override;
    // The category of a list item's id: "financial" 1 to "info" 9, any other 0 (all).
    static int CategoryOf(const dvWidget& item);
};

class dvInsertFunctionSub final : public dvChooserPopup, public dvIEditEventListener {
public:
    static constexpr const char* kLayout = "dvInsertFunctionSub";
    static constexpr const char* kItemLayout = "dvInsertFunctionSub_ListItem";

    ~dvInsertFunctionSub() override;
    void Destroy() override;

    using dvChooserPopup::Create;
    // The list of `category`'s functions whose texts the pack has, shown whole; 0 without the
    // popup, its list, close button or search field.
    int Create(dvViewGroup* parent, int category);
    int OnListItemSelected(const dvListItem& item) override;
    // The candidates narrowed (or started over) by what is typed.
    int OnAfterTextChange(dvEditTextWidget* edit) override;
    int OnBeforeTextChange(dvEditTextWidget*) override { return 1; }
    int OnRangeOut(dvEditTextWidget*, E_DV_EDIT_RANGEOUT_TYPE) override { return 1; }

    // The names shown, in order.
    std::vector<std::u16string> ShownNames() const;
    dvEditTextWidget* GetSearch() const { return search_; }
    const dvFunctionAnswer& GetAnswer() const { return answer_; }

private:
    struct Function {
        std::u16string name;
        std::u16string info;
    };
    void ShowCandidates();

    std::vector<Function> functions_;
    std::vector<Function> candidates_;
    std::u16string typed_;
    dvEditTextWidget* search_ = nullptr;
    dvFunctionAnswer answer_;
};
