// The message calls that the mail and voicemail device APIs share over a mail-class service's
// database: failures logged on "sdapi.mail", "Not found" (a null record) without a database;
// the callers log their own call lines.
#pragma once

#include "yx/base/object.h"
#include "yx/sync/sync_item_data.h"
#include "yx/sync/sync_item_identifier.h"

class YxClientService;

namespace yx::api::messages {

// Null when there is no database, the read fails or it gives no data.
YxSyncItemData read(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                    const YxObject& templateData);
YxResult update(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                const YxSyncItemData& data);
// The new identifier goes to the caller only on success and when asked for.
YxResult create(YxClientService* service, YxSyncFolderIdentifier* folder, const YxSyncItemData& data,
                YxSyncItemIdentifier** newItem);
YxResult prune(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder);
YxResult remove(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder);

// The message's text of that content type (null: the empty type) through the service's mail
// downloads.
YxResult readMore(YxClientService* service, YxSyncItemIdentifier* item, const wchar_t* contentType);
YxResult cancelDownloads(YxClientService* service, YxSyncItemIdentifier* item);
// Reads the message and downloads the attachment at the index of its list through the
// service's mail downloads; an index it has no attachment at is "Not found".
YxResult downloadAttachmentAt(YxClientService* service, YxSyncItemIdentifier* item, YxSyncFolderIdentifier* folder,
                              int32_t index, const YxObject& requestData);

}  // namespace yx::api::messages
