#include "music/form/basket_album_detail_form.h"

#include <string>

#include "kwd/graphics/canvas.h"
#include "kwd/system/system_time.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/popup.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kAlbumDetailTag = "BasketAlbumDetailForm";
constexpr RequestType kAlbumDetailRequests[] = {REQUEST_IMAGE,
                                                REQUEST_ALBUM,
                                                REQUEST_ADD_TO_BASKET,
                                                REQUEST_TRACK_UNDER_ALBUM,
                                                REQUEST_DELETE_BASKET_ITEM,
                                                REQUEST_ACTIVE_PAYMENT_CARD_LIST,
                                                REQUEST_PURCHASE_BUY_NOW};
constexpr ImageType kAlbumDetailArt = ImageType(1);
constexpr int kAlbumDetailTextLimit = 256;
constexpr PopupType kAlbumDetailClose = 1;
constexpr PopupType kAlbumDetailOkCancel = 3;
constexpr PopupType kAlbumDetailContinue = 6;

DataManager& AlbumDetailData() { return *DataManager::ms_this; }

Kwd::Graphics::Bitmap* AlbumDetailArt(const Album& album)
{
    return ResManager::ms_this != nullptr && !album.strBitmapIdSmall.IsEmpty()
               ? ResManager::ms_this->GetNetBitmap(album.strBitmapIdSmall)
               : nullptr;
}

int AlbumDetailTrackCount() { return AlbumDetailData().GetTrackCountUnderAlbum(); }

const Track* AlbumDetailTrack(int index) { return AlbumDetailData().GetTrackUnderAlbum(index); }

bool AlbumDetailDay(const String& date, int& year, int& month, int& day)
{
    StoreFormParts::ReleaseDay(date, year, month, day);
    return year > 0 && month > 0 && day > 0;
}

bool AlbumRecordComplete(const Album& album)
{
    return !album.strFormattedPrice.IsEmpty() && album.fPrice != 0 && !album.strLabel.IsEmpty();
}

}  // namespace

BasketAlbumDetailForm::~BasketAlbumDetailForm() = default;

bool BasketAlbumDetailForm::Construct() { return ConstructScreen(); }

HistoryFormData* BasketAlbumDetailForm::CreateFormData() const
{
    auto* data = new HistoryFormData();
    data->formType = FORM_TYPE_BASKET_ALBUM_DETAIL;
    data->albumId = m_strAlbumId;
    return data;
}

void BasketAlbumDetailForm::SetPlayerButton()
{
    Kwd::Graphics::Bitmap* icon = StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL");
    if (m_pHeader == nullptr || icon == nullptr) {
        return;
    }
    Kwd::Ui::Controls::ButtonItem button;
    button.Construct(Kwd::Ui::Controls::BUTTON_ITEM_STYLE_ICON, ACTION_PLAYER);
    button.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL, icon);
    m_pHeader->SetButton(Kwd::Ui::Controls::BUTTON_POSITION_LEFT, button);
}

