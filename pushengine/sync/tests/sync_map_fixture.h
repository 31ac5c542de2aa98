// What the item manager's tests give it: a native identifier of one 64-bit number (its hash
// code folds the two halves), a change key of bytes, a service information that makes both
// again from their stored bytes, and the three objects a sync map opens over /Home.
#pragma once

#include <memory>
#include <string>

#include "port_fixture.h"
#include "yx/base/streams.h"
#include "yx/sync/binary_file_journalizer.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_map_additional_data.h"
#include "yx/sync/sync_map_item_manager.h"
#include "yx/sync/sync_service_info.h"

namespace yx::test {

class MapNativeId : public YxSyncItemIdentifier {
public:
    explicit MapNativeId(uint64_t v) : value(v) {}
    uint32_t getHashCode() const override { return static_cast<uint32_t>(value ^ (value >> 32)); }
    bool equals(const YxSyncItemIdentifier* other) const override
    {
        return other && static_cast<const MapNativeId*>(other)->value == value;
    }
    uint16_t getDataType() const override { return 3; }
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

inline uint32_t nativeHash(uint64_t value) { return static_cast<uint32_t>(value ^ (value >> 32)); }

// The journal, additional data and item manager of one map under /Home, opened in that
// order as a sync map opens them; `result` is the first failure.
struct OpenedMap {
    std::unique_ptr<YxBinaryFileJournalizer> journal;
    std::unique_ptr<YxSyncMapAdditionalDataManager> data;
    std::unique_ptr<YxSyncMapItemManager> manager;
    YxResult result = yx::kOk;
};

inline OpenedMap openMap(YxSyncServiceInfo* info, bool fullRewrite, uint32_t capacity, uint32_t deletedCapacity = 256)
{
    OpenedMap o;
    o.journal = std::make_unique<YxBinaryFileJournalizer>(YxString(u"/Home/journal.bin"),
                                                          YxString(u"/Home/journal_tmp.bin"), false);
    o.data = std::make_unique<YxSyncMapAdditionalDataManager>(YxString(u"/Home/add_data.bin"),
                                                              YxString(u"/Home/add_data_tmp.bin"), 0x80000000u,
                                                              0xFFFFFFFFu, deletedCapacity, false);
    o.result = o.data->initialize();
    o.manager = std::make_unique<YxSyncMapItemManager>(YxString(u"/Home/"), o.journal.get(), 1, o.data.get(), info, 20,
                                                       capacity, fullRewrite, false);
    if (o.result == yx::kOk)
        o.result = o.manager->initialize();
    return o;
}

// Every file a map keeps under /Home, the replacements and markers included.
inline const char* const kSyncMapFiles[] = {"/Home/map.bin",      "/Home/map2.bin",        "/Home/maptmp.bin",
                                            "/Home/idix.bin",     "/Home/idix2.bin",       "/Home/nidix.bin",
                                            "/Home/nidix2.bin",   "/Home/journal.bin",     "/Home/journal_tmp.bin",
                                            "/Home/add_data.bin", "/Home/add_data_tmp.bin"};

inline void wipeSyncMapFiles()
{
    for (const char* file : kSyncMapFiles)
        engineFile(file)->deleteFile();
}

}  // namespace yx::test
