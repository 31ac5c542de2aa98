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
constexpr int kAlbumDetailErrorBoxMs = 3000;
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

const Track* AlbumDetailTrack(int index)
{
    return AlbumDetailData().GetTrack(AlbumDetailData().GetTrackIDUnderAlbum(index));
}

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

BasketAlbumDetailForm::~BasketAlbumDetailForm() { Unregister(); }

void BasketAlbumDetailForm::Unregister()
{
    if (!m_bRegistered) {
        return;
    }
    StoreFormParts::StopListening(*this, *this, kAlbumDetailRequests);
    m_bRegistered = false;
}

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
    StoreFormParts::Listen(*this, *this, kAlbumDetailRequests);
    m_bRegistered = true;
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
    m_pListView = list.release();
    m_pListView->SetItemProvider(*this);
    m_pListView->AddGroupedListViewItemEventListener(*this);
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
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
    Unregister();
    StopPlayTimer();
    if (MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->StopPreview();
    }
    // The rows point at the renderers: the list goes first.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_pAlbumRenderer.reset();
    m_pAlbumPlayRenderer.reset();
    m_trackRenderers.clear();
    m_trackPlayRenderers.clear();
    m_trackBasketRenderers.clear();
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

bool BasketAlbumDetailForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

bool BasketAlbumDetailForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

Kwd::Ui::Controls::ListItemBase* BasketAlbumDetailForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    DataManager& data = AlbumDetailData();
    const MusicPlayer* player = MusicPlayer::ms_this;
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
        if (!m_pAlbumPlayRenderer) {
            m_pAlbumPlayRenderer = std::make_unique<BasketAlbumPlayRenderer>();
        } else if (!m_bAlbumPlay) {
            m_pAlbumPlayRenderer->SetState(0);
        } else if (player != nullptr && player->m_bPreviewMode) {
            const MusicPlayerState state = player->GetPlayerState();
            m_pAlbumPlayRenderer->SetState(state == E_PLAYER_STATE_STOPPED  ? 0
                                           : state == E_PLAYER_STATE_PAUSED ? 2
                                                                            : 1);
        }
        item->AddElement(Rectangle(28, 26, 56, 56), ELEMENT_ALBUM_PLAY, *m_pAlbumPlayRenderer);
        item->SetElementSelectionEnabled(ELEMENT_ALBUM_PLAY, true);
        return item.release();
    }
    const Track* track = AlbumDetailTrack(itemIndex);
    if (groupIndex != 1 || track == nullptr) {
        return nullptr;
    }
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kTrackRowHeight));
    const auto slot = static_cast<std::size_t>(itemIndex);
    const bool reuse = slot < m_trackRenderers.size() && m_trackRenderers[slot] && m_trackPlayRenderers[slot] &&
                       m_trackBasketRenderers[slot];
    if (!reuse) {
        if (slot >= m_trackRenderers.size()) {
            m_trackRenderers.resize(slot + 1);
            m_trackPlayRenderers.resize(slot + 1);
            m_trackBasketRenderers.resize(slot + 1);
        }
        m_trackRenderers[slot] = std::make_unique<BasketAlbumDetailTrackRenderer>();
        m_trackPlayRenderers[slot] = std::make_unique<BasketAlbumDetailTrackPlayRenderer>();
        m_trackBasketRenderers[slot] = std::make_unique<BasketAlbumDetailTrackBasketRenderer>();
    }
    BasketAlbumDetailTrackRenderer& progress = *m_trackRenderers[slot];
    BasketAlbumDetailTrackPlayRenderer& play = *m_trackPlayRenderers[slot];
    BasketAlbumDetailTrackBasketRenderer& basket = *m_trackBasketRenderers[slot];
    if (!track->strFormattedPrice.IsEmpty()) {
        basket.SetPrice(track->strFormattedPrice);
    }
    bool active = false;
    const MP3Info* now = player != nullptr ? player->GetNowMP3Info() : nullptr;
    if (now != nullptr && player->m_bPreviewMode && now->trackId == track->strId &&
        player->GetPlayerState() != E_PLAYER_STATE_STOPPED) {
        active = true;
        const bool paused = player->GetPlayerState() == E_PLAYER_STATE_PAUSED;
        play.SetState(paused ? 2 : 1);
        if (!reuse) {
            progress.SetPosition(static_cast<int>(player->GetPosition()));
            progress.SetDuration(static_cast<int>(player->GetDuration()));
            progress.SetBuffering(player->m_bufferingPercent);
            if (!paused) {
                StartPlayTimer();
            }
        }
    } else {
        progress.SetPosition(0);
        progress.SetDuration(0);
        progress.SetBuffering(0);
        play.SetState(0);
    }
    progress.SetPlay(active);
    basket.SetEnable(!data.IsTrackInBasket(track->strId) && track->strFormattedPrice != String(L"N/A") &&
                     track->fPrice != 0);
    item->AddElement(Rectangle(0, 0, itemWidth, kTrackRowHeight), ELEMENT_TRACK, progress);
    item->AddElement(Rectangle(12, 35, 29, 29), ELEMENT_TRACK_PLAY, play);
    item->AddElement(Rectangle(itemWidth - 82, 0, 82, kTrackRowHeight), ELEMENT_TRACK_BASKET, basket);
    item->AddElement(Rectangle(51, 0, 347, kTrackRowHeight), ELEMENT_TITLE, track->strTitle, 38, system, system, system,
                     !active);
    item->SetElementSelectionEnabled(ELEMENT_TRACK_PLAY, true);
    item->SetElementSelectionEnabled(ELEMENT_TRACK_BASKET, true);
    return item.release();
}

