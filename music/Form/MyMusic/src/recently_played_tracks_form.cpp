#include "music/form/recently_played_tracks_form.h"

#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kRecentLogTag = "RecentlyPlayedTracksForm";
constexpr RequestType kRecentRequests[] = {REQUEST_ADD_TO_BASKET, REQUEST_IMAGE, REQUEST_TRACK_PRICE};
constexpr ImageType kRecentArt = ImageType(10);
constexpr std::uint8_t kStoreTrack = 1;
const Color kRecentGrey(187, 187, 187);
const Color kRecentWhite(255, 255, 255);

const Playlist* RecentTracks()
{
    return MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetRecentPlaylist() : nullptr;
}

MP3Info* RecentAt(int row) { return RecentTracks() != nullptr ? RecentTracks()->GetAt(row) : nullptr; }

bool ArtCached(const MP3Info& track)
{
    return !track.imageKeys[0].IsEmpty() && ResManager::ms_this != nullptr &&
           ResManager::ms_this->GetNetBitmap(track.imageKeys[0]) != nullptr;
}

// The store's cover; a file's own picture; else the loading picture.
Bitmap* RecentArt(const MP3Info& track)
{
    ResManager* resources = ResManager::ms_this;
    if (resources != nullptr && ArtCached(track)) {
        return resources->GetNetBitmap(track.imageKeys[0]);
    }
    if (resources != nullptr && track.kind != kStoreTrack) {
        const String key = resources->LoadLocalBitmap(kRecentArt, track.filePath);
        if (Bitmap* own = !key.IsEmpty() ? resources->GetNetBitmap(key) : nullptr) {
            return own;
        }
    }
    return StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

}  // namespace

RecentlyPlayedTracksForm::~RecentlyPlayedTracksForm()
{
    if (m_bRegistered) {
        StoreFormParts::StopListening(*this, *this, kRecentRequests);
    }
}

bool RecentlyPlayedTracksForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, kRecentLogTag, "Construct() failed");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kRecentLogTag, ">>>>>> RecentlyPlayedTracksForm Construct!!");
    return true;
}

bool RecentlyPlayedTracksForm::MakeListView()
{
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), true, false))) {
        return false;
    }
    // Rows are made as soon as the provider is set, and they ask for the list.
    m_pListView = list.release();
    m_pListView->SetItemProvider(*this);
    m_pListView->AddListViewItemEventListener(*this);
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return false;
    }
    return true;
}

Kwd::result RecentlyPlayedTracksForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    StoreFormParts::Listen(*this, *this, kRecentRequests);
    m_bRegistered = true;
    m_pHeader = GetHeader();
    if (!LibraryForm::InitializeHeader(m_pHeader, StringTable::Text(L"STR_RECENT_PLAYED_TRACKS"), *this)) {
        return Kwd::E_FAILURE;
    }
    if (RecentTracks() != nullptr && RecentTracks()->GetCount() > 0) {
        StartPlayTimer();
        if (!MakeListView()) {
            return Kwd::E_FAILURE;
        }
        RequestRecentlyPlayedTrackImage();
        RequestRecentlyPlayedTrackPrice();
    }
    m_pFooter = GetFooter();
    if (m_pFooter != nullptr) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        m_pFooter->SetBackButton();
        SetFormBackEventListener(this);
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

Kwd::result RecentlyPlayedTracksForm::OnTerminating()
{
    if (m_bRegistered) {
        StoreFormParts::StopListening(*this, *this, kRecentRequests);
    }
    m_bRegistered = false;
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_trackRenderers.clear();
    m_basketRenderers.clear();
    StopPlayTimer();
    return BaseForm::OnTerminating();
}

Kwd::result RecentlyPlayedTracksForm::OnDraw()
{
    LibraryForm::DrawBackground(*this, m_pListView != nullptr);
    return Kwd::E_SUCCESS;
}

void RecentlyPlayedTracksForm::RequestRecentlyPlayedTrackImage()
{
    for (int row = 0; RequestManager::ms_this != nullptr && row < GetItemCount(); ++row) {
        const MP3Info* track = RecentAt(row);
        if (track != nullptr && track->kind == kStoreTrack && !ArtCached(*track)) {
            RequestManager::ms_this->RequestImage(kRecentArt, track->trackId, track->imageUrl1, false, row, -1, -1);
        }
    }
}

