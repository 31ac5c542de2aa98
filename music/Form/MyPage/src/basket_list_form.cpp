#include "music/form/basket_list_form.h"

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
#include "music/request/basket_requests.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kBasketFormLogTag = "BasketListForm";
constexpr RequestType kBasketRequests[] = {REQUEST_IMAGE,
                                           REQUEST_ALBUM,
                                           REQUEST_TRACK,
                                           REQUEST_DELETE_BASKET_ITEM,
                                           REQUEST_ACTIVE_PAYMENT_CARD_LIST,
                                           REQUEST_PURCHASE_BASKET,
                                           REQUEST_CREATE_BASKET,
                                           REQUEST_PURCHASE_BUY_NOW};
constexpr ImageType kBasketAlbumArt = ImageType(1);
constexpr ImageType kBasketTrackArt = ImageType(4);
constexpr int kBasketMessageLimit = 1000;
constexpr int kBasketPreviewBoxMs = 3000;
const Color kBasketGrey(187, 187, 187);
const Color kBasketGreyPressed(255, 255, 255);
const Color kBasketBlue(123, 158, 222);
const Color kBasketEmptyText(107, 107, 107);

enum BasketPopupType : PopupType {
    kBasketPopupClose = 1,
    kBasketPopupOkCancel = 3,
    kBasketPopupYesNo = 4,
    kBasketPopupContinue = 6,
};

DataManager* BasketData() { return DataManager::ms_this; }

Kwd::Graphics::Bitmap* BasketCachedArt(const String& key)
{
    return ResManager::ms_this != nullptr && !key.IsEmpty() ? ResManager::ms_this->GetNetBitmap(key) : nullptr;
}

int BasketAlbumCount() { return BasketData() != nullptr ? BasketData()->GetAlbumBasketItemCount() : 0; }
int BasketTrackCount() { return BasketData() != nullptr ? BasketData()->GetTrackBasketItemCount() : 0; }

// The release date's year, month and day; false when it has fewer than three parts.
bool BasketReleaseDay(const String& date, Kwd::Base::DateTime& day)
{
    std::vector<int> parts;
    std::string piece;
    for (char c : date.ToUtf8() + "-") {
        if (c == '-' || c == 'T' || c == ':' || c == 'Z') {
            if (!piece.empty()) {
                parts.push_back(std::atoi(piece.c_str()));
            }
            piece.clear();
        } else {
            piece += c;
        }
    }
    return parts.size() >= 3 && !IsFailed(day.SetValue(parts[0], parts[1], parts[2]));
}

Kwd::Base::DateTime BasketToday()
{
    Kwd::Base::DateTime now;
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::WALL_TIME, now);
    Kwd::Base::DateTime today;
    today.SetValue(now.GetYear(), now.GetMonth(), now.GetDay());
    return today;
}

bool IsBasketAlbumItem(const BasketItem& item) { return item.strType == String(L"release"); }

}  // namespace

BasketListForm::~BasketListForm() = default;

bool BasketListForm::Construct() { return ConstructScreen(); }

Kwd::result BasketListForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kBasketRequests);
    InitializeHeader(GetHeader());
    if (BasketAlbumCount() + BasketTrackCount() == 0) {
        InitializeFooter(GetFooter(), true);
        return Kwd::E_SUCCESS;
    }
    InitializeFooter(GetFooter(), false);
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), true, false))) {
        return Kwd::E_FAILURE;
    }
    m_pListView = list.release();
    m_pListView->AddListViewItemEventListener(*this);
    m_pListView->SetItemProvider(*this);
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return Kwd::E_FAILURE;
    }
    RequestBasketAlbumImage();
    RequestBasketTrackImage();
    return Kwd::E_SUCCESS;
}

Kwd::result BasketListForm::OnTerminating()
{
    m_listening.Stop();
    m_pendingAlbumIds.clear();
    StopPlayTimer();
    if (MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->StopPreview();
    }
    // The list's rows point at the renderers: the list goes first.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_trackRenderers.clear();
    m_playRenderers.clear();
    return BaseForm::OnTerminating();
}

void BasketListForm::InitializeHeader(Kwd::Ui::Controls::Header* header)
{
    if (header == nullptr || StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr) {
        return;
    }
    header->RemoveAllButtons();
    header->RemoveAllItems();
    header->SetStyle(Kwd::Ui::Controls::HEADER_STYLE_TITLE);
    header->SetTitleText(StringTable::Text(L"STR_BASKET_HEADER"));
    header->AddActionEventListener(*this);
    if (StoreFormParts::PlayerButtonWanted()) {
        StoreFormParts::SetPlayerButton(*header, ACTION_PLAYER);
    }
}

