#include "music/form/purchased_list_form.h"

#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/list_item.h"
#include "music/data/data_manager.h"
#include "music/form/form_manager.h"
#include "music/form/purchased_form_parts.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using Kwd::Ui::Controls::ListItemStatus;
namespace Parts = PurchasedFormParts;

namespace {

constexpr const char* kPurchasedListLogTag = "PurchasedListForm";
constexpr RequestType kPurchasedListRequests[] = {REQUEST_IMAGE, REQUEST_USER_LOCKER};
constexpr ImageType kPurchasedAlbumArt = ImageType(1);
const Color kPurchasedSortDivider(210, 210, 210, 255);

DataManager* LockerData() { return DataManager::ms_this; }
int LockerAlbumCount() { return LockerData() != nullptr ? LockerData()->GetPurchasedAlbumCount() : 0; }

std::string LockerKey(const String& albumId) { return albumId.ToUtf8(); }

bool AlbumArtCached(const Album& album)
{
    return ResManager::ms_this != nullptr && !album.strBitmapIdSmall.IsEmpty() &&
           ResManager::ms_this->GetNetBitmap(album.strBitmapIdSmall) != nullptr;
}

}  // namespace

// The sort popup's rows.

Kwd::Ui::Controls::ListItemBase* PopUpListItemProvider::CreateItem(int index, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, Parts::kRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_RADIO);
    const Color black(0, 0, 0);
    const Color white(255, 255, 255);
    item->AddElement(Rectangle(28, 24, 356, 38), PurchasedListForm::ELEMENT_SORT_TEXT,
                     StringTable::Text(index == 0 ? L"STR_PURCHASE_BTN_SORTBY_DATE" : L"STR_TITLE"), 38, black, white,
                     white);
    if (m_pListView != nullptr) {
        m_pListView->SetItemChecked(m_iCheckedIndex, true);
    }
    return item.release();
}

bool PopUpListItemProvider::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

// The form.

PurchasedListForm::~PurchasedListForm() = default;

HistoryFormData* PurchasedListForm::CreateFormData() const
{
    auto* data = new HistoryFormData();
    data->formType = FORM_TYPE_PURCHASED_LIST;
    return data;
}

Kwd::result PurchasedListForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kPurchasedListRequests);
    if (FileDownloader::ms_this != nullptr) {
        FileDownloader::ms_this->AddFileDownloaderEventListener(this);
    }
    DataManager* data = LockerData();
    FormManager* forms = FormManager::ms_this;
    if (data == nullptr || forms == nullptr) {
        return Kwd::E_FAILURE;
    }
    if (!data->IsSignedIn()) {
        forms->SetCurrentForm(FORM_TYPE_SIGN_IN, true, false);
        return Kwd::E_SUCCESS;
    }
    InitializeHeader(GetHeader());
    InitializeFooter(GetFooter());
    m_pPopup = std::make_unique<Kwd::Ui::Controls::Popup>();
    InitializePopupListby(m_pPopup.get(), nullptr);
    if (!CreateListView()) {
        return Kwd::E_FAILURE;
    }
    data->SetLockerPageSize(kPageSize);
    if (forms->m_previousFormType == FORM_TYPE_PURCHASED_ALBUM_DETAILS && LockerAlbumCount() > 0) {
        m_iCurrentPage = data->GetLockerCurrentPage();
        m_strSortOrder = data->GetUserLockerSortBy();
        AddCustomElement(0, LockerAlbumCount());
        m_pListView->UpdateList();
        if (data->GetLockerTopIndex() > 0) {
            m_pListView->ScrollToItem(data->GetLockerTopIndex());
        }
        for (int i = 0; i < LockerAlbumCount(); ++i) {
            const String id = data->GetPurchasedAlbumAt(i)->strAlbumId;
            const Album* album = data->GetAlbum(id);
            if (album != nullptr && !AlbumArtCached(*album)) {
                RequestAlbumArt(id, i);
            }
        }
    } else {
        data->RemoveAllPurchasedTracks();
        data->RemoveAllPurchasedAlbums();
        StoreFormParts::ShowProgress(this, this, Parts::kLoadingPopup);
        data->SetUserLockerSortBy(m_strSortOrder);
        RequestLockerPage(1);
    }
    forms->RemoveHistoryStack(FORM_TYPE_PURCHASED_ALBUM_DETAILS);
    return Kwd::E_SUCCESS;
}

