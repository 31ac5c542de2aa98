#include "yx/sync/record_values.h"

namespace yx::sync {

// A record made while the heap was short may be null: its setters fail, never crash.
YxResult putValue(YxIntArrayMap& record, int32_t key, const YxObject& value)
{
    if (record.isNull())
        return kOutOfMemory;
    record.put(key, value);
    return record.containsKey(key) ? kOk : kOutOfMemory;
}

namespace {

// A scalar whose data could not be had is null.
YxResult putMade(YxIntArrayMap& record, int32_t key, const YxObject& value)
{
    return value.getData() ? putValue(record, key, value) : kOutOfMemory;
}

}  // namespace

YxResult putBoolean(YxIntArrayMap& record, int32_t key, bool value) { return putMade(record, key, YxBoolean(value)); }
YxResult putShort(YxIntArrayMap& record, int32_t key, int16_t value) { return putMade(record, key, YxShort(value)); }
YxResult putInt(YxIntArrayMap& record, int32_t key, int32_t value) { return putMade(record, key, YxInteger(value)); }
YxResult putLong(YxIntArrayMap& record, int32_t key, int64_t value) { return putMade(record, key, YxLong(value)); }

}  // namespace yx::sync
