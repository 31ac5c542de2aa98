#pragma once

#include <memory>
#include <vector>

#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/header_footer.h"
#include "kwd/ui/controls/list_view.h"
#include "music/form/base_form.h"
#include "music/form/basket_track_renderer.h"
#include "music/form/form_listening.h"
#include "music/form/store_form_parts.h"

// The store basket (form 59): its albums and tracks with their prices and the total, the
// preview of a basket track, removing one item or all, and buying one item at once or the
// whole basket: card check, confirmation, purchase, a new basket, the purchased list.
// The basket is the data manager's; this form changes it only through the service.
class BasketListForm : public BaseForm,
                       public Kwd::Ui::IActionEventListener,
                       public Kwd::Ui::Controls::IListViewItemProvider,
                       public Kwd::Ui::Controls::IListViewItemEventListener,
                       public Kwd::Base::Runtime::ITimerEventListener {
public:
    enum Action { ACTION_PLAYER = 100, ACTION_BUY_ALL = 102, ACTION_REMOVE_ALL = 103 };
    enum ContextElement { CONTEXT_BUY_NOW = 8008, CONTEXT_REMOVE = 8009 };
    enum Popup {
        POPUP_PROGRESS = 1000,
        POPUP_CONFIRM_PURCHASE = 6001,
        POPUP_CARD_OR_ERROR = 6002,
        POPUP_PURCHASE_COMPLETE = 6003,
        POPUP_PRE_ORDER = 6006,
        POPUP_REGISTER_CARD = 6007,
        POPUP_REMOVE_ALL = 6008,
    };
    static constexpr int kGroupTitleHeight = 38;
    static constexpr int kRowHeight = 100;
    static constexpr int kPlayTimerMs = 500;

    BasketListForm() = default;
    ~BasketListForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;
    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, Kwd::result r) override;
    void OnPopupActionOk(int popupId) override;
    void OnPopupActionCancel(int popupId) override;
    void OnPopupActionYes(int popupId) override;
    void OnPopupActionNo(int popupId) override;
    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    int GetItemCount() override;
    Kwd::Ui::Controls::ListItemBase* CreateItem(int index, int itemWidth) override;
    bool DeleteItem(int index, Kwd::Ui::Controls::ListItemBase* item, int itemWidth) override;
    void OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                    Kwd::Ui::Controls::ListItemStatus status) override;
    void OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                           Kwd::Ui::Controls::ListContextItemStatus status) override;
    void OnListViewItemSwept(Kwd::Ui::Controls::ListView&, int, Kwd::Ui::Controls::SweepDirection) override {}
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    void InitializeHeader(Kwd::Ui::Controls::Header* header);
    void InitializeFooter(Kwd::Ui::Controls::Footer* footer, bool empty);
    // False when the release date of an album cannot be read; `preOrder` tells whether the
    // album (index >= 0) or any album (index -1) comes out after today.
    bool CheckPreOrderAlbum(bool& preOrder, int index);
    void CreateListContextItem(Kwd::Ui::Controls::ListItemBase& item);
    void RequestBasketAlbumImage();
    void RequestBasketTrackImage();
    void StartPlayTimer();
    void StopPlayTimer();
    void ResetBasketTrackRenderer();

    Kwd::Ui::Controls::ListView* GetListView() const { return m_pListView; }
    bool IsBuyNow() const { return m_bBuyNow; }
    int GetBuyNowIndex() const { return m_iBuyNowIndex; }
    const BasketTrackRenderer* GetTrackRenderer(int track) const;
    const BasketTrackPlayRenderer* GetPlayRenderer(int track) const;
    bool IsPlayTimerRunning() const { return m_playTimer.Running(); }

private:
    void ShowPopup(int id, const Kwd::Base::String& text, int type);
    void ContinueToConfirmation();
    void ClearBuyNow();
    void RemoveItem(int row);
    void BuyNow(int row);
    void BuyAll();
    void AskForCard();
    void Purchase();
    void ShowBasketEmpty();
    void OnBasketItemRemoved(const RequestData& data);
    void OnBasketCreated();
    void OnItemBoughtNow();
    void PreviewTrack(int track);
    void StopPreviewOf(int track);
    void RefreshRow(int row);
    int TrackRow(int track) const;
    void EraseRenderers(int track);

    Kwd::Ui::Controls::ListView* m_pListView = nullptr;
    Kwd::Base::String m_strTotal;
    int m_iAlbumCount = 0;
    int m_iTrackCount = 0;
    int m_iDefaultCardFound = 0;
    Kwd::Base::String m_strDefaultCardId, m_strDefaultCardType, m_strDefaultCardLast4;
    bool m_bBuyNow = false;
    bool m_bBuyNowAlbum = false;
    bool m_bRemovalAlbum = false;
    bool m_bEmptyBasket = false;
    int m_iBuyNowIndex = -1;
    std::vector<Kwd::Base::String> m_pendingAlbumIds;
    std::vector<std::unique_ptr<BasketTrackRenderer>> m_trackRenderers;
    std::vector<std::unique_ptr<BasketTrackPlayRenderer>> m_playRenderers;
    StoreFormParts::PlayTimer m_playTimer;
    FormListening m_listening{this, this};
};
