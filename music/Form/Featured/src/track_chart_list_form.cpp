#include "music/form/track_chart_list_form.h"

#include "kwd/graphics/canvas.h"
#include "kwd/system/system_time.h"
#include "kwd/ui/controls/list_item.h"
#include "kwd/ui/controls/system_colors.h"
#include "music/control/simple_popup.h"
#include "music/data/data_manager.h"
#include "music/form/all_tracks_form.h"
#include "music/form/catalogue_bars.h"
#include "music/form/chart_day.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr ImageType kTrackCoverType = static_cast<ImageType>(4);
constexpr int kBasketLimit = 400;
constexpr int kPreviewErrorBoxMs = 3000;
const Color kTrackArtistGrey(187, 187, 187, 255);
const Color kTrackPressedWhite(255, 255, 255, 255);

Bitmap* TrackCover(const Track& track)
{
    return ResManager::ms_this != nullptr && !track.strBitmapIdSmall.IsEmpty()
               ? ResManager::ms_this->GetNetBitmap(track.strBitmapIdSmall)
               : nullptr;
}

bool BasketTakesTrack(const Track& track)
{
    const DataManager& data = *DataManager::ms_this;
    if (data.IsAlbumInBasket(track.strReleaseId) || data.IsTrackInBasket(track.strId)) {
        return false;
    }
    return track.strFormattedPrice != String(L"N/A") && track.fPrice != 0.0f;
}

template <typename Renderer>
const Renderer* At(const std::vector<std::unique_ptr<Renderer>>& list, int row)
{
    return row >= 0 && row < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(row)].get() : nullptr;
}

}  // namespace

TrackChartListForm::~TrackChartListForm() = default;

Kwd::result TrackChartListForm::OnInitializing()
{
    const Kwd::result base = BaseForm::OnInitializing();
    if (IsFailed(base)) {
        return base;
    }
    const RequestType types[] = {REQUEST_IMAGE, m_family.listType, REQUEST_TRACK_PRICE, REQUEST_ADD_TO_BASKET};
    m_listening.Start(types);
    if (!InitializeHeader()) {
        return Kwd::E_FAILURE;
    }
    InitializeFooter();
    auto list = std::make_unique<Kwd::Ui::Controls::ListView>();
    if (IsFailed(list->Construct(Rectangle(0, 0, 480, 582), true, false))) {
        return Kwd::E_FAILURE;
    }
    list->SetItemProvider(*this);
    if (const Bitmap* empty = StoreFormParts::Picture(L"RES_COMMON_IMAGE_NO_ITEMS_MUSIC")) {
        list->SetBitmapOfEmptyList(empty);
    }
    list->SetTextColorOfEmptyList(Color(107, 107, 107, 255));
    list->SetTextOfEmptyList(StringTable::Text(L"STR_MUSIC_NO_TRACKS"));
    list->AddListViewItemEventListener(*this);
    if (IsFailed(AddControl(*list))) {
        return Kwd::E_FAILURE;
    }
    m_pListView = list.release();
    if (ListCount() == 0) {
        ShowLoading();
        StartList();
    } else {
        ShowList();
    }
    StoreFormParts::ShowTooltip(*this);
    return Kwd::E_SUCCESS;
}

bool TrackChartListForm::InitializeHeader()
{
    m_pHeader = GetHeader();
    return CatalogueBars::InitializeHeader(m_pHeader, Title(), m_family.playerAction, m_family.basketAction, *this);
}

void TrackChartListForm::InitializeFooter()
{
    m_pFooter = GetFooter();
    CatalogueBars::InitializeFooter(m_pFooter, m_family.footer, *this, *this);
}

Kwd::result TrackChartListForm::OnTerminating()
{
    m_listening.Stop();
    // The rows point at the renderers: the list goes first.
    if (m_pListView != nullptr) {
        RemoveControl(*m_pListView);
        m_pListView = nullptr;
    }
    m_rowRenderers.clear();
    m_basketRenderers.clear();
    m_playRenderers.clear();
    StopPlayTimer();
    if (MusicPlayer::ms_this != nullptr) {
        MusicPlayer::ms_this->StopPreview();
    }
    return BaseForm::OnTerminating();
}

