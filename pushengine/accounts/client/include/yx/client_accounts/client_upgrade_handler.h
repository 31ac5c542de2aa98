// What the engine knows of its own upgrades: the one the upgrade service offers, the one
// being downloaded through the resource transfer and the one downloaded and waiting, all in
// one map of the configuration (key 12), with the download, its cancellation and the launch.
// The platform supplies the running build and the download and launch hooks.
#pragma once

#include <cstdint>

#include "yx/core/account_services.h"
#include "yx/transport/upgrade_content_handler.h"

class YxClientTransportManager;
class YxClientTransportManagerImpl;
class YxClientContext;
class YxClientConnectionManager;

namespace yx::upgrade {
inline constexpr int32_t kInfoFormat = 0x103400, kInfoAvailable = 0x103000, kInfoDownloaded = 0x103001,
                         kInfoDownloading = 0x103002, kInfoFullName = 0x103003, kInfoLastCheckTime = 0x103004,
                         kInfoDownloadingId = 0x103005, kInfoBytesReceived = 0x103006;
inline constexpr int32_t kInfoFormatVersion = 1;
inline constexpr int32_t kNotifyUpgradeInformation = 8;
inline constexpr uint32_t kUpgradeServiceNoc = 15;
inline constexpr int32_t kPauseForcedUpgrade = 7;
}  // namespace yx::upgrade

class YxClientUpgradeHandlerImpl : public YxClientUpgradeContentHandler, public YxClientUpgradeHandler {
public:
    explicit YxClientUpgradeHandlerImpl(YxClientTransportManagerImpl* transportManager);
    // The parts one by one: the link's transport manager, the context and the resource
    // transfer the packages come through.
    YxClientUpgradeHandlerImpl(YxClientTransportManager* transportManager, YxClientContext* context,
                               YxAutomatedDataTransferService* resources);

    // ---- the information map ----
    YxIntArrayMap getCurUpgradeInfoMap();
    void setCurUpgradeInfoMap(const YxIntArrayMap& map, bool notify);
    void updateLastAvailableUpgradeCheckTime() override;
    YxDateTime getLastAvailableUpgradeCheckTime();

    void setAvailableUpgradeInfo(const YxIntArrayMap& response) override;
    YxCheckUpdateAvailabilityResponse getAvailableUpgradeResponse();
    void clearAvailableUpgradeInfo();
    YxLong getAvailableUpgradeResourceId();
    bool isUpgradeAvailable() override;
    bool isForcedUpgradeAvailable() override;

    void setDownloadingInfo(const YxLong& id, const YxCheckUpdateAvailabilityResponse& response);
    void clearDownloadingInfo();
    YxLong getDownloadingUpgradeResourceId();
    YxCheckUpdateAvailabilityResponse getDownloadingUpgradeResponse();
    bool isDownloadingUpgrade() override;
    virtual bool isDownloadingForcedUpgrade();
    virtual bool getDownloadingUpgradeProgress(bool* started, long* received, long* total);

    // For the platform's completed-download hook.
    void setDownloadedUpgradeInfo(const YxCheckUpdateAvailabilityResponse& response, const YxString& path);
    YxIntArrayMap getDownloadedUpgradeInfo();
    YxCheckUpdateAvailabilityResponse getDownloadedUpgradeResponse();
    void clearDownloadedUpgradeInfo();
    bool isUpgradeDownloaded() override;
    bool isDownloadedUpgradeValid();
    bool isForcedUpgradeDownloaded() override;
    // Newer than the device in binary and in brand version.
    bool isClientVersionOlder(const YxCheckUpdateAvailabilityResponse& response);

    // ---- actions ----
    YxResult downloadUpgrade() override;
    YxResult cancelDownloadUpgrade() override;
    void launchPendingUpgrade() override;
    void clearUpgradePauseState();
    void setInstallWhenDownloaded(bool install) { installWhenDownloaded_ = install; }
    YxResult sendCheckUpdateAvailability(uint8_t instance, bool silent, void* token) override
    {
        return YxClientUpgradeContentHandler::sendCheckUpdateAvailability(instance, silent, token);
    }

    // ---- the check's outcome, on the context's check task ----
    void checkUpgradeAvailabilityCompletedCallback(void* token,
                                                   const YxCheckUpdateAvailabilityResponse& response) override;
    void checkUpgradeAvailabilityFailedCallback(void* token, const YxError& error) override;

    // ---- the resource transfer's reports ----
    void receptionStarted(YxObject id, YxObject localInfo, long totalSize, bool* cancel) override;
    void receptionProgressed(YxObject id, YxObject localInfo, long transferredBytes, long totalBytes) override;
    void receptionCanceled(YxObject id, YxObject localInfo) override;
    void receptionFinished(YxObject id, YxObject localInfo) override;
    void receptionFailed(YxObject id, YxObject localInfo, YxError error) override;
    void receptionStalled(YxObject, YxObject, YxResult) override {}

    // ---- the platform's hooks ----
    YxCheckUpdateAvailabilityRequest* getPlatformCurrentVersion() override { return nullptr; }
    virtual void downloadUpgradeCompletedCallback(const YxCheckUpdateAvailabilityResponse&, YxAbstractFile*) {}
    virtual void downloadUpgradeFailedCallback(const YxCheckUpdateAvailabilityResponse&, const YxError&) {}
    virtual void downloadUpgradeProgressedCallback(const YxCheckUpdateAvailabilityResponse&, long, long) {}
    virtual void launchUpgrade(const YxString&) {}
    virtual bool isExternalUpgrade() { return false; }

private:
    YxClientContext* context() const { return context_; }
    YxClientConnectionManager* connection() const;
    // The map entry under `key`, or null.
    YxIntArrayMap entry(int32_t key);
    void putEntry(int32_t key, const YxObject& value, bool notify);
    bool isDownloadingId(const YxObject& id);
    void endDownload(const YxError& error);

    YxClientContext* context_;
    bool installWhenDownloaded_ = false;
};
