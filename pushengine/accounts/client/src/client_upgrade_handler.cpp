#include "yx/client_accounts/client_upgrade_handler.h"

#include <memory>

#include "yx/accounts/client_config.h"
#include "yx/base/abstract_file.h"
#include "yx/base/datetime.h"
#include "yx/base/logger.h"
#include "yx/client_transport/client_transport_manager.h"
#include "yx/core/client_context.h"
#include "yx/core/client_observer.h"
#include "yx/transport/automated_data_transfer_service.h"

using namespace yx::upgrade;

namespace {

constexpr YxResult kNothingToDo = 0xC0010005;
constexpr YxResult kHandlerFailed = 0xC0010004;
constexpr int32_t kUpgradeInternalError = 100;

YxLogger* upgradeHandlerLog() { return YxLogger::getLogger("upgrade.handler"); }

#define YX_UPGRADE_LOG(method, ...)              \
    do {                                         \
        if (YxLogger* log = upgradeHandlerLog()) \
            log->method(__VA_ARGS__);            \
    } while (0)

int idHigh(const YxObject& id)
{
    return id.getType() == YX_TYPE_LONG ? static_cast<int>(static_cast<uint64_t>(YxLong(id).getValue()) >> 32) : 0;
}
int idLow(const YxObject& id)
{
    return id.getType() == YX_TYPE_LONG ? static_cast<int>(static_cast<uint64_t>(YxLong(id).getValue()) & 0xFFFFFFFFu)
                                        : 0;
}

// An existing plain file at the path; a directory or nothing is not one.
bool isExistingFile(const YxString& path)
{
    if (path.isNull() || path.length() == 0)
        return false;
    YxAbstractFile* file = YxAbstractFile::instantiate(path);
    const yx::FileReleaser releaser{file};
    return file && file->exists() && !file->isDirectory();
}

// Whether `current` is behind `latest`: major, then build high, then build low, each on its
// own, so a lower major with a higher build is not older.
bool isBehind(const YxUpgradeVersion& current, const YxUpgradeVersion& latest)
{
    if (current.major != latest.major)
        return current.major < latest.major;
    if (current.buildHigh != latest.buildHigh)
        return current.buildHigh < latest.buildHigh;
    return current.buildLow < latest.buildLow;
}

}  // namespace

YxClientUpgradeHandlerImpl::YxClientUpgradeHandlerImpl(YxClientTransportManagerImpl* transportManager)
    : YxClientUpgradeHandlerImpl(transportManager, transportManager->getContext(),
                                 transportManager->getResourceDataTransferService())
{}

YxClientUpgradeHandlerImpl::YxClientUpgradeHandlerImpl(YxClientTransportManager* transportManager,
                                                       YxClientContext* context,
                                                       YxAutomatedDataTransferService* resources)
    : YxClientUpgradeContentHandler(transportManager->getMultiplexer(), transportManager->getTransportSettings(),
                                    kUpgradeServiceNoc, resources),
      context_(context)
{}

YxClientConnectionManager* YxClientUpgradeHandlerImpl::connection() const { return context_->getConnectionManager(); }

// ---- the information map ----

YxIntArrayMap YxClientUpgradeHandlerImpl::getCurUpgradeInfoMap()
{
    YxClientConfig* config = context()->getConfig();
    const YxObject stored = config ? config->getValue(Yx_CFG_AVAILABLE_UPGRADES) : YxObject();
    if (stored.getType() == YX_TYPE_INT_ARRAY_MAP) {
        const YxIntArrayMap map(stored);
        if (map.getInt(kInfoFormat, 0) >= kInfoFormatVersion)
            return map;
    }
    YxIntArrayMap fresh;
    fresh.putInt(kInfoFormat, kInfoFormatVersion);
    return fresh;
}

void YxClientUpgradeHandlerImpl::setCurUpgradeInfoMap(const YxIntArrayMap& map, bool notify)
{
    YxClientConfig* config = context()->getConfig();
    if (!config)
        return;
    config->setValue(Yx_CFG_AVAILABLE_UPGRADES, map);
    config->commit();
    if (notify)
        if (YxClientObserverManager* observers = context()->getObserverManager())
            observers->handleClientNotification(kNotifyUpgradeInformation, map);
}

YxIntArrayMap YxClientUpgradeHandlerImpl::entry(int32_t key)
{
    const YxObject value = getCurUpgradeInfoMap().get(key);
    return value.getType() == YX_TYPE_INT_ARRAY_MAP ? YxIntArrayMap(value) : YxIntArrayMap(YxObject());
}

