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
constexpr int kDetailHeaderHeight = 193;
constexpr int kDetailRowHeight = 100;
constexpr int kDetailBasketLimit = 400;
constexpr int kDetailErrorBoxMs = 3000;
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

AlbumDetailForm::~AlbumDetailForm() { Unregister(); }

void AlbumDetailForm::Unregister()
{
    if (m_bRegistered) {
        StoreFormParts::StopListening(*this, *this, kAlbumDetailTypes);
        m_bRegistered = false;
    }
}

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
    StoreFormParts::Listen(*this, *this, kAlbumDetailTypes);
    m_bRegistered = true;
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
    Unregister();
    StopPlayTimer();
    StopLoadingTimer();
    if (MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->StopPreview();
    }
    // The rows point at the renderers: the list goes first.
    if (m_pList != nullptr) {
        RemoveControl(*m_pList);
        m_pList = nullptr;
    }
    m_pAlbumRenderer.reset();
    m_pAlbumPlayRenderer.reset();
    m_trackRenderers.clear();
    m_trackPlayRenderers.clear();
    m_trackBasketRenderers.clear();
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

bool AlbumDetailForm::DeleteGroupItem(int, Kwd::Ui::Controls::GroupItem* item, int)
{
    delete item;
    return true;
}

bool AlbumDetailForm::DeleteItem(int, int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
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
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kDetailHeaderHeight),
                    Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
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
    item->AddElement(Rectangle(0, 0, itemWidth, kDetailHeaderHeight), ELEMENT_ALBUM, *m_pAlbumRenderer);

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

    const MusicPlayer& player = *MusicPlayer::ms_this;
    if (!m_pAlbumPlayRenderer) {
        m_pAlbumPlayRenderer = std::make_unique<AlbumPlayRenderer>();
    } else if (!m_bAlbumPreview) {
        m_pAlbumPlayRenderer->SetState(0);
    } else if (player.m_bPreviewMode) {
        const MusicPlayerState state = player.GetPlayerState();
        m_pAlbumPlayRenderer->SetState(state == E_PLAYER_STATE_STOPPED ? 0 : state == E_PLAYER_STATE_PAUSED ? 2 : 1);
    }
    item->AddElement(Rectangle(28, 26, 56, 56), ELEMENT_ALBUM_PLAY, *m_pAlbumPlayRenderer);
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
    const auto slot = static_cast<std::size_t>(index);
    const bool reuse = slot < m_trackRenderers.size();
    if (!reuse) {
        // The list builds its rows from the top, so each new slot is the next one.
        if (slot != m_trackRenderers.size()) {
            return nullptr;
        }
        m_trackRenderers.push_back(std::make_unique<AlbumDetailTrackRenderer>());
        m_trackPlayRenderers.push_back(std::make_unique<AlbumDetailTrackPlayRenderer>());
        m_trackBasketRenderers.push_back(std::make_unique<AlbumDetailTrackBasketRenderer>());
    }
    AlbumDetailTrackRenderer& progress = *m_trackRenderers[slot];
    AlbumDetailTrackPlayRenderer& play = *m_trackPlayRenderers[slot];
    AlbumDetailTrackBasketRenderer& basket = *m_trackBasketRenderers[slot];
    if (!track->strFormattedPrice.IsEmpty()) {
        basket.SetPrice(track->strFormattedPrice);
    }
    const MusicPlayer& player = *MusicPlayer::ms_this;
    const MP3Info* now = player.GetNowMP3Info();
    const MusicPlayerState state = player.GetPlayerState();
    if (now == nullptr || now->trackId != track->strId || (player.m_bPreviewMode && state == E_PLAYER_STATE_STOPPED)) {
        progress.SetPosition(0);
        progress.SetDuration(0);
        progress.SetBuffering(0);
        play.SetState(0);
        progress.SetPlay(false);
    } else if (!player.m_bPreviewMode) {
        progress.SetPlay(false);
    } else {
        const bool paused = state == E_PLAYER_STATE_PAUSED;
        play.SetState(paused ? 2 : 1);
        if (!reuse) {
            progress.SetBuffering(player.m_bufferingPercent);
            progress.SetPosition(static_cast<int>(player.GetPosition()));
            progress.SetDuration(static_cast<int>(player.GetDuration()));
            if (!paused) {
                StartPlayTimer();
            }
        }
        progress.SetPlay(true);
    }
    basket.SetEnable(DetailTrackForSale(*track, DetailData().IsAlbumInBasket(m_albumId)));

    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kDetailRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    const Color title =
        track->strId == m_currentTrackId ? kDetailHighlight : Color(Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT);
    item->AddElement(Rectangle(0, 0, itemWidth, kDetailRowHeight), ELEMENT_TRACK, progress);
    item->AddElement(Rectangle(12, 35, 29, 29), ELEMENT_TRACK_PLAY, play);
    item->AddElement(Rectangle(itemWidth - 82, 0, 82, kDetailRowHeight), ELEMENT_TRACK_BASKET, basket);
    item->AddElement(Rectangle(51, 0, 347, kDetailRowHeight), ELEMENT_TITLE, track->strTitle, 38, title, title, title,
                     !progress.GetPlay());
    item->SetElementSelectionEnabled(ELEMENT_TRACK_PLAY, true);
    item->SetElementSelectionEnabled(ELEMENT_TRACK_BASKET, true);
    return item.release();
}