Kwd::result BasketAlbumDetailForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kAlbumDetailRequests);
    DataManager& data = AlbumDetailData();
    const FormManager* forms = FormManager::ms_this;
    if (forms != nullptr && forms->m_bHistoryBack && forms->m_pHistoryBackData) {
        data.SetCurrentAlbumID(forms->m_pHistoryBackData->albumId);
    }
    m_pHeader = GetHeader();
    if (m_pHeader == nullptr || StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr) {
        return Kwd::E_FAILURE;
    }
    const MusicPlayer* player = MusicPlayer::ms_this;
    if (player != nullptr && player->m_playerType == E_PLAYER_TYPE_BASIC &&
        player->GetPlayerState() != E_PLAYER_STATE_STOPPED) {
        SetPlayerButton();
    }
    m_pHeader->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    m_pHeader->AddActionEventListener(*this);
    m_pFooter = GetFooter();
    if (m_pFooter == nullptr) {
        return Kwd::E_FAILURE;
    }
    m_pFooter->RemoveAllItems();
    const StoreFormParts::FooterEntry items[] = {{ACTION_BUY_NOW, L"STR_BUY_NOW"},
                                                 {ACTION_REMOVE, L"STR_PAYMENT_BTN_REMOVEMODE"}};
    StoreFormParts::AddFooterItems(*m_pFooter, items);
    m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    m_pFooter->AddActionEventListener(*this);
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);
    // The list makes its rows as soon as it has its provider: they need the album id.
    m_strAlbumId = data.GetCurrentAlbumID();
    auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), Kwd::Ui::Controls::GroupedListViewStyle(0), true, false))) {
        return Kwd::E_FAILURE;
    }
    m_pList = list.release();
    m_pList->SetItemProvider(*this);
    m_pList->AddGroupedListViewItemEventListener(*this);
    if (IsFailed(AddControl(*m_pList))) {
        delete m_pList;
        m_pList = nullptr;
        return Kwd::E_FAILURE;
    }
    const Album* album = data.GetAlbum(m_strAlbumId);
    if (album != nullptr) {
        m_pHeader->SetTitleText(album->strTitle);
    }
    if (album != nullptr && AlbumRecordComplete(*album)) {
        if (AlbumDetailArt(*album) == nullptr) {
            RequestManager::ms_this->RequestImage(kAlbumDetailArt, m_strAlbumId, album->strImageSmall, false, -1);
        }
    } else {
        StoreFormParts::ShowProgress(this, this);
        RequestManager::ms_this->RequestAlbum(m_strAlbumId, -1);
    }
    if (AlbumDetailTrackCount() == 0) {
        m_pFooter->SetItemEnabled(1, false);
        m_pFooter->SetItemEnabled(2, false);
        if (SimplePopup::ms_pGlobalSimplePopup == nullptr || !SimplePopup::ms_pGlobalSimplePopup->GetShowState()) {
            StoreFormParts::ShowProgress(this, this);
        }
        RequestManager::ms_this->RequestTrackUnderAlbum(m_strAlbumId, 1, -1);
    }
    return Kwd::E_SUCCESS;
}

Kwd::result BasketAlbumDetailForm::OnTerminating()
{
    m_listening.Stop();
    StopPlayTimer();
    if (MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->StopPreview();
    }
    ReleaseRows();
    return BaseForm::OnTerminating();
}

Kwd::result BasketAlbumDetailForm::OnDraw() { return StoreFormParts::DrawPartnerBar(*this); }

int BasketAlbumDetailForm::GetItemCount(int groupIndex)
{
    return groupIndex == 0 ? 1 : groupIndex == 1 ? AlbumDetailTrackCount() : 0;
}

Kwd::Ui::Controls::GroupItem* BasketAlbumDetailForm::CreateGroupItem(int, int itemWidth)
{
    auto* item = new Kwd::Ui::Controls::GroupItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 0));
    return item;
}

