#include "yx/accounts/settings_storage_handler.h"

#include "yx/accounts/accounts_context.h"
#include "yx/accounts/client_settings.h"

namespace {

YxLong keyOf(const YxSetting& setting) { return YxLong(static_cast<int32_t>(setting.context), setting.propertyId); }

}  // namespace

YxObject YxClientSettingsStorageHandler::storedValue(const YxLong& key, uint16_t* flags)
{
    return service_ == 0 ? settings_->getInfo(account_, key, flags, Yx_SETTINGS_NAMESPACE_EXTERNAL)
                         : settings_->getServiceInfo(account_, service_, key, flags, Yx_SETTINGS_NAMESPACE_EXTERNAL);
}

YxResult YxClientSettingsStorageHandler::getValue(const YxSetting& setting, YxObject& value, uint16_t& flags)
{
    const YxLong key = keyOf(setting);
    flags = 0;
    value = storedValue(key, &flags);
    YxAccountsContext* context = settings_->getContext();
    YxClientCommonResources* resources = context ? context->getCommonResources() : nullptr;
    if (value.isNull() && resources) {
        value = resources->getDefaultSettingValue(account_, service_, key);
        if (!value.isNull())
            flags |= YxClientSettings::kFromDefaults;
    }
    return value.isNull() ? yx::kNotFound : yx::kOk;
}

// A default never overwrites a value that was set explicitly.
YxResult YxClientSettingsStorageHandler::setValue(const YxSetting& setting, const YxObject& value, uint16_t flags)
{
    const YxLong key = keyOf(setting);
    if (flags & YxClientSettings::kFromDefaults) {
        uint16_t currentFlags = 0;
        if (!storedValue(key, &currentFlags).isNull() && !(currentFlags & YxClientSettings::kFromDefaults))
            return YxClientSettings::kValueDefaultOverridden;
    }
    return service_ == 0 ? settings_->setInfo(account_, key, value, flags, Yx_SETTINGS_NAMESPACE_EXTERNAL, false)
                         : settings_->setServiceInfo(account_, service_, key, value, flags,
                                                     Yx_SETTINGS_NAMESPACE_EXTERNAL, false);
}

YxResult YxClientSettingsStorageHandler::commit() { return settings_->commit() == yx::kOk ? yx::kOk : yx::kFailed; }

YxIteratorBase* YxClientSettingsStorageHandler::enumerateSettings()
{
    const YxArrayMap level = settings_->getServiceLevel(account_, service_, Yx_SETTINGS_NAMESPACE_EXTERNAL);
    return level.isNull() ? nullptr : new SettingsIterator(level, service_);
}

YxIteratorBase* YxClientSettingsStorageHandler::enumerateGlobalSettings()
{
    const YxArrayMap settings = settings_->getGlobalInfo(account_, nullptr, Yx_SETTINGS_NAMESPACE_EXTERNAL);
    return settings.isNull() ? nullptr : new SettingsIterator(settings, service_);
}

bool YxClientSettingsStorageHandler::SettingsIterator::getNext(void** out)
{
    const void* setting = nullptr;
    const bool got = getNext(&setting);
    *out = const_cast<void*>(setting);
    return got;
}

bool YxClientSettingsStorageHandler::SettingsIterator::getNext(const void** out)
{
    while (index_ < map_.getCount()) {
        const YxObject key = map_.getKeyAt(index_++);
        if (key.isNull())
            return false;
        if (key.getType() != YX_TYPE_LONG)
            continue;
        const auto value = static_cast<uint64_t>(YxLong(key).getValue());
        setting_.context = static_cast<uint32_t>(value >> 32);
        setting_.propertyId = static_cast<uint32_t>(value);
        *out = &setting_;
        return true;
    }
    return false;
}

bool YxClientSettingsStorageHandler::SettingsIterator::remove()
{
    if (index_ == 0)
        return false;
    map_.removeAt(--index_);
    return true;
}
