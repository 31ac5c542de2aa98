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

constexpr const char* kDeleteTracksLogTag = "DeleteMyAlbumTracksForm";
constexpr RequestType kDeleteTracksRequests[] = {REQUEST_IMAGE};
constexpr ImageType kDeleteTracksArt = ImageType(10);

}  // namespace

DeleteMyAlbumTracksForm::~DeleteMyAlbumTracksForm()
{
    if (m_bRegistered) {
        StoreFormParts::StopListeningRequests(*this, kDeleteTracksRequests);
    }
}

bool DeleteMyAlbumTracksForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, kDeleteTracksLogTag, "Construct() failed");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kDeleteTracksLogTag, ">>>>>> DeleteMyAlbumTracksForm Construct!!");
    return true;
}

Kwd::result DeleteMyAlbumTracksForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    StoreFormParts::ListenRequests(*this, kDeleteTracksRequests);
    m_bRegistered = true;
    if (Kwd::Ui::Controls::Header* header = GetHeader()) {
        header->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
        header->SetTitleText(StringTable::Text(L"STR_PAYMENT_BTN_REMOVEMODE"));
    }
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->RemoveAllButtons();
        footer->RemoveAllItems();
        footer->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        const StoreFormParts::FooterEntry items[] = {{ACTION_DELETE, L"STR_PAYMENT_BTN_REMOVEMODE"},
                                                     {ACTION_CANCEL, L"STR_CANCEL"}};
        StoreFormParts::AddFooterItems(*footer, items);
        footer->AddActionEventListener(*this);
        footer->SetItemEnabled(0, false);
    }
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 576), true, false))) {
        return Kwd::E_FAILURE;
    }
    m_pListView = list.release();
    m_pListView->SetItemProvider(*this);
    m_pListView->AddListViewItemEventListener(*this);
    if (IsFailed(AddControl(*m_pListView))) {
        delete m_pListView;
        m_pListView = nullptr;
        return Kwd::E_FAILURE;
    }
    for (int track = 0; RequestManager::ms_this != nullptr && track < GetItemCount() - 1; ++track) {
        const MP3Info* info = LibraryForm::SelectedAlbumTrack(track);
        if (info != nullptr && LibraryForm::CachedArt(*info) == nullptr) {
            RequestManager::ms_this->RequestImage(kDeleteTracksArt, info->trackId, info->imageUrl1, false, track, -1,
                                                  -1);
        }
    }
    return Kwd::E_SUCCESS;
}

Kwd::result DeleteMyAlbumTracksForm::OnTerminating()
{
    if (m_bRegistered) {
        StoreFormParts::StopListeningRequests(*this, kDeleteTracksRequests);
    }
    m_bRegistered = false;
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_imageRenderers.clear();
    return BaseForm::OnTerminating();
}

int DeleteMyAlbumTracksForm::GetItemCount()
{
    const Playlist* album = LibraryForm::SelectedAlbum();
    return (album != nullptr ? album->GetCount() : 0) + 1;
}

Kwd::Ui::Controls::ListItemBase* DeleteMyAlbumTracksForm::CreateItem(int index, int itemWidth)
{
    // The missing art was asked for when the form was made.
    bool missingArt = false;
    return PickList::NewAlbumTrackRow(index, itemWidth, m_imageRenderers, missingArt);
}

bool DeleteMyAlbumTracksForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void DeleteMyAlbumTracksForm::SetAllItemCheckedList(bool checked)
{
    if (m_pListView != nullptr) {
        PickList::SetAllItemCheckedList(*m_pListView, checked);
    }
}

void DeleteMyAlbumTracksForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int,
                                                         Kwd::Ui::Controls::ListItemStatus status)
{
    PickList::FollowCheckInForm(*this, listView, index, status);
}

Kwd::result DeleteMyAlbumTracksForm::OnDraw()
{
    if (m_pListView == nullptr) {
        return Kwd::E_FAILURE;
    }
    PickList::DrawCountBar(*this, PickList::CheckedCount(*m_pListView),
                           {L"STR_NO_TRACKS_SELECTED", L"STR_1_TRACK_SELECTED", L"STR_SELECTION_COUNT_TRACK"});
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

void DeleteMyAlbumTracksForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kDeleteTracksLogTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (type != REQUEST_IMAGE || data == nullptr || data->eImageType != kDeleteTracksArt || data->iIndex < 0 ||
        data->iIndex >= static_cast<int>(m_imageRenderers.size()) || m_pListView == nullptr) {
        return;
    }
    const MP3Info* track = LibraryForm::SelectedAlbumTrack(data->iIndex);
    if (Bitmap* art = track != nullptr ? LibraryForm::CachedArt(*track) : nullptr) {
        m_imageRenderers[static_cast<std::size_t>(data->iIndex)]->SetAlbumBitmap(art);
        m_pListView->RefreshList(data->iIndex + 1, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void DeleteMyAlbumTracksForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kDeleteTracksLogTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
