#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/base_form.h"
#include "music/form/basket_batch.h"
#include "music/form/form_listening.h"

// The all-tracks library with check marks and a select-all row (form 38): the ticked tracks go
// to the basket at once, one request each; the form leaves once every answer is in, telling
// how many could not be added.
class AllTracksToBasketForm : public BaseForm,
                              public Kwd::Ui::IActionEventListener,
                              public Kwd::Ui::Controls::IGroupedListViewItemProvider,
                              public Kwd::Ui::Controls::IGroupedListViewItemEventListener {
public:
    enum Action { ACTION_ADD = 101, ACTION_CANCEL = 102 };
    enum Element {
        ELEMENT_SELECT_ALL_TEXT = 200,
        ELEMENT_ART = 201,
        ELEMENT_TITLE = 202,
        ELEMENT_ARTIST = 203,
        ELEMENT_SELECT_ALL_BG = 204,
    };
    static constexpr int kLoadingPopup = 300;

    AllTracksToBasketForm() = default;
    ~AllTracksToBasketForm() override;

    bool Construct() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    int GetGroupCount() override;
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int groupIndex, int itemIndex, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    bool DeleteGroupItem(int groupIndex, Kwd::Ui::Controls::GroupItem* item, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void SetAllItemCheckedList(bool checked);
    void RequestAllTracksToBasketImage();

    Kwd::Ui::Controls::GroupedListView* GetListView() const { return m_pListView; }
    int GetCheckedCount() const;
    int GetPendingCount() const { return m_batch.GetPendingCount(); }

private:
    bool AllTracksChecked() const;

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::GroupedListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<AllTracksImageRenderer>> m_imageRenderers;
    BasketBatch m_batch{kLoadingPopup, L"STR_TRACKS_NOT_ADDED_TO_BASKET"};
    FormListening m_listening{this, nullptr};
};
