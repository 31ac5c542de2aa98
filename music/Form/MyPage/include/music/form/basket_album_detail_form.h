#pragma once

#include <memory>
#include <vector>

#include "music/form/album_tracks_form.h"
#include "music/form/form_listening.h"

// One album of the basket (form 60): a header row with its art, artist, price, label and date,
// its tracks below; previews of one track or the whole album, single tracks added to the
// basket, the artist and album information forms, buying the album now, taking it out.
class BasketAlbumDetailForm : public AlbumTracksForm {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BUY_NOW = 200, ACTION_REMOVE = 210 };
    enum Element {
        ELEMENT_ALBUM = 300,
        ELEMENT_ALBUM_PLAY = 310,
        ELEMENT_ARTIST = 320,
        ELEMENT_ALBUM_INFO = 330,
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
    static constexpr int kMaxBasketItems = 400;

    BasketAlbumDetailForm() : AlbumTracksForm("BasketAlbumDetailForm") {}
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
    void OnPopupActionOk(int popupId) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    int GetGroupCount() override { return 2; }
    int GetItemCount(int groupIndex) override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int groupIndex, int itemIndex, int itemWidth) override;
    Kwd::Ui::Controls::GroupItem* CreateGroupItem(int groupIndex, int itemWidth) override;
    void OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex, int itemIndex,
                                           int elementId, Kwd::Ui::Controls::ListItemStatus status) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    bool IsPreOrderAlbum();

    const Kwd::Base::String& GetAlbumId() const { return m_strAlbumId; }

private:
    void ShowPopup(int id, const Kwd::Base::String& text, int type);
    void AddTrackToBasket(int track);
    void SetPlayerButton();

    Kwd::Base::String m_strAlbumId;
    bool m_bFeatured = false;
    FormListening m_listening{this, this};
};
