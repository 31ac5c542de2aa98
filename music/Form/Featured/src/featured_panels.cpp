#include "music/form/featured_panels.h"

#include <cwchar>

#include "kwd/base/collection/array_list.h"
#include "kwd/graphics/canvas.h"
#include "kwd/system/system_time.h"
#include "music/data/data_manager.h"
#include "music/form/chart_day.h"
#include "music/form/store_form_parts.h"
#include "music/request/request_manager.h"
#include "music/resource/res_manager.h"
#include "music/string/string_table.h"
#include "music/util/log.h"
#include "music/util/text_util.h"

using Kwd::Base::String;
using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Canvas;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

constexpr int kMaxRetries = 10;
constexpr int kNewReleaseDays = 10;
constexpr long kPanelFrameMs = 125;
// The resting frame is meant to take no time; the platform refuses a frame of 0 ms.
constexpr long kRestFrameMs = 1;
constexpr ImageType kMiddleAlbumArt = static_cast<ImageType>(2);
constexpr ImageType kSmallAlbumArt = static_cast<ImageType>(1);
constexpr ImageType kSmallTrackArt = static_cast<ImageType>(4);
const Color kArtistColor(119, 147, 210, 255);
const Color kWhite(255, 255, 255, 255);
constexpr int kRowY[2] = {8, 96};
constexpr int kTopAlbumSlotX[3] = {25, 171, 317};

Bitmap* Cached(const String& key)
{
    return ResManager::ms_this != nullptr && !key.IsEmpty() ? ResManager::ms_this->GetNetBitmap(key) : nullptr;
}

DataManager* Data() { return DataManager::ms_this; }

const Album* AlbumOf(const String& id) { return Data() != nullptr && !id.IsEmpty() ? Data()->GetAlbum(id) : nullptr; }

const Album* TopAlbumAt(int index) { return Data() != nullptr ? AlbumOf(Data()->GetTopAlbumID(index)) : nullptr; }

const Album* NewReleaseAt(int index) { return Data() != nullptr ? AlbumOf(Data()->GetNewReleaseID(index)) : nullptr; }

String FeaturedIdAt(int index) { return Data() != nullptr ? Data()->GetFeaturedAlbumID(index) : String(); }

const Track* TopTrackAt(int index)
{
    const TopTrack* entry = Data() != nullptr ? Data()->GetTopTrack(index) : nullptr;
    return entry != nullptr ? Data()->GetTrack(entry->strId) : nullptr;
}

// The covers of the start screen are kept in the reply cache, so a tab shown again after the
// pictures left memory reads them from file; none has a row of its own: each panel redraws whole.
void RequestCover(ImageType type, const String& owner, const String& url)
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestImage(type, owner, url, true, -1, -1, -1);
    }
}

void RequestAlbumCover(const Album* album, ImageType type, const String& url, const String& key)
{
    if (album != nullptr && Cached(key) == nullptr) {
        RequestCover(type, album->strId, url);
    }
}

void DrawBitmap(Canvas& canvas, const Rectangle& rect, const Bitmap* bitmap)
{
    if (bitmap != nullptr) {
        canvas.DrawBitmap(rect, *bitmap);
    }
}

}  // namespace

FeaturedPanel::FeaturedPanel(RequestType ownType, const wchar_t* iconId, const wchar_t* placeholderId,
                             const Rectangle& animationRect)
    : m_ownType(ownType), m_iconId(iconId), m_placeholderId(placeholderId), m_animationRect(animationRect)
{}

FeaturedPanel::~FeaturedPanel()
{
    if (m_bListening && RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RemoveRequestEventListener(*this);
    }
}

Kwd::result FeaturedPanel::OnInitializing()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->AddRequestEventListener(REQUEST_IMAGE, *this);
        RequestManager::ms_this->AddRequestEventListener(m_ownType, *this);
        ListenMore();
        m_bListening = true;
    }
    m_pIcon = StoreFormParts::Picture(m_iconId);
    m_pPlaceholder = StoreFormParts::Picture(m_placeholderId);
    m_pLine = StoreFormParts::Picture(L"RES_COMMON_IMAGE_FEATURED_FORM_LINE");
    m_pArrow = StoreFormParts::Picture(L"RES_COMMON_IMAGE_ARROW_ICON");
    if (m_pIcon == nullptr || m_pPlaceholder == nullptr || m_pLine == nullptr || m_pArrow == nullptr ||
        !GetOwnBitmaps() || !BuildAnimation()) {
        return Kwd::E_FAILURE;
    }
    if (IsChart()) {
        Kwd::System::SystemTime::GetCurrentTime(Kwd::System::WALL_TIME, m_retryDay);
        m_iRetryCount = 0;
    }
    if (HoldsFirstEntry()) {
        RequestMissingCovers();
    } else {
        PlayLoading();
        RequestList();
    }
    return Kwd::E_SUCCESS;
}

