#include "music/form/track_list_form.h"

#include "kwd/ui/controls/list_item.h"
#include "music/form/all_tracks_form.h"
#include "music/form/form_manager.h"
#include "music/request/request_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"

using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Rectangle;

namespace {

constexpr ImageType kTrackRowArt = ImageType(10);
constexpr int kPlayerAction = 100;
constexpr int kBasketAction = 101;

}  // namespace

TrackListForm::TrackListForm(const char* logTag, std::span<const RequestType> requests, const TrackRows& rows)
    : LibraryListForm(logTag, requests, true), m_rows(rows)
{}

bool TrackListForm::InitializeTrackHeader(const Kwd::Base::String& title)
{
    m_pHeader = GetHeader();
    return LibraryForm::InitializeHeader(m_pHeader, title, *this);
}

bool TrackListForm::MakeTrackList() { return MakeListView(Rectangle(0, 0, 480, 582)); }

void TrackListForm::ForgetRows()
{
    m_trackRenderers.clear();
    m_basketRenderers.clear();
    StopPlayTimer();
}

std::unique_ptr<AllTracksRenderer> TrackListForm::NewTrackRenderer() const
{
    return std::make_unique<AllTracksRenderer>();
}

AllTracksRenderer* TrackListForm::TrackRenderer(int row) const
{
    return row >= 0 && row < static_cast<int>(m_trackRenderers.size())
               ? m_trackRenderers[static_cast<std::size_t>(row)].get()
               : nullptr;
}

const RecentlyPlayedBasketRenderer* TrackListForm::GetBasketRenderer(int row) const
{
    return row >= 0 && row < static_cast<int>(m_basketRenderers.size())
               ? m_basketRenderers[static_cast<std::size_t>(row)].get()
               : nullptr;
}

void TrackListForm::RequestMissingArt()
{
    for (int row = 0; RequestManager::ms_this != nullptr && row < GetItemCount(); ++row) {
        const MP3Info* track = m_rows.trackAt(row);
        if (track != nullptr && m_rows.fromStore(*track) && LibraryForm::CachedArt(*track) == nullptr) {
            RequestManager::ms_this->RequestImage(kTrackRowArt, track->trackId, track->imageUrl1, false, row, -1, -1);
        }
    }
}

void TrackListForm::RequestMissingPrices()
{
    for (int row = 0; RequestManager::ms_this != nullptr && row < GetItemCount(); ++row) {
        const MP3Info* track = m_rows.trackAt(row);
        if (track != nullptr && m_rows.fromStore(*track) && track->formattedPrice.IsEmpty()) {
            RequestManager::ms_this->RequestTrackPrice(track->albumId, track->trackId, row, 1, -1, -1);
        }
    }
}

Kwd::Ui::Controls::ListItemBase* TrackListForm::CreateItem(int index, int itemWidth)
{
    const MP3Info* track = m_pListView != nullptr ? m_rows.trackAt(index) : nullptr;
    if (track == nullptr) {
        return nullptr;
    }
    while (static_cast<int>(m_trackRenderers.size()) <= index) {
        m_trackRenderers.push_back(NewTrackRenderer());
        m_basketRenderers.push_back(std::make_unique<RecentlyPlayedBasketRenderer>());
        const MP3Info* now = MusicPlayer::ms_this->GetNowMP3Info();
        const MP3Info* made = m_rows.trackAt(static_cast<int>(m_trackRenderers.size()) - 1);
        if (now != nullptr && made != nullptr && LibraryForm::SameTrack(*now, *made)) {
            StartPlayTimer();
        }
    }
    AllTracksRenderer& renderer = *m_trackRenderers[static_cast<std::size_t>(index)];
    RecentlyPlayedBasketRenderer& basket = *m_basketRenderers[static_cast<std::size_t>(index)];
    auto item = std::make_unique<Kwd::Ui::Controls::CustomItem>();
    item->Construct(Kwd::Graphics::Dimension(itemWidth, 100), Kwd::Ui::Controls::LIST_ANNEX_STYLE_NORMAL);
    renderer.SetAlbumBitmap(m_rows.artOf(*track));
    basket.SetPrice(track->formattedPrice);
    item->AddElement(Rectangle(0, 0, 480, 100), ELEMENT_TRACK, renderer);
    if (m_rows.fromStore(*track)) {
        basket.SetEnable(LibraryForm::BasketTakes(*track));
        item->AddElement(Rectangle(itemWidth - 82, 0, 82, 100), ELEMENT_BASKET, basket);
        item->SetElementSelectionEnabled(ELEMENT_BASKET, true);
    }
    LibraryForm::AddTrackLines(*item, renderer, *track, 284, ELEMENT_TITLE, ELEMENT_ARTIST);
    return item.release();
}

