// Reads typed values from their binary form. Values come from peers, so the reader trusts
// nothing: a count never reserves more than the rest of the input could hold, nesting is
// bounded, and anything that is not a well-formed value fails with a code, never a guess.
#include <cstring>

#include "yx/base/allocator.h"
#include "yx/base/binary_form.h"
#include "yx/base/maps.h"
#include "yx/base/streams.h"
#include "yx/base/timezone.h"

namespace {

// What a reservation may claim when the stream cannot tell how much input is left.
constexpr uint32_t kBlindReservation = 4096;

class Reader {
public:
    explicit Reader(YxInputStream* in) : in_(in) {}

    YxObject value(YxResult* result, uint32_t depth);
    YxString string(YxResult* result);
    YxBlob blob(YxResult* result);
    YxObjectList list(YxResult* result, uint32_t depth);
    YxIntArrayMap intMap(YxResult* result, uint32_t depth);
    YxArrayMap arrayMap(YxResult* result, uint32_t depth);
    YxError error(YxResult* result, uint32_t depth);

private:
    // How many items of at least minBytes each the input can still hold.
    uint32_t affordable(uint32_t count, uint32_t minBytes)
    {
        const uint32_t room =
            in_->supportsAccurateAvailableBytes() ? in_->getAvailableBytes() / minBytes : kBlindReservation;
        return count < room ? count : room;
    }

    // Reads exactly n bytes into a new engine-heap block (freed by the caller), without
    // reserving more than the input holds.
    unsigned char* bytes(uint32_t n, YxResult* result);

