// The client's pause: why, since when and for how long, how it is entered (letting the
// services finish first) and how it ends.
#include <algorithm>

#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_settings.h"
#include "core_logs.h"

namespace {

constexpr int64_t kSecondsPerDay = 86400;
constexpr int64_t kMillisPerDay = kSecondsPerDay * 1000;

using yx::core::sdapiLog;

// Reasons under which the services first prepare for the pause.
bool isGraceful(int32_t reason)
{
    return reason == Yx_PAUSE_REASON_UNSPECIFIED || reason == Yx_PAUSE_REASON_USER ||
           reason == Yx_PAUSE_REASON_STORAGE_FULL || reason == Yx_PAUSE_REASON_CLIENT;
}

}  // namespace

YxIntArrayMap YxClientContext::getPauseInfoMap()
{
    const YxObject info = config_ ? config_->getValue(Yx_CFG_PAUSE_STATE_INFO) : YxObject();
    return YxIntArrayMap(info.getType() == YX_TYPE_INT_ARRAY_MAP ? info : YxObject());
}

void YxClientContext::storePauseInfo(const YxIntArrayMap& info)
{
    if (!config_)
        return;
    config_->setValue(Yx_CFG_PAUSE_STATE_INFO, info);
    config_->commit();
}

int32_t YxClientContext::getPauseReason()
{
    const YxIntArrayMap info = getPauseInfoMap();
    if (!info.isNull())
        return info.getInt(kPauseReasonKey, Yx_PAUSE_REASON_NO_PAUSE_INFO);
    const YxObject legacy = config_ ? config_->getValue(Yx_CFG_PAUSE_REASON) : YxObject();
    if (legacy.getType() != YX_TYPE_INTEGER)
        return Yx_PAUSE_REASON_NO_PAUSE_INFO;
    const int32_t reason = YxInteger(legacy).getValue();
    // The old value goes before the new map is written: setPaused reads the reason in force,
    // which would otherwise migrate the same value again, without end.
    config_->setValue(Yx_CFG_PAUSE_REASON, YxObject());
    config_->commit();
    setPaused(reason != 0, reason, -1);
    return reason;
}

bool YxClientContext::isPaused() { return !pausePreparationPending_ && getPauseReason() != Yx_PAUSE_REASON_NONE; }

bool YxClientContext::isPermanentlyPaused()
{
    const int32_t reason = getPauseReason();
    return reason != Yx_PAUSE_REASON_NONE && reason != Yx_PAUSE_REASON_NO_PAUSE_INFO;
}

int32_t YxClientContext::getPauseIntervalDays()
{
    const YxIntArrayMap info = getPauseInfoMap();
    if (!isPaused() || info.isNull())
        return -1;
    return info.getInt(kPauseIntervalKey, -1);
}

YxDateTime YxClientContext::getPauseStartTime()
{
    const YxIntArrayMap info = getPauseInfoMap();
    const YxDateTime start = info.isNull() ? YxDateTime() : info.getDateTime(kPauseStartKey);
    if (!isPaused() || start.isNull())
        return YxDateTime::now(true);
    return start;
}

template <typename Call>
void YxClientContext::forEachActiveAccount(Call call)
{
    for (int32_t i = 0; YxClientAccount* account = getAccountByIndex(i, false, true); ++i)
        call(account);
}

bool YxClientContext::anyAccountPreparingForPause()
{
    bool preparing = false;
    forEachActiveAccount([&](YxClientAccount* account) { preparing = preparing || account->isPreparingForPause(); });
    return preparing;
}

void YxClientContext::setPaused(bool paused, int32_t reason, int32_t days)
{
    if (YxLogger* log = sdapiLog())
        log->info("setPaused(%d, %d, %d)", paused, reason, days);
    const int32_t newReason = !paused ? Yx_PAUSE_REASON_NONE : reason == 0 ? Yx_PAUSE_REASON_UNSPECIFIED : reason;
    const int32_t oldReason = getPauseReason();

    YxIntArrayMap info(4);
    if (!info.isNull()) {
        info.putInt(kPauseReasonKey, newReason);
        info.putInt(kPauseIntervalKey, days < 1 ? -1 : days);
        info.put(kPauseStartKey, YxDateTime::now(true));
        info.putInt(kPauseDaysLeftKey, days);
        storePauseInfo(info);
    }
    if (days > 0 && !getTaskByType(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK, Yx_TASK_STATE_NONE))
        addLocalAsyncTask(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK, YxObject(), kPauseCheckMillis, false);
    if (newReason != Yx_PAUSE_REASON_NONE && manualSendReceive_)
        setManualSendReceive(false);

    if (oldReason != Yx_PAUSE_REASON_NONE) {
        pausePreparationPending_ = false;
        if (newReason != Yx_PAUSE_REASON_NONE)
            connectionManager_->terminateConnection(kReasonPaused);
        else
            forEachActiveAccount([](YxClientAccount* account) { account->prepareForResume(); });
        return;
    }
    if (newReason == Yx_PAUSE_REASON_NONE)
        return;
    pausePreparationPending_ = false;
    if (isGraceful(newReason)) {
        forEachActiveAccount([](YxClientAccount* account) { account->prepareForPause(); });
        pausePreparationPending_ = anyAccountPreparingForPause();
        if (!pausePreparationPending_)
            connectionManager_->terminateConnection(kReasonPaused);
        return;
    }
    connectionManager_->terminateConnection(kReasonPaused);
}

