// The abstract base of every local store of synchronised content (mail, contacts, recent
// contacts, calendar): the operations through which the data store and the device services
// read and change items, folders, bodies and attachments, the handlers that hear of every
// change, and the in-memory query path (filter by a chain, order by one key, page).
// Operations a content type does not support answer "Unsupported" (0xC0010003); the
// platform's stores override what they support.
#pragma once

#include <cstdint>

#include "yx/base/blob.h"
#include "yx/base/containers.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/string.h"
#include "yx/base/string_encoding.h"
#include "yx/stores/key_path.h"
#include "yx/stores/query_conditions.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_attachment.h"
#include "yx/sync/sync_item.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_item_identifier.h"

class YxAbstractFile;
class YxClientSyncService;
class YxDataStoreNotificationHandler;
class YxInputStream;
class YxNewCondition;
// The kinds of sync packages; the sync package defines the values.
enum YxSyncPackageType : uint8_t;

// The change kinds the stores report; 4 and 5 are never produced by them.
enum YxSyncOp : uint8_t {
    Yx_SYNC_OP_ADDED = 1,
    Yx_SYNC_OP_CHANGED = 2,
    Yx_SYNC_OP_DELETED = 3,
    // Dropped from the device without a delete on the server.
    Yx_SYNC_OP_PRUNED = 6,
};

namespace yx::stores {

// The identifier value with every bit set: in the item and the folder position together it
// names all items of all folders (a store sends it after clearing its data).
inline YxSyncItemIdentifier* allItemsItem()
{
    return reinterpret_cast<YxSyncItemIdentifier*>(~static_cast<uintptr_t>(0));
}
inline YxSyncFolderIdentifier* allItemsFolder()
{
    return reinterpret_cast<YxSyncFolderIdentifier*>(~static_cast<uintptr_t>(0));
}
inline bool isAllItemsMarker(const void* identifier)
{
    return reinterpret_cast<uintptr_t>(identifier) == ~static_cast<uintptr_t>(0);
}

// A failed delivery that stays pending and is sent again: the transport's failures
// (facility 5), "Temporary failure" and "Not ready". Every other result finishes the change.
inline constexpr YxResult kTemporaryFailure = 0xC0010011;
inline constexpr YxResult kNotReady = 0xC001000C;
inline constexpr bool isRetryableDeliveryFailure(YxResult result)
{
    return yx::failed(result) && (((result >> 16) & 0x3FFF) == 5 || result == kTemporaryFailure || result == kNotReady);
}

}  // namespace yx::stores

class YxClientSyncDatabase {
public:
    using Folder = YxSyncFolderIdentifier;
    using Item = YxSyncItemIdentifier;
    using ChangeKey = YxSyncItemChangeKey;
    using IdList = YxSyncItemIdentifierList;

    YxClientSyncDatabase() = default;
    // Each registered handler unregisters itself, the last first.
    virtual ~YxClientSyncDatabase();
    YxClientSyncDatabase(const YxClientSyncDatabase&) = delete;
    YxClientSyncDatabase& operator=(const YxClientSyncDatabase&) = delete;

    virtual YxResult initialize(const YxString& name);

