// The native identifiers of this platform's stores: a record's 64-bit id in the object
// database, for items and for folders (a special folder's id is its number), and the change
// key, one 32-bit value the database hands out. The hash covers the id's 8 bytes in the
// phone's own (little-endian) order: the map's hash index keeps it on flash.
#pragma once

#include <cstdint>

#include "yx/sync/sync_item_identifier.h"

// What the item and the folder identifier share: one record number, its hash, its wire form
// (a 64-bit integer) and its text form of 16 characters.
template <typename Base>
class YxCommonClientSyncNumberIdentifier : public Base {
public:
    static constexpr uint32_t kTextLength = 16;

    explicit YxCommonClientSyncNumberIdentifier(int64_t id) : id_(id) {}

    int64_t getId() const { return id_; }
    void setId(int64_t id) { id_ = id; }

    uint32_t getHashCode() const override;
    // Another identifier of the same kind with the same id: an item is never a folder.
    bool equals(const YxSyncItemIdentifier* other) const override;
    YxResult serialize(YxOutputStream* out) const override;
    YxResult deserialize(YxInputStream* in) override;
    // "Invalid parameter" unless the text has exactly 16 characters.
    YxResult verifyIdStringLength(const YxString& text) const override;

private:
    int64_t id_;
};

extern template class YxCommonClientSyncNumberIdentifier<YxSyncItemIdentifier>;
extern template class YxCommonClientSyncNumberIdentifier<YxSyncFolderIdentifier>;

class YxCommonClientSyncItemIdentifier : public YxCommonClientSyncNumberIdentifier<YxSyncItemIdentifier> {
public:
    static constexpr uint16_t kDataType = 101;
    explicit YxCommonClientSyncItemIdentifier(int64_t id = 0) : YxCommonClientSyncNumberIdentifier(id) {}
    uint16_t getDataType() const override { return kDataType; }
};

class YxCommonClientSyncFolderIdentifier : public YxCommonClientSyncNumberIdentifier<YxSyncFolderIdentifier> {
public:
    static constexpr uint16_t kDataType = 1;
    explicit YxCommonClientSyncFolderIdentifier(int64_t id = 0) : YxCommonClientSyncNumberIdentifier(id) {}
    uint16_t getDataType() const override { return kDataType; }
    // Ids 0 to 256 (of the low 32 bits) are the special folders.
    bool isFolderPredefined() const override;
};

class YxCommonClientSyncItemChangeKey : public YxSyncItemChangeKey {
public:
    explicit YxCommonClientSyncItemChangeKey(uint32_t value = 0) : value_(value) {}

    uint32_t getValue() const { return value_; }

    uint32_t getHashCode() const override { return value_; }
    bool equals(const YxSyncItemChangeKey* other) const override;
    YxResult serialize(YxOutputStream* out) const override;
    YxResult deserialize(YxInputStream* in) override;

private:
    uint32_t value_;
};

namespace yx::stores {

// The record number an identifier of this platform carries; -1 for any other kind.
inline int64_t numberOf(const YxSyncItemIdentifier* id)
{
    if (const auto* item = dynamic_cast<const YxCommonClientSyncItemIdentifier*>(id))
        return item->getId();
    if (const auto* folder = dynamic_cast<const YxCommonClientSyncFolderIdentifier*>(id))
        return folder->getId();
    return -1;
}

}  // namespace yx::stores
