#include "music/form/album_detail_form.h"

#include "kwd/graphics/canvas.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/album_row.h"
#include "music/form/all_tracks_form.h"
#include "music/form/catalogue_bars.h"
#include "music/form/form_manager.h"
#include "music/form/my_album_batch.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr const char* kAlbumDetailLog = "AlbumDetailForm";
constexpr RequestType kAlbumDetailTypes[] = {REQUEST_IMAGE, REQUEST_ALBUM, REQUEST_ADD_TO_BASKET,
                                             REQUEST_TRACK_UNDER_ALBUM, REQUEST_SIMILAR_ALBUM};
constexpr ImageType kDetailCoverType = ImageType(1);
constexpr int kDetailBasketLimit = 400;
constexpr long long kDetailRoomForAlbums = 1048576;
const Color kDetailHighlight(119, 147, 210, 255);

DataManager& DetailData() { return *DataManager::ms_this; }
int DetailTrackCount() { return DetailData().GetTrackCountUnderAlbum(); }
int DetailSimilarCount() { return DetailData().GetSimilarAlbumCount(); }
bool DetailTracksAllIn() { return DetailTrackCount() >= DetailData().GetTrackUnderAlbumTotal(); }

Bitmap* DetailCoverOf(const Album& album)
{
    Bitmap* cover = ResManager::ms_this != nullptr && !album.strBitmapIdSmall.IsEmpty()
                        ? ResManager::ms_this->GetNetBitmap(album.strBitmapIdSmall)
                        : nullptr;
    return cover;
}

Bitmap* DetailCoverOrLoading(const Album& album)
{
    Bitmap* cover = DetailCoverOf(album);
    return cover != nullptr ? cover : StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL");
}

bool DetailTrackForSale(const Track& track, bool albumInBasket)
{
    return !albumInBasket && !DetailData().IsTrackInBasket(track.strId) && track.strFormattedPrice != String(L"N/A") &&
           track.fPrice != 0.0f;
}

bool DetailBasketFull()
{
    return DetailData().GetBasketItemCount() >= kDetailBasketLimit && LibraryBasket::TellWhenFull(1);
}

void DetailOpen(FormType type)
{
    if (FormManager::ms_this != nullptr) {
        FormManager::ms_this->SetCurrentForm(type, true, false);
    }
}

// A form that leads to filling a user album opens only with 1 MiB free on the phone.
void DetailOpenWithRoom(FormType type)
{
    if (MusicPlayer::CheckInternalMemorySpace(kDetailRoomForAlbums)) {
        DetailOpen(type);
    } else {
        StoreFormParts::ShowBox(StringTable::Text(L"STR_DOWNLOAD_MSG_DISK_FULL"), 0);
    }
}

// The three bitmaps of a header button: normal, then pressed for both others.
struct DetailButtonPictures {
    Bitmap* normal;
    Bitmap* pressed;
};

DetailButtonPictures DetailPictures(const wchar_t* normal, const wchar_t* pressed)
{
    return {StoreFormParts::Picture(normal), StoreFormParts::Picture(pressed)};
}

}  // namespace

AlbumDetailForm::~AlbumDetailForm() = default;

HistoryFormData* AlbumDetailForm::CreateFormData() const
{
    auto* record = new HistoryFormData();
    record->albumId = m_albumId;
    record->trackId = m_currentTrackId;
    return record;
}

