#include "music/form/add_track_genre_albums_form.h"

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "music/data/data_manager.h"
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

constexpr const char* kGenreAlbumsLogTag = "AddTrackGenreAlbumsForm";
constexpr RequestType kGenreAlbumsRequests[] = {REQUEST_IMAGE, REQUEST_GENRE_TOP_ALBUM, REQUEST_GENRE_NEW_ALBUM};
constexpr ImageType kNewAlbumArt = ImageType(1);
constexpr ImageType kTopAlbumArt = ImageType(2);
const Color kGenreAlbumsBackground(9, 18, 29);
const Color kGenreAlbumsGrey(187, 187, 187);
const Color kGenreAlbumsWhite(255, 255, 255);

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

GenreType CurrentGenre()
{
    return static_cast<GenreType>(DataManager::ms_this != nullptr ? DataManager::ms_this->m_currentGenre : 0);
}

}  // namespace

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
    const Bitmap* art = CachedAlbumArt(album->strBitmapIdSmall);
    if (art == nullptr) {
        art = StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
    }
    if (art != nullptr) {
        item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_ART, *art);
    }
    item->AddElement(Rectangle(114, 8, 354, 44), ELEMENT_TITLE, album->strTitle, 38, kGenreAlbumsWhite,
                     kGenreAlbumsWhite, kGenreAlbumsWhite, true);
    item->AddElement(Rectangle(114, 52, 354, 30), ELEMENT_ARTIST, album->strArtistName, 30, kGenreAlbumsGrey,
                     kGenreAlbumsWhite, kGenreAlbumsGrey, true);
    return item.release();
}

bool ListViewProvider2::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

// The form.

AddTrackGenreAlbumsForm::~AddTrackGenreAlbumsForm()
{
    if (m_bRegistered) {
        StoreFormParts::StopListeningRequests(*this, kGenreAlbumsRequests);
    }
}

bool AddTrackGenreAlbumsForm::Construct()
{
    if (!ConstructScreen()) {
        MUSIC_LOG(LOGTYPE_ERROR, kGenreAlbumsLogTag, "Construct() failed");
        return false;
    }
    return true;
}

bool AddTrackGenreAlbumsForm::MakeLists()
{
    auto icons = std::make_unique<Kwd::Ui::Controls::IconListView>();
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(icons->Construct(Rectangle(0, 32, 480, 160), Kwd::Graphics::Dimension(130, 116),
                                  Kwd::Ui::Controls::ICON_LIST_VIEW_STYLE_NORMAL)) ||
        IsFailed(list->Construct(Rectangle(0, 224, 480, 350), true, false))) {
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

Kwd::result AddTrackGenreAlbumsForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    StoreFormParts::ListenRequests(*this, kGenreAlbumsRequests);
    m_bRegistered = true;
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (m_pHeader == nullptr || m_pFooter == nullptr) {
        return Kwd::E_FAILURE;
    }
    m_pHeader->SetStyle(Kwd::Ui::Controls::HeaderStyle(0));
    m_pHeader->SetTitleText(StringTable::Text(L"STR_MUSIC_ALBUM_ADD_TRACKS"));
    m_pFooter->RemoveAllButtons();
    m_pFooter->RemoveAllItems();
    m_pFooter->SetStyle(Kwd::Ui::Controls::FooterStyle(0));
    m_pFooter->AddActionEventListener(*this);
    m_pFooter->SetBackButton();
    SetFormBackEventListener(this);
    if (!MakeLists()) {
        return Kwd::E_FAILURE;
    }
    if (ListedCount(List::GenreTopAlbum) == 0 || ListedCount(List::GenreNewAlbum) == 0) {
        StoreFormParts::ShowProgress(this, this);
        if (RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RequestGenreTopAlbum(CurrentGenre(), 1);
            RequestManager::ms_this->RequestGenreNewAlbum(CurrentGenre(), 1);
        }
    } else {
        RequestMissingTopArt();
        RequestMissingNewArt();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

Kwd::result AddTrackGenreAlbumsForm::OnTerminating()
{
    if (m_bRegistered) {
        StoreFormParts::StopListeningRequests(*this, kGenreAlbumsRequests);
    }
    m_bRegistered = false;
    m_loadingTimer.Stop();
    return BaseForm::OnTerminating();
}

Kwd::result AddTrackGenreAlbumsForm::OnDraw()
{
    std::unique_ptr<Kwd::Graphics::Canvas> canvas(GetCanvasN());
    if (!canvas) {
        return Kwd::E_SUCCESS;
    }
    canvas->FillRectangle(kGenreAlbumsBackground, Rectangle(0, 0, 480, 800));
    if (const Bitmap* title = StoreFormParts::Picture(L"RES_COMMON_IMAGE_TITLE_BG")) {
        const struct {
            int y;
            const wchar_t* text;
        } titles[] = {{110, L"STR_MOST_POPULAR"}, {302, L"STR_NEW_RELEASES"}};
        for (const auto& line : titles) {
            canvas->DrawBitmap(Rectangle(0, line.y, 480, 32), *title);
            Util::DrawText(canvas.get(), 36, line.y, StringTable::Text(line.text), 32, kGenreAlbumsWhite, 480, 32,
                           Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                           Kwd::Graphics::TEXT_WRAP_NONE, true);
        }
    }
    if (const Bitmap* bar = StoreFormParts::Picture(L"RES_COMMON_IMAGE_MELVORA_BAR_BG")) {
        canvas->DrawBitmap(Rectangle(0, 692, 480, 32), *bar);
    }
    return Kwd::E_SUCCESS;
}

bool AddTrackGenreAlbumsForm::DeleteItem(int, Kwd::Ui::Controls::IconListViewItem* pItem)
{
    delete pItem;
    return true;
}

bool AddTrackGenreAlbumsForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void AddTrackGenreAlbumsForm::RequestMissingTopArt()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < ListedCount(List::GenreTopAlbum); ++i) {
        const Album* album = ListedAlbum(List::GenreTopAlbum, i);
        if (album != nullptr && CachedAlbumArt(album->strBitmapIdMedium) == nullptr) {
            RequestManager::ms_this->RequestImage(kTopAlbumArt, album->strId, album->strImageMedium, false,
                                                  kTopArtTag + i, -1, -1);
        }
    }
}

