#include "music/form/album_chart_list_form.h"

#include <memory>

#include "kwd/graphics/canvas.h"
#include "kwd/system/system_time.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/catalogue_bars.h"
#include "music/form/chart_day.h"
#include "music/form/form_manager.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kChartListTag = "AlbumChartListForm";
constexpr ImageType kChartCoverType = static_cast<ImageType>(1);
constexpr FormType kChartAlbumDetail = 25;
const Color kChartArtistGrey(187, 187, 187, 255);
const Color kChartArtistPressed(255, 255, 255, 255);

const Album* ChartAlbum(const String& id)
{
    return DataManager::ms_this != nullptr && !id.IsEmpty() ? DataManager::ms_this->GetAlbum(id) : nullptr;
}

Kwd::Graphics::Bitmap* ChartCover(const Album& album)
{
    return ResManager::ms_this != nullptr && !album.strBitmapIdSmall.IsEmpty()
               ? ResManager::ms_this->GetNetBitmap(album.strBitmapIdSmall)
               : nullptr;
}

}  // namespace

AlbumChartListForm::~AlbumChartListForm() = default;

Kwd::result AlbumChartListForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    const RequestType types[] = {REQUEST_IMAGE, m_family.listType, m_family.moreType};
    m_listening.Start(types);
    if (!InitializeHeader()) {
        return Kwd::E_FAILURE;
    }
    InitializeFooter();
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, m_requestDate);
    m_iRetryCount = 0;
    StartList();
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

bool AlbumChartListForm::InitializeHeader()
{
    m_pHeader = GetHeader();
    return CatalogueBars::InitializeHeader(m_pHeader, StringTable::Text(m_family.titleId), m_family.playerAction,
                                           m_family.basketAction, *this);
}

void AlbumChartListForm::InitializeFooter()
{
    m_pFooter = GetFooter();
    const StoreFormParts::FooterEntry items[] = {{m_family.searchAction, L"STR_SEARCH"},
                                                 {m_family.myAlbumPickAction, L"STR_ADD_TO_PLAYLIST_ABB"},
                                                 {m_family.basketPickAction, L"STR_ADD_TO_BASKET_ABB"}};
    CatalogueBars::InitializeFooter(m_pFooter, items, *this, *this);
}

Kwd::result AlbumChartListForm::OnTerminating()
{
    m_listening.Stop();
    return BaseForm::OnTerminating();
}

Kwd::result AlbumChartListForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    Kwd::Graphics::Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG");
    if (canvas != nullptr && bar != nullptr) {
        canvas->DrawBitmap(Rectangle(0, 582, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}

void AlbumChartListForm::ShowLoading() { StoreFormParts::ShowProgress(this, this, kLoadingPopup); }

String AlbumChartListForm::RequestDayText(int daysBack) const { return ChartDayText(m_requestDate, daysBack); }

void AlbumChartListForm::RefreshListView()
{
    CatalogueBars::EnablePicks(m_pFooter, true);
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), true, false))) {
        return;
    }
    list->SetItemProvider(*this);
    list->AddListViewItemEventListener(*this);
    if (IsFailed(AddControl(*list))) {
        return;
    }
    m_pListView = list.release();
    RequestImage();
    RequestRedraw();
}

void AlbumChartListForm::RequestImage()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < GetItemCount(); ++i) {
        const Album* album = ChartAlbum(AlbumIdAt(i));
        if (album != nullptr && ChartCover(*album) == nullptr) {
            RequestManager::ms_this->RequestImage(kChartCoverType, album->strId, album->strImageSmall, false, -1, -1,
                                                  i);
        }
    }
}

