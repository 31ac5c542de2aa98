// Which engine accounts have a contact of the device's book: one byte per account id, without
// duplicates, in the order they were added. A tag map without data has no accounts.
#pragma once

#include <cstdint>

#include "yx/base/blob.h"
#include "yx/base/maps.h"

class YxContactAccountTagMap : public YxBlob {
public:
    YxContactAccountTagMap() = default;
    explicit YxContactAccountTagMap(const YxObject& other) : YxBlob(other) {}

    uint32_t getNumAccounts() const { return isNull() ? 0 : getSize(); }
    uint8_t getAccountAt(uint32_t i) const { return getData()[i]; }
    bool hasAnyAccount() const { return getNumAccounts() > 0; }
    bool hasAccount(uint8_t accountId) const;
    // Each replaces this handle's data by a changed copy (others holding the old data keep
    // it); the caller stores the tag map again. kOutOfMemory leaves it as it was.
    YxResult addAccount(uint8_t accountId);
    YxResult removeAccount(uint8_t accountId);
};

// The earlier stored form: an int map whose keys are the account ids.
class YxOldContactAccountTagMap : public YxIntArrayMap {
public:
    explicit YxOldContactAccountTagMap(const YxObject& other) : YxIntArrayMap(other) {}
};
