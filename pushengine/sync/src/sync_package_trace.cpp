// The protocol trace of a package: one head line, then one line per item or result.
#include <cstdio>

#include "yx/base/logger.h"
#include "yx/base/transport_address.h"
#include "yx/sync/sync_map.h"
#include "yx/sync/sync_map_item.h"
#include "yx/sync/sync_package.h"
#include "yx/sync/sync_stores.h"

namespace {

const char* updateTypeName(uint32_t type, char* buffer, uint32_t size)
{
    static const char* const kNames[] = {"add",           "update", "delete", "item request",
                                         "item response", "prune",  "status", "result"};
    if (type >= 1 && type <= 8)
        return kNames[type - 1];
    std::snprintf(buffer, size, "unknown (%d)", static_cast<int>(type));
    return buffer;
}

const char* dataTypeName(uint16_t type, char* buffer, uint32_t size)
{
    if (type == 1)
        return "Folder";
    if (type == 101)
        return "Message";
    std::snprintf(buffer, size, "%d", type);
    return buffer;
}

}  // namespace

void YxSyncPackage::dumpToLog(const YxSyncServiceContentInfo* info, bool sending, const YxTransportAddress* peer,
                              bool triggerEnabled) const
{
    if (!info && handler_)
        info = handler_->getContentInfo();
    char typeBuffer[24];
    const char* typeName = yx::sync::packageTypeName(type_, typeBuffer, sizeof typeBuffer);
    const YxTransportAddress address = peer ? *peer : YxTransportAddress();
    YxString content;
    content.formatAppend(u"%d", info ? info->getContentId() : 0);
    const YxObjectList& list = type_ == YX_SYNC_PACKAGE_RESULTS && !results_.isNull() ? results_ : items_;
    const int count = list.isNull() ? 0 : static_cast<int>(list.getSize());
    const char* end = (flags_ & YX_SYNC_PACKAGE_FLAG_END_OF_DATA) ? ", end of data" : "";
    if (sending)
        yx::sync::handlerLogger()->info(
            "===> Sending sync package '%s', content id %ws, token %p to %lx-%lx-%lx%ws, version %d, "
            "session id %d, transaction id %d, data store change count %d, %d items in package%s",
            typeName, content.c_str(), static_cast<const void*>(this), static_cast<unsigned long>(address.getNOCId()),
            static_cast<unsigned long>(address.getHostId()), static_cast<unsigned long>(address.getInstanceId()),
            triggerEnabled ? u" with trigger enabled" : u"", version_, sessionId_, static_cast<int>(transactionId_),
            static_cast<int>(dataStoreChangeCount_), count, end);
    else
        yx::sync::handlerLogger()->info(
            "<=== Received sync package '%s', content id %ws from %lx-%lx-%lx, version %d, session id "
            "%d, transaction id %d, data store change count %d, %d items in package%s",
            typeName, content.c_str(), static_cast<unsigned long>(address.getNOCId()),
            static_cast<unsigned long>(address.getHostId()), static_cast<unsigned long>(address.getInstanceId()),
            version_, sessionId_, static_cast<int>(transactionId_), static_cast<int>(dataStoreChangeCount_), count,
            end);
    for (int i = 0; i < count; ++i)
        dumpItem(info, YxSyncItem(list.getAt(static_cast<uint32_t>(i))), sending);
}

void YxSyncPackage::dumpItem(const YxSyncServiceContentInfo* info, const YxSyncItem& item, bool sending) const
{
    if (item.isNull())
        return;
    char buffer[24];
    char dataBuffer[24];
    const char* update = updateTypeName(item.getUpdateType(), buffer, sizeof buffer);
    char counters[64];
    YxSyncMapItem* entry =
        sending || !handler_ || !handler_->getSyncMap() ? nullptr : handler_->getSyncMap()->getItem(item.getId());
    if (sending)
        std::snprintf(counters, sizeof counters, "lc=%d, rc=%d", item.getLocalChangeCount(),
                      item.getRemoteChangeCount());
    else if (entry)
        std::snprintf(counters, sizeof counters, "rc=%d, lrc=%d, rlc=%d, lc=%d", item.getRemoteChangeCount(),
                      entry->remoteChangeCount(), item.getLocalChangeCount(), entry->localChangeCount());
    else
        std::snprintf(counters, sizeof counters, "rc=%d, rlc=%d", item.getRemoteChangeCount(),
                      item.getLocalChangeCount());
    if (entry)
        entry->release();
    if (item.containsKey(Yx_KEY_SYNC_ITEM_RESULT)) {
        yx::sync::handlerLogger()->info("    item id 0x%x, type '%s', %s, result 0x%08x", item.getId(), update,
                                        counters, YxSyncItemResult(item).getResult());
        return;
    }
    const YxSyncItemData data = item.getItemData();
    const char* dataType = data.isNull() ? "<null>" : dataTypeName(item.getDataType(), dataBuffer, sizeof dataBuffer);
    if (info && !data.isNull())
        yx::sync::handlerLogger()->info(
            "    item id 0x%x, data type %s, type '%s': %ws, %s, folder id: 0x%x", item.getId(), dataType, update,
            info->toShortString(data, item.getDataType()).c_str(), counters, item.getParentFolderId());
    else
        yx::sync::handlerLogger()->info("    item id 0x%x, data type %s, type '%s', %s, folder id: 0x%x", item.getId(),
                                        dataType, update, counters, item.getParentFolderId());
}
