// The mail service's data store on this platform: an outgoing message prepared before it is
// sent (a large body and the attachments of the Outbox go up separately), and the life of a
// message in the Outbox once the server has answered: kept while only queued, removed or
// moved to Sent once consumed, back to Drafts with a notice in the Inbox when sending failed.
// A move or removal that fails keeps the change pending, so that the answer comes again.
#pragma once

#include <cstdint>

#include "yx/base/file_results.h"
#include "yx/stores/client_mail_sync_data_store.h"
#include "yx/stores/common_client_mail_sync_database.h"

// What the data store needs of the mail service and the client context.
class YxMailSyncDataStoreServices : public YxMailFolderSyncSettings {
public:
    // Without them only the Inbox counts as synchronised for the changes sent.
    YxSettingsMediator* getMailSettingsMediator() override { return nullptr; }
    YxSyncMap* getMailSyncMap() override { return nullptr; }
    virtual bool isFolderSynchronized(int64_t folderId) = 0;
    // "Invalid data" (kUnsendable) when the message cannot go as it stands, however often tried.
    virtual YxResult uploadAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment) = 0;
    virtual YxResult uploadBody(YxSyncItemIdentifier* item, const YxString& contentType) = 0;
    // The client context's value for the content, or a negative one when there is no context.
    virtual int32_t getMinTimeBetweenMultipleUpdatesMs(uint16_t contentId) = 0;
    // A text of the resource section "common_strings"; empty when missing.
    virtual YxString getCommonString(const char16_t* name) = 0;
    virtual YxMailAddress getAccountAddress() = 0;
};

class YxCommonClientMailSyncDataStore : public YxClientMailSyncDataStore {
public:
    static constexpr int64_t kInboxFolder = YxCommonClientMailSyncDatabase::kInboxFolder;
    static constexpr int64_t kOutboxFolder = YxCommonClientMailSyncDatabase::kOutboxFolder;
    static constexpr int64_t kTrashFolder = YxCommonClientMailSyncDatabase::kTrashFolder;
    static constexpr int64_t kDraftsFolder = YxCommonClientMailSyncDatabase::kDraftsFolder;
    static constexpr int64_t kSentFolder = YxCommonClientMailSyncDatabase::kSentFolder;
    static constexpr uint32_t kBodyLimit = 10000;
    static constexpr YxResult kQueued = 0x00010003;
    static constexpr YxResult kConsumed = 0x00010004;
    static constexpr YxMailImportance kNoticeImportance = 7;
    static constexpr YxResult kUnsendable = yx::kInvalidData;

    // None is owned.
    YxCommonClientMailSyncDataStore(YxCommonClientMailSyncDatabase* database, YxSyncDataStoreService* service,
                                    YxMailSyncDataStoreServices* mail);

    // The outgoing message with its uploads asked for.
    YxResult getItem(Folder* folder, Item* item, YxSyncItemData& data, const YxSyncItemData& templateData) override;
    // A server delete: always hard.
    YxResult deleteItem(Folder* folder, Item* item) override;
    YxResult mergeEntries(const YxSyncItemData&, const YxSyncItemData&, YxSyncItemData&) override { return yx::kOk; }
    // True when the change is finished.
    bool itemDataDeliveryNotification(Folder* folder, Item* item, YxSyncItem& syncItem, YxResult result) override;
    void remotePurgeFolderContentsCompleted(Folder* folder, YxResult result) override;
    int32_t getMinTimeBetweenMultipleUpdatesMs() override;

    // The body and attachment operations, on the message as the database reads it. An
    // attachment is asked for by its full size then its estimate, as the mail service passes
    // them (the database's own lookup takes them the other way round).
    YxResult getAttachmentInfo(Folder* folder, Item* item, YxString name, int32_t size, int32_t estimate,
                               YxString& contentType, int32_t& fullSize);
    YxResult getBodyData(Folder* folder, Item* item, const YxString& contentType, int32_t offset, int32_t length,
                         YxBlob& data, int32_t& fullSize);
    YxResult getBodyInfo(Folder* folder, Item* item, YxStringEncoding::Type& encoding, int32_t& size);
    // The write's answer: a body that did not reach the store is one to ask for again.
    YxResult setBody(Folder* folder, Item* item, YxInputStream* body, YxStringEncoding::Type encoding, int32_t size,
                     YxObject context);
    YxResult bodyDownloadCancelled(Folder*, Item*, YxObject) { return yx::kOk; }
    YxResult bodyDownloadFailed(Folder*, Item*, YxObject, YxResult) { return yx::kOk; }
    void allUploadsFinished(Folder*, Item*) {}

    YxResult postDeliveryFailedEmail(Folder* folder, Item* item);
    bool isSentItemsFolderSynchronized() { return mail_->isFolderSynchronized(kSentFolder); }
    bool isDeletedItemsFolderSynchronized() { return mail_->isFolderSynchronized(kTrashFolder); }

private:
    // The message read with an empty template, as a copy of its own.
    YxResult readMail(Folder* folder, Item* item, YxMail& mail);
    bool outboxResult(Folder* outbox, Item* item, YxResult result);
    YxResult failUnsendable(Folder* outbox, Item* item);
    YxResult moveTo(Folder* from, Item* item, int64_t folderId);
    YxResult deleteLocally(Folder* folder, Item* item, bool soft);

    YxCommonClientMailSyncDatabase* mailDatabase_;
    YxMailSyncDataStoreServices* mail_;
};
