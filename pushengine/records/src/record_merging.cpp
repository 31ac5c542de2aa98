#include "record_merging.h"

#include <algorithm>
#include <string>

#include "yx/base/logger.h"

namespace yx::records {

namespace {

uint32_t lengthOf(const YxString& text) { return text.isNull() ? 0 : text.length(); }

}  // namespace

std::vector<int32_t> keysInOrder(const YxIntArrayMap& map)
{
    std::vector<int32_t> keys;
    for (int32_t i = 0; i < map.getCount(); ++i)
        keys.push_back(map.getKeyAt(i));
    std::sort(keys.begin(), keys.end());
    return keys;
}

void applyEntries(YxSyncItemData& record, const YxSyncItemData& update, const ChangeRules& rules,
                  const std::function<void(int32_t, const YxMailAddress&)>& updateRecipient)
{
    const bool complete = update.isCompleteObject();
    for (const int32_t key : keysInOrder(update)) {
        const YxObject value = update.get(key);
        if (value.isNull()) {
            record.remove(key);
        } else if (key == Yx_KEY_SYNC_ATTACHMENT_DATA) {
            mergeAttachments(record, update);
        } else if (key == rules.body.body) {
            joinBody(record, update, rules.body);
        } else if (rules.isRecipientList(key) && !complete) {
            const YxObjectList list(value);
            for (uint32_t i = 0; i < list.getSize(); ++i)
                updateRecipient(key, YxMailAddress(list.getAt(i)));
        } else if (key == Yx_KEY_SYNC_ATTACHMENT_LIST) {
            putCopyOfList(record, key, YxObjectList(value));
        } else if (key != rules.body.info) {
            record.put(key, value);
        }
    }
}

void removeKeysAbsentFrom(YxIntArrayMap& record, const YxIntArrayMap& update, const int32_t* keys, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!update.containsKey(keys[i]))
            record.remove(keys[i]);
}

void joinBody(YxSyncItemData& record, const YxSyncItemData& update, const BodyKeys& keys)
{
    const YxPartialSyncDataInfo info(update.getIntArrayMap(keys.info));
    const bool updateHasInfo = update.containsKey(keys.info) && !info.isNull();
    if (!updateHasInfo || !record.containsKey(keys.body)) {
        record.put(keys.body, update.get(keys.body));
        if (updateHasInfo)
            record.put(keys.info, info);
        else
            record.remove(keys.info);
        return;
    }
    YxLogger* log = YxLogger::getLogger(keys.logger);
    if (log)
        log->info("Updating existing %s body info with partial data.", keys.noun);
    const YxString old = record.getString(keys.body);
    const YxString piece = update.getString(keys.body);
    const uint32_t stored = lengthOf(old);
    const uint32_t start = info.getStartPos() / 2;
    const uint64_t fullChars = info.getFullSize() / 2;
    const uint64_t end = uint64_t{start} + lengthOf(piece);
    if (start > stored && end > fullChars) {
        if (log)
            log->warning("Refused partial message body data beyond the full size of the body");
        return;
    }
    if (start > stored && end > keys.maxChars) {
        if (log)
            log->warning("Refused partial message body data ending at %llu, past the longest body of %u",
                         static_cast<unsigned long long>(end), keys.maxChars);
        return;
    }
    YxString body(u"");
    if (start <= stored) {
        body.append(old.isNull() ? u"" : old.c_str(), static_cast<int32_t>(start));
    } else {
        if (log)
            log->warning("Found hole in partial message body data update, filling with spaces");
        body.append(old);
        // In one append: space by space each append may copy the body, quadratic in the gap.
        const std::u16string spaces(start - stored, u' ');
        body.append(spaces.data(), static_cast<int32_t>(spaces.size()));
    }
    body.append(piece);
    record.put(keys.body, body);
    if (body.length() == fullChars) {
        record.remove(keys.info);
        return;
    }
    YxPartialSyncDataInfo remaining;
    remaining.setFullSize(info.getFullSize());
    record.put(keys.info, remaining);
}

// The update's attachments are taken first: the record's list may be the update's own.
void mergeAttachments(YxSyncItemData& record, const YxSyncItemData& update)
{
    const YxObjectList list = update.getAttachmentList();
    std::vector<YxSyncAttachment> attachments;
    for (uint32_t i = 0; i < list.getSize(); ++i)
        if (!list.getAt(i).isNull())
            attachments.emplace_back(list.getAt(i));
    for (const YxSyncAttachment& attachment : attachments) {
        if (!attachment.hasDataInfo() || !attachment.getDataInfo().hasFullSize() || attachment.getFilename().isNull())
            continue;
        const uint32_t fullSize = attachment.getDataInfo().getFullSize();
        const YxSyncAttachment stored = record.getAttachment(attachment.getFilename(), fullSize);
        if (!stored.isNull() && stored.getCount() > 0)
            record.removeAttachment(attachment.getFilename(), fullSize);
    }
    for (const YxSyncAttachment& attachment : attachments)
        record.addAttachment(attachment);
}

void putCopyOfList(YxIntArrayMap& record, int32_t key, const YxObjectList& list)
{
    YxObjectList copy(list.getSize());
    if (copy.isNull() || yx::failed(copy.appendList(list)))
        return;
    record.put(key, copy);
}

bool updateAddressById(const YxObjectList& list, const YxMailAddress& address)
{
    const int32_t id = address.getAddressId();
    if (id < 0)
        return false;
    for (uint32_t i = 0; i < list.getSize(); ++i) {
        YxMailAddress element(list.getAt(i));
        if (element.getType() == YX_TYPE_INT_ARRAY_MAP && element.getAddressId() == id) {
            element.applyUpdates(address);
            return true;
        }
    }
    return false;
}

YxSyncItem mergedChange(const YxSyncItem& older, const YxSyncItem& newer, const YxSyncItemData& data)
{
    YxSyncItem change(newer.getParentFolderId(), newer.getId(), newer.getLocalChangeCount(),
                      newer.getRemoteChangeCount(), newer.getDataType());
    if (change.isNull() || data.isNull() || yx::failed(change.setUpdateType(older.getUpdateType())) ||
        yx::failed(change.setItemData(data)))
        return YxSyncItem(YxObject());
    return change;
}

}  // namespace yx::records
