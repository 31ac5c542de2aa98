#include "music/form/all_tracks_form.h"

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/player/all_tracks_map.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kAllTracksLogTag = "AllTracksForm";
constexpr RequestType kAllTracksRequests[] = {REQUEST_ADD_TO_BASKET, REQUEST_IMAGE, REQUEST_TRACK_PRICE};
constexpr ImageType kAllTracksArt = ImageType(10);
const Color kAllTracksGrey(187, 187, 187);
const Color kAllTracksWhite(255, 255, 255);
const Color kAllTracksEmptyText(107, 107, 107);
constexpr long long kLeastFreeAlbumBytes = 1048576;

const AllTracksMap* TracksMap()
{
    return MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetAllTrackMap() : nullptr;
}

MP3Info* TrackAt(int group, int item)
{
    const AllTracksMap* map = TracksMap();
    const IndexedMp3Info* entry = map != nullptr ? map->GetAt(group, item) : nullptr;
    return entry != nullptr ? MusicPlayer::ms_this->GetMyAlbumMP3Info(entry->albumIndex, entry->trackIndex) : nullptr;
}

Bitmap* TrackArt(const MP3Info& track)
{
    Bitmap* art = LibraryForm::CachedArt(track);
    return art != nullptr ? art : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

using LibraryForm::SameTrack;

}  // namespace

namespace LibraryForm {

bool SameTrack(const MP3Info& a, const MP3Info& b)
{
    return a.trackId.IsEmpty() && b.trackId.IsEmpty() ? a.filePath == b.filePath : a.trackId == b.trackId;
}

bool RowPlays(const MP3Info& track)
{
    const MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr) {
        return false;
    }
    const MP3Info* now = player->GetNowMP3Info();
    return player->m_playerType != E_PLAYER_TYPE_BASIC ||
           (now != nullptr && SameTrack(*now, track) && player->GetPlayerState() != E_PLAYER_STATE_STOPPED);
}

const MP3Info* TrackToFollow()
{
    const MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr || player->m_playerType == E_PLAYER_TYPE_PREVIEW ||
        player->GetPlayerState() == E_PLAYER_STATE_STOPPED) {
        return nullptr;
    }
    return player->GetNowMP3Info();
}

bool FollowPlayer(AllTracksRenderer& renderer)
{
    const MusicPlayer& player = *MusicPlayer::ms_this;
    const long long position = player.GetPosition();
    const long long duration = player.GetDuration();
    MUSIC_LOG(LOGTYPE_DEBUG, kAllTracksLogTag, "Play timer - Pos : %ld,  Duration : %ld,  Buffering : %d",
              static_cast<long>(position), static_cast<long>(duration), player.m_bufferingPercent);
    if (position >= duration) {
        return false;
    }
    renderer.SetBuffering(player.m_bufferingPercent);
    renderer.SetPosition(static_cast<int>(position));
    renderer.SetDuration(static_cast<int>(duration));
    return true;
}

void ClearBar(AllTracksRenderer& renderer)
{
    renderer.SetBuffering(0);
    renderer.SetPosition(0);
}

void FillBar(AllTracksRenderer& renderer)
{
    const MusicPlayer& player = *MusicPlayer::ms_this;
    renderer.SetBuffering(player.m_bufferingPercent);
    renderer.SetPosition(static_cast<int>(player.GetDuration()));
    renderer.SetDuration(static_cast<int>(player.GetDuration()));
}

bool InitializeHeader(Kwd::Ui::Controls::Header* header, const String& title, Kwd::Ui::IActionEventListener& listener)
{
    Bitmap* basket = StoreFormParts::Picture(L"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL");
    if (StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr || basket == nullptr) {
        return false;
    }
    if (header == nullptr) {
        return true;
    }
    header->RemoveAllButtons();
    header->RemoveAllItems();
    StoreFormParts::SetPlayerButton(*header, AllTracksForm::ACTION_PLAYER);
    Kwd::Ui::Controls::ButtonItem basketButton;
    basketButton.Construct(Kwd::Ui::Controls::BUTTON_ITEM_STYLE_ICON, AllTracksForm::ACTION_BASKET);
    basketButton.SetIcon(Kwd::Ui::Controls::BUTTON_ITEM_STATUS_NORMAL, basket);
    header->SetButton(Kwd::Ui::Controls::BUTTON_POSITION_RIGHT, basketButton);
    header->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
    header->SetTitleText(title);
    header->AddActionEventListener(listener);
    if (!StoreFormParts::PlayerButtonWanted()) {
        header->RemoveButtonAt(Kwd::Ui::Controls::BUTTON_POSITION_LEFT);
    }
    return true;
}