Kwd::result PurchasedListForm::OnTerminating()
{
    StopLoadingTimer();
    m_listening.Stop();
    if (FileDownloader::ms_this != nullptr) {
        FileDownloader::ms_this->RemoveFileDownloaderEventListener();
    }
    // The rows point at the elements: the list goes before them.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_pLoadingAnimation.reset();
    m_provider.m_pListView = nullptr;
    m_pPopup.reset();
    RemoveAllCustomElement();
    return BaseForm::OnTerminating();
}

void PurchasedListForm::InitializeHeader(Kwd::Ui::Controls::Header* header)
{
    Parts::InitializeHeader(header, StringTable::Text(L"STR_MY_PAGE_MENU_PURCHASELIST"), *this);
}

void PurchasedListForm::InitializeFooter(Kwd::Ui::Controls::Footer* footer)
{
    Parts::InitializeFooter(footer, *this, *this, ACTION_SORT);
}

void PurchasedListForm::InitializePopupListby(Kwd::Ui::Controls::Popup* popup, Kwd::Ui::Controls::ListView* listView)
{
    if (popup == nullptr || IsFailed(popup->Construct(true, Kwd::Graphics::Dimension(464, 402)))) {
        return;
    }
    popup->SetTitleText(StringTable::Text(L"STR_LIST_BY"));
    std::unique_ptr<Kwd::Ui::Controls::ListView> made;
    if (listView == nullptr) {
        made = std::make_unique<Kwd::Ui::Controls::ListView>();
        listView = made.get();
    }
    if (IsFailed(listView->Construct(Rectangle(0, 0, 448, 200), true, false))) {
        return;
    }
    listView->SetBackgroundColor(Color(255, 255, 255));
    listView->SetItemDividerColor(kPurchasedSortDivider);
    m_provider.m_pListView = listView;
    listView->SetItemProvider(m_provider);
    listView->AddListViewItemEventListener(*this);
    popup->AddControl(*listView);
    made.release();
    auto cancel = std::make_unique<Kwd::Ui::Controls::Button>();
    if (!IsFailed(cancel->Construct(Rectangle(44, 224, 360, 68), StringTable::Text(L"STR_CANCEL")))) {
        cancel->SetActionId(ACTION_SORT_CANCEL);
        cancel->AddActionEventListener(*this);
        popup->AddControl(*cancel.release());
    }
}

bool PurchasedListForm::CreateListView()
{
    m_pListView = Parts::CreateListView(*this, *this, *this);
    if (m_pListView == nullptr) {
        return false;
    }
    m_pListView->AddScrollEventListener(*this);
    return true;
}

void PurchasedListForm::HidePopup(Kwd::Ui::Controls::Popup* popup)
{
    if (popup != nullptr) {
        popup->SetShowState(false);
    }
    Invalidate(true);
    Show();
}

void PurchasedListForm::ShowFooterItem(int index, bool enabled)
{
    if (Kwd::Ui::Controls::Footer* footer = GetFooter()) {
        footer->SetItemEnabled(index, enabled);
        footer->Invalidate(false);
    }
}

Kwd::result PurchasedListForm::OnDraw()
{
    Parts::DrawBottomBar(*this);
    return Kwd::E_SUCCESS;
}

// The locker, page by page.

void PurchasedListForm::RequestLockerPage(int page)
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestUserLocker(page, m_strSortOrder);
    }
}

void PurchasedListForm::RefreshUserLocker(const String& sortOrder)
{
    DataManager* data = LockerData();
    if (data == nullptr || m_pListView == nullptr) {
        return;
    }
    data->RemoveAllPurchasedTracks();
    data->RemoveAllPurchasedAlbums();
    // A loading row of the old list would stand past the end of the new one.
    StopLoadingTimer();
    RemoveAllCustomElement();
    m_pListView->UpdateList();
    m_strSortOrder = sortOrder;
    data->SetUserLockerSortBy(sortOrder);
    m_iCurrentPage = 1;
    RequestLockerPage(1);
}

void PurchasedListForm::EndLoading()
{
    StopLoadingTimer();
    StoreFormParts::CloseProgress(Parts::kLoadingPopup);
    ShowFooterItem(0, true);
}