bool FeaturedPanel::BuildAnimation()
{
    Kwd::Base::Collection::ArrayList frames;
    for (int i = 0; i < kFrameCount; ++i) {
        wchar_t id[40];
        std::swprintf(id, sizeof(id) / sizeof(id[0]), L"RES_COMMON_IMAGE_PROCESSING_%d", i % (kFrameCount - 1));
        const Bitmap* picture = StoreFormParts::Picture(id);
        if (picture == nullptr) {
            return false;
        }
        // The last frame rests on the first picture, so a stopped mark is its quiet one.
        auto frame = std::make_unique<Kwd::Ui::Controls::AnimationFrame>();
        if (IsFailed(frame->Construct(*picture, i < kFrameCount - 1 ? kPanelFrameMs : kRestFrameMs))) {
            return false;
        }
        m_frames[i] = std::move(frame);
    }
    for (auto& frame : m_frames) {
        frames.Add(*frame);
    }
    auto animation = std::make_unique<Kwd::Ui::Controls::Animation>();
    const bool built = !IsFailed(animation->Construct(m_animationRect, frames));
    // The list owns what it holds; the frames stay the panel's.
    frames.RemoveAll(false);
    if (!built) {
        return false;
    }
    animation->AddAnimationEventListener(*this);
    animation->SetShowState(false);
    if (IsFailed(AddControl(*animation))) {
        return false;
    }
    m_pAnimation = animation.release();
    return true;
}

Kwd::result FeaturedPanel::OnTerminating()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RemoveRequestEventListener(*this);
    }
    m_bListening = false;
    if (m_pAnimation != nullptr) {
        m_pAnimation->RemoveAnimationEventListener(*this);
    }
    return Kwd::E_SUCCESS;
}

void FeaturedPanel::PlayLoading()
{
    m_bLoadingRequested = true;
    RequestRedraw();
}

void FeaturedPanel::RealPlayLoading()
{
    if (m_pAnimation != nullptr) {
        m_pAnimation->SetShowState(true);
        m_pAnimation->Play();
    }
}

void FeaturedPanel::StopLoading()
{
    m_bLoadingRequested = false;
    if (m_pAnimation != nullptr) {
        m_pAnimation->SetShowState(false);
        m_pAnimation->Stop();
        m_bArrowVisible = true;
    }
    RequestRedraw();
}

void FeaturedPanel::OnAnimationStopped(const Kwd::Ui::Control& source)
{
    if (&source == m_pAnimation && m_pAnimation->GetShowState()) {
        m_pAnimation->Play();
    }
}

Kwd::result FeaturedPanel::OnDraw()
{
    if (m_bLoadingRequested) {
        m_bLoadingRequested = false;
        m_bArrowVisible = false;
        RealPlayLoading();
    }
    std::unique_ptr<Canvas> canvas(GetCanvasN());
    if (canvas != nullptr) {
        DrawContent(*canvas);
    }
    return Kwd::E_SUCCESS;
}

void FeaturedPanel::OnRequestCompleted(RequestType type, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, Tag(), "Request completed -> request type: %d", type);
    if (type == REQUEST_IMAGE) {
        if (data != nullptr && RedrawsForImage(data)) {
            RequestRedraw();
        }
        return;
    }
    OnOwnCompleted(type, data);
}

void FeaturedPanel::OnOwnCompleted(RequestType type, RequestData*)
{
    if (type != m_ownType) {
        return;
    }
    StopLoading();
    RequestMissingCovers();
    RequestRedraw();
}

void FeaturedPanel::OnRequestErrorOccurred(RequestType type, RequestError, RequestData* data)
{
    MUSIC_LOG(LOGTYPE_DETAIL, Tag(), "Request error occurred -> request type: %d", type);
    OnOwnError(type, data);
}

