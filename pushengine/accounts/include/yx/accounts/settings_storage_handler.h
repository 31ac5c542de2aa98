// Reads and writes one account's (or one of its services') settings for the settings
// exchange with the server, with the engine's defaults for what was never stored.
#pragma once

#include "yx/base/containers.h"
#include "yx/base/maps.h"

class YxClientSettings;

// One setting as the exchange names it: the service, the context within it (0 for most)
// and the property; context and property are the two words of its key in the settings.
struct YxSetting {
    uint16_t serviceId = 0;
    uint32_t context = 0;
    uint32_t propertyId = 0;
};

class YxServiceSettingsStorageHandler : public YxReleasable {
public:
    virtual YxResult getValue(const YxSetting& setting, YxObject& value, uint16_t& flags) = 0;
    virtual YxResult setValue(const YxSetting& setting, const YxObject& value, uint16_t flags) = 0;
    virtual YxResult getLocalLimits(const YxSetting& setting, YxObject& low, YxObject& high) = 0;
    virtual YxResult setRemoteLimits(const YxSetting& setting, const YxObject& low, const YxObject& high) = 0;
    // A new iterator handing out YxSetting pointers, which the caller releases; null when
    // there is nothing to list.
    virtual YxIteratorBase* enumerateSettings() = 0;
    virtual YxResult commit() { return yx::kNothingToDo; }
    virtual void settingsMediatorUninitialized() {}
};

class YxClientSettingsStorageHandler : public YxServiceSettingsStorageHandler {
public:
    // service 0: the account's own level. The settings are not owned.
    YxClientSettingsStorageHandler(uint8_t account, uint16_t service, YxClientSettings* settings)
        : account_(account), service_(service), settings_(settings)
    {}

    YxResult getValue(const YxSetting& setting, YxObject& value, uint16_t& flags) override;
    YxResult setValue(const YxSetting& setting, const YxObject& value, uint16_t flags) override;
    YxResult getLocalLimits(const YxSetting&, YxObject&, YxObject&) override { return yx::kUnsupported; }
    YxResult setRemoteLimits(const YxSetting&, const YxObject&, const YxObject&) override { return yx::kNothingToDo; }
    YxIteratorBase* enumerateSettings() override;
    YxResult commit() override;
    YxIteratorBase* enumerateGlobalSettings();

    class SettingsIterator;

private:
    // The stored value and flags, without the defaults.
    YxObject storedValue(const YxLong& key, uint16_t* flags);

    uint8_t account_;
    uint16_t service_;
    YxClientSettings* settings_;
};

// Lists the settings (the keys of type Long) of one level map, passing over its service
// levels and its flags map.
class YxClientSettingsStorageHandler::SettingsIterator : public YxIteratorBase {
public:
    SettingsIterator(const YxArrayMap& map, uint16_t service) : map_(map) { setting_.serviceId = service; }

    bool getNext(void** out) override;
    bool getNext(const void** out) override;
    bool hasNext() override { return index_ < map_.getCount(); }
    // Removes the entry handed out last.
    bool remove() override;
    void reset() override {}

private:
    YxArrayMap map_;
    int32_t index_ = 0;
    YxSetting setting_;
};
