// The setters of the sync records: a value stored under its key, or "Out of memory" when the
// value or the map's growth could not be had (a map refuses growth silently).
#pragma once

#include "yx/base/maps.h"

namespace yx::sync {

YxResult putValue(YxIntArrayMap& record, int32_t key, const YxObject& value);
YxResult putBoolean(YxIntArrayMap& record, int32_t key, bool value);
YxResult putShort(YxIntArrayMap& record, int32_t key, int16_t value);
YxResult putInt(YxIntArrayMap& record, int32_t key, int32_t value);
YxResult putLong(YxIntArrayMap& record, int32_t key, int64_t value);

// Unsigned values travel as the signed type of their width.
inline YxResult putUnsigned(YxIntArrayMap& record, int32_t key, uint32_t value)
{
    return putInt(record, key, static_cast<int32_t>(value));
}
inline uint32_t getUnsigned(const YxIntArrayMap& record, int32_t key)
{
    return static_cast<uint32_t>(record.getInt(key, 0));
}

}  // namespace yx::sync