Kwd::Ui::Controls::ListItemBase* BasketAlbumDetailForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    DataManager& data = AlbumDetailData();
    const Kwd::Graphics::Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    if (groupIndex == 0) {
        item->Construct(Kwd::Graphics::Dimension(itemWidth, kHeaderRowHeight));
        const Album* album = data.GetAlbum(m_strAlbumId);
        Kwd::Graphics::Bitmap* artistNormal = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ARTIST_INFO_NORMAL");
        Kwd::Graphics::Bitmap* artistPressed = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ARTIST_INFO_PRESSED");
        Kwd::Graphics::Bitmap* infoNormal = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ALBUM_INFO_NORMAL");
        Kwd::Graphics::Bitmap* infoPressed = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ALBUM_INFO_PRESSED");
        if (album == nullptr || artistNormal == nullptr || artistPressed == nullptr || infoNormal == nullptr ||
            infoPressed == nullptr) {
            return item.release();
        }
        Kwd::Graphics::Bitmap* art = AlbumDetailArt(*album);
        if (art == nullptr) {
            art = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
        }
        if (art != nullptr) {
            item->AddElement(Rectangle(8, 6, 96, 96), ELEMENT_ART, *art, art, art);
        }
        if (!m_pAlbumRenderer) {
            m_pAlbumRenderer = std::make_unique<BasketAlbumDetailRenderer>();
            m_pAlbumRenderer->SetArtist(album->strArtistName);
            int year = 0, month = 0, day = 0;
            if (AlbumDetailDay(album->strReleaseDate, year, month, day) && StringTable::ms_this != nullptr) {
                m_pAlbumRenderer->SetDate(StringTable::ms_this->GetDateFormatText(year, month, day));
            }
        }
        m_pAlbumRenderer->SetPrice(album->strFormattedPrice);
        m_pAlbumRenderer->SetLabel(album->strLabel);
        m_bFeatured = data.IsFeaturedAlbum(m_strAlbumId);
        item->AddElement(Rectangle(0, 0, itemWidth, kHeaderRowHeight), ELEMENT_ALBUM, *m_pAlbumRenderer);
        if (m_bFeatured) {
            item->AddElement(Rectangle(338, 53, 60, 53), ELEMENT_ALBUM_INFO, *infoNormal, infoPressed, infoPressed);
        }
        item->AddElement(Rectangle(408, 53, 60, 53), ELEMENT_ARTIST, *artistNormal, artistPressed, artistPressed);
        for (int id : {ELEMENT_ALBUM, ELEMENT_ART, ELEMENT_ARTIST, ELEMENT_ALBUM_INFO}) {
            item->SetElementSelectionEnabled(id, true);
        }
        item->AddElement(Rectangle(28, 26, 56, 56), ELEMENT_ALBUM_PLAY, AlbumPlayRenderer());
        item->SetElementSelectionEnabled(ELEMENT_ALBUM_PLAY, true);
        return item.release();
    }
    const Track* track = AlbumDetailTrack(itemIndex);
    if (groupIndex != kTrackGroup || track == nullptr) {
        return nullptr;
    }
    return CreateTrackRow(
        itemIndex, itemWidth, system,
        !data.IsTrackInBasket(track->strId) && track->strFormattedPrice != String(L"N/A") && track->fPrice != 0);
}

void BasketAlbumDetailForm::ShowPopup(int id, const String& text, int type)
{
    StoreFormParts::ShowPopup(this, this, id, text, PopupType(type));
}

// Taps.

void BasketAlbumDetailForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int groupIndex,
                                                              int itemIndex, int elementId,
                                                              Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED) {
        return;
    }
    DataManager& data = AlbumDetailData();
    if (groupIndex == 0) {
        const Album* album = data.GetAlbum(m_strAlbumId);
        if (elementId == ELEMENT_ART || elementId == ELEMENT_ALBUM_PLAY) {
            PreviewAlbum();
        } else if (elementId == ELEMENT_ARTIST && album != nullptr) {
            if (album->strArtistId != data.GetCurrentArtistID()) {
                data.RemoveAllArtistAlbum();
                data.RemoveAllArtistTopTrack();
            }
            data.SetCurrentArtistID(album->strArtistId);
            data.SetCurrentArtistName(album->strArtistName);
            FormManager::ms_this->SetCurrentForm(FORM_TYPE_ARTIST_DETAIL, true, false);
        } else if (elementId == ELEMENT_ALBUM_INFO && m_bFeatured) {
            data.SetCurrentAlbumID(m_strAlbumId);
            FormManager::ms_this->SetCurrentForm(FORM_TYPE_ALBUM_INFO, true, false);
        }
        return;
    }
    if (elementId == ELEMENT_TRACK_BASKET) {
        AddTrackToBasket(itemIndex);
    } else {
        PreviewTrack(itemIndex);
    }
    Draw();
    Show();
}

void BasketAlbumDetailForm::AddTrackToBasket(int index)
{
    DataManager& data = AlbumDetailData();
    if (data.GetBasketItemCount() >= kMaxBasketItems) {
        const String text = StoreText::Fill(StringTable::Text(L"STR_MAXIMUM_NUMBER_OF_TRACKS"),
                                            {StoreText::Number(kMaxBasketItems)}, kAlbumDetailTextLimit);
        StoreFormParts::ShowBox(text, 0);
        return;
    }
    const BasketAlbumDetailTrackBasketRenderer* basket = GetTrackBasketRenderer(index);
    const Track* track = AlbumDetailTrack(index);
    if (basket == nullptr || !basket->GetEnable() || track == nullptr) {
        return;
    }
    StoreFormParts::ShowProgress(this, this);
    RequestManager::ms_this->RequestAddToBasket(data.GetBasketID(), track->strReleaseId, track->strId, index, -1, -1);
}