void FeaturedPanel::OnOwnError(RequestType type, RequestData*)
{
    if (type != m_ownType) {
        return;
    }
    const bool noChartThatDay = Data() != nullptr && Data()->GetErrorCode() == String(L"1003");
    ClearStoredError();
    if (!noChartThatDay) {
        StopLoading();
        return;
    }
    if (m_iRetryCount == kMaxRetries) {
        StopLoading();
        OnRetriesExhausted();
        return;
    }
    ++m_iRetryCount;
    m_retryDay.AddDays(-1);
    RequestList();
}

String FeaturedPanel::RetryDayText(int daysBack) const { return ChartDayText(m_retryDay, daysBack); }

void FeaturedPanel::ClearStoredError()
{
    if (Data() != nullptr) {
        Data()->SetErrorCode(String());
        Data()->SetErrorMessage(String());
    }
}

void FeaturedPanel::DrawSectionTitle(Canvas& canvas, const wchar_t* textId)
{
    const String text = StringTable::Text(textId);
    const int lines = Util::GetTextLineCount(24, 119, text, Kwd::Graphics::TEXT_WRAP_WORD_WRAP, 1, 800);
    DrawBitmap(canvas, Rectangle(8, 76 - 12 * lines, 32, 32), m_pIcon);
    Util::DrawText(&canvas, 8, 108 - 12 * lines, text, 24, kWhite, 119, 24 * lines, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                   Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE, Kwd::Graphics::TEXT_WRAP_WORD_WRAP, false);
}

void FeaturedPanel::DrawTwoRowEntry(Canvas& canvas, int row, const Bitmap* cover, const String& title,
                                    const String& artist)
{
    const int y = kRowY[row];
    DrawBitmap(canvas, Rectangle(168, y, 80, 80), cover);
    Util::DrawText(&canvas, 254, y, title, 40, kWhite, 218, 46, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                   Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE, Kwd::Graphics::TEXT_WRAP_NONE, true);
    Util::DrawText(&canvas, 254, y + 46, artist, 30, kArtistColor, 218, 34, Kwd::Graphics::TEXT_ALIGNMENT_LEFT,
                   Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE, Kwd::Graphics::TEXT_WRAP_NONE, true);
}

void FeaturedPanel::DrawFoot(Canvas& canvas, const Rectangle& arrowRect)
{
    if (m_bArrowVisible) {
        DrawBitmap(canvas, arrowRect, m_pArrow);
    }
    DrawBitmap(canvas, Rectangle(0, GetHeight() - 1, 480, 1), m_pLine);
}

// The album chart.

TopAlbumsPanel::TopAlbumsPanel()
    : FeaturedPanel(REQUEST_TOP_ALBUM, L"RES_COMMON_IMAGE_ALBUM_ICON", L"RES_COMMON_IMAGE_LOADING_BIG",
                    Rectangle(440, 0, 32, 32))
{}

bool TopAlbumsPanel::GetOwnBitmaps()
{
    m_pTitleBackground = StoreFormParts::Picture(L"RES_COMMON_IMAGE_TOP_ALBUM_TITLE_BG");
    return m_pTitleBackground != nullptr;
}

bool TopAlbumsPanel::HoldsFirstEntry() const { return TopAlbumAt(0) != nullptr; }

void TopAlbumsPanel::RequestList()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestTopAlbum(RetryDayText());
    }
}

void TopAlbumsPanel::RequestMissingCovers()
{
    for (int i = 0; i < 3; ++i) {
        const Album* album = TopAlbumAt(i);
        if (album != nullptr) {
            RequestAlbumCover(album, kMiddleAlbumArt, album->strImageMedium, album->strBitmapIdMedium);
        }
    }
}

void TopAlbumsPanel::DrawContent(Canvas& canvas)
{
    DrawBitmap(canvas, Rectangle(0, 0, 480, 234), m_pTitleBackground);
    for (int i = 0; i < 3; ++i) {
        const Rectangle slot(kTopAlbumSlotX[i], 46, 138, 138);
        DrawBitmap(canvas, slot, m_pPlaceholder);
        if (const Album* album = TopAlbumAt(i)) {
            DrawBitmap(canvas, slot, Cached(album->strBitmapIdMedium));
            Util::DrawText(&canvas, slot.x, 196, album->strArtistName, 28, kArtistColor, 138, 32,
                           Kwd::Graphics::TEXT_ALIGNMENT_CENTER, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                           Kwd::Graphics::TEXT_WRAP_NONE, true);
        }
    }
    DrawBitmap(canvas, Rectangle(8, 0, 32, 32), m_pIcon);
    Util::DrawText(&canvas, 50, 0, StringTable::Text(L"STR_TOP_ALBUMS"), 24, kWhite, 266, 32,
                   Kwd::Graphics::TEXT_ALIGNMENT_LEFT, Kwd::Graphics::TEXT_ALIGNMENT_MIDDLE,
                   Kwd::Graphics::TEXT_WRAP_NONE, false);
    DrawFoot(canvas, Rectangle(452, 0, 20, 32));
}

