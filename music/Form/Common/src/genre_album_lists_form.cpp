#include "music/form/genre_album_lists_form.h"

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "music/data/data_manager.h"
#include "music/form/album_row.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using List = DataManager::List;

namespace {

constexpr RequestType kGenreAlbumsRequests[] = {REQUEST_IMAGE, REQUEST_GENRE_TOP_ALBUM, REQUEST_GENRE_NEW_ALBUM};
constexpr ImageType kNewAlbumArt = ImageType(1);
constexpr ImageType kTopAlbumArt = ImageType(2);

const Album* ListedAlbum(List list, int index)
{
    const DataManager* data = DataManager::ms_this;
    return data != nullptr && index >= 0 && index < data->GetListCount(list)
               ? data->GetAlbum(data->GetListID(list, index))
               : nullptr;
}

int ListedCount(List list) { return DataManager::ms_this != nullptr ? DataManager::ms_this->GetListCount(list) : 0; }

Bitmap* CachedAlbumArt(const String& key)
{
    return ResManager::ms_this != nullptr && !key.IsEmpty() ? ResManager::ms_this->GetNetBitmap(key) : nullptr;
}

}  // namespace

GenreType CurrentGenre()
{
    return static_cast<GenreType>(DataManager::ms_this != nullptr ? DataManager::ms_this->m_currentGenre : 0);
}

// The two providers.

int IconViewProvider2::GetItemCount() { return ListedCount(List::GenreTopAlbum); }

Kwd::Ui::Controls::IconListViewItem* IconViewProvider2::CreateItem(int index)
{
    const Album* album = ListedAlbum(List::GenreTopAlbum, index);
    if (album == nullptr) {
        return nullptr;
    }
    const Bitmap* art = CachedAlbumArt(album->strBitmapIdMedium);
    if (art == nullptr) {
        art = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_MIDDLE");
    }
    return art != nullptr ? Kwd::Ui::Controls::IconListViewItem::CreateIconListItemN(*art, &album->strArtistName)
                          : nullptr;
}

bool IconViewProvider2::DeleteItem(int, Kwd::Ui::Controls::IconListViewItem* pItem)
{
    delete pItem;
    return true;
}

int ListViewProvider2::GetItemCount() { return ListedCount(List::GenreNewAlbum); }

Kwd::Ui::Controls::ListItemBase* ListViewProvider2::CreateItem(int index, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    if (index >= ListedCount(List::GenreNewAlbum)) {
        AddLoadingElements(*item, m_pLoadingAnimation, StringTable::Text(L"STR_LOADING_ALBUMS"), ELEMENT_LOADING_TEXT,
                           ELEMENT_LOADING_ANIMATION);
        return item.release();
    }
    const Album* album = ListedAlbum(List::GenreNewAlbum, index);
    if (album == nullptr) {
        return nullptr;
    }
    AddAlbumRowElements(*item, *album, ELEMENT_ART, ELEMENT_TITLE, ELEMENT_ARTIST);
    return item.release();
}

bool ListViewProvider2::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

// The form.

GenreAlbumListsForm::~GenreAlbumListsForm() = default;

bool GenreAlbumListsForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, m_logTag, "Construct() failed");
        return false;
    }
    return true;
}

bool GenreAlbumListsForm::MakeLists()
{
    auto icons = std::make_unique<Kwd::Ui::Controls::IconListView>();
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(icons->Construct(Rectangle(0, 32, 480, 160), Kwd::Graphics::Dimension(130, 116),
                                  Kwd::Ui::Controls::ICON_LIST_VIEW_STYLE_NORMAL)) ||
        IsFailed(list->Construct(Rectangle(0, 224, 480, m_iListHeight), true, false))) {
        return false;
    }
    icons->SetMargin(Kwd::Ui::Controls::ICON_LIST_VIEW_MARGIN_SIDES, 10);
    icons->SetItemSpacing(30, 0);
    icons->SetItemTextSize(26);
    icons->SetTextOfEmptyList(StringTable::Text(L"STR_LOADING"));
    icons->AddIconListViewItemEventListener(*this);
    m_pIconListView = icons.release();
    m_pIconListView->SetItemProvider(m_iconProvider);
    list->SetTextOfEmptyList(StringTable::Text(L"STR_LOADING"));
    list->AddListViewItemEventListener(*this);
    list->AddScrollEventListener(*this);
    m_pListView = list.release();
    m_pListView->SetItemProvider(m_listProvider);
    const bool added = !IsFailed(AddControl(*m_pIconListView));
    return !IsFailed(AddControl(*m_pListView)) && added;
}

Kwd::result GenreAlbumListsForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kGenreAlbumsRequests);
    if (!InitializeBars()) {
        return Kwd::E_FAILURE;
    }
    if (!MakeLists()) {
        return Kwd::E_FAILURE;
    }
    const int held = ListedCount(List::GenreNewAlbum);
    if (ListedCount(List::GenreTopAlbum) == 0 || held == 0) {
        StoreFormParts::ShowProgress(this, this);
        if (RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RequestGenreTopAlbum(CurrentGenre(), m_iTopAlbumPage);
            RequestManager::ms_this->RequestGenreNewAlbum(CurrentGenre(), m_iNewAlbumPage);
        }
    } else {
        // An earlier screen of this genre fetched these pages: the next one asked follows them.
        m_iNewAlbumPage = (held + kPageSize - 1) / kPageSize;
        RequestTopAlbumImage();
        RequestNewAlbumImage();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

Kwd::result GenreAlbumListsForm::OnTerminating()
{
    // The lists point at the providers' loading renderer: they go first.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    if (m_pIconListView != nullptr) {
        RemoveControl(*m_pIconListView);
        m_pIconListView = nullptr;
    }
    m_listening.Stop();
    m_loadingTimer.Stop();
    return BaseForm::OnTerminating();
}

