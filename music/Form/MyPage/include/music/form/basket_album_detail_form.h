#pragma once

#include <memory>
#include <vector>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/base_form.h"
#include "music/form/basket_album_renderers.h"
#include "music/form/store_form_parts.h"

// One album of the basket (form 60): a header row with its art, artist, price, label and date,
// its tracks below; previews of one track or the whole album, single tracks added to the
// basket, the artist and album information forms, buying the album now, taking it out.
class BasketAlbumDetailForm : public BaseForm,
                              public Kwd::Ui::IActionEventListener,
                              public Kwd::Ui::Controls::IGroupedListViewItemEventListener,
                              public Kwd::Ui::Controls::IGroupedListViewItemProvider,
                              public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BUY_NOW = 200, ACTION_REMOVE = 210 };
    enum Element {
        ELEMENT_ALBUM = 300,
        ELEMENT_ALBUM_PLAY = 310,
        ELEMENT_ARTIST = 320,
        ELEMENT_ALBUM_INFO = 330,
        ELEMENT_TRACK = 400,
        ELEMENT_TRACK_PLAY = 410,
        ELEMENT_TRACK_BASKET = 420,
        ELEMENT_ART = 500,
        ELEMENT_TITLE = 510,
    };
    enum Popup {
        POPUP_PROGRESS = 1000,
        POPUP_BUY_NOW = 2000,
        POPUP_CARD_OR_ERROR = 2100,
        POPUP_PURCHASE_COMPLETE = 2200,
        POPUP_PRE_ORDER = 2400,
        POPUP_REGISTER_CARD = 2500,
    };
    static constexpr int kHeaderRowHeight = 193;
    static constexpr int kTrackRowHeight = 100;
    static constexpr int kMaxBasketItems = 400;
    static constexpr int kPlayTimerMs = 500;

    BasketAlbumDetailForm() = default;
    ~BasketAlbumDetailForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    bool Construct() override;
    HistoryFormData* CreateFormData() const override;
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, Kwd::result r) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent, long long received,
                                         long long total) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlist) override;
    void OnPopupActionOk(int popupId) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    int GetGroupCount() override { return 2; }
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    bool DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    bool DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnGroupedListViewContextItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int, int, int,
                                                  Kwd::Ui::Controls::ListContextItemStatus) override
    {}
    void OnGroupedListViewItemSwept(Kwd::Ui::Controls::GroupedListView&, int, int,
                                    Kwd::Ui::Controls::SweepDirection) override
    {}
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    bool IsPreOrderAlbum();
    void StartPlayTimer();
    void StopPlayTimer();

    Kwd::Ui::Controls::GroupedListView* GetListView() const { return m_pListView; }
    const Kwd::Base::String& GetAlbumId() const { return m_strAlbumId; }
    const BasketAlbumDetailTrackBasketRenderer* GetBasketRenderer(int track) const;
    const BasketAlbumDetailTrackPlayRenderer* GetTrackPlayRenderer(int track) const;
    bool IsAlbumPlay() const { return m_bAlbumPlay; }

private:
    void Unregister();
    void ShowPopup(int id, const Kwd::Base::String& text, int type);
    void RefreshHeaderRow();
    void RefreshTrackRow(int track);
    void RefreshTrackRows();
    int TrackRowOf(const MP3Info* info) const;
    void PreviewAlbum();
    void PreviewTrack(int track);
    void AddTrackToBasket(int track);
    void SetPlayerButton();
    StreamingMp3AddInfo PreviewInfo(int track) const;

    Kwd::Ui::Controls::Header* m_pHeader = nullptr;
    Kwd::Ui::Controls::Footer* m_pFooter = nullptr;
    Kwd::Ui::Controls::GroupedListView* m_pListView = nullptr;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackPlayRenderer>> m_trackPlayRenderers;
    std::vector<std::unique_ptr<BasketAlbumDetailTrackBasketRenderer>> m_trackBasketRenderers;
    std::unique_ptr<BasketAlbumDetailRenderer> m_pAlbumRenderer;
    std::unique_ptr<BasketAlbumPlayRenderer> m_pAlbumPlayRenderer;
    StoreFormParts::PlayTimer m_playTimer;
    bool m_bAlbumPlay = false;
    Kwd::Base::String m_strAlbumId;
    bool m_bFeatured = false;
    bool m_bRegistered = false;
};
