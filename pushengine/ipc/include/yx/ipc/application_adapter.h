// The adapter "Application": the engine as a whole to its client applications. It lists the
// accounts with their status, reports the engine's status and version, switches connectivity
// on or pauses it, drives upgrades, reads and sets the SIM identity and phone number of the
// device profile, wipes everything, reloads or updates every synchronised service one after
// the other under a single request, pauses and resumes accounts and points the engine at a
// relay, and mails the engine's logs through a push mail account.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/ipc/server_adapter.h"

class YxClientAccountImpl;
class YxClientService;

extern const YxIPCFunctionDesc g_applicationFunctionDefs[22];

// What GetAppStatus answers.
class YxAppStatusSummary : public YxIntArrayMap {};

// One account as GetAccounts lists it.
class YxAccountStatusSummary : public YxIntArrayMap {};

// How far a ResetAllData or UpdateAllData walk got: its pending task's request state.
class YxDeviceIPCDataResetState : public YxIntArrayMap {
public:
    YxDeviceIPCDataResetState(uint8_t accountId, bool reload);
    explicit YxDeviceIPCDataResetState(const YxObject& other) : YxIntArrayMap(other) {}

    bool isAllAccounts() const;
    bool isReload() const;
    int32_t getAccountIx() const;
    uint8_t getAccountId() const;
    uint16_t getContentId() const;
    void setAccountIx(int32_t index);
    void setAccountId(uint8_t accountId);
    void setContentId(uint16_t contentId);
};

class YxDeviceIPCApplicationAdapter : public YxDeviceIPCServerAdapter {
public:
    explicit YxDeviceIPCApplicationAdapter(YxClientContext* context);

    void handleTaskCompletion(YxClientTask* task) override;

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    static const yx::ipc::Route<YxDeviceIPCApplicationAdapter> kRoutes[22];

    YxError handleCancelRequest(const YxObjectList& args, YxObject& result);
    YxError handleGetAccounts(const YxObjectList& args, YxObject& result);
    YxError handleGetAppStatus(const YxObjectList& args, YxObject& result);
    YxError handleGetAppVersion(const YxObjectList& args, YxObject& result);
    YxError handleEnableConnectivity(const YxObjectList& args, YxObject& result);
    YxError handlePauseConnectivity(const YxObjectList& args, YxObject& result);
    YxError handleCheckUpgrade(const YxObjectList& args, YxObject& result);
    YxError handleUpgrade(const YxObjectList& args, YxObject& result);
    YxError handleCancelUpgrade(const YxObjectList& args, YxObject& result);
    YxError handleGetIMSI(const YxObjectList& args, YxObject& result);
    YxError handleSetIMSI(const YxObjectList& args, YxObject& result);
    YxError handleGetMSISDN(const YxObjectList& args, YxObject& result);
    YxError handleSetMSISDN(const YxObjectList& args, YxObject& result);
    YxError handleValidateMSISDN(const YxObjectList& args, YxObject& result);
    YxError handleObliterate(const YxObjectList& args, YxObject& result);
    YxError handleResetAllData(const YxObjectList& args, YxObject& result);
    YxError handleUpdateAllData(const YxObjectList& args, YxObject& result);
    YxError handleSendLogFiles(const YxObjectList& args, YxObject& result);
    YxError handleGetDeviceProfile(const YxObjectList& args, YxObject& result);
    YxError handlePauseAccount(const YxObjectList& args, YxObject& result);
    YxError handleResumeAccount(const YxObjectList& args, YxObject& result);
    YxError handleSetRelayInfo(const YxObjectList& args, YxObject& result);

    YxAccountStatusSummary summarise(YxClientAccountImpl* account, bool counts, bool services);
    // The profile string under `key`; empty without a profile.
    YxString profileText(int32_t key);
    // Stores `value` under `key` of the device profile and sends it, unless it is stored already.
    YxError storeProfileText(int32_t key, const YxString& value, YxObject& result);

    // ---- log sending ----
    // The mail service of the account named, else of the first account whose mail is ready.
    YxError chooseLogMailService(const YxObject& accountId, YxClientService** service);
    // Only the engine's own log and data folders are the command's to mail out.
    bool mayMailOut(const YxString& path);
    // The lines about the device, the relay and the accounts that end the message's body.
    YxString diagnosticBlock();

    // ---- the reload and update walk ----
    YxError handleRefreshAllDataCommand(const YxObject& accountId, bool reload, YxObject& result);
    // One step from the state; a new task's pending answer, or the walk's end.
    YxError continueRefreshAllDataServices(YxDeviceIPCDataResetState& state, YxObject& result);
    // Starts the reload or update of the first active service from `contentId` on; its
    // content id and task id are written back. Queued, Nothing to do, Not found or Busy.
    YxResult doRefreshNextDataService(uint8_t accountId, uint16_t& contentId, bool reload, uint32_t& taskId);
};
