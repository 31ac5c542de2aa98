// The mail device API's lists: a folder's messages paged and filtered, counts and lists by
// sender over several folders, summaries of messages, and the conversations their messages
// form (each conversation's newest message, its message and unread counts).
#pragma once

#include <cstdint>

#include "yx/base/datetime.h"
#include "yx/base/maps.h"
#include "yx/base/object_list.h"
#include "yx/base/result.h"
#include "yx/records/mail.h"
#include "yx/stores/key_path.h"
#include "yx/stores/query_conditions.h"
#include "yx/sync/sync_item_identifier.h"

class YxClientService;
class YxNewCondition;

// ---- a folder's messages (an empty list, or "Failed", without a database) ----
// Ordered by the sort key's value and paged (a count of -1 for all); the sort values go to
// `sortValues` when given.
YxSyncItemIdentifierList YxMailGetMessageList(YxClientService* service, YxSyncFolderIdentifier* folder,
                                              unsigned long sortKey, bool ascending, const YxCondition* condition,
                                              unsigned long start, long count, YxObjectList* sortValues);
YxResult YxMailGetMessageListInfo(YxClientService* service, YxSyncFolderIdentifier* folder, YxObjectList* values,
                                  YxSyncItemIdentifierList* ids, YxKeyPath& path, YxKeyPath* sortPath,
                                  YxNewCondition* condition, bool ascending, unsigned long start, long count,
                                  int* total, int flags);
// The text with only its letters and digits, against the messages' texts, newest first.
YxSyncItemIdentifierList YxMailGetMessageListFiltered(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                      const YxString& text);
// Newest first, delivered after the time; a null time gives the newest message only.
YxSyncItemIdentifierList YxMailGetMessagesSince(YxClientService* service, YxSyncFolderIdentifier* folder,
                                                const YxDateTime& time);

// ---- several folders (and accounts) ----
YxObjectList YxMailGetMessageSenderList(YxClientService* service, const YxObjectList& accounts,
                                        const YxSyncItemIdentifierList& folders);
YxResult YxMailGetMessageCountBySender(YxClientService* service, int& total, int& unread, const YxObjectList& accounts,
                                       const YxSyncItemIdentifierList& folders, const YxIntArrayMap& sender);
YxResult YxMailGetMessageSummaries(YxClientService* service, const YxSyncItemIdentifierList& folders,
                                   const YxIntArrayMap& templateMap, YxObjectList& summaries,
                                   YxSyncItemIdentifierList* ids, YxSyncItemIdentifierList* outFolders,
                                   unsigned long sortKey, bool ascending, YxObjectTestCondition* condition);
// A null sender lists every message; otherwise those from its address with its display name.
YxResult YxMailGetMessageListBySender(YxClientService* service, YxSyncItemIdentifierList& ids,
                                      YxSyncItemIdentifierList& outFolders, YxObjectList& outAccounts,
                                      const YxObjectList& accounts, const YxSyncItemIdentifierList& folders,
                                      const YxIntArrayMap& sender, unsigned long sortKey, bool ascending,
                                      unsigned long start, long count, YxObjectList* values);

// ---- conversations ----
YxResult YxMailGetConversationMessageList(YxClientService* service, YxSyncItemIdentifierList& ids,
                                          YxSyncItemIdentifierList& outFolders, const YxSyncItemIdentifierList& folders,
                                          int64_t conversationId, unsigned long sortKey, bool ascending);
// The distinct conversation ids (`YxLong`s, never 0) in the order of their messages.
YxResult YxMailGetConversationList(YxClientService* service, YxObjectList& list,
                                   const YxSyncItemIdentifierList& folders, unsigned long sortKey, bool ascending);
// "Not found" when the conversation has no message in the folders.
YxResult YxMailGetConversationSummary(YxClientService* service, YxMailConversationSummary& summary,
                                      const YxSyncItemIdentifierList& folders, int64_t conversationId);
// One summary per conversation, newest first; with ids given (`YxLong`s), exactly those, in
// their order (one without messages has counts 0).
YxResult YxMailGetConversationSummaries(YxClientService* service, YxObjectList& summaries,
                                        const YxSyncItemIdentifierList& folders, const YxObjectList& conversationIds);