void YxClientUpgradeHandlerImpl::putEntry(int32_t key, const YxObject& value, bool notify)
{
    YxIntArrayMap map = getCurUpgradeInfoMap();
    if (value.isNull())
        map.remove(key);
    else
        map.put(key, value);
    setCurUpgradeInfoMap(map, notify);
}

void YxClientUpgradeHandlerImpl::updateLastAvailableUpgradeCheckTime()
{
    putEntry(kInfoLastCheckTime, YxDateTime::now(false), false);
}

YxDateTime YxClientUpgradeHandlerImpl::getLastAvailableUpgradeCheckTime()
{
    return getCurUpgradeInfoMap().getDateTime(kInfoLastCheckTime);
}

// ---- available ----

void YxClientUpgradeHandlerImpl::setAvailableUpgradeInfo(const YxIntArrayMap& response)
{
    if (response.isNull() || response.getCount() == 0)
        return;
    putEntry(kInfoAvailable, response.deepClone(), true);
}

YxCheckUpdateAvailabilityResponse YxClientUpgradeHandlerImpl::getAvailableUpgradeResponse()
{
    return YxCheckUpdateAvailabilityResponse(entry(kInfoAvailable));
}

void YxClientUpgradeHandlerImpl::clearAvailableUpgradeInfo() { putEntry(kInfoAvailable, YxObject(), true); }

YxLong YxClientUpgradeHandlerImpl::getAvailableUpgradeResourceId()
{
    const YxLong id = getAvailableUpgradeResponse().getAvailableUpgradeId();
    if (id.isNull())
        YX_UPGRADE_LOG(error, "Error retrieving upgrade resource id from available upgrade info");
    return id;
}

bool YxClientUpgradeHandlerImpl::isUpgradeAvailable()
{
    if (!getAvailableUpgradeResponse().isNull()) {
        if (!getAvailableUpgradeResourceId().isNull())
            return true;
        clearAvailableUpgradeInfo();
    }
    return isUpgradeDownloaded();
}

bool YxClientUpgradeHandlerImpl::isForcedUpgradeAvailable()
{
    const YxCheckUpdateAvailabilityResponse response = getAvailableUpgradeResponse();
    if (!response.isNull()) {
        if (!getAvailableUpgradeResourceId().isNull())
            return response.getUpdateType() == kUpdateForced;
        clearAvailableUpgradeInfo();
    }
    return isForcedUpgradeDownloaded();
}

// ---- downloading ----

void YxClientUpgradeHandlerImpl::setDownloadingInfo(const YxLong& id, const YxCheckUpdateAvailabilityResponse& response)
{
    YxIntArrayMap downloading;
    downloading.put(kInfoAvailable, response);
    downloading.put(kInfoDownloadingId, id);
    downloading.putInt(kInfoBytesReceived, 0);
    putEntry(kInfoDownloading, downloading, true);
}

void YxClientUpgradeHandlerImpl::clearDownloadingInfo() { putEntry(kInfoDownloading, YxObject(), true); }

YxLong YxClientUpgradeHandlerImpl::getDownloadingUpgradeResourceId()
{
    const YxIntArrayMap downloading = entry(kInfoDownloading);
    const YxObject id = downloading.isNull() ? YxObject() : downloading.get(kInfoDownloadingId);
    return id.getType() == YX_TYPE_LONG ? YxLong(id) : YxLong();
}

YxCheckUpdateAvailabilityResponse YxClientUpgradeHandlerImpl::getDownloadingUpgradeResponse()
{
    const YxIntArrayMap downloading = entry(kInfoDownloading);
    return YxCheckUpdateAvailabilityResponse(downloading.isNull() ? YxObject()
                                                                  : downloading.getIntArrayMap(kInfoAvailable));
}

bool YxClientUpgradeHandlerImpl::getDownloadingUpgradeProgress(bool* started, long* received, long* total)
{
    const YxLong id = getDownloadingUpgradeResourceId();
    if (id.isNull() || !dataTransfer_)
        return false;
    bool paused = false;
    long got = 0, size = 0;
    if (yx::failed(dataTransfer_->getDownloadStatus(id, &paused, &got, &size)))
        return false;
    if (started)
        *started = paused;
    if (received)
        *received = got;
    if (total)
        *total = size;
    return true;
}