Kwd::Ui::Controls::ListItemBase* AlbumDetailForm::CreateSimilarItem(int index, int itemWidth)
{
    const Album* album = DetailData().GetSimilarAlbum(index);
    if (album == nullptr) {
        return nullptr;
    }
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kDetailRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    AddAlbumRowElements(*item, *album, ELEMENT_COVER, ELEMENT_TITLE, ELEMENT_ARTIST_NAME);
    return item.release();
}

Kwd::Ui::Controls::ListItemBase* AlbumDetailForm::CreateLoadingItem(int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, kDetailRowHeight), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    AddLoadingElements(*item, m_pLoadingRenderer,
                       StringTable::Text(m_bLoadingSimilar ? L"STR_LOADING_ALBUMS" : L"STR_LOADING_TRACKS"),
                       ELEMENT_LOADING_TEXT, ELEMENT_LOADING_ANIMATION);
    return item.release();
}

template <typename Renderer>
static const Renderer* DetailRendererAt(const std::vector<std::unique_ptr<Renderer>>& list, int track)
{
    return track >= 0 && track < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(track)].get() : nullptr;
}

const AlbumDetailTrackPlayRenderer* AlbumDetailForm::GetTrackPlayRenderer(int track) const
{
    return DetailRendererAt(m_trackPlayRenderers, track);
}

const AlbumDetailTrackRenderer* AlbumDetailForm::GetTrackRenderer(int track) const
{
    return DetailRendererAt(m_trackRenderers, track);
}

const AlbumDetailTrackBasketRenderer* AlbumDetailForm::GetTrackBasketRenderer(int track) const
{
    return DetailRendererAt(m_trackBasketRenderers, track);
}

