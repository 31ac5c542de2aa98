// The records of the upgrade service: the engine's build as it asks, the service's answer,
// and the four-number versions both carry.
#pragma once

#include <cstdint>

#include "yx/base/error.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"

struct YxUpgradeVersion {
    int32_t major = 0;
    int32_t buildHigh = 0;
    int32_t buildLow = 0;
    int32_t branch = 0;

    // "major.branch.buildHigh.buildLow", the build low with four digits.
    YxString toString() const;
    // The version as a record carries it: {0 major, 1 build high, 2 build low, 3 branch}.
    YxIntArrayMap toMap() const;
    // Missing fields read as 0.
    static YxUpgradeVersion fromMap(const YxIntArrayMap& map);
};

// "4.2.17 [3]": major, build high and build low from the dotted part, the branch from the
// brackets. Always 0.
YxResult tokenizeUpgradeVersionString(const YxString& text, YxUpgradeVersion* version);
// Kept for callers of the older name; does nothing.
YxResult parseUpgradeVersion(const YxString& text, YxUpgradeVersion* version);

namespace yx::upgrade {
// Request keys.
inline constexpr int32_t kBinaryVersion = 1, kBrandVersion = 2, kPlatformId = 3, kProvisioningId = 4, kLocale = 5,
                         kSilent = 6;
// Response keys.
inline constexpr int32_t kError = 0, kLatestBinaryVersion = 1, kLatestBrandVersion = 2, kUpdateType = 3,
                         kUpdateResources = 4, kTotalSize = 5;
// Update types; any other value means no update.
inline constexpr int32_t kUpdateForced = 0, kUpdateChoice = 1, kUpdateOptional = 2, kNoUpdate = -1;
}  // namespace yx::upgrade

class YxCheckUpdateAvailabilityRequest : public YxIntArrayMap {
public:
    YxCheckUpdateAvailabilityRequest() = default;
    explicit YxCheckUpdateAvailabilityRequest(const YxObject& other) : YxIntArrayMap(other) {}
    YxCheckUpdateAvailabilityRequest(const YxUpgradeVersion& binary, const YxUpgradeVersion& brand,
                                     const YxString& platformId, const YxString& provisioningId,
                                     const YxString& locale);

    void setSilent(bool silent) { putBoolean(yx::upgrade::kSilent, silent); }
    void getBinaryVersion(YxUpgradeVersion* version) const;
    void getBrandVersion(YxUpgradeVersion* version) const;
    YxString getBinaryVersionString() const;
    YxString getBrandVersionString() const;
    YxString toString() const;
};

class YxCheckUpdateAvailabilityResponse : public YxIntArrayMap {
public:
    YxCheckUpdateAvailabilityResponse() = default;
    explicit YxCheckUpdateAvailabilityResponse(const YxObject& other) : YxIntArrayMap(other) {}

    // A null record (an entry of the stored map that lost its answer) reads as an empty one.
    YxError getError() const { return isNull() ? YxError() : YxIntArrayMap::getError(yx::upgrade::kError); }
    YxIntArrayMap getLatestAvailableBinaryVersionMap() const { return mapAt(yx::upgrade::kLatestBinaryVersion); }
    YxIntArrayMap getLatestAvailableBrandVersionMap() const { return mapAt(yx::upgrade::kLatestBrandVersion); }
    // False, logged, when the map is absent; each missing field is logged and left 0.
    bool getLatestAvailableBinaryVersion(YxUpgradeVersion* version) const;
    bool getLatestAvailableBrandVersion(YxUpgradeVersion* version) const;
    // -1 for an answer without a latest binary version.
    int32_t getUpdateType() const;
    YxObjectList getUpdateResources() const
    {
        return isNull() ? YxObjectList(YxObject()) : getList(yx::upgrade::kUpdateResources);
    }
    int32_t getTotalSize() const { return isNull() ? -1 : getInt(yx::upgrade::kTotalSize, -1); }
    // The one update resource's id; null unless there is exactly one and it is a number.
    YxLong getAvailableUpgradeId() const;

private:
    YxIntArrayMap mapAt(int32_t key) const { return isNull() ? YxIntArrayMap(YxObject()) : getIntArrayMap(key); }
};
