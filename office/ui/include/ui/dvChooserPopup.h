// The base of the format dialogs' choosers: a popup over a list "popup_menu_list" with a
// close button "popup_close_button" in its title group "popup_title_layout"; the close
// button closes it without a choice, a list item is handed to the chooser.
#pragma once

#include "ui/dvListView.h"
#include "ui/dvPopupWindow.h"

class dvChooserPopup : public dvPopupWindow, public dvIListEventListener {
public:
    dvChooserPopup() = default;
    ~dvChooserPopup() override;
    void Destroy() override;

    using dvPopupWindow::Create;
    // The popup of `layoutId` over `parent`; 0 without its view, list, title group or close
    // button.
    int Create(dvViewGroup* parent, const char* layoutId);
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    int OnWidgetClicked(const dvWidget& widget) override;

    dvListView* GetList() const { return list_; }
    // The list's item at `index`, null past its end.
    dvWidget* ItemAt(unsigned long index) const { return list_ != nullptr ? list_->GetItem(index) : nullptr; }
    // The group the chooser was opened over.
    dvViewGroup* GetOpener() const { return opener_; }

private:
    dvListView* list_ = nullptr;
    dvViewGroup* opener_ = nullptr;
};