void PurchasedListForm::OnLockerPage(const RequestData& reply)
{
    DataManager* data = LockerData();
    if (data == nullptr || m_pListView == nullptr) {
        return;
    }
    EndLoading();
    if (reply.iTotal <= 0) {
        if (LockerAlbumCount() == 0) {
            ShowFooterItem(0, false);
        }
        m_pListView->SetTextOfEmptyList(StringTable::Text(L"STR_MUSIC_NO_TRACKS"));
        m_pListView->SetBitmapOfEmptyList(StoreFormParts::Picture(L"RES_COMMON_IMAGE_NO_ITEMS_MUSIC"));
        return;
    }
    const int count = LockerAlbumCount();
    const bool capped = count > kMaxAlbums;
    if (capped) {
        const int dropped = count - kMaxAlbums;
        for (int row = dropped - 1; row >= 0; --row) {
            if (row < m_pListView->GetItemCount()) {
                m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_REMOVE);
            }
        }
        RemoveCustomElement(0, dropped);
        data->LimitPurchasedAblumListCount(kMaxAlbums);
    }
    const int start = m_pListView->GetItemCount();
    const int albums = LockerAlbumCount();
    AddCustomElement(start, albums - start);
    for (int position = start; position < start + reply.iTotal && position < albums; ++position) {
        m_pListView->RefreshList(position, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
        const String id = data->GetPurchasedAlbumAt(position)->strAlbumId;
        if (data->GetAlbum(id) != nullptr) {
            RequestAlbumArt(id, position);
        }
    }
    if (capped) {
        // Rows made while the top ones went were made before the oldest albums left the
        // lists: the rows on screen are made again from the lists as they are now.
        m_pListView->UpdateList();
    }
    m_iCurrentPage = reply.iPage;
    data->SetLockerCurrentPage(reply.iPage);
}

void PurchasedListForm::RequestAlbumArt(const String& albumId, int position)
{
    const Album* album = LockerData() != nullptr ? LockerData()->GetAlbum(albumId) : nullptr;
    if (album != nullptr && RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestImage(kPurchasedAlbumArt, albumId, album->strImageSmall, false, position);
    }
}

void PurchasedListForm::OnScrollEndReached(Kwd::Ui::Control&, Kwd::Ui::ScrollEndEvent type)
{
    if (type != Kwd::Ui::SCROLL_END_EVENT_END_BOTTOM || m_pLoadingTimer != nullptr) {
        return;
    }
    ShowFooterItem(0, false);
    StartLoadingTimer();
    RequestLockerPage(m_iCurrentPage + 1);
}

void PurchasedListForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kPurchasedListLogTag, "OnRequestCompleted -> request type: %d", static_cast<int>(type));
    if (data == nullptr) {
        return;
    }
    if (type == REQUEST_USER_LOCKER) {
        OnLockerPage(*data);
    } else if (type == REQUEST_IMAGE && data->eImageType == kPurchasedAlbumArt && LockerData() != nullptr &&
               LockerData()->GetPurchasedAlbumInfoByAlbumId(data->strParam1) != nullptr && m_pListView != nullptr &&
               data->iIndex >= 0 && data->iIndex < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(data->iIndex, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void PurchasedListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, kPurchasedListLogTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_USER_LOCKER) {
        EndLoading();
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// Rows.

int PurchasedListForm::GetItemCount() { return LockerAlbumCount(); }

void PurchasedListForm::AddCustomElement(int firstIndex, int count)
{
    DataManager* data = LockerData();
    for (int i = firstIndex; data != nullptr && i < firstIndex + count; ++i) {
        const PurchasedAlbumInfo* album = data->GetPurchasedAlbumAt(i);
        if (album == nullptr) {
            break;
        }
        const std::string key = LockerKey(album->strAlbumId);
        if (m_albumElements.count(key) == 0) {
            m_albumElements[key] = std::make_unique<AlbumDetailsCustomElement>(album->strAlbumId);
            m_iconElements[key] = std::make_unique<DownloadIconCustomElement>(album->strAlbumId);
        }
    }
}

void PurchasedListForm::RemoveCustomElement(int firstIndex, int endIndex)
{
    DataManager* data = LockerData();
    for (int i = firstIndex; data != nullptr && i < endIndex; ++i) {
        if (const PurchasedAlbumInfo* album = data->GetPurchasedAlbumAt(i)) {
            m_albumElements.erase(LockerKey(album->strAlbumId));
            m_iconElements.erase(LockerKey(album->strAlbumId));
        }
    }
}

void PurchasedListForm::RemoveAllCustomElement()
{
    m_albumElements.clear();
    m_iconElements.clear();
}

Kwd::Ui::Controls::ListItemBase* PurchasedListForm::CreateLoadingItem(int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, Parts::kRowHeight));
    AddLoadingElements(*item, m_pLoadingAnimation, StringTable::Text(L"STR_LOADING_ALBUMS"), ELEMENT_LOADING_TEXT,
                       ELEMENT_LOADING_ANIMATION);
    return item.release();
}

