#pragma once

#include <memory>

#include "kwd/graphics/bitmap.h"
#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/label.h"
#include "kwd/ui/controls/panel.h"
#include "music/control/slide_ctrl.h"
#include "music/form/base_form.h"
#include "music/form/form_listening.h"

// The now-playing screen. It owns no playback state: it drives the player and follows it,
// and is rebuilt from the player each time it opens.
class PlayerForm : public BaseForm,
                   public Kwd::Ui::IActionEventListener,
                   public Kwd::Ui::IKeyEventListener,
                   public Kwd::Base::Runtime::ITimerEventListener,
                   public ISlideCtrlEventListener {
public:
    enum Action {
        ACTION_PLAY = 100,
        ACTION_PREV = 200,
        ACTION_NEXT = 201,
        ACTION_PLAYLIST = 401,
        ACTION_VOLUME = 500,
        ACTION_SHUFFLE = 600,
        ACTION_REPEAT = 700,
        ACTION_ADD_TO_BASKET = 900,
        ACTION_INFO = 1000,
    };
    static constexpr int kErrorPopupId = 1100;
    static constexpr int kWaitingPopupId = 1200;
    static constexpr int kMaxBasketTracks = 400;
    static constexpr int kArtSize = 480;
    static constexpr int kArtY = 38;
    static constexpr int kSwipeDistance = 50;
    static constexpr int kSlideStep = 120;
    static constexpr int kMaxVolumeKeyLevel = 15;

    PlayerForm() = default;
    ~PlayerForm() override;

    bool Construct() override;
    HistoryFormData* CreateFormData() const override { return new HistoryFormData(); }
    void OnHistoryBack(const HistoryFormData*) override {}
    void UpdatePlayerByBluetooth() override;
    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result OnDraw() override;

    void OnRequestCompleted(RequestType type, RequestData* data) override;
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void OnPlayerOpened(MusicPlayerType type, const MP3Info* info, Kwd::result r) override;
    void OnPlayerEndOfClip(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType type, const MP3Info* info, Kwd::result r) override;
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType type, const MP3Info* info, int percent, long long received,
                                         long long total) override;
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType type, const MP3Info* info) override;
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType) override {}
    void OnPlayerReadyToPlayNext() override;

    void OnTouchLongPressed(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& at,
                            const Kwd::Ui::TouchEventInfo& info) override;
    void OnTouchReleased(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& at,
                         const Kwd::Ui::TouchEventInfo& info) override;
    void OnTouchMoved(const Kwd::Ui::Control& source, const Kwd::Graphics::Point& at,
                      const Kwd::Ui::TouchEventInfo& info) override;

    void OnActionPerformed(const Kwd::Ui::Control& source, int actionId) override;

    void OnSlideCtrlButtonPressed(Kwd::Ui::Controls::Panel& source, int position) override;
    void OnSlideCtrlButtonMove(Kwd::Ui::Controls::Panel& source, int position) override;
    void OnSlideCtrlButtonRelease(Kwd::Ui::Controls::Panel& source, int position) override;
    void OnSlideCtrlBarClicked(Kwd::Ui::Controls::Panel& source, int position) override;
    void OnSlideCtrlDownIconClicked(Kwd::Ui::Controls::Panel& source, int position) override;
    void OnSlideCtrlUpIconClicked(Kwd::Ui::Controls::Panel& source, int position) override;

    void OnKeyPressed(const Kwd::Ui::Control& source, Kwd::Ui::KeyCode keyCode) override;
    void OnKeyReleased(const Kwd::Ui::Control& source, Kwd::Ui::KeyCode keyCode) override;
    void OnKeyLongPressed(const Kwd::Ui::Control& source, Kwd::Ui::KeyCode keyCode) override;

    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    // What a test reads of the screen.
    SlideCtrl* GetProgressBar() const { return m_pProgressBar; }
    SlideCtrl* GetVolumeBar() const { return m_pVolumeBar; }
    Kwd::Ui::Controls::Label* GetTitleLabel() const { return m_pTitle; }
    Kwd::Ui::Controls::Button* GetInfoButton() const { return m_pButtonInfo; }
    bool HasBasketItem() const { return m_bBasketItem; }
    const Kwd::Graphics::Bitmap* GetBackgroundBitmap() const { return m_pBackground; }
    bool IsSliding() const { return m_bSliding; }
    bool AreTopControlsShown() const;

