// What the sync engine asks of the mail content type: its id, and how its items are
// checked and printed (data type 1 is a folder, anything else mail).
#pragma once

#include "yx/sync/sync_service_content_info.h"

class YxSyncServiceMailInfo : public YxSyncServiceContentInfo {
public:
    static constexpr uint16_t kContentId = 256;
    uint16_t getContentId() const override { return kContentId; }
    YxString toShortString(const YxSyncItemData& data, uint16_t dataType) const override;
    bool isObjectValid(const YxSyncItemData& data, uint16_t dataType) const override;
};
