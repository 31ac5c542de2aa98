#include "yx/accounts/client_settings.h"

#include "yx/sync/transactional_store.h"

namespace {

constexpr const char* kInternalKey = "internal";
constexpr const char* kExternalKey = "external";
constexpr const char16_t* kGlobalLevel = u"global";

// Null when memory runs out: a string short of memory for its text is empty, not null.
YxObject levelKey(uint8_t account)
{
    if (account != 0)
        return YxInteger(account);
    const YxString global(kGlobalLevel);
    return global.length() == 0 ? YxObject() : YxObject(global);
}

YxArrayMap mapAt(const YxArrayMap& map, const YxObject& key)
{
    const YxObject value = map.get(key);
    return value.getType() == YX_TYPE_ARRAY_MAP ? YxArrayMap(value) : YxArrayMap(YxObject());
}

// The map under the key, created when missing (or of another type); null when memory runs
// out.
YxArrayMap mapCreatedAt(YxArrayMap& map, const YxObject& key)
{
    YxArrayMap found = mapAt(map, key);
    if (found.isNull()) {
        found = YxArrayMap();
        if (found.isNull() || !yx::sync::putChecked(map, key, found))
            return YxArrayMap(YxObject());
    }
    return found;
}

// A value of a level and its flags (0 when it has none).
YxObject readLevel(const YxArrayMap& level, const YxLong& key, uint16_t* flags)
{
    if (level.isNull())
        return YxObject();
    if (flags) {
        const YxArrayMap flagsMap = mapAt(level, YxInteger(YxClientSettings::kFlagsKey));
        const YxObject stored = flagsMap.isNull() ? YxObject() : flagsMap.get(key);
        *flags = stored.getType() == YX_TYPE_SHORT     ? static_cast<uint16_t>(YxShort(stored).getValue())
                 : stored.getType() == YX_TYPE_INTEGER ? static_cast<uint16_t>(YxInteger(stored).getValue())
                                                       : 0;
    }
    return level.get(key);
}

// Stores (or, for a null value, removes) a value and its flags in a level; flags 0 leave none.
// False when memory runs out on the way.
bool writeLevel(YxArrayMap& level, const YxLong& key, const YxObject& value, const YxObject& flags, bool hasFlags)
{
    YxArrayMap flagsMap = mapCreatedAt(level, YxInteger(YxClientSettings::kFlagsKey));
    if (flagsMap.isNull() || (hasFlags && flags.isNull()))
        return false;
    if (value.isNull())
        level.remove(key);
    else if (!yx::sync::putChecked(level, key, value))
        return false;
    if (value.isNull() || !hasFlags) {
        flagsMap.remove(key);
        return true;
    }
    return yx::sync::putChecked(flagsMap, key, flags);
}

}  // namespace

YxClientSettings::YxClientSettings(IYxTransactionalStore* store, YxResult& result, YxAccountsContext* context)
    : context_(context), store_(store)
{
    result = initFromStore();
}

YxClientSettings::~YxClientSettings()
{
    for (long i = 0; i < observers_.size(); ++i)
        observers_.get(i)->release();
}

// A stored map of the wrong type is replaced by a fresh one, as if the store were new; null
// when memory runs out.
YxArrayMap YxClientSettings::loadMap(const char* name)
{
    const YxObject stored = store_->get(name);
    if (stored.getType() == YX_TYPE_ARRAY_MAP)
        return YxArrayMap(stored);
    YxArrayMap fresh;
    if (fresh.isNull() || mapCreatedAt(fresh, levelKey(0)).isNull() || yx::failed(store_->put(name, fresh)))
        return YxArrayMap(YxObject());
    return fresh;
}

// Always 0 but when memory runs out, which leaves settings that must not be used.
YxResult YxClientSettings::initFromStore()
{
    internal_ = loadMap(kInternalKey);
    external_ = loadMap(kExternalKey);
    return internal_.isNull() || external_.isNull() ? yx::kOutOfMemory : yx::kOk;
}

void YxClientSettings::markDirty(YxSettingsNameSpace nameSpace)
{
    (nameSpace == Yx_SETTINGS_NAMESPACE_INTERNAL ? internalDirty_ : externalDirty_) = true;
}

