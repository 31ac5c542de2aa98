// The mail service's sync database: the messages and mail folders of one account, as `YxMail`
// and `YxFolder` records in the mail store's two object databases (shared by every account,
// each record tagged with its account and parent folder), with the keyword index for search
// and the conversation tables. A delete on the phone is soft while the Trash is not
// synchronised: the message waits in the Trash for five minutes and only then reaches the
// server as a delete in its former folder.
#pragma once

#include <cstdint>

#include "yx/records/mail.h"
#include "yx/stores/common_client_sync_database.h"
#include "yx/stores/mail_sync_database_services.h"
#include "yx/sync/folder.h"

class YxSimpleDb;
class YxCommonClientKeywordIndex;
class YxCommonClientMailConversationManager;

// Keys the database writes into its records; they never reach the server in their own right.
inline constexpr int32_t Yx_KEY_MAIL_PARENT_FOLDER_ID = 0x1078C8;
inline constexpr int32_t Yx_KEY_MAIL_ACCOUNT_ID = 0x1078C9;
inline constexpr int32_t Yx_KEY_MAIL_PREVIOUS_FOLDER_ID = 0x1078CA;
inline constexpr int32_t Yx_KEY_MAIL_TO_SEARCH_TEXT = 0x1078CB;
inline constexpr int32_t Yx_KEY_MAIL_CC_SEARCH_TEXT = 0x1078CC;

class YxCommonClientMailSyncDatabase : public YxCommonClientSyncDatabase {
public:
    static constexpr int64_t kInboxFolder = 1;
    static constexpr int64_t kTrashFolder = 3;
    static constexpr uint32_t kSoftDeleteTask = 201;
    static constexpr uint32_t kBuildConversationTask = 202;
    static constexpr uint32_t kSoftDeleteDelayMillis = 300000;
    static constexpr uint32_t kBuildConversationDelayMillis = 2000;
    static constexpr int32_t kPruneBatch = 2;
    static constexpr uint32_t kMaxKeywords = 3000;
    static constexpr uint32_t kKeywordLength = 16;
    static constexpr int32_t kCachedRecordLimit = 100;
    // "Not finished": call again.
    static constexpr YxResult kNotFinished = 0x00010002;

    // None is owned.
    YxCommonClientMailSyncDatabase(YxCommonSyncDatabaseContext* context, YxCommonSyncDatabaseService* service,
                                   YxMailSyncDatabaseServices* mail);

    // Binds the mail store's databases, makes the missing indexes and queues the building of
    // the conversations still missing.
    YxResult initialize(const YxString& name) override;

