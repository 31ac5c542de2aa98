// The popup choosing the order of the file lists: by name, date, size or type, the current
// one ticked; a choice becomes the navigator's sort method and closes the popup.
#pragma once

#include "ui/dvChooserPopup.h"

class dvSortByPopup final : public dvChooserPopup {
public:
    static constexpr const char* kLayout = "dvSortByPopup";

    // The popup made, created over `parent` and shown; null when it could not be created.
    static dvSortByPopup* open(dvViewGroup* parent);

    using dvChooserPopup::Create;
    // The items labelled and the current method's ticked; 0 without the view, the list
    // "popup_menu_list", the group "popup_title_layout" or its "popup_close_button".
    int Create(dvViewGroup* parent);

    // The item's place is the sort method (0 name, 1 date, 2 size, 3 type).
    int OnListItemSelected(const dvListItem& item) override;
};
