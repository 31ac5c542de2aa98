#pragma once

#include "kwd/ui/controls/list_view.h"
#include "music/form/base_form.h"

// The card types the service accepts (form 65), one radio row each; a tap chooses the type
// for the add-card form and goes back to it.
class CardTypeForm : public BaseForm,
                     public Kwd::Ui::Controls::IListViewItemProvider,
                     public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    enum Element { ELEMENT_NAME = 300 };

    CardTypeForm() = default;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override { return BaseForm::OnTerminating(); }
    Kwd::result OnDraw() override { return Kwd::E_SUCCESS; }
    bool Construct() override { return ConstructScreen(); }
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }

private:
    void ShowChosen();

    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
};
