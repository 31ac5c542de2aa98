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

constexpr const char* kPickLogTag = "MyAlbumTracksToBasketForm";
constexpr RequestType kPickRequests[] = {REQUEST_ADD_TO_BASKET, REQUEST_IMAGE};
constexpr ImageType kPickArt = ImageType(10);

MP3Info* PickTrack(int track) { return LibraryForm::SelectedAlbumTrack(track); }

}  // namespace

MyAlbumTracksToBasketForm::~MyAlbumTracksToBasketForm()
{
    if (m_bRegistered) {
        StoreFormParts::StopListeningRequests(*this, kPickRequests);
    }
}

bool MyAlbumTracksToBasketForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, kPickLogTag, "Construct() failed");
        return false;
    }
    MUSIC_LOG(LOGTYPE_INFO, kPickLogTag, ">>>>>> MyAlbumTracksToBasketForm Construct!!");
    return true;
}

Kwd::result MyAlbumTracksToBasketForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    StoreFormParts::ListenRequests(*this, kPickRequests);
    m_bRegistered = true;
    m_pHeader = GetHeader();
    if (m_pHeader != nullptr) {
        m_pHeader->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
        m_pHeader->SetTitleText(StringTable::Text(L"STR_ADD_TO_BASKET"));
    }
    m_pFooter = GetFooter();
    if (m_pFooter != nullptr) {
        m_pFooter->RemoveAllButtons();
        m_pFooter->RemoveAllItems();
        m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
        const StoreFormParts::FooterEntry items[] = {{ACTION_ADD, L"STR_ADD"}, {ACTION_CANCEL, L"STR_CANCEL"}};
        StoreFormParts::AddFooterItems(*m_pFooter, items);
        m_pFooter->AddActionEventListener(*this);
        m_pFooter->SetItemEnabled(0, false);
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
    return Kwd::E_SUCCESS;
}

Kwd::result MyAlbumTracksToBasketForm::OnTerminating()
{
    if (m_bRegistered) {
        StoreFormParts::StopListeningRequests(*this, kPickRequests);
    }
    m_bRegistered = false;
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_imageRenderers.clear();
    return BaseForm::OnTerminating();
}

int MyAlbumTracksToBasketForm::GetItemCount()
{
    const Playlist* album = LibraryForm::SelectedAlbum();
    return (album != nullptr ? album->GetCount() : 0) + 1;
}

Kwd::Ui::Controls::ListItemBase* MyAlbumTracksToBasketForm::CreateItem(int index, int itemWidth)
{
    bool missingArt = false;
    Kwd::Ui::Controls::CustomItem* item = PickList::NewAlbumTrackRow(index, itemWidth, m_imageRenderers, missingArt);
    const MP3Info* track = missingArt ? PickTrack(index - 1) : nullptr;
    if (track != nullptr && RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestImage(kPickArt, track->trackId, track->imageUrl1, false, index - 1, -1, -1);
    }
    return item;
}

bool MyAlbumTracksToBasketForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void MyAlbumTracksToBasketForm::SetAllItemCheckedList(bool checked)
{
    if (m_pListView != nullptr) {
        PickList::SetAllItemCheckedList(*m_pListView, checked);
    }
}

int MyAlbumTracksToBasketForm::GetCheckedCount() const
{
    return m_pListView != nullptr ? PickList::CheckedCount(*m_pListView) : 0;
}

void MyAlbumTracksToBasketForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int,
                                                           Kwd::Ui::Controls::ListItemStatus status)
{
    PickList::FollowCheckInForm(*this, listView, index, status);
}

Kwd::result MyAlbumTracksToBasketForm::OnDraw()
{
    if (m_pListView == nullptr) {
        return Kwd::E_FAILURE;
    }
    PickList::DrawCountBar(*this, GetCheckedCount(),
                           {L"STR_NO_TRACKS_SELECTED", L"STR_1_TRACK_SELECTED", L"STR_SELECTION_COUNT_TRACK"});
    return Kwd::E_SUCCESS;
}

void MyAlbumTracksToBasketForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    FormManager* forms = FormManager::ms_this;
    if (actionId == ACTION_CANCEL) {
        forms->HistoryBack();
        return;
    }
    if (actionId != ACTION_ADD || m_pListView == nullptr || m_iPendingCount > 0) {
        return;
    }
    const int checked = GetCheckedCount();
    if (LibraryBasket::TellWhenFull(checked)) {
        forms->HistoryBack();
        return;
    }
    m_iPendingCount = checked;
    m_iFailedCount = 0;
    SimplePopup::CreateAndShow(this, this, kLoadingPopup, String(), StringTable::Text(L"STR_LOADING"),
                               SimplePopup::kProcessingType);
    const String basketId = DataManager::ms_this != nullptr ? DataManager::ms_this->GetBasketID() : String();
    for (int row = 1; row < m_pListView->GetItemCount(); ++row) {
        const MP3Info* track = m_pListView->IsItemChecked(row) ? PickTrack(row - 1) : nullptr;
        if (track != nullptr && RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RequestAddToBasket(basketId, track->albumId, track->trackId, -1, -1, -1);
        }
    }
}

void MyAlbumTracksToBasketForm::OnBasketAnswer(bool failed)
{
    if (m_iPendingCount <= 0) {
        return;
    }
    m_iFailedCount += failed ? 1 : 0;
    if (--m_iPendingCount > 0) {
        return;
    }
    LibraryBasket::FinishBatch(kLoadingPopup, m_iFailedCount);
}

void MyAlbumTracksToBasketForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kPickLogTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_ADD_TO_BASKET) {
        OnBasketAnswer(false);
    } else if (type == REQUEST_IMAGE && data != nullptr && data->eImageType == kPickArt && data->iIndex >= 0 &&
               data->iIndex < static_cast<int>(m_imageRenderers.size())) {
        const MP3Info* track = PickTrack(data->iIndex);
        Bitmap* art = track != nullptr ? LibraryForm::CachedArt(*track) : nullptr;
        if (art != nullptr && m_pListView != nullptr) {
            m_imageRenderers[static_cast<std::size_t>(data->iIndex)]->SetAlbumBitmap(art);
            m_pListView->RefreshList(data->iIndex + 1, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
    }
}

void MyAlbumTracksToBasketForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kPickLogTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_ADD_TO_BASKET) {
        OnBasketAnswer(true);
    } else if (type == REQUEST_IMAGE) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
