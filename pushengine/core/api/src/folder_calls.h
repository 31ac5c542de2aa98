// The folder calls that the mail and voicemail device APIs share over a mail-class service's
// database: each logs its failures on "sdapi.mail" and answers "Not found" (an empty list, a
// null folder) without a database; the callers log their own call lines.
#pragma once

#include <cstddef>
#include <cstdint>

#include "yx/base/string.h"
#include "yx/sync/folder.h"
#include "yx/sync/sync_item_identifier.h"

class YxClientService;

namespace yx::api::folders {

// A special folder's name in paths, and its number.
struct SpecialName {
    const char16_t* name;
    int32_t number;
};

YxSyncItemIdentifierList listOf(YxClientService* service, YxSyncFolderIdentifier* parent);
// Empty after a failed read.
YxFolder read(YxClientService* service, YxSyncFolderIdentifier* folder);
YxResult add(YxClientService* service, const YxString& name, YxSyncFolderIdentifier* parent,
             YxSyncFolderIdentifier** newFolder);
YxResult move(YxClientService* service, const YxFolder& data, YxSyncFolderIdentifier* folder,
              YxSyncFolderIdentifier* newParent, YxSyncFolderIdentifier** newFolder);
YxResult update(YxClientService* service, YxSyncFolderIdentifier* folder, const YxFolder& data);
YxResult remove(YxClientService* service, YxSyncFolderIdentifier* folder);
// Retained for the caller; null when the store has none of the number.
YxSyncFolderIdentifier* special(YxClientService* service, int32_t number);
// "/Inbox/Sub/" style paths: the first component is dropped, the next names a special folder
// (an empty one the root) or a top-level one, each further component ended by '/' a
// sub-folder; two '/' in a row are "Invalid parameter".
YxResult byPath(YxClientService* service, const YxString& path, const SpecialName* names, std::size_t count,
                YxSyncFolderIdentifier** out);
// A folder holding only the name.
YxFolder named(const YxString& name);

}  // namespace yx::api::folders