bool YxClientUpgradeHandlerImpl::isDownloadingUpgrade()
{
    const YxLong id = getDownloadingUpgradeResourceId();
    if (id.isNull() || !dataTransfer_)
        return false;
    bool paused = false;
    long got = 0, size = 0;
    if (yx::succeeded(dataTransfer_->getDownloadStatus(id, &paused, &got, &size)))
        return true;
    clearDownloadingInfo();
    return false;
}

bool YxClientUpgradeHandlerImpl::isDownloadingForcedUpgrade()
{
    return isDownloadingUpgrade() && getDownloadingUpgradeResponse().getUpdateType() == kUpdateForced;
}

// ---- downloaded ----

void YxClientUpgradeHandlerImpl::setDownloadedUpgradeInfo(const YxCheckUpdateAvailabilityResponse& response,
                                                          const YxString& path)
{
    YxIntArrayMap downloaded;
    downloaded.put(kInfoAvailable, response);
    downloaded.put(kInfoFullName, path);
    YxIntArrayMap map = getCurUpgradeInfoMap();
    map.put(kInfoDownloaded, downloaded);
    map.remove(kInfoAvailable);
    map.remove(kInfoDownloading);
    setCurUpgradeInfoMap(map, true);
    if (installWhenDownloaded_)
        context()->installDownloadedUpgrade();
    if (response.getUpdateType() == kUpdateForced && connection())
        connection()->disableConnectivity(kPauseForcedUpgrade, -1);
}

YxIntArrayMap YxClientUpgradeHandlerImpl::getDownloadedUpgradeInfo() { return entry(kInfoDownloaded); }

YxCheckUpdateAvailabilityResponse YxClientUpgradeHandlerImpl::getDownloadedUpgradeResponse()
{
    const YxIntArrayMap downloaded = getDownloadedUpgradeInfo();
    return YxCheckUpdateAvailabilityResponse(downloaded.isNull() ? YxObject()
                                                                 : downloaded.getIntArrayMap(kInfoAvailable));
}

void YxClientUpgradeHandlerImpl::clearDownloadedUpgradeInfo()
{
    const YxIntArrayMap downloaded = getDownloadedUpgradeInfo();
    const YxString path = downloaded.isNull() ? YxString(YxObject()) : downloaded.getString(kInfoFullName);
    if (isExistingFile(path)) {
        YX_UPGRADE_LOG(info, "Deleting old downloaded upgrade file: %ws", path.c_str());
        YxAbstractFile* file = YxAbstractFile::instantiate(path);
        const yx::FileReleaser releaser{file};
        if (file && !file->deleteFile())
            YX_UPGRADE_LOG(error, "clearDownloadedUpgradeInfo() - Error %d occured while deleting the package",
                           static_cast<int>(file->getPlatformLastErrorCode()));
    }
    if (!downloaded.isNull())
        putEntry(kInfoDownloaded, YxObject(), false);
    clearUpgradePauseState();
}

bool YxClientUpgradeHandlerImpl::isClientVersionOlder(const YxCheckUpdateAvailabilityResponse& response)
{
    std::unique_ptr<YxCheckUpdateAvailabilityRequest> current(getPlatformCurrentVersion());
    if (!current || current->isNull() || response.isNull()) {
        YX_UPGRADE_LOG(error, "Unable to get the platform version or upgrade version for comparison");
        clearDownloadedUpgradeInfo();
        return false;
    }
    YxUpgradeVersion latestBinary, latestBrand, currentBinary, currentBrand;
    if (!response.getLatestAvailableBinaryVersion(&latestBinary) ||
        !response.getLatestAvailableBrandVersion(&latestBrand)) {
        YX_UPGRADE_LOG(error, "Missing the version info in the upgrade info");
        clearDownloadedUpgradeInfo();
        return false;
    }
    current->getBinaryVersion(&currentBinary);
    current->getBrandVersion(&currentBrand);
    return isBehind(currentBinary, latestBinary) && isBehind(currentBrand, latestBrand);
}

bool YxClientUpgradeHandlerImpl::isDownloadedUpgradeValid()
{
    const YxIntArrayMap downloaded = getDownloadedUpgradeInfo();
    if (downloaded.isNull()) {
        clearUpgradePauseState();
        return false;
    }
    const YxString path = downloaded.getString(kInfoFullName);
    const YxCheckUpdateAvailabilityResponse response(downloaded.getIntArrayMap(kInfoAvailable));
    const bool valid = !path.isNull() && path.length() > 0 && !response.isNull() &&
                       !response.getAvailableUpgradeId().isNull() && isClientVersionOlder(response) &&
                       isExistingFile(path);
    if (!valid)
        clearDownloadedUpgradeInfo();
    return valid;
}