void TrackListForm::AddToBasket(int row)
{
    if (LibraryBasket::TellWhenFull(1)) {
        return;
    }
    const MP3Info* track = m_rows.trackAt(row);
    const RecentlyPlayedBasketRenderer* basket = GetBasketRenderer(row);
    if (track != nullptr && basket != nullptr && basket->GetEnable() && LibraryBasket::Send(*this, *track)) {
        m_iBasketRow = row;
    }
}

void TrackListForm::OnListViewItemStateChanged(Kwd::Ui::Controls::ListView& listView, int index, int elementId,
                                               Kwd::Ui::Controls::ListItemStatus status)
{
    if (status != Kwd::Ui::Controls::LIST_ITEM_STATUS_SELECTED || index < 0 || index >= listView.GetItemCount()) {
        return;
    }
    if (elementId == ELEMENT_BASKET) {
        AddToBasket(index);
        return;
    }
    PlayFrom(index);
    FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
}

void TrackListForm::OnActionPerformed(const Kwd::Ui::Control&, int actionId)
{
    if (actionId == kPlayerAction) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_PLAYER, true, false);
    } else if (actionId == kBasketAction) {
        FormManager::ms_this->SetCurrentForm(FORM_TYPE_BASKET_LIST, true, false);
    }
}

void TrackListForm::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_INFO, LogTag(), "Request completed -> request type: %d", static_cast<int>(type));
    if (data == nullptr) {
        return;
    }
    if (type == REQUEST_ADD_TO_BASKET) {
        StoreFormParts::CloseProgress(LibraryBasket::kLoadingPopup);
        if (m_pListView != nullptr && GetBasketRenderer(m_iBasketRow) != nullptr) {
            m_basketRenderers[static_cast<std::size_t>(m_iBasketRow)]->SetEnable(false);
            RefreshRow(m_iBasketRow);
            ShowNotification(StringTable::Text(L"STR_ADDED_TO_BASKET"), -1, 2000);
        }
    } else if (type == REQUEST_IMAGE && data->eImageType == kTrackRowArt && data->iIndex != -1) {
        const MP3Info* track = m_rows.trackAt(data->iIndex);
        if (track != nullptr && TrackRenderer(data->iIndex) != nullptr) {
            TrackRenderer(data->iIndex)->SetAlbumBitmap(m_rows.artOf(*track));
            RefreshRow(data->iIndex);
        }
    } else if (type == REQUEST_TRACK_PRICE) {
        MP3Info* track = m_rows.trackAt(data->iIndex);
        if (track != nullptr && GetBasketRenderer(data->iIndex) != nullptr) {
            LibraryBasket::StorePrice(*track, *data);
            m_basketRenderers[static_cast<std::size_t>(data->iIndex)]->SetPrice(data->strParam4);
            RefreshRow(data->iIndex);
        }
        // A screen's total takes the price too.
        Invalidate(true);
    }
}

void TrackListForm::OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data)
{
    LibraryBasket::OnError(*this, type, error);
    BaseForm::OnRequestErrorOccurred(type, error, data);
}

// The play progress.

void TrackListForm::StartPlayTimer() { m_playTimer.Start(*this, kPlayTimerMs); }

void TrackListForm::StopPlayTimer() { m_playTimer.Stop(); }

void TrackListForm::OnTimerExpired(Kwd::Base::Runtime::Timer& timer)
{
    const MP3Info* now = LibraryForm::TrackToFollow();
    if (m_pListView == nullptr || now == nullptr) {
        return;
    }
    const int row = LibraryForm::RowOfTrack(GetRenderCount(), m_rows.trackAt, *now);
    if (row >= 0 && LibraryForm::FollowPlayer(*TrackRenderer(row))) {
        RefreshRow(row);
        timer.Start(kPlayTimerMs);
    }
}

void TrackListForm::FollowPlayerState(const MP3Info& info, MusicPlayerState state, bool timed)
{
    for (int row = 0; row < GetRenderCount(); ++row) {
        const MP3Info* track = m_rows.trackAt(row);
        if (track == nullptr || !LibraryForm::SameTrack(*track, info)) {
            continue;
        }
        if (timed && state == E_PLAYER_STATE_PLAYING) {
            StartPlayTimer();
        } else if (timed && state == E_PLAYER_STATE_PAUSED) {
            StopPlayTimer();
        } else if (state == E_PLAYER_STATE_STOPPED) {
            LibraryForm::ClearBar(*TrackRenderer(row));
            RefreshRow(row);
        }
    }
}

void TrackListForm::OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info)
{
    if (type != E_PLAYER_TYPE_BASIC || info == nullptr) {
        return;
    }
    MUSIC_LOG(LOGTYPE_DEBUG, LogTag(), "OnPlayerEndOfClip");
    const int row = LibraryForm::RowOfTrack(GetRenderCount(), m_rows.trackAt, *info);
    if (row >= 0) {
        LibraryForm::FillBar(*TrackRenderer(row));
        RefreshRow(row);
    }
}