void TopAlbumsPanel::OnRetriesExhausted() { StoreFormParts::ShowBox(StringTable::Text(L"STR_TIME_SET_MSG"), 0); }

// The new releases.

NewReleasesPanel::NewReleasesPanel()
    : FeaturedPanel(REQUEST_NEW_RELEASE, L"RES_COMMON_IMAGE_NEW_ICON", L"RES_COMMON_IMAGE_LOADING_X_SMALL",
                    Rectangle(133, 76, 32, 32))
{}

bool NewReleasesPanel::HoldsFirstEntry() const { return NewReleaseAt(0) != nullptr; }

void NewReleasesPanel::RequestList()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestNewRelease(RetryDayText(kNewReleaseDays), RetryDayText());
    }
}

void NewReleasesPanel::RequestMissingCovers()
{
    for (int i = 0; i < 2; ++i) {
        const Album* album = NewReleaseAt(i);
        if (album != nullptr) {
            // A fresh list asks the large picture under the small key; a kept one the small.
            RequestAlbumCover(album, kSmallAlbumArt, m_bFreshLoad ? album->strImageBig : album->strImageSmall,
                              album->strBitmapIdSmall);
        }
    }
}

void NewReleasesPanel::OnOwnCompleted(RequestType type, RequestData* data)
{
    m_bFreshLoad = type == m_ownType;
    FeaturedPanel::OnOwnCompleted(type, data);
}

void NewReleasesPanel::DrawContent(Canvas& canvas)
{
    for (int row = 0; row < 2; ++row) {
        DrawBitmap(canvas, Rectangle(168, kRowY[row], 80, 80), m_pPlaceholder);
        if (const Album* album = NewReleaseAt(row)) {
            DrawTwoRowEntry(canvas, row, Cached(album->strBitmapIdSmall), album->strTitle, album->strArtistName);
        }
    }
    DrawSectionTitle(canvas, L"STR_NEW_RELEASES");
    DrawFoot(canvas, Rectangle(132, 76, 20, 32));
}

// The track chart.

TopTracksPanel::TopTracksPanel()
    : FeaturedPanel(REQUEST_TOP_TRACK, L"RES_COMMON_IMAGE_MUSIC_ICON", L"RES_COMMON_IMAGE_LOADING_X_SMALL",
                    Rectangle(133, 76, 32, 32))
{}

bool TopTracksPanel::HoldsFirstEntry() const { return TopTrackAt(0) != nullptr; }

void TopTracksPanel::RequestList()
{
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestTopTrack(RetryDayText());
    }
}

void TopTracksPanel::RequestMissingCovers()
{
    for (int i = 0; i < 2; ++i) {
        const Track* track = TopTrackAt(i);
        if (track != nullptr && Cached(track->strBitmapIdSmall) == nullptr) {
            RequestCover(kSmallTrackArt, track->strId, track->strImageSmall);
        }
    }
}

bool TopTracksPanel::RedrawsForImage(const RequestData* data) const { return data->eImageType == kSmallTrackArt; }

void TopTracksPanel::DrawContent(Canvas& canvas)
{
    for (int row = 0; row < 2; ++row) {
        DrawBitmap(canvas, Rectangle(168, kRowY[row], 80, 80), m_pPlaceholder);
        if (const Track* track = TopTrackAt(row)) {
            DrawTwoRowEntry(canvas, row, Cached(track->strBitmapIdSmall), track->strTitle, track->strArtistName);
        }
    }
    DrawSectionTitle(canvas, L"STR_TOP_TRACKS");
    DrawFoot(canvas, Rectangle(132, 76, 20, 32));
}

// The editorial feed.