Kwd::result AlbumDetailForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    m_listening.Start(kAlbumDetailTypes);
    const FormManager* forms = FormManager::ms_this;
    if (forms != nullptr && forms->m_bHistoryBack && forms->m_pHistoryBackData) {
        DetailData().SetCurrentAlbumID(forms->m_pHistoryBackData->albumId);
        if (DetailTrackCount() > 0) {
            m_bWaitingForTracks = false;
        }
    }
    if (!InitializeBars()) {
        return Kwd::E_FAILURE;
    }
    auto list = std::make_unique<Kwd::Ui::Controls::GroupedListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), Kwd::Ui::Controls::GroupedListViewStyle(0), true, false))) {
        return Kwd::E_FAILURE;
    }
    // The list asks for its rows as soon as it has its provider: they need the album.
    m_albumId = DetailData().GetCurrentAlbumID();
    m_currentTrackId = DetailData().GetCurrentTrackID();
    list->SetItemProvider(*this);
    list->AddGroupedListViewItemEventListener(*this);
    list->AddScrollEventListener(*this);
    if (IsFailed(AddControl(*list))) {
        return Kwd::E_FAILURE;
    }
    m_pList = list.release();
    StartAlbum();
    StoreFormParts::ShowTooltip(*this);
    RequestImage();
    return Kwd::E_SUCCESS;
}

bool AlbumDetailForm::InitializeBars()
{
    if (StoreFormParts::Picture(L"RES_COMMON_IMAGE_BUTTON_PLAYER_NORMAL") == nullptr ||
        StoreFormParts::Picture(L"RES_COMMON_IMAGE_GO_TO_BASKET_NORMAL") == nullptr) {
        return false;
    }
    m_pHeader = GetHeader();
    m_pFooter = GetFooter();
    if (m_pHeader == nullptr || m_pFooter == nullptr) {
        return false;
    }
    if (!CatalogueBars::InitializeHeader(m_pHeader, String(), ACTION_PLAYER, ACTION_BASKET, *this)) {
        return false;
    }
    const StoreFormParts::FooterEntry footer[] = {{ACTION_SEARCH, L"STR_SEARCH"},
                                                  {ACTION_ADD_TO_MY_ALBUM, L"STR_ADD_TO_PLAYLIST_ABB"},
                                                  {ACTION_ADD_TO_BASKET, L"STR_ADD_TO_BASKET_ABB"}};
    CatalogueBars::InitializeFooter(m_pFooter, footer, *this, *this);
    return true;
}

void AlbumDetailForm::ShowLoading() { StoreFormParts::ShowProgress(this, this, kLoadingPopup); }

void AlbumDetailForm::StartAlbum()
{
    RequestManager& requests = *RequestManager::ms_this;
    const Album* album = DetailData().GetAlbum(m_albumId);
    if (album != nullptr) {
        m_pHeader->SetTitleText(album->strTitle);
    }
    if (album == nullptr || album->strFormattedPrice.IsEmpty() || album->strLabel.IsEmpty()) {
        ShowLoading();
        requests.RequestAlbum(m_albumId, -1);
    } else if (DetailCoverOf(*album) == nullptr) {
        requests.RequestImage(kDetailCoverType, m_albumId, album->strImageSmall, false, -1, -1, -1);
    }
    // The picks stay on when the footer made them: only a list with nothing in it turns them off.
    CatalogueBars::EnablePicks(m_pFooter, DetailTrackCount() + DetailSimilarCount() >= 1);
    if (DetailTrackCount() > 0) {
        m_bWaitingForTracks = false;
        return;
    }
    if (SimplePopup::ms_pGlobalSimplePopup == nullptr || !SimplePopup::ms_pGlobalSimplePopup->GetShowState()) {
        ShowLoading();
    }
    requests.RequestTrackUnderAlbum(m_albumId, m_trackPage, -1);
}

Kwd::result AlbumDetailForm::OnTerminating()
{
    m_listening.Stop();
    StopPlayTimer();
    StopLoadingTimer();
    if (MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->StopPreview();
    }
    ReleaseRows();
    m_pLoadingRenderer.reset();
    return BaseForm::OnTerminating();
}

Kwd::result AlbumDetailForm::OnDraw() { return StoreFormParts::DrawPartnerBar(*this); }

void AlbumDetailForm::RequestImage()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < DetailSimilarCount(); ++i) {
        const Album* album = DetailData().GetSimilarAlbum(i);
        if (album != nullptr && DetailCoverOf(*album) == nullptr) {
            RequestManager::ms_this->RequestImage(kDetailCoverType, album->strId, album->strImageSmall, false, i, -1,
                                                  -1);
        }
    }
}