private:
    enum SlideDirection { SLIDE_NONE = 0, SLIDE_NEXT = 1, SLIDE_PREV = 2 };
    enum SeekDirection { SEEK_NONE = 0, SEEK_REWIND = 1, SEEK_FORWARD = 2 };

    bool CreateFooter();
    bool CreateImages();
    bool CreateSlidingBitmap();
    bool CreateLabels();
    bool CreateButtons();
    bool CreateProgressBar();
    bool CreateVolumeBar();
    Kwd::Ui::Controls::Button* MakeButton(const Kwd::Graphics::Rectangle& bounds, int actionId, const wchar_t* normal,
                                          const wchar_t* pressed);
    bool SetButtonImages(Kwd::Ui::Controls::Button& button, const wchar_t* normal, const wchar_t* pressed);
    void SetPlayImages(bool playing);
    void SetShuffleImages();
    void SetRepeatImages();
    void SetMusicInfo();
    void SetBasketItem();
    void SetBackgroundImage();
    void SetLeftRightBitmap();
    Kwd::Graphics::Bitmap* TrackArt(PrevNextDir dir, int requestIndex);
    void ResetProgress(bool rightToo);
    void SetProgressRange();
    void UpdateProgress();
    void SeekTo(int seconds);
    void SeekStep();
    void SetVolume(int level);
    int CurrentVolume() const;
    void ShowVolumeBar(bool show);
    void ShowTopControls(bool show);
    void ShowPlayerError(Kwd::result code);
    bool StartSlide(SlideDirection direction);
    void SlideStep();
    void ComposeSliding();
    void StartTimer(Kwd::Base::Runtime::Timer& timer, int milliseconds);
    void AfterTrackMove(bool moved, bool wasPlaying);
    static Kwd::Base::String Text(const wchar_t* id);
    static Kwd::Base::String TimeText(long long seconds);

    Kwd::Ui::Controls::Label* m_pTopStrip = nullptr;
    Kwd::Ui::Controls::Button *m_pButtonInfo = nullptr, *m_pButtonShuffle = nullptr, *m_pButtonRepeat = nullptr;
    Kwd::Ui::Controls::Button *m_pButtonVolume = nullptr, *m_pButtonPrev = nullptr, *m_pButtonPlay = nullptr,
                              *m_pButtonNext = nullptr, *m_pButtonPlaylist = nullptr;
    Kwd::Ui::Controls::Label* m_pInfoPanel = nullptr;
    Kwd::Ui::Controls::Label *m_pTitle = nullptr, *m_pArtist = nullptr, *m_pAlbum = nullptr;
    SlideCtrl* m_pProgressBar = nullptr;
    SlideCtrl* m_pVolumeBar = nullptr;
    // Drawn, never deleted: the resource manager and its picture cache own them.
    Kwd::Graphics::Bitmap *m_pBackground = nullptr, *m_pBmpLeft = nullptr, *m_pBmpRight = nullptr;
    Kwd::Graphics::Bitmap* m_pLowerPanel = nullptr;
    std::unique_ptr<Kwd::Graphics::Bitmap> m_pBmpSliding;

    bool m_bSliding = false, m_bSlideFinished = false;
    SlideDirection m_slideDirection = SLIDE_NONE;
    int m_slideOffset = 0;
    bool m_bTouchMoved = false;
    bool m_bLongPressUsed = false;
    SeekDirection m_seekDirection = SEEK_NONE;
    int m_seekCount = 0;
    int m_volumeKeyDirection = 0;  // 0 up, 1 down
    int m_maxVolume = kMaxVolumeKeyLevel;
    bool m_bBasketItem = false;
    FormListening m_listening{this, this};

    Kwd::Base::Runtime::Timer m_progressTimer, m_slidingTimer, m_volumeHideTimer, m_volumeKeyTimer, m_seekTimer;
};
