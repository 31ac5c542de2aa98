// The voicemail device API: what the voicemail IPC adapter asks of an account's voicemail, held
// as YxVoicemail items by a mail-class sync service: lists and counts, reading a message with
// its caller named from the phone's address book, changes, prunes, deletes and moves, the text
// and audio downloads, and the folders. Each call without a database answers as its comment
// says (an empty list, 0, a null record or "Not found").
#pragma once

#include <cstdint>

#include "yx/base/object.h"
#include "yx/base/string.h"
#include "yx/records/voicemail.h"
#include "yx/stores/query_conditions.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item_identifier.h"

class YxClientService;

// Address ids the caller look-up gives a voicemail's sender by the type of the contact's
// number that matched.
inline constexpr int32_t Yx_VOICEMAIL_CALLER_FAX = 0x102022;
inline constexpr int32_t Yx_VOICEMAIL_CALLER_PAGER = 0x102023;
inline constexpr int32_t Yx_VOICEMAIL_CALLER_HOME = 0x102015;
inline constexpr int32_t Yx_VOICEMAIL_CALLER_WORK = 0x102016;
inline constexpr int32_t Yx_VOICEMAIL_CALLER_CELL = 0x102017;
inline constexpr int32_t Yx_VOICEMAIL_CALLER_OTHER = 0x102024;

// ---- the service (under the client context's global lock) ----
YxResult YxVoicemailGetUpdates(YxClientService* service);
YxResult YxVoicemailPurgeDeletedItems(YxClientService* service);

// ---- messages ----
YxSyncItemIdentifierList YxVoicemailGetMessageList(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                   unsigned long sortKey, bool ascending, const YxCondition* condition,
                                                   unsigned long start, long count);
long YxVoicemailGetMessageCount(YxClientService* service, YxSyncFolderIdentifier* folder);
// The folder's messages whose seen flag is false (absent reads false).
long YxVoicemailGetUnreadCount(YxClientService* service, YxSyncFolderIdentifier* folder);
// A sender that matches a contact of the phone's address book by number gets the contact's
// name and an address id by the number's type; any other sender Yx_VOICEMAIL_CALLER_OTHER.
YxVoicemail YxVoicemailGetMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                  const YxObject& templateData);
YxResult YxVoicemailUpdateMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                  const YxVoicemail& voicemail);
YxResult YxVoicemailSetMessageUnread(YxClientService* service, YxSyncItemIdentifier* item,
                                     YxSyncFolderIdentifier* folder, bool unread);
YxResult YxVoicemailCreateMessage(YxClientService* service, YxSyncFolderIdentifier* folder,
                                  const YxVoicemail& voicemail, YxSyncItemIdentifier** newItem);
YxResult YxVoicemailMoveMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* source,
                                YxSyncFolderIdentifier* destination, YxSyncItemIdentifier** newItem);
YxResult YxVoicemailPruneMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder);
YxResult YxVoicemailDeleteMessage(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder);

// ---- text and audio ----
// A null content type is the empty one.
YxResult YxVoicemailReadMore(YxClientService* service, YxSyncItemIdentifier* item, const wchar_t* contentType);
// An index the message has no attachment at is "Not found".
YxResult YxVoicemailGetAttachment(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                                  int32_t index, const YxObject& requestData);
YxResult YxVoicemailCancelDownloads(YxClientService* service, YxSyncItemIdentifier* item);

// ---- folders ----
YxSyncItemIdentifierList YxVoicemailGetFolderList(YxClientService* service, YxSyncFolderIdentifier* parent);
// Empty after a failed read; null without a database.
YxFolder YxVoicemailGetFolder(YxClientService* service, YxSyncFolderIdentifier* folder);
YxResult YxVoicemailAddFolder(YxClientService* service, const YxString& name, YxSyncFolderIdentifier* parent,
                              YxSyncFolderIdentifier** newFolder);
YxResult YxVoicemailMoveFolder(YxClientService* service, const YxFolder& data, YxSyncFolderIdentifier* folder,
                               YxSyncFolderIdentifier* newParent, YxSyncFolderIdentifier** newFolder);
YxResult YxVoicemailUpdateFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxFolder& data);
YxResult YxVoicemailRenameFolder(YxClientService* service, YxSyncFolderIdentifier* folder, const YxString& name);
YxResult YxVoicemailDeleteFolder(YxClientService* service, YxSyncFolderIdentifier* folder);
// Retained for the caller; null when the store has none of the number.
YxSyncFolderIdentifier* YxVoicemailGetSpecialFolderIdentifier(YxClientService* service, int32_t number);
// "/Inbox/Old/" style paths, the special folders named "Inbox", "Outbox", "Trash", "Drafts",
// "Sent" and "Junk".
YxResult YxVoicemailGetFolderIdByPath(YxClientService* service, const YxString& path, YxSyncFolderIdentifier** folder);
