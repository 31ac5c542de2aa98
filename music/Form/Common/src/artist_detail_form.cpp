#include "music/form/artist_detail_form.h"

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/form/album_row.h"
#include "music/data/data_manager.h"
#include "music/form/catalogue_bars.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;
using List = DataManager::List;

namespace {

constexpr const char* kArtistLog = "ArtistDetailForm";
constexpr RequestType kArtistRequests[] = {REQUEST_IMAGE, REQUEST_ARTIST_ALBUM};
constexpr ImageType kArtistAlbumCover = ImageType(1);
constexpr ImageType kArtistTrackCover = ImageType(4);
const Color kArtistGreyLine(187, 187, 187, 255);
const Color kArtistPressedLine(255, 255, 255, 255);

int ArtistAlbumCount() { return DataManager::ms_this->GetArtistAlbumCount(); }
String ArtistAlbumIdAt(int i) { return DataManager::ms_this->GetArtistAlbumID(i); }
const Album* ArtistAlbumAt(int i) { return DataManager::ms_this->GetArtistAlbum(i); }

Bitmap* ArtistAlbumCover(const Album& album)
{
    return album.strBitmapIdSmall.IsEmpty() ? nullptr : ResManager::ms_this->GetNetBitmap(album.strBitmapIdSmall);
}

void OpenFromArtist(FormType type) { FormManager::ms_this->SetCurrentForm(type, true, false); }

}  // namespace

ArtistDetailForm::~ArtistDetailForm() = default;

HistoryFormData* ArtistDetailForm::CreateFormData() const
{
    auto* record = new HistoryFormData();
    record->artistId = DataManager::ms_this->GetCurrentArtistID();
    record->artistName = DataManager::ms_this->GetCurrentArtistName();
    return record;
}

Kwd::result ArtistDetailForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kArtistRequests);
    if (!InitializeBars()) {
        return Kwd::E_FAILURE;
    }
    auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), Kwd::Ui::Controls::GroupedListViewStyle(0), true, false))) {
        return Kwd::E_FAILURE;
    }
    list->SetItemProvider(*this);
    list->AddGroupedListViewItemEventListener(*this);
    list->AddScrollEventListener(*this);
    if (IsFailed(AddControl(*list))) {
        return Kwd::E_FAILURE;
    }
    m_pList = list.release();
    const int held = ArtistAlbumCount();
    const String artist = DataManager::ms_this->GetCurrentArtistID();
    if (held < 1) {
        CatalogueBars::EnablePicks(m_pFooter, false);
        StoreFormParts::ShowProgress(this, this, kLoadingPopup);
        RequestManager::ms_this->RequestArtistTopTrack(artist, m_albumPage);
        RequestManager::ms_this->RequestArtistAlbum(artist, m_albumPage);
    } else {
        // An earlier screen of this artist fetched these pages: the next one asked follows them.
        m_albumPage = (held + kPageSize - 1) / kPageSize;
        RequestImage();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

bool ArtistDetailForm::InitializeBars()
{
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (m_pHeader == nullptr || m_pFooter == nullptr ||
        !CatalogueBars::InitializeHeader(m_pHeader, DataManager::ms_this->GetCurrentArtistName(), ACTION_PLAYER,
                                         ACTION_BASKET, *this)) {
        return false;
    }
    const StoreFormParts::FooterEntry items[] = {{ACTION_SEARCH, L"STR_SEARCH"},
                                                 {ACTION_ADD_TO_MY_ALBUM, L"STR_ADD_TO_PLAYLIST_ABB"},
                                                 {ACTION_ADD_TO_BASKET, L"STR_ADD_TO_BASKET_ABB"}};
    CatalogueBars::InitializeFooter(m_pFooter, items, *this, *this);
    CatalogueBars::EnablePicks(m_pFooter, true);
    return true;
}

Kwd::result ArtistDetailForm::OnTerminating()
{
    m_listening.Stop();
    StopLoadingTimer();
    // The rows point at the loading renderer: the list goes first.
    if (m_pList != nullptr) {
        RemoveControl(*m_pList);
        m_pList = nullptr;
    }
    m_pLoadingRenderer.reset();
    return BaseForm::OnTerminating();
}

Kwd::result ArtistDetailForm::OnDraw() { return StoreFormParts::DrawPartnerBar(*this); }

void ArtistDetailForm::RequestImage()
{
    for (int i = 0; i < ArtistAlbumCount(); ++i) {
        const Album* album = ArtistAlbumAt(i);
        if (album != nullptr && ArtistAlbumCover(*album) == nullptr) {
            RequestManager::ms_this->RequestImage(kArtistAlbumCover, album->strId, album->strImageSmall, false, i, -1,
                                                  -1);
        }
    }
}

int ArtistDetailForm::GetItemCount(int groupIndex)
{
    return groupIndex == 0 ? 1 : groupIndex == 1 ? ArtistAlbumCount() : 0;
}

Kwd::Ui::Controls::GroupItem* ArtistDetailForm::CreateGroupItem(int, int itemWidth)
{
    auto* item = new Kwd::Ui::Controls::GroupItem();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 0));
    return item;
}

bool ArtistDetailForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

bool ArtistDetailForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

Kwd::Ui::Controls::ListItemBase* ArtistDetailForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    return groupIndex == 0 ? CreateTopTracksItem(itemWidth) : CreateAlbumItem(itemIndex, itemWidth);
}

