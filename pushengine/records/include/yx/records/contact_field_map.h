// What type words a contact's values had before they were mapped to ones the device stores,
// per contact item and field, so that the first words can be put back when the value is
// reported again. Kept on a stream: version 1, the item count, then per item its identifier
// and its mappings (count, then field number and parameter each).
#pragma once

#include <cstdint>

#include "yx/base/containers.h"
#include "yx/records/contact.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_service_info.h"

class YxInputStream;
class YxOutputStream;

// One contact's mappings: field number to the words its value first had. Owns the handles.
class YxContactFieldMapItem {
public:
    YxContactFieldMapItem();
    ~YxContactFieldMapItem();
    YxContactFieldMapItem(const YxContactFieldMapItem&) = delete;
    YxContactFieldMapItem& operator=(const YxContactFieldMapItem&) = delete;

    // Remembers `first` where the device holds `second`; nothing to remember (both null, one
    // null and the other empty, or equivalent with as many words) removes the mapping. True
    // when a mapping was stored, or in the nothing case when one was removed.
    bool mapFieldParameters(uint32_t field, const YxContactParameter& first, const YxContactParameter& second);
    bool unmapFieldParameters(uint32_t field);
    bool hasMapping(uint32_t field) const;
    // The stored handle, still the item's; `out` untouched when there is none.
    bool getFieldParameters(uint32_t field, YxContactParameter*& out) const;
    void clearAllMappings();

    // "Invalid parameter" for a mapping count the bytes left cannot hold, or a parameter
    // that is not a list.
    YxResult deserialize(YxInputStream* in);
    YxResult serialize(YxOutputStream* out) const;
    YxString toString() const;

private:
    // Keys are field numbers stored as pointers.
    YxHashTable<void, YxContactParameter> table_;
};

class YxContactFieldMap : private YxHashTable<YxSyncItemIdentifier, YxContactFieldMapItem> {
public:
    // The version of the stream form this map writes and reads.
    static constexpr uint32_t kVersion = 1;

    // The service info is not owned; it reads identifiers back from a stream.
    explicit YxContactFieldMap(YxSyncServiceInfo* info);
    virtual ~YxContactFieldMap();
    YxContactFieldMap(const YxContactFieldMap&) = delete;
    YxContactFieldMap& operator=(const YxContactFieldMap&) = delete;

    // Takes a reference on the identifier and owns the item. A replaced entry's item and
    // identifier go to the outputs when given, else are deleted and released.
    bool put(YxSyncItemIdentifier* id, YxContactFieldMapItem* item, YxContactFieldMapItem** oldItem = nullptr,
             YxSyncItemIdentifier** oldId = nullptr);
    YxContactFieldMapItem* getContactItem(YxSyncItemIdentifier* id, bool create);
    bool remove(YxSyncItemIdentifier* id, YxContactFieldMapItem** item = nullptr,
                YxSyncItemIdentifier** storedId = nullptr);
    void clear();

    // "Invalid parameter" for another version or an item count the bytes left cannot hold;
    // the map is then empty.
    YxResult deserialize(YxInputStream* in);
    YxResult serialize(YxOutputStream* out) const;
    using YxHashTable::containsKey;
    int32_t getCount() const { return count(); }

private:
    YxSyncServiceInfo* info_;
};
