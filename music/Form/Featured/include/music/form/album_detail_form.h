#pragma once

#include <memory>
#include <vector>

#include "music/control/loading_animation_renderer.h"
#include "music/form/album_tracks_form.h"
#include "music/form/form_listening.h"

// The header's texts, its play-all symbol and each track's bar, symbol and basket button are
// drawn as on the basket's album screen.
using AlbumDetailRenderer = BasketAlbumDetailRenderer;
using AlbumPlayState = BasketAlbumPlayState;
using AlbumPlayRenderer = BasketAlbumPlayRenderer;
using AlbumDetailTrackRenderer = BasketAlbumDetailTrackRenderer;
using AlbumDetailTrackPlayState = BasketAlbumDetailTrackPlayState;
using AlbumDetailTrackPlayRenderer = BasketAlbumDetailTrackPlayRenderer;
using AlbumDetailTrackBasketRenderer = BasketAlbumDetailTrackBasketRenderer;

// One store album (form 25): a header row with its cover, artist, price, label, date and
// buttons; its tracks, each previewed and put in the basket; and, once every track is in, the
// similar albums. Tracks and similar albums come by pages pulled at the list's end.
class AlbumDetailForm : public AlbumTracksForm, public Kwd::Ui::Controls::IScrollEventListener {
public:
    enum Action {
        ACTION_PLAYER = 100,
        ACTION_BASKET = 110,
        ACTION_ADD_TO_MY_ALBUM = 200,
        ACTION_ADD_TO_BASKET = 210,
        ACTION_SEARCH = 220
    };
    enum Element {
        ELEMENT_ALBUM = 300,
        ELEMENT_ALBUM_PLAY = 310,
        ELEMENT_ADD_ALL = 320,
        ELEMENT_ALBUM_BASKET = 330,
        ELEMENT_ARTIST = 340,
        ELEMENT_ALBUM_INFO = 350,
        ELEMENT_COVER = 500,
        ELEMENT_TITLE = 510,
        ELEMENT_ARTIST_NAME = 520,
        ELEMENT_LOADING_TEXT = 600,
        ELEMENT_LOADING_ANIMATION = 610,
    };
    enum Group { GROUP_HEADER = 0, GROUP_TRACKS = 1, GROUP_SIMILAR = 2 };
    static constexpr int kLoadingPopup = 1000;
    static constexpr int kLoadingTimerMs = 125;
    static constexpr int kMaxSimilarAlbums = 200;

    AlbumDetailForm() : AlbumTracksForm("AlbumDetailForm") {}
    ~AlbumDetailForm() override;

    bool Construct() override { return ConstructScreen(); }
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData* record) override;

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;

    int GetGroupCount() override { return 3; }
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnScrollEndReached(Kwd::Ui::Control& source, Kwd::Ui::ScrollEndEvent type) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    void AddTracksToSelectedMyAlbum(int myAlbumIndex);
    // The covers of the similar albums not yet downloaded, one request each.
    void RequestImage();
    void StartLoadingTimer() { m_loadingTimer.Start(*this, kLoadingTimerMs); }
    void StopLoadingTimer() { m_loadingTimer.Stop(); }

    Kwd::Ui::Controls::Footer* GetFooterBar() const { return m_pFooter; }
    const AlbumDetailRenderer* GetAlbumRenderer() const { return m_pAlbumRenderer.get(); }
    int GetTrackPage() const { return m_trackPage; }
    int GetSimilarPage() const { return m_similarPage; }
    bool IsWaitingForTracks() const { return m_bWaitingForTracks; }
    bool IsLoadingMore() const { return m_bLoadingMore; }
    int GetPendingMyAlbumIndex() const { return m_pendingMyAlbumIndex; }

private:
    bool InitializeBars();
    void ShowLoading();
    void StartAlbum();
    Kwd::Ui::Controls::ListItemBase* CreateHeaderItem(int itemWidth);
    Kwd::Ui::Controls::ListItemBase* CreateTrackItem(int index, int itemWidth);
    Kwd::Ui::Controls::ListItemBase* CreateSimilarItem(int index, int itemWidth);
    Kwd::Ui::Controls::ListItemBase* CreateLoadingItem(int itemWidth);
    bool HeaderBasketEnabled() const;
    void TapHeader(int elementId);
    void TapTrackBasket(int track);
    void TapAddAll();
    void ShowList();
    void PullMore();

    StoreFormParts::PlayTimer m_loadingTimer;
    int m_trackPage = 1;
    int m_similarPage = 1;
    int m_basketAddIndex = -1;
    Kwd::Base::String m_albumId;
    Kwd::Base::String m_currentTrackId;
    std::unique_ptr<LoadingAnimationRenderer> m_pLoadingRenderer;
    bool m_bLoadingSimilar = false;
    bool m_bWaitingForTracks = true;
    bool m_bErrorShown = false;
    bool m_bLoadingMore = false;
    bool m_bFeatured = false;
    int m_pendingMyAlbumIndex = -1;
    FormListening m_listening{this, this};
};