void DrawBackground(Kwd::Ui::Controls::Form& form, bool withList)
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(form.GetCanvasN());
    if (!canvas) {
        return;
    }
    if (const Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG")) {
        canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    }
    if (withList) {
        return;
    }
    if (const Bitmap* empty = StoreFormParts::Picture(L"RES_COMMON_IMAGE_NO_ITEMS_MUSIC")) {
        canvas->DrawBitmap(Rectangle(120, 207, 240, 240), *empty);
    }
    Util::DrawText(canvas.get(), 0, 447, StringTable::Text(L"STR_MUSIC_NO_TRACKS"), 40, kAllTracksEmptyText, 480, 40,
                   Kwd::Graphics::TEXT_ALIGNMENT_CENTER, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Kwd::Graphics::TEXT_WRAP_NONE, true);
}

const Playlist* SelectedAlbum()
{
    const MusicPlayer* player = MusicPlayer::ms_this;
    return player != nullptr ? player->GetMyAlbum(player->m_selectedMyAlbumIndex) : nullptr;
}

MP3Info* SelectedAlbumTrack(int track) { return SelectedAlbum() != nullptr ? SelectedAlbum()->GetAt(track) : nullptr; }

Bitmap* CachedArt(const MP3Info& track)
{
    const String& key = track.imageKeys[0];
    return ResManager::ms_this != nullptr && !key.IsEmpty() ? ResManager::ms_this->GetNetBitmap(key) : nullptr;
}

bool RoomToChangeAlbums()
{
    if (MusicPlayer::CheckInternalMemorySpace(kLeastFreeAlbumBytes)) {
        return true;
    }
    StoreFormParts::ShowBox(StringTable::Text(L"STR_DOWNLOAD_MSG_DISK_FULL"), 0);
    return false;
}

bool SaveAlbums()
{
    if (MusicPlayer::ms_this != nullptr && MusicPlayer::ms_this->SavePlaylist()) {
        return true;
    }
    StoreFormParts::ShowBox(StringTable::Text(L"STR_DOWNLOAD_MSG_DISK_FULL"), 0);
    return false;
}

int RowOfTrack(int rows, MP3Info* (*trackAt)(int), const MP3Info& track)
{
    for (int row = 0; row < rows; ++row) {
        const MP3Info* held = trackAt(row);
        if (held != nullptr && SameTrack(*held, track)) {
            return row;
        }
    }
    return -1;
}

void DrawTotal(Kwd::Ui::Controls::Form& form, float cents, const String& currency)
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(form.GetCanvasN());
    if (canvas) {
        Util::DrawText(canvas.get(), 12, 690, AllTracksForm::TotalText(cents / 100.0f, currency), 32, kAllTracksWhite,
                       328, 36, Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                       Kwd::Graphics::TEXT_WRAP_NONE, true);
    }
}

bool BasketTakes(const MP3Info& track)
{
    const DataManager* data = DataManager::ms_this;
    return data == nullptr || (!data->IsAlbumInBasket(track.albumId) && !data->IsTrackInBasket(track.trackId));
}

void AddTrackLines(Kwd::Ui::Controls::CustomItem& item, AllTracksRenderer& renderer, const MP3Info& track, int width,
                   int titleElement, int artistElement)
{
    const bool play = RowPlays(track);
    renderer.SetPlay(play);
    const Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item.AddElement(Rectangle(114, play ? 3 : 8, width, 44), titleElement, track.title, 38, system, system, system,
                    !play);
    item.AddElement(Rectangle(114, play ? 47 : 52, width, 30), artistElement, track.artistName, 30, kAllTracksGrey,
                    kAllTracksWhite, kAllTracksGrey, !play);
}

}  // namespace LibraryForm