Kwd::result TrackChartListForm::OnDraw() { return StoreFormParts::DrawPartnerBar(*this); }

void TrackChartListForm::ShowList()
{
    if (m_pFooter != nullptr && ListCount() > 0) {
        CatalogueBars::EnablePicks(m_pFooter, true);
        m_pFooter->Invalidate(false);
    }
    if (m_pListView != nullptr) {
        m_pListView->UpdateList();
    }
    Invalidate(true);
    RequestImage();
    RequestPrice();
}

const Track* TrackChartListForm::TrackAt(int index) const
{
    const String id = index >= 0 && index < ListCount() ? TrackIdAt(index) : String();
    return DataManager::ms_this != nullptr && !id.IsEmpty() ? DataManager::ms_this->GetTrack(id) : nullptr;
}

int TrackChartListForm::RowOf(const MP3Info* info) const
{
    for (int row = 0; info != nullptr && row < ListCount(); ++row) {
        if (TrackIdAt(row) == info->trackId) {
            return row;
        }
    }
    return -1;
}

void TrackChartListForm::RequestImage()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < ListCount(); ++i) {
        const Track* track = TrackAt(i);
        if (track != nullptr && TrackCover(*track) == nullptr) {
            RequestManager::ms_this->RequestImage(kTrackCoverType, track->strId, track->strImageSmall, false, i, -1,
                                                  -1);
        }
    }
}

void TrackChartListForm::RequestPrice()
{
    for (int i = 0; RequestManager::ms_this != nullptr && i < ListCount(); ++i) {
        const Track* track = TrackAt(i);
        if (track != nullptr && track->fPrice == 0.0f) {
            RequestManager::ms_this->RequestTrackPrice(track->strReleaseId, track->strId, i, 1, -1, -1);
        }
    }
}

int TrackChartListForm::GetItemCount() { return ListCount() + ExtraRows(); }

const TopTracksBasketRenderer* TrackChartListForm::GetBasketRenderer(int row) const
{
    return At(m_basketRenderers, row);
}

const TopTracksPlayRenderer* TrackChartListForm::GetPlayRenderer(int row) const { return At(m_playRenderers, row); }

const TopTracksRenderer* TrackChartListForm::GetRowRenderer(int row) const { return At(m_rowRenderers, row); }

Kwd::Ui::Controls::ListItemBase* TrackChartListForm::CreateItem(int index, int itemWidth)
{
    if (index >= ListCount()) {
        return CreateExtraItem(index, itemWidth);
    }
    const Track* track = TrackAt(index);
    if (track == nullptr) {
        return nullptr;
    }
    // One set of renderers per row for the form's life, made as the list fills from the top.
    if (index >= static_cast<int>(m_rowRenderers.size())) {
        if (index != static_cast<int>(m_rowRenderers.size())) {
            return nullptr;
        }
        m_rowRenderers.push_back(std::make_unique<TopTracksRenderer>());
        m_rowRenderers.back()->SetAlbumBitmap(StoreFormParts::Picture(L"RES_COMMON_IMAGE_LOADING_SMALL"));
        m_playRenderers.push_back(std::make_unique<TopTracksPlayRenderer>());
        m_basketRenderers.push_back(std::make_unique<TopTracksBasketRenderer>());
        m_basketRenderers.back()->SetEnable(false);
    }
    const auto at = static_cast<std::size_t>(index);
    TopTracksRenderer& row = *m_rowRenderers[at];
    TopTracksPlayRenderer& play = *m_playRenderers[at];
    TopTracksBasketRenderer& basket = *m_basketRenderers[at];
    if (Bitmap* cover = TrackCover(*track)) {
        row.SetAlbumBitmap(cover);
    }
    if (!track->strFormattedPrice.IsEmpty()) {
        basket.SetPrice(track->strFormattedPrice);
    }
    const MusicPlayer& player = *MusicPlayer::ms_this;
    const MP3Info* now = player.GetNowMP3Info();
    const bool current = now != nullptr && now->trackId == track->strId;
    if (!current || (player.m_bPreviewMode && player.GetPlayerState() == E_PLAYER_STATE_STOPPED)) {
        row.SetBuffering(0);
        row.SetPosition(0);
        row.SetDuration(0);
        play.SetState(0);
        row.SetPlay(false);
    } else if (!player.m_bPreviewMode) {
        row.SetPlay(false);
    } else {
        play.SetState(player.GetPlayerState() == E_PLAYER_STATE_PAUSED ? 2 : 1);
        row.SetPlay(true);
    }
    basket.SetEnable(BasketTakesTrack(*track));

    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    const Elements& e = m_family.elements;
    const int raise = row.GetPlay() ? 5 : 0;
    const Color text = Kwd::Ui::Controls::SYSTEM_COLOR_LIST_ITEM_TEXT;
    item->AddElement(Rectangle(0, 0, itemWidth, 100), e.row, row);
    item->AddElement(Rectangle(28, 22, 56, 56), e.play, play);
    item->AddElement(Rectangle(itemWidth - 82, 0, 82, 100), e.basket, basket);
    item->AddElement(Rectangle(114, 8 - raise, 284, 44), e.title, track->strTitle, 38, text, kTrackPressedWhite, text,
                     !row.GetPlay());
    item->AddElement(Rectangle(114, 52 - raise, 284, 30), e.artist, track->strArtistName, 30, kTrackArtistGrey,
                     kTrackPressedWhite, kTrackArtistGrey, !row.GetPlay());
    item->SetElementSelectionEnabled(e.play, true);
    item->SetElementSelectionEnabled(e.basket, true);
    return item.release();
}

