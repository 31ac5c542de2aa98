// The adapter "Ping": applications register a service description and key for server pings
// and hear each ping of theirs as the event "Ping". Registrations live on the ping account
// (252), which the adapter creates, registers with a connector and has the ping service log in
// on demand; since that takes several exchanges, Register requests queue and run one at a
// time, each answered once when its own registration is done. The queue holds at most
// kMaxQueuedRegistrations requests: one past them is answered Busy at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "yx/base/maps.h"
#include "yx/ipc/server_adapter.h"

class YxClientAccountImpl;
class YxClientPingService;

extern const YxIPCFunctionDesc g_pingFunctionDefs[2];

// One queued Register: its strings, the task now carrying it and whether it still waits.
struct RegisterRequestInfo {
    YxIntArrayMap registration;
    uint32_t taskId = 0;
    bool delayed = true;
};

class YxDeviceIPCPingAdapter : public YxDeviceIPCServerAdapter {
public:
    static constexpr uint8_t kPingAccount = 252;
    static constexpr uint16_t kPingScope = 6;
    static constexpr uint16_t kPingContent = 284;
    static constexpr uint32_t kQueuedDelayMillis = 3600000;
    static constexpr uint32_t kTaskPingAccountCreate = 524;
    static constexpr size_t kMaxQueuedRegistrations = 32;

    explicit YxDeviceIPCPingAdapter(YxClientContext* context);
    ~YxDeviceIPCPingAdapter() override;

    void handleTaskCompletion(YxClientTask* task) override;

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    YxError handleRegister(const YxObjectList& args, YxObject& result);
    YxError handleUnregister(const YxObjectList& args, YxObject& result);

    // A directory lookup or phone-number validation that has not ended.
    bool lookupOrValidationUnderWay();
    // The phone-number validation started when the context has one; whether it did.
    bool runPhoneNumberCheck();
    YxClientAccountImpl* pingAccount(bool includeRemoved);
    YxClientPingService* pingServiceOf(YxClientAccountImpl* account);

    // ---- the steps of the head request ----
    void afterPhoneNumberValidation(YxClientTask* task, const YxError& error);
    void afterDirectoryLookup(const YxError& error);
    void afterAccountCheck(YxClientTask* task);
    void afterConnectorList(YxClientTask* task, const YxError& error);
    void afterRegistration(const YxError& error);
    void afterUnregistration();
    // The head's task, else logged and false.
    bool isHeadTask(const YxClientTask* task);

    // ---- the queue ----
    // The head's waiting answer follows it to its next task.
    void moveOn(uint32_t newTaskId);
    // The head's client answered with `error` (null: success); the next request starts.
    void finish(const YxError& error);
    void startNextRequest();
    void cancelRequest(size_t index, const YxError& error);
    void cancelAll(YxError error);
    // The waiting answer under `oldTaskId` moved to `newTaskId`; false when the new task is
    // no task (its client was answered with the reason) .
    bool moveAnswer(uint32_t oldTaskId, uint32_t newTaskId);
    void answer(uint32_t taskId, const YxError& error);

    std::vector<RegisterRequestInfo> queue_;
};
