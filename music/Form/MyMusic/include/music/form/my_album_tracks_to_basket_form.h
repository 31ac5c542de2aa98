#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/base_form.h"

// The selected user album's tracks with check marks and a select-all row (form 47): the ticked
// tracks go to the basket at once, one request each; the form leaves once every answer is in,
// telling how many could not be added.
class MyAlbumTracksToBasketForm : public BaseForm,
                                  public Kwd::Ui::IActionEventListener,
                                  public Kwd::Ui::Controls::IListViewItemProvider,
                                  public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    enum Action { ACTION_ADD = 101, ACTION_CANCEL = 102 };
    static constexpr int kLoadingPopup = 300;

    MyAlbumTracksToBasketForm() = default;
    ~MyAlbumTracksToBasketForm() override;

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
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void SetAllItemCheckedList(bool checked);

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    int GetCheckedCount() const;
    int GetPendingCount() const { return m_iPendingCount; }

private:
    void OnBasketAnswer(bool failed);

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>> m_imageRenderers;
    int m_iPendingCount = 0;
    int m_iFailedCount = 0;
    bool m_bRegistered = false;
};
