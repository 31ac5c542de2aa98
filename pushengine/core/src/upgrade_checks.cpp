// The upgrade check timer and the upgrade commands of the context: a check once per
// connection and then every interval while it stays connected or in the push window.
#include <algorithm>
#include <random>

#include "core_logs.h"
#include "yx/base/datetime.h"
#include "yx/base/logger.h"
#include "yx/core/client_context.h"
#include "yx/core/connection_settings.h"

namespace {

constexpr uint32_t kUpgradeCheckTimeoutMillis = 60000;
constexpr uint32_t kMillisPerMinute = 60000;

void* upgradeTokenOf(uint32_t taskId) { return reinterpret_cast<void*>(static_cast<uintptr_t>(taskId)); }

// The first delay needs no strength, only spread between devices.
uint32_t pseudoRandom()
{
    static std::minstd_rand generator(static_cast<uint32_t>(YxDateTime::now(false).getMillisValue()));
    return static_cast<uint32_t>(generator());
}

}  // namespace

uint32_t YxClientContext::startUpgradeCheckTimer()
{
    if (YxClientTask* live = getTaskByType(Yx_TASK_CHECK_FOR_UPGRADES_TIMER, Yx_TASK_STATE_NONE);
        live && !live->isDone())
        return live->id;
    return addLocalAsyncTask(Yx_TASK_CHECK_FOR_UPGRADES_TIMER, YxObject(), firstUpgradeCheckDelay(), true);
}

uint32_t YxClientContext::firstUpgradeCheckDelay()
{
    YxConnectionSettings* settings = connectionManager_ ? connectionManager_->getConnectionSettings() : nullptr;
    if (!settings || !settings->isCurrentTimeInPushWindow() || getNumAccounts(false) == 0)
        return 0;
    const YxDateTime& end = settings->getNextTransitionTime();
    if (end.isNull())
        return 0;
    const int64_t bound = upgradeCheckDelayBoundSeconds(end.getMillisValue() - YxDateTime::now(false).getMillisValue(),
                                                        upgradeCheckIntervalMillis_);
    if (bound <= 0)
        return 0;
    return static_cast<uint32_t>(pseudoRandom() % static_cast<uint64_t>(bound)) * 1000u;
}

int64_t YxClientContext::upgradeCheckDelayBoundSeconds(int64_t millisToWindowEnd, uint32_t intervalMillis)
{
    const int64_t halfSeconds = millisToWindowEnd > 0 ? millisToWindowEnd / 1000 / 2 : 0;
    return std::min<int64_t>(halfSeconds, intervalMillis / 1000);
}

void YxClientContext::runUpgradeCheckTimer(YxClientTask* task)
{
    YxConnectionSettings* settings = connectionManager_->getConnectionSettings();
    const bool inPushWindow = settings && settings->isCurrentTimeInPushWindow();
    if (connectionManager_->isDisconnected() && !inPushWindow) {
        sysTaskFinished(task, yx::kOk, false);
        return;
    }
    checkForUpgrades(false);
    runAgain(task, upgradeCheckIntervalMillis_, false);
}

uint32_t YxClientContext::checkForUpgrades(bool manual)
{
    if (!manual && connectionManager_ && connectionManager_->isDisconnected() && isConnectionRestricted())
        setManualSendReceive(true);
    if (YxClientTask* live = getTaskByType(Yx_TASK_CHECK_FOR_UPGRADES, Yx_TASK_STATE_NONE); live && !live->isDone())
        return live->id;
    return addLocalAsyncTask(Yx_TASK_CHECK_FOR_UPGRADES, YxBoolean(manual), 0, true);
}

void YxClientContext::startUpgradeCheck(YxClientTask* task)
{
    YxClientUpgradeHandler* upgrade = transportManager_->getUpgradeHandler();
    if (!upgrade) {
        sysTaskFinished(task, yx::kOk, false);
        return;
    }
    upgrade->updateLastAvailableUpgradeCheckTime();
    const YxObject manual = task->getTaskRequestData();
    const bool silent = manual.getType() == YX_TYPE_BOOLEAN && YxBoolean(manual).getValue();
    const YxResult sent = upgrade->sendCheckUpdateAvailability(0, silent, upgradeTokenOf(task->id));
    // A check that could not go fails as one that was refused: the observers hear of it.
    if (yx::failed(sent))
        finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), YxError(100, sent));
    else
        taskInProgress(task, kUpgradeCheckTimeoutMillis, false);
}

void YxClientContext::upgradeCheckSucceeded(YxClientTask* task)
{
    YxClientUpgradeHandler* upgrade = transportManager_->getUpgradeHandler();
    const YxObject response = task->getTaskResponseData();
    if (upgrade && response.getType() == YX_TYPE_INT_ARRAY_MAP)
        upgrade->setAvailableUpgradeInfo(YxIntArrayMap(response));
}

YxResult YxClientContext::downloadUpgrade()
{
    YxClientUpgradeHandler* upgrade = transportManager_ ? transportManager_->getUpgradeHandler() : nullptr;
    if (!upgrade)
        return yx::kFailed;
    if (connectionManager_ && !connectionManager_->isConnected())
        connectionManager_->establishConnection(0);
    return upgrade->downloadUpgrade();
}

YxResult YxClientContext::cancelDownloadUpgrade()
{
    YxClientUpgradeHandler* upgrade = transportManager_ ? transportManager_->getUpgradeHandler() : nullptr;
    return upgrade ? upgrade->cancelDownloadUpgrade() : yx::kFailed;
}

uint32_t YxClientContext::installDownloadedUpgrade()
{
    if (YxClientTask* live = getTaskByType(Yx_TASK_INSTALL_DOWNLOADED_UPGRADE, Yx_TASK_STATE_NONE);
        live && !live->isDone())
        return live->id;
    return addLocalAsyncTask(Yx_TASK_INSTALL_DOWNLOADED_UPGRADE, YxObject(), 0, true);
}

// No interval is no reason to check back to back: the timer would run again at once, for
// ever. Zero keeps the interval, as the start-up setting's zero does.
void YxClientContext::setUpgradeCheckInterval(uint32_t minutes)
{
    if (minutes == 0)
        return;
    const uint64_t millis = uint64_t{minutes} * kMillisPerMinute;
    upgradeCheckIntervalMillis_ = static_cast<uint32_t>(std::min<uint64_t>(millis, UINT32_MAX));
}