// The list.

int AlbumDetailForm::GetItemCount(int groupIndex)
{
    switch (groupIndex) {
        case GROUP_HEADER: return 1;
        case GROUP_TRACKS: return DetailTrackCount();
        case GROUP_SIMILAR: return DetailTracksAllIn() ? DetailSimilarCount() : 0;
        default: return 0;
    }
}

Kwd::Ui::Controls::GroupItem* AlbumDetailForm::CreateGroupItem(int groupIndex, int itemWidth)
{
    auto* item = new Kwd::Ui::Controls::GroupItem();
    if (groupIndex == GROUP_SIMILAR && GetItemCount(GROUP_SIMILAR) > 0) {
        item->Construct(Kwd::Graphics::Dimension(itemWidth, 32));
        item->SetElement(StringTable::Text(L"STR_SIMILAR"));
    } else {
        item->Construct(Kwd::Graphics::Dimension(itemWidth, 0));
    }
    return item;
}

Kwd::Ui::Controls::ListItemBase* AlbumDetailForm::CreateItem(int groupIndex, int itemIndex, int itemWidth)
{
    switch (groupIndex) {
        case GROUP_HEADER: return CreateHeaderItem(itemWidth);
        case GROUP_TRACKS:
            return itemIndex >= DetailTrackCount() ? CreateLoadingItem(itemWidth)
                                                   : CreateTrackItem(itemIndex, itemWidth);
        case GROUP_SIMILAR:
            return itemIndex >= GetItemCount(GROUP_SIMILAR) ? CreateLoadingItem(itemWidth)
                                                            : CreateSimilarItem(itemIndex, itemWidth);
        default: return nullptr;
    }
}

bool AlbumDetailForm::HeaderBasketEnabled() const
{
    if (DetailData().IsAlbumInBasket(m_albumId) || m_pList == nullptr) {
        return false;
    }
    const int shown = m_pList->GetItemCountAt(GROUP_TRACKS);
    for (int i = 0; i < shown && i < DetailTrackCount(); ++i) {
        const Track* track = DetailData().GetTrackUnderAlbum(i);
        if (track != nullptr && !DetailData().IsTrackInBasket(track->strId)) {
            return true;
        }
    }
    return false;
}

