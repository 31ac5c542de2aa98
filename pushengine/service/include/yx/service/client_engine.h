// The engine as the platform's headless service: its life cycle starts and stops the client
// context, the watchdog guards it against a crash loop, and the battery reaches the device
// information.
#pragma once

#include "kwd/app/application.h"
#include "kwd/system/battery.h"

class YxClientContext;
class YxWatchDog;

class yxclientengine : public Kwd::App::Service, public Kwd::System::IChargingEventListener {
public:
    // The debug file's start-up keys, section "general".
    static constexpr const char16_t* kNoLaunchKey = u"nolaunch";
    static constexpr const char16_t* kUseWatchdogKey = u"use_watchdog";
    static constexpr const char16_t* kLogBufferSizeKey = u"log_buffer_size";
    static constexpr const char16_t* kZipLogsKey = u"zip_logs";
    static constexpr int kDefaultLogBufferSize = 10240;
    // Lines reach the log file only when the buffer fills: a larger one would hold them back
    // for hours and cost the phone its memory.
    static constexpr int kMaxLogBufferSize = 1024 * 1024;
    // The run's end when no client context could be made.
    static constexpr Kwd::result kContextFailure = Kwd::E_SYSTEM;

    static Kwd::App::Service* CreateInstance();
    ~yxclientengine() override;

    bool OnAppInitializing(Kwd::App::AppRegistry& registry) override;
    bool OnAppTerminating(Kwd::App::AppRegistry& registry, bool forcedTermination = false) override;
    void OnLowMemory() override {}
    void OnBatteryLevelChanged(Kwd::App::BatteryLevel level) override;
    void OnChargingStateChanged(bool charging) override;

    // At most once per service life: the logger, the client context, the stability timer. A
    // context that cannot be made is logged and ends the run with kContextFailure.
    void Start();
    bool isStarted() const { return started_; }

    // What ended the last run of this process other than the platform: kContextFailure once a
    // start could not make a context, else E_SUCCESS.
    static Kwd::result GetRunFailure();

private:
    yxclientengine() = default;
    // The context made, started and announced; false when none could be made.
    bool startContext();
    void logStarted();

    bool started_ = false;
    YxClientContext* context_ = nullptr;
    YxWatchDog* watchdog_ = nullptr;
    bool charging_ = false;
};
