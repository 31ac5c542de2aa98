// What the mail service's downloads and uploads share: the mail an identifier names.
#pragma once

#include <cstdint>

#include "yx/base/object.h"
#include "yx/base/result.h"
#include "yx/client_accounts/mail_transfer_identifier.h"
#include "yx/sync/sync_map.h"

namespace yx::mail_transfers {

// The native mail and its folder, each with a reference the holder drops.
struct NativeMail {
    YxSyncItemIdentifier* item = nullptr;
    YxSyncFolderIdentifier* folder = nullptr;

    NativeMail(YxSyncMap* map, int32_t syncId)
    {
        if (map && yx::succeeded(map->getNativeIdFromSyncId(syncId, &item)) && item)
            folder = map->getContainingFolder(item);
    }
    ~NativeMail()
    {
        if (folder)
            folder->release();
        if (item)
            item->release();
    }
    NativeMail(const NativeMail&) = delete;
    NativeMail& operator=(const NativeMail&) = delete;
    bool found() const { return item && folder; }
};

inline bool isTransferIdentifier(const YxObject& id) { return id.getType() == YX_TYPE_INT_ARRAY_MAP; }

// Whether the transfer identifier names that mail.
inline bool namesMail(const YxObject& id, int32_t syncId)
{
    return isTransferIdentifier(id) && YxMailAttachmentDataTransferIdentifier(id).getMailId() == syncId;
}

}  // namespace yx::mail_transfers
