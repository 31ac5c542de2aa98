#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/base_form.h"

// The selected user album's tracks with check marks and a select-all row (form 49): the ticked
// tracks leave the album, the play lists are written, and back to the album.
class DeleteMyAlbumTracksForm : public BaseForm,
                                public Kwd::Ui::IActionEventListener,
                                public Kwd::Ui::Controls::IListViewItemProvider,
                                public Kwd::Ui::Controls::IListViewItemEventListener {
public:
    enum Action { ACTION_DELETE = 101, ACTION_CANCEL = 102 };

    DeleteMyAlbumTracksForm() = default;
    ~DeleteMyAlbumTracksForm() override;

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

private:
    void DeleteChecked();

    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<MyAlbumTracksImageRenderer>> m_imageRenderers;
    bool m_bRegistered = false;
};