void RecentlyPlayedTracksForm::RequestRecentlyPlayedTrackPrice()
{
    for (int row = 0; RequestManager::ms_this != nullptr && row < GetItemCount(); ++row) {
        const MP3Info* track = RecentAt(row);
        if (track != nullptr && track->kind == kStoreTrack && track->formattedPrice.IsEmpty()) {
            RequestManager::ms_this->RequestTrackPrice(track->albumId, track->trackId, row, 1, -1, -1);
        }
    }
}

int RecentlyPlayedTracksForm::GetItemCount() { return RecentTracks() != nullptr ? RecentTracks()->GetCount() : 0; }

const RecentlyPlayedBasketRenderer* RecentlyPlayedTracksForm::GetBasketRenderer(int row) const
{
    return row >= 0 && row < static_cast<int>(m_basketRenderers.size())
               ? m_basketRenderers[static_cast<std::size_t>(row)].get()
               : nullptr;
}

Kwd::Ui::Controls::ListItemBase* RecentlyPlayedTracksForm::CreateItem(int index, int itemWidth)
{
    MUSIC_LOG(LOGTYPE_DEBUG, kRecentLogTag, "CreateItem: %d", index);
    const MP3Info* track = m_pListView != nullptr ? RecentAt(index) : nullptr;
    if (track == nullptr) {
        return nullptr;
    }
    while (static_cast<int>(m_trackRenderers.size()) <= index) {
        m_trackRenderers.push_back(std::make_unique<RecentlyPlayedTracksRenderer>());
        m_basketRenderers.push_back(std::make_unique<RecentlyPlayedBasketRenderer>());
        const MP3Info* now = MusicPlayer::ms_this->GetNowMP3Info();
        const MP3Info* made = RecentAt(static_cast<int>(m_trackRenderers.size()) - 1);
        if (now != nullptr && made != nullptr && LibraryForm::SameTrack(*now, *made)) {
            StartPlayTimer();
        }
    }
    RecentlyPlayedTracksRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(index)];
    RecentlyPlayedBasketRenderer& basket = *m_basketRenderers[static_cast<std::size_t>(index)];
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    renderer.SetAlbumBitmap(RecentArt(*track));
    basket.SetPrice(track->formattedPrice);
    item->AddElement(Rectangle(0, 0, 480, 100), ELEMENT_TRACK, renderer);
    if (track->kind == kStoreTrack) {
        const DataManager* data = DataManager::ms_this;
        basket.SetEnable(data == nullptr ||
                         (!data->IsAlbumInBasket(track->albumId) && !data->IsTrackInBasket(track->trackId)));
        item->AddElement(Rectangle(itemWidth - 82, 0, 82, 100), ELEMENT_BASKET, basket);
        item->SetElementSelectionEnabled(ELEMENT_BASKET, true);
    }
    const bool play = LibraryForm::RowPlays(*track);
    renderer.SetPlay(play);
    const Color system = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, play ? 3 : 8, 284, 44), ELEMENT_TITLE, track->title, 38, system, system, system,
                     !play);
    item->AddElement(Rectangle(114, play ? 47 : 52, 284, 30), ELEMENT_ARTIST, track->artistName, 30, kRecentGrey,
                     kRecentWhite, kRecentGrey, !play);
    return item.release();
}

bool RecentlyPlayedTracksForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void RecentlyPlayedTracksForm::RefreshRow(int row)
{
    if (m_pListView != nullptr && row >= 0 && row < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void RecentlyPlayedTracksForm::RefreshList()
{
    if (m_pListView == nullptr) {
        return;
    }
    // The rows point at the renderers: the old list goes first.
    RemoveControl(*m_pListView);
    m_pListView = nullptr;
    m_trackRenderers.clear();
    m_basketRenderers.clear();
    if (MakeListView()) {
        Invalidate(true);
        Show();
        RequestRecentlyPlayedTrackImage();
        RequestRecentlyPlayedTrackPrice();
    }
}

void RecentlyPlayedTracksForm::AddToBasket(int row)
{
    if (LibraryBasket::TellWhenFull(1)) {
        return;
    }
    const MP3Info* track = RecentAt(row);
    const RecentlyPlayedBasketRenderer* basket = GetBasketRenderer(row);
    if (track != nullptr && basket != nullptr && basket->GetEnable() && LibraryBasket::Send(*this, *track)) {
        m_iBasketRow = row;
    }
}

void RecentlyPlayedTracksForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index,
                                                          int elementId, Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED || index < 0 || index >= listView.GetItemCount()) {
        return;
    }
    if (elementId == ELEMENT_BASKET) {
        AddToBasket(index);
        return;
    }
    MusicPlayer::ms_this->PlayRecentTracks(index);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
}

void RecentlyPlayedTracksForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_PLAYER) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
    } else if (actionId == ACTION_BASKET) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_BASKET_LIST, true, false);
    }
}

void RecentlyPlayedTracksForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kRecentLogTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (data == nullptr) {
        return;
    }
    if (type == REQUEST_ADD_TO_BASKET) {
        StoreFormParts::CloseProgress(LibraryBasket::kLoadingPopup);
        if (m_pListView != nullptr && GetBasketRenderer(m_iBasketRow) != nullptr) {
            m_basketRenderers[static_cast<std::size_t>(m_iBasketRow)]->SetEnable(false);
            RefreshRow(m_iBasketRow);
            ShowNotification(StringTable::Text(L"STR_ADDED_TO_BASKET"), -1, 2000);
        }
    } else if (type == REQUEST_IMAGE && data->eImageType == kRecentArt && data->iIndex != -1) {
        const MP3Info* track = RecentAt(data->iIndex);
        if (track != nullptr && data->iIndex < static_cast<int>(m_trackRenderers.size())) {
            m_trackRenderers[static_cast<std::size_t>(data->iIndex)]->SetAlbumBitmap(RecentArt(*track));
            RefreshRow(data->iIndex);
        }
    } else if (type == REQUEST_TRACK_PRICE && data->iIndex >= 0 &&
               data->iIndex < static_cast<int>(m_basketRenderers.size())) {
        if (MP3Info* track = RecentAt(data->iIndex)) {
            LibraryBasket::StorePrice(*track, *data);
            m_basketRenderers[static_cast<std::size_t>(data->iIndex)]->SetPrice(data->strParam4);
            RefreshRow(data->iIndex);
        }
    }
}

void RecentlyPlayedTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    LibraryBasket::OnError(*this, type, error);
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The play progress.

void RecentlyPlayedTracksForm::StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }

void RecentlyPlayedTracksForm::StopPlayTimer() { m_playTimer.Stop(); }

void RecentlyPlayedTracksForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    MUSIC_LOG(LOGTYPE_DEBUG, kRecentLogTag, "timer started");
    const MP3Info* now = LibraryForm::TrackToFollow();
    if (m_pListView == nullptr || now == nullptr) {
        return;
    }
    const int row = LibraryForm::RowOfTrack(static_cast<int>(m_trackRenderers.size()), &RecentAt, *now);
    if (row >= 0 && LibraryForm::FollowPlayer(*m_trackRenderers[static_cast<std::size_t>(row)])) {
        RefreshRow(row);
        timer.Start(kPlayTimerMs);
    }
}

void RecentlyPlayedTracksForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* info, MusicPlayerState state)
{
    MUSIC_LOG(LOGTYPE_DEBUG, kRecentLogTag, "OnPlayerStateChanged");
    StoreFormParts::FollowPlayerButton(m_pHeader, E_PLAYER_TYPE_BASIC, state, ACTION_PLAYER);
    if (info == nullptr) {
        return;
    }
    const bool store = info->kind == kStoreTrack;
    if ((store && state == E_PLAYER_STATE_CONNECTING)) {
        StopPlayTimer();
        return;
    }
    // A started track moves to the top of the list: the rows are made again in its order.
    if ((store && state == E_PLAYER_STATE_BUFFERING) || (!store && state == E_PLAYER_STATE_PLAYING)) {
        StopPlayTimer();
        RefreshList();
        return;
    }
    for (std::size_t row = 0; row < m_trackRenderers.size(); ++row) {
        const MP3Info* track = RecentAt(static_cast<int>(row));
        if (track == nullptr || !LibraryForm::SameTrack(*track, *info)) {
            continue;
        }
        if (store && state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        } else if (store && state == E_PLAYER_STATE_PAUSED) {
            StopPlayTimer();
        } else if (state == E_PLAYER_STATE_STOPPED) {
            LibraryForm::ClearBar(*m_trackRenderers[row]);
            RefreshRow(static_cast<int>(row));
        }
    }
}

void RecentlyPlayedTracksForm::OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info)
{
    if (type != E_PLAYER_TYPE_BASIC || info == nullptr) {
        return;
    }
    MUSIC_LOG(LOGTYPE_DEBUG, kRecentLogTag, "OnPlayerEndOfClip");
    const int row = LibraryForm::RowOfTrack(static_cast<int>(m_trackRenderers.size()), &RecentAt, *info);
    if (row >= 0) {
        LibraryForm::FillBar(*m_trackRenderers[static_cast<std::size_t>(row)]);
        RefreshRow(row);
    }
}
