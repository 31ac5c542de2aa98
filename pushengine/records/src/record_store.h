// How the records' setters store a value: shared, replacing any earlier one, answering success
// as the records' callers expect.
#pragma once

#include <cstdint>

#include "yx/base/maps.h"

inline YxResult storeRecordValue(YxIntArrayMap& map, int32_t key, const YxObject& value)
{
    map.put(key, value);
    return yx::kOk;
}
