#pragma once

#include <memory>

#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/panel.h"
#include "kwd/uix/touch_effect.h"
#include "music/control/notify_panel.h"
#include "music/control/popup_event_listener.h"
#include "music/form/history_form_data.h"
#include "music/player/music_player.h"
#include "music/request/request_data.h"

// What every screen of the app shares: the base panel that holds its controls and follows
// the client area, the touch sound, the network-error box, the back key going back in the
// history, and empty handlers of the app's events.
class BaseForm : public Kwd::Ui::Controls::Form,
                 public IPopupEventListener,
                 public IRequestEventListener,
                 public IMusicPlayerEventListener,
                 public Kwd::Ui::ITouchEventListener,
                 public Kwd::Ui::Controls::IFormBackEventListener,
                 public Kwd::Ui::IOrientationEventListener {
public:
    static constexpr int kDefaultNotificationY = 500;

    BaseForm() = default;
    ~BaseForm() override;

    Kwd::result OnInitializing() override;
    Kwd::result OnTerminating() override;
    Kwd::result AddControl(const Kwd::Ui::Control& control);
    Kwd::result RemoveControl(const Kwd::Ui::Control& control);

    virtual void FinalInitializing() {}
    virtual bool Construct() = 0;
    virtual HistoryFormData* CreateFormData() const = 0;
    virtual void OnHistoryBack(const HistoryFormData* data) = 0;
    virtual void UpdatePlayerByBluetooth() {}
    virtual Kwd::result SetControlAlwaysAtBottom(Kwd::Ui::Control& control, bool alwaysAtBottom);
    virtual void AddTouchEventListener(const Kwd::Ui::ITouchEventListener& listener);
    virtual void RemoveTouchEventListener(const Kwd::Ui::ITouchEventListener& listener);
    virtual void RecalculateBasePanel();
    virtual void ShowNotification(const Kwd::Base::String& text, int y, int durationMs);
    virtual void PlayTouchSound();
    virtual void ShowNetworkError();
    // Builds the form as the app's screens are: with the indicator, a header and a footer.
    bool ConstructScreen()
    {
        return !IsFailed(Form::Construct(Kwd::Ui::Controls::FORM_STYLE_INDICATOR |
                                         Kwd::Ui::Controls::FORM_STYLE_HEADER | Kwd::Ui::Controls::FORM_STYLE_FOOTER));
    }

    void OnRequestHeaderCompleted(RequestType, RequestData*) override {}
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType, RequestData*) override {}
    void OnRequestErrorOccurred(RequestType type, RequestError error, RequestData* data) override;

    void OnPlayerOpened(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfClip(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerStateChanged(MusicPlayerType, const MP3Info*, MusicPlayerState) override {}
    void OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int, long long, long long) override {}
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType) override {}
    void OnPlayerReadyToPlayNext() override {}

    void OnPopupActionOk(int) override {}
    void OnPopupActionClose(int) override {}
    void OnPopupActionCancel(int) override {}
    void OnPopupActionYes(int) override {}
    void OnPopupActionNo(int) override {}

    void OnTouchPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchLongPressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                            const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchReleased(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchMoved(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Kwd::Ui::Control&, const Kwd::Graphics::Point&,
                              const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusIn(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}
    void OnTouchFocusOut(const Kwd::Ui::Control&, const Kwd::Graphics::Point&, const Kwd::Ui::TouchEventInfo&) override
    {}

    void OnOrientationChanged(const Kwd::Ui::Control& source, Kwd::Ui::OrientationStatus status) override;
    virtual void OnKeypadShowStatusChanged(const Kwd::Ui::Control& source, bool shown);
    void OnFormBackRequested(Kwd::Ui::Controls::Form& source) override;

    Kwd::Ui::Controls::Panel* GetBasePanel() const { return m_pBasePanel; }
    NotifyPanel* GetNotifyPanel() const { return m_pNotifyPanel; }

protected:
    std::unique_ptr<Kwd::Uix::TouchEffect> m_pTouchEffect;
    Kwd::Ui::Controls::Panel* m_pBasePanel = nullptr;
    NotifyPanel* m_pNotifyPanel = nullptr;

private:
    Kwd::result CreateNotifyPanel();
};
