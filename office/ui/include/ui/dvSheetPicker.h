// The base of the sheet dialogs' pickers: a popup over a list "content" with a title group
// "title" whose "close" button closes it without a choice; a chosen item closes it positively
// with the item, whose user data carries the choice.
#pragma once

#include "ui/dvListView.h"
#include "ui/dvPopupWindow.h"

class dvSheetPicker : public dvPopupWindow, public dvIListEventListener {
public:
    dvSheetPicker() = default;
    ~dvSheetPicker() override;
    void Destroy() override;

    using dvPopupWindow::Create;
    // The popup of `layoutId` over `parent`; 0 without its view, list, title group or close
    // button.
    int Create(dvViewGroup* parent, const char* layoutId);
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    int OnWidgetClicked(const dvWidget& widget) override;

    dvListView* GetList() const { return list_; }
    dvViewGroup* GetTitle() const { return title_; }

protected:
    // The item chosen with `value` as its answer: the popup closes positively with it.
    int Choose(const dvListItem& item, long value);

private:
    dvListView* list_ = nullptr;
    dvViewGroup* title_ = nullptr;
    dvWidget* close_ = nullptr;
};
