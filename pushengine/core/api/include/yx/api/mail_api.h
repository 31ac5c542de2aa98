// The mail device API's calls on the service and on a folder's sync settings: updates, the
// purge of the Trash, special folders and folders by path, the account's folder sync mode
// and each folder's sync flag, state, type, message count and last load time as the account's
// mail settings hold them, and the extra features of the connector and of this client.
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"
#include "yx/base/result.h"
#include "yx/base/scalars.h"
#include "yx/base/string.h"
#include "yx/records/appointment.h"
#include "yx/records/mail.h"
#include "yx/stores/client_mail_sync_data_store.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item_identifier.h"

class YxClientAccount;
class YxClientService;

// ---- the service (under the client context's global lock) ----
YxResult YxMailGetUpdates(YxClientService* service);
YxResult YxMailPurgeDeletedItems(YxClientService* service);

// ---- folders ----
// Each answers "Not found" (an empty list, a null folder) without a database.
YxSyncItemIdentifierList YxMailGetFolderList(YxClientService* service, YxSyncFolderIdentifier* parent);
// Empty after a failed read.
YxFolder YxMailGetFolder(YxClientService* service, YxSyncFolderIdentifier* folder);
YxResult YxMailAddFolder(YxClientService* service, const YxString& name, YxSyncFolderIdentifier* parent,
                         YxSyncFolderIdentifier** newFolder);
YxResult YxMailMoveFolder(YxClientService* service, const YxFolder& data, YxSyncFolderIdentifier* folder,
                          YxSyncFolderIdentifier* newParent, YxSyncFolderIdentifier** newFolder);
YxResult YxMailUpdateFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxFolder& data);
YxResult YxMailRenameFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxString& name);
YxResult YxMailDeleteFolder(YxClientService* service, YxSyncFolderIdentifier* folder);
// Retained for the caller; null when the store has none of the number.
YxSyncFolderIdentifier* YxMailGetSpecialFolderIdentifier(YxClientService* service, int32_t number);
// "/Inbox/Sub/" style paths: the first component is dropped, the next names a special
// folder or a top-level one, each further component ended by '/' a sub-folder.
YxResult YxMailGetFolderIdByPath(YxClientService* service, const YxString& path, YxSyncFolderIdentifier** folder);
bool YxMailFolderIsValidForMessageMove(YxClientService* service, YxSyncFolderIdentifier* folder);

// ---- messages ----
// A null mail when there is no database or the read fails.
YxMail YxMailGetMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                        const YxObject& templateData);
YxResult YxMailUpdateMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                             const YxMail& mail);
// A null omit-read-receipt flag leaves that flag alone.
YxResult YxMailSetMessageUnread(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                bool unread, const YxBoolean& omitReadReceipt);
YxResult YxMailCreateMessage(YxClientService* service, YxSyncFolderIdentifier* folder, const YxMail& mail,
                             YxSyncItemIdentifier** newItem);
long YxMailGetMessageCount(YxClientService* service, YxSyncFolderIdentifier* folder);
long YxMailGetUnreadCount(YxClientService* service, YxSyncFolderIdentifier* folder);
// Only for the Outbox: while connected a message whose change went out already can no longer
// be stopped (0xC0010007); otherwise it is deleted.
YxResult YxMailCancelSendingMessage(YxClientService* service, YxSyncItemIdentifier* item,
                                    YxSyncFolderIdentifier* folder);
// Who is sent the answer to a meeting request.
enum YxAppointmentMeetingResponseRecipient : uint8_t {
    Yx_MEETING_RESPONSE_NONE = 0,
    Yx_MEETING_RESPONSE_ORGANIZER = 1,
    Yx_MEETING_RESPONSE_ORGANIZER_AND_ATTENDEES = 2,
};
// Answers the meeting request in the message (status 3 accepted, 4 declined, 5 tentative): the
// answer kept in the message and in the calendar, and, when asked for, an answer mail created
// in the Outbox. A message that is no meeting request, or has no meeting data: 0xC0010002.
YxResult YxMailRespondToMeetingNotice(YxClientService* service, YxSyncItemIdentifier* item,
                                      YxSyncFolderIdentifier* folder, YxAppointmentMeetingStatus status,
                                      YxAppointmentMeetingResponseRecipient recipients, const YxString& subject,
                                      const YxString& body);
// In the Outbox: the cancel above; elsewhere the database's delete.
YxResult YxMailDeleteMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder);

YxMail YxMailGetMessageSummary(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                               const YxObject& templateData);
YxResult YxMailSetMessageFollowUpStatus(YxClientService* service, YxSyncItemIdentifier* item,
                                        YxSyncFolderIdentifier* folder, int32_t status);
YxResult YxMailPruneMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder);
// Never into the Trash or Sent (0xC00B0003). Between folders valid for a move the database moves
// it; out of the Trash without telling the server; otherwise a delete and an add.
YxResult YxMailMoveMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* source,
                           YxSyncFolderIdentifier* destination, YxSyncItemIdentifier** newItem);

// ---- bodies and attachments (through the mail service's transfers) ----
// A null content type is the empty one. Each answers "Not found" without a database.
YxResult YxMailReadMore(YxClientService* service, YxSyncItemIdentifier* item, const wchar_t* contentType);
YxResult YxMailCancelReadMore(YxClientService* service, YxSyncItemIdentifier* item, const wchar_t* contentType);
// The attachment at that index of the message's list ("Not found" when there is none); the
// request data comes back to the store with it.
YxResult YxMailGetAttachment(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                             int32_t index, const YxObject& requestData);
YxResult YxMailCancelDownloads(YxClientService* service, YxSyncItemIdentifier* item);

// ---- folder settings ----
long YxMailGetFolderSyncMode(YxClientService* service);
YxResult YxMailSetFolderSyncFlag(YxClientService* service, YxSyncFolderIdentifier* folder, bool flag);
YxResult YxMailGetFolderSyncFlag(YxClientService* service, YxSyncFolderIdentifier* folder, bool& flag);
YxResult YxMailSetFolderSyncState(YxClientService* service, YxSyncFolderIdentifier* folder, const YxInteger& state);
YxResult YxMailGetFolderSyncState(YxClientService* service, YxSyncFolderIdentifier* folder, YxInteger& state);
YxResult YxMailSetFolderSyncType(YxClientService* service, YxSyncFolderIdentifier* folder, YxFolderSyncType type);
YxResult YxMailGetFolderSyncType(YxClientService* service, YxSyncFolderIdentifier* folder, YxFolderSyncType& type);
YxResult YxMailSetFolderNumMessages(YxClientService* service, YxSyncFolderIdentifier* folder, int32_t count);
YxResult YxMailGetFolderNumMessages(YxClientService* service, YxSyncFolderIdentifier* folder, int& count);
YxResult YxMailSetFolderLastLoadTS(YxClientService* service, YxSyncFolderIdentifier* folder, const YxDateTime& time);
YxResult YxMailGetFolderLastLoadTS(YxClientService* service, YxSyncFolderIdentifier* folder, YxDateTime& time);

// ---- features ----
bool YxMailConnectorExtraFeatureSupported(YxClientService* service, const YxString& feature);
bool YxMailClientExtraFeatureSupported(YxClientAccount* account, const YxString& feature);
YxResult YxMailAddClientExtraFeature(YxClientAccount* account, const YxString& feature, bool commit);
