#include "music/form/my_album_tracks_to_basket_form.h"

#include "kwd/ui/controls/list_item.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/form/pick_list.h"
#include "music/form/store_form_parts.h"
#include "music/form/store_text.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;

namespace {

constexpr RequestType kPickRequests[] = {REQUEST_ADD_TO_BASKET, REQUEST_IMAGE};

}  // namespace

MyAlbumTracksToBasketForm::MyAlbumTracksToBasketForm()
    : AlbumTrackPickForm("MyAlbumTracksToBasketForm", kPickRequests,
                         {L"STR_ADD_TO_BASKET",
                          {ACTION_ADD, L"STR_ADD"},
                          {ACTION_CANCEL, L"STR_CANCEL"},
                          {L"STR_NO_TRACKS_SELECTED", L"STR_1_TRACK_SELECTED", L"STR_SELECTION_COUNT_TRACK"}})
{}

void MyAlbumTracksToBasketForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    if (actionId == ACTION_CANCEL) {
        forms->HistoryBack();
        return;
    }
    if (actionId != ACTION_ADD || m_pListView == nullptr || m_batch.Running()) {
        return;
    }
    if (LibraryBasket::TellWhenFull(GetCheckedCount())) {
        forms->HistoryBack();
        return;
    }
    std::vector<BasketBatch::Item> items;
    for (int row = 1; row < m_pListView->GetItemCount(); ++row) {
        if (const MP3Info* track =
                m_pListView->IsItemChecked(row) ? LibraryForm::SelectedAlbumTrack(row - 1) : nullptr) {
            items.push_back({track->albumId, track->trackId});
        }
    }
    m_batch.Start(*this, items);
}

void MyAlbumTracksToBasketForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    if (type == REQUEST_ADD_TO_BASKET) {
        MUSIC_LOG(LOGTYPE_INFO, LogTag(), "Request completed -> request type: %d", static_cast<int>(type));
        m_batch.OnAnswer(false);
    } else {
        AlbumTrackPickForm::OnRequestCompleted(type, data);
    }
}

void MyAlbumTracksToBasketForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, LogTag(), "Request error occurred -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_ADD_TO_BASKET) {
        m_batch.OnAnswer(true);
    } else if (type == REQUEST_IMAGE) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