void AddTrackGenreAlbumsForm::RequestMissingNewArt()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < ListedCount(List::GenreNewAlbum); ++i) {
        const Album* album = ListedAlbum(List::GenreNewAlbum, i);
        if (album != nullptr && CachedAlbumArt(album->strBitmapIdSmall) == nullptr) {
            RequestManager::ms_this->RequestImage(kNewAlbumArt, album->strId, album->strImageSmall, false,
                                                  kNewArtTag + i, -1, -1);
        }
    }
}

void AddTrackGenreAlbumsForm::OpenAlbum(const String& albumId)
{
    DataManager::ms_this->SetCurrentAlbumID(albumId);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_ADD_TRACK_TO_MY_ALBUM, true, false);
}

void AddTrackGenreAlbumsForm::OnIconListViewItemStateChanged(Kwd::Ui::Controls::IconListView&, int index,
                                                             Kwd::Ui::Controls::IconListViewItemStatus status)
{
    const Album* album = ListedAlbum(List::GenreTopAlbum, index);
    if (status == Kwd::Ui::Controls::ICON_LIST_VIEW_ITEM_SELECTED && album != nullptr) {
        OpenAlbum(album->strId);
    }
}

void AddTrackGenreAlbumsForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int,
                                                         Kwd::Ui::Controls::ListItemStatus status)
{
    // The loading row past the albums has none.
    const Album* album = ListedAlbum(List::GenreNewAlbum, index);
    if (status == Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED && album != nullptr) {
        OpenAlbum(album->strId);
    }
}

void AddTrackGenreAlbumsForm::OnScrollEndReached(Kwd::Ui::Control&, Kwd::Ui::ScrollEndEvent type)
{
    const int count = ListedCount(List::GenreNewAlbum);
    const int total = DataManager::ms_this != nullptr ? DataManager::ms_this->GetListTotal(List::GenreNewAlbum) : 0;
    if (type != Kwd::Ui::SCROLL_END_EVENT_END_BOTTOM || m_bLoading || m_pListView == nullptr ||
        count > kMostNewAlbums || count >= total) {
        return;
    }
    if (m_pListView->GetItemCount() == count) {
        m_pListView->RefreshList(count, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
    }
    m_loadingTimer.Start(*this, kLoadingMs);
    m_bLoading = true;
    ++m_iNewAlbumPage;
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestGenreNewAlbum(CurrentGenre(), m_iNewAlbumPage);
    }
}

void AddTrackGenreAlbumsForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    if (!m_loadingTimer.Is(timer) || m_pListView == nullptr) {
        return;
    }
    m_pListView->RefreshList(ListedCount(List::GenreNewAlbum), Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    timer.Start(kLoadingMs);
}

void AddTrackGenreAlbumsForm::EndPageLoading()
{
    m_bLoading = false;
    m_loadingTimer.Stop();
    if (m_pListView != nullptr) {
        m_pListView->UpdateList();
    }
}

void AddTrackGenreAlbumsForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kGenreAlbumsLogTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_GENRE_TOP_ALBUM && m_pIconListView != nullptr) {
        m_pIconListView->UpdateList();
        Draw();
        Show();
        RequestMissingTopArt();
    } else if (type == REQUEST_GENRE_NEW_ALBUM && m_pListView != nullptr) {
        StoreFormParts::CloseProgress();
        EndPageLoading();
        Draw();
        Show();
        RequestMissingNewArt();
    } else if (type == REQUEST_IMAGE && data != nullptr) {
        if (data->iIndex >= kNewArtTag && m_pListView != nullptr) {
            m_pListView->RefreshList(data->iIndex - kNewArtTag, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        } else if (data->iIndex >= kTopArtTag && m_pIconListView != nullptr) {
            m_pIconListView->RefreshList(data->iIndex - kTopArtTag, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
    }
}

void AddTrackGenreAlbumsForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kGenreAlbumsLogTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    StoreFormParts::CloseProgress();
    // A failed page is not left loading for ever: its row goes, and the next end asks it again.
    if (type == REQUEST_GENRE_NEW_ALBUM && m_bLoading) {
        --m_iNewAlbumPage;
        EndPageLoading();
    }
    if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}