    // ---- messages ----
    YxResult addItem(Folder* folder, const YxSyncItemData& data, Item** outItem, ChangeKey** outKey) override;
    // The message is this account's and lies in the folder.
    bool hasItem(Folder* folder, Item* item) override;
    YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& templateData) override;
    YxResult updateItem(Folder* folder, Item* item, const YxSyncItemData& data, Folder* newFolder, Item** outItem,
                        ChangeKey** outKey) override;
    // Soft while the flag is set, the folder synchronised and the Trash not; else hard.
    YxResult deleteItem(Folder* folder, Item* item) override;
    YxResult findDuplicate(Folder*, const YxSyncItemData&, Item**) override { return yx::kOk; }
    YxResult mergeEntries(const YxSyncItemData&, const YxSyncItemData&, YxSyncItemData&) override { return yx::kOk; }
    // Two old Inbox messages a call ("Not finished") until none is left.
    YxResult pruneOldItems() override;
    YxResult pruneItem(Folder* folder, Item* item) override;
    YxResult resetData() override;
    YxSyncItemData mergeSyncItems(const YxSyncItemData& old, const YxSyncItemData& update) override;
    YxResult getBodyInfo(Folder* folder, Item* item, YxStringEncoding::Type& encoding, int32_t& size) override;
    YxResult getBodyData(Folder* folder, Item* item, const YxString& part, int32_t offset, int32_t length, YxBlob& data,
                         int32_t& fullSize) override;
    YxResult getParentFolderIdentifiers(Item* item, Folder** parent, Folder** previous);
    static int32_t getAccountIdKey() { return Yx_KEY_MAIL_ACCOUNT_ID; }

    // ---- soft deletes ----
    YxResult setDeferredDeletionTimer(Item* item);
    // The task's work: a message still in the Trash goes back to its folder unheard and is
    // deleted there for good.
    YxResult processDeletedMessage(Item* item) override;
    // Soft deletes whose timer a restart lost get one again.
    YxResult processOrphanedDeletes();
    void setSoftDelete(bool soft) { softDelete_ = soft; }
    bool getSoftDelete() const { return softDelete_; }
    // The flag set for the length of one call, then as it was.
    class SoftDeleteScope {
    public:
        SoftDeleteScope(YxCommonClientMailSyncDatabase& database, bool soft)
            : database_(database), saved_(database.getSoftDelete())
        {
            database_.setSoftDelete(soft);
        }
        ~SoftDeleteScope() { database_.setSoftDelete(saved_); }
        SoftDeleteScope(const SoftDeleteScope&) = delete;
        SoftDeleteScope& operator=(const SoftDeleteScope&) = delete;

    private:
        YxCommonClientMailSyncDatabase& database_;
        bool saved_;
    };

    // ---- folders ----
    YxResult addFolder(Folder* parent, const YxFolder& folder, Folder** outFolder, ChangeKey** outKey) override;
    bool hasFolder(Folder* folder) override;
    YxResult getFolder(Folder* folder, YxFolder& data, const YxFolder& templateData) override;
    YxResult updateFolder(Folder* folder, const YxFolder& data, Folder* newParent, Folder** outFolder,
                          ChangeKey** outKey) override;
    // The folder and every folder below it, with their messages; a cycle of parents from the
    // server is walked once. The first failure is the answer, the rest is still removed.
    YxResult deleteFolder(Folder* folder) override;
    YxResult getSpecialFolderIdentifier(int32_t type, Folder** outFolder) override;
    YxResult getSyncSpecialFolderIdentifier(Folder* folder, int32_t* type) override;

    // ---- lists and queries, from the index columns wherever they can be ----
    using YxCommonClientSyncDatabase::getItemList;
    // The folder's messages of this account by delivery time, oldest first.
    IdList getItemList(Folder* folder) override;
    // The folder's messages (newest first by the sort key) that the keyword index finds.
    IdList getItemList(Folder* folder, uint32_t sortKey, const YxString& text) override;
    // Paged: through the index columns when the sort key and every key of the chain has one.
    IdList getItemList(Folder* folder, uint32_t sortKey, bool ascending, const YxCondition* chain, int32_t start,
                       int32_t limit) override;
    // Every match in order: start, limit and the sort values are not applied.
    YxResult getItemList(IdList& ids, YxObjectList& accounts, uint8_t account, Folder* folder, uint32_t sortKey,
                         YxObjectList* sortValues, bool ascending, const YxCondition* chain, int32_t start,
                         int32_t limit) override;
    YxResult getItemList(IdList& ids, IdList& folders, YxObjectList& accounts, const YxObjectList& inAccounts,
                         const IdList& inFolders, uint32_t sortKey, bool ascending, YxObjectList* sortValues,
                         const YxCondition* chain, int32_t start, int32_t limit) override;
    // The sender becomes its address and name, To and Cc their search texts; any path outside
    // subject, sender, To and Cc is "Invalid parameter".
    YxResult getItemList(uint8_t account, const IdList& folders, const YxString& text, const YxKeyPathList& paths,
                         IdList& ids, IdList& outFolders, YxObjectList& accounts, const YxKeyPath& sortPath,
                         bool ascending, YxObjectTestCondition* condition) override;
    YxResult getItemList(uint8_t account, const IdList& folders, IdList& ids, IdList& outFolders,
                         YxObjectList& accounts, const YxKeyPath& sortPath, bool ascending,
                         YxObjectTestCondition* condition) override;
    // Summaries straight from the columns when every field of the template has one, else
    // each message read whole.
    YxResult getItemSummaries(const IdList& folders, const YxIntArrayMap& templateMap, YxObjectList& summaries,
                              IdList* ids, IdList* outFolders, const YxKeyPath& sortPath, bool ascending,
                              YxObjectTestCondition* condition) override;
    // A null sender counts every message of the accounts and folders.
    YxResult getCountBySender(int32_t& total, int32_t& unread, const YxObjectList& accounts, const IdList& folders,
                              YxIntArrayMap sender) override;
    // Distinct senders (address and name) by name.
    YxResult getSenderList(const YxObjectList& accounts, const IdList& folders, YxObjectList& senders) override;
    // The fields of the messages of the accounts (short ids) and folders (none: all) that the
    // condition selects, rows start to start + count (-1: all), with their ids, folders and
    // accounts when asked.
    YxResult getIndexedItemData(const YxObjectList& accounts, const IdList& folders, const YxKeyPathList& fields,
                                YxObjectList& values, IdList* ids, IdList* outFolders, YxObjectList* outAccounts,
                                const YxKeyPath& sortPath, bool ascending, YxObjectTestExpression* condition,
                                int32_t start, int32_t count);
    // Every message of this account, in store order.
    IdList getAllItems();
    // The folders under the parent (the top-level ones for null) of this account.
    IdList getFolderList(Folder* parent) override;

    // ---- conversations ----
    YxResult buildMessageConversation(Folder* folder, Item* item) override;
    YxResult buildMessageConversations();

    // ---- keywords ----
    void addKeyword(const char16_t* characters, uint32_t count, int64_t messageId);
    // All of the message's words or none.
    void addKeywords(const YxSyncItemData& data, int64_t messageId);
    void removeKeywordsByMessage(int64_t messageId);
    void removeKeywordsByAccount();

    virtual YxResult removeRecordsOfOwnAccount(YxSimpleDb* store);

