#pragma once

#include <memory>

#include "kwd/app/application.h"
#include "kwd/runtime/timer.h"
#include "kwd/system/device_manager.h"
#include "kwd/system/info.h"
#include "kwd/system/screen.h"
#include "kwd/ui/controls/frame.h"
#include "music/form/history_form_data.h"
#include "music/player/music_player.h"

// The music app: creates its managers in a fixed order, picks the first form from the
// phone's state and the launch arguments, hands headset events to the player and ends
// everything again.
class Orvane : public Kwd::App::Application,
               public Kwd::System::IScreenEventListener,
               public Kwd::System::IDeviceEventListener,
               public Kwd::System::ISettingEventListener,
               public Kwd::Base::Runtime::ITimerEventListener,
               public IMusicPlayerEventListener {
public:
    static constexpr int kExploringIntervalMs = 500;
    static constexpr unsigned long kMassStorageTimeoutMs = 3000;

    static Kwd::App::Application* CreateInstance();
    ~Orvane() override;

    bool OnAppInitializing(Kwd::App::AppRegistry& appRegistry) override;
    bool OnAppTerminating(Kwd::App::AppRegistry& appRegistry, bool forcedTermination = false) override;
    void OnUserEventReceivedN(Kwd::RequestId requestId, Kwd::Base::Collection::IList* args) override;
    void OnForeground() override {}
    void OnBackground() override {}
    void OnLowMemory() override {}
    void OnBatteryLevelChanged(Kwd::App::BatteryLevel) override {}
    void OnScreenOn() override {}
    void OnScreenOff() override {}
    void OnDeviceStateChanged(Kwd::System::DeviceType deviceType, const Kwd::Base::String& state) override;
    void OnSettingChanged(Kwd::Base::String& key) override;
    void OnTimerExpired(Kwd::Base::Runtime::Timer& timer) override;

    bool FastForward();
    bool Rewind();
    void StartExploringTimer();
    void StopExploringTimer();

    void OnPlayerOpened(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfClip(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerOpenFileErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerStateChanged(MusicPlayerType type, const MP3Info* info, MusicPlayerState state) override;
    void OnPlayerPreviewDownloadProgress(MusicPlayerType, const MP3Info*, int, long long, long long) override {}
    void OnPlayerPreviewDownloadCompleted(MusicPlayerType, const MP3Info*) override {}
    void OnPlayerPreviewDownloadErrorOccurred(MusicPlayerType, const MP3Info*, Kwd::result) override {}
    void OnPlayerEndOfPlaylist(MusicPlayerType, PlaylistType) override {}
    void OnPlayerReadyToPlayNext() override {}

    bool m_bDeviceListenersAdded = false;
    bool m_bFastForwarding = false;
    bool m_bRewinding = false;
    int m_nExploringStep = 0;

protected:
    Orvane() = default;

private:
    void CreateManagers();
    void ConfigureRequests();
    FormType ChooseFirstForm();
    FormType FormFromArguments(Kwd::Base::Collection::IList* args);
    void HandleRunningArguments(Kwd::Base::Collection::IList* args);
    void StopExploring();
    static bool IsMassStorageMode();
    static void RemoveOngoingActivity();

    std::unique_ptr<Kwd::Base::Runtime::Timer> m_pExploringTimer;
    Kwd::Ui::Controls::Frame* m_pFrame = nullptr;
};

// The app's entry: runs the application with the launch arguments.
int OrvaneKwdMain(int argc, char** argv);
