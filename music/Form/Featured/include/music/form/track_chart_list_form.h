#pragma once

#include <memory>
#include <vector>

#include "kwd/base/date_time.h"
#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/control/loading_animation_renderer.h"
#include "music/form/all_tracks_renderers.h"
#include "music/form/base_form.h"
#include "music/form/basket_track_renderer.h"
#include "music/form/form_listening.h"
#include "music/form/store_form_parts.h"

// A track row's cover with its preview bar over the text column, the pause or play symbol over
// the cover, and the basket button with the price: the two track lists draw them alike.
using TopTracksRenderer = MyAlbumTracksRenderer;
using TopTracksPlayState = BasketTrackPlayState;
using TopTracksPlayRenderer = BasketTrackPlayRenderer;
using TopTracksBasketRenderer = AllTracksBasketRenderer;
using ArtistTopTrackRenderer = TopTracksRenderer;
using ArtistTopTrackPlayState = TopTracksPlayState;
using ArtistTopTrackPlayRenderer = TopTracksPlayRenderer;
using ArtistTopTrackBasketRenderer = TopTracksBasketRenderer;

// What the two track lists share: one row a track whose clip a tap previews (a second tap pauses,
// a third resumes), a basket button adding the one track, the header with the player and the
// basket, the footer with search and the two pick forms (enabled once the list shows). A row's
// renderers stay with the form, so its preview state survives the list's rebuilds.
class TrackChartListForm : public BaseForm,
                           public Kwd::Ui::IActionEventListener,
                           public Kwd::Ui::Controls::IListViewItemProvider,
                           public Kwd::Ui::Controls::IListViewItemEventListener,
                           public Kwd::Base::Runtime::ITimerEventListener {
public:
    static constexpr int kLoadingPopup = 1000;
    static constexpr int kPlayTimerMs = 500;

    struct Elements {
        int row, basket, play, title, artist;
    };
    // The family's numbers: each list has its own row of them.
    struct Family {
        const char* logTag;
        RequestType listType;
        int playerAction, basketAction;
        StoreFormParts::FooterEntry footer[3];  // search, then the two pick forms
        FormType myAlbumPick, basketPick;
        Elements elements;
    };

    explicit TrackChartListForm(const Family& family) : m_family(family) {}
    ~TrackChartListForm() override;

    bool Construct() override { return ConstructScreen(); }
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent, long long received,
                                         long long total) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, Kwd::result r) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int, int,
                                           Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}

    // Covers and prices the rows lack, one request each.
    void RequestImage();
    void RequestPrice();
    void StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }
    void StopPlayTimer() { m_playTimer.Stop(); }

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    Kwd::Ui::Controls::Footer* GetFooterBar() const { return m_pFooter; }
    const TopTracksBasketRenderer* GetBasketRenderer(int row) const;
    const TopTracksPlayRenderer* GetPlayRenderer(int row) const;
    const TopTracksRenderer* GetRowRenderer(int row) const;

protected:
    virtual int ListCount() const = 0;
    virtual Kwd::Base::String TrackIdAt(int index) const = 0;
    virtual Kwd::Base::String Title() const = 0;
    // The first request of an empty list, under the loading popup.
    virtual void StartList() = 0;
    // An error of the list request; the base closes the popup first.
    virtual void OnListError(RequestError error) = 0;
    // The list's reply is in (before the rows are built anew).
    virtual void OnListArrived() {}
    // Rows past the list's tracks (a loading row); null by default.
    virtual Kwd::Ui::Controls::ListItemBase* CreateExtraItem(int, int) { return nullptr; }
    virtual int ExtraRows() const { return 0; }
    // Player events of the basic player; true when the family handles preview states itself.
    virtual bool RefreshOnlyOnPreviewState() const { return false; }

    void ShowLoading() { StoreFormParts::ShowProgress(this, this, kLoadingPopup); }
    void RefreshRow(int row);
    void RefreshAllRows();
    Kwd::Ui::Controls::ListView* m_pListView = nullptr;

private:
    const Track* TrackAt(int index) const;
    int RowOf(const MP3Info* info) const;
    bool InitializeHeader();
    void InitializeFooter();
    void TapPreview(int index, const Track& track);
    void TapBasket(int index, const Track& track);
    void ShowList();

    Family m_family;
    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    std::vector<std::unique_ptr<TopTracksRenderer>> m_rowRenderers;
    std::vector<std::unique_ptr<TopTracksBasketRenderer>> m_basketRenderers;
    std::vector<std::unique_ptr<TopTracksPlayRenderer>> m_playRenderers;
    StoreFormParts::PlayTimer m_playTimer;
    int m_iBasketRow = -1;
    FormListening m_listening{this, this};
};

// The weekly track chart (type 8), stepped back a day when the service has none for the date.
class TopTracksForm : public TrackChartListForm {
public:
    static constexpr int kMaxRetries = 10;
    TopTracksForm();
    int GetRetryCount() const { return m_iRetryCount; }

protected:
    int ListCount() const override;
    Kwd::Base::String TrackIdAt(int index) const override;
    Kwd::Base::String Title() const override;
    void StartList() override;
    void OnListError(RequestError error) override;

private:
    void SendChartRequest();

    Kwd::Base::DateTime m_chartDate;
    int m_iRetryCount = 0;
};

// The current artist's top tracks (type 31), 20 a page, the next page asked at the list's end.
class ArtistTopTracksForm : public TrackChartListForm, public Kwd::Ui::Controls::IScrollEventListener {
public:
    static constexpr int kPageSize = 20;
    static constexpr int kMaxRows = 200;
    static constexpr int kLoadingTimerMs = 125;
    enum Element { ELEMENT_LOADING_TEXT = 400, ELEMENT_LOADING_ANIMATION = 410 };

    ArtistTopTracksForm();
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    HistoryFormData* CreateFormData() const override;
    void OnScrollEndReached(Kwd::Ui::Control& source, Kwd::Ui::ScrollEndEvent type) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;
    void StartLoadingTimer() { m_loadingTimer.Start(*this, kLoadingTimerMs); }
    void StopLoadingTimer() { m_loadingTimer.Stop(); }

    int GetPage() const { return m_iPage; }
    bool IsLoadingMore() const { return m_bLoadingMore; }

protected:
    int ListCount() const override;
    Kwd::Base::String TrackIdAt(int index) const override;
    Kwd::Base::String Title() const override;
    void StartList() override;
    void OnListError(RequestError error) override;
    void OnListArrived() override;
    Kwd::Ui::Controls::ListItemBase* CreateExtraItem(int index, int itemWidth) override;
    int ExtraRows() const override { return m_bLoadingMore ? 1 : 0; }
    bool RefreshOnlyOnPreviewState() const override { return true; }

private:
    StoreFormParts::PlayTimer m_loadingTimer;
    bool m_bLoadingMore = false;
    int m_iPage = 1;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoadingRenderer;
};