FeaturedAlbumPanel::FeaturedAlbumPanel()
    : FeaturedPanel(REQUEST_FEATURED_ALBUM, L"RES_COMMON_IMAGE_ALBUM_ICON", L"RES_COMMON_IMAGE_LOADING_X_SMALL",
                    Rectangle(133, 76, 32, 32))
{}

void FeaturedAlbumPanel::ListenMore() { RequestManager::ms_this->AddRequestEventListener(REQUEST_ALBUM, *this); }

bool FeaturedAlbumPanel::HoldsFirstEntry() const { return Data() != nullptr && Data()->GetFeaturedAlbumCount() > 0; }

void FeaturedAlbumPanel::RequestList()
{
    if (HoldsFirstEntry()) {
        // The feed is held: only its first two albums may be missing.
        return;
    }
    if (RequestManager::ms_this != nullptr) {
        RequestManager::ms_this->RequestFeaturedAlbum();
    }
}

bool FeaturedAlbumPanel::RequestMissingAlbums()
{
    m_iPendingAlbums = 0;
    for (int i = 0; i < 2 && RequestManager::ms_this != nullptr; ++i) {
        const String id = FeaturedIdAt(i);
        if (id.IsEmpty()) {
            break;
        }
        const Album* album = AlbumOf(id);
        if (album != nullptr) {
            RequestAlbumCover(album, kSmallAlbumArt, album->strImageSmall, album->strBitmapIdSmall);
        } else {
            RequestManager::ms_this->RequestAlbum(id, -1);
            ++m_iPendingAlbums;
        }
    }
    return m_iPendingAlbums > 0;
}

void FeaturedAlbumPanel::RequestMissingCovers()
{
    // A held feed may still lack an album record: it is asked, under the loading mark.
    if (RequestMissingAlbums()) {
        PlayLoading();
    }
}

void FeaturedAlbumPanel::AlbumDone()
{
    if (m_iPendingAlbums > 0) {
        --m_iPendingAlbums;
    }
    if (m_iPendingAlbums == 0) {
        StopLoading();
    }
}

void FeaturedAlbumPanel::OnOwnCompleted(RequestType type, RequestData*)
{
    if (type == REQUEST_FEATURED_ALBUM) {
        if (!RequestMissingAlbums()) {
            StopLoading();
        }
        RequestRedraw();
    } else if (type == REQUEST_ALBUM) {
        AlbumDone();
        for (int i = 0; i < 2; ++i) {
            const Album* album = AlbumOf(FeaturedIdAt(i));
            RequestAlbumCover(album, kSmallAlbumArt, album != nullptr ? album->strImageSmall : String(),
                              album != nullptr ? album->strBitmapIdSmall : String());
        }
        RequestRedraw();
    }
}

void FeaturedAlbumPanel::OnOwnError(RequestType type, RequestData* data)
{
    if (type == REQUEST_FEATURED_ALBUM) {
        m_iPendingAlbums = 0;
        StopLoading();
        ClearStoredError();
        return;
    }
    if (type != REQUEST_ALBUM) {
        return;
    }
    const bool unknown = Data() != nullptr && Data()->GetErrorCode() == String(L"2002") && data != nullptr;
    if (unknown && Data()->RemoveFeaturedAlbum(data->strParam1) && Data()->GetFeaturedAlbumCount() > 1) {
        // The next album moved up into the second row.
        const String next = FeaturedIdAt(1);
        if (const Album* album = AlbumOf(next)) {
            RequestAlbumCover(album, kSmallAlbumArt, album->strImageSmall, album->strBitmapIdSmall);
            AlbumDone();
        } else if (RequestManager::ms_this != nullptr) {
            RequestManager::ms_this->RequestAlbum(next, -1);
        }
    } else {
        AlbumDone();
    }
    RequestRedraw();
    ClearStoredError();
}

void FeaturedAlbumPanel::DrawContent(Canvas& canvas)
{
    for (int row = 0; row < 2; ++row) {
        DrawBitmap(canvas, Rectangle(168, kRowY[row], 80, 80), m_pPlaceholder);
        if (const Album* album = AlbumOf(FeaturedIdAt(row))) {
            DrawTwoRowEntry(canvas, row, Cached(album->strBitmapIdSmall), album->strTitle, album->strArtistName);
        }
    }
    DrawSectionTitle(canvas, L"STR_FEATURED_ALBUM");
    DrawFoot(canvas, Rectangle(132, 76, 20, 32));
}