bool TrackChartListForm::DeleteItem(int, Kwd::Ui::Controls::ListItemBase* item, int)
{
    delete item;
    return true;
}

void TrackChartListForm::RefreshRow(int row)
{
    if (m_pListView != nullptr && row >= 0 && row < m_pListView->GetItemCount()) {
        m_pListView->RefreshList(row, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_MODIFY);
    }
}

void TrackChartListForm::RefreshAllRows()
{
    for (int row = 0; row < ListCount(); ++row) {
        RefreshRow(row);
    }
}

void TrackChartListForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView&, int index, int elementId,
                                                    Kwd::Ui::Controls::ListItemStatus)
{
    const Track* track = TrackAt(index);
    if (track == nullptr) {
        return;
    }
    if (elementId == m_family.elements.basket) {
        TapBasket(index, *track);
    } else {
        if (GetPlayRenderer(index) == nullptr) {
            return;
        }
        TapPreview(index, *track);
    }
    Invalidate(true);
}

void TrackChartListForm::TapBasket(int index, const Track& track)
{
    if (DataManager::ms_this->GetBasketItemCount() >= kBasketLimit) {
        LibraryBasket::TellWhenFull(kBasketLimit);
        return;
    }
    const TopTracksBasketRenderer* basket = GetBasketRenderer(index);
    if (basket == nullptr || !basket->GetEnable() || RequestManager::ms_this == nullptr) {
        return;
    }
    ShowLoading();
    m_iBasketRow = index;
    RequestManager::ms_this->RequestAddToBasket(DataManager::ms_this->GetBasketID(), track.strReleaseId, track.strId,
                                                -1, -1, -1);
}

void TrackChartListForm::TapPreview(int index, const Track& track)
{
    MusicPlayer& player = *MusicPlayer::ms_this;
    switch (GetPlayRenderer(index)->GetState()) {
        case 0:
            player.RemoveAllPreviewPlaylist();
            player.AddStreamingMp3InfoToPreviewPlaylist(StoreFormParts::PreviewInfoOf(track), -1);
            player.PlayPreview();
            RefreshRow(index);
            StartPlayTimer();
            break;
        case 1:
            // A clip still asked for or fetched cannot be paused yet.
            if (player.m_bPreviewMode && player.GetPlayerState() == E_PLAYER_STATE_PLAYING) {
                player.Pause();
                StopPlayTimer();
                RefreshRow(index);
            }
            break;
        case 2:
            player.Play();
            StartPlayTimer();
            RefreshRow(index);
            break;
        default: break;
    }
}

void TrackChartListForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    const StoreFormParts::FooterEntry* footer = m_family.footer;
    FormType type = FORM_TYPE_NONE;
    if (actionId == m_family.playerAction) {
        type = FORM_TYPE_PLAYER;
    } else if (actionId == m_family.basketAction) {
        type = FORM_TYPE_BASKET_LIST;
    } else if (actionId == footer[0].action) {
        type = FORM_TYPE_SEARCH;
    } else if (actionId == footer[1].action) {
        type = m_family.myAlbumPick;
    } else if (actionId == footer[2].action) {
        type = m_family.basketPick;
    }
    if (type != FORM_TYPE_NONE && FormManager::ms_this != nullptr) {
        FormManager::ms_this->SetCurrentForm(type, true, false);
    }
}

void TrackChartListForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, m_family.logTag, "Request completed -> request type: %d", static_cast<int>(type));
    if (type == m_family.listType) {
        SimplePopup::ClosePopup();
        OnListArrived();
        ShowList();
    } else if ((type == REQUEST_IMAGE || type == REQUEST_TRACK_PRICE) && data != nullptr) {
        RefreshRow(data->iIndex);
    } else if (type == REQUEST_ADD_TO_BASKET) {
        SimplePopup::ClosePopup();
        RefreshRow(m_iBasketRow);
        ShowNotification(StringTable::Text(L"STR_ADDED_TO_BASKET"), -1, 2000);
    }
}

void TrackChartListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, m_family.logTag, "Request error occurred -> request type: %d", static_cast<int>(type));
    if (type == m_family.listType) {
        OnListError(error);
    } else {
        SimplePopup::ClosePopup();
        if (type == REQUEST_TRACK_PRICE) {
            MUSIC_LOG(LOGTYPE_INFO, m_family.logTag, "Failed to request track price !!");
        } else if (type == REQUEST_ADD_TO_BASKET) {
            ShowNetworkError();
        }
    }
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

void TrackChartListForm::OnPlayerStateChanged(MusicPlayerType type, const MP3Info*, MusicPlayerState state)
{
    if (type == E_PLAYER_TYPE_BASIC) {
        if (m_pHeader == nullptr) {
            return;
        }
        if (state == E_PLAYER_STATE_STOPPED) {
            m_pHeader->RemoveButtonAt(Kwd::Ui::Controls::BUTTON_POSITION_LEFT);
        } else if (state == E_PLAYER_STATE_PLAYING && m_pHeader->GetItemCount() == 1) {
            StoreFormParts::SetPlayerButton(*m_pHeader, m_family.playerAction);
        }
        m_pHeader->Invalidate(false);
        return;
    }
    if (!RefreshOnlyOnPreviewState()) {
        if (state == E_PLAYER_STATE_PAUSED) {
            StopPlayTimer();
        } else if (state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        }
    }
    RefreshAllRows();
}

void TrackChartListForm::OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent,
                                                         long long, long long)
{
    const int row = RowOf(info);
    if (type == E_PLAYER_TYPE_PREVIEW && row >= 0 && row < static_cast<int>(m_rowRenderers.size())) {
        m_rowRenderers[static_cast<std::size_t>(row)]->SetBuffering(percent);
        RefreshRow(row);
    }
}

void TrackChartListForm::OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info)
{
    const int row = RowOf(info);
    if (type == E_PLAYER_TYPE_PREVIEW && row >= 0 && row < static_cast<int>(m_rowRenderers.size())) {
        TopTracksRenderer& renderer = *m_rowRenderers[static_cast<std::size_t>(row)];
        renderer.SetDuration(static_cast<int>(MusicPlayer::ms_this->GetDuration()));
        renderer.SetBuffering(100);
        RefreshRow(row);
    }
}

void TrackChartListForm::OnPlayerEndOfClip(MusicPlayerType, const MP3Info* info)
{
    const int row = RowOf(info);
    const MusicPlayer& player = *MusicPlayer::ms_this;
    if (row >= 0 && row < static_cast<int>(m_rowRenderers.size()) && GetPlayRenderer(row) != nullptr) {
        TopTracksRenderer& renderer = *m_rowRenderers[static_cast<std::size_t>(row)];
        renderer.SetBuffering(player.m_bufferingPercent);
        renderer.SetPosition(static_cast<int>(player.GetDuration()));
        renderer.SetDuration(static_cast<int>(player.GetDuration()));
        RefreshRow(row);
    }
    StopPlayTimer();
}