namespace LibraryBasket {

bool TellWhenFull(int adding)
{
    const int held = DataManager::ms_this != nullptr ? DataManager::ms_this->GetBasketItemCount() : 0;
    if (held + adding <= AllTracksForm::kBasketLimit) {
        return false;
    }
    StoreFormParts::ShowBox(StoreText::Fill(StringTable::Text(L"STR_MAXIMUM_NUMBER_OF_TRACKS"),
                                            {StoreText::Number(AllTracksForm::kBasketLimit)}, 256),
                            0);
    return true;
}

bool Send(BaseForm& form, const MP3Info& track)
{
    if (RequestManager::ms_this == nullptr || DataManager::ms_this == nullptr) {
        return false;
    }
    SimplePopup::CreateAndShow(&form, &form, kLoadingPopup, String(), StringTable::Text(L"STR_LOADING"),
                               SimplePopup::kProcessingType);
    RequestManager::ms_this->RequestAddToBasket(DataManager::ms_this->GetBasketID(), track.albumId, track.trackId, -1,
                                                -1, -1);
    return true;
}

void StorePrice(MP3Info& track, const RequestData& data)
{
    track.price = data.fPrice;
    track.currency = data.strParam3;
    track.formattedPrice = data.strParam4;
}

void OnError(BaseForm& form, RequestType type, RequestError error)
{
    if (type == REQUEST_ADD_TO_BASKET) {
        StoreFormParts::CloseProgress(kLoadingPopup);
    }
    if (type == REQUEST_ADD_TO_BASKET || error == REQUEST_ERROR_FAILED) {
        form.ShowNetworkError();
    }
}

}  // namespace LibraryBasket

AllTracksForm::~AllTracksForm() = default;

bool AllTracksForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, kAllTracksLogTag, "Construct() failed");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kAllTracksLogTag, ">>>>>> AllTracksForm Construct!!");
    return true;
}

Kwd::result AllTracksForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kAllTracksRequests);
    m_pHeader = GetHeader();
    if (!LibraryForm::InitializeHeader(m_pHeader, StringTable::Text(L"STR_ALL_TRACKS"), *this)) {
        return Kwd::E_FAILURE;
    }
    m_pFooter = GetFooter();
    const bool empty = TracksMap() == nullptr || TracksMap()->GetGroupCount() == 0;
    if (m_pFooter != nullptr) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        m_pFooter->AddActionEventListener(*this);
        if (!empty) {
            const StoreFormParts::FooterEntry items[] = {{ACTION_TO_BASKET, L"STR_ADD_TO_BASKET_ABB"}};
            StoreFormParts::AddFooterItems(*m_pFooter, items);
        }
        m_pFooter->SetBackButton();
        SetFormBackEventListener(this);
    }
    if (!empty) {
        auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
        if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), Kwd::Ui::Controls::GROUPED_LIST_VIEW_STYLE_INDEXED,
                                     true, true))) {
            return Kwd::E_FAILURE;
        }
        // The rows are made as soon as the provider is set, and they ask for the list.
        m_pListView = list.get();
        list->SetItemProvider(*this);
        list->AddFastScrollListener(*this);
        list->AddGroupedListViewItemEventListener(*this);
        String index;
        for (int g = 0; g < TracksMap()->GetGroupCount(); ++g) {
            String first;
            TracksMap()->GetGroupName(g).SubString(0, 1, first);
            index.Append(first);
        }
        list->SetFastScrollIndex(index, false);
        StartPlayTimer();
        list.release();
        if (IsFailed(AddControl(*m_pListView))) {
            delete m_pListView;
            m_pListView = nullptr;
            return Kwd::E_FAILURE;
        }
        RequestAllTracksImage();
        RequestAllTracksPrice();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