void BasketListForm::InitializeFooter(Kwd::Ui::Controls::Footer* footer, bool empty)
{
    if (footer == nullptr) {
        return;
    }
    footer->RemoveAllButtons();
    footer->RemoveAllItems();
    footer->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    footer->AddActionEventListener(*this);
    if (!empty) {
        const StoreFormParts::FooterEntry items[] = {{ACTION_BUY_ALL, L"STR_BUY_ALL"},
                                                     {ACTION_REMOVE_ALL, L"STR_REMOVE_ALL"}};
        StoreFormParts::AddFooterItems(*footer, items);
    }
    footer->SetBackButton();
    SetFormBackEventListener(this);
    footer->Invalidate(false);
}

void BasketListForm::RequestBasketAlbumImage()
{
    DataManager* data = BasketData();
    for (int i = 0; data != nullptr && RequestManager::ms_this != nullptr && i < BasketAlbumCount(); ++i) {
        const BasketItem* item = data->GetAlbumBasketItem(i);
        const Album* album = item != nullptr ? data->GetAlbum(item->strReleaseId) : nullptr;
        if (album != nullptr && BasketCachedArt(album->strBitmapIdSmall) == nullptr) {
            RequestManager::ms_this->RequestAlbum(item->strReleaseId, i + 1);
        }
    }
}

void BasketListForm::RequestBasketTrackImage()
{
    DataManager* data = BasketData();
    const int albums = BasketAlbumCount();
    for (int i = 0; data != nullptr && RequestManager::ms_this != nullptr && i < BasketTrackCount(); ++i) {
        const BasketItem* item = data->GetTrackBasketItem(i);
        const Track* track = item != nullptr ? data->GetTrack(item->strTrackId) : nullptr;
        if (track != nullptr && BasketCachedArt(track->strBitmapIdSmall) == nullptr) {
            RequestManager::ms_this->RequestImage(kBasketTrackArt, item->strTrackId, track->strImageSmall, false,
                                                  albums + i + 2, 0, 0);
        }
    }
}

int BasketListForm::GetItemCount() { return BasketAlbumCount() + BasketTrackCount() + 2; }

int BasketListForm::TrackRow(int track) const { return BasketAlbumCount() + track + 2; }

void BasketListForm::CreateListContextItem(Kwd::Ui::Controls::ListItemBase& item)
{
    Kwd::Ui::Controls::ListContextItem context;
    context.Construct();
    context.AddElement(CONTEXT_BUY_NOW, StringTable::Text(L"STR_BUY_NOW"), true);
    context.AddElement(CONTEXT_REMOVE, StringTable::Text(L"STR_PAYMENT_BTN_REMOVEMODE"), true);
    item.SetContextItem(&context);
}

