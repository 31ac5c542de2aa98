#include "music/form/album_tracks_form.h"

#include "kwd/ui/controls/list_item.h"
#include "music/data/data_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Graphics::Rectangle;

namespace {

constexpr int kPreviewErrorBoxMs = 3000;

template <typename Renderer>
const Renderer* RendererAt(const std::vector<std::unique_ptr<Renderer>>& list, int track)
{
    return track >= 0 && track < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(track)].get() : nullptr;
}

}  // namespace

int AlbumTracksForm::TrackCount()
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetTrackCountUnderAlbum() : 0;
}

bool AlbumTracksForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

bool AlbumTracksForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

const BasketAlbumDetailTrackRenderer* AlbumTracksForm::GetTrackRenderer(int track) const
{
    return RendererAt(m_trackRenderers, track);
}

const BasketAlbumDetailTrackPlayRenderer* AlbumTracksForm::GetTrackPlayRenderer(int track) const
{
    return RendererAt(m_trackPlayRenderers, track);
}

const BasketAlbumDetailTrackBasketRenderer* AlbumTracksForm::GetTrackBasketRenderer(int track) const
{
    return RendererAt(m_trackBasketRenderers, track);
}

BasketAlbumDetailTrackRenderer* AlbumTracksForm::ProgressOf(int row) const
{
    return const_cast<BasketAlbumDetailTrackRenderer*>(GetTrackRenderer(row));
}

void AlbumTracksForm::ReleaseRows()
{
    if (m_pList != nullptr) {
        RemoveControl(*m_pList);
        m_pList = nullptr;
    }
    m_pAlbumRenderer.reset();
    m_pAlbumPlayRenderer.reset();
    m_trackRenderers.clear();
    m_trackPlayRenderers.clear();
    m_trackBasketRenderers.clear();
}