Kwd::result AllTracksForm::OnTerminating()
{
    m_listening.Stop();
    // The rows point at the renderers: the list goes first.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_trackRenderers.clear();
    m_basketRenderers.clear();
    StopPlayTimer();
    return BaseForm::OnTerminating();
}

void AllTracksForm::RequestAllTracksImage()
{
    const AllTracksMap* map = TracksMap();
    for (int g = 0; map != nullptr && RequestManager::ms_this != nullptr && g < map->GetGroupCount(); ++g) {
        for (int i = 0; i < map->GetCount(g); ++i) {
            const MP3Info* track = TrackAt(g, i);
            if (track != nullptr &&
                (track->imageKeys[0].IsEmpty() || ResManager::ms_this->GetNetBitmap(track->imageKeys[0]) == nullptr)) {
                RequestManager::ms_this->RequestImage(kAllTracksArt, track->trackId, track->imageUrl1, false, -1, g, i);
            }
        }
    }
}

void AllTracksForm::RequestAllTracksPrice()
{
    const AllTracksMap* map = TracksMap();
    for (int g = 0; map != nullptr && RequestManager::ms_this != nullptr && g < map->GetGroupCount(); ++g) {
        for (int i = 0; i < map->GetCount(g); ++i) {
            const MP3Info* track = TrackAt(g, i);
            if (track != nullptr && track->formattedPrice.IsEmpty()) {
                RequestManager::ms_this->RequestTrackPrice(track->albumId, track->trackId, -1, 1, g, i);
            }
        }
    }
}

int AllTracksForm::GetGroupCount() { return TracksMap() != nullptr ? TracksMap()->GetGroupCount() : 0; }

int AllTracksForm::GetItemCount(int groupIndex)
{
    return TracksMap() != nullptr ? TracksMap()->GetCount(groupIndex) : 0;
}

Kwd::Ui::Controls::GroupItem* AllTracksForm::CreateGroupItem(int groupIndex, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::GroupItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 32));
    String first;
    if (TracksMap() != nullptr) {
        TracksMap()->GetGroupName(groupIndex).SubString(0, 1, first);
    }
    item->SetElement(first);
    return item.release();
}

int AllTracksForm::RendererOf(int group, int item) const
{
    for (std::size_t i = 0; i < m_trackRenderers.size(); ++i) {
        if (m_trackRenderers[i]->GetGroupIndex() == group && m_trackRenderers[i]->GetItemIndex() == item) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

const AllTracksRenderer* AllTracksForm::GetTrackRenderer(int group, int item) const
{
    const int at = RendererOf(group, item);
    return at >= 0 ? m_trackRenderers[static_cast<std::size_t>(at)].get() : nullptr;
}

const AllTracksBasketRenderer* AllTracksForm::GetBasketRenderer(int group, int item) const
{
    const int at = RendererOf(group, item);
    return at >= 0 ? m_basketRenderers[static_cast<std::size_t>(at)].get() : nullptr;
}

Kwd::Ui::Controls::ListItemBase* AllTracksForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    const MP3Info* track = m_pListView != nullptr ? TrackAt(groupIndex, itemIndex) : nullptr;
    if (track == nullptr) {
        return nullptr;
    }
    const MusicPlayer& player = *MusicPlayer::ms_this;
    const MP3Info* now = player.GetNowMP3Info();
    int at = RendererOf(groupIndex, itemIndex);
    if (at < 0) {
        auto renderer = std::make_unique<AllTracksRenderer>();
        renderer->SetGroupIndex(groupIndex);
        renderer->SetItemIndex(itemIndex);
        m_trackRenderers.push_back(std::move(renderer));
        m_basketRenderers.push_back(std::make_unique<AllTracksBasketRenderer>());
        at = static_cast<int>(m_trackRenderers.size()) - 1;
        if (now != nullptr && SameTrack(*now, *track)) {
            StartPlayTimer();
        }
    }
    AllTracksRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(at)];
    AllTracksBasketRenderer& basket = *m_basketRenderers[static_cast<std::size_t>(at)];
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    renderer.SetAlbumBitmap(TrackArt(*track));
    basket.SetPrice(track->formattedPrice);
    basket.SetEnable(LibraryForm::BasketTakes(*track));
    item->AddElement(Rectangle(0, 0, 480, 100), ELEMENT_TRACK, renderer);
    item->AddElement(Rectangle(itemWidth - 112, 0, 82, 100), ELEMENT_BASKET, basket);
    item->SetElementSelectionEnabled(ELEMENT_BASKET, true);
    LibraryForm::AddTrackLines(*item, renderer, *track, 254, ELEMENT_TITLE, ELEMENT_ARTIST);
    return item.release();
}

