// The adapter "Mail": an application reads and shapes an account's mail through the mail
// device API (folders, messages, lists, counts, conversations and senders), and the mail
// store's changes reach it as "DataChange" events without bodies or attachment content.
// Bodies and attachments it asks for arrive later: each download's record follows the
// transfer and goes out as "DownloadProgress" events.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "yx/ipc/download_info.h"
#include "yx/ipc/message_markup.h"
#include "yx/ipc/server_adapter.h"
#include "yx/records/mail.h"
#include "yx/sync/folder.h"
#include "yx/transport/transport_ids.h"

class YxClientService;
class YxInputStream;
class YxSyncFolderIdentifier;
class YxSyncItemIdentifierList;

extern const YxIPCFunctionDesc g_mailFunctionDefs[55];

class YxDeviceIPCMailAdapter : public YxDeviceIPCServerAdapter {
public:
    static constexpr uint16_t kContentId = Yx_CONTENT_ID_MAIL;
    // The longest body one answer carries, in characters, whatever the client asked: a
    // longer one is cut there, and the message's body information gives its full size, as
    // for a body the server sent in part.
    static constexpr uint32_t kMaxAnswerBodyChars = 1u << 20;

    explicit YxDeviceIPCMailAdapter(YxClientContext* context);
    ~YxDeviceIPCMailAdapter() override;

    bool isAdapterForContentId(uint16_t contentId) override { return contentId == kContentId; }
    YxObject getDataStoreNotificationData(int32_t op, const YxObject& itemData) override;
    // The mail store tells its changes without their service: a message's own account names it.
    YxResult onDataStoreChanged(YxClientSyncService* service, YxSyncItemIdentifier* item,
                                YxSyncFolderIdentifier* folder, YxSyncFolderIdentifier* folder2, uint8_t op,
                                YxSyncItemChangeKey* key, const YxSyncItemData* data) override;

    // The transfer's reports of the mail's downloads: the record of a download a client asked
    // for (a body's is the adapter's own) changed and broadcast; others are not the clients'.
    void receptionStarted(YxObject id, YxObject userData, long totalSize, bool* accept) override;
    void receptionProgressed(YxObject id, YxObject userData, long received, long totalSize) override;
    void receptionCanceled(YxObject id, YxObject userData) override;
    // An attachment for a file is copied into it first: finished once it is there whole.
    void receptionFinished(YxObject id, YxObject userData) override;
    void receptionFailed(YxObject id, YxObject userData, YxError error) override;
    void receptionStalled(YxObject id, YxObject userData, YxResult result) override;

    // The attachment at that index of the message's list: 0, or "Not found".
    YxResult getMessageAttachment(YxClientService* service, YxSyncFolderIdentifier* folder, YxSyncItemIdentifier* item,
                                  uint32_t index, YxSyncAttachment& attachment);
    // The stream's bytes put in place of the file at the path, which must lie in a shared
    // folder (its one missing folder made): whole, or on failure nothing of them left there.
    YxResult copyAttachmentData(YxInputStream* stream, const YxString& path);

    // The display name of the local contact with this address, else empty text.
    YxString getLocalContactFromEmail(YxClientService* service, const YxString& address);
    static uint32_t getCalculatedMailSize(const YxMail& mail) { return mail.getCalculatedMailSize(); }
    // A special folder's record holds its name alone; null data when there is no such folder.
    YxFolder getFolderObject(YxClientService* service, YxSyncFolderIdentifier* folder);
    // The monitor of free storage restarted before a message is made, and after a delete
    // while storage held connectivity back.
    void checkEFSSpaceBeforeCreate();
    void checkEFSSpaceAfterDelete();
    // Every recipient of the message stored as a recent contact, when there is such a store.
    void processAllRecipients(const YxMail& mail);
    // The attachment list of a message a client writes, checked and normalised in place: local
    // files only from the folders a client may read, carried-over ones by name and size.
    YxError validateAttachmentData(YxMail& mail, YxClientService* service);
    // The attachment of the message's original (in the Inbox) of the same name and size.
    YxSyncAttachment getOriginalAttachment(YxClientService* service, const YxMail& mail,
                                           const YxSyncAttachment& attachment);
    // The accounts whose mail service runs: one, or all for a null or 0 id (`skipped` when
    // one of them had none ready); the first such service.
    YxError getAccIDListAndServiceWithMailServiceActived(const YxObject& accountId, YxObjectList& accounts,
                                                         YxClientService** service, bool& skipped);