void TrackChartListForm::OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info* info, Kwd::result r)
{
    const int row = RowOf(info);
    if (row < 0 || TrackAt(row) == nullptr) {
        return;
    }
    StopPlayTimer();
    StoreFormParts::ShowBox(StringTable::Text(StoreFormParts::PreviewErrorTextId(r)), kPreviewErrorBoxMs);
    if (row < static_cast<int>(m_rowRenderers.size())) {
        TopTracksRenderer& renderer = *m_rowRenderers[static_cast<std::size_t>(row)];
        renderer.SetBuffering(0);
        renderer.SetPosition(0);
        renderer.SetDuration(0);
    }
    RefreshRow(row);
}

void TrackChartListForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    MUSIC_LOG(LOGTYPE_INFO, m_family.logTag, "timer started");
    const MusicPlayer& player = *MusicPlayer::ms_this;
    if (!player.m_bPreviewMode) {
        return;
    }
    const MusicPlayerState state = player.GetPlayerState();
    if (state == E_PLAYER_STATE_STOPPED) {
        if (!RefreshOnlyOnPreviewState()) {
            RefreshAllRows();
        }
        return;
    }
    if (state != E_PLAYER_STATE_PLAYING && state != E_PLAYER_STATE_CONNECTING && state != E_PLAYER_STATE_BUFFERING) {
        return;
    }
    const int row = RowOf(player.GetNowMP3Info());
    if (row < 0 || row >= static_cast<int>(m_rowRenderers.size()) || GetPlayRenderer(row) == nullptr) {
        return;
    }
    const long long position = player.GetPosition();
    const long long duration = player.GetDuration();
    if (position >= duration) {
        return;
    }
    TopTracksRenderer& renderer = *m_rowRenderers[static_cast<std::size_t>(row)];
    renderer.SetBuffering(player.m_bufferingPercent);
    renderer.SetPosition(static_cast<int>(position));
    renderer.SetDuration(static_cast<int>(duration));
    RefreshRow(row);
    timer.Start(kPlayTimerMs);
}

// The weekly chart.

namespace {

const TrackChartListForm::Family kTopTracksFamily = {
    "TopTracksForm",
    REQUEST_TOP_TRACK,
    100,
    101,
    {{200, L"STR_SEARCH"}, {201, L"STR_ADD_TO_PLAYLIST_ABB"}, {202, L"STR_ADD_TO_BASKET_ABB"}},
    9,
    10,
    {300, 301, 302, 303, 304}};

const TrackChartListForm::Family kArtistTopTracksFamily = {
    "ArtistTopTrackForm",
    REQUEST_ARTIST_TOP_TRACK,
    100,
    110,
    {{220, L"STR_SEARCH"}, {200, L"STR_ADD_TO_PLAYLIST_ABB"}, {210, L"STR_ADD_TO_BASKET_ABB"}},
    32,
    33,
    {300, 310, 320, 330, 340}};

}  // namespace

TopTracksForm::TopTracksForm() : TrackChartListForm(kTopTracksFamily) {}

int TopTracksForm::ListCount() const
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetTopTrackCount() : 0;
}

String TopTracksForm::TrackIdAt(int index) const { return DataManager::ms_this->GetTopTrackID(index); }

String TopTracksForm::Title() const { return StringTable::Text(L"STR_TOP_TRACKS"); }

void TopTracksForm::StartList()
{
    Kwd::System::SystemTime::GetCurrentTime(Kwd::System::UTC_TIME, m_chartDate);
    m_iRetryCount = 0;
    SendChartRequest();
}

void TopTracksForm::SendChartRequest()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestTopTrack(ChartDayText(m_chartDate));
    }
}

void TopTracksForm::OnListError(RequestError error)
{
    DataManager& data = *DataManager::ms_this;
    if (data.GetErrorCode() != String(L"1003")) {
        SimplePopup::ClosePopup();
        if (error == REQUEST_ERROR_FAILED) {
            ShowNetworkError();
        }
        return;
    }
    data.SetErrorCode(String());
    data.SetErrorMessage(String());
    if (m_iRetryCount == kMaxRetries) {
        SimplePopup::ClosePopup();
        StoreFormParts::ShowBox(StringTable::Text(L"STR_TIME_SET_MSG"), 0);
        return;
    }
    // No chart for the date yet: the day before, under the same popup.
    ++m_iRetryCount;
    m_chartDate.AddDays(-1);
    SendChartRequest();
}