Kwd::Ui::Controls::ListItemBase* BasketListForm::CreateItem(int index, int itemWidth)
{
    const int albums = BasketAlbumCount();
    const int tracks = BasketTrackCount();
    Kwd::Graphics::Bitmap* groupBg = StoreFormParts::Picture(L"RES_COMMON_IMAGE_GROUPTITLE_BG");
    if (albums + tracks == 0 || groupBg == nullptr || BasketData() == nullptr) {
        return nullptr;
    }
    DataManager& data = *BasketData();
    const Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    const bool groupRow = index == 0 || (tracks > 0 && index == albums + 1);
    if (groupRow) {
        item->Construct(Kwd::Graphics::Dimension(itemWidth, kGroupTitleHeight));
        item->AddElement(Rectangle(0, 0, itemWidth, kGroupTitleHeight), 7007, *groupBg);
        item->AddElement(Rectangle(36, 3, 300, 32), 7006, StringTable::Text(index == 0 ? L"STR_ALBUMS" : L"STR_TRACKS"),
                         32, system, system, system, true);
        return item.release();
    }
    Kwd::Graphics::Bitmap* loading = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
    if (index >= 1 && index <= albums) {
        const BasketItem* basketItem = data.GetAlbumBasketItem(index - 1);
        item->Construct(Kwd::Graphics::Dimension(itemWidth, kRowHeight));
        if (basketItem == nullptr) {
            return item.release();
        }
        item->AddElement(Rectangle(114, 12, 358, 40), 2001, basketItem->strItemName, 38, system, system, system, true);
        item->AddElement(Rectangle(114, 52, 280, 36), 2002, basketItem->strArtistName, 32, kBasketGrey,
                         kBasketGreyPressed, kBasketGrey, true);
        item->AddElement(Rectangle(398, 56, 80, 30), 2003, basketItem->strFormattedPrice, 25, kBasketBlue, kBasketBlue,
                         kBasketBlue, true);
        const Album* album = data.GetAlbum(basketItem->strReleaseId);
        Kwd::Graphics::Bitmap* art = album != nullptr ? BasketCachedArt(album->strBitmapIdSmall) : nullptr;
        if (album == nullptr && RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RequestAlbum(basketItem->strReleaseId, index);
            m_pendingAlbumIds.push_back(basketItem->strReleaseId);
        }
        if (Kwd::Graphics::Bitmap* shown = art != nullptr ? art : loading) {
            item->AddElement(Rectangle(8, 2, 96, 96), 3001, *shown);
        }
        CreateListContextItem(*item);
        return item.release();
    }
    const int trackIndex = index - albums - 2;
    const BasketItem* basketItem =
        trackIndex >= 0 && trackIndex < tracks ? data.GetTrackBasketItem(trackIndex) : nullptr;
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kRowHeight));
    if (basketItem == nullptr) {
        return item.release();
    }
    if (trackIndex >= static_cast<int>(m_trackRenderers.size())) {
        m_trackRenderers.resize(static_cast<std::size_t>(trackIndex) + 1);
        m_playRenderers.resize(static_cast<std::size_t>(trackIndex) + 1);
    }
    auto& renderer = m_trackRenderers[static_cast<std::size_t>(trackIndex)];
    auto& play = m_playRenderers[static_cast<std::size_t>(trackIndex)];
    if (!renderer || !play) {
        renderer = std::make_unique<BasketTrackRenderer>();
        renderer->SetPrice(basketItem->strFormattedPrice);
        play = std::make_unique<BasketTrackPlayRenderer>();
    }
    const Track* track = data.GetTrack(basketItem->strTrackId);
    Kwd::Graphics::Bitmap* art = track != nullptr ? BasketCachedArt(track->strBitmapIdSmall) : nullptr;
    renderer->SetAlbumBitmap(art != nullptr ? art : loading);
    if (track == nullptr && RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestTrack(basketItem->strTrackId, index);
    }
    item->AddElement(Rectangle(0, 0, itemWidth, kRowHeight), 5000, *renderer);
    item->AddElement(Rectangle(28, 22, 56, 56), 5001, *play);
    item->SetElementSelectionEnabled(5001, true);
    bool active = false;
    const MusicPlayer* player = MusicPlayer::ms_this;
    const MP3Info* now = player != nullptr ? player->GetNowMP3Info() : nullptr;
    if (now != nullptr && now->trackId == basketItem->strTrackId) {
        if (player->m_bPreviewMode && player->GetPlayerState() == E_PLAYER_STATE_STOPPED) {
            renderer->SetBuffering(0);
            renderer->SetPosition(0);
            renderer->SetDuration(0);
            play->SetState(0);
        } else if (player->m_bPreviewMode) {
            play->SetState(player->GetPlayerState() == E_PLAYER_STATE_PAUSED ? 2 : 1);
            active = true;
        }
    } else {
        renderer->SetBuffering(0);
        renderer->SetPosition(0);
        renderer->SetDuration(0);
        play->SetState(0);
    }
    renderer->SetPlay(active);
    item->AddElement(Rectangle(114, active ? 7 : 12, 358, 40), 2001, basketItem->strItemName, 38, system, system,
                     system, !active);
    item->AddElement(Rectangle(114, active ? 47 : 52, 280, 36), 2002, basketItem->strArtistName, 32, kBasketGrey,
                     kBasketGreyPressed, kBasketGrey, !active);
    if (!active) {
        CreateListContextItem(*item);
    }
    return item.release();
}

bool BasketListForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

Kwd::result BasketListForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    if (const Kwd::Graphics::Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG")) {
        canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    }
    if (BasketAlbumCount() + BasketTrackCount() > 0 && BasketData() != nullptr) {
        m_strTotal = BasketData()->GetBasketFormattedPrice();
        String line = StringTable::Text(L"STR_MUSIC_ALBUM_PRICE_TOTAL");
        line.Append(L": ");
        line.Append(m_strTotal);
        Util::DrawText(canvas.get(), 12, 690, line, 32, Color(255, 255, 255), 328, 36,
                       Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Kwd::Graphics::TEXT_WRAP_NONE, true);
    } else if (m_pListView == nullptr) {
        if (const Kwd::Graphics::Bitmap* empty = StoreFormParts::Picture(L"RES_COMMON_IMAGE_NO_ITEMS_MUSIC")) {
            canvas->DrawBitmap(Rectangle(120, 207, 240, 240), *empty);
        }
        Util::DrawText(canvas.get(), 120, 447, StringTable::Text(L"STR_MUSIC_NO_TRACKS"), 40, kBasketEmptyText, 240, 40,
                       Kwd::Graphics::TEXT_ALIGNMENT_CENTER, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Kwd::Graphics::TEXT_WRAP_NONE, true);
    }
    return Kwd::E_SUCCESS;
}

const BasketTrackRenderer* BasketListForm::GetTrackRenderer(int track) const
{
    return track >= 0 && track < static_cast<int>(m_trackRenderers.size())
               ? m_trackRenderers[static_cast<std::size_t>(track)].get()
               : nullptr;
}

const BasketTrackPlayRenderer* BasketListForm::GetPlayRenderer(int track) const
{
    return track >= 0 && track < static_cast<int>(m_playRenderers.size())
               ? m_playRenderers[static_cast<std::size_t>(track)].get()
               : nullptr;
}