    // The handlers' view of a request's arguments: a missing one is null.
    class Args {
    public:
        explicit Args(const YxObjectList& list) : list_(list) {}
        YxObject operator[](uint32_t index) const { return index < list_.getSize() ? list_.getAt(index) : YxObject(); }

    private:
        const YxObjectList& list_;
    };
    using Handler = YxError (YxDeviceIPCMailAdapter::*)(const Args& args, YxObject& result);

    // What most commands work on: the account's ready mail service and a folder it holds.
    struct Target {
        Target() = default;
        ~Target();
        Target(const Target&) = delete;
        Target& operator=(const Target&) = delete;
        YxClientService* service = nullptr;
        YxSyncFolderIdentifier* folder = nullptr;  // owned
        YxSyncItemIdentifier* item = nullptr;      // owned
    };

protected:
    YxError prvHandleRequest(const YxString& function, const YxObjectList& params, YxObject& result) override;

private:
    // ---- dispatch and features ----
    YxError handleReload(const Args& args, YxObject& result);
    YxError handleGetUpdates(const Args& args, YxObject& result);
    YxError handleGetServerExtraFeatures(const Args& args, YxObject& result);
    YxError handleSetClientExtraFeatures(const Args& args, YxObject& result);

    // ---- folders ----
    YxError handleGetFolderList(const Args& args, YxObject& result);
    YxError handleGetFolder(const Args& args, YxObject& result);
    YxError handleGetFolderSummaries(const Args& args, YxObject& result);
    YxError handleCreateFolder(const Args& args, YxObject& result);
    YxError handleDeleteFolder(const Args& args, YxObject& result);
    YxError handleRenameFolder(const Args& args, YxObject& result);
    YxError handleMoveFolder(const Args& args, YxObject& result);
    YxError handleGetFolderSyncFlag(const Args& args, YxObject& result);
    YxError handleSetFolderSyncFlag(const Args& args, YxObject& result);
    YxError handleGetFolderSyncState(const Args& args, YxObject& result);
    YxError handleSetFolderSyncState(const Args& args, YxObject& result);
    YxError handleSetFolderSyncType(const Args& args, YxObject& result);
    YxError handleSetFolderNumMessages(const Args& args, YxObject& result);

    // ---- message content ----
    YxError handleGetMessage(const Args& args, YxObject& result);
    YxError handleGetMessageWithLinks(const Args& args, YxObject& result);
    YxError handleGetMessageSummaries(const Args& args, YxObject& result);
    YxError handleGetAllInboxMessageSummaries(const Args& args, YxObject& result);
    YxError handleGetAllMessageSummaries(const Args& args, YxObject& result);
    YxMail checkEmailDisplayName(YxClientService* service, const YxMail& source);
    // The walk both multi-account summaries share; without folders each account's Inbox.
    YxError summariesOf(const YxObjectList& ids, const YxObjectList* folders, const YxObjectList& accounts,
                        const YxObject& fields, const YxObject& maxLength, YxObject& result);

    // ---- lists and counts ----
    YxError handleGetMessageList(const Args& args, YxObject& result);
    YxError handleGetMessageListFiltered(const Args& args, YxObject& result);
    YxError handleGetMessageListFilteredEx(const Args& args, YxObject& result);
    YxError handleGetMessageListAndBatch(const Args& args, YxObject& result);
    YxError handleGetAllMessageList(const Args& args, YxObject& result);
    YxError handleGetAllInboxMessageList(const Args& args, YxObject& result);
    YxError handleGetMessagesSince(const Args& args, YxObject& result);
    YxError handleGetUnreadCount(const Args& args, YxObject& result);
    YxError handleGetMessageCount(const Args& args, YxObject& result);

    // ---- conversations and senders ----
    YxError handleGetConversationList(const Args& args, YxObject& result);
    YxError handleGetConversationSummaries(const Args& args, YxObject& result);
    YxError handleGetConversationMessageList(const Args& args, YxObject& result);
    YxError handleGetMessageSenderList(const Args& args, YxObject& result);
    YxError handleGetMessageListBySender(const Args& args, YxObject& result);
    YxError handleGetMessageCountBySender(const Args& args, YxObject& result);

