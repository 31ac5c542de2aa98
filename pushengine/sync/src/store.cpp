#include <cstring>

#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/string_encoding.h"
#include "yx/sync/transactional_store.h"

namespace {

constexpr uint32_t kInitialCapacity = 1024;
constexpr uint32_t kPiece = 256;

}  // namespace

namespace yx::sync {

// A string short of memory for its text is empty, not null: taken as the key, it would put
// or remove the value under the empty key.
YxString storeKey(const char* key)
{
    const int32_t length = key ? static_cast<int32_t>(std::strlen(key)) : 0;
    const YxString name = key ? YxString(key, length, YxStringEncoding::UTF8) : YxString(YxObject());
    return length > 0 && name.length() == 0 ? YxString(YxObject()) : name;
}

bool putChecked(YxArrayMap& map, const YxObject& key, const YxObject& value)
{
    if (key.isNull())
        return false;
    map.put(key, value);
    const int32_t at = map.indexOfKey(key);
    return at != -1 && map.getAt(at).getData() == value.getData();
}

}  // namespace yx::sync

YxResult YxStore::get(const char* key, YxOutputStream* out)
{
    const YxObject value = get(key);
    if (value.isNull())
        return yx::kNotFound;
    if (value.getType() != YX_TYPE_BLOB)
        return value.serializeAll(out);
    const YxBlob blob(value);
    return out->write(blob.getData(), blob.getSize());
}

YxResult YxStore::put(const char* key, YxInputStream* in)
{
    YxDynamicBufferOutputStream collected(kInitialCapacity);
    unsigned char piece[kPiece];
    for (;;) {
        uint32_t got = 0;
        const YxResult read = in->read(piece, kPiece, &got);
        if (yx::failed(read))
            return read;
        if (got == 0)
            break;
        const YxResult kept = collected.write(piece, got);
        if (yx::failed(kept))
            return kept;
    }
    const YxBlob blob(collected.getBuffer(), collected.getLength());
    if (collected.getLength() > 0 && !blob.getData())
        return yx::kOutOfMemory;
    return put(key, blob);
}