YxResult YxClientSettings::commit()
{
    if (internalDirty_)
        store_->put(kInternalKey, internal_);
    if (externalDirty_)
        store_->put(kExternalKey, external_);
    const YxResult result = store_->commit();
    internalDirty_ = externalDirty_ = result != yx::kOk;
    return result;
}

YxArrayMap YxClientSettings::getGlobalInfo(uint8_t account, uint16_t*, YxSettingsNameSpace nameSpace)
{
    const YxArrayMap level = mapAt(mapOf(nameSpace), levelKey(account));
    if (level.isNull())
        return level;
    YxArrayMap settings;
    for (int32_t i = 0; i < level.getCount(); ++i)
        if (level.getKeyAt(i).getType() == YX_TYPE_LONG)
            settings.put(level.getKeyAt(i), level.getAt(i));
    return settings;
}

YxObject YxClientSettings::getInfo(uint8_t account, const YxLong& key, uint16_t* flags, YxSettingsNameSpace nameSpace)
{
    return readLevel(mapAt(mapOf(nameSpace), levelKey(account)), key, flags);
}

YxArrayMap YxClientSettings::getServiceLevel(uint8_t account, uint16_t service, YxSettingsNameSpace nameSpace)
{
    const YxArrayMap level = mapAt(mapOf(nameSpace), YxInteger(account));
    return level.isNull() ? level : mapAt(level, YxShort(static_cast<int16_t>(service)));
}

YxObject YxClientSettings::getServiceInfo(uint8_t account, uint16_t service, const YxLong& key, uint16_t* flags,
                                          YxSettingsNameSpace nameSpace)
{
    return readLevel(getServiceLevel(account, service, nameSpace), key, flags);
}

// Observers hear of a global or account change before the commit.
YxResult YxClientSettings::setInfo(uint8_t account, const YxLong& key, const YxObject& value, uint16_t flags,
                                   YxSettingsNameSpace nameSpace, bool commit)
{
    YxArrayMap level = mapCreatedAt(mapOf(nameSpace), levelKey(account));
    const bool written = !level.isNull() && writeLevel(level, key, value, YxInteger(flags), flags != 0);
    markDirty(nameSpace);
    if (!written)
        return yx::kOutOfMemory;
    notify(account, key, value);
    return commit ? this->commit() : yx::kOk;
}

// Observers hear of a service change after the commit, under the key (service << 32) | id.
YxResult YxClientSettings::setServiceInfo(uint8_t account, uint16_t service, const YxLong& key, const YxObject& value,
                                          uint16_t flags, YxSettingsNameSpace nameSpace, bool commit)
{
    YxArrayMap level = mapCreatedAt(mapOf(nameSpace), YxInteger(account));
    YxArrayMap ofService = level.isNull() ? level : mapCreatedAt(level, YxShort(static_cast<int16_t>(service)));
    const bool written =
        !ofService.isNull() && writeLevel(ofService, key, value, YxShort(static_cast<int16_t>(flags)), flags != 0);
    markDirty(nameSpace);
    if (!written)
        return yx::kOutOfMemory;
    const YxResult result = commit ? this->commit() : yx::kOk;
    notify(account, YxLong(service, static_cast<uint32_t>(key.getValue())), value);
    return result;
}

void YxClientSettings::notify(uint8_t account, const YxObject& key, const YxObject& value)
{
    for (long i = 0; i < observers_.size(); ++i) {
        const YxClientObserverListItem* item = observers_.get(i);
        if (item->account == account)
            item->observer->settingsChanged(account, key, value);
    }
}

void YxClientSettings::addSettingsObserver(YxClientSettingsObserver* observer, uint8_t account)
{
    auto* item = new YxClientObserverListItem(observer, account);
    if (item && !observers_.add(item))
        item->release();
}

void YxClientSettings::removeSettingsObserver(YxClientSettingsObserver* observer, uint8_t account)
{
    removeObservers(observer, &account);
}

void YxClientSettings::removeSettingsObserver(YxClientSettingsObserver* observer)
{
    removeObservers(observer, nullptr);
}

void YxClientSettings::removeObservers(YxClientSettingsObserver* observer, const uint8_t* account)
{
    for (long i = observers_.size() - 1; i >= 0; --i) {
        const YxClientObserverListItem* item = observers_.get(i);
        if (item->observer != observer || (account && item->account != *account))
            continue;
        YxClientObserverListItem* removed = nullptr;
        observers_.remove(i, &removed);
        removed->release();
    }
}