const BasketAlbumDetailTrackBasketRenderer* BasketAlbumDetailForm::GetBasketRenderer(int track) const
{
    return track >= 0 && track < static_cast<int>(m_trackBasketRenderers.size())
               ? m_trackBasketRenderers[static_cast<std::size_t>(track)].get()
               : nullptr;
}

const BasketAlbumDetailTrackPlayRenderer* BasketAlbumDetailForm::GetTrackPlayRenderer(int track) const
{
    return track >= 0 && track < static_cast<int>(m_trackPlayRenderers.size())
               ? m_trackPlayRenderers[static_cast<std::size_t>(track)].get()
               : nullptr;
}

void BasketAlbumDetailForm::RefreshHeaderRow()
{
    if (m_pListView != nullptr) {
        m_pListView->RefreshList(0, 0, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void BasketAlbumDetailForm::RefreshTrackRow(int track)
{
    if (m_pListView != nullptr && track >= 0 && track < AlbumDetailTrackCount()) {
        m_pListView->RefreshList(1, track, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void BasketAlbumDetailForm::RefreshTrackRows()
{
    for (int i = 0; i < AlbumDetailTrackCount(); ++i) {
        RefreshTrackRow(i);
    }
}

int BasketAlbumDetailForm::TrackRowOf(const MP3Info* info) const
{
    for (int i = 0; info != nullptr && i < AlbumDetailTrackCount(); ++i) {
        if (AlbumDetailData().GetTrackIDUnderAlbum(i) == info->trackId) {
            return i;
        }
    }
    return -1;
}

void BasketAlbumDetailForm::ShowPopup(int id, const String& text, int type)
{
    StoreFormParts::ShowPopup(this, this, id, text, PopupType(type));
}

StreamingMp3AddInfo BasketAlbumDetailForm::PreviewInfo(int index) const
{
    const Track* track = AlbumDetailTrack(index);
    return track != nullptr ? StoreFormParts::PreviewInfoOf(*track) : StreamingMp3AddInfo();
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

void BasketAlbumDetailForm::PreviewAlbum()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr || !m_pAlbumPlayRenderer) {
        return;
    }
    m_bAlbumPlay = true;
    switch (m_pAlbumPlayRenderer->GetState()) {
        case 0:
            player->RemoveAllPreviewPlaylist();
            for (int i = 0; i < AlbumDetailTrackCount(); ++i) {
                player->AddStreamingMp3InfoToPreviewPlaylist(PreviewInfo(i), -1);
            }
            player->PlayPreview();
            StartPlayTimer();
            break;
        case 1:
            if (player->m_bPreviewMode && player->GetPlayerState() == E_PLAYER_STATE_PLAYING) {
                player->Pause();
                StopPlayTimer();
            }
            break;
        case 2:
            player->Play();
            StartPlayTimer();
            break;
        default: break;
    }
    RefreshTrackRows();
    RefreshHeaderRow();
}

void BasketAlbumDetailForm::PreviewTrack(int index)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    const BasketAlbumDetailTrackPlayRenderer* play = GetTrackPlayRenderer(index);
    if (player == nullptr || play == nullptr) {
        return;
    }
    m_bAlbumPlay = false;
    const bool albumShown = m_pAlbumPlayRenderer && m_pAlbumPlayRenderer->GetState() != 0;
    switch (play->GetState()) {
        case 0:
            player->RemoveAllPreviewPlaylist();
            player->AddStreamingMp3InfoToPreviewPlaylist(PreviewInfo(index), -1);
            player->PlayPreview();
            RefreshHeaderRow();
            RefreshTrackRows();
            StartPlayTimer();
            return;
        case 1:
            if (player->m_bPreviewMode && player->GetPlayerState() == E_PLAYER_STATE_PLAYING) {
                player->Pause();
                StopPlayTimer();
                if (albumShown) {
                    RefreshHeaderRow();
                }
                RefreshTrackRow(index);
            }
            return;
        case 2:
            player->Play();
            StartPlayTimer();
            if (albumShown) {
                RefreshHeaderRow();
            }
            RefreshTrackRow(index);
            return;
        default: return;
    }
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
    const BasketAlbumDetailTrackBasketRenderer* basket = GetBasketRenderer(index);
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
        case REQUEST_IMAGE: RefreshHeaderRow(); return;
        case REQUEST_ALBUM: {
            const Album* album = data.GetAlbum(m_strAlbumId);
            if (request != nullptr && m_pListView != nullptr && m_pHeader != nullptr && album != nullptr) {
                m_pHeader->SetTitleText(album->strTitle);
                m_pHeader->Invalidate(false);
                if (AlbumDetailArt(*album) != nullptr) {
                    RefreshHeaderRow();
                } else {
                    RequestManager::ms_this->RequestImage(kAlbumDetailArt, m_strAlbumId, album->strImageSmall, false,
                                                          -1);
                }
            }
            if (AlbumDetailTrackCount() > 0) {
                StoreFormParts::CloseProgress();
            }
            if (m_pListView != nullptr) {
                m_pListView->UpdateList();
            }
            return;
        }
        case REQUEST_TRACK_UNDER_ALBUM:
            if (AlbumDetailTrackCount() > 0 && m_pFooter != nullptr) {
                m_pFooter->SetItemEnabled(1, true);
                m_pFooter->SetItemEnabled(2, true);
            }
            StoreFormParts::CloseProgress();
            if (m_pListView != nullptr) {
                m_pListView->UpdateList();
            }
            Draw();
            Show();
            return;
        case REQUEST_ADD_TO_BASKET:
            StoreFormParts::CloseProgress();
            if (request != nullptr) {
                RefreshTrackRow(request->iIndex);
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

void BasketAlbumDetailForm::StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }

void BasketAlbumDetailForm::StopPlayTimer() { m_playTimer.Stop(); }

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
    const int row = TrackRowOf(player->GetNowMP3Info());
    if (row < 0 || row >= static_cast<int>(m_trackRenderers.size()) ||
        !m_trackRenderers[static_cast<std::size_t>(row)]) {
        return;
    }
    const long long position = player->GetPosition();
    const long long duration = player->GetDuration();
    if (position >= duration || player->m_bufferingPercent != 100) {
        return;
    }
    BasketAlbumDetailTrackRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(row)];
    renderer.SetBuffering(100);
    renderer.SetPosition(static_cast<int>(position));
    renderer.SetDuration(static_cast<int>(duration));
    RefreshTrackRow(row);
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
    if (info == nullptr) {
        return;
    }
    if (state == E_PLAYER_STATE_PLAYING || state == E_PLAYER_STATE_PAUSED) {
        if (state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        } else {
            StopPlayTimer();
        }
        if (m_bAlbumPlay) {
            RefreshHeaderRow();
        }
    }
    RefreshTrackRows();
}

void BasketAlbumDetailForm::OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info* info, int percent,
                                                            long long, long long)
{
    const int row = TrackRowOf(info);
    if (row >= 0 && row < static_cast<int>(m_trackRenderers.size()) &&
        m_trackRenderers[static_cast<std::size_t>(row)]) {
        m_trackRenderers[static_cast<std::size_t>(row)]->SetBuffering(percent);
        RefreshTrackRow(row);
    }
}

void BasketAlbumDetailForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info* info)
{
    const int row = TrackRowOf(info);
    if (row >= 0 && row < static_cast<int>(m_trackRenderers.size()) &&
        m_trackRenderers[static_cast<std::size_t>(row)] && MusicPlayer::ms_this != nullptr) {
        m_trackRenderers[static_cast<std::size_t>(row)]->SetDuration(
            static_cast<int>(MusicPlayer::ms_this->GetDuration()));
        m_trackRenderers[static_cast<std::size_t>(row)]->SetBuffering(100);
        RefreshTrackRow(row);
    }
}

void BasketAlbumDetailForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* info)
{
    const int row = TrackRowOf(info);
    const MusicPlayer* player = MusicPlayer::ms_this;
    if (player != nullptr && row >= 0 && row < static_cast<int>(m_trackRenderers.size()) &&
        m_trackRenderers[static_cast<std::size_t>(row)]) {
        BasketAlbumDetailTrackRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(row)];
        renderer.SetBuffering(player->m_bufferingPercent);
        renderer.SetPosition(static_cast<int>(player->GetDuration()));
        renderer.SetDuration(static_cast<int>(player->GetDuration()));
        RefreshTrackRow(row);
    }
    RefreshHeaderRow();
    StartPlayTimer();
}

