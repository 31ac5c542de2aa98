#include "music/form/my_album_batch.h"

#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/base_form.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"

using Kwd::Base::String;

namespace {

constexpr int kFillTextLimit = 256;
constexpr int kAlreadyInAlbum = 2;

}  // namespace

namespace MyAlbumFill {

bool TellWhenOverLimit(int adding)
{
    const int held = MusicPlayer::ms_this != nullptr ? MusicPlayer::ms_this->GetMyAlbumMp3Count() : 0;
    if (held + adding <= MusicPlayer::kMaxMyAlbumTracks) {
        return false;
    }
    StoreFormParts::ShowBox(StoreText::Fill(StringTable::Text(L"STR_MAXIMUM_NUMBER_OF_TRACKS"),
                                            {StoreText::Number(MusicPlayer::kMaxMyAlbumTracks)}, kFillTextLimit),
                            0);
    return true;
}

bool AddAndSave(int album, const std::vector<StreamingMp3AddInfo>& tracks, String& tooltip)
{
    MusicPlayer& player = *MusicPlayer::ms_this;
    tooltip = StringTable::Text(L"STR_TOOLTIP_ADD");
    if (const Playlist* target = player.GetMyAlbum(album)) {
        tooltip = StoreText::Fill(tooltip, {target->name}, kFillTextLimit);
    }
    bool unchanged = false;
    for (const StreamingMp3AddInfo& track : tracks) {
        // A track the album holds is passed over; told only when it was the one picked.
        if (player.AddStreamingMp3InfoToMyAlbum(album, track, -1) == kAlreadyInAlbum && tracks.size() == 1) {
            tooltip = StringTable::Text(L"STR_THIS_TRACK_HAS_BEEN_ALREADY_ADDED");
            unchanged = true;
        }
    }
    return unchanged || LibraryForm::SaveAlbums();
}

}  // namespace MyAlbumFill

void MyAlbumBatch::Start(BaseForm& form, int album, const std::vector<String>& albumIds,
                         std::vector<StreamingMp3AddInfo> held)
{
    SimplePopup::CreateAndShow(&form, &form, m_iPopupId, String(), StringTable::Text(L"STR_LOADING"),
                               SimplePopup::kProcessingType);
    m_pForm = &form;
    m_iPendingCount = 0;
    m_iChosenMyAlbumIndex = album;
    m_tracks = std::move(held);
    if (albumIds.empty() && !m_tracks.empty()) {
        Finish();
        return;
    }
    if (albumIds.empty() || RequestManager::ms_this == nullptr) {
        m_tracks.clear();
        StoreFormParts::CloseProgress(m_iPopupId);
        GoBack();
        return;
    }
    m_albumIds = albumIds;
    m_iPendingCount = static_cast<int>(albumIds.size());
    AskNext();
}

void MyAlbumBatch::AskNext()
{
    if (RequestManager::ms_this == nullptr) {
        return;
    }
    // Each request walks all the album's pages and reports once.
    const std::size_t next = m_albumIds.size() - static_cast<std::size_t>(m_iPendingCount);
    RequestManager::ms_this->RequestTrackToAddAlbum(m_albumIds[next], 1, -1);
}

void MyAlbumBatch::OnTracksArrived()
{
    if (m_iPendingCount <= 0 || DataManager::ms_this == nullptr) {
        return;
    }
    const DataManager& data = *DataManager::ms_this;
    for (int i = 0; i < data.GetTrackCountToAddAlbum(); ++i) {
        if (const Track* track = data.GetTrackToAddAlbum(i)) {
            m_tracks.push_back(StoreFormParts::PreviewInfoOf(*track));
        }
    }
    if (--m_iPendingCount == 0) {
        Finish();
    } else {
        AskNext();
    }
}

void MyAlbumBatch::Finish()
{
    const int album = m_iChosenMyAlbumIndex;
    if (MyAlbumFill::TellWhenOverLimit(static_cast<int>(m_tracks.size()))) {
        m_tracks.clear();
        StoreFormParts::CloseProgress(m_iPopupId);
        GoBack();
        return;
    }
    const std::vector<StreamingMp3AddInfo> tracks = std::move(m_tracks);
    m_tracks.clear();
    StoreFormParts::CloseProgress(m_iPopupId);
    String tooltip;
    // A failed write leaves no confirmation: the box told it.
    if (MyAlbumFill::AddAndSave(album, tracks, tooltip)) {
        FormManager::ms_this->SetTooltip(tooltip);
    }
    GoBack();
}

void MyAlbumBatch::OnTracksFailed()
{
    if (m_iPendingCount <= 0) {
        return;
    }
    StoreFormParts::CloseProgress(m_iPopupId);
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RemoveRequest(REQUEST_TRACK_TO_ADD_ALBUM);
    }
    m_iPendingCount = 0;
    m_tracks.clear();
    StoreFormParts::ShowBox(StringTable::Text(L"STR_NETWORK_CONNECTION_ERROR"), 0);
    GoBack();
}

void MyAlbumBatch::GoBack() const
{
    if (m_pForm != nullptr) {
        FormManager::ms_this->HistoryBackFrom(*m_pForm);
    } else {
        FormManager::ms_this->HistoryBack();
    }
}

void MyAlbumBatch::Clear()
{
    m_iPendingCount = 0;
    m_tracks.clear();
    m_albumIds.clear();
}