void BasketListForm::RefreshRow(int row)
{
    if (m_pListView != nullptr && row >= 0 && row < GetItemCount()) {
        m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void BasketListForm::EraseRenderers(int track)
{
    if (track >= 0 && track < static_cast<int>(m_trackRenderers.size())) {
        m_trackRenderers.erase(m_trackRenderers.begin() + track);
        m_playRenderers.erase(m_playRenderers.begin() + track);
    }
}

void BasketListForm::ShowPopup(int id, const String& text, int type)
{
    StoreFormParts::ShowPopup(this, this, id, text, PopupType(type));
}

// Lists and rows.

void BasketListForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                                Kwd::Ui::Controls::ListItemStatus)
{
    const int albums = BasketAlbumCount();
    DataManager* data = BasketData();
    if (data == nullptr || index == 0 || (BasketTrackCount() > 0 && index == albums + 1)) {
        return;
    }
    if (index <= albums) {
        const BasketItem* item = data->GetAlbumBasketItem(index - 1);
        if (item != nullptr && IsBasketAlbumItem(*item) && FormManager::ms_this != nullptr) {
            data->SetCurrentAlbumID(item->strReleaseId);
            data->SetCurrentBasketItemID(item->strId);
            FormManager::ms_this->SetCurrentForm(FORM_TYPE_BASKET_ALBUM_DETAIL, true, false);
        }
        return;
    }
    PreviewTrack(index - albums - 2);
}

void BasketListForm::PreviewTrack(int trackIndex)
{
    DataManager& data = *BasketData();
    MusicPlayer* player = MusicPlayer::ms_this;
    const BasketItem* item = data.GetTrackBasketItem(trackIndex);
    BasketTrackPlayRenderer* play = const_cast<BasketTrackPlayRenderer*>(GetPlayRenderer(trackIndex));
    const Track* track = item != nullptr ? data.GetTrack(item->strTrackId) : nullptr;
    if (player == nullptr || play == nullptr || GetTrackRenderer(trackIndex) == nullptr || track == nullptr) {
        return;
    }
    const int row = TrackRow(trackIndex);
    switch (play->GetState()) {
        case 0: {
            player->RemoveAllPreviewPlaylist();
            player->AddStreamingMp3InfoToPreviewPlaylist(StoreFormParts::PreviewInfoOf(*track), -1);
            player->PlayPreview();
            ResetBasketTrackRenderer();
            RefreshRow(row);
            StartPlayTimer();
            return;
        }
        case 1:
            if (player->m_bPreviewMode && player->GetPlayerState() == E_PLAYER_STATE_PLAYING) {
                player->Pause();
                StopPlayTimer();
                RefreshRow(row);
            }
            return;
        case 2:
            player->Play();
            StartPlayTimer();
            RefreshRow(row);
            return;
        default: return;
    }
}

void BasketListForm::OnListViewContextItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int elementId,
                                                       Kwd::Ui::Controls::ListContextItemStatus)
{
    if (elementId == CONTEXT_REMOVE) {
        RemoveItem(index);
    } else if (elementId == CONTEXT_BUY_NOW) {
        BuyNow(index);
    }
}

void BasketListForm::StopPreviewOf(int trackIndex)
{
    const MusicPlayer* player = MusicPlayer::ms_this;
    const BasketItem* item = BasketData()->GetTrackBasketItem(trackIndex);
    const MP3Info* now = player != nullptr ? player->GetNowMP3Info() : nullptr;
    if (item != nullptr && now != nullptr && now->trackId == item->strTrackId) {
        StopPlayTimer();
        MusicPlayer::ms_this->StopPreview();
        ResetBasketTrackRenderer();
    }
}

void BasketListForm::RemoveItem(int row)
{
    DataManager& data = *BasketData();
    const int albums = BasketAlbumCount();
    const bool album = row >= 1 && row <= albums;
    const int index = album ? row - 1 : row - albums - 2;
    const BasketItem* item = album ? data.GetAlbumBasketItem(index) : data.GetTrackBasketItem(index);
    if (item == nullptr || RequestManager::ms_this == nullptr) {
        return;
    }
    StoreFormParts::ShowProgress(this, this);
    m_bRemovalAlbum = album;
    const String itemId = item->strId;
    if (!album) {
        StopPreviewOf(index);
    }
    RequestManager::ms_this->RequestDeleteBasketItem(data.GetBasketID(), itemId, index);
}

// Buying.

void BasketListForm::BuyAll()
{
    if (BasketAlbumCount() + BasketTrackCount() == 0) {
        return;
    }
    if (!BasketData()->IsSignedIn()) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_SIGN_IN, true, false);
        return;
    }
    // Buy all is the whole basket, whatever an earlier buy now left behind.
    ClearBuyNow();
    bool preOrder = false;
    CheckPreOrderAlbum(preOrder, -1);
    if (preOrder) {
        ShowPopup(POPUP_PRE_ORDER, StringTable::Text(L"STR_PRE_ORDER_ONLY_MSG"), kBasketPopupContinue);
        return;
    }
    ContinueToConfirmation();
}

