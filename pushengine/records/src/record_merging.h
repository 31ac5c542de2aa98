// How a received change joins a stored record, for the records whose items carry a body that
// arrives in pieces, attachments and recipients with ids (mail and voicemail alike).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "yx/base/logger.h"
#include "yx/records/mail.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_item_data.h"

namespace yx::records {

// Where a record keeps its body and the information on its missing part, and what its log
// lines call it.
struct BodyKeys {
    int32_t body;
    int32_t info;
    const char* logger;
    // "Updating existing <noun> body info with partial data."
    const char* noun;
    // The longest body a piece after a gap may make, in characters.
    uint32_t maxChars;
};

// How a record of one kind takes a received change's entries: where its body lies, and which of
// its keys hold recipient lists.
struct ChangeRules {
    BodyKeys body;
    bool (*isRecipientList)(int32_t key);
};

// Each entry of the update in key order: a null value removes the key; attachments join by name
// and size; a body piece joins at its offset; in a partial update each address of a recipient
// list goes to `updateRecipient` (the list's key, the address); any other value replaces.
void applyEntries(YxSyncItemData& record, const YxSyncItemData& update, const ChangeRules& rules,
                  const std::function<void(int32_t, const YxMailAddress&)>& updateRecipient);

// What a complete update lacks of these keys goes from the record, in their order.
void removeKeysAbsentFrom(YxIntArrayMap& record, const YxIntArrayMap& update, const int32_t* keys, std::size_t count);

// The entries' keys in ascending order, as a change is applied.
std::vector<int32_t> keysInOrder(const YxIntArrayMap& map);

// The update's body joins the record's at its byte offset. A piece after a gap is refused when
// it would end past the body's full size or past keys.maxChars: the server's offset alone
// could otherwise make the record hold gigabytes of spaces.
void joinBody(YxSyncItemData& record, const YxSyncItemData& update, const BodyKeys& keys);

// Each attachment of the update replaces the record's of the same name and full size, or is
// added.
void mergeAttachments(YxSyncItemData& record, const YxSyncItemData& update);

// Attachments are added to and removed from the record's list in place: an update's own list
// is stored as a copy, so the update stays as it came.
void putCopyOfList(YxIntArrayMap& record, int32_t key, const YxObjectList& list);

// An address with an id of 0 or more updates the element of that id in place and answers true;
// false when there is none (or the id is negative), for the caller to append.
bool updateAddressById(const YxObjectList& list, const YxMailAddress& address);

// The newer change's identifiers, counts and data type, the older one's update type and the
// merged data; null when the heap could not hold it whole.
YxSyncItem mergedChange(const YxSyncItem& older, const YxSyncItem& newer, const YxSyncItemData& data);

// Two logged changes of one item become one: the newer change's data merged into a copy of the
// older one's, by the folder's rules for a folder (data type 1), by Record's otherwise. An older
// folder change without valid data is not expected and is logged on `logger`.
template <class Record>
YxSyncItem mergeLoggedChanges(const YxSyncItem& older, const YxSyncItem& newer, const char* logger)
{
    if (newer.isNull() || newer.getItemData().isNull())
        return older;
    if (newer.getDataType() == YxFolder::kDataType) {
        const YxSyncItemData olderData = older.getItemData();
        if (olderData.isNull() || !olderData.isValidObject()) {
            if (YxLogger* log = YxLogger::getLogger(logger))
                log->warning("doMerge - oldItem is NULL - not expected NULL here !!!");
            return YxSyncItem(YxObject());
        }
        YxFolder folder(olderData.deepClone());
        if (!folder.isNull())
            folder.applyUpdates(newer.getItemData());
        return mergedChange(older, newer, folder);
    }
    Record record(older.getItemData().deepClone());
    if (!record.isNull())
        record.applyUpdates(newer.getItemData());
    return mergedChange(older, newer, record);
}

}  // namespace yx::records
