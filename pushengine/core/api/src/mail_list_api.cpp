// The mail API's lists, counts and summaries: each forwards to the mail database's query of the
// same shape.
#include "yx/api/mail_list_api.h"

#include "yx/base/hash.h"
#include "yx/records/mail_keys.h"

#include "mail_api_access.h"

using namespace yx::mail_api;

namespace {

// The text's letters and digits only.
YxString lettersAndDigitsOf(const YxString& text)
{
    std::u16string kept;
    for (uint32_t i = 0; !text.isNull() && i < text.length(); ++i)
        if (qxv_iswalnum(text.c_str()[i]))
            kept += text.c_str()[i];
    return YxString(kept.c_str(), static_cast<int32_t>(kept.size()));
}

}  // namespace

YxSyncItemIdentifierList YxMailGetMessageList(YxClientService* service, YxSyncFolderIdentifier* folder,
                                              unsigned long sortKey, bool ascending, const YxCondition* condition,
                                              unsigned long start, long count, YxObjectList* sortValues)
{
    traceCall("YxMailGetMessageList; folderId=0x%08x", hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return YxSyncItemIdentifierList();
    return database->getItemList(folder, static_cast<uint32_t>(sortKey), sortValues, ascending, condition,
                                 pageStart(start), pageCount(count));
}

YxResult YxMailGetMessageListInfo(YxClientService* service, YxSyncFolderIdentifier* folder, YxObjectList* values,
                                  YxSyncItemIdentifierList* ids, YxKeyPath& path, YxKeyPath* sortPath,
                                  YxNewCondition* condition, bool ascending, unsigned long start, long count,
                                  int* total, int flags)
{
    if (folder)
        traceCall("YxMailGetMessageListInfo; folderId=0x%08x", hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database) {
        if (values)
            values->clear();
        if (ids)
            ids->clearItemIdList();
        if (total)
            *total = 0;
        return yx::kFailed;
    }
    return database->getItemListInfo(folder, values, ids, path, sortPath, condition, ascending, pageStart(start),
                                     pageCount(count), total, flags);
}

YxSyncItemIdentifierList YxMailGetMessageListFiltered(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                      const YxString& text)
{
    traceCall("YxMailGetMessageListFiltered; folderId=0x%08x", hashOf(folder));
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return YxSyncItemIdentifierList();
    return database->getItemList(folder, kDeliveryTime, lettersAndDigitsOf(text));
}

YxSyncItemIdentifierList YxMailGetMessagesSince(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                const YxDateTime& time)
{
    if (time.isNull())
        return YxMailGetMessageList(service, folder, kDeliveryTime, false, nullptr, 0, 1, nullptr);
    const YxCondition after[] = {
        {YxKeyPath(kDeliveryTime), YxComparisonOperator(Yx_COMPARE_GREATER), time, Yx_LOGICAL_NONE}};
    return YxMailGetMessageList(service, folder, kDeliveryTime, false, after, 0, -1, nullptr);
}

YxObjectList YxMailGetMessageSenderList(YxClientService* service, const YxObjectList& accounts,
                                        const YxSyncItemIdentifierList& folders)
{
    traceCall("YxMailGetSenderList.");
    YxObjectList senders;
    if (YxClientSyncDatabase* database = databaseOf(service))
        database->getSenderList(accounts, folders, senders);
    return senders;
}

YxResult YxMailGetMessageCountBySender(YxClientService* service, int& total, int& unread, const YxObjectList& accounts,
                                       const YxSyncItemIdentifierList& folders, const YxIntArrayMap& sender)
{
    traceCall("YxMailGetUnreadCountBySender.");
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kFailed;
    unread = 0;
    int32_t all = 0, unseen = 0;
    const YxResult counted = database->getCountBySender(all, unseen, accounts, folders, sender);
    total = all;
    unread = unseen;
    return counted;
}

YxResult YxMailGetMessageSummaries(YxClientService* service, const YxSyncItemIdentifierList& folders,
                                   const YxIntArrayMap& templateMap, YxObjectList& summaries,
                                   YxSyncItemIdentifierList* ids, YxSyncItemIdentifierList* outFolders,
                                   unsigned long sortKey, bool ascending, YxObjectTestCondition* condition)
{
    traceCall("YxMailGetMessageSummaries.");
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kFailed;
    return database->getItemSummaries(folders, templateMap, summaries, ids, outFolders,
                                      YxKeyPath(static_cast<uint32_t>(sortKey)), ascending, condition);
}

YxResult YxMailGetMessageListBySender(YxClientService* service, YxSyncItemIdentifierList& ids,
                                      YxSyncItemIdentifierList& outFolders, YxObjectList& outAccounts,
                                      const YxObjectList& accounts, const YxSyncItemIdentifierList& folders,
                                      const YxIntArrayMap& sender, unsigned long sortKey, bool ascending,
                                      unsigned long start, long count, YxObjectList* values)
{
    traceCall("YxMailGetMessageListBySender.");
    YxClientSyncDatabase* database = databaseOf(service);
    if (!database)
        return yx::kFailed;
    const uint32_t senderKey = static_cast<uint32_t>(Yx_KEY_MAIL_SENDER);
    const YxCondition fromSender[] = {
        {YxKeyPath(senderKey, static_cast<uint32_t>(Yx_KEY_MAIL_ADDRESS), YxKeyPath::kEnd),
         YxComparisonOperator(Yx_COMPARE_EQUAL), sender.get(Yx_KEY_MAIL_ADDRESS), Yx_LOGICAL_AND},
        {YxKeyPath(senderKey, static_cast<uint32_t>(Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME), YxKeyPath::kEnd),
         YxComparisonOperator(Yx_COMPARE_EQUAL), sender.get(Yx_KEY_MAIL_ADDRESS_DISPLAY_NAME), Yx_LOGICAL_NONE}};
    return database->getItemList(ids, outFolders, outAccounts, accounts, folders, static_cast<uint32_t>(sortKey),
                                 ascending, values, sender.isNull() ? nullptr : fromSender, pageStart(start),
                                 pageCount(count));
}
