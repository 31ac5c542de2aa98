#pragma once

#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/list_view.h"
#include "shell/gostra_popup_base.h"

// Popup 2017: a radio choice between male and female; OK only once the user tapped one.
class GostraGenderSelectPopup : public GostraPopupBase,
                                public Kwd::Ui::Controls::IListViewItemProvider,
                                public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    virtual void SetTitle();
    virtual result CreateInformationLabel();
    virtual result CreateSortbyListView();
    result Load() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    int GetItemCount() override { return 2; }
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    Kwd::Ui::Controls::ListView* List() const { return list_; }
    Kwd::Ui::Controls::Button* OkButton() const { return ok_; }
    bool Chosen() const { return chosen_; }

private:
    // Ends the popup with the choice, or with none.
    void Finish(GostraReturnValueId value);

    Kwd::Ui::Controls::ListView* list_ = nullptr;
    int preselected_ = -1;
    bool chosen_ = false;
    Kwd::Ui::Controls::Button* ok_ = nullptr;
    Kwd::Ui::Controls::Button* cancel_ = nullptr;
};
