// The applications registered for server pings, as the configuration keeps them (key 51 of
// the system account): each a map of status, description and key, the last two naming it.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"

namespace yx::ping {
inline constexpr int32_t kInfoStatus = 1, kInfoDescription = 2, kInfoKey = 3;
// Set by the IPC adapter on an entry it asks to unregister.
inline constexpr int32_t kStatusUnregistering = 2;
}  // namespace yx::ping

// One registration; valid with a non-empty description and key.
class YxPingRegisterInfo : public YxIntArrayMap {
public:
    YxPingRegisterInfo() : YxIntArrayMap(YxObject()) {}
    explicit YxPingRegisterInfo(const YxObject& other) : YxIntArrayMap(other) {}
    YxPingRegisterInfo(const YxString& description, const YxString& key);

    // Null for an entry that is not a map or whose fields are not strings.
    YxString getDescription() const { return textAt(yx::ping::kInfoDescription); }
    YxString getKey() const { return textAt(yx::ping::kInfoKey); }
    // An entry of the stored list that is no map has no status to read.
    int32_t getStatus() const { return getType() == YX_TYPE_INT_ARRAY_MAP ? getInt(yx::ping::kInfoStatus, 0) : 0; }
    bool isValid() const;
    bool names(const YxString& description, const YxString& key) const;

private:
    YxString textAt(int32_t key) const;
};

class YxPingRegisterList : public YxObjectList {
public:
    YxPingRegisterList() : YxObjectList() {}
    explicit YxPingRegisterList(const YxObject& other) : YxObjectList(other) {}

    // The first entry of the description and key; index -1 and an empty info when none.
    YxPingRegisterInfo getRegisterInfo(const YxString& description, const YxString& key,
                                       int32_t* index = nullptr) const;
    // Appends a valid info not yet listed.
    void addService(const YxPingRegisterInfo& info);
    // Appends a new info of the two when both are non-empty and not yet listed.
    void addService(const YxString& description, const YxString& key);
    void RemoveService(const YxString& description, const YxString& key);
    // Listed, valid and not being unregistered.
    bool isValideSnsAccount(const YxString& description, const YxString& key) const;
};
