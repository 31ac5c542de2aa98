#include "music/form/album_chart_pick_forms.h"

#include <memory>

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

constexpr ImageType kPickCoverType = static_cast<ImageType>(1);
constexpr RequestType kToBasketRequests[] = {REQUEST_IMAGE, REQUEST_ADD_TO_BASKET};
constexpr RequestType kToMyAlbumRequests[] = {REQUEST_IMAGE, REQUEST_TRACK_TO_ADD_ALBUM};
const Color kArtistGrey(187, 187, 187, 255);
const Color kArtistPressed(255, 255, 255, 255);

const Album* PickAlbum(const String& id)
{
    return DataManager::ms_this != nullptr && !id.IsEmpty() ? DataManager::ms_this->GetAlbum(id) : nullptr;
}

Bitmap* PickCover(const Album& album)
{
    return ResManager::ms_this != nullptr && !album.strBitmapIdSmall.IsEmpty()
               ? ResManager::ms_this->GetNetBitmap(album.strBitmapIdSmall)
               : nullptr;
}

}  // namespace

AlbumPickForm::AlbumPickForm(const char* logTag, std::span<const RequestType> requests, const wchar_t* titleId,
                             const AlbumPickFamily& family)
    : PickListForm(logTag, requests, Screen(titleId)), m_family(family)
{}

PickListForm::PickScreen AlbumPickForm::Screen(const wchar_t* titleId)
{
    return {titleId,
            {ACTION_ADD, L"STR_ADD"},
            {ACTION_CANCEL, L"STR_CANCEL"},
            {L"STR_NO_ALBUMS_SELECTED", L"STR_1_ALBUM_SELECTED", L"STR_ALBUMS_SELECTED"}};
}

Kwd::result AlbumPickForm::OnInitializing()
{
    const Kwd::result base = PickListForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    RequestImage();
    return Kwd::E_SUCCESS;
}

int AlbumPickForm::GetItemCount() { return m_family.count() + 1; }

void AlbumPickForm::RequestImage()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < m_family.count(); ++i) {
        const Album* album = PickAlbum(m_family.albumIdAt(i));
        if (album != nullptr && PickCover(*album) == nullptr) {
            RequestManager::ms_this->RequestImage(kPickCoverType, album->strId, album->strImageSmall, false, i, -1, -1);
        }
    }
}

Kwd::Ui::Controls::ListItemBase* AlbumPickForm::CreateItem(int index, int itemWidth)
{
    Bitmap* placeholder = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
    std::unique_ptr<Kwd::Ui::Controls::CustomItem> item(placeholder != nullptr ? PickList::NewItem(itemWidth)
                                                                               : nullptr);
    if (!item) {
        return nullptr;
    }
    if (index == 0) {
        PickList::AddSelectAll(*item);
        return item.release();
    }
    const Album* album = PickAlbum(m_family.albumIdAt(index - 1));
    if (album == nullptr) {
        return item.release();
    }
    Bitmap* cover = PickCover(*album);
    item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_COVER, cover != nullptr ? *cover : *placeholder);
    const Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 8, 292, 44), ELEMENT_TITLE, album->strTitle, 38, text, text, text, true);
    item->AddElement(Rectangle(114, 52, 292, 30), ELEMENT_ARTIST, album->strArtistName, 30, kArtistGrey, kArtistPressed,
                     kArtistGrey, true);
    return item.release();
}

std::vector<String> AlbumPickForm::CheckedAlbumIds() const
{
    std::vector<String> ids;
    for (int row = 1; m_pListView != nullptr && row < m_pListView->GetItemCount(); ++row) {
        const String id = m_pListView->IsItemChecked(row) ? m_family.albumIdAt(row - 1) : String();
        if (!id.IsEmpty()) {
            ids.push_back(id);
        }
    }
    return ids;
}

void AlbumPickForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, LogTag(), "Request completed -> request type: %d", static_cast<int>(type));
    if (OnOwnCompleted(type, data)) {
        return;
    }
    if (type == REQUEST_IMAGE && data != nullptr && data->eImageType == kPickCoverType) {
        RefreshRow(data->iIndex + 1);
    }
}

void AlbumPickForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, LogTag(), "Request error occurred -> request type: %d", static_cast<int>(type));
    if (!OnOwnError(type, error)) {
        // A cover: the popup goes even while adds are answered, as the Part of the list form does.
        SimplePopup::ClosePopup();
        if (error == REQUEST_ERROR_FAILED) {
            ShowNetworkError();
        }
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The basket variant.

AlbumsToBasketForm::AlbumsToBasketForm(const char* logTag, const AlbumPickFamily& family)
    : AlbumPickForm(logTag, kToBasketRequests, L"STR_ADD_TO_BASKET", family)
{}

void AlbumsToBasketForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_CANCEL) {
        FormManager::ms_this->HistoryBack();
        return;
    }
    if (actionId != ACTION_ADD || m_pListView == nullptr || m_batch.Running()) {
        return;
    }
    // A basket over its 400 takes nothing more, however few albums are ticked.
    if (LibraryBasket::TellWhenFull(0)) {
        FormManager::ms_this->HistoryBack();
        return;
    }
    std::vector<BasketBatch::Item> items;
    for (const String& id : CheckedAlbumIds()) {
        items.push_back({id, String()});
    }
    m_batch.Start(*this, items);
}