bool YxClientUpgradeHandlerImpl::isUpgradeDownloaded()
{
    const YxCheckUpdateAvailabilityResponse response = getDownloadedUpgradeResponse();
    if (!response.isNull() && response.getCount() > 0 && isDownloadedUpgradeValid())
        return true;
    clearUpgradePauseState();
    return false;
}

bool YxClientUpgradeHandlerImpl::isForcedUpgradeDownloaded()
{
    const YxCheckUpdateAvailabilityResponse response = getDownloadedUpgradeResponse();
    return !response.isNull() && isDownloadedUpgradeValid() && response.getUpdateType() == kUpdateForced;
}

// ---- actions ----

YxResult YxClientUpgradeHandlerImpl::downloadUpgrade()
{
    clearDownloadedUpgradeInfo();
    if (!isUpgradeAvailable()) {
        YX_UPGRADE_LOG(info, "There were no available upgrades to download");
        return kNothingToDo;
    }
    const YxLong id = getAvailableUpgradeResourceId();
    const YxCheckUpdateAvailabilityResponse response = getAvailableUpgradeResponse();
    if (id.isNull() || !dataTransfer_)
        return kNothingToDo;
    YX_UPGRADE_LOG(info, "Starting download of upgrade %d.%d", idHigh(id), idLow(id));
    const YxResult started = dataTransfer_->startDownload(id, response);
    if (yx::succeeded(started) && connection())
        connection()->addConnectionRequirement();
    setDownloadingInfo(id, response);
    return started;
}

YxResult YxClientUpgradeHandlerImpl::cancelDownloadUpgrade()
{
    const YxLong id = getDownloadingUpgradeResourceId();
    if (id.isNull() || !dataTransfer_) {
        YX_UPGRADE_LOG(info, "There were no active upgrade downloads to cancel");
        return kNothingToDo;
    }
    YX_UPGRADE_LOG(info, "Canceling the download of upgrade %d.%d", idHigh(id), idLow(id));
    clearDownloadingInfo();
    clearDownloadedUpgradeInfo();
    const YxResult canceled = dataTransfer_->cancelDownload(id);
    if (yx::succeeded(canceled) && connection())
        connection()->removeConnectionRequirement(false);
    return canceled;
}

void YxClientUpgradeHandlerImpl::launchPendingUpgrade()
{
    if (!isUpgradeDownloaded()) {
        YX_UPGRADE_LOG(info, "No pending upgrades to be run");
        clearUpgradePauseState();
        return;
    }
    const YxIntArrayMap downloaded = getDownloadedUpgradeInfo();
    if (downloaded.isNull()) {
        YX_UPGRADE_LOG(error, "Download info is invalid, nothing to run");
        clearUpgradePauseState();
        return;
    }
    const YxString path = downloaded.getString(kInfoFullName);
    putEntry(kInfoDownloaded, YxObject(), true);
    launchUpgrade(path);
}

void YxClientUpgradeHandlerImpl::clearUpgradePauseState()
{
    YxClientContext* ctx = context();
    if (!ctx->isPaused() || ctx->getPauseReason() != kPauseForcedUpgrade)
        return;
    ctx->setPaused(false, 1, -1);
    if (YxClientConnectionManager* link = connection()) {
        link->updateReconnectWaitTime(true);
        link->scheduleNextConnectionTransition();
    }
}

// ---- the check's outcome ----

void YxClientUpgradeHandlerImpl::checkUpgradeAvailabilityCompletedCallback(
    void* token, const YxCheckUpdateAvailabilityResponse& response)
{
    switch (response.getUpdateType()) {
        case kUpdateForced: YX_UPGRADE_LOG(info, "A new version is available and user must update"); break;
        case kUpdateChoice: YX_UPGRADE_LOG(info, "A new version is available and user can chose to update"); break;
        case kUpdateOptional:
            YX_UPGRADE_LOG(info, "An optional version is available and user can chose to update");
            break;
        default: YX_UPGRADE_LOG(info, "No new updates are currently available."); break;
    }
    YxClientTask* task = context()->getTask(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token)));
    if (task && !task->isDone())
        context()->finishTask(task, Yx_TASK_STATE_COMPLETED, response.deepClone(), YxError());
}