    // ---- lists and queries ----
    virtual IdList getItemList(Folder* folder);
    virtual IdList getItemList(Folder* folder, uint32_t sortKey, const YxString& text);
    // The folder's items, filtered by the chain, ordered by the sort key's value and paged.
    virtual IdList getItemList(Folder* folder, uint32_t sortKey, bool ascending, const YxCondition* chain,
                               int32_t start, int32_t limit);
    virtual YxResult getItemListInfo(Folder* folder, YxObjectList* values, IdList* ids, YxKeyPath& path,
                                     YxKeyPath* sortPath, YxNewCondition* condition, bool ascending, int32_t start,
                                     int32_t limit, int32_t* count, int32_t flags);
    virtual YxResult getItemListInfo(uint32_t folderNumber, YxObjectList* values, IdList* ids, YxKeyPath& path,
                                     YxKeyPath* sortPath, YxNewCondition* condition, bool ascending, int32_t start,
                                     int32_t limit, int32_t* count, int32_t flags);
    virtual IdList applySearchConditions(const IdList& list, Folder* folder, uint32_t sortKey, bool ascending,
                                         const YxCondition* chain, int32_t start, int32_t limit);
    // As the paged form; the sort values are not filled.
    virtual IdList getItemList(Folder* folder, uint32_t sortKey, YxObjectList* sortValues, bool ascending,
                               const YxCondition* chain, int32_t start, int32_t limit);
    virtual YxResult getItemList(IdList& ids, YxObjectList& values, uint8_t account, Folder* folder, uint32_t sortKey,
                                 YxObjectList* sortValues, bool ascending, const YxCondition* chain, int32_t start,
                                 int32_t limit);
    virtual YxResult getItemList(IdList& ids, IdList& folders, YxObjectList& accounts, const YxObjectList& inAccounts,
                                 const IdList& inFolders, uint32_t sortKey, bool ascending, YxObjectList* sortValues,
                                 const YxCondition* chain, int32_t start, int32_t limit);
    // Text search: the text, as a prefix in any of the paths, and the caller's condition,
    // through the multi-folder test list form.
    virtual YxResult getItemList(uint8_t account, const IdList& folders, const YxString& text,
                                 const YxKeyPathList& paths, IdList& ids, IdList& outFolders, YxObjectList& accounts,
                                 const YxKeyPath& sortPath, bool ascending, YxObjectTestCondition* condition);
    virtual YxResult getItemList(uint8_t account, const IdList& folders, IdList& ids, IdList& outFolders,
                                 YxObjectList& accounts, const YxKeyPath& sortPath, bool ascending,
                                 YxObjectTestCondition* condition);
    virtual YxResult getItemSummaries(const IdList& folders, const YxIntArrayMap& templateMap, YxObjectList& summaries,
                                      IdList* ids, IdList* outFolders, const YxKeyPath& sortPath, bool ascending,
                                      YxObjectTestCondition* condition);
    virtual YxResult getCountBySender(int32_t& total, int32_t& unread, const YxObjectList& accounts,
                                      const IdList& folders, YxIntArrayMap sender);
    virtual YxResult getSenderList(const YxObjectList& accounts, const IdList& folders, YxObjectList& senders);
    virtual IdList getFolderList(Folder* parent);

    // ---- identifiers ----
    virtual Item* createItemIdentifier() = 0;
    virtual YxResult getSyncItemIdentifier(Item* item, int32_t* syncId) = 0;
    virtual Folder* createFolderIdentifier() = 0;
    virtual ChangeKey* createItemChangeKey() = 0;