void BasketListForm::BuyNow(int row)
{
    if (!BasketData()->IsSignedIn()) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_SIGN_IN, true, false);
        return;
    }
    const int albums = BasketAlbumCount();
    if (row > albums + 1 && BasketData()->GetTrackBasketItem(row - albums - 2) != nullptr) {
        m_bBuyNow = true;
        m_bBuyNowAlbum = false;
        m_iBuyNowIndex = row - albums - 2;
        ContinueToConfirmation();
        return;
    }
    if (row < 1 || row > albums) {
        return;
    }
    bool preOrder = false;
    CheckPreOrderAlbum(preOrder, row - 1);
    // Continuing from the notice buys this album alone, as buy now does.
    m_bBuyNow = true;
    m_bBuyNowAlbum = true;
    m_iBuyNowIndex = row - 1;
    if (preOrder) {
        ShowPopup(POPUP_PRE_ORDER, StringTable::Text(L"STR_PRE_ORDER_MSG_ONE_ITEM_OR_BUY_NOW"), kBasketPopupContinue);
        return;
    }
    ContinueToConfirmation();
}

bool BasketListForm::CheckPreOrderAlbum(bool& preOrder, int index)
{
    DataManager& data = *BasketData();
    const Kwd::Base::DateTime today = BasketToday();
    auto releasedLater = [&](int i, bool& later) {
        const BasketItem* item = data.GetAlbumBasketItem(i);
        const Album* album = item != nullptr ? data.GetAlbum(item->strReleaseId) : nullptr;
        if (album == nullptr) {
            later = false;
            return true;
        }
        Kwd::Base::DateTime day;
        if (!BasketReleaseDay(album->strReleaseDate, day)) {
            return false;
        }
        later = today < day;
        return true;
    };
    if (index >= 0) {
        bool later = false;
        if (!releasedLater(index, later)) {
            return false;
        }
        preOrder = later;
        return true;
    }
    for (int i = 0; i < BasketAlbumCount(); ++i) {
        bool later = false;
        if (!releasedLater(i, later)) {
            return false;
        }
        if (later) {
            preOrder = true;
            return true;
        }
    }
    preOrder = false;
    return true;
}

void BasketListForm::ContinueToConfirmation()
{
    DataManager& data = *BasketData();
    const String albumText = StoreText::Join({L"STR_BUY_1_ITEM_NOW", L"\n(", L"STR_1_ALBUM", L", ", L"STR_N_TRACKS",
                                              L")\n", L"STR_MUSIC_ALBUM_PRICE_TOTAL", L": %ls"});
    const String trackText = StoreText::Join({L"STR_BUY_1_ITEM_NOW", L"\n(", L"STR_N_ALBUMS", L", ", L"STR_1_TRACK",
                                              L")\n", L"STR_MUSIC_ALBUM_PRICE_TOTAL", L": %ls"});
    String message;
    if (m_bBuyNow) {
        const BasketItem* item =
            m_bBuyNowAlbum ? data.GetAlbumBasketItem(m_iBuyNowIndex) : data.GetTrackBasketItem(m_iBuyNowIndex);
        if (item == nullptr) {
            ClearBuyNow();
            return;
        }
        message = StoreText::Fill(m_bBuyNowAlbum ? albumText : trackText, {String(L"0"), item->strFormattedPrice},
                                  kBasketMessageLimit);
    } else {
        m_iAlbumCount = BasketAlbumCount();
        m_iTrackCount = BasketTrackCount();
        if (m_iAlbumCount + m_iTrackCount == 0) {
            return;
        }
        if (m_iAlbumCount + m_iTrackCount == 1) {
            const bool album = m_iAlbumCount == 1;
            const BasketItem* item = album ? data.GetAlbumBasketItem(0) : data.GetTrackBasketItem(0);
            message = StoreText::Fill(album ? albumText : trackText, {String(L"0"), item->strFormattedPrice},
                                      kBasketMessageLimit);
        } else {
            const String format = StoreText::Join({L"STR_BUY_ITEMS_NOW", L"\n(", L"STR_N_ALBUMS", L", ",
                                                   L"STR_N_TRACKS", L")\n", L"STR_MUSIC_ALBUM_PRICE_TOTAL", L": %ls"});
            m_strTotal = data.GetBasketFormattedPrice();
            message = StoreText::Fill(format,
                                      {StoreText::Number(m_iAlbumCount + m_iTrackCount),
                                       StoreText::Number(m_iAlbumCount), StoreText::Number(m_iTrackCount), m_strTotal},
                                      kBasketMessageLimit);
        }
    }
    ShowPopup(POPUP_CONFIRM_PURCHASE, message, kBasketPopupYesNo);
}

void BasketListForm::ClearBuyNow()
{
    m_bBuyNow = false;
    m_bBuyNowAlbum = false;
    m_iBuyNowIndex = -1;
}

void BasketListForm::AskForCard()
{
    StoreFormParts::ShowProgress(this, this);
    RequestManager::ms_this->RequestActivePaymentCardList();
}