    YxInputStream* in_;
};

template <typename Handle>
Handle failWith(YxResult* result, YxResult code)
{
    *result = code;
    return Handle(YxObject());
}

unsigned char* Reader::bytes(uint32_t n, YxResult* result)
{
    if (in_->supportsAccurateAvailableBytes() && in_->getAvailableBytes() < n) {
        *result = yx::kNotEnoughData;
        return nullptr;
    }
    uint32_t capacity = affordable(n, 1);
    auto* block = static_cast<unsigned char*>(yx_allocate(capacity ? capacity : 1));
    for (uint32_t done = 0; block && done < n;) {
        if (done == capacity) {
            // A stream that cannot tell its length: grow as the bytes actually arrive.
            const uint32_t grown = n - capacity < capacity ? n : 2 * capacity;
            auto* larger = static_cast<unsigned char*>(yx_reallocate(block, grown));
            if (!larger)
                break;
            block = larger;
            capacity = grown;
        }
        *result = in_->readAll(block + done, capacity - done);
        if (yx::failed(*result)) {
            yx_free(block);
            return nullptr;
        }
        done = capacity;
    }
    if (!block || capacity < n) {
        yx_free(block);
        *result = yx::kOutOfMemory;
        return nullptr;
    }
    *result = yx::kOk;
    return block;
}

YxString Reader::string(YxResult* result)
{
    unsigned char encoding;
    uint32_t n;
    *result = in_->readByte(&encoding);
    if (yx::failed(*result))
        return failWith<YxString>(result, *result);
    if (encoding < YxStringEncoding::UTF8 || encoding > YxStringEncoding::UTF16BE)
        return failWith<YxString>(result, yx::kUnsupportedLanguageEncoding);
    *result = in_->readInt(&n);
    if (yx::failed(*result))
        return failWith<YxString>(result, *result);
    auto* data = new YxStringData;
    if (!data)
        return failWith<YxString>(result, yx::kOutOfMemory);
    YxString text(data);
    if (n == 0)
        return text;
    unsigned char* raw = bytes(n, result);
    if (!raw)
        return failWith<YxString>(result, *result);
    YxResult outcome = yx::kOk;
    size_t units = n / 2;
    if (encoding == YxStringEncoding::UTF8 ? !yx::utf8::decodedLength(raw, n, &units) : n % 2 != 0) {
        outcome = yx::kInvalidCharacterData;
    } else if (char16_t* out = units < yx::kNpos ? data->text.getBuffer(static_cast<uint32_t>(units)) : nullptr) {
        if (encoding == YxStringEncoding::UTF8) {
            yx::utf8::decodeInto(raw, n, out);
        } else {
            const bool big = encoding == YxStringEncoding::UTF16BE;
            for (size_t i = 0; i < units; ++i)
                out[i] = static_cast<char16_t>(raw[2 * i + (big ? 0 : 1)] << 8 | raw[2 * i + (big ? 1 : 0)]);
        }
    } else {
        outcome = yx::kOutOfMemory;
    }
    yx_free(raw);
    if (yx::failed(outcome))
        return failWith<YxString>(result, outcome);
    return text;
}

YxBlob Reader::blob(YxResult* result)
{
    uint32_t n;
    *result = in_->readInt(&n);
    if (yx::failed(*result))
        return failWith<YxBlob>(result, *result);
    auto* data = new YxBlobData;
    if (!data)
        return failWith<YxBlob>(result, yx::kOutOfMemory);
    YxBlob value(data);
    if (n == 0)
        return value;
    data->bytes = bytes(n, result);
    if (!data->bytes)
        return failWith<YxBlob>(result, *result);
    data->size = n;
    return value;
}

YxObjectList Reader::list(YxResult* result, uint32_t depth)
{
    uint32_t n;
    *result = in_->readInt(&n);
    if (yx::failed(*result))
        return failWith<YxObjectList>(result, *result);
    auto* data = new YxObjectListData;
    if (!data || yx::failed(data->ensureSpace(affordable(n, 1)))) {
        if (data)
            data->release();
        return failWith<YxObjectList>(result, yx::kOutOfMemory);
    }
    YxObjectList list(data);
    for (uint32_t i = 0; i < n; ++i) {
        YxObject element = value(result, depth);
        if (yx::failed(*result))
            return failWith<YxObjectList>(result, *result);
        if (yx::failed(data->add(element)))
            return failWith<YxObjectList>(result, yx::kOutOfMemory);
    }
    return list;
}

YxIntArrayMap Reader::intMap(YxResult* result, uint32_t depth)
{
    uint32_t n;
    *result = in_->readInt(&n);
    if (yx::failed(*result))
        return failWith<YxIntArrayMap>(result, *result);
    const uint32_t reserve = affordable(n, 5);  // a key and at least a type byte
    auto* data = new YxIntArrayMapData;
    if (!data || !data->YxMapStorage::init(static_cast<int32_t>(reserve))) {
        if (data)
            data->release();
        return failWith<YxIntArrayMap>(result, yx::kOutOfMemory);
    }
    YxIntArrayMap map(data);
    for (uint32_t i = 0; i < n; ++i) {
        int32_t key;
        *result = in_->readInt(&key);
        if (yx::failed(*result))
            return failWith<YxIntArrayMap>(result, *result);
        YxObject element = value(result, depth);
        if (yx::failed(*result))
            return failWith<YxIntArrayMap>(result, *result);
        bool refused = false;
        data->YxMapStorage::put(key, element, &refused);
        if (refused)
            return failWith<YxIntArrayMap>(result, yx::kOutOfMemory);
    }
    return map;
}

YxArrayMap Reader::arrayMap(YxResult* result, uint32_t depth)
{
    uint32_t n;
    *result = in_->readInt(&n);
    if (yx::failed(*result))
        return failWith<YxArrayMap>(result, *result);
    const uint32_t reserve = affordable(n, 2);  // two type bytes at least
    auto* data = new YxArrayMapData;
    if (!data || !data->YxMapStorage::init(static_cast<int32_t>(reserve))) {
        if (data)
            data->release();
        return failWith<YxArrayMap>(result, yx::kOutOfMemory);
    }
    YxArrayMap map(data);
    for (uint32_t i = 0; i < n; ++i) {
        YxObject key = value(result, depth);
        if (yx::failed(*result))
            return failWith<YxArrayMap>(result, *result);
        YxObject element = value(result, depth);
        if (yx::failed(*result))
            return failWith<YxArrayMap>(result, *result);
        bool refused = false;
        data->YxMapStorage::put(key, element, &refused);
        if (refused)
            return failWith<YxArrayMap>(result, yx::kOutOfMemory);
    }
    return map;
}

YxError Reader::error(YxResult* result, uint32_t depth)
{
    int32_t code;
    uint32_t resultCode;
    *result = in_->readInt(&code);
    if (yx::succeeded(*result))
        *result = in_->readInt(&resultCode);
    if (yx::failed(*result))
        return failWith<YxError>(result, *result);
    YxObject description = value(result, depth);
    if (yx::failed(*result))
        return failWith<YxError>(result, *result);
    YxObject nested = value(result, depth);
    if (yx::failed(*result))
        return failWith<YxError>(result, *result);
    // The slots hold a string and an error or nothing: anything else would be misused later.
    if (!description.isNull() && description.getType() != YX_TYPE_STRING)
        return failWith<YxError>(result, yx::kDeserializeFailure);
    if (!nested.isNull() && nested.getType() != YX_TYPE_ERROR)
        return failWith<YxError>(result, yx::kDeserializeFailure);
    auto* data = new YxErrorData(code, resultCode, YxString(description), nested);
    if (!data)
        return failWith<YxError>(result, yx::kOutOfMemory);
    return YxError(data);
}

YxObject Reader::value(YxResult* result, uint32_t depth)
{
    unsigned char type;
    *result = in_->readByte(&type);
    if (yx::failed(*result))
        return YxObject();
    switch (type) {
        case 0: return YxObject();
        case 1:
        case 2: {
            YxBoolean b(type == 1);
            *result = b.isNull() ? yx::kOutOfMemory : yx::kOk;
            return b;
        }
        case 3: return YxShort::createFromDataStream(in_, result);
        case 4: return YxInteger::createFromDataStream(in_, result);
        case 5: return YxLong::createFromDataStream(in_, result);
        case 6: return string(result);
        case 7: return YxDateTime::createFromDataStream(in_, result);
        case 8: return blob(result);
        case 13: return YxTimeZone::createFromDataStream(in_, result);
        case 9:
        case 10:
        case 11:
        case 12: break;
        default: return failWith<YxObject>(result, yx::kDeserializeFailure);
    }
    if (depth >= yx::kMaxNesting)
        return failWith<YxObject>(result, yx::kDeserializeFailure);
    switch (type) {
        case 9: return list(result, depth + 1);
        case 10: return arrayMap(result, depth + 1);
        case 11: return intMap(result, depth + 1);
        default: return error(result, depth + 1);
    }
}

}  // namespace

YxObject YxObject::createFromStream(YxInputStream* in, YxResult* result) { return Reader(in).value(result, 0); }

YxString YxString::createFromDataStream(YxInputStream* in, YxResult* result) { return Reader(in).string(result); }
YxBlob YxBlob::createFromDataStream(YxInputStream* in, YxResult* result) { return Reader(in).blob(result); }
YxObjectList YxObjectList::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return Reader(in).list(result, 1);
}
YxIntArrayMap YxIntArrayMap::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return Reader(in).intMap(result, 1);
}
YxArrayMap YxArrayMap::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return Reader(in).arrayMap(result, 1);
}
YxError YxError::createFromDataStream(YxInputStream* in, YxResult* result) { return Reader(in).error(result, 1); }