// The artist's top tracks.

ArtistTopTracksForm::ArtistTopTracksForm() : TrackChartListForm(kArtistTopTracksFamily) {}

Kwd::result ArtistTopTracksForm::OnInitializing()
{
    // The pages an earlier screen of this artist fetched are held: the next one follows them.
    const int held = ListCount();
    m_iPage = held > 0 ? (held + kPageSize - 1) / kPageSize : 1;
    const Kwd::result result = TrackChartListForm::OnInitializing();
    if (IsFailed(result)) {
        return result;
    }
    if (GetHeader() == nullptr || GetFooter() == nullptr) {
        return Kwd::E_FAILURE;
    }
    m_pListView->AddScrollEventListener(*this);
    return Kwd::E_SUCCESS;
}

Kwd::result ArtistTopTracksForm::OnTerminating()
{
    StopLoadingTimer();
    const Kwd::result result = TrackChartListForm::OnTerminating();
    m_pLoadingRenderer.reset();
    return result;
}

HistoryFormData* ArtistTopTracksForm::CreateFormData() const
{
    auto* record = new HistoryFormData();
    if (DataManager::ms_this != nullptr) {
        record->artistId = DataManager::ms_this->GetCurrentArtistID();
        record->artistName = DataManager::ms_this->GetCurrentArtistName();
    }
    return record;
}

int ArtistTopTracksForm::ListCount() const
{
    return DataManager::ms_this != nullptr ? DataManager::ms_this->GetArtistTopTrackCount() : 0;
}

String ArtistTopTracksForm::TrackIdAt(int index) const { return DataManager::ms_this->GetArtistTopTrackID(index); }

String ArtistTopTracksForm::Title() const { return DataManager::ms_this->GetCurrentArtistName(); }

void ArtistTopTracksForm::StartList()
{
    m_iPage = 1;
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestArtistTopTrack(DataManager::ms_this->GetCurrentArtistID(), m_iPage);
    }
}

void ArtistTopTracksForm::OnScrollEndReached(Kwd::Ui::Control&, Kwd::Ui::ScrollEndEvent type)
{
    if (type != Kwd::Ui::SCROLL_END_EVENT_END_BOTTOM || m_bLoadingMore || m_pListView == nullptr ||
        RequestManager::ms_this == nullptr) {
        return;
    }
    const int count = m_pListView->GetItemCount();
    const int total = DataManager::ms_this->GetArtistTopTrackTotal();
    if (count >= kMaxRows || count >= total) {
        return;
    }
    m_bLoadingMore = true;
    m_pListView->RefreshList(count, Kwd::Ui::Controls::LIST_REFRESH_TYPE_ITEM_ADD);
    StartLoadingTimer();
    ++m_iPage;
    RequestManager::ms_this->RequestArtistTopTrack(DataManager::ms_this->GetCurrentArtistID(), m_iPage);
}

Kwd::Ui::Controls::ListItemBase* ArtistTopTracksForm::CreateExtraItem(int, int itemWidth)
{
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    AddLoadingElements(*item, m_pLoadingRenderer, StringTable::Text(L"STR_LOADING_TRACKS"), ELEMENT_LOADING_TEXT,
                       ELEMENT_LOADING_ANIMATION);
    return item.release();
}

void ArtistTopTracksForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    if (m_loadingTimer.Is(timer)) {
        RefreshRow(ListCount());
        timer.Start(kLoadingTimerMs);
        return;
    }
    TrackChartListForm::OnTimerExpired(timer);
}

void ArtistTopTracksForm::OnListArrived()
{
    m_bLoadingMore = false;
    StopLoadingTimer();
}

void ArtistTopTracksForm::OnListError(RequestError)
{
    SimplePopup::ClosePopup();
    m_bLoadingMore = false;
    StopLoadingTimer();
    ShowNetworkError();
    FormManager::ms_this->HistoryBackFrom(*this);
}