    // ---- creation, update and copy ----
    YxError handleCreateMessage(const Args& args, YxObject& result);
    YxError handleSendMessage(const Args& args, YxObject& result);
    YxError handleUpdateMessage(const Args& args, YxObject& result);
    YxError handleCopyMessage(const Args& args, YxObject& result);
    // The threading fields of a reply or forward taken from its original, when the connector
    // carries them.
    YxResult setMessageIdFields(YxClientService* service, YxMail& mail);
    YxError carryOverAttachment(YxClientService* service, const YxMail& mail, YxObjectList& list, uint32_t index);
    // What a create adds to the given message, then the store's create in the folder.
    YxError createIn(YxClientService* service, YxSyncFolderIdentifier* folder, YxMail& mail, YxObject& result);

    // ---- bodies and attachments ----
    YxError handleDownloadAttachment(const Args& args, YxObject& result);
    YxError handleCancelAttachmentDownload(const Args& args, YxObject& result);
    YxError handlePurgeAttachments(const Args& args, YxObject& result);
    YxError handleReadMore(const Args& args, YxObject& result);
    YxError handleCancelReadMore(const Args& args, YxObject& result);
    // The message (arguments 1 and 2) and its attachment at the index (argument 3).
    YxError attachmentTargetOf(const Args& args, Target& target, YxSyncAttachment& attachment);
    // The record a report is about: the body's, or the client's download in the user data;
    // none for a download no client asked for.
    bool recordOf(const YxObject& id, const YxObject& userData, YxDeviceIPCObjectDownloadInfo& record);
    // The finished attachment's bytes copied to the record's file: 0, or the first failure.
    YxResult copyFinishedAttachment(const YxObject& id, const YxDeviceIPCObjectDownloadInfo& record);
    // Whether a download into that file was asked not to overwrite one; it is forgotten.
    bool forgetKeptDestination(const YxDeviceIPCObjectDownloadInfo& record);

    // ---- moves, deletions, flags and cancellations ----
    YxError handleMoveMessage(const Args& args, YxObject& result);
    YxError handleMoveMessages(const Args& args, YxObject& result);
    YxError handleDeleteMessage(const Args& args, YxObject& result);
    YxError handleDeleteMessages(const Args& args, YxObject& result);
    YxError handleSetMessageFollowUp(const Args& args, YxObject& result);
    YxError handleSetMessageUnread(const Args& args, YxObject& result);
    YxError handleCancelSendingMessage(const Args& args, YxObject& result);
    YxError handleCancelSendingMessages(const Args& args, YxObject& result);
    YxError handleRespondToMeetingNotice(const Args& args, YxObject& result);

    // The identifiers of id texts (new references, the caller's), null when a text names none.
    YxSyncFolderIdentifier* toFolder(YxClientService* service, const YxObject& text);
    YxSyncItemIdentifier* toItem(YxClientService* service, const YxObject& text);

    struct Route {
        const char16_t* name;
        Handler handler;
    };
    static const Route kRoutes[55];

    // The service of the request's account (argument 0) and the folder that argument
    // `folderArg` names: "the specified folder does not exist" when it names none.
    YxError targetOf(const Args& args, uint32_t folderArg, Target& target);
    // The message (argument 2) of a folder (argument 1): "the specified message does not
    // exist", then "the specified folder does not exist", when a text names none.
    YxError messageTargetOf(const Args& args, Target& target);
    // The source and destination folders of a move (of `source.service`), into each target's
    // folder: each must name a folder, and not the same one.
    YxError moveFoldersOf(const Args& args, uint32_t sourceArg, uint32_t destinationArg, Target& source,
                          Target& destination);
    // A folder whose messages are listed: one the account holds (special ones by number).
    YxError listedFolderOf(const Args& args, Target& target);
    // The service and the folders (none for all) of a conversation command.
    YxError conversationScopeOf(const Args& args, YxClientService** service, YxSyncItemIdentifierList& folders);
    // What the folder property commands share: the folder, and the sync mode that allows them.
    YxError folderPropertyTarget(const Args& args, Target& target);
    // Counts of one folder (GetUnreadCount, GetMessageCount).
    YxError countMessages(const Args& args, YxObject& result, long (*count)(YxClientService*, YxSyncFolderIdentifier*));
    // The multi-account lists merged here when the store cannot.
    YxError mergeLists(const YxObjectList& accounts, const YxObjectList& folderTexts, bool inboxes, uint32_t sortKey,
                       bool ascending, YxObject& result);

    // The record of the latest "ReadMore", which every body download's report changes.
    YxDeviceIPCObjectDownloadInfo downloadInfo_;
    // The files of server downloads asked with overwrite false, one entry a download: a file
    // that appears there meanwhile is kept when the download ends.
    std::vector<std::u16string> keptDestinations_;
};