private:
    YxResult hardDelete(Folder* folder, Item* item);
    bool removeMessage(Folder* folder, Item* item, uint8_t op);
    YxResult moveUnheard(Folder* from, Item* item, Folder* to);
    YxResult readRecord(int64_t id, const YxObject& templateObject, YxMail& record);
    // The ids (YxLong) of the records of a store that the chain selects.
    YxResult idsWhere(YxSimpleDb* store, const YxCondition* chain, uint32_t orderKey, bool ascending,
                      YxObjectList& ids);
    YxResult removeMessagesOfFolder(int64_t folderId);
    YxResult removeOneFolder(int64_t folderId);
    // Whether the folder `candidate`, walked up through its parents, is `folderId` itself.
    bool isAtOrBelow(int64_t candidate, int64_t folderId);
    IdList identifiersOf(const YxObjectList& ids, bool folders);
    YxObjectTestCondition* scopeCondition(const YxObjectList& accounts, const IdList& folders,
                                          YxObjectTestExpression* condition);
    void putSearchTexts(YxMail& mail);
    // The body file the record names, read whole, becomes its body.
    void readCachedBody(YxMail& record);
    // Downloaded attachments whose file went are marked not downloaded, in the store too.
    void dropMissingAttachmentFiles(Folder* folder, Item* item, YxMail& record);
    void giveConversation(YxMail& mail);

    YxMailSyncDatabaseServices* mail_;
    YxSimpleDb* messages_ = nullptr;
    YxSimpleDb* folders_ = nullptr;
    YxCommonClientKeywordIndex* keywords_ = nullptr;
    YxCommonClientMailConversationManager* conversations_ = nullptr;
    bool softDelete_ = true;
    uint8_t accountId_;
};
