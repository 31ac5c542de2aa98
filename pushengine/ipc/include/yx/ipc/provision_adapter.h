// The adapter "Provision": an application lists the connectors and an account's services,
// creates and registers accounts (one, or several all or nothing), switches services on with
// their default settings and off, changes a stored password and removes accounts. Almost every
// command runs as engine tasks; the answer comes when the last of them ends.
#pragma once

#include <cstdint>
#include <memory>

#include "yx/base/maps.h"
#include "yx/base/timer.h"
#include "yx/ipc/server_adapter.h"

class YxClientAccountImpl;

extern const YxIPCFunctionDesc g_provisionFunctionDefs[11];

// One connector, keyed by the small provisioning keys.
class YxProvConnectorMap : public YxIntArrayMap {
public:
    YxProvConnectorMap() = default;
    explicit YxProvConnectorMap(const YxObject& other) : YxIntArrayMap(other) {}
    YxObjectList GetISPServerList() const;
};

// One entry of a connector's ISP server list.
class YxProvISPServerMap : public YxIntArrayMap {
public:
    explicit YxProvISPServerMap(const YxObject& other) : YxIntArrayMap(other) {}
    int32_t getServerId() const;
};

// What the connector-list task answers: the connectors under their list key.
class YxProvGetAvailConnectorsResponse : public YxIntArrayMap {
public:
    explicit YxProvGetAvailConnectorsResponse(const YxObject& other) : YxIntArrayMap(other) {}
    YxObjectList getConnectors() const;
};

// One service of an account as GetServices lists it.
class YxDeviceIPCServiceInfo : public YxIntArrayMap {};

class YxDeviceIPCProvisionAdapter : public YxDeviceIPCServerAdapter, public YxTimerListener {
public:
    // How long an AddAccountEx request waits for its accounts before it answers with what
    // each reached: a sub-task whose server never answers would otherwise hold it for ever.
    static constexpr uint32_t kMasterTaskPatienceMillis = 10 * 60 * 1000;

    explicit YxDeviceIPCProvisionAdapter(YxClientContext* context);
    ~YxDeviceIPCProvisionAdapter() override;

    void handleTaskCompletion(YxClientTask* task) override;
    void onTimer(void* data) override;

    // The two mail domains the "yahoo" brand issues as aliases of its main one (configuration;
    // none by default).
    void setAliasDomains(const YxString& first, const YxString& second);

    // ---- the duplicate-account rule ----
    bool isDuplicatedAccount(const YxIntArrayMap& request);
    bool isDupAliasDomainCase(const YxString& newAddress, const YxString& accountAddress) const;

    // ---- service activation ----
    bool isServiceAlreadyEnabled(uint16_t contentId);

    // The account's services as GetServices lists them, keyed by content id.
    static YxError buildServiceList(YxClientContext* context, uint8_t accountId, YxIntArrayMap& out);

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    static const yx::ipc::Route<YxDeviceIPCProvisionAdapter> kRoutes[11];

    YxError handleGetAvailableConnectors(const YxObjectList& args, YxObject& result);
    YxError handleGetServices(const YxObjectList& args, YxObject& result);
    YxError handleActivateService(const YxObjectList& args, YxObject& result);
    YxError handleDeactivateService(const YxObjectList& args, YxObject& result);
    YxError handlePauseService(const YxObjectList& args, YxObject& result);
    YxError handleAddAccountCommand(const YxObjectList& args, YxObject& result);
    YxError handleAddAccountExCommand(const YxObjectList& args, YxObject& result);
    YxError handleRemoveAccount(const YxObjectList& args, YxObject& result);
    YxError handleSendMarketingMail(const YxObjectList& args, YxObject& result);
    YxError handleUpdatePassword(const YxObjectList& args, YxObject& result);
    YxError handleLookupIspConfiguration(const YxObjectList& args, YxObject& result);

    // ---- connectors ----
    // Starts a phone-number validation when the context has a method for one; `started`
    // tells whether it did, the error is then the validation's pending answer or its failure.
    YxError checkPhoneNumber(const YxObject& state, YxObject& result, bool& started);
    YxError startConnectorList(bool refresh, const YxObjectList& scopes, const YxObject& state, YxObject& result);
    YxError continueAfterDirectoryLookup(const YxObject& state, YxObject& result);
    YxError continueAfterPhoneNumber(YxClientTask* task, const YxError& outcome, YxObject& result);

    // ---- account creation ----
    YxError handleAddAccount(YxObject connector, const YxObject& savePassword, YxObject& out, uint32_t* taskIdOut);
    YxError provRegisterAccount(YxIntArrayMap& state, YxObject& out, uint32_t* taskIdOut);
    // The next step of an account's creation once the task of one ended; `data` is the answer.
    YxError continueAccountCreation(YxClientTask* task, const YxError& outcome, YxObject& data);
    YxError afterRegistration(YxClientTask* task, const YxError& outcome, YxIntArrayMap& state, YxObject& data);
    YxError afterLogin(YxClientTask* task, const YxError& outcome, const YxIntArrayMap& state, YxObject& data);

    // ---- several accounts ----
    YxError handleAddAccountEx(const YxObject& allOrNothing, const YxObjectList& accounts, YxObject& out);
    void updateMasterTask(uint32_t masterId, uint32_t newTaskId, uint32_t finishedTaskId, const YxError& error,
                          const YxObject& data);
    void cancelRemainingTasks(YxObjectList& results, uint32_t index);
    static void removeTemporaryKeys(YxObjectList& results);
    static bool isSoftProvisionError(const YxError& error);
    // The master's answer once every entry finished: accounts removed when all or nothing
    // failed, the temporary keys gone.
    void finishMaster(uint32_t masterId, YxObjectList results, bool allOrNothing, bool allSucceeded);
    // The master's entry that an account of its request writes its id into.
    YxIntArrayMap masterEntry(uint32_t masterId, int32_t index) const;

    // ---- service activation ----
    void writeDefaultSettings(YxClientAccountImpl* account, uint16_t contentId);

    YxIntArrayMap masterTasks_;
    YxIntArrayMap subTasks_;
    YxString aliasDomainA_;
    YxString aliasDomainB_;
    struct TimerRelease {
        void operator()(YxTimer* timer) const;
    };
    std::unique_ptr<YxTimer, TimerRelease> timer_;
};
