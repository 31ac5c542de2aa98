// What the Contacts adapter's command groups share: the logger, the identifiers a handler
// holds and the order in which a store lists its contacts.
#pragma once

#include "adapter_values.h"
#include "yx/api/contacts_api.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/ipc/contacts_adapter.h"
#include "yx/ipc/contacts_remote_search.h"
#include "yx/sync/sync_item_identifier.h"

namespace yx::ipc::contacts {

using yx::ipc::syncOf;
using StoreId = yx::ipc::Held<YxSyncItemIdentifier>;
using Adapter = YxDeviceIPCContactsAdapter;
using Matched = YxDeviceIPCContactsRemoteSearchMatchedContact;
using Details = YxDeviceIPCContactsRemoteContactDetailsMgr;

// The answer's code for a source id that names no account or service.
inline constexpr int32_t kErrorNoService = 302;
// An account's status as the directory searches read it.
inline constexpr int32_t kStatusActive = 3, kStatusNeedsLogin = 4;
// The contact fields and name parts the searches read.
inline constexpr int32_t kNameField = 1, kEmailField = 5;
inline constexpr int32_t kFamilyNamePart = 0, kGivenNamePart = 1;

inline YxLogger* contactsLog() { return YxLogger::getLogger("IPC.Contacts"); }

inline bool isRecentContactsSource(const YxObject& sourceId)
{
    return sourceId.getType() == YX_TYPE_SHORT &&
           YxShort(sourceId).getValue() == YxDeviceIPCContactsAdapter::kRecentContactsSource;
}

// Every contact of the store: the recent contacts by last use, newest first; any other store
// by given name, or by family name when asked.
inline YxSyncItemIdentifierList storeOrder(const YxObject& sourceId, YxClientService* service, bool byFamilyName)
{
    if (isRecentContactsSource(sourceId))
        return YxContactsGetContactList(service, Adapter::kLastUsedKey, false, nullptr, 0, -1);
    return YxContactsGetContactList(service, byFamilyName ? Adapter::kFamilyNameKey : Adapter::kGivenNameKey, true,
                                    nullptr, 0, -1);
}

// The service's reload task, started as the device API's reload does, or the id that says
// none started.
inline uint32_t startReloadTask(YxClientService* service)
{
    YxClientSyncService* sync = syncOf(service);
    const uint32_t task =
        sync ? sync->startLocalBlockingTask(sync->reloadTaskType(), YxObject()) : YxClientTaskProcessor::kNoTask;
    return pendingTaskOf(task);
}

}  // namespace yx::ipc::contacts