bool GenreAlbumListsForm::DeleteItem(int, Kwd::Ui::Controls::IconListViewItem* pItem)
{
    delete pItem;
    return true;
}

bool GenreAlbumListsForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void GenreAlbumListsForm::RequestTopAlbumImage()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < ListedCount(List::GenreTopAlbum); ++i) {
        const Album* album = ListedAlbum(List::GenreTopAlbum, i);
        if (album != nullptr && CachedAlbumArt(album->strBitmapIdMedium) == nullptr) {
            RequestManager::ms_this->RequestImage(kTopAlbumArt, album->strId, album->strImageMedium, false,
                                                  kTopArtTag + i, -1, -1);
        }
    }
}

void GenreAlbumListsForm::RequestNewAlbumImage()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < ListedCount(List::GenreNewAlbum); ++i) {
        const Album* album = ListedAlbum(List::GenreNewAlbum, i);
        if (album != nullptr && CachedAlbumArt(album->strBitmapIdSmall) == nullptr) {
            RequestManager::ms_this->RequestImage(kNewAlbumArt, album->strId, album->strImageSmall, false,
                                                  kNewArtTag + i, -1, -1);
        }
    }
}

void GenreAlbumListsForm::OnIconListViewItemStateChanged(Kwd::Ui::Controls::IconListView&, int index,
                                                         Kwd::Ui::Controls::IconListViewItemStatus status)
{
    const Album* album = ListedAlbum(List::GenreTopAlbum, index);
    if (status == Kwd::Ui::Controls::ICON_LIST_VIEW_ITEM_SELECTED && album != nullptr) {
        OpenAlbum(album->strId);
    }
}

void GenreAlbumListsForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                                     Kwd::Ui::Controls::ListItemStatus status)
{
    // The loading row past the albums has none.
    const Album* album = ListedAlbum(List::GenreNewAlbum, index);
    if (status == Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED && album != nullptr) {
        OpenAlbum(album->strId);
    }
}

void GenreAlbumListsForm::OnScrollEndReached(Kwd::Ui::Control&, Kwd::Ui::ScrollEndEvent type)
{
    const int count = ListedCount(List::GenreNewAlbum);
    const int total = DataManager::ms_this != nullptr ? DataManager::ms_this->GetListTotal(List::GenreNewAlbum) : 0;
    if (type != Kwd::Ui::SCROLL_END_EVENT_END_BOTTOM || m_bLoading || m_pListView == nullptr ||
        count >= m_iMaxNewAlbums || count >= total) {
        return;
    }
    if (m_pListView->GetItemCount() == count) {
        m_pListView->RefreshList(count, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
    }
    StartLoadingTimer();
    m_bLoading = true;
    ++m_iNewAlbumPage;
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestGenreNewAlbum(CurrentGenre(), m_iNewAlbumPage);
    }
}

void GenreAlbumListsForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    if (!m_loadingTimer.Is(timer) || m_pListView == nullptr) {
        return;
    }
    m_pListView->RefreshList(ListedCount(List::GenreNewAlbum), Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    timer.Start(kLoadingMs);
}

void GenreAlbumListsForm::EndPageLoading()
{
    m_bLoading = false;
    m_loadingTimer.Stop();
    if (m_pListView != nullptr) {
        m_pListView->UpdateList();
    }
}

void GenreAlbumListsForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, m_logTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_GENRE_TOP_ALBUM && m_pIconListView != nullptr) {
        if (ListedCount(List::GenreTopAlbum) > 0) {
            OnAlbumsShown();
        }
        m_pIconListView->UpdateList();
        Draw();
        Show();
        RequestTopAlbumImage();
    } else if (type == REQUEST_GENRE_NEW_ALBUM && m_pListView != nullptr) {
        StoreFormParts::CloseProgress();
        if (ListedCount(List::GenreNewAlbum) > 0) {
            OnAlbumsShown();
        }
        EndPageLoading();
        Draw();
        Show();
        RequestNewAlbumImage();
    } else if (type == REQUEST_IMAGE && data != nullptr) {
        if (data->iIndex >= kNewArtTag && m_pListView != nullptr) {
            m_pListView->RefreshList(data->iIndex - kNewArtTag, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        } else if (data->iIndex >= kTopArtTag && m_pIconListView != nullptr) {
            m_pIconListView->RefreshList(data->iIndex - kTopArtTag, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
    }
}

void GenreAlbumListsForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, m_logTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    StoreFormParts::CloseProgress();
    // A failed page is not left loading for ever: its row goes, and the next end asks it again.
    if (type == REQUEST_GENRE_NEW_ALBUM && m_bLoading) {
        --m_iNewAlbumPage;
        EndPageLoading();
    }
    const bool list = type == REQUEST_GENRE_TOP_ALBUM || type == REQUEST_GENRE_NEW_ALBUM;
    BaseForm::OnRequestErrorOccurred(type, error, data);
    // Last: a list's failure may end the form (its box waits in a loop in which the form can go).
    if (list) {
        OnListFailed(error);
    } else if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
}
