// One service (one kind of content) of an account: a task processor below its account with
// the tasks that start it (501), stop it (502) and prepare it for a pause (37) or a resume
// (38). The kinds that synchronise content derive from it with their stores.
#pragma once

#include <cstdint>

#include "yx/accounts/client_task_processor.h"
#include "yx/core/account_services.h"

class YxClientAccountImpl;

enum YxClientServiceTaskType : uint32_t {
    Yx_TASK_SERVICE_PREPARE_PAUSE = 37,
    Yx_TASK_SERVICE_PREPARE_RESUME = 38,
    Yx_TASK_SERVICE_INITIALIZE = 501,
    Yx_TASK_SERVICE_UNINITIALIZE = 502,
};

class YxClientService : public YxClientTaskProcessor, public YxClientAccountService {
public:
    YxClientService(YxClientAccountImpl* account, uint16_t serviceId);
    ~YxClientService() override;

    uint16_t getServiceId() const { return serviceId_; }
    YxClientAccountImpl* getAccount() const { return account_; }

    // ---- the task processor ----
    uint32_t getNextTaskId() override;
    void processTask(YxClientTask* task) override;
    YxAccountsContext* getContext() override;
    const YxAccountsContext* getContext() const override;
    YxClientTaskProcessor* getParentProcessor() override;
    const YxClientTaskProcessor* getParentProcessor() const override;
    void registerAsyncHandlers() override {}
    void unregisterAsyncHandlers() override {}

    // ---- what the account and the link ask ----
    virtual void start() {}
    virtual YxResult processReconnect(bool) { return yx::kOk; }
    YxResult sendPendingData() override { return yx::kOk; }
    virtual void timeoutPendingData() {}
    bool hasCompletedDataInitialization() override { return true; }
    virtual void restartDataInitialization() {}
    virtual bool hasPendingData() { return false; }
    virtual bool hasHighPriorityPendingData(bool) { return false; }
    virtual int32_t getClientServiceType() { return 0; }
    bool isInitialized() override { return initialized_; }
    // A service the account loaded from the configuration at start is as ready as one its
    // initialisation task made: clients may use it at once.
    void markLoaded() { initialized_ = true; }
    YxTransportContentHandler* getContentHandler() override { return nullptr; }

    void prepareForPause();
    void prepareForResume();
    bool isPreparingForPause() override;

private:
    void startInitialization(YxClientTask* task);
    void startUninitialization(YxClientTask* task);

    YxClientAccountImpl* account_;
    uint16_t serviceId_;
    bool initialized_ = false;
};