void BasketAlbumDetailForm::OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlist)
{
    if (type != E_PLAYER_TYPE_BASIC && playlist == E_PLAYLIST_TYPE_NONE) {
        m_bAlbumPlay = false;
        RefreshHeaderRow();
    }
}

void BasketAlbumDetailForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* info, Kwd::result r)
{
    MUSIC_LOG(LOGTYPE_INFO, kAlbumDetailTag, "OnPlayerOpenFileErrorOccurred");
    const wchar_t* id = StoreFormParts::PreviewErrorTextId(r);
    StopPlayTimer();
    MusicPlayer* player = MusicPlayer::ms_this;
    const int clips = player != nullptr ? player->GetMaxIndexNum() : 0;
    const int row = TrackRowOf(info);
    if (row < 0) {
        return;
    }
    StoreFormParts::ShowBox(StringTable::Text(id), kAlbumDetailErrorBoxMs);
    if (clips != 1 && player != nullptr) {
        StartPlayTimer();
        if (!player->PlayNextMusic()) {
            StopPlayTimer();
        }
    }
    if (row < static_cast<int>(m_trackRenderers.size()) && m_trackRenderers[static_cast<std::size_t>(row)]) {
        BasketAlbumDetailTrackRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(row)];
        renderer.SetBuffering(0);
        renderer.SetPosition(0);
        renderer.SetDuration(0);
    }
    RefreshTrackRow(row);
    RefreshHeaderRow();
}