Kwd::Ui::Controls::ListItemBase* AlbumTracksForm::CreateTrackRow(int index, int itemWidth,
                                                                 const Kwd::Graphics::Color& title, bool forSale)
{
    const Track* track = index >= 0 ? DataManager::ms_this->GetTrackUnderAlbum(index) : nullptr;
    if (track == nullptr) {
        return nullptr;
    }
    const auto slot = static_cast<std::size_t>(index);
    const bool reuse = slot < m_trackRenderers.size() && m_trackRenderers[slot];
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
    const MusicPlayer& player = *MusicPlayer::ms_this;
    const MP3Info* now = player.GetNowMP3Info();
    const MusicPlayerState state = player.GetPlayerState();
    // Only this track's own preview clip shows on its row.
    const bool active =
        now != nullptr && player.m_bPreviewMode && now->trackId == track->strId && state != E_PLAYER_STATE_STOPPED;
    if (active) {
        const bool paused = state == E_PLAYER_STATE_PAUSED;
        play.SetState(paused ? 2 : 1);
        if (!reuse) {
            progress.SetBuffering(player.m_bufferingPercent);
            progress.SetPosition(static_cast<int>(player.GetPosition()));
            progress.SetDuration(static_cast<int>(player.GetDuration()));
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
    basket.SetEnable(forSale);

    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kTrackRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    item->AddElement(Rectangle(0, 0, itemWidth, kTrackRowHeight), ELEMENT_TRACK, progress);
    item->AddElement(Rectangle(12, 35, 29, 29), ELEMENT_TRACK_PLAY, play);
    item->AddElement(Rectangle(itemWidth - 82, 0, 82, kTrackRowHeight), ELEMENT_TRACK_BASKET, basket);
    item->AddElement(Rectangle(51, 0, 347, kTrackRowHeight), ELEMENT_TRACK_TITLE, track->strTitle, 38, title, title,
                     title, !active);
    item->SetElementSelectionEnabled(ELEMENT_TRACK_PLAY, true);
    item->SetElementSelectionEnabled(ELEMENT_TRACK_BASKET, true);
    return item.release();
}

BasketAlbumPlayRenderer& AlbumTracksForm::AlbumPlayRenderer()
{
    const MusicPlayer* player = MusicPlayer::ms_this;
    if (!m_pAlbumPlayRenderer) {
        m_pAlbumPlayRenderer = std::make_unique<BasketAlbumPlayRenderer>();
    } else if (!m_bAlbumPreview) {
        m_pAlbumPlayRenderer->SetState(0);
    } else if (player != nullptr && player->m_bPreviewMode) {
        const MusicPlayerState state = player->GetPlayerState();
        m_pAlbumPlayRenderer->SetState(state == E_PLAYER_STATE_STOPPED ? 0 : state == E_PLAYER_STATE_PAUSED ? 2 : 1);
    }
    return *m_pAlbumPlayRenderer;
}

void AlbumTracksForm::RefreshHeader()
{
    if (m_pList != nullptr) {
        m_pList->RefreshList(kHeaderGroup, 0, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void AlbumTracksForm::RefreshTrack(int track)
{
    if (m_pList != nullptr && track >= 0 && track < m_pList->GetItemCountAt(kTrackGroup)) {
        m_pList->RefreshList(kTrackGroup, track, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void AlbumTracksForm::RefreshTracks()
{
    for (int i = 0; i < TrackCount(); ++i) {
        RefreshTrack(i);
    }
}

int AlbumTracksForm::TrackOf(const MP3Info* info) const
{
    for (int i = 0; info != nullptr && i < TrackCount(); ++i) {
        if (DataManager::ms_this->GetTrackIDUnderAlbum(i) == info->trackId) {
            return i;
        }
    }
    return -1;
}

// The previews.

bool AlbumTracksForm::PauseOrResume(int playState)
{
    MusicPlayer& player = *MusicPlayer::ms_this;
    if (playState == 1) {
        // A clip still asked for or fetched cannot be paused yet.
        if (!player.m_bPreviewMode || player.GetPlayerState() != E_PLAYER_STATE_PLAYING) {
            return false;
        }
        player.Pause();
        StopPlayTimer();
        return true;
    }
    if (playState == 2) {
        player.Play();
        StartPlayTimer();
        return true;
    }
    return false;
}

void AlbumTracksForm::PreviewAlbum()
{
    MusicPlayer* player = MusicPlayer::ms_this;
    if (player == nullptr || !m_pAlbumPlayRenderer) {
        return;
    }
    m_bAlbumPreview = true;
    if (m_pAlbumPlayRenderer->GetState() == 0) {
        player->RemoveAllPreviewPlaylist();
        for (int i = 0; i < TrackCount(); ++i) {
            if (const Track* track = DataManager::ms_this->GetTrackUnderAlbum(i)) {
                player->AddStreamingMp3InfoToPreviewPlaylist(StoreFormParts::PreviewInfoOf(*track), -1);
            }
        }
        player->PlayPreview();
        StartPlayTimer();
    } else {
        PauseOrResume(m_pAlbumPlayRenderer->GetState());
    }
    RefreshTracks();
    RefreshHeader();
}

void AlbumTracksForm::PreviewTrack(int index)
{
    MusicPlayer* player = MusicPlayer::ms_this;
    const Track* track = index >= 0 ? DataManager::ms_this->GetTrackUnderAlbum(index) : nullptr;
    const BasketAlbumDetailTrackPlayRenderer* play = GetTrackPlayRenderer(index);
    if (player == nullptr || track == nullptr || play == nullptr) {
        return;
    }
    m_bAlbumPreview = false;
    const bool headerShown = m_pAlbumPlayRenderer && m_pAlbumPlayRenderer->GetState() != 0;
    if (play->GetState() == 0) {
        player->RemoveAllPreviewPlaylist();
        player->AddStreamingMp3InfoToPreviewPlaylist(StoreFormParts::PreviewInfoOf(*track), -1);
        player->PlayPreview();
        RefreshHeader();
        RefreshTracks();
        StartPlayTimer();
        return;
    }
    if (!PauseOrResume(play->GetState())) {
        return;
    }
    if (headerShown) {
        RefreshHeader();
    }
    RefreshTrack(index);
}

// The player.

void AlbumTracksForm::FollowPreviewState(const MP3Info* info, MusicPlayerState state)
{
    if (info != nullptr && TrackOf(info) >= 0) {
        if (state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        } else if (state == E_PLAYER_STATE_PAUSED) {
            StopPlayTimer();
        }
        if ((state == E_PLAYER_STATE_PLAYING || state == E_PLAYER_STATE_PAUSED) && m_bAlbumPreview) {
            RefreshHeader();
        }
    }
    RefreshTracks();
}

void AlbumTracksForm::OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent, long long,
                                                      long long)
{
    const int row = TrackOf(info);
    if (BasketAlbumDetailTrackRenderer* progress = ProgressOf(row);
        m_pList != nullptr && type == E_PLAYER_TYPE_PREVIEW && progress != nullptr) {
        progress->SetBuffering(percent);
        RefreshTrack(row);
    }
}

void AlbumTracksForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info)
{
    const int row = TrackOf(info);
    if (BasketAlbumDetailTrackRenderer* progress = ProgressOf(row);
        m_pList != nullptr && type == E_PLAYER_TYPE_PREVIEW && progress != nullptr) {
        progress->SetDuration(static_cast<int>(MusicPlayer::ms_this->GetDuration()));
        progress->SetBuffering(100);
        RefreshTrack(row);
    }
}

void AlbumTracksForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* info)
{
    if (m_pList == nullptr) {
        return;
    }
    const int row = TrackOf(info);
    const MusicPlayer& player = *MusicPlayer::ms_this;
    if (BasketAlbumDetailTrackRenderer* progress = ProgressOf(row)) {
        progress->SetBuffering(player.m_bufferingPercent);
        progress->SetPosition(static_cast<int>(player.GetDuration()));
        progress->SetDuration(static_cast<int>(player.GetDuration()));
        RefreshTrack(row);
    }
    RefreshHeader();
    StartPlayTimer();
}

void AlbumTracksForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* info, Kwd::result r)
{
    MUSIC_LOG(LOGTYPE_INFO, m_logTag, "OnPlayerOpenFileErrorOccurred");
    StopPlayTimer();
    const int row = TrackOf(info);
    if (m_pList == nullptr || row < 0) {
        return;
    }
    StoreFormParts::ShowBox(StringTable::Text(StoreFormParts::PreviewErrorTextId(r)), kPreviewErrorBoxMs);
    MusicPlayer& player = *MusicPlayer::ms_this;
    if (player.GetMaxIndexNum() != 1) {
        StartPlayTimer();
        if (!player.PlayNextMusic()) {
            StopPlayTimer();
        }
    }
    if (BasketAlbumDetailTrackRenderer* progress = ProgressOf(row)) {
        progress->SetBuffering(0);
        progress->SetPosition(0);
        progress->SetDuration(0);
    }
    RefreshTrack(row);
    RefreshHeader();
}

void AlbumTracksForm::OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlist)
{
    if (m_pList != nullptr && type == E_PLAYER_TYPE_PREVIEW && playlist == E_PLAYLIST_TYPE_NONE) {
        m_bAlbumPreview = false;
        RefreshHeader();
    }
}