void BasketListForm::Purchase()
{
    DataManager& data = *BasketData();
    if (!m_bBuyNow) {
        StoreFormParts::ShowProgress(this, this);
        RequestManager::ms_this->RequestPurchaseBasket(data.GetBasketID());
        return;
    }
    const BasketItem* item =
        m_bBuyNowAlbum ? data.GetAlbumBasketItem(m_iBuyNowIndex) : data.GetTrackBasketItem(m_iBuyNowIndex);
    if (item == nullptr) {
        ClearBuyNow();
        return;
    }
    StoreFormParts::ShowProgress(this, this);
    RequestManager::ms_this->RequestBuyNow(m_bBuyNowAlbum ? String() : item->strTrackId, item->strReleaseId,
                                           item->fPrice);
}

void BasketListForm::OnPopupActionOk(int popupId)
{
    switch (popupId) {
        case POPUP_PRE_ORDER: ContinueToConfirmation(); return;
        case POPUP_CONFIRM_PURCHASE: AskForCard(); return;
        case POPUP_CARD_OR_ERROR: Purchase(); return;
        case POPUP_REGISTER_CARD: FormManager::ms_this->SetCurrentForm(FORM_TYPE_ADD_CARD, true, false); return;
        case POPUP_PURCHASE_COMPLETE:
            FormManager::ms_this->SetCurrentForm(FORM_TYPE_PURCHASED_LIST, true, false);
            return;
        default: return;
    }
}

void BasketListForm::OnPopupActionYes(int popupId)
{
    if (popupId == POPUP_CONFIRM_PURCHASE) {
        AskForCard();
        return;
    }
    if (popupId == POPUP_REMOVE_ALL && BasketAlbumCount() + BasketTrackCount() > 0) {
        m_bEmptyBasket = true;
        StopPlayTimer();
        MusicPlayer::ms_this->StopPreview();
        StoreFormParts::ShowProgress(this, this);
        RequestManager::ms_this->RequestCreateBasket();
    }
}

void BasketListForm::OnPopupActionNo(int popupId)
{
    if (popupId == POPUP_CONFIRM_PURCHASE) {
        ClearBuyNow();
    }
}

void BasketListForm::OnPopupActionCancel(int popupId)
{
    if (popupId == POPUP_CONFIRM_PURCHASE || popupId == POPUP_CARD_OR_ERROR || popupId == POPUP_REGISTER_CARD) {
        ClearBuyNow();
    }
}

void BasketListForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case ACTION_PLAYER: FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false); return;
        case ACTION_BUY_ALL: BuyAll(); return;
        case ACTION_REMOVE_ALL:
            ShowPopup(POPUP_REMOVE_ALL, StringTable::Text(L"STR_REMOVE_ALL_Q"), kBasketPopupYesNo);
            return;
        default: return;
    }
}

// Replies.

void BasketListForm::ShowBasketEmpty()
{
    m_trackRenderers.clear();
    m_playRenderers.clear();
    InitializeFooter(GetFooter(), true);
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    Invalidate(true);
}

void BasketListForm::OnBasketItemRemoved(const RequestData& request)
{
    if (m_bBuyNow) {
        // The purchase-complete box stays up.
        ClearBuyNow();
    } else {
        StoreFormParts::CloseProgress();
    }
    if (BasketAlbumCount() + BasketTrackCount() == 0) {
        m_bBuyNowAlbum = false;
        m_bRemovalAlbum = false;
        ShowBasketEmpty();
        return;
    }
    if (!m_bRemovalAlbum) {
        EraseRenderers(request.iIndex);
    }
    m_bBuyNowAlbum = false;
    m_bRemovalAlbum = false;
    // The rows after the removed one move up: the list is laid out again.
    if (m_pListView != nullptr) {
        m_pListView->UpdateList();
    }
    Invalidate(true);
}

void BasketListForm::OnBasketCreated()
{
    StoreFormParts::CloseProgress();
    ShowBasketEmpty();
    if (!m_bEmptyBasket) {
        StopPlayTimer();
        MusicPlayer::ms_this->StopPreview();
        ShowPopup(POPUP_PURCHASE_COMPLETE, StringTable::Text(L"STR_BASKET_MSG_PURCHASE_COMPLETE"),
                  kBasketPopupOkCancel);
    }
    m_bEmptyBasket = false;
}

void BasketListForm::OnItemBoughtNow()
{
    DataManager& data = *BasketData();
    BasketItem* item =
        m_bBuyNowAlbum ? data.GetAlbumBasketItem(m_iBuyNowIndex) : data.GetTrackBasketItem(m_iBuyNowIndex);
    StoreFormParts::CloseProgress();
    if (item != nullptr) {
        if (!m_bBuyNowAlbum) {
            StopPreviewOf(m_iBuyNowIndex);
        }
        m_bRemovalAlbum = m_bBuyNowAlbum;
        RequestManager::ms_this->RequestDeleteBasketItem(data.GetBasketID(), item->strId, m_iBuyNowIndex);
        // Bought is bought: the item leaves the basket here even when the service's removal
        // fails, so that it cannot be bought a second time.
        const String boughtId = item->strId;
        data.RemoveBasketItem(boughtId);
        if (!m_bBuyNowAlbum) {
            EraseRenderers(m_iBuyNowIndex);
        }
        if (BasketAlbumCount() + BasketTrackCount() == 0) {
            ShowBasketEmpty();
        } else if (m_pListView != nullptr) {
            m_pListView->UpdateList();
        }
    }
    m_iBuyNowIndex = -1;
    ShowPopup(POPUP_PURCHASE_COMPLETE, StringTable::Text(L"STR_BASKET_MSG_PURCHASE_COMPLETE"), kBasketPopupOkCancel);
}