void YxClientUpgradeHandlerImpl::checkUpgradeAvailabilityFailedCallback(void* token, const YxError& error)
{
    if (error.isNull())
        YX_UPGRADE_LOG(info, "Checking upgrade availability stopped");
    else
        YX_UPGRADE_LOG(error, "Checking upgrade availability failed");
    YxClientTask* task = context()->getTask(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(token)));
    if (!task || task->isDone()) {
        YX_UPGRADE_LOG(info,
                       "In checkUpgradeAvailabilityFailedCallback but there was no pending task to mark complete");
        return;
    }
    if (error.isNull())
        context()->finishTask(task, Yx_TASK_STATE_COMPLETED, YxObject(), YxError());
    else
        context()->finishTask(task, Yx_TASK_STATE_FAILED, YxObject(), error);
}

// ---- reception ----

bool YxClientUpgradeHandlerImpl::isDownloadingId(const YxObject& id)
{
    const YxLong downloading = getDownloadingUpgradeResourceId();
    return !downloading.isNull() && id.getType() == YX_TYPE_LONG && YxLong(id).getValue() == downloading.getValue();
}

void YxClientUpgradeHandlerImpl::receptionStarted(YxObject id, YxObject, long totalSize, bool*)
{
    YX_UPGRADE_LOG(info, "Upgrade %d.%d reception started. Total size: %d", idHigh(id), idLow(id),
                   static_cast<int>(totalSize));
}

void YxClientUpgradeHandlerImpl::receptionProgressed(YxObject id, YxObject, long transferredBytes, long totalBytes)
{
    YX_UPGRADE_LOG(info, "Upgrade %d.%d reception progressed. Current size: %d. Total size: %d", idHigh(id), idLow(id),
                   static_cast<int>(transferredBytes), static_cast<int>(totalBytes));
    if (YxClientConnectionManager* link = connection(); link && link->connectionRequirements == 0)
        link->addConnectionRequirement();
    if (!isDownloadingId(id))
        return;
    YxIntArrayMap map = getCurUpgradeInfoMap();
    YxIntArrayMap downloading(map.get(kInfoDownloading));
    downloading.putInt(kInfoBytesReceived, static_cast<int32_t>(transferredBytes));
    setCurUpgradeInfoMap(map, true);
    downloadUpgradeProgressedCallback(YxCheckUpdateAvailabilityResponse(downloading.getIntArrayMap(kInfoAvailable)),
                                      transferredBytes, totalBytes);
}

void YxClientUpgradeHandlerImpl::receptionFinished(YxObject id, YxObject)
{
    YX_UPGRADE_LOG(info, "Upgrade %d.%d reception finished.", idHigh(id), idLow(id));
    if (connection())
        connection()->removeConnectionRequirement(false);
    if (!isDownloadingId(id) || !dataTransfer_)
        return;
    const YxCheckUpdateAvailabilityResponse response = getDownloadingUpgradeResponse();
    YxAbstractFile* file = nullptr;
    const YxResult consumed = dataTransfer_->consumeReceivedObject(id, &file);
    const yx::FileReleaser releaser{file};
    if (yx::succeeded(consumed) && file) {
        downloadUpgradeCompletedCallback(response, file);
        return;
    }
    const YxError error(kUpgradeInternalError, yx::succeeded(consumed) ? kHandlerFailed : consumed);
    YX_UPGRADE_LOG(error, "Upgrade handler could not consume received file. Error: %ws",
                   YxString(u"").append(error.getDescription()).c_str());
    downloadUpgradeFailedCallback(response, error);
}

void YxClientUpgradeHandlerImpl::endDownload(const YxError& error)
{
    const YxCheckUpdateAvailabilityResponse response = getDownloadingUpgradeResponse();
    clearDownloadingInfo();
    clearDownloadedUpgradeInfo();
    downloadUpgradeFailedCallback(response, error);
}

void YxClientUpgradeHandlerImpl::receptionFailed(YxObject id, YxObject, YxError error)
{
    YX_UPGRADE_LOG(info, "Upgrade %d.%d reception failed.", idHigh(id), idLow(id));
    if (isDownloadingId(id))
        endDownload(error);
}

void YxClientUpgradeHandlerImpl::receptionCanceled(YxObject id, YxObject)
{
    YX_UPGRADE_LOG(info, "Upgrade %d.%d reception canceled.", idHigh(id), idLow(id));
    if (isDownloadingId(id))
        endDownload(YxError());
}
