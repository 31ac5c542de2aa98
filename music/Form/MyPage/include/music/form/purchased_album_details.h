#pragma once

#include <memory>
#include <vector>

#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"
#include "music/form/purchased_elements.h"
#include "music/request/file_downloader.h"

// The bought tracks of one album of the purchased list (form 62): each row's icon queues,
// stops or cancels the download of its track, whose progress and sizes the row shows.
class PurchasedAlbumDetails : public BaseForm,
                              public Kwd::Ui::IActionEventListener,
                              public IFileDownloaderEventListener,
                              public Kwd::Ui::Controls::IListViewItemEventListener,
                              public Kwd::Ui::Controls::IListViewItemProvider {
public:
    enum Action { ACTION_PLAYER = 100 };

    PurchasedAlbumDetails() = default;
    ~PurchasedAlbumDetails() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    bool Construct() override { return ConstructScreen(); }
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnFileHeaderReceived(RequestData* data) override;
    void OnFileProgress(long receivedBytes, long totalBytes, const Kwd::Base::String& trackId) override;
    void OnFileDownloadCompleted(RequestData* data) override;
    void OnFileAborted(RequestError error, RequestData* data) override;

    int GetItemCount() override { return static_cast<int>(m_trackElements.size()); }
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    void InitializeHeader(Kwd::Ui::Controls::Header* header);
    void InitializeFooter(Kwd::Ui::Controls::Footer* footer);
    bool CreateListView();
    void CreateCustomElement(const Kwd::Base::String& albumId);
    void SetTrackDataToList(const Kwd::Base::String& albumId);
    bool MP3DownloadStart(const Kwd::Base::String& trackId);

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    // The second line of a track's row now.
    static Kwd::Base::String SecondLineOf(const PurchasedTrackInfo& track, bool& lifted);

private:
    // The row of the track; -1 when the album has no such track.
    int RowOf(const Kwd::Base::String& trackId) const;
    void RefreshRow(const Kwd::Base::String& trackId);
    void TapIcon(int index);
    void RedrawAll();

    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<TrackDetailsCustomElement>> m_trackElements;
    std::vector<std::unique_ptr<DownloadTrackIconCustomElement>> m_iconElements;
    // The tracks of the rows, in the same order as the elements.
    std::vector<const PurchasedTrackInfo*> m_tracks;
    FormListening m_listening{this, this};
};