void BasketListForm::OnRequestCompleted(RequestType type, RequestData* request)
{
    DataManager* data = BasketData();
    if (request == nullptr || data == nullptr) {
        return;
    }
    switch (type) {
        case REQUEST_IMAGE: {
            const bool album = request->eImageType == kBasketAlbumArt;
            if (!album && request->eImageType != kBasketTrackArt) {
                return;
            }
            const String id =
                album ? (data->GetAlbum(request->strParam1) != nullptr ? data->GetAlbum(request->strParam1)->strId
                                                                       : String())
                      : (data->GetTrack(request->strParam1) != nullptr ? data->GetTrack(request->strParam1)->strId
                                                                       : String());
            if (!id.IsEmpty() && id == request->strParam1) {
                RefreshRow(request->iIndex);
            }
            return;
        }
        case REQUEST_ALBUM: {
            const Album* album = data->GetAlbum(request->strParam1);
            if (album == nullptr) {
                return;
            }
            if (BasketCachedArt(album->strBitmapIdSmall) == nullptr) {
                RequestManager::ms_this->RequestImage(kBasketAlbumArt, album->strId, album->strImageSmall, false,
                                                      request->iIndex, 0, 0);
            }
            std::erase(m_pendingAlbumIds, album->strId);
            return;
        }
        case REQUEST_TRACK: {
            const Track* track = data->GetTrack(request->strParam1);
            if (track != nullptr && BasketCachedArt(track->strBitmapIdSmall) == nullptr) {
                RequestManager::ms_this->RequestImage(kBasketTrackArt, track->strId, track->strImageSmall, false,
                                                      request->iIndex, 0, 0);
            }
            return;
        }
        case REQUEST_DELETE_BASKET_ITEM: OnBasketItemRemoved(*request); return;
        case REQUEST_ACTIVE_PAYMENT_CARD_LIST: {
            StoreFormParts::CloseProgress();
            m_iDefaultCardFound = 0;
            for (int i = 0; i < data->GetUserCardCount(); ++i) {
                const Card* card = data->GetUserCardAt(i);
                if (card != nullptr && card->bDefault) {
                    m_strDefaultCardId = card->strId;
                    m_strDefaultCardType = card->strType;
                    m_strDefaultCardLast4 = card->strLast4Digits;
                    m_iDefaultCardFound = 1;
                }
            }
            if (m_iDefaultCardFound == 0) {
                ShowPopup(POPUP_REGISTER_CARD, StringTable::Text(L"STR_REGISTER_CARD_FIRST"), kBasketPopupOkCancel);
                return;
            }
            String card = m_strDefaultCardType;
            card.Append(L"(");
            card.Append(m_strDefaultCardLast4);
            card.Append(L")");
            ShowPopup(
                POPUP_CARD_OR_ERROR,
                StoreText::Fill(StringTable::Text(L"STR_BASKET_MSG_PAY_CARD_CONFIRM"), {card}, kBasketMessageLimit),
                kBasketPopupOkCancel);
            return;
        }
        case REQUEST_PURCHASE_BASKET:
            StoreFormParts::CloseProgress();
            // The basket is bought: it leaves the phone at once, so that nothing can buy it
            // again, even when the new basket cannot be made.
            data->RemoveAllBasketItem();
            data->DeleteBasket(String(BasketInfoRequest::kBasketFile));
            data->SetBasketID(String());
            data->SetBasketLoaded(false);
            StoreFormParts::ShowProgress(this, this);
            RequestManager::ms_this->RequestCreateBasket();
            return;
        case REQUEST_CREATE_BASKET: OnBasketCreated(); return;
        case REQUEST_PURCHASE_BUY_NOW: OnItemBoughtNow(); return;
        default: return;
    }
}

void BasketListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* request)
{
    StoreFormParts::CloseProgress();
    BaseForm::OnRequestErrorOccurred(type, error, request);
    if (type == REQUEST_PURCHASE_BASKET || type == REQUEST_ACTIVE_PAYMENT_CARD_LIST ||
        type == REQUEST_PURCHASE_BUY_NOW) {
        ShowPopup(POPUP_CARD_OR_ERROR, StoreFormParts::PurchaseErrorText(error), kBasketPopupClose);
        return;
    }
    if (type == REQUEST_CREATE_BASKET) {
        const bool afterPurchase = !m_bEmptyBasket;
        m_bEmptyBasket = false;
        if (afterPurchase) {
            // The purchase itself went through and the bought basket has left the phone;
            // only the next basket is missing, and the next sign-in makes it.
            ShowBasketEmpty();
            ShowPopup(POPUP_PURCHASE_COMPLETE, StringTable::Text(L"STR_BASKET_MSG_PURCHASE_COMPLETE"),
                      kBasketPopupOkCancel);
            return;
        }
    } else if (type == REQUEST_DELETE_BASKET_ITEM) {
        m_bRemovalAlbum = false;
        if (m_bBuyNow) {
            ClearBuyNow();
        }
    }
    // Last: the box waits in a loop of its own, in which this form may go.
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
}

// The player.

void BasketListForm::StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }

void BasketListForm::StopPlayTimer() { m_playTimer.Stop(); }

void BasketListForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    MUSIC_LOG(LOGTYPE_DEBUG, kBasketFormLogTag, "timer started");
    MusicPlayer* player = MusicPlayer::ms_this;
    if (m_pListView == nullptr || player == nullptr || !player->m_bPreviewMode) {
        return;
    }
    const MusicPlayerState state = player->GetPlayerState();
    if (state == E_PLAYER_STATE_STOPPED) {
        ResetBasketTrackRenderer();
        return;
    }
    if (state != E_PLAYER_STATE_PLAYING && state != E_PLAYER_STATE_CONNECTING && state != E_PLAYER_STATE_BUFFERING) {
        return;
    }
    const MP3Info* now = player->GetNowMP3Info();
    for (int i = 0; now != nullptr && i < BasketTrackCount(); ++i) {
        const BasketItem* item = BasketData()->GetTrackBasketItem(i);
        if (item == nullptr || item->strTrackId != now->trackId) {
            continue;
        }
        auto* renderer = const_cast<BasketTrackRenderer*>(GetTrackRenderer(i));
        if (renderer == nullptr) {
            return;
        }
        const long long position = player->GetPosition();
        const long long duration = player->GetDuration();
        const int buffering = player->m_bufferingPercent;
        MUSIC_LOG(LOGTYPE_DEBUG, kBasketFormLogTag, "Play timer - Pos : %lld,  Duration : %lld,  Buffering : %d",
                  position, duration, buffering);
        if (position >= duration) {
            return;
        }
        renderer->SetBuffering(buffering);
        renderer->SetPosition(static_cast<int>(position));
        renderer->SetDuration(static_cast<int>(duration));
        RefreshRow(TrackRow(i));
        timer.Start(kPlayTimerMs);
        return;
    }
}

void BasketListForm::ResetBasketTrackRenderer()
{
    for (int i = 0; i < static_cast<int>(m_trackRenderers.size()); ++i) {
        BasketTrackRenderer* renderer = m_trackRenderers[static_cast<std::size_t>(i)].get();
        const BasketTrackPlayRenderer* play = m_playRenderers[static_cast<std::size_t>(i)].get();
        if (renderer == nullptr || play == nullptr) {
            continue;
        }
        if (play->GetState() != 0 || renderer->GetBuffering() != 0 || renderer->GetPosition() != 0 ||
            renderer->GetDuration() != 0) {
            renderer->SetBuffering(0);
            renderer->SetPosition(0);
            renderer->SetDuration(0);
            RefreshRow(TrackRow(i));
        }
    }
}

void BasketListForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    if (type == E_PLAYER_TYPE_BASIC && state == E_PLAYER_STATE_STOPPED) {
        if (Kwd::Ui::Controls::Header* header = GetHeader()) {
            header->RemoveButtonAt(Kwd::Ui::Controls::BUTTON_POSITION_LEFT);
            header->Invalidate(false);
        }
        return;
    }
    if (type != E_PLAYER_TYPE_BASIC && state == E_PLAYER_STATE_STOPPED) {
        for (int i = 0; i < BasketTrackCount(); ++i) {
            RefreshRow(TrackRow(i));
        }
    }
}

void BasketListForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* info, Kwd::result r)
{
    MUSIC_LOG(LOGTYPE_INFO, kBasketFormLogTag, "OnPlayerOpenFileErrorOccurred");
    const wchar_t* id = StoreFormParts::PreviewErrorTextId(r);
    StopPlayTimer();
    for (int i = 0; info != nullptr && i < BasketTrackCount(); ++i) {
        const BasketItem* item = BasketData()->GetTrackBasketItem(i);
        if (item == nullptr || item->strTrackId != info->trackId) {
            continue;
        }
        StoreFormParts::ShowBox(StringTable::Text(id), kBasketPreviewBoxMs);
        if (auto* renderer = const_cast<BasketTrackRenderer*>(GetTrackRenderer(i))) {
            renderer->SetBuffering(0);
            renderer->SetPosition(0);
            renderer->SetDuration(0);
        }
        RefreshRow(TrackRow(i));
        return;
    }
}
