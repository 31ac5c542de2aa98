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

constexpr RequestType kRecentRequests[] = {REQUEST_ADD_TO_BASKET, REQUEST_IMAGE, REQUEST_TRACK_PRICE};
constexpr ImageType kRecentArt = ImageType(10);
constexpr std::uint8_t kStoreTrack = 1;

const Playlist* RecentTracks()
{
    return MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetRecentPlaylist() : nullptr;
}

MP3Info* RecentAt(int row) { return RecentTracks() != nullptr ? RecentTracks()->GetAt(row) : nullptr; }

bool FromStore(const MP3Info& track) { return track.kind == kStoreTrack; }

// The store's cover; a file's own picture; else the loading picture.
Bitmap* RecentArt(const MP3Info& track)
{
    if (Bitmap* cached = LibraryForm::CachedArt(track)) {
        return cached;
    }
    ResManager* resources = ResManager::ms_this;
    if (resources != nullptr && track.kind != kStoreTrack) {
        const String key = resources->LoadLocalBitmap(kRecentArt, track.filePath);
        if (Bitmap* own = !key.IsEmpty() ? resources->GetNetBitmap(key) : nullptr) {
            return own;
        }
    }
    return StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

}  // namespace

RecentlyPlayedTracksForm::RecentlyPlayedTracksForm()
    : TrackListForm("RecentlyPlayedTracksForm", kRecentRequests, {&RecentAt, &RecentArt, &FromStore})
{}

Kwd::result RecentlyPlayedTracksForm::OnInitializing()
{
    const Kwd::result base = InitializeListening();
    if (IsFailed(base)) {
        return base;
    }
    if (!InitializeTrackHeader(StringTable::Text(L"STR_RECENT_PLAYED_TRACKS"))) {
        return Kwd::E_FAILURE;
    }
    if (RecentTracks() != nullptr && RecentTracks()->GetCount() > 0) {
        StartPlayTimer();
        if (!MakeTrackList()) {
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

Kwd::result RecentlyPlayedTracksForm::OnDraw()
{
    LibraryForm::DrawBackground(*this, m_pListView != nullptr);
    return Kwd::E_SUCCESS;
}

int RecentlyPlayedTracksForm::GetItemCount() { return RecentTracks() != nullptr ? RecentTracks()->GetCount() : 0; }

void RecentlyPlayedTracksForm::RefreshList()
{
    if (m_pListView == nullptr) {
        return;
    }
    RemoveListView();
    if (MakeTrackList()) {
        Invalidate(true);
        Show();
        RequestRecentlyPlayedTrackImage();
        RequestRecentlyPlayedTrackPrice();
    }
}

void RecentlyPlayedTracksForm::PlayFrom(int row) { MusicPlayer::ms_this->PlayRecentTracks(row); }

void RecentlyPlayedTracksForm::OnPlayerStateChanged(MusicPlayerType, const MP3Info* info, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, E_PLAYER_TYPE_BASIC, state, ACTION_PLAYER);
    if (info == nullptr) {
        return;
    }
    const bool store = FromStore(*info);
    if (store && state == E_PLAYER_STATE_CONNECTING) {
        StopPlayTimer();
        return;
    }
    // A started track moves to the top of the list: the rows are made again in its order.
    if ((store && state == E_PLAYER_STATE_BUFFERING) || (!store && state == E_PLAYER_STATE_PLAYING)) {
        StopPlayTimer();
        RefreshList();
        return;
    }
    FollowPlayerState(*info, state, store);
}