void YxClientContext::pauseIfPreparationHasFinished()
{
    if (anyAccountPreparingForPause())
        return;
    pausePreparationPending_ = false;
    connectionManager_->terminateConnection(kReasonPaused);
}

bool YxClientContext::isPauseIntervalOver()
{
    const int32_t days = getPauseIntervalDays();
    if (!isPaused() || days < 1)
        return true;
    const YxDateTime start = getPauseStartTime();
    const YxDateTime now = YxDateTime::now(true);
    // Counted in milliseconds of the wall clock, as whole days are: the longest interval a
    // caller can give stays ahead instead of wrapping a 32-bit day of the month.
    const YxDateTime expiry(start.isNull() ? 0 : start.getMillisValue() + int64_t{days} * kMillisPerDay);
    // Out of memory for the times there is nothing to compare: the pause stands until the
    // next check.
    if (start.isNull() || now.isNull() || expiry.isNull())
        return false;
    YxConnectionSettings* settings = connectionManager_->getConnectionSettings();
    if (settings) {
        settings->logTime("Pause Interval - Current date is", now);
        settings->logTime("Pause Interval - Expiration date is", expiry);
    }
    YxLogger* log = sdapiLog();
    if (now.getMillisValue() > expiry.getMillisValue()) {
        if (log)
            log->info("Pause interval is over - resuming");
        setPaused(false, Yx_PAUSE_REASON_UNSPECIFIED, -1);
        connectionManager_->updateReconnectWaitTime(true);
        connectionManager_->scheduleNextConnectionTransition();
        notifyObservers(Yx_NOTIFY_PAUSE_INTERVAL_OVER, YxInteger(0));
        return true;
    }
    const int64_t leftMillis = expiry.getMillisValue() - now.getMillisValue();
    pauseTimeLeftSecs_ = leftMillis / 1000;
    if (log)
        log->info("Pause interval is NOT over yet. Approximate %d ms are left",
                  static_cast<int32_t>(std::min<int64_t>(leftMillis, INT32_MAX)));
    const int32_t daysLeft = static_cast<int32_t>(pauseTimeLeftSecs_ / kSecondsPerDay + 1);
    YxIntArrayMap info = getPauseInfoMap();
    const int32_t lastRecorded = info.isNull() ? 0 : info.getInt(kPauseDaysLeftKey, 0);
    if (log)
        log->info("Pause interval is NOT over yet. There are %d days left (Last notified %d)", daysLeft, lastRecorded);
    if (daysLeft != lastRecorded && !info.isNull()) {
        info.putInt(kPauseDaysLeftKey, daysLeft);
        storePauseInfo(info);
    }
    return false;
}

void YxClientContext::startPauseCheck(YxClientTask* task)
{
    if (isPaused() && !isPauseIntervalOver()) {
        // Capped before it is turned into milliseconds: days of pause would wrap 32 bits.
        const int64_t delay = std::min<int64_t>(pauseTimeLeftSecs_, kPauseCheckMillis / 1000) * 1000;
        runAgain(task, static_cast<uint32_t>(std::max<int64_t>(delay, 0)), false);
        return;
    }
    sysTaskFinished(task, yx::kOk, false);
}

void YxClientContext::startStorageMonitor(YxClientTask* task)
{
    YxLogger* log = sdapiLog();
    if (log)
        log->info("Start Yx_TASK_STORAGE_FREE_MONITOR. Periodic task checks the storage free or not.");
    if (yx::failed(checkStorageSpaces(task))) {
        if (!isPaused()) {
            connectionManager_->disableConnectivity(Yx_PAUSE_REASON_STORAGE_FULL, -1);
            notifyObservers(Yx_NOTIFY_STORAGE_FULL, YxObject());
        }
        runAgain(task, kStorageMonitorMillis, true);
        return;
    }
    if (isPaused() && getPauseReason() == Yx_PAUSE_REASON_STORAGE_FULL) {
        if (log)
            log->info("Client resumed since the stroage space is freed.");
        connectionManager_->enableConnectivity(false, true);
    }
    sysTaskFinished(task, yx::kOk, true);
}

YxResult YxClientContext::resume()
{
    if (!getTaskByType(Yx_TASK_START_ASYNC_SERVER, Yx_TASK_STATE_NONE) && asyncServer_)
        addLocalAsyncTask(Yx_TASK_START_ASYNC_SERVER, YxObject(), 0, false);
    if (isPaused()) {
        if (!getTaskByType(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK, Yx_TASK_STATE_NONE))
            addLocalAsyncTask(Yx_TASK_PAUSE_STATE_TIMEOUT_CHECK, YxObject(), 0, false);
        if (getPauseReason() == Yx_PAUSE_REASON_STORAGE_FULL &&
            !getTaskByType(Yx_TASK_STORAGE_FREE_MONITOR, Yx_TASK_STATE_NONE))
            addLocalAsyncTask(Yx_TASK_STORAGE_FREE_MONITOR, YxObject(), 0, false);
    }
    YxClientUpgradeHandler* upgrade = transportManager_ ? transportManager_->getUpgradeHandler() : nullptr;
    if (upgrade && upgrade->isUpgradeDownloaded())
        return installDownloadedUpgrade() != 0 ? yx::kUtilityError : yx::kOk;
    scheduleNextBrandSettingsUpdate(false);
    return yx::kOk;
}
