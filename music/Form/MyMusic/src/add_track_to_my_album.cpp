#include "music/form/add_track_to_my_album.h"

#include <cstdio>

#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/my_album_batch.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;

namespace {

constexpr RequestType kAddTrackRequests[] = {REQUEST_TRACK_TO_ADD_ALBUM, REQUEST_IMAGE};
constexpr ImageType kAddTrackArt = ImageType(4);

const Track* TrackToAdd(int track)
{
    const DataManager* data = DataManager::ms_this;
    return data != nullptr && track >= 0 && track < data->GetTrackCountToAddAlbum()
               ? data->GetTrack(data->GetTrackIDToAddAlbum(track))
               : nullptr;
}

Bitmap* StoreTrackArt(const Track& track)
{
    return ResManager::ms_this != nullptr && !track.strBitmapIdSmall.IsEmpty()
               ? ResManager::ms_this->GetNetBitmap(track.strBitmapIdSmall)
               : nullptr;
}

void ShowAddLoading(BaseForm& form)
{
    SimplePopup::CreateAndShow(&form, &form, AddTrackToMyAlbum::kLoadingPopup, String(),
                               StringTable::Text(L"STR_LOADING"), SimplePopup::kProcessingType);
}

}  // namespace

AddTrackToMyAlbum::AddTrackToMyAlbum()
    : PickListForm("AddTrackToMyAlbum", kAddTrackRequests,
                   {L"STR_MUSIC_ALBUM_ADD_TRACKS",
                    {ACTION_ADD, L"STR_ADD"},
                    {ACTION_CANCEL, L"STR_CANCEL"},
                    {L"STR_NO_TRACKS_SELECTED", L"STR_1_TRACK_SELECTED", L"STR_SELECTION_COUNT_TRACK"}})
{}

Kwd::result AddTrackToMyAlbum::OnInitializing()
{
    const Kwd::result base = InitializeListening();
    if (IsFailed(base)) {
        return base;
    }
    InitializePickScreen();
    ShowAddLoading(*this);
    const DataManager* data = DataManager::ms_this;
    if (data != nullptr && RequestManager::ms_this != nullptr) {
        const Album* album = data->GetAlbum(data->GetCurrentAlbumID());
        RequestManager::ms_this->RequestTrackToAddAlbum(album != nullptr ? album->strId : data->GetCurrentAlbumID(), 1,
                                                        -1);
    }
    return Kwd::E_SUCCESS;
}

int AddTrackToMyAlbum::GetItemCount()
{
    return (DataManager::ms_this != nullptr ? DataManager::ms_this->GetTrackCountToAddAlbum() : 0) + 1;
}

Kwd::Ui::Controls::ListItemBase* AddTrackToMyAlbum::CreateItem(int index, int itemWidth)
{
    const Track* track = index >= 1 ? TrackToAdd(index - 1) : nullptr;
    if (track == nullptr) {
        std::unique_ptr<Kwd::Ui::Controls::CustomItem> item(PickList::NewItem(itemWidth));
        if (item && index == 0) {
            PickList::AddSelectAll(*item);
        }
        return item.release();
    }
    return PickList::NewTrackRow(index, itemWidth, m_imageRenderers,
                                 {track->strTitle, track->strArtistName, StoreTrackArt(*track)});
}

String AddTrackToMyAlbum::CountSuffix() const
{
    const Track* first = TrackToAdd(0);
    float sum = 0;
    for (int row = 1; m_pListView != nullptr && row < m_pListView->GetItemCount(); ++row) {
        const Track* track = m_pListView->IsItemChecked(row) ? TrackToAdd(row - 1) : nullptr;
        sum += track != nullptr ? track->fPrice : 0.0f;
    }
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(sum));
    return String(L" (") + (first != nullptr ? first->strCurrency : String()) + String(L" ") + String(digits) +
           String(L")");
}

void AddTrackToMyAlbum::OnTrackListArrived()
{
    if (m_pListView == nullptr && !MakeListView(Kwd::Graphics::Rectangle(0, 0, 480, 576))) {
        StoreFormParts::CloseProgress(kLoadingPopup);
        return;
    }
    for (int track = 0; RequestManager::ms_this != nullptr && track < GetItemCount() - 1; ++track) {
        const Track* info = TrackToAdd(track);
        if (info != nullptr && StoreTrackArt(*info) == nullptr) {
            RequestManager::ms_this->RequestImage(kAddTrackArt, info->strId, info->strImageSmall, false, track, -1, -1);
        }
    }
    Invalidate(true);
    StoreFormParts::CloseProgress(kLoadingPopup);
}

void AddTrackToMyAlbum::AddChecked()
{
    FormManager& forms = *FormManager::ms_this;
    if (!LibraryForm::RoomToChangeAlbums()) {
        return;
    }
    ShowAddLoading(*this);
    m_iCheckedCount = GetCheckedCount();
    if (MyAlbumFill::TellWhenOverLimit(m_iCheckedCount)) {
        StoreFormParts::CloseProgress(kLoadingPopup);
        forms.HistoryBackFrom(*this);
        return;
    }
    std::vector<StreamingMp3AddInfo> tracks;
    for (int row = 1; row < m_pListView->GetItemCount(); ++row) {
        if (const Track* track = m_pListView->IsItemChecked(row) ? TrackToAdd(row - 1) : nullptr) {
            tracks.push_back(StoreFormParts::PreviewInfoOf(*track));
        }
    }
    forms.PopHistoryStack(FORM_TYPE_MY_ALBUM);
    StoreFormParts::CloseProgress(kLoadingPopup);
    String tooltip;
    const bool saved = MyAlbumFill::AddAndSave(MusicPlayer::ms_this->m_selectedMyAlbumIndex, tracks, tooltip);
    // A failed write is told, not passed off as added: the player keeps the change marked unsaved.
    if (saved) {
        forms.SetTooltip(tooltip);
    }
    forms.HistoryBackFrom(*this);
}

void AddTrackToMyAlbum::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_CANCEL) {
        FormManager::ms_this->HistoryBack();
    } else if (actionId == ACTION_ADD && m_pListView != nullptr && MusicPlayer::ms_this != nullptr) {
        AddChecked();
    }
}

void AddTrackToMyAlbum::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, LogTag(), "Request completed -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_TRACK_TO_ADD_ALBUM) {
        OnTrackListArrived();
        return;
    }
    if (type != REQUEST_IMAGE || data == nullptr || data->eImageType != kAddTrackArt || data->iIndex < 0 ||
        data->iIndex >= static_cast<int>(m_imageRenderers.size()) || m_pListView == nullptr) {
        return;
    }
    const Track* track = TrackToAdd(data->iIndex);
    if (Bitmap* art = track != nullptr ? StoreTrackArt(*track) : nullptr) {
        m_imageRenderers[static_cast<std::size_t>(data->iIndex)]->SetAlbumBitmap(art);
        m_pListView->RefreshList(data->iIndex + 1, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void AddTrackToMyAlbum::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, LogTag(), "Request error occurred -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_TRACK_TO_ADD_ALBUM) {
        StoreFormParts::CloseProgress(kLoadingPopup);
    }
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
