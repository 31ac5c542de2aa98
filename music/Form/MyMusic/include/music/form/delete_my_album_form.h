#pragma once

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/base_form.h"

// The user albums, newest first, with check marks and a select-all row (form 44): the ticked
// albums are deleted, the play lists written, and back to the my-music tab.
class DeleteMyAlbumForm : public BaseForm,
                          public Kwd::Ui::IActionEventListener,
                          public Kwd::Ui::Controls::IListViewItemProvider,
                          public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    enum Action { ACTION_DELETE = 101, ACTION_CANCEL = 102 };
    static constexpr int kDescriptionLimit = 300;

    DeleteMyAlbumForm() = default;

    bool Construct() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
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
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    void SetAllItemCheckedList(bool checked);
    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }

private:
    void DeleteChecked();

    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
};
