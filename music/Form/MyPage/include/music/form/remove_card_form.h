#pragma once

#include <vector>

#include "kwd/ui/controls/list_view.h"
#include "music/data/records.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// The removal of payment cards (form 66): the cards ticked, with a select-all row above them,
// are deleted at once; the form goes back when the last reply has come, telling how many
// could not be removed.
class RemoveCardForm : public BaseForm,
                       public Kwd::Ui::IActionEventListener,
                       public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                       public Kwd::Ui::Controls::IGroupedListViewItemProvider {
public:
    enum Action { ACTION_REMOVE = 100, ACTION_CANCEL = 110 };
    enum Element { ELEMENT_SELECT_ALL_BG = 330, ELEMENT_TEXT = 300, ELEMENT_ICON = 310 };
    enum Popup { POPUP_LOADING = 1000 };
    enum Group { GROUP_SELECT_ALL = 0, GROUP_CARDS = 1 };
    static constexpr int kStripTop = 576;
    static constexpr int kStripHeight = 38;

    RemoveCardForm() = default;
    ~RemoveCardForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    bool Construct() override { return ConstructScreen(); }
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    int GetGroupCount() override { return 2; }
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Kwd::Ui::Controls::GroupItem* item, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}

    // Every card row checked or unchecked; the events this causes are ignored.
    void SetAllItemCheckedList(bool checked);
    int CheckedCount() const;
    int GetAwaitedReplies() const { return m_iAwaited; }
    Kwd::Ui::Controls::GroupedListView* GetListView() const { return m_pListView; }

private:
    void RemoveChecked();
    void OnDeleteReply(bool failed);
    bool AllCardsChecked() const;
    void SetSelectAll(bool checked);
    // The delete item is enabled only while a card is ticked.
    void UpdateRemoveItem();

    Kwd::Ui::Controls::GroupedListView* m_pListView = nullptr;
    // The data manager's records; none owned.
    std::vector<Card*> m_cards;
    bool m_bSettingMarks = false;
    int m_iAwaited = 0;
    int m_iFailed = 0;
    FormListening m_listening{this, nullptr};
};
