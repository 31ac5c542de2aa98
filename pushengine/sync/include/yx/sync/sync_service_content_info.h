// What a sync item needs of its content type: the record class each data type stands for.
#pragma once

#include <cstdint>

#include "yx/sync/sync_item_data.h"

class YxSyncServiceContentInfo {
public:
    virtual ~YxSyncServiceContentInfo() = default;
    virtual uint16_t getContentId() const = 0;
    virtual YxString toShortString(const YxSyncItemData& data, uint16_t dataType) const = 0;
    // A folder for data type 1, the content type's item record otherwise.
    virtual bool isObjectValid(const YxSyncItemData& data, uint16_t dataType) const = 0;
};
