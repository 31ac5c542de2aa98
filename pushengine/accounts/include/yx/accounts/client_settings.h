// The settings of the engine, of each account and of each service of an account, with a
// flags word beside each value, in one transactional store; observers of an account hear of
// every change of it.
#pragma once

#include "yx/base/containers.h"
#include "yx/base/maps.h"

class IYxTransactionalStore;
class YxAccountsContext;

// 1 selects the internal map (the engine's own bookkeeping), every other value the external.
enum YxSettingsNameSpace : int32_t {
    Yx_SETTINGS_NAMESPACE_EXTERNAL = 0,
    Yx_SETTINGS_NAMESPACE_INTERNAL = 1,
};

class YxClientSettingsObserver {
public:
    virtual ~YxClientSettingsObserver() = default;
    virtual void settingsChanged(unsigned char account, const YxObject& key, const YxObject& value) = 0;
};

struct YxClientObserverListItem : YxReleasable {
    YxClientObserverListItem(YxClientSettingsObserver* o, uint8_t a) : observer(o), account(a) {}
    YxClientSettingsObserver* observer;
    uint8_t account;
};

class YxClientSettings {
public:
    // Flags of a value that came from the defaults.
    static constexpr uint16_t kFromDefaults = 0x40;
    // The key of the flags map in each level.
    static constexpr int32_t kFlagsKey = 0x101020;
    // A default written over a value that was set explicitly.
    static constexpr YxResult kValueDefaultOverridden = 0xC0090004;

    // result: that of initFromStore (always 0). Neither the store nor the context is owned.
    YxClientSettings(IYxTransactionalStore* store, YxResult& result, YxAccountsContext* context);
    ~YxClientSettings();
    YxClientSettings(const YxClientSettings&) = delete;
    YxClientSettings& operator=(const YxClientSettings&) = delete;

    YxResult initFromStore();
    // The settings of the account's level (the global level for account 0), without its
    // service levels; null when the level does not exist. flags is not used.
    YxArrayMap getGlobalInfo(uint8_t account, uint16_t* flags, YxSettingsNameSpace nameSpace);
    // Null when absent; flags, when given and the level exists, receives the stored flags.
    YxObject getInfo(uint8_t account, const YxLong& key, uint16_t* flags, YxSettingsNameSpace nameSpace);
    YxObject getServiceInfo(uint8_t account, uint16_t service, const YxLong& key, uint16_t* flags,
                            YxSettingsNameSpace nameSpace);
    // A null value removes the setting and its flags.
    YxResult setInfo(uint8_t account, const YxLong& key, const YxObject& value, uint16_t flags,
                     YxSettingsNameSpace nameSpace, bool commit);
    YxResult setServiceInfo(uint8_t account, uint16_t service, const YxLong& key, const YxObject& value, uint16_t flags,
                            YxSettingsNameSpace nameSpace, bool commit);
    YxResult commit();

    void addSettingsObserver(YxClientSettingsObserver* observer, uint8_t account);
    void removeSettingsObserver(YxClientSettingsObserver* observer, uint8_t account);
    void removeSettingsObserver(YxClientSettingsObserver* observer);

    YxAccountsContext* getContext() const { return context_; }
    // The map of the service's level inside the account's (shared, not a copy), or null.
    YxArrayMap getServiceLevel(uint8_t account, uint16_t service, YxSettingsNameSpace nameSpace);

private:
    YxArrayMap& mapOf(YxSettingsNameSpace nameSpace)
    {
        return nameSpace == Yx_SETTINGS_NAMESPACE_INTERNAL ? internal_ : external_;
    }
    void markDirty(YxSettingsNameSpace nameSpace);
    YxArrayMap loadMap(const char* name);
    void notify(uint8_t account, const YxObject& key, const YxObject& value);
    void removeObservers(YxClientSettingsObserver* observer, const uint8_t* account);

    YxAccountsContext* context_;
    IYxTransactionalStore* store_;
    YxArrayMap internal_;
    YxArrayMap external_;
    bool internalDirty_ = false;
    bool externalDirty_ = false;
    YxDynamicArray<YxClientObserverListItem> observers_;
};
