#include "yx/service/client_engine.h"

#include <algorithm>
#include <new>

#include "kwd/log.h"
#include "yx/api/client_info_api.h"
#include "yx/api/device_api.h"
#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/core/device_information.h"
#include "yx/platform/common_platform_context.h"
#include "yx/port/qxv_debug_config.h"
#include "yx/port/qxv_logging.h"
#include "yx/service/watch_dog.h"
#include "yx/transport/transport_profile.h"

namespace {

constexpr const char16_t* kGeneral = u"general";
constexpr int kLevelWhileCharging = 100;
constexpr int kLevelWhenUnknown = 50;
constexpr int kMinuteMillis = 60000;

Kwd::result runFailure = Kwd::E_SUCCESS;

bool debugFlag(const char16_t* key)
{
    bool value = false;
    const YxQXVDebugConfig* debug = YxQXVDebugConfig::getDebugConfig();
    return debug && debug->getBool(kGeneral, key, value) && value;
}

int debugInt(const char16_t* key, int fallback)
{
    const YxQXVDebugConfig* debug = YxQXVDebugConfig::getDebugConfig();
    int value = fallback;
    return debug && debug->getInt(kGeneral, key, value) ? value : fallback;
}

// A size below 1 would read as a buffer of gigabytes once unsigned; one above the maximum is
// taken as the maximum, the closest to what was asked.
uint32_t logBufferSize()
{
    const int asked = debugInt(yxclientengine::kLogBufferSizeKey, yxclientengine::kDefaultLogBufferSize);
    if (asked < 1)
        return yxclientengine::kDefaultLogBufferSize;
    return static_cast<uint32_t>(std::min(asked, yxclientengine::kMaxLogBufferSize));
}

YxString profileText(const YxTransportProfile& profile, int32_t key)
{
    return profile.isNull() ? YxString(u"") : profile.getString(key, YxString(u""));
}

}  // namespace

Kwd::App::Service* yxclientengine::CreateInstance()
{
    runFailure = Kwd::E_SUCCESS;
    return new (std::nothrow) yxclientengine;
}

Kwd::result yxclientengine::GetRunFailure() { return runFailure; }

yxclientengine::~yxclientengine() { delete watchdog_; }

bool yxclientengine::OnAppInitializing(Kwd::App::AppRegistry&)
{
    if (debugFlag(kNoLaunchKey))
        return true;
    if (!debugFlag(kUseWatchdogKey)) {
        Start();
        return true;
    }
    watchdog_ = new (std::nothrow) YxWatchDog(*this);
    if (!watchdog_ || IsFailed(watchdog_->initialize())) {
        AppLog("Failed to initialize yx watch dog.");
        return false;
    }
    const int previous = watchdog_->getCount();
    watchdog_->setCount(previous + 1);
    const int hold = YxWatchDog::holdMillis(previous);
    if (hold == 0) {
        Start();
        return true;
    }
    AppLog("Starting yx client engine was delayed %d minutes", hold / kMinuteMillis);
    if (IsFailed(watchdog_->setTimer(hold))) {
        AppLog("Failed to set engine start timer");
        return false;
    }
    return true;
}

void yxclientengine::Start()
{
    if (started_)
        return;
    YxQXVLogging::createLogger(logBufferSize(), debugFlag(kZipLogsKey));
    if (!startContext()) {
        // A service without its context would only look alive: the run ends, and the count a
        // watchdog raised stays, as for any start that did not last.
        if (YxRootLogger* root = YxLogger::getRootLogger()) {
            root->fatalError("Failed to create yx client context - ending the engine");
            YxQXVLogging::flushFileAppender();
        }
        AppLog("Failed to create yx client context.");
        runFailure = kContextFailure;
        Terminate();
        return;
    }
    started_ = true;
    Kwd::System::Battery::IsCharging(charging_);
    Kwd::System::PowerManager::SetChargingEventListener(*this);
    if (watchdog_)
        watchdog_->setTimer(YxWatchDog::kStableMillis);
}

bool yxclientengine::startContext()
{
    context_ = YxContextCreate(nullptr);
    if (!context_)
        return false;
    YxOnAppStart(context_);
    if (YxIsProvisioned(context_))
        if (YxClientConnectionManager* connection = context_->getConnectionManager())
            connection->scheduleNextConnectionTransition();
    logStarted();
    return true;
}

void yxclientengine::logStarted()
{
    const YxTransportProfile profile = YxGetDeviceProfileInfo(context_);
    const YxString osVersion = profileText(profile, yx::profile::kPlatformVersion);
    const YxString engineVersion = profileText(profile, yx::profile::kVersion);
    if (YxClientConnectionManager* connection = context_->getConnectionManager()) {
        const YxString host = connection->getConnectionHost();
        if (YxRootLogger* root = YxLogger::getRootLogger())
            root->info("Yx client engine started. osVer=%ws, yxVer=%ws, relayHost=%ws\n", osVersion.c_str(),
                       engineVersion.c_str(), host.isNull() ? u"" : host.c_str());
        if (auto* platform = dynamic_cast<YxCommonClientPlatformContext*>(context_))
            platform->createInfoFile(nullptr);
    }
    YxQXVLogging::flushFileAppender();
}

bool yxclientengine::OnAppTerminating(Kwd::App::AppRegistry&, bool)
{
    if (started_ && watchdog_)
        watchdog_->setCount(0);
    if (YxRootLogger* root = YxLogger::getRootLogger())
        root->info("Yx client engine shutting down...");
    if (context_) {
        YxOnAppStop(context_);
        YxContextDestroy(context_);
        context_ = nullptr;
    }
    YxQXVLogging::destroyLogger();
    YxQXVDebugConfig::destroyDebugConfig();
    return true;
}

void yxclientengine::OnChargingStateChanged(bool charging)
{
    if (started_)
        if (YxRootLogger* root = YxLogger::getRootLogger())
            root->info("Charging mode changed, old: %d, new: %d", charging_ ? 1 : 0, charging ? 1 : 0);
    if (charging == charging_)
        return;
    charging_ = charging;
    OnBatteryLevelChanged(Kwd::App::BATTERY_FULL);
}

void yxclientengine::OnBatteryLevelChanged(Kwd::App::BatteryLevel)
{
    if (!context_ || context_->getNumAccounts(false) == 0)
        return;
    YxClientConnectionManager* connection = context_->getConnectionManager();
    YxDeviceInformation* device = connection ? connection->getDeviceInformation() : nullptr;
    if (!device)
        return;
    int level = kLevelWhileCharging;
    if (!charging_ && IsFailed(Kwd::System::Battery::GetCurrentLevelInPercentage(level)))
        level = kLevelWhenUnknown;
    device->onBatteryLevelChanged(static_cast<uint8_t>(level));
}