void AlbumDetailForm::RefreshHeader()
{
    if (m_pList != nullptr) {
        m_pList->RefreshList(GROUP_HEADER, 0, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void AlbumDetailForm::RefreshTrack(int track)
{
    if (m_pList != nullptr && track >= 0 && track < m_pList->GetItemCountAt(GROUP_TRACKS)) {
        m_pList->RefreshList(GROUP_TRACKS, track, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void AlbumDetailForm::RefreshTracks()
{
    for (int i = 0; i < DetailTrackCount(); ++i) {
        RefreshTrack(i);
    }
}

int AlbumDetailForm::TrackOf(const MP3Info* info) const
{
    for (int i = 0; info != nullptr && i < DetailTrackCount(); ++i) {
        if (DetailData().GetTrackIDUnderAlbum(i) == info->trackId) {
            return i;
        }
    }
    return -1;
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
        TapTrackPreview(itemIndex);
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
        case ELEMENT_ALBUM_PLAY: TapAlbumPreview(); return;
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

void AlbumDetailForm::TapAlbumPreview()
{
    if (!m_pAlbumPlayRenderer) {
        return;
    }
    MusicPlayer& player = *MusicPlayer::ms_this;
    m_bAlbumPreview = true;
    switch (m_pAlbumPlayRenderer->GetState()) {
        case 0:
            player.RemoveAllPreviewPlaylist();
            for (int i = 0; i < DetailTrackCount(); ++i) {
                if (const Track* track = DetailData().GetTrackUnderAlbum(i)) {
                    player.AddStreamingMp3InfoToPreviewPlaylist(StoreFormParts::PreviewInfoOf(*track), -1);
                }
            }
            player.PlayPreview();
            StartPlayTimer();
            break;
        case 1:
            if (player.m_bPreviewMode && player.GetPlayerState() == E_PLAYER_STATE_PLAYING) {
                player.Pause();
                StopPlayTimer();
            }
            break;
        case 2:
            player.Play();
            StartPlayTimer();
            break;
        default: break;
    }
    RefreshTracks();
    RefreshHeader();
}

void AlbumDetailForm::TapTrackPreview(int index)
{
    const Track* track = DetailData().GetTrackUnderAlbum(index);
    const AlbumDetailTrackPlayRenderer* play = GetTrackPlayRenderer(index);
    if (track == nullptr || play == nullptr || GetTrackRenderer(index) == nullptr) {
        return;
    }
    MusicPlayer& player = *MusicPlayer::ms_this;
    m_bAlbumPreview = false;
    const bool headerShown = m_pAlbumPlayRenderer && m_pAlbumPlayRenderer->GetState() != 0;
    switch (play->GetState()) {
        case 0:
            player.RemoveAllPreviewPlaylist();
            player.AddStreamingMp3InfoToPreviewPlaylist(StoreFormParts::PreviewInfoOf(*track), -1);
            player.PlayPreview();
            RefreshHeader();
            RefreshTracks();
            StartPlayTimer();
            return;
        case 1:
            // A clip still asked for or fetched cannot be paused yet.
            if (!player.m_bPreviewMode || player.GetPlayerState() != E_PLAYER_STATE_PLAYING) {
                return;
            }
            player.Pause();
            StopPlayTimer();
            break;
        case 2:
            player.Play();
            StartPlayTimer();
            break;
        default: return;
    }
    if (headerShown) {
        RefreshHeader();
    }
    RefreshTrack(index);
}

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
    if (row < 0 || row >= static_cast<int>(m_trackRenderers.size())) {
        return;
    }
    AlbumDetailTrackRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(row)];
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
    if (info != nullptr && TrackOf(info) >= 0) {
        if (state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        } else if (state == E_PLAYER_STATE_PAUSED) {
            StopPlayTimer();
        }
        if ((state == E_PLAYER_STATE_PLAYING || state == E_PLAYER_STATE_PAUSED) && m_bAlbumPreview) {
            RefreshHeader();
        }
    }
    RefreshTracks();
}

void AlbumDetailForm::OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent, long long,
                                                      long long)
{
    const int row = TrackOf(info);
    if (m_pHeader != nullptr && type == E_PLAYER_TYPE_PREVIEW && row >= 0 &&
        row < static_cast<int>(m_trackRenderers.size())) {
        m_trackRenderers[static_cast<std::size_t>(row)]->SetBuffering(percent);
        RefreshTrack(row);
    }
}

void AlbumDetailForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info)
{
    const int row = TrackOf(info);
    if (m_pHeader != nullptr && type == E_PLAYER_TYPE_PREVIEW && row >= 0 &&
        row < static_cast<int>(m_trackRenderers.size())) {
        AlbumDetailTrackRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(row)];
        renderer.SetDuration(static_cast<int>(MusicPlayer::ms_this->GetDuration()));
        renderer.SetBuffering(100);
        RefreshTrack(row);
    }
}

void AlbumDetailForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* info)
{
    if (m_pHeader == nullptr) {
        return;
    }
    const int row = TrackOf(info);
    const MusicPlayer& player = *MusicPlayer::ms_this;
    if (row >= 0 && row < static_cast<int>(m_trackRenderers.size())) {
        AlbumDetailTrackRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(row)];
        renderer.SetBuffering(player.m_bufferingPercent);
        renderer.SetPosition(static_cast<int>(player.GetDuration()));
        renderer.SetDuration(static_cast<int>(player.GetDuration()));
        RefreshTrack(row);
    }
    RefreshHeader();
    StartPlayTimer();
}

void AlbumDetailForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* info, Kwd::result r)
{
    MUSIC_LOG(LOGTYPE_INFO, kAlbumDetailLog, "OnPlayerOpenFileErrorOccurred");
    StopPlayTimer();
    const int row = TrackOf(info);
    if (m_pHeader == nullptr || row < 0) {
        return;
    }
    StoreFormParts::ShowBox(StringTable::Text(StoreFormParts::PreviewErrorTextId(r)), kDetailErrorBoxMs);
    MusicPlayer& player = *MusicPlayer::ms_this;
    if (player.GetMaxIndexNum() != 1) {
        StartPlayTimer();
        if (!player.PlayNextMusic()) {
            StopPlayTimer();
        }
    }
    if (row < static_cast<int>(m_trackRenderers.size())) {
        AlbumDetailTrackRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(row)];
        renderer.SetBuffering(0);
        renderer.SetPosition(0);
        renderer.SetDuration(0);
    }
    RefreshTrack(row);
    RefreshHeader();
}

void AlbumDetailForm::OnPlayerEndOfPlaylist(MusicPlayerType type, PlaylistType playlist)
{
    if (m_pHeader != nullptr && type == E_PLAYER_TYPE_PREVIEW && playlist == PlaylistType(0)) {
        m_bAlbumPreview = false;
        RefreshHeader();
    }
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
