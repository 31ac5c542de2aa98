// The identifiers the sync map's tests and bench store: a native identifier of one 64-bit
// number (its hash code folds the two halves), a change key of bytes, and a service
// information that makes both again from their stored bytes.
#pragma once

#include <string>

#include "yx/base/streams.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_service_info.h"

namespace yx::test {

inline uint32_t nativeHash(uint64_t value) { return static_cast<uint32_t>(value ^ (value >> 32)); }

// An identifier of one 64-bit number, stored as a long.
template <typename Base>
class ValueIdentifier : public Base {
public:
    explicit ValueIdentifier(uint64_t v) : value(v) {}
    YxResult serialize(YxOutputStream* out) const override { return out->writeLong(static_cast<int64_t>(value)); }
    YxResult deserialize(YxInputStream* in) override
    {
        int64_t v = 0;
        const YxResult r = in->readLong(&v);
        value = static_cast<uint64_t>(v);
        return r;
    }
    uint64_t value;
};

class MapNativeId : public ValueIdentifier<YxSyncItemIdentifier> {
public:
    using ValueIdentifier::ValueIdentifier;
    uint32_t getHashCode() const override { return nativeHash(value); }
    bool equals(const YxSyncItemIdentifier* other) const override
    {
        return other && static_cast<const MapNativeId*>(other)->value == value;
    }
    uint16_t getDataType() const override { return 3; }
};

class MapChangeKey : public YxSyncItemChangeKey {
public:
    explicit MapChangeKey(std::string b) : bytes(std::move(b)) {}
    uint32_t getHashCode() const override { return static_cast<uint32_t>(bytes.size()); }
    bool equals(const YxSyncItemChangeKey* other) const override
    {
        return other && static_cast<const MapChangeKey*>(other)->bytes == bytes;
    }
    YxResult serialize(YxOutputStream* out) const override
    {
        return out->write(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<uint32_t>(bytes.size()));
    }
    YxResult deserialize(YxInputStream*) override { return yx::kOk; }
    std::string bytes;
};

struct MapServiceInfo : YxSyncServiceInfo {
    YxResult createPlatformIdFromStream(uint16_t, YxInputStream* in, YxSyncItemIdentifier** out) override
    {
        auto* id = new MapNativeId(0);
        const YxResult read = id->deserialize(in);
        if (read != yx::kOk) {
            id->release();
            return yx::kPersistenceCorrupted;
        }
        *out = id;
        return yx::kOk;
    }
    YxResult createPlatformChangeKeyFromBuffer(uint16_t, const unsigned char* bytes, uint32_t length,
                                               YxSyncItemChangeKey** out) override
    {
        *out = new MapChangeKey(std::string(reinterpret_cast<const char*>(bytes), length));
        return yx::kOk;
    }
};

// A change key stored behind a length byte, so that even the empty key (a removal's) takes a
// byte in the record, as a content type's keys do.
class PrefixedKey : public MapChangeKey {
public:
    using MapChangeKey::MapChangeKey;
    YxResult serialize(YxOutputStream* out) const override
    {
        const YxResult r = out->writeByte(static_cast<int8_t>(bytes.size()));
        return r == yx::kOk ? MapChangeKey::serialize(out) : r;
    }
};

struct PrefixedKeyInfo : MapServiceInfo {
    YxResult createPlatformChangeKeyFromBuffer(uint16_t, const unsigned char* bytes, uint32_t length,
                                               YxSyncItemChangeKey** out) override
    {
        const std::string stored = length ? std::string(reinterpret_cast<const char*>(bytes) + 1, length - 1) : "";
        *out = new PrefixedKey(stored);
        return yx::kOk;
    }
};

// A native folder by number; numbers up to `kLastPredefined` stand for the store's own
// folders (-1: none does).
template <int64_t kLastPredefined>
class NumberedFolder : public ValueIdentifier<YxSyncFolderIdentifier> {
public:
    using ValueIdentifier::ValueIdentifier;
    uint32_t getHashCode() const override { return static_cast<uint32_t>(value); }
    bool equals(const YxSyncItemIdentifier* other) const override
    {
        return other && other->getDataType() == 1 && static_cast<const NumberedFolder*>(other)->value == value;
    }
    uint16_t getDataType() const override { return 1; }
    bool isFolderPredefined() const override { return static_cast<int64_t>(value) <= kLastPredefined; }
};

// The number behind a native identifier: a folder's as `Folder`, any other as the map tests'
// own; 0 for none.
template <class Folder>
uint64_t nativeNumberOf(const YxSyncItemIdentifier* id)
{
    if (!id)
        return 0;
    return id->getDataType() == 1 ? static_cast<const Folder*>(id)->value : static_cast<const MapNativeId*>(id)->value;
}

// Reads stored folders (type 1) as `Folder`, every other identifier as the map tests' own.
template <class Folder>
struct FolderReadingInfo : PrefixedKeyInfo {
    YxResult createPlatformIdFromStream(uint16_t type, YxInputStream* in, YxSyncItemIdentifier** out) override
    {
        if (type != 1)
            return PrefixedKeyInfo::createPlatformIdFromStream(type, in, out);
        auto* id = new Folder(0);
        if (id->deserialize(in) != yx::kOk) {
            id->release();
            return yx::kPersistenceCorrupted;
        }
        *out = id;
        return yx::kOk;
    }
};

}  // namespace yx::test
