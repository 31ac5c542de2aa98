// The account's settings mediator over its client settings.
#include "yx/accounts/client_settings_mediator.h"

#include "yx/base/scalars.h"

namespace {

constexpr YxSetting kRecoveryFlag{0, 0, 16};
constexpr YxSetting kMailSyncFolder{0x100, 0, 5};
constexpr YxSetting kContactsHoldServerUpdates{0x102, 0, 4};

}  // namespace

YxClientSettingsMediator::YxClientSettingsMediator(YxClientTaskProcessor* account, uint8_t accountId,
                                                   YxClientSettings* settings, uint8_t relayIdHint,
                                                   const YxTransportAddress& peer)
    : YxAccountSettingsMediator(relayIdHint, peer), account_(account), accountId_(accountId), settings_(settings)
{}

// The handlers go with the mediators that hold them, so the base's own teardown comes first.
YxClientSettingsMediator::~YxClientSettingsMediator() { uninitialize(); }

void YxClientSettingsMediator::setConnectorAvailable(bool available)
{
    if (available && !connectorAvailable_)
        scheduleResumeSendingIfNecessary(0);
    connectorAvailable_ = available;
}

void YxClientSettingsMediator::setConnectionAvailable(bool available)
{
    if (available && !connectionAvailable_)
        scheduleResumeSendingIfNecessary(0);
    connectionAvailable_ = available;
}

YxResult YxClientSettingsMediator::scheduleResumeSending(uint32_t delayMillis)
{
    const YxClientTask* running = account_->getTaskByType(kResumeTaskType, Yx_TASK_STATE_NONE);
    if (running && !YxClientTask::isFinal(running->state))
        return yx::kNothingToDo;
    return account_->addLocalAsyncTask(kResumeTaskType, YxObject(), delayMillis, true) == YxClientTaskProcessor::kNoTask
               ? yx::kFailed
               : yx::kOk;
}

void YxClientSettingsMediator::prepareSettingsMediator(uint16_t serviceId, SettingsMediator* mediator)
{
    auto& handler = handlers_[serviceId];
    if (!handler)
        handler = std::make_unique<YxClientSettingsStorageHandler>(accountId_, serviceId, settings_);
    mediator->addStorageHandler(handler.get());
}

void YxClientSettingsMediator::unprepareSettingsMediator(uint16_t serviceId, SettingsMediator* mediator)
{
    const auto found = handlers_.find(serviceId);
    if (found == handlers_.end())
        return;
    mediator->removeStorageHandler(found->second.get());
    handlers_.erase(found);
}

void YxClientSettingsMediator::addAll(YxServiceSettingsStorageHandler* handler, YxIteratorBase* settings,
                                      YxAccountServiceMessage& message)
{
    if (!settings)
        return;
    void* item = nullptr;
    while (settings->getNext(&item)) {
        const YxSetting setting = *static_cast<const YxSetting*>(item);
        YxObject value;
        uint16_t flags = 0;
        if (yx::succeeded(handler->getValue(setting, value, flags))) {
            if (setting == kMailSyncFolder)
                value = YxBoolean(false);
            else if (setting == kContactsHoldServerUpdates)
                value = YxBoolean(true);
            message.addSettingValue(setting, value, flags);
        }
        YxObject low, high;
        if (yx::succeeded(handler->getLocalLimits(setting, low, high)))
            message.addSettingLimits(setting, low, high);
    }
    settings->release();
}

YxResult YxClientSettingsMediator::sendAllSettingsForFullDataRecovery()
{
    YxAccountServiceMessage& message = pendingAccountMessage();
    message.addSettingValue(kRecoveryFlag, YxBoolean(true), 0);
    const auto& global = getGlobalSettingsMediator()->getStorageHandlers();
    for (auto it = global.rbegin(); it != global.rend(); ++it) {
        auto* client = dynamic_cast<YxClientSettingsStorageHandler*>(*it);
        addAll(*it, client ? client->enumerateGlobalSettings() : (*it)->enumerateSettings(), message);
    }
    forEachServiceMediator([&](SettingsMediator* mediator) {
        const auto& handlers = mediator->getStorageHandlers();
        for (auto it = handlers.rbegin(); it != handlers.rend(); ++it)
            addAll(*it, (*it)->enumerateSettings(), message);
    });
    return yx::kOk;
}
