// The base of the sheet dialogs' pickers: a popup over a list "content" with a title group
// "title" whose "close" button closes it without a choice; a chosen item closes it positively
// with the item, whose user data carries the choice.
#pragma once

#include <initializer_list>

#include "ui/dvListView.h"
#include "ui/dvPopupWindow.h"

class dvSheetPicker : public dvPopupWindow, public dvIListEventListener {
public:
    dvSheetPicker() = default;
    ~dvSheetPicker() override;
    void Destroy() override;

    using dvPopupWindow::Create;
    // The popup of `layoutId` over `parent` (dimming the screen unless `dim` is 0); 0 without
    // its view, list, title group or close button.
    int Create(dvViewGroup* parent, const char* layoutId, unsigned char dim = 1);
    int OnListItemLongTouchDown(const dvListItem&, const dvTouchEventInfo&) override { return 0; }
    int OnWidgetClicked(const dvWidget& widget) override;

    dvListView* GetList() const { return list_; }
    dvViewGroup* GetTitle() const { return title_; }

protected:
    // The item chosen with `value` as its answer: the popup closes positively with it.
    int Choose(const dvListItem& item, long value);
    // The place of the item's id among `ids`, or -1.
    static long PlaceOf(const dvListItem& item, std::initializer_list<const char*> ids);
    // The item chosen with its place among `ids` as its answer; 0 for an item of another id.
    int ChooseByPlace(const dvListItem& item, std::initializer_list<const char*> ids);

private:
    dvListView* list_ = nullptr;
    dvViewGroup* title_ = nullptr;
    dvWidget* close_ = nullptr;
};