Kwd::Ui::Controls::ListItemBase* PurchasedListForm::CreateItem(int index, int itemWidth)
{
    DataManager* data = LockerData();
    if (data == nullptr) {
        return nullptr;
    }
    if (index >= LockerAlbumCount()) {
        return CreateLoadingItem(itemWidth);
    }
    const String albumId = data->GetPurchasedAlbumAt(index)->strAlbumId;
    const std::string key = LockerKey(albumId);
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, Parts::kRowHeight));
    auto details = m_albumElements.find(key);
    if (details != m_albumElements.end()) {
        item->AddElement(Rectangle(0, 0, 480, Parts::kRowHeight), Parts::ELEMENT_DETAILS, *details->second);
        item->SetElementSelectionEnabled(Parts::ELEMENT_DETAILS, true);
        if (const Album* album = data->GetAlbum(albumId)) {
            int done = 0, total = 0, percent = 0;
            const bool downloading = FileDownloader::ms_this != nullptr &&
                                     FileDownloader::ms_this->GetAlbumDownProgress(albumId, done, total, percent);
            String second = album->strArtistName;
            if (downloading) {
                second.Format(32, L"%d / %d", done, total);
            }
            Parts::AddRowTexts(*item, album->strTitle, second, downloading);
        }
    }
    auto icon = m_iconElements.find(key);
    if (icon != m_iconElements.end()) {
        item->AddElement(Rectangle(398, 0, 82, Parts::kRowHeight), Parts::ELEMENT_ICON, *icon->second);
        item->SetElementSelectionEnabled(Parts::ELEMENT_ICON, true);
    }
    return item.release();
}

bool PurchasedListForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void PurchasedListForm::StartLoadingTimer()
{
    m_pLoadingTimer.reset();
    auto timer = std::make_unique<Kwd::Base::Runtime::Timer>();
    if (IsFailed(timer->Construct(*this)) || IsFailed(timer->Start(kLoadingMs))) {
        return;
    }
    m_pLoadingTimer = std::move(timer);
    if (m_iLoadingIndex < 0 && m_pListView != nullptr) {
        m_iLoadingIndex = LockerAlbumCount();
        m_pListView->RefreshList(m_iLoadingIndex, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
    }
}

void PurchasedListForm::StopLoadingTimer()
{
    if (m_iLoadingIndex >= 0 && m_pListView != nullptr && m_iLoadingIndex < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(m_iLoadingIndex, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_REMOVE);
    }
    m_iLoadingIndex = -1;
    if (m_pLoadingTimer) {
        m_pLoadingTimer->Cancel();
        m_pLoadingTimer.reset();
    }
}

void PurchasedListForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    if (&timer != m_pLoadingTimer.get()) {
        return;
    }
    if (m_iLoadingIndex >= 0 && m_pListView != nullptr && m_iLoadingIndex < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(m_iLoadingIndex, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
    timer.Start(kLoadingMs);
}

// Taps.

void PurchasedListForm::SaveTopRow()
{
    if (LockerData() != nullptr && m_pListView != nullptr) {
        LockerData()->SetLockerTopIndex(std::max(0, m_pListView->GetTopDrawnItemIndex()));
    }
}

void PurchasedListForm::OpenAlbum(int index)
{
    const PurchasedAlbumInfo* album = LockerData() != nullptr ? LockerData()->GetPurchasedAlbumAt(index) : nullptr;
    if (album == nullptr || FormManager::ms_this == nullptr) {
        return;
    }
    SaveTopRow();
    LockerData()->SetSelectedPurchasedAlbumID(album->strAlbumId);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_PURCHASED_ALBUM_DETAILS, true, false);
}

void PurchasedListForm::TapAlbumIcon(int index)
{
    const PurchasedAlbumInfo* album = LockerData() != nullptr ? LockerData()->GetPurchasedAlbumAt(index) : nullptr;
    if (album == nullptr || album->iDoneCount >= album->iTrackCount || FileDownloader::ms_this == nullptr) {
        return;
    }
    const String albumId = album->strAlbumId;
    int done = 0, total = 0, percent = 0;
    if (FileDownloader::ms_this->GetAlbumDownProgress(albumId, done, total, percent)) {
        AlbumDownloadStop(albumId);
    } else {
        AlbumDownloadStart(albumId);
    }
}

void PurchasedListForm::AlbumDownloadStart(const String& albumId)
{
    DataManager* data = LockerData();
    FileDownloader* downloader = FileDownloader::ms_this;
    if (data == nullptr || downloader == nullptr) {
        return;
    }
    for (int i = 0; i < data->GetPurchasedTrackCount(); ++i) {
        PurchasedTrackInfo* track = data->GetPurchasedTrackAt(i);
        if (track->strDownloadUrl.IsEmpty()) {
            Parts::ShowDownloadError(this, this);
        } else if (track->strAlbumId == albumId && (track->eStatus == PurchasedTrackInfo::DOWNLOADABLE ||
                                                    track->eStatus == PurchasedTrackInfo::PARTLY)) {
            downloader->AddToWaitingQueue(track);
        }
    }
    downloader->RequestDownload(nullptr);
}

void PurchasedListForm::AlbumDownloadStop(const String& albumId)
{
    DataManager* data = LockerData();
    FileDownloader* downloader = FileDownloader::ms_this;
    if (data == nullptr || downloader == nullptr) {
        return;
    }
    // Stopping one may tell the form and change the list: the ids are taken first.
    std::vector<String> tracks;
    for (int i = 0; i < data->GetPurchasedTrackCount(); ++i) {
        if (data->GetPurchasedTrackAt(i)->strAlbumId == albumId) {
            tracks.push_back(data->GetPurchasedTrackAt(i)->strTrackId);
        }
    }
    for (const String& id : tracks) {
        downloader->StopDownload(id);
    }
    downloader->RequestDownload(nullptr);
}

void PurchasedListForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                                   ListItemStatus status)
{
    if (&listView == m_provider.m_pListView) {
        OnSortRowEvent(index, status);
        return;
    }
    if (index < 0 || index >= LockerAlbumCount()) {
        return;
    }
    switch (elementId) {
        case Parts::ELEMENT_DETAILS:
        case Parts::ELEMENT_FIRST_LINE:
        case Parts::ELEMENT_SECOND_LINE: OpenAlbum(index); break;
        case Parts::ELEMENT_ICON: TapAlbumIcon(index); break;
        default: break;
    }
}