Kwd::Ui::Controls::ListItemBase* AlbumDetailForm::CreateHeaderItem(int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kHeaderRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    const Album* album = DetailData().GetAlbum(m_albumId);
    const DetailButtonPictures basketOn =
        DetailPictures(L"RES_COMMON_IMAGE_ALBUM_WISHLIST_NORAML", L"RES_COMMON_IMAGE_ALBUM_WISHLIST_PRESSED");
    Bitmap* basketOff = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ALBUM_WISHLIST_DISABLED");
    const DetailButtonPictures addAll =
        DetailPictures(L"RES_COMMON_IMAGE_ALBUM_ADD_ALL_NORMAL", L"RES_COMMON_IMAGE_ALBUM_ADD_ALL_PRESSED");
    const DetailButtonPictures info =
        DetailPictures(L"RES_COMMON_IMAGE_ALBUM_INFO_NORMAL", L"RES_COMMON_IMAGE_ALBUM_INFO_PRESSED");
    const DetailButtonPictures artist =
        DetailPictures(L"RES_COMMON_IMAGE_ARTIST_INFO_NORMAL", L"RES_COMMON_IMAGE_ARTIST_INFO_PRESSED");
    for (const Bitmap* picture : {basketOn.normal, basketOn.pressed, basketOff, addAll.normal, addAll.pressed,
                                  info.normal, info.pressed, artist.normal, artist.pressed}) {
        if (album == nullptr || picture == nullptr) {
            return item.release();
        }
    }
    if (Bitmap* cover = DetailCoverOrLoading(*album)) {
        item->AddElement(Rectangle(8, 6, 96, 96), ELEMENT_COVER, *cover, cover, cover);
    }
    if (!m_pAlbumRenderer) {
        m_pAlbumRenderer = std::make_unique<AlbumDetailRenderer>();
        m_pAlbumRenderer->SetArtist(album->strArtistName);
        int year = 0, month = 0, day = 0;
        StoreFormParts::ReleaseDay(album->strReleaseDate, year, month, day);
        m_pAlbumRenderer->SetDate(StringTable::ms_this->GetDateFormatText(year, month, day));
    }
    m_pAlbumRenderer->SetPrice(album->strFormattedPrice);
    m_pAlbumRenderer->SetLabel(album->strLabel);
    m_pAlbumRenderer->SetBasketEnable(false);
    item->AddElement(Rectangle(0, 0, itemWidth, kHeaderRowHeight), ELEMENT_ALBUM, *m_pAlbumRenderer);

    m_bFeatured = DetailData().IsFeaturedAlbum(m_albumId);
    const int shift = m_bFeatured ? 70 : 0;
    const bool basket = HeaderBasketEnabled();
    m_pAlbumRenderer->SetBasketEnable(basket);
    if (basket) {
        item->AddElement(Rectangle(268 - shift, 53, 60, 53), ELEMENT_ALBUM_BASKET, *basketOn.normal, basketOn.pressed,
                         basketOn.pressed);
    } else {
        item->AddElement(Rectangle(268 - shift, 53, 60, 53), ELEMENT_ALBUM_BASKET, *basketOff, basketOff, basketOff);
    }
    item->AddElement(Rectangle(338 - shift, 53, 60, 53), ELEMENT_ADD_ALL, *addAll.normal, addAll.pressed,
                     addAll.pressed);
    if (m_bFeatured) {
        item->AddElement(Rectangle(338, 53, 60, 53), ELEMENT_ALBUM_INFO, *info.normal, info.pressed, info.pressed);
    }
    item->AddElement(Rectangle(408, 53, 60, 53), ELEMENT_ARTIST, *artist.normal, artist.pressed, artist.pressed);

    item->AddElement(Rectangle(28, 26, 56, 56), ELEMENT_ALBUM_PLAY, AlbumPlayRenderer());
    for (int id : {ELEMENT_ALBUM, ELEMENT_COVER, ELEMENT_ADD_ALL, ELEMENT_ALBUM_BASKET, ELEMENT_ARTIST,
                   ELEMENT_ALBUM_INFO, ELEMENT_ALBUM_PLAY}) {
        item->SetElementSelectionEnabled(id, true);
    }
    return item.release();
}

Kwd::Ui::Controls::ListItemBase* AlbumDetailForm::CreateTrackItem(int index, int itemWidth)
{
    const Track* track = DetailData().GetTrackUnderAlbum(index);
    if (track == nullptr) {
        return nullptr;
    }
    const Color title =
        track->strId == m_currentTrackId ? kDetailHighlight : Color(Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT);
    return CreateTrackRow(index, itemWidth, title, DetailTrackForSale(*track, DetailData().IsAlbumInBasket(m_albumId)));
}

Kwd::Ui::Controls::ListItemBase* AlbumDetailForm::CreateSimilarItem(int index, int itemWidth)
{
    const Album* album = DetailData().GetSimilarAlbum(index);
    if (album == nullptr) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kTrackRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    AddAlbumRowElements(*item, *album, ELEMENT_COVER, ELEMENT_TITLE, ELEMENT_ARTIST_NAME);
    return item.release();
}

Kwd::Ui::Controls::ListItemBase* AlbumDetailForm::CreateLoadingItem(int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kTrackRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    AddLoadingElements(*item, m_pLoadingRenderer,
                       StringTable::Text(m_bLoadingSimilar ? L"STR_LOADING_ALBUMS" : L"STR_LOADING_TRACKS"),
                       ELEMENT_LOADING_TEXT, ELEMENT_LOADING_ANIMATION);
    return item.release();
}

// Taps.

void AlbumDetailForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    switch (actionId) {
        case ACTION_PLAYER: DetailOpen(FORM_TYPE_PLAYER); return;
        case ACTION_BASKET: DetailOpen(FORM_TYPE_BASKET_LIST); return;
        case ACTION_SEARCH: DetailOpen(FORM_TYPE_SEARCH); return;
        case ACTION_ADD_TO_MY_ALBUM: DetailOpenWithRoom(26); return;
        case ACTION_ADD_TO_BASKET: DetailOpen(27); return;
        default: return;
    }
}

void AlbumDetailForm::OnGroupedListViewItemStateChanged(Kwd::Ui::Controls::GroupedListView&, int groupIndex,
                                                        int itemIndex, int elementId,
                                                        Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED) {
        return;
    }
    if (groupIndex == GROUP_HEADER) {
        TapHeader(elementId);
    } else if (groupIndex == GROUP_TRACKS && elementId == ELEMENT_TRACK_BASKET) {
        TapTrackBasket(itemIndex);
        Invalidate(true);
    } else if (groupIndex == GROUP_TRACKS && itemIndex < DetailTrackCount()) {
        PreviewTrack(itemIndex);
        Invalidate(true);
    } else if (groupIndex == GROUP_SIMILAR && itemIndex < DetailSimilarCount()) {
        DetailData().SetCurrentAlbumID(DetailData().GetSimilarAlbumID(itemIndex));
        DetailOpen(25);
    }
}

void AlbumDetailForm::TapHeader(int elementId)
{
    DataManager& data = DetailData();
    const Album* album = data.GetAlbum(m_albumId);
    switch (elementId) {
        case ELEMENT_COVER:
        case ELEMENT_ALBUM_PLAY: PreviewAlbum(); return;
        case ELEMENT_ADD_ALL: TapAddAll(); return;
        case ELEMENT_ALBUM_BASKET:
            if (DetailBasketFull() || !m_pAlbumRenderer || !m_pAlbumRenderer->GetBasketEnable()) {
                return;
            }
            ShowLoading();
            m_basketAddIndex = -1;
            RequestManager::ms_this->RequestAddToBasket(data.GetBasketID(), m_albumId, String(), -1, -1, -1);
            return;
        case ELEMENT_ARTIST:
            if (album == nullptr) {
                return;
            }
            if (album->strArtistId != data.GetCurrentArtistID()) {
                data.RemoveAllArtistAlbum();
                data.RemoveAllArtistTopTrack();
            }
            data.SetCurrentArtistID(album->strArtistId);
            data.SetCurrentArtistName(album->strArtistName);
            DetailOpen(FORM_TYPE_ARTIST_DETAIL);
            return;
        case ELEMENT_ALBUM_INFO:
            if (m_bFeatured) {
                data.SetCurrentAlbumID(m_albumId);
                DetailOpen(FORM_TYPE_ALBUM_INFO);
            }
            return;
        default: return;
    }
}

void AlbumDetailForm::TapAddAll() { DetailOpenWithRoom(FORM_TYPE_SELECT_MY_ALBUM); }

void AlbumDetailForm::TapTrackBasket(int index)
{
    const Track* track = DetailData().GetTrackUnderAlbum(index);
    const AlbumDetailTrackBasketRenderer* basket = GetTrackBasketRenderer(index);
    if (DetailBasketFull() || track == nullptr || basket == nullptr || !basket->GetEnable()) {
        return;
    }
    ShowLoading();
    m_basketAddIndex = index;
    RequestManager::ms_this->RequestAddToBasket(DetailData().GetBasketID(), track->strReleaseId, track->strId, -1, -1,
                                                -1);
}

// Loading more.

void AlbumDetailForm::OnScrollEndReached(Kwd::Ui::Control&, Kwd::Ui::ScrollEndEvent type)
{
    if (type == Kwd::Ui::SCROLL_END_EVENT_END_BOTTOM && !m_bLoadingMore && m_pList != nullptr) {
        PullMore();
    }
}

