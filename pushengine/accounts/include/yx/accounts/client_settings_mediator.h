// An account's settings mediator: the settings exchange over the account's own settings
// (a storage handler of YxClientSettings per service), its sends resumed by the account's
// task 309, and the dump of every setting a full data recovery asks for.
#pragma once

#include <map>
#include <memory>

#include "yx/accounts/account_settings_mediator.h"
#include "yx/accounts/client_task_processor.h"
#include "yx/accounts/settings_storage_handler.h"

class YxClientSettings;

class YxClientSettingsMediator : public YxAccountSettingsMediator {
public:
    static constexpr uint32_t kResumeTaskType = 309;  // Yx_TASK_RESUME_SETTINGS_SENDING

    // The account's task processor runs task 309; neither it nor the settings are owned.
    YxClientSettingsMediator(YxClientTaskProcessor* account, uint8_t accountId, YxClientSettings* settings,
                             uint8_t relayIdHint, const YxTransportAddress& peer);
    ~YxClientSettingsMediator() override;

    // Each resumes sending when it turns true.
    void setConnectorAvailable(bool available);
    void setConnectionAvailable(bool available);
    // Task 309 after the delay, unless one is still to finish ("Nothing to do").
    YxResult scheduleResumeSending(uint32_t delayMillis) override;
    void prepareSettingsMediator(uint16_t serviceId, SettingsMediator* mediator) override;
    void unprepareSettingsMediator(uint16_t serviceId, SettingsMediator* mediator) override;
    // Every setting of the account into the pending message, flagged for recovery; the
    // caller commits.
    YxResult sendAllSettingsForFullDataRecovery();

private:
    void addAll(YxServiceSettingsStorageHandler* handler, YxIteratorBase* settings, YxAccountServiceMessage& message);

    YxClientTaskProcessor* account_;
    uint8_t accountId_;
    YxClientSettings* settings_;
    std::map<uint16_t, std::unique_ptr<YxClientSettingsStorageHandler>> handlers_;
    bool connectorAvailable_ = true;
    bool connectionAvailable_ = true;
};
