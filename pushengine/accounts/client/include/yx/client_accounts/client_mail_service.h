// The mail service of one account (content 256): it owns the mail's sync machinery (the
// content handler with its transaction log and the mail merger), takes the relay's mail
// packages into the service's queue, hands the transport's delivery results to the content
// handler, and runs the mail's own tasks: reload, pruning in portions, the resend of a mail
// whose uploads ended, the purge of the Trash and the stalled-transfer recovery.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "yx/client_accounts/client_merging_sync_service.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/client_accounts/mail_transfer_identifier.h"
#include "yx/client_accounts/sync_transport_handlers.h"
#include "yx/transport/data_transfer.h"
#include "yx/transport/transport.h"

class YxAutomatedDataTransferService;
class YxClientMailService;
class YxSyncFolderIdentifier;
class YxSyncAttachment;
class YxSyncItemIdentifier;
class YxMailMerger;

// The relay's packets of the mail content: each becomes a package of the service's content
// handler, queued on the service.
class YxClientMailTransportContentHandler : public YxClientSyncTransportContentHandler {
public:
    using YxClientSyncTransportContentHandler::YxClientSyncTransportContentHandler;
};

// Kept by the client context, which may outlive the service: disabled, it forgets it.
class YxMailTransportDeliveryObserver : public YxSyncTransportDeliveryObserver {
public:
    using YxSyncTransportDeliveryObserver::YxSyncTransportDeliveryObserver;
};

enum YxClientMailServiceTaskType : uint32_t {
    Yx_TASK_MAIL_RECOVER_STALLED_TRANSFERS = 506,
    Yx_TASK_MAIL_RELOAD = 800,
    Yx_TASK_MAIL_PRUNE = 801,
    Yx_TASK_MAIL_RESEND = 802,
    Yx_TASK_MAIL_PURGE_DELETED_ITEMS = 803,
    Yx_TASK_MAIL_CONNECT_FOR_TRANSFER = 804,
};

// Bodies and attachments go both ways through the account's transfer service of content 256,
// which tells the service as the observer of its downloads and uploads and asks it, as their
// provider, for the bytes of outgoing ones.
class YxClientMailService : public YxClientMergingSyncService<YxMailMerger, YxClientMailTransportContentHandler,
                                                              YxMailTransportDeliveryObserver>,
                            public YxDataTransferDataProvider,
                            public YxDataTransferReceptionObserver,
                            public YxDataTransferTransmissionObserver {
public:
    static constexpr uint16_t kServiceId = 0x100;
    static constexpr uint32_t kFirstPruneDelayMillis = 30000;
    static constexpr uint32_t kPruneAgainMillis = 1000;
    static constexpr uint32_t kPruneIntervalMillis = 43200000;
    static constexpr uint32_t kResendDelayMillis = 300000;
    static constexpr int32_t kTrashSyncFolderId = 3;
    static constexpr uint32_t kStalledRecoveryDelayMillis = 30000;
    // Recoveries in a row, without progress between, before a stalled download is given up.
    static constexpr int32_t kMaxStalledRecoveries = 10;

    explicit YxClientMailService(YxClientAccountImpl* account);
    // The transfer service forgotten; the base frees the rest.
    ~YxClientMailService() override;

    bool taskTypeRequiresConnection(uint32_t type) const override;
    void processTask(YxClientTask* task) override;
    // Pruning 30 seconds from now.
    void start() override;
    // The base's, the content handler always initialized with processing passes.
    YxResult initialize(const YxString& name, IYxTransactionalStore* store, YxClientSyncDataStore* dataStore,
                        YxSyncServiceInfo* info, bool flag) override;
    // A full item refresh asked of the server; the refresh flag kept until it is delivered.
    YxResult reload() override;
    int32_t getRefreshDataKey() override { return 27; }
    uint32_t reloadTaskType() override { return Yx_TASK_MAIL_RELOAD; }
    YxResult pruneOldItems();
    // Task 801 again after the delay, an earlier one that has not ended cancelled; its id.
    uint32_t restartPruneTask(int32_t delayMillis) override;

    // The body of the mail in that content type, through the transfer service (0xC0010003
    // without one); task 804 makes the task processor connect.
    YxResult downloadBody(YxSyncItemIdentifier* item, const YxString& contentType);
    YxResult cancelBodyDownload(YxSyncItemIdentifier* item, const YxString& contentType);
    // The body identifier: the mail's sync id and the content type.
    YxResult getBodyTransferId(YxSyncItemIdentifier* item, const YxString& contentType,
                               YxMailAttachmentDataTransferIdentifier& id);
    // The attachment's download, once the store has prepared for it; the request data comes
    // back to the store with the attachment. Asking makes the engine connect by hand.
    YxResult downloadAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                const YxObject& requestData);
    YxResult resumeDownloadAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment);
    YxResult cancelAttachmentDownload(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                      const YxObject& requestData);
    // All six keys: the mail's sync id, the attachment's name, sizes, content type and URI.
    // An attachment without a file name has no identifier (it would read as a body's).
    YxResult getAttachmentTransferId(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                     YxMailAttachmentDataTransferIdentifier& id);

    // A large outgoing body, or an Outbox attachment, with the data that comes back in its
    // callbacks (a body's is its content type). An attachment the store could take for another
    // is "Invalid data", and the mail's uploads already started are cancelled.
    YxResult uploadBody(YxSyncItemIdentifier* item, const YxString& contentType);
    YxResult uploadAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment, const YxObject& data);
    // Every pending download of the mail cancelled and its received objects dropped; 0 without
    // a transfer service.
    YxResult cancelAllDownloads(YxSyncItemIdentifier* item);
    YxResult cancelAllUploads(YxSyncItemIdentifier* item);
    bool hasPendingUploads(YxSyncItemIdentifier* item);

    // The bytes of an outgoing body or attachment, from the store; 0x00010001 for an
    // identifier that is not the mail's.
    YxResult getObjectInfo(YxObject id, long* totalSize, YxObject* info) override;
    YxResult getObjectData(YxObject id, long offset, long length, YxBlob* data, long* totalSize, bool* flag) override;
    YxString getObjectIdString(YxObject id) override;
    YxResult releaseProviderResources(YxObject id) override;

    void receptionStarted(YxObject, YxObject, long, bool*) override {}
    // A download that moves on is not stalled: the bound counts stalls with nothing between.
    void receptionProgressed(YxObject, YxObject, long, long) override { stalledRecoveries_ = 0; }
    void receptionCanceled(YxObject id, YxObject localInfo) override;
    // The body or attachment stored; one that cannot be stored is failed in the store, never
    // lost unsaid.
    void receptionFinished(YxObject id, YxObject localInfo) override;
    void receptionFailed(YxObject id, YxObject localInfo, YxError error) override;
    // A recovery 30 s later; past the bound the download is cancelled and failed.
    void receptionStalled(YxObject id, YxObject localInfo, YxResult result) override;
    void transmissionStarted(YxObject, YxObject, long) override {}
    // An upload that moves on is not stalled either.
    void transmissionProgressed(YxObject, YxObject, long, long) override { stalledRecoveries_ = 0; }
    void transmissionCanceled(YxObject, YxObject) override {}
    // The last upload of a mail tells the store and schedules the resend of its change.
    void transmissionFinished(YxObject id, YxObject data) override;
    // Every other upload of the mail cancelled, then the store told.
    void transmissionFailed(YxObject id, YxObject data, YxError error) override;
    void transmissionStalled(YxObject id, YxObject data, YxResult result) override;
    // The account's transfer providers are going: the service forgets their service.
    void forgetDataTransferService();

    YxMailMerger* getMailMerger() const { return merger(); }

