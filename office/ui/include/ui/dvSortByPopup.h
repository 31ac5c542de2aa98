// The popup choosing the order of the file lists: by name, date, size or type, the current
// one ticked; a choice becomes the navigator's sort method and closes the popup.
#pragma once

#include "ui/dvListView.h"
#include "ui/dvPopupWindow.h"

class dvSortByPopup final : public dvPopupWindow, public dvIListEventListener {
public:
    static constexpr const char* kLayout = "dvSortByPopup";

    // The popup made, created over `parent` and shown; null when it could not be created.
    static dvSortByPopup* open(dvViewGroup* parent);

    using dvPopupWindow::Create;
    // The items labelled and the current method's ticked; 0 without the view, the list
    // "popup_menu_list", the group "popup_title_layout" or its "popup_close_button".
    int Create(dvViewGroup* parent);
    void Destroy() override;

    // The item's place is the sort method (0 name, 1 date, 2 size, 3 type).
    int OnListItemSelected(const dvListItem& item) override;
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    // "popup_close_button" closes; the popup's own buttons otherwise.
    int OnWidgetClicked(const dvWidget& widget) override;

    dvListView* GetList() const { return list_; }

private:
    dvListView* list_ = nullptr;
};