bool AllTracksForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

bool AllTracksForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

void AllTracksForm::RefreshRow(int group, int item)
{
    if (m_pListView != nullptr && group >= 0 && group < m_pListView->GetGroupCount()) {
        m_pListView->RefreshList(group, item, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void AllTracksForm::AddToBasket(int group, int item)
{
    if (LibraryBasket::TellWhenFull(1)) {
        return;
    }
    const int at = RendererOf(group, item);
    const MP3Info* track = TrackAt(group, item);
    if (at >= 0 && track != nullptr && m_basketRenderers[static_cast<std::size_t>(at)]->GetEnable() &&
        LibraryBasket::Send(*this, *track)) {
        m_iBasketGroup = group;
        m_iBasketItem = item;
    }
}

void AllTracksForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView& listView, int groupIndex,
                                                      int itemIndex, int elementId,
                                                      Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED || groupIndex < 0 ||
        groupIndex >= listView.GetGroupCount() || MusicPlayer::ms_this == nullptr) {
        return;
    }
    if (elementId == ELEMENT_BASKET) {
        AddToBasket(groupIndex, itemIndex);
        return;
    }
    MusicPlayer::ms_this->PlayAllTracks(groupIndex, itemIndex);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
}

void AllTracksForm::OnFastScrollIndexSelected(Kwd::Ui::Control&, String& index)
{
    const AllTracksMap* map = TracksMap();
    for (int g = 0; map != nullptr && m_pListView != nullptr && g < map->GetGroupCount(); ++g) {
        if (map->GetGroupName(g).StartsWith(index, 0)) {
            m_pListView->ScrollToItem(g, -1);
            break;
        }
    }
    Invalidate(true);
}

void AllTracksForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    switch (actionId) {
        case ACTION_PLAYER: forms->SetCurrentForm(FORM_TYPE_PLAYER, true, false); break;
        case ACTION_BASKET: forms->SetCurrentForm(FORM_TYPE_BASKET_LIST, true, false); break;
        case ACTION_TO_BASKET: forms->SetCurrentForm(FORM_TYPE_ALL_TRACKS_TO_BASKET, true, false); break;
        default: break;
    }
}

void AllTracksForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    if (data == nullptr) {
        return;
    }
    if (type == REQUEST_ADD_TO_BASKET) {
        StoreFormParts::CloseProgress(LibraryBasket::kLoadingPopup);
        const int at = RendererOf(m_iBasketGroup, m_iBasketItem);
        if (m_pListView != nullptr && at >= 0) {
            m_basketRenderers[static_cast<std::size_t>(at)]->SetEnable(false);
            RefreshRow(m_iBasketGroup, m_iBasketItem);
            ShowNotification(StringTable::Text(L"STR_ADDED_TO_BASKET"), -1, 2000);
        }
    } else if (type == REQUEST_IMAGE && data->eImageType == kAllTracksArt) {
        const int at = RendererOf(data->iGroupIndex, data->iItemIndex);
        const MP3Info* track = TrackAt(data->iGroupIndex, data->iItemIndex);
        if (at >= 0 && track != nullptr) {
            m_trackRenderers[static_cast<std::size_t>(at)]->SetAlbumBitmap(TrackArt(*track));
            RefreshRow(data->iGroupIndex, data->iItemIndex);
        }
    } else if (type == REQUEST_TRACK_PRICE) {
        if (MP3Info* track = TrackAt(data->iGroupIndex, data->iItemIndex)) {
            LibraryBasket::StorePrice(*track, *data);
            const int at = RendererOf(data->iGroupIndex, data->iItemIndex);
            if (at >= 0) {
                m_basketRenderers[static_cast<std::size_t>(at)]->SetPrice(data->strParam4);
                RefreshRow(data->iGroupIndex, data->iItemIndex);
            }
        }
        Invalidate(true);
    }
}

void AllTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    LibraryBasket::OnError(*this, type, error);
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

String AllTracksForm::TotalText(float total, const String& currency)
{
    String line = StringTable::Text(L"STR_MUSIC_ALBUM_PRICE_TOTAL");
    line.Append(L": ");
    String number;
    number.Format(32, L"%.2f", static_cast<double>(total));
    if (currency == String(L"\u20ac")) {
        line.Append(number);
        line.Append(currency);
    } else {
        line.Append(currency);
        line.Append(number);
    }
    return line;
}

Kwd::result AllTracksForm::OnDraw()
{
    LibraryForm::DrawBackground(*this, m_pListView != nullptr);
    if (m_pListView == nullptr) {
        return Kwd::E_SUCCESS;
    }
    float total = 0;
    String currency;
    const AllTracksMap* map = TracksMap();
    for (int g = 0; map != nullptr && g < map->GetGroupCount(); ++g) {
        for (int i = 0; i < map->GetCount(g); ++i) {
            if (const MP3Info* track = TrackAt(g, i)) {
                total += track->price * 100.0f;
                currency = track->currency.IsEmpty() ? currency : track->currency;
            }
        }
    }
    LibraryForm::DrawTotal(*this, total, currency);
    return Kwd::E_SUCCESS;
}

// The play progress.

void AllTracksForm::StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }

void AllTracksForm::StopPlayTimer() { m_playTimer.Stop(); }

void AllTracksForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    MUSIC_LOG(LOGTYPE_INFO, kAllTracksLogTag, "timer started");
    const MP3Info* now = LibraryForm::TrackToFollow();
    if (m_pListView == nullptr || now == nullptr) {
        return;
    }
    for (auto& renderer : m_trackRenderers) {
        const MP3Info* track = TrackAt(renderer->GetGroupIndex(), renderer->GetItemIndex());
        if (track == nullptr || !SameTrack(*track, *now)) {
            continue;
        }
        if (LibraryForm::FollowPlayer(*renderer)) {
            RefreshRow(renderer->GetGroupIndex(), renderer->GetItemIndex());
            timer.Start(kPlayTimerMs);
        }
        return;
    }
}

void AllTracksForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* info, MusicPlayerState state)
{
    MUSIC_LOG(LOGTYPE_INFO, kAllTracksLogTag, "OnPlayerStateChanged");
    StoreFormParts::FollowPlayerButton(m_pHeader, E_PLAYER_TYPE_BASIC, state, ACTION_PLAYER);
    if (info == nullptr) {
        return;
    }
    for (auto& renderer : m_trackRenderers) {
        const MP3Info* track = TrackAt(renderer->GetGroupIndex(), renderer->GetItemIndex());
        if (track == nullptr || !SameTrack(*track, *info)) {
            continue;
        }
        if (state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        } else if (state == E_PLAYER_STATE_PAUSED) {
            StopPlayTimer();
        } else if (state == E_PLAYER_STATE_STOPPED) {
            LibraryForm::ClearBar(*renderer);
            RefreshRow(renderer->GetGroupIndex(), renderer->GetItemIndex());
        }
    }
}

void AllTracksForm::OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info)
{
    if (type != E_PLAYER_TYPE_BASIC || info == nullptr || MusicPlayer::ms_this == nullptr) {
        return;
    }
    MUSIC_LOG(LOGTYPE_INFO, kAllTracksLogTag, "player stopped");
    for (auto& renderer : m_trackRenderers) {
        const MP3Info* track = TrackAt(renderer->GetGroupIndex(), renderer->GetItemIndex());
        if (track != nullptr && SameTrack(*track, *info)) {
            LibraryForm::FillBar(*renderer);
            RefreshRow(renderer->GetGroupIndex(), renderer->GetItemIndex());
        }
    }
}