Kwd::Ui::Controls::ListItemBase* AlbumChartListForm::CreateItem(int index, int itemWidth)
{
    Kwd::Graphics::Bitmap* placeholder = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
    if (placeholder == nullptr) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    const Album* album = ChartAlbum(AlbumIdAt(index));
    if (album == nullptr) {
        if (PlaceholderForMissing()) {
            item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_COVER, *placeholder);
        }
        return item.release();
    }
    Kwd::Graphics::Bitmap* cover = ChartCover(*album);
    item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_COVER, cover != nullptr ? *cover : *placeholder);
    const Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 8, 354, 44), ELEMENT_TITLE, album->strTitle, 38, text, text, text, true);
    item->AddElement(Rectangle(114, 52, 354, 30), ELEMENT_ARTIST, album->strArtistName, 30, kChartArtistGrey,
                     kChartArtistPressed, kChartArtistGrey, true);
    return item.release();
}

bool AlbumChartListForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void AlbumChartListForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                                    Kwd::Ui::Controls::ListItemStatus)
{
    if (DataManager::ms_this == nullptr) {
        return;
    }
    DataManager::ms_this->SetCurrentAlbumID(AlbumIdAt(index));
    Open(kChartAlbumDetail);
}

void AlbumChartListForm::Open(FormType type)
{
    if (FormManager::ms_this != nullptr) {
        FormManager::ms_this->SetCurrentForm(type, true, false);
    }
}

void AlbumChartListForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == m_family.playerAction) {
        Open(FORM_TYPE_PLAYER);
    } else if (actionId == m_family.basketAction) {
        Open(FORM_TYPE_BASKET_LIST);
    } else if (actionId == m_family.searchAction) {
        Open(FORM_TYPE_SEARCH);
    } else if (actionId == m_family.myAlbumPickAction) {
        Open(m_family.myAlbumPick);
    } else if (actionId == m_family.basketPickAction) {
        Open(m_family.basketPick);
    }
}

void AlbumChartListForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, type, state, m_family.playerAction);
}

void AlbumChartListForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kChartListTag, "Request completed -> request type: %d", type);
    if (OnOwnCompleted(type, data)) {
        return;
    }
    if (type == m_family.listType) {
        SimplePopup::ClosePopup();
        RefreshListView();
    } else if (type == REQUEST_IMAGE && data != nullptr && m_pListView != nullptr && data->iItemIndex >= 0 &&
               data->iItemIndex < GetItemCount()) {
        m_pListView->RefreshList(data->iItemIndex, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void AlbumChartListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kChartListTag, "Request error occurred -> request type: %d", type);
    if (OnOwnError(type, error, data)) {
        EndError(type, error, data);
        return;
    }
    DataManager* manager = DataManager::ms_this;
    if (type == m_family.listType && manager != nullptr && manager->GetErrorCode() == String(L"1003")) {
        manager->SetErrorCode(String());
        manager->SetErrorMessage(String());
        if (m_iRetryCount == kMaxRetries) {
            SimplePopup::ClosePopup();
            StoreFormParts::ShowBox(StringTable::Text(L"STR_TIME_SET_MSG"), 0);
        } else {
            // No chart for the date yet: the day before, under the same popup.
            ++m_iRetryCount;
            m_requestDate.AddDays(-1);
            SendListRequest();
        }
        BaseForm::OnRequestErrorOccurred(type, error, data);
        return;
    }
    SimplePopup::ClosePopup();
    EndError(type, error, data);
}

void AlbumChartListForm::EndError(RequestType type, RequestError error, RequestData* data)
{
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The two chart families.

namespace {

const AlbumChartListForm::Family kTopAlbumsFamily = {
    5, L"STR_TOP_ALBUMS", REQUEST_TOP_ALBUM, 100, 200, 301, 302, 303, 6, 7, REQUEST_TOP_ALBUM};
const AlbumChartListForm::Family kNewReleasesFamily = {
    11, L"STR_NEW_RELEASES", REQUEST_NEW_RELEASE, 100, 200, 301, 302, 303, 12, 13, REQUEST_NEW_RELEASE};
const AlbumChartListForm::Family kFeaturedAlbumsFamily = {
    14, L"STR_FEATURED_ALBUM", REQUEST_FEATURED_ALBUM, 100, 101, 201, 202, 203, 15, 16, REQUEST_ALBUM};

}  // namespace

TopAlbumsForm::TopAlbumsForm() : AlbumChartListForm(kTopAlbumsFamily) {}

int TopAlbumsForm::GetItemCount()
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetTopAlbumCount() : 0;
}

