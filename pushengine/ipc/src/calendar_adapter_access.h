// What the Calendar adapter's command groups share: the logger, the errors both answer and
// the service and identifiers a handler works on.
#pragma once

#include <memory>

#include "adapter_values.h"
#include "yx/base/logger.h"
#include "yx/client_accounts/client_sync_service.h"
#include "yx/ipc/calendar_adapter.h"
#include "yx/ipc/ipc_packet.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item_identifier.h"
#include "yx/sync/sync_keys.h"

namespace yx::ipc::calendar {

using yx::ipc::fitsOnePacket;
using yx::ipc::folderMissing;
using yx::ipc::kErrorBadRequest;
using yx::ipc::kErrorFailed;
using yx::ipc::lowByte;
using yx::ipc::pendingTaskOf;
using yx::ipc::plain;
using yx::ipc::tooLargeForOnePacket;

inline YxLogger* calendarLog() { return YxLogger::getLogger("IPC.Calendar"); }

inline YxError noNativeIdentifier()
{
    return plain(kErrorFailed, yx::kOutOfMemory, u"failed to create native identifier");
}

struct ReleasingIdentifier {
    void operator()(YxRefObject* object) const
    {
        if (object)
            object->release();
    }
};
template <typename T>
using Owned = std::unique_ptr<T, ReleasingIdentifier>;

// The account's ready calendar service and the identifiers a command names, released when
// the command ends.
struct Target {
    YxClientService* service = nullptr;
    Owned<YxSyncFolderIdentifier> folder;
    Owned<YxSyncItemIdentifier> item;
};

// The ready service of the request's account (its first argument), or the lookup's error.
YxError serviceOf(YxDeviceIPCCalendarAdapter& adapter, const YxDeviceIPCCalendarAdapter::Args& args, Target& target);
// The folder identifier of an id text; null for null or for text that names none.
YxSyncFolderIdentifier* folderOf(YxDeviceIPCCalendarAdapter& adapter, YxClientService* service, const YxObject& text);
YxSyncItemIdentifier* itemOf(YxDeviceIPCCalendarAdapter& adapter, YxClientService* service, const YxObject& text);

// The record with `sync_id` set to the id text.
inline YxObject withSyncId(YxIntArrayMap record, const YxObject& idText)
{
    record.put(Yx_KEY_SYNC_ID, idText);
    return record;
}

}  // namespace yx::ipc::calendar