// Buying and removing.

bool BasketAlbumDetailForm::IsPreOrderAlbum()
{
    const Album* album = AlbumDetailData().GetAlbum(m_strAlbumId);
    int year = 0, month = 0, day = 0;
    if (album == nullptr || !AlbumDetailDay(album->strReleaseDate, year, month, day)) {
        return false;
    }
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::WALL_TIME, now);
    Kwd::Base::DateTime today, release;
    today.SetValue(now.GetYear(), now.GetMonth(), now.GetDay());
    if (IsFailed(release.SetValue(year, month, day))) {
        return false;
    }
    return today < release;
}

void BasketAlbumDetailForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    DataManager& data = AlbumDetailData();
    switch (actionId) {
        case ACTION_PLAYER: FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false); return;
        case ACTION_REMOVE:
            StoreFormParts::ShowProgress(this, this);
            RequestManager::ms_this->RequestDeleteBasketItem(data.GetBasketID(), data.GetCurrentBasketItemID(), -1);
            return;
        case ACTION_BUY_NOW:
            if (!data.IsSignedIn()) {
                FormManager::ms_this->SetCurrentForm(FORM_TYPE_SIGN_IN, true, false);
            } else if (IsPreOrderAlbum()) {
                ShowPopup(POPUP_PRE_ORDER, StringTable::Text(L"STR_PRE_ORDER_MSG_ONE_ITEM_OR_BUY_NOW"),
                          kAlbumDetailContinue);
            } else {
                ShowPopup(POPUP_BUY_NOW, StringTable::Text(L"STR_BASKET_MSG_BUY_NOW"), kAlbumDetailOkCancel);
            }
            return;
        default: return;
    }
}

void BasketAlbumDetailForm::OnPopupActionOk(int popupId)
{
    switch (popupId) {
        case POPUP_PRE_ORDER:
            ShowPopup(POPUP_BUY_NOW, StringTable::Text(L"STR_BASKET_MSG_BUY_NOW"), kAlbumDetailOkCancel);
            return;
        case POPUP_BUY_NOW:
            StoreFormParts::ShowProgress(this, this);
            RequestManager::ms_this->RequestActivePaymentCardList();
            return;
        case POPUP_CARD_OR_ERROR: {
            const Album* album = AlbumDetailData().GetAlbum(m_strAlbumId);
            if (album == nullptr) {
                // Nothing can be bought without the album's price: nothing is sent.
                return;
            }
            StoreFormParts::ShowProgress(this, this);
            RequestManager::ms_this->RequestBuyNow(String(), m_strAlbumId, album->fPrice);
            return;
        }
        case POPUP_REGISTER_CARD: FormManager::ms_this->SetCurrentForm(FORM_TYPE_ADD_CARD, true, false); return;
        case POPUP_PURCHASE_COMPLETE:
            FormManager::ms_this->SetCurrentForm(FORM_TYPE_PURCHASED_LIST, true, false);
            return;
        default: return;
    }
}

// Replies.