String TopAlbumsForm::AlbumIdAt(int index) const
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetTopAlbumID(index) : String();
}

void TopAlbumsForm::StartList()
{
    if (GetItemCount() < 1) {
        ShowLoading();
        SendListRequest();
    } else {
        RefreshTopAlbumListView();
    }
}

void TopAlbumsForm::SendListRequest()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestTopAlbum(RequestDayText());
    }
}

NewReleasesForm::NewReleasesForm() : AlbumChartListForm(kNewReleasesFamily) {}

int NewReleasesForm::GetItemCount()
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetNewReleaseCount() : 0;
}

String NewReleasesForm::AlbumIdAt(int index) const
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetNewReleaseID(index) : String();
}

void NewReleasesForm::StartList()
{
    if (GetItemCount() < 1) {
        ShowLoading();
        SendListRequest();
    } else {
        RefreshNewReleasesistView();
    }
}

void NewReleasesForm::SendListRequest()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestNewRelease(RequestDayText(kDays), RequestDayText());
    }
}

FeaturedAlbumsForm::FeaturedAlbumsForm() : AlbumChartListForm(kFeaturedAlbumsFamily) {}

int FeaturedAlbumsForm::GetItemCount()
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetFeaturedAlbumCount() : 0;
}

String FeaturedAlbumsForm::AlbumIdAt(int index) const
{
    const FeaturedAlbum* entry =
        DataManager::ms_this != nullptr ? DataManager::ms_this->GetFeaturedAlbum(index) : nullptr;
    return entry != nullptr ? entry->releaseId : String();
}

int FeaturedAlbumsForm::RequestMissingAlbums()
{
    int asked = 0;
    for (int i = 0; RequestManager::ms_this != nullptr && i < GetItemCount(); ++i) {
        const String id = AlbumIdAt(i);
        if (ChartAlbum(id) == nullptr) {
            RequestManager::ms_this->RequestAlbum(id, -1);
            ++asked;
        }
    }
    return asked;
}

void FeaturedAlbumsForm::StartList()
{
    if (GetItemCount() < 1) {
        ShowLoading();
        SendListRequest();
        return;
    }
    m_iPendingCount = RequestMissingAlbums();
    if (m_iPendingCount > 0) {
        ShowLoading();
    } else {
        RefreshFeaturedAlbumListView();
    }
}

void FeaturedAlbumsForm::SendListRequest()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestFeaturedAlbum();
    }
}

bool FeaturedAlbumsForm::OnOwnCompleted(RequestType type, RequestData*)
{
    if (type == REQUEST_FEATURED_ALBUM) {
        m_iPendingCount = RequestMissingAlbums();
    } else if (type == REQUEST_ALBUM) {
        if (m_iPendingCount > 0) {
            --m_iPendingCount;
        }
    } else {
        return false;
    }
    // Only the reply that brings the count to 0 builds the list: the others come in any order.
    if (m_iPendingCount == 0) {
        SimplePopup::ClosePopup();
        RefreshFeaturedAlbumListView();
    }
    return true;
}

bool FeaturedAlbumsForm::OnOwnError(RequestType type, RequestError, RequestData* data)
{
    if (type == REQUEST_IMAGE) {
        return true;
    }
    if (type == REQUEST_FEATURED_ALBUM) {
        m_iPendingCount = 0;
        SimplePopup::ClosePopup();
        return true;
    }
    if (type != REQUEST_ALBUM) {
        SimplePopup::ClosePopup();
        return true;
    }
    const bool unknown = DataManager::ms_this != nullptr && DataManager::ms_this->GetErrorCode() == String(L"2002");
    if (unknown && data == nullptr) {
        return true;
    }
    if (unknown) {
        DataManager::ms_this->RemoveFeaturedAlbum(data->strParam1);
    }
    if (m_iPendingCount > 0 && --m_iPendingCount == 0) {
        SimplePopup::ClosePopup();
        RefreshFeaturedAlbumListView();
    }
    return true;
}
