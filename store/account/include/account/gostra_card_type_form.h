#pragma once

#include <memory>

#include "kwd/base/collection/templates.h"
#include "kwd/ui/controls/list_view.h"
#include "shell/gostra_detail_form_base.h"

// Form 1050: the card companies the store accepts (searchCard), one radio row each in the
// server's order; a tap hands the company's code and name to the card form below.
class GostraCardTypeForm : public GostraDetailFormBase,
                           public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                           public Kwd::Ui::Controls::IGroupedListViewItemProvider {
public:
    static constexpr GostraReturnValueId kChosen = 7060;
    static constexpr int kCompanyElement = 4053;

    GostraCardTypeForm();
    void HandleButtonAction(int actionId) override { GostraDetailFormBase::HandleButtonAction(actionId); }
    result FillForm(CGostraRespSpecBase* response) override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& list, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}
    int GetGroupCount() override { return 1; }
    int GetItemCount(int) override { return names_.GetCount(); }
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Kwd::Ui::Controls::GroupItem* item, int itemWidth) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    result SendInitialRequest() override { return SendSearchCardRequest(); }
    virtual result SendSearchCardRequest();

    Kwd::Ui::Controls::GroupedListView* List() const { return list_; }
    Kwd::Base::String NameAt(int index) const;

private:
    result BuildList();

    Kwd::Base::Collection::ArrayListT<Kwd::Base::String> names_;
    Kwd::Base::Collection::ArrayListT<Kwd::Base::String> codes_;
    Kwd::Ui::Controls::GroupedListView* list_ = nullptr;
};
