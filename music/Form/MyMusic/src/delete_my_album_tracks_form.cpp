#include "music/form/delete_my_album_tracks_form.h"

#include "kwd/ui/controls/list_item.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/pick_list.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;

namespace {

constexpr RequestType kDeleteTracksRequests[] = {REQUEST_IMAGE};

}  // namespace

DeleteMyAlbumTracksForm::DeleteMyAlbumTracksForm()
    : AlbumTrackPickForm("DeleteMyAlbumTracksForm", kDeleteTracksRequests,
                         {L"STR_PAYMENT_BTN_REMOVEMODE",
                          {ACTION_DELETE, L"STR_PAYMENT_BTN_REMOVEMODE"},
                          {ACTION_CANCEL, L"STR_CANCEL"},
                          {L"STR_NO_TRACKS_SELECTED", L"STR_1_TRACK_SELECTED", L"STR_SELECTION_COUNT_TRACK"}})
{}

Kwd::result DeleteMyAlbumTracksForm::OnInitializing()
{
    const Kwd::result made = AlbumTrackPickForm::OnInitializing();
    if (IsFailed(made)) {
        return made;
    }
    for (int track = 0; track < GetItemCount() - 1; ++track) {
        const MP3Info* info = LibraryForm::SelectedAlbumTrack(track);
        if (info != nullptr && LibraryForm::CachedArt(*info) == nullptr) {
            RequestArt(track);
        }
    }
    return Kwd::E_SUCCESS;
}

void DeleteMyAlbumTracksForm::DeleteChecked()
{
    MusicPlayer& player = *MusicPlayer::ms_this;
    if (!LibraryForm::RoomToChangeAlbums()) {
        return;
    }
    // From the end backwards, so the places still to delete stay valid.
    for (int row = m_pListView->GetItemCount() - 1; row >= 1; --row) {
        if (m_pListView->IsItemChecked(row) && !player.DeleteMp3InMyAlbum(player.m_selectedMyAlbumIndex, row - 1)) {
            StoreFormParts::ShowBox(StringTable::Text(L"STR_REQUEST_FAILED"), 0);
            break;
        }
    }
    // A failed write is told, not passed off as done: the player keeps the change marked unsaved.
    if (LibraryForm::SaveAlbums()) {
        FormManager::ms_this->SetTooltip(StringTable::Text(L"STR_REMOVED"));
    }
    FormManager::ms_this->HistoryBack();
}

void DeleteMyAlbumTracksForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_CANCEL) {
        FormManager::ms_this->HistoryBack();
    } else if (actionId == ACTION_DELETE && m_pListView != nullptr && MusicPlayer::ms_this != nullptr) {
        DeleteChecked();
    }
}

void DeleteMyAlbumTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, LogTag(), "Request error occurred -> request type: %d", static_cast<int>(type));
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