void PurchasedListForm::RefreshListItem(const String& trackId)
{
    DataManager* data = LockerData();
    const PurchasedTrackInfo* track = data != nullptr ? data->GetPurchasedTrackInfoByTrackId(trackId) : nullptr;
    const int row = track != nullptr ? data->GetPurchasedAlbumIndex(track->strAlbumId) : -1;
    if (row >= 0 && m_pListView != nullptr && row < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void PurchasedListForm::OnFileProgress(long, long, const String& trackId) { RefreshListItem(trackId); }

void PurchasedListForm::OnFileDownloadCompleted(RequestData* data)
{
    if (data != nullptr) {
        RefreshListItem(data->strParam2);
    }
}

void PurchasedListForm::OnFileAborted(RequestError, RequestData*)
{
    if (m_pListView != nullptr) {
        m_pListView->UpdateList();
    }
    Invalidate(true);
    Show();
}

void PurchasedListForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(GetHeader(), type, state, ACTION_PLAYER);
}

// The sort popup.

void PurchasedListForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case ACTION_PLAYER:
            SaveTopRow();
            if (FormManager::ms_this != nullptr) {
                FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
            }
            break;
        case ACTION_SORT:
            if (m_pPopup != nullptr) {
                m_provider.m_iCheckedIndex = m_strSortOrder == String(kSortByDate) ? 0 : 1;
                if (m_provider.m_pListView != nullptr) {
                    m_provider.m_pListView->UpdateList();
                }
                m_pPopup->SetShowState(true);
            }
            break;
        case ACTION_SORT_CANCEL: HidePopup(m_pPopup.get()); break;
        default: break;
    }
}

void PurchasedListForm::OnSortRowEvent(int index, ListItemStatus status)
{
    Kwd::Ui::Controls::ListView* list = m_provider.m_pListView;
    if (list == nullptr || index < 0 || index > 1) {
        return;
    }
    if (status == Kwd::Ui::Controls::LIST_ITEM_STATUS_UNCHECKED) {
        list->SetItemChecked(index, true);
        HidePopup(m_pPopup.get());
        return;
    }
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED &&
        status != Kwd::Ui::Controls::LIST_ITEM_STATUS_CHECKED) {
        return;
    }
    list->SetItemChecked(1, index == 1);
    list->SetItemChecked(0, index == 0);
    m_provider.m_iCheckedIndex = index;
    HidePopup(m_pPopup.get());
    StoreFormParts::ShowProgress(this, this, Parts::kLoadingPopup);
    RefreshUserLocker(String(index == 0 ? kSortByDate : kSortByTitle));
}