bool AlbumsToBasketForm::OnOwnCompleted(RequestType type, RequestData*)
{
    if (type != REQUEST_ADD_TO_BASKET) {
        return false;
    }
    m_batch.OnAnswer(false);
    return true;
}

bool AlbumsToBasketForm::OnOwnError(RequestType type, RequestError)
{
    if (type != REQUEST_ADD_TO_BASKET) {
        return false;
    }
    m_batch.OnAnswer(true);
    return true;
}

// The my-album variant.

AlbumsToMyAlbumForm::AlbumsToMyAlbumForm(const char* logTag, const AlbumPickFamily& family)
    : AlbumPickForm(logTag, kToMyAlbumRequests, L"STR_ADD_TO_PLAYLIST", family)
{}

Kwd::result AlbumsToMyAlbumForm::OnTerminating()
{
    m_batch.Clear();
    return AlbumPickForm::OnTerminating();
}

HistoryFormData* AlbumsToMyAlbumForm::CreateFormData() const
{
    auto* record = new HistoryFormData();
    for (int row = 1; m_pListView != nullptr && row < m_pListView->GetItemCount(); ++row) {
        if (m_pListView->IsItemChecked(row)) {
            record->checkedIndexes1.m_list.Add(row - 1);
        }
    }
    return record;
}

void AlbumsToMyAlbumForm::OnHistoryBack(const HistoryFormData* data)
{
    if (data == nullptr || m_pListView == nullptr) {
        return;
    }
    // The list is current already: remaking its rows would drop the ticks put back here.
    const IndexList& checked = data->checkedIndexes1;
    const int rows = m_pListView->GetItemCount() - 1;
    for (int i = 0; i < checked.m_list.GetCount(); ++i) {
        const int at = checked.GetAt(i);
        if (at >= 0 && at < rows) {
            m_pListView->SetItemChecked(at + 1, true);
        }
    }
    if (rows > 0 && checked.m_list.GetCount() == rows) {
        m_pListView->SetItemChecked(0, true);
    }
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->SetItemEnabled(0, GetCheckedCount() > 0);
    }
    Invalidate(true);
    FormManager& forms = *FormManager::ms_this;
    if (forms.m_selectedMyAlbumIndex != -1) {
        const int index = forms.m_selectedMyAlbumIndex;
        forms.m_selectedMyAlbumIndex = -1;
        AddAlbumsToSelectedMyAlbum(index);
    }
}

void AlbumsToMyAlbumForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == ACTION_CANCEL) {
        FormManager::ms_this->HistoryBack();
    } else if (actionId == ACTION_ADD && m_pListView != nullptr && m_batch.GetPendingCount() == 0 &&
               LibraryForm::RoomToChangeAlbums()) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_SELECT_MY_ALBUM, true, false);
    }
}

void AlbumsToMyAlbumForm::AddAlbumsToSelectedMyAlbum(int index) { m_batch.Start(*this, index, CheckedAlbumIds()); }

bool AlbumsToMyAlbumForm::OnOwnCompleted(RequestType type, RequestData* data)
{
    if (type != REQUEST_TRACK_TO_ADD_ALBUM) {
        return false;
    }
    if (data != nullptr) {
        m_batch.OnTracksArrived();
    }
    return true;
}

bool AlbumsToMyAlbumForm::OnOwnError(RequestType type, RequestError)
{
    if (type != REQUEST_TRACK_TO_ADD_ALBUM) {
        return false;
    }
    m_batch.OnTracksFailed();
    return true;
}

// The three families and their six forms.

namespace {

int TopAlbumCount() { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetTopAlbumCount() : 0; }
String TopAlbumIdAt(int i) { return DataManager::ms_this->GetTopAlbumID(i); }
int NewReleaseCount() { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetNewReleaseCount() : 0; }
String NewReleaseIdAt(int i) { return DataManager::ms_this->GetNewReleaseID(i); }
int FeaturedAlbumCount() { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetFeaturedAlbumCount() : 0; }
String FeaturedAlbumIdAt(int i) { return DataManager::ms_this->GetFeaturedAlbumID(i); }

const AlbumPickFamily kTopAlbums = {&TopAlbumCount, &TopAlbumIdAt};
const AlbumPickFamily kNewReleases = {&NewReleaseCount, &NewReleaseIdAt};
const AlbumPickFamily kFeaturedAlbums = {&FeaturedAlbumCount, &FeaturedAlbumIdAt};

}  // namespace

TopAlbumsToMyAlbumForm::TopAlbumsToMyAlbumForm() : AlbumsToMyAlbumForm("TopAlbumsToMyAlbumForm", kTopAlbums) {}
TopAlbumsToBasketForm::TopAlbumsToBasketForm() : AlbumsToBasketForm("TopAlbumsToBasketForm", kTopAlbums) {}
NewReleasesToMyAlbumForm::NewReleasesToMyAlbumForm() : AlbumsToMyAlbumForm("NewReleasesToMyAlbumForm", kNewReleases) {}
NewReleasesToBasketForm::NewReleasesToBasketForm() : AlbumsToBasketForm("NewReleasesToBasketForm", kNewReleases) {}
FeaturedAlbumsToMyAlbumForm::FeaturedAlbumsToMyAlbumForm()
    : AlbumsToMyAlbumForm("FeaturedAlbumsToMyAlbumForm", kFeaturedAlbums)
{}
FeaturedAlbumsToBasketForm::FeaturedAlbumsToBasketForm()
    : AlbumsToBasketForm("FeaturedAlbumsToBasketForm", kFeaturedAlbums)
{}
