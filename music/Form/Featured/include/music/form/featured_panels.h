#pragma once

#include <array>
#include <memory>

#include "kwd/base/date_time.h"
#include "kwd/graphics/bitmap.h"
#include "kwd/ui/controls/animation.h"
#include "kwd/ui/controls/panel.h"
#include "music/request/request_data.h"

// One preview strip of the featured tab: its title column or row, its entries with their covers,
// and a looping loading mark shown in place of the arrow while its list is asked for. The list
// lives in the data manager, so a strip made again draws at once and asks only missing covers.
class FeaturedPanel : public Kwd::Ui::Controls::Panel,
                      public IRequestEventListener,
                      public Kwd::Ui::IAnimationEventListener {
public:
    static constexpr int kFrameCount = 11;

    FeaturedPanel(RequestType ownType, const wchar_t* iconId, const wchar_t* placeholderId,
                  const Kwd::Graphics::Rectangle& animationRect);
    ~FeaturedPanel() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;

    void PlayLoading();
    void RealPlayLoading();
    void StopLoading();
    void OnAnimationStopped(const Kwd::Ui::Control& source) override;

    void OnRequestHeaderCompleted(RequestType, RequestData*) override {}
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    // Asked to show the loading mark (it shows at the next draw) or showing it.
    bool IsLoading() const { return m_bLoadingRequested || (m_pAnimation != nullptr && m_pAnimation->GetShowState()); }
    bool IsArrowVisible() const { return m_bArrowVisible; }
    int GetRetryCount() const { return m_iRetryCount; }

protected:
    virtual const char* Tag() const = 0;
    // The further bitmaps a panel needs beyond icon, placeholder, line and arrow.
    virtual bool GetOwnBitmaps() { return true; }
    // Whether the data manager holds the panel's first entry.
    virtual bool HoldsFirstEntry() const = 0;
    // Queues the panel's list for the retry day.
    virtual void RequestList() = 0;
    virtual void RequestMissingCovers() = 0;
    virtual void DrawContent(Kwd::Graphics::Canvas& canvas) = 0;
    virtual bool RedrawsForImage(const RequestData*) const { return true; }
    // A chart the service has no entries for on the retry day is asked for the day before, ten
    // times at most; false for a panel that is no chart.
    virtual bool IsChart() const { return true; }
    virtual void OnRetriesExhausted() {}
    // The featured album panel's own replies; the others have none beyond their list.
    virtual void OnOwnCompleted(RequestType type, RequestData* data);
    virtual void OnOwnError(RequestType type, RequestData* data);
    virtual void ListenMore() {}

    // The retry day as the service writes a day.
    Kwd::Base::String RetryDayText(int daysBack = 0) const;
    void ClearStoredError();
    // The three-column section title shared by the two-row panels.
    void DrawSectionTitle(Kwd::Graphics::Canvas& canvas, const wchar_t* textId);
    void DrawTwoRowEntry(Kwd::Graphics::Canvas& canvas, int row, const Kwd::Graphics::Bitmap* cover,
                         const Kwd::Base::String& title, const Kwd::Base::String& artist);
    void DrawFoot(Kwd::Graphics::Canvas& canvas, const Kwd::Graphics::Rectangle& arrowRect);

    Kwd::Graphics::Bitmap* m_pIcon = nullptr;
    Kwd::Graphics::Bitmap* m_pPlaceholder = nullptr;
    Kwd::Graphics::Bitmap* m_pLine = nullptr;
    Kwd::Graphics::Bitmap* m_pArrow = nullptr;
    RequestType m_ownType;
    Kwd::Base::DateTime m_retryDay;
    int m_iRetryCount = 0;

private:
    bool BuildAnimation();

    const wchar_t* m_iconId;
    const wchar_t* m_placeholderId;
    Kwd::Graphics::Rectangle m_animationRect;
    Kwd::Ui::Controls::Animation* m_pAnimation = nullptr;
    std::array<std::unique_ptr<Kwd::Ui::Controls::AnimationFrame>, kFrameCount> m_frames;
    bool m_bLoadingRequested = false;
    bool m_bArrowVisible = true;
    bool m_bListening = false;
};

// The album chart's first three covers with their artists.
class TopAlbumsPanel : public FeaturedPanel {
public:
    TopAlbumsPanel();

protected:
    const char* Tag() const override { return "TopAlbumsPanel"; }
    bool GetOwnBitmaps() override;
    bool HoldsFirstEntry() const override;
    void RequestList() override;
    void RequestMissingCovers() override;
    void DrawContent(Kwd::Graphics::Canvas& canvas) override;
    void OnRetriesExhausted() override;

private:
    Kwd::Graphics::Bitmap* m_pTitleBackground = nullptr;
};

// The newest releases of the last ten days, two of them.
class NewReleasesPanel : public FeaturedPanel {
public:
    NewReleasesPanel();

protected:
    const char* Tag() const override { return "NewReleasesPanel"; }
    bool HoldsFirstEntry() const override;
    void RequestList() override;
    void RequestMissingCovers() override;
    void DrawContent(Kwd::Graphics::Canvas& canvas) override;
    void OnOwnCompleted(RequestType type, RequestData* data) override;

private:
    bool m_bFreshLoad = false;
};

// The track chart's first two tracks.
class TopTracksPanel : public FeaturedPanel {
public:
    TopTracksPanel();

protected:
    const char* Tag() const override { return "TopTracksPanel"; }
    bool HoldsFirstEntry() const override;
    void RequestList() override;
    void RequestMissingCovers() override;
    void DrawContent(Kwd::Graphics::Canvas& canvas) override;
    bool RedrawsForImage(const RequestData* data) const override;
};

// The editorial feed's first two albums; an album the feed names but the phone does not hold is
// asked for, and one the service does not know is dropped so the next moves up.
class FeaturedAlbumPanel : public FeaturedPanel {
public:
    FeaturedAlbumPanel();
    int GetPendingAlbums() const { return m_iPendingAlbums; }

protected:
    const char* Tag() const override { return "FeaturedAlbumPanel"; }
    bool HoldsFirstEntry() const override;
    void RequestList() override;
    void RequestMissingCovers() override;
    void DrawContent(Kwd::Graphics::Canvas& canvas) override;
    bool IsChart() const override { return false; }
    void OnOwnCompleted(RequestType type, RequestData* data) override;
    void OnOwnError(RequestType type, RequestData* data) override;
    void ListenMore() override;

private:
    // Asks the first two featured albums not held; true when it asked any.
    bool RequestMissingAlbums();
    void AlbumDone();

    int m_iPendingAlbums = 0;
};