void AlbumDetailForm::PullMore()
{
    const int tracks = DetailTrackCount();
    const int similar = DetailSimilarCount();
    RequestManager& requests = *RequestManager::ms_this;
    if (tracks < DetailData().GetTrackUnderAlbumTotal()) {
        m_bLoadingSimilar = false;
        if (m_pList->GetItemCountAt(GROUP_TRACKS) == tracks) {
            m_pList->RefreshList(GROUP_TRACKS, tracks, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
        }
        StartLoadingTimer();
        m_bLoadingMore = true;
        requests.RequestTrackUnderAlbum(m_albumId, ++m_trackPage, -1);
    } else if (similar < DetailData().GetSimilarAlbumTotal() && similar < kMaxSimilarAlbums) {
        m_bLoadingSimilar = true;
        if (m_pList->GetItemCountAt(GROUP_SIMILAR) == similar) {
            m_pList->RefreshList(GROUP_SIMILAR, similar, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
        }
        StartLoadingTimer();
        m_bLoadingMore = true;
        requests.RequestSimilarAlbum(m_albumId, ++m_similarPage);
    }
}

void AlbumDetailForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    if (m_loadingTimer.Is(timer)) {
        const int group = m_bLoadingSimilar ? GROUP_SIMILAR : GROUP_TRACKS;
        const int at = m_bLoadingSimilar ? DetailSimilarCount() : DetailTrackCount();
        if (m_pList != nullptr && at < m_pList->GetItemCountAt(group)) {
            m_pList->RefreshList(group, at, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
        }
        timer.Start(kLoadingTimerMs);
        return;
    }
    const MusicPlayer& player = *MusicPlayer::ms_this;
    const MusicPlayerState state = player.GetPlayerState();
    if (!player.m_bPreviewMode ||
        (state != E_PLAYER_STATE_PLAYING && state != E_PLAYER_STATE_CONNECTING && state != E_PLAYER_STATE_BUFFERING)) {
        return;
    }
    const int row = TrackOf(player.GetNowMP3Info());
    AlbumDetailTrackRenderer* progress = ProgressOf(row);
    if (progress == nullptr) {
        return;
    }
    AlbumDetailTrackRenderer& renderer = *progress;
    if (renderer.GetPosition() >= renderer.GetDuration() && renderer.GetDuration() > 0) {
        return;
    }
    renderer.SetBuffering(player.m_bufferingPercent);
    renderer.SetPosition(static_cast<int>(player.GetPosition()));
    renderer.SetDuration(static_cast<int>(player.GetDuration()));
    RefreshTrack(row);
    timer.Start(kPlayTimerMs);
}

// Replies.

void AlbumDetailForm::ShowList()
{
    StoreFormParts::CloseProgress(kLoadingPopup);
    m_bLoadingMore = false;
    StopLoadingTimer();
    if (m_pList != nullptr) {
        m_pList->UpdateList();
    }
    Invalidate(true);
}

void AlbumDetailForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, kAlbumDetailLog, "Request completed -> request type: %d", static_cast<int>(type));
    switch (type) {
        case REQUEST_IMAGE:
            if (data != nullptr && data->iIndex < 0) {
                RefreshHeader();
            } else if (data != nullptr && m_pList != nullptr && data->iIndex < m_pList->GetItemCountAt(GROUP_SIMILAR)) {
                m_pList->RefreshList(GROUP_SIMILAR, data->iIndex, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
            }
            return;
        case REQUEST_ALBUM: {
            if (!m_bWaitingForTracks) {
                StoreFormParts::CloseProgress(kLoadingPopup);
            }
            const Album* album = DetailData().GetAlbum(m_albumId);
            if (album == nullptr) {
                return;
            }
            m_pHeader->SetTitleText(album->strTitle);
            m_pHeader->Invalidate(false);
            if (DetailCoverOf(*album) == nullptr) {
                RequestManager::ms_this->RequestImage(kDetailCoverType, m_albumId, album->strImageSmall, false, -1, -1,
                                                      -1);
                return;
            }
            RefreshHeader();
            return;
        }
        case REQUEST_TRACK_UNDER_ALBUM:
            if (DetailTrackCount() > 0) {
                CatalogueBars::EnablePicks(m_pFooter, true);
                m_bWaitingForTracks = false;
                if (m_pendingMyAlbumIndex != -1) {
                    const int album = m_pendingMyAlbumIndex;
                    m_pendingMyAlbumIndex = -1;
                    AddTracksToSelectedMyAlbum(album);
                }
            }
            if (DetailTracksAllIn()) {
                // The popup stays up for the similar albums that follow.
                RequestManager::ms_this->RequestSimilarAlbum(m_albumId, m_similarPage);
                return;
            }
            ShowList();
            return;
        case REQUEST_SIMILAR_ALBUM:
            if (DetailSimilarCount() > 0) {
                CatalogueBars::EnablePicks(m_pFooter, true);
            }
            ShowList();
            RequestImage();
            return;
        case REQUEST_ADD_TO_BASKET:
            StoreFormParts::CloseProgress(kLoadingPopup);
            if (m_basketAddIndex < 0) {
                RefreshTracks();
            } else {
                RefreshTrack(m_basketAddIndex);
            }
            RefreshHeader();
            ShowNotification(StringTable::Text(L"STR_ADDED_TO_BASKET"), -1, 2000);
            return;
        default: return;
    }
}

void AlbumDetailForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    StoreFormParts::CloseProgress(kLoadingPopup);
    if (type == REQUEST_ALBUM || type == REQUEST_TRACK_UNDER_ALBUM) {
        // The album and its tracks are asked together: when both fail, one message and one step back.
        m_bErrorShown = !m_bErrorShown;
        if (m_bErrorShown) {
            // Back first: the box waits in a loop of its own, in which this form may go.
            BaseForm::OnRequestErrorOccurred(type, error, data);
            FormManager::ms_this->HistoryBack();
            ShowNetworkError();
            return;
        }
    } else if (type == REQUEST_ADD_TO_BASKET || type == REQUEST_SIMILAR_ALBUM || error == REQUEST_ERROR_FAILED) {
        ShowNetworkError();
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The player.

void AlbumDetailForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state)
{
    if (m_pHeader == nullptr) {
        return;
    }
    if (type == E_PLAYER_TYPE_BASIC) {
        StoreFormParts::FollowPlayerButton(m_pHeader, type, state, ACTION_PLAYER);
        return;
    }
    FollowPreviewState(info, state);
}

// The album into a user album.

void AlbumDetailForm::OnHistoryBack(const HistoryFormData* record)
{
    FormManager* forms = FormManager::ms_this;
    if (record == nullptr || forms == nullptr || forms->m_selectedMyAlbumIndex == -1) {
        return;
    }
    const int album = forms->m_selectedMyAlbumIndex;
    forms->m_selectedMyAlbumIndex = -1;
    if (m_bWaitingForTracks) {
        m_pendingMyAlbumIndex = album;
    } else {
        AddTracksToSelectedMyAlbum(album);
    }
}

void AlbumDetailForm::AddTracksToSelectedMyAlbum(int myAlbumIndex)
{
    // The loaded tracks, not the rows shown: a choice made while they loaded comes here before the
    // list is rebuilt, and would add nothing under a confirmation.
    const int shown = DetailTrackCount();
    if (MyAlbumFill::TellWhenOverLimit(shown)) {
        StoreFormParts::CloseProgress(kLoadingPopup);
        return;
    }
    std::vector<StreamingMp3AddInfo> tracks;
    for (int i = 0; i < shown; ++i) {
        if (const Track* track = DetailData().GetTrackUnderAlbum(i)) {
            tracks.push_back(StoreFormParts::PreviewInfoOf(*track));
        }
    }
    String tooltip;
    // A failed write is told by its box and leaves no confirmation.
    if (MyAlbumFill::AddAndSave(myAlbumIndex, tracks, tooltip)) {
        ShowNotification(tooltip, -1, 2000);
    } else {
        StoreFormParts::CloseProgress(kLoadingPopup);
    }
}
