// The settings of one service through the account's mediator: local values through the
// storage handlers (the last added asked first), changes queued for the server.
#include "yx/accounts/account_settings_mediator.h"

YxAccountSettingsMediator::SettingsMediator::~SettingsMediator()
{
    for (YxServiceSettingsStorageHandler* handler : handlers_)
        handler->settingsMediatorUninitialized();
}

YxResult YxAccountSettingsMediator::SettingsMediator::setValue(uint32_t context, uint32_t propertyId,
                                                               const YxObject& value, bool flagA, bool flagB,
                                                               bool confidential)
{
    if (!pending_)
        pending_ = std::make_unique<YxAccountServiceMessage>();
    const uint16_t flags = (flagA ? Yx_SETTING_FLAG_A : 0) | (flagB ? Yx_SETTING_FLAG_B : 0) |
                           (confidential ? Yx_SETTING_FLAG_CONFIDENTIAL : 0);
    pending_->addSettingValue(settingOf(context, propertyId), value, flags);
    return yx::kOk;
}

YxResult YxAccountSettingsMediator::SettingsMediator::commit()
{
    if (!pending_)
        return yx::kNothingToDo;
    return owner_->commitMessage(pending_.release());
}

YxObject YxAccountSettingsMediator::SettingsMediator::getLocalValue(uint32_t context, uint32_t propertyId, bool* flag)
{
    const YxSetting setting = settingOf(context, propertyId);
    YxObject value;
    uint16_t flags = 0;
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
        const YxResult r = (*it)->getValue(setting, value, flags);
        if (r == yx::kNothingToDo)
            continue;
        if (yx::failed(r))
            value = YxObject();
        break;
    }
    if (flag)
        *flag = (flags & Yx_SETTING_FLAG_A) != 0;
    return value;
}

YxResult YxAccountSettingsMediator::SettingsMediator::setLocalValue(uint32_t context, uint32_t propertyId,
                                                                    const YxObject& value, bool flag)
{
    const YxSetting setting = settingOf(context, propertyId);
    YxResult r = yx::kNothingToDo;
    for (auto it = handlers_.rbegin(); it != handlers_.rend(); ++it) {
        r = (*it)->setValue(setting, value, flag ? Yx_SETTING_FLAG_B : 0);
        if (yx::succeeded(r) && r != yx::kNothingToDo) {
            (*it)->commit();
            break;
        }
    }
    return r;
}

YxObject YxAccountSettingsMediator::SettingsMediator::getLatestValue(uint32_t context, uint32_t propertyId,
                                                                     bool* notPending, bool* flag)
{
    const YxSettingValue* queued = owner_->findPendingValue(settingOf(context, propertyId));
    if (notPending)
        *notPending = queued == nullptr;
    if (!queued)
        return getLocalValue(context, propertyId, flag);
    if (flag)
        *flag = (queued->flags & Yx_SETTING_FLAG_A) != 0;
    return queued->value;
}

void YxAccountSettingsMediator::SettingsMediator::removeStorageHandler(YxServiceSettingsStorageHandler* handler)
{
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
        if (*it == handler) {
            handlers_.erase(it);
            return;
        }
}