    // ---- items ----
    virtual YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) = 0;
    virtual bool hasItem(Folder* folder, Item* item) = 0;
    virtual YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& templateData) = 0;
    virtual YxResult getItemSummary(Folder* folder, Item* item, YxSyncItemData& data,
                                    const YxSyncItemData& templateData);
    virtual YxResult prepareItem(Folder* folder, Item* item, uint8_t op);
    virtual YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder,
                                Item** outItem, ChangeKey** outKey) = 0;
    virtual YxResult deleteItem(Folder* folder, Item* item) = 0;
    virtual YxResult findDuplicate(Folder* folder, const YxSyncItemData& data, Item** outItem);
    virtual YxResult mergeEntries(const YxSyncItemData& old, const YxSyncItemData& update, YxSyncItemData& merged);
    virtual YxResult pruneOldItems();
    virtual YxResult pruneItem(Folder* folder, Item* item);
    virtual YxResult processReceivedItemResponse(Folder* folder, Item* item, const YxSyncItemData& data, Item** outItem,
                                                 ChangeKey** outKey) = 0;
    // Whether the change is finished: true unless the failure is retryable.
    virtual bool itemDataDeliveryNotification(Folder* folder, Item* item, YxSyncItem& syncItem, YxResult result);
    virtual YxResult resetData() = 0;

    // ---- folders ----
    virtual YxResult getSpecialFolderIdentifier(int32_t type, Folder** outFolder);
    virtual YxResult getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type);
    virtual YxResult addFolder(Folder* parent, const YxFolder& folder, Folder** outFolder, ChangeKey** outKey);
    virtual bool hasFolder(Folder* folder);
    virtual YxResult getFolder(Folder* folder, YxFolder& data, const YxFolder& templateData);
    virtual YxResult updateFolder(Folder* folder, const YxFolder& data, Folder* newParent, Folder** outFolder,
                                  ChangeKey** outKey);
    virtual YxResult deleteFolder(Folder* folder);

    // ---- deliveries ----
    virtual void dataDeliveryPending(YxSyncPackageType type, void* data);
    virtual void packageDataDeliveryNotification(YxSyncPackageType type, void* data, YxResult result);
    virtual bool isItemUpToDateForChange(Folder* folder, Item* item, ChangeKey* key, const YxSyncItem& syncItem);
    virtual YxResult prepareForProcessingReceivedItem(const YxSyncItem& syncItem);

    // ---- attachments and bodies ----
    virtual YxResult getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t index, int32_t size,
                                       YxString& contentType, int32_t& fullSize);
    virtual YxResult getAttachmentData(Folder* folder, Item* item, YxString name, int32_t index, int32_t size,
                                       int32_t offset, int32_t length, YxBlob& data, int32_t& fullSize);
    virtual YxResult getAttachmentDataStream(Folder* folder, Item* item, const YxSyncAttachment& attachment,
                                             YxInputStream** stream);
    // Takes the file: a store that keeps nothing deletes it.
    virtual YxResult setAttachmentData(Folder* folder, Item* item, YxString name, int32_t index, int32_t size,
                                       YxAbstractFile* file, YxString contentType, YxObject context);
    virtual YxResult attachmentDownloadCancelled(Folder* folder, Item* item, YxString name, int32_t index, int32_t size,
                                                 YxObject context);
    virtual YxResult attachmentDownloadFailed(Folder* folder, Item* item, YxString name, int32_t index, int32_t size,
                                              YxObject context, YxResult result);
    virtual YxResult getBodyData(Folder* folder, Item* item, const YxString& part, int32_t offset, int32_t length,
                                 YxBlob& data, int32_t& fullSize);
    virtual YxResult getBodyInfo(Folder* folder, Item* item, YxStringEncoding::Type& encoding, int32_t& size);
    virtual YxResult setBody(Folder* folder, Item* item, YxInputStream* body, YxStringEncoding::Type encoding,
                             int32_t size, YxObject context);
    virtual YxResult bodyDownloadCancelled(Folder* folder, Item* item, YxObject context);
    virtual YxResult bodyDownloadFailed(Folder* folder, Item* item, YxObject context, YxResult result);
    virtual void allUploadsFinished(Folder* folder, Item* item);
    virtual YxResult prepareForDownload(Item* item, YxSyncAttachment attachment, YxObject context);
    virtual YxResult sendLogFilesEx(const YxString& to, const YxString& subject, const YxString& text);

    // ---- what a content type's own store adds, reached through the base by the platform ----
    // An identifier of the store's kind with that native id (the caller takes the
    // reference); null for a store whose ids are not numbers.
    virtual Item* createItemIdentifier(int64_t id);
    // Mail: the attachment files of the account are deleted; success where there are none.
    virtual YxResult purgeAttachments();
    // Mail: a message deleted on the phone is dropped from the database.
    virtual YxResult processDeletedMessage(Item* item);
    // Mail: the message is placed into its conversation.
    virtual YxResult buildMessageConversation(Folder* folder, Item* item);

    // ---- notification handlers (not owned) ----
    // A handler registered twice is held once.
    YxResult addNotificationHandler(YxDataStoreNotificationHandler* handler);
    void removeNotificationHandler(YxDataStoreNotificationHandler* handler);
    // Forgets every handler without telling it.
    void removeAllNotificationHandlers();
    // Tells each handler in registration order; the first failure ends the round and is the
    // answer. folder is where the item came from, folder2 where it lies now.
    YxResult notifyHandlers(YxClientSyncService* service, Item* item, Folder* folder, Folder* folder2, uint8_t op,
                            ChangeKey* key, const YxSyncItemData* data);
    int32_t getNotificationHandlerCount() const { return handlers_.size(); }

private:
    YxDynamicArray<YxDataStoreNotificationHandler> handlers_;
};
