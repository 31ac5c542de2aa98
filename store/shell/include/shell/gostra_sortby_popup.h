#pragma once

#include "kwd/ui/controls/list_view.h"
#include "shell/gostra_popup_base.h"

// Return values of the sort-by popup: the same order in both of its variants.
inline constexpr GostraReturnValueId GOSTRA_RETURN_SORT_BEST_SELLING = 7051;
inline constexpr GostraReturnValueId GOSTRA_RETURN_SORT_LOW_PRICE = 7052;
inline constexpr GostraReturnValueId GOSTRA_RETURN_SORT_RECENT = 7053;
inline constexpr GostraReturnValueId GOSTRA_RETURN_SORT_HIGH_RATING = 7054;

// Popup 2016: the orders of a product list as a radio list; a tap closes it with that
// order, Cancel with -1. Without a price choice when VP_SORT_ALTERNATIVE is given.
class GostraSortbyPopup : public GostraPopupBase,
                          public Kwd::Ui::Controls::IListViewItemProvider,
                          public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    GostraSortbyPopup() { SetReturnValue(GOSTRA_RETURN_NO_CHOICE); }
    result CreateDetail() override;
    result CreateButton() override;
    void HandleButtonAction(int actionId) override;
    virtual void SetTitle();
    virtual result CreateSortbyListView();
    result Load() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* pItem, int itemWidth) override;
    int GetItemCount() override { return itemCount_; }
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    Kwd::Ui::Controls::ListView* List() const { return list_; }
    int CurrentChoice() const { return current_; }
    GostraReturnValueId ReturnValueAt(int index) const { return returnValues_[index]; }

private:
    void Finish();

    Kwd::Ui::Controls::ListView* list_ = nullptr;
    int current_ = 0;
    int itemCount_ = 4;
    Kwd::Base::String labels_[4];
    GostraReturnValueId returnValues_[4] = {};
    short elementIds_[4] = {};
};