void BasketAlbumDetailForm::OnRequestCompleted(RequestType type, RequestData* request)
{
    DataManager& data = AlbumDetailData();
    switch (type) {
        case REQUEST_IMAGE: RefreshHeader(); return;
        case REQUEST_ALBUM: {
            const Album* album = data.GetAlbum(m_strAlbumId);
            if (request != nullptr && m_pList != nullptr && m_pHeader != nullptr && album != nullptr) {
                m_pHeader->SetTitleText(album->strTitle);
                m_pHeader->Invalidate(false);
                if (AlbumDetailArt(*album) != nullptr) {
                    RefreshHeader();
                } else {
                    RequestManager::ms_this->RequestImage(kAlbumDetailArt, m_strAlbumId, album->strImageSmall, false,
                                                          -1);
                }
            }
            if (AlbumDetailTrackCount() > 0) {
                StoreFormParts::CloseProgress();
            }
            if (m_pList != nullptr) {
                m_pList->UpdateList();
            }
            return;
        }
        case REQUEST_TRACK_UNDER_ALBUM:
            if (AlbumDetailTrackCount() > 0 && m_pFooter != nullptr) {
                m_pFooter->SetItemEnabled(1, true);
                m_pFooter->SetItemEnabled(2, true);
            }
            StoreFormParts::CloseProgress();
            if (m_pList != nullptr) {
                m_pList->UpdateList();
            }
            Draw();
            Show();
            return;
        case REQUEST_ADD_TO_BASKET:
            StoreFormParts::CloseProgress();
            if (request != nullptr) {
                RefreshTrack(request->iIndex);
            }
            ShowNotification(StringTable::Text(L"STR_ADDED_TO_BASKET"), -1, 2000);
            return;
        case REQUEST_DELETE_BASKET_ITEM:
            StoreFormParts::CloseProgress();
            FormManager::ms_this->HistoryBack();
            return;
        case REQUEST_ACTIVE_PAYMENT_CARD_LIST: {
            StoreFormParts::CloseProgress();
            for (int i = 0; i < data.GetUserCardCount(); ++i) {
                const Card* card = data.GetUserCardAt(i);
                if (card != nullptr && card->bDefault) {
                    ShowPopup(POPUP_CARD_OR_ERROR, StoreFormParts::CardConfirmText(*card, kAlbumDetailTextLimit),
                              kAlbumDetailOkCancel);
                    return;
                }
            }
            ShowPopup(POPUP_REGISTER_CARD, StringTable::Text(L"STR_REGISTER_CARD_FIRST"), kAlbumDetailOkCancel);
            return;
        }
        case REQUEST_PURCHASE_BUY_NOW:
            StoreFormParts::CloseProgress();
            ShowPopup(POPUP_PURCHASE_COMPLETE, StringTable::Text(L"STR_BASKET_MSG_PURCHASE_COMPLETE"),
                      kAlbumDetailOkCancel);
            return;
        default: return;
    }
}

void BasketAlbumDetailForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* request)
{
    StoreFormParts::CloseProgress();
    BaseForm::OnRequestErrorOccurred(type, error, request);
    if (type == REQUEST_PURCHASE_BUY_NOW || type == REQUEST_ACTIVE_PAYMENT_CARD_LIST) {
        ShowPopup(POPUP_CARD_OR_ERROR, StoreFormParts::PurchaseErrorText(error), kAlbumDetailClose);
        return;
    }
    if (type == REQUEST_TRACK_UNDER_ALBUM || type == REQUEST_ALBUM) {
        // Back first: the box waits in a loop of its own, in which this form may go.
        FormManager::ms_this->HistoryBack();
        ShowNetworkError();
        return;
    }
    if (type == REQUEST_ADD_TO_BASKET || error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
}

// The player.

void BasketAlbumDetailForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr || !player->m_bPreviewMode) {
        return;
    }
    const MusicPlayerState state = player->GetPlayerState();
    if (state != E_PLAYER_STATE_PLAYING && state != E_PLAYER_STATE_CONNECTING && state != E_PLAYER_STATE_BUFFERING) {
        return;
    }
    const int row = TrackOf(player->GetNowMP3Info());
    BasketAlbumDetailTrackRenderer* progress = ProgressOf(row);
    if (progress == nullptr) {
        return;
    }
    const long long position = player->GetPosition();
    const long long duration = player->GetDuration();
    if (position >= duration || player->m_bufferingPercent != 100) {
        return;
    }
    BasketAlbumDetailTrackRenderer& renderer = *progress;
    renderer.SetBuffering(100);
    renderer.SetPosition(static_cast<int>(position));
    renderer.SetDuration(static_cast<int>(duration));
    RefreshTrack(row);
    timer.Start(kPlayTimerMs);
}

void BasketAlbumDetailForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state)
{
    if (type == E_PLAYER_TYPE_BASIC) {
        if (m_pHeader == nullptr) {
            return;
        }
        if (state == E_PLAYER_STATE_STOPPED) {
            m_pHeader->RemoveButtonAt(Kwd::Ui::Controls::BUTTON_POSITION_LEFT);
        } else if (state == E_PLAYER_STATE_PLAYING && m_pHeader->GetItemCount() == 0) {
            SetPlayerButton();
        }
        m_pHeader->Invalidate(false);
        return;
    }
    FollowPreviewState(info, state);
}