private:
    void prune(YxClientTask* task);
    void resend(YxClientTask* task);
    void purgeDeletedItems(YxClientTask* task);
    // The task added under the context's global lock.
    uint32_t addTaskLocked(uint32_t type, const YxObject& data, uint32_t delayMillis, bool blockable);
    // The account's transfer service of the mail, observed from the first use on.
    YxAutomatedDataTransferService* transfers();
    // Task 804 unless one is queued; `manual` also puts the context to manual send and receive.
    void addConnectTaskUnlessQueued(bool manual);
    // The mail's sync id, the failure logged with `what` ("body" or "attachment").
    YxResult mailSyncId(YxSyncItemIdentifier* item, const char* what, int32_t* syncId);
    // The store finds a mail's attachment by name and estimated size, the server by its
    // identifier: an attachment either could take for another of the mail ("Unsupported")
    // would have its bytes saved as the other's.
    YxResult refuseAmbiguousAttachment(YxSyncItemIdentifier* item, const YxSyncAttachment& attachment,
                                       const YxMailAttachmentDataTransferIdentifier& id);
    // The transfer service, and whether the account may exchange data now.
    YxAutomatedDataTransferService* transfersForExchange();
    void recoverStalledTransfers(YxClientTask* task);
    YxResult storeBody(const YxMailAttachmentDataTransferIdentifier& id, const YxObject& localInfo,
                       YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item);
    // Consumes the received object into a file the store takes.
    YxResult storeAttachment(const YxMailAttachmentDataTransferIdentifier& id, const YxObject& localInfo,
                             YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item);
    void keepListedHtmlType(YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item);
    // The store told that the download failed or was cancelled (a null error).
    void reportDownloadEnd(const YxObject& id, const YxObject& localInfo, const YxResult* failure);

    YxAutomatedDataTransferService* transfers_ = nullptr;  // the account's
    int32_t stalledRecoveries_ = 0;
    // A stall of a download or upload: a recovery, or past the bound the transfer given up
    // (`giveUp` fails it in the store and cancels it).
    void stalled(const YxObject& id, const std::function<void()>& giveUp);
    // The store told that an upload of the mail failed, after every upload of it is cancelled.
    void failUpload(const YxObject& id, YxResult result);
    // The pending transfers of the mail (downloads with its received objects, or uploads);
    // false when its sync id is unknown.
    bool pendingOfMail(YxSyncItemIdentifier* item, bool downloads, YxObjectList& found);

    // A cancel of a download that has moved data lands later; asked for again meanwhile, the
    // transfer service still holds the cancelled one ("nothing to do"). Such a download is
    // started anew once its cancel has landed.
    YxResult startDownloadOrAskAgain(YxAutomatedDataTransferService* service, const YxObject& id,
                                     const YxObject& localInfo);
    YxResult cancelDownloadOf(YxAutomatedDataTransferService* service, const YxObject& id);
    // True when the cancelled download was asked for again (it is started anew, or the store
    // told that it could not be).
    bool restartAskedAgain(const YxObject& id);
    void forgetCancel(const YxObject& id);

    YxObjectList givenUp_;                                   // downloads failed at the bound, whose cancel is no news
    YxObjectList cancelling_;                                // downloads whose cancel went out and has not landed
    std::vector<std::pair<YxObject, YxObject>> askedAgain_;  // of those, asked again: id, local info
};