Kwd::Ui::Controls::ListItemBase* ArtistDetailForm::CreateTopTracksItem(int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    const Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(114, 8, 354, 44), ELEMENT_TITLE, StringTable::Text(L"STR_TOP_TRACKS"), 38, text, text,
                     text, true);
    item->AddElement(Rectangle(114, 52, 354, 30), ELEMENT_SECOND_LINE, DataManager::ms_this->GetCurrentArtistName(), 30,
                     kArtistGreyLine, kArtistPressedLine, kArtistGreyLine, true);
    if (const Bitmap* icon = StoreFormParts::Picture(L"RES_COMMON_IMAGE_TOPTRACK_ICON")) {
        item->AddElement(Rectangle(8, 2, 96, 96), ELEMENT_PICTURE, *icon);
    }
    return item.release();
}

Kwd::Ui::Controls::ListItemBase* ArtistDetailForm::CreateAlbumItem(int index, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    if (index >= ArtistAlbumCount()) {
        AddLoadingElements(*item, m_pLoadingRenderer, StringTable::Text(L"STR_LOADING_ALBUMS"), ELEMENT_LOADING_TEXT,
                           ELEMENT_LOADING_ANIMATION);
        return item.release();
    }
    const Album* album = ArtistAlbumAt(index);
    if (album == nullptr) {
        return item.release();
    }
    AddAlbumRowElements(*item, *album, ELEMENT_PICTURE, ELEMENT_TITLE, ELEMENT_SECOND_LINE);
    return item.release();
}

void ArtistDetailForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int groupIndex,
                                                         int itemIndex, int, Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED) {
        return;
    }
    if (groupIndex == 0) {
        OpenFromArtist(31);
    } else if (groupIndex == 1 && itemIndex < ArtistAlbumCount()) {
        DataManager::ms_this->SetCurrentAlbumID(ArtistAlbumIdAt(itemIndex));
        OpenFromArtist(25);
    }
}

void ArtistDetailForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case ACTION_PLAYER: OpenFromArtist(FORM_TYPE_PLAYER); return;
        case ACTION_BASKET: OpenFromArtist(FORM_TYPE_BASKET_LIST); return;
        case ACTION_ADD_TO_MY_ALBUM: OpenFromArtist(29); return;
        case ACTION_ADD_TO_BASKET: OpenFromArtist(30); return;
        case ACTION_SEARCH: OpenFromArtist(FORM_TYPE_SEARCH); return;
        default: return;
    }
}

void ArtistDetailForm::OnScrollEndReached(Kwd::Ui::Control&, Kwd::Ui::ScrollEndEvent type)
{
    const int count = ArtistAlbumCount();
    if (type != Kwd::Ui::SCROLL_END_EVENT_END_BOTTOM || m_bLoadingMore || m_pList == nullptr || count >= kMaxAlbums ||
        count >= DataManager::ms_this->GetListTotal(List::ArtistAlbum)) {
        return;
    }
    if (m_pList->GetItemCountAt(1) == count) {
        m_pList->RefreshList(1, count, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
    }
    StartLoadingTimer();
    ++m_albumPage;
    m_bLoadingMore = true;
    RequestManager::ms_this->RequestArtistAlbum(DataManager::ms_this->GetCurrentArtistID(), m_albumPage);
}

void ArtistDetailForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    const int count = ArtistAlbumCount();
    if (m_pList != nullptr && count < m_pList->GetItemCountAt(1)) {
        m_pList->RefreshList(1, count, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
    timer.Start(kLoadingMs);
}

void ArtistDetailForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kArtistLog, "Request completed -> request type: %d", static_cast<int>(type));
    if (type == REQUEST_ARTIST_ALBUM) {
        StoreFormParts::CloseProgress(kLoadingPopup);
        if (ArtistAlbumCount() > 0) {
            CatalogueBars::EnablePicks(m_pFooter, true);
        }
        m_bLoadingMore = false;
        StopLoadingTimer();
        m_pList->UpdateList();
        Invalidate(true);
        RequestImage();
    } else if (type == REQUEST_IMAGE && data != nullptr && m_pList != nullptr) {
        if (data->eImageType == kArtistAlbumCover && data->iIndex >= 0 && data->iIndex < m_pList->GetItemCountAt(1)) {
            m_pList->RefreshList(1, data->iIndex, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        } else if (data->eImageType == kArtistTrackCover) {
            m_pList->RefreshList(0, 0, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
    }
}

void ArtistDetailForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kArtistLog, "Request error occurred -> request type: %d", static_cast<int>(type));
    StoreFormParts::CloseProgress(kLoadingPopup);
    BaseForm::OnRequestErrorOccurred(type, error, data);
    if (type == REQUEST_ARTIST_ALBUM) {
        // Back first: the box waits in a loop of its own, in which this form may go.
        FormManager::ms_this->HistoryBack();
        ShowNetworkError();
    } else if (error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
}

void ArtistDetailForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    StoreFormParts::FollowPlayerButton(m_pHeader, type, state, ACTION_PLAYER);
}

// The pick forms.

namespace {

const PickFamily kArtistAlbums = {&ArtistAlbumCount, &ArtistAlbumIdAt, &AlbumPickEntry, kAlbumPickCover,
                                  kAlbumPickCounts};

}  // namespace

ArtistDetailToMyAlbumForm::ArtistDetailToMyAlbumForm() : AlbumsToMyAlbumForm("ArtistDetailToMyAlbumForm", kArtistAlbums)
{}

// The ticked albums count against the basket's 400 before any is sent.
ArtistDetailToBasketForm::ArtistDetailToBasketForm()
    : AlbumsToBasketForm("ArtistDetailToBasketForm", kArtistAlbums, true)
{}
