// Reads typed values from their binary form. Values come from peers, so the reader trusts
// nothing: a count never reserves more than the rest of the input could hold, nesting is
// bounded, a caller may bound the values one reading makes, and anything that is not a
// well-formed value fails with a code, never a guess.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "yx/base/allocator.h"
#include "yx/base/binary_form.h"
#include "yx/base/maps.h"
#include "yx/base/streams.h"
#include "yx/base/timezone.h"
#include "value_cells.h"

namespace {

// What a reservation may claim when the stream cannot tell how much input is left.
constexpr uint32_t kBlindReservation = 4096;

// Any engine stream, through its exact reads.
class StreamSource {
public:
    explicit StreamSource(YxInputStream* in) : in_(in) {}
    YxResult read(unsigned char* out, uint32_t n) { return in_->readAll(out, n); }
    // What reservations may claim: the bytes the stream can give now, or kBlindReservation's
    // worth when it cannot tell. More may follow (a buffered stream over a decoder counts
    // only what it holds), so this caps reservations but never refuses a count.
    uint32_t room() { return in_->supportsAccurateAvailableBytes() ? in_->getAvailableBytes() : kBlindReservation; }
    bool knowsRoom() { return false; }
    // The next n bytes in place, when the source holds them contiguously; null otherwise.
    const unsigned char* view(uint32_t) { return nullptr; }
    void finish() {}

private:
    YxInputStream* in_;
};

// A memory stream, read in place: the common case of packets and records, without a call
// per field. The stream's position moves over what was read when the reader is done.
class MemorySource {
public:
    explicit MemorySource(YxMemoryBufferInputStream* in)
        : in_(in), data_(in->remainingData()), left_(in->getAvailableBytes())
    {}
    YxResult read(unsigned char* out, uint32_t n)
    {
        if (n > left_) {
            used_ += left_;
            left_ = 0;
            return yx::kNotEnoughData;
        }
        std::memcpy(out, data_ + used_, n);
        used_ += n;
        left_ -= n;
        return yx::kOk;
    }
    uint32_t room() const { return left_; }
    bool knowsRoom() const { return true; }
    const unsigned char* view(uint32_t n)
    {
        if (n > left_)
            return nullptr;
        const unsigned char* at = data_ + used_;
        used_ += n;
        left_ -= n;
        return at;
    }
    void finish() { in_->skip(used_, nullptr); }

private:
    YxMemoryBufferInputStream* in_;
    const unsigned char* data_;
    uint32_t left_;
    uint32_t used_ = 0;
};

template <typename Handle>
Handle failWith(YxResult* result, YxResult code)
{
    *result = code;
    return Handle(YxObject());
}

template <typename Source>
class Reader {
public:
    explicit Reader(Source source, uint32_t maxValues = UINT32_MAX) : in_(source), valuesLeft_(maxValues) {}
    ~Reader()
    {
        in_.finish();
        yx_free(scratch_);
    }
    Reader(const Reader&) = delete;
    Reader& operator=(const Reader&) = delete;

    YxObject value(YxResult* result, uint32_t depth);
    YxString string(uint32_t depth, YxResult* result);
    YxBlob blob(YxResult* result);
    YxObjectList list(YxResult* result, uint32_t depth);
    YxIntArrayMap intMap(YxResult* result, uint32_t depth);
    YxArrayMap arrayMap(YxResult* result, uint32_t depth);
    YxError error(YxResult* result, uint32_t depth);
    YxTimeZone zone(YxResult* result);

    template <typename U>
    YxResult number(U* value)
    {
        unsigned char bytes[sizeof(U)];
        const YxResult result = in_.read(bytes, sizeof bytes);
        if (yx::failed(result))
            return result;
        *value = yx::fromBigEndian<U>(bytes);
        return yx::kOk;
    }

    // A scalar of a handle type read from its fixed-size payload. Inside a container its
    // data shares the reading's cells; alone it takes a block of its own.
    template <typename Handle, typename Data, typename V>
    Handle scalar(uint32_t depth, YxResult* result)
    {
        V v;
        *result = number(&v);
        if (yx::failed(*result))
            return Handle();
        return made(Handle(YxObject(inCells<Data>(depth, v))), result);
    }

    // A value just made, or "Out of memory" when its data could not be had.
    template <typename Handle>
    static Handle made(Handle handle, YxResult* result)
    {
        if (handle.isNull())
            *result = yx::kOutOfMemory;
        return handle;
    }

private:
    template <typename Data, typename V>
    Data* inCells(uint32_t depth, V v)
    {
        return depth == 0 ? new Data(v) : cells_.template make<Data>(v);
    }
    YxStringData* textData(uint32_t depth, uint32_t units)
    {
        return depth == 0 || units > yx::ValueBlock::kShortTextUnits ? YxStringData::withLength(units)
                                                                     : cells_.makeText(units);
    }

    // How many items of at least minBytes each the rest of the input can hold.
    uint32_t affordable(uint32_t count, uint32_t minBytes)
    {
        const uint32_t room = in_.room() / minBytes;
        return count < room ? count : room;
    }

    // The next n bytes: in place when the source allows, else read into the reader's scratch
    // block (grown only as the bytes actually arrive, never to a size the input cannot back).
    const unsigned char* bytes(uint32_t n, YxResult* result);
    unsigned char* growScratch(uint32_t n);
    YxBlob madeFromScratch(uint32_t n, YxResult* result);

    Source in_;
    // Every value counts, a null too (it takes a slot in its container): one-byte values
    // could otherwise make tens of bytes of objects each.
    uint32_t valuesLeft_;
    unsigned char* scratch_ = nullptr;
    uint32_t scratchSize_ = 0;
    yx::ValueCells cells_;
};

template <typename Source>
unsigned char* Reader<Source>::growScratch(uint32_t n)
{
    if (n <= scratchSize_)
        return scratch_;
    auto* grown = static_cast<unsigned char*>(yx_reallocate(scratch_, n));
    if (grown) {
        scratch_ = grown;
        scratchSize_ = n;
    }
    return grown;
}

template <typename Source>
const unsigned char* Reader<Source>::bytes(uint32_t n, YxResult* result)
{
    *result = yx::kOk;
    if (in_.knowsRoom() && in_.room() < n) {
        *result = yx::kNotEnoughData;
        return nullptr;
    }
    if (const unsigned char* inPlace = in_.view(n))
        return inPlace;
    for (uint32_t done = 0; done < n;) {
        const uint32_t step = n - done < kBlindReservation ? n - done : kBlindReservation;
        if (!growScratch(done + step)) {
            *result = yx::kOutOfMemory;
            return nullptr;
        }
        *result = in_.read(scratch_ + done, step);
        if (yx::failed(*result))
            return nullptr;
        done += step;
    }
    return scratch_;
}

template <typename Source>
YxString Reader<Source>::string(uint32_t depth, YxResult* result)
{
    uint8_t encoding;
    uint32_t n;
    *result = number(&encoding);
    if (yx::failed(*result))
        return failWith<YxString>(result, *result);
    if (encoding < YxStringEncoding::UTF8 || encoding > YxStringEncoding::UTF16BE)
        return failWith<YxString>(result, yx::kUnsupportedLanguageEncoding);
    *result = number(&n);
    if (yx::failed(*result))
        return failWith<YxString>(result, *result);
    if (n == 0)
        return made(YxString(new YxStringData), result);
    const unsigned char* raw = bytes(n, result);
    if (!raw)
        return failWith<YxString>(result, *result);
    size_t units = n / 2;
    // Short UTF-8, most fields, is checked and decoded in one walk through the stack, then
    // copied into a text sized once; longer text is walked twice instead.
    char16_t small[256];
    const bool viaStack = encoding == YxStringEncoding::UTF8 && n <= std::size(small);
    bool valid = n % 2 == 0;
    if (viaStack)
        valid = yx::utf8::decodeChecked(raw, n, small, &units);
    else if (encoding == YxStringEncoding::UTF8)
        valid = yx::utf8::decodedLength(raw, n, &units);
    if (!valid)
        return failWith<YxString>(result, yx::kInvalidCharacterData);
    // The text lives in its data's block: one heap block a string, or a share of one.
    YxStringData* data = units < yx::kNpos ? textData(depth, static_cast<uint32_t>(units)) : nullptr;
    if (!data)
        return failWith<YxString>(result, yx::kOutOfMemory);
    YxString text(data);
    char16_t* out = data->text.c_str();
    if (viaStack) {
        std::memcpy(out, small, units * sizeof *out);
    } else if (encoding == YxStringEncoding::UTF8) {
        yx::utf8::decodeInto(raw, n, out);
    } else {
        const bool big = encoding == YxStringEncoding::UTF16BE;
        for (size_t i = 0; i < units; ++i)
            out[i] = static_cast<char16_t>(raw[2 * i + (big ? 0 : 1)] << 8 | raw[2 * i + (big ? 1 : 0)]);
        // Refused as the UTF-8 reader refuses them: no writer could give them back.
        if (!yx::utf8::isReadable(out, units))
            return failWith<YxString>(result, yx::kInvalidCharacterData);
    }
    return text;
}

template <typename Source>
YxBlob Reader<Source>::blob(YxResult* result)
{
    uint32_t n;
    *result = number(&n);
    if (yx::failed(*result))
        return failWith<YxBlob>(result, *result);
    if (n == 0)
        return made(YxBlob(new YxBlobData), result);
    const unsigned char* raw = bytes(n, result);
    if (!raw)
        return failWith<YxBlob>(result, *result);
    if (raw == scratch_)
        return madeFromScratch(n, result);
    // Read in place: the bytes are copied into the blob's data block, one heap block a blob.
    return made(YxBlob(YxBlobData::withCopyOf(raw, n)), result);
}

// Bytes that had to be read into the scratch block become the blob's own: the block is
// handed over, trimmed to them, never copied (a blob read from a stream may be megabytes).
template <typename Source>
YxBlob Reader<Source>::madeFromScratch(uint32_t n, YxResult* result)
{
    auto* data = new YxBlobData;
    if (!data)
        return failWith<YxBlob>(result, yx::kOutOfMemory);
    auto* trimmed = n < scratchSize_ ? static_cast<unsigned char*>(yx_reallocate(scratch_, n)) : scratch_;
    data->bytes = trimmed ? trimmed : scratch_;  // a refused trim leaves the block as it was
    data->size = n;
    scratch_ = nullptr;
    scratchSize_ = 0;
    return YxBlob(data);
}

template <typename Source>
YxObjectList Reader<Source>::list(YxResult* result, uint32_t depth)
{
    uint32_t n;
    *result = number(&n);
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
        if (yx::failed(data->add(static_cast<YxObject&&>(element))))
            return failWith<YxObjectList>(result, yx::kOutOfMemory);
    }
    return list;
}

// Which keys read so far cannot be present yet. The engine writes integer keys in rising
// order, so a key above the highest read needs no search; a key at or below it is looked
// for, as every typed key is (a repeat keeps its first place and takes its last value).
class RisingKeys {
public:
    bool isNew(int32_t key)
    {
        if (any_ && key <= highest_)
            return false;
        any_ = true;
        highest_ = key;
        return true;
    }
    bool isNew(const YxObject&) { return false; }

private:
    bool any_ = false;
    int32_t highest_ = 0;
};

// Both maps: the count, storage for what the input can hold, then the entries in order.
template <typename Handle, typename Data, typename ReadKey, typename ReadValue>
Handle readMap(uint32_t n, uint32_t reserve, YxResult* result, ReadKey readKey, ReadValue readValue)
{
    // Room for every entry the input can hold, in the map's own block.
    auto* data = Data::withRoom(static_cast<int32_t>(reserve));
    if (!data)
        return failWith<Handle>(result, yx::kOutOfMemory);
    Handle map(data);
    RisingKeys rising;
    for (uint32_t i = 0; i < n; ++i) {
        auto key = readKey();
        if (yx::failed(*result))
            return failWith<Handle>(result, *result);
        YxObject element = readValue();
        if (yx::failed(*result))
            return failWith<Handle>(result, *result);
        bool refused = false;
        if (rising.isNew(key))
            refused = !data->append(key, static_cast<YxObject&&>(element));
        else
            data->store(key, element, &refused);
        if (refused)
            return failWith<Handle>(result, yx::kOutOfMemory);
    }
    return map;
}

template <typename Source>
YxIntArrayMap Reader<Source>::intMap(YxResult* result, uint32_t depth)
{
    uint32_t n;
    *result = number(&n);
    if (yx::failed(*result))
        return failWith<YxIntArrayMap>(result, *result);
    return readMap<YxIntArrayMap, YxIntArrayMapData>(
        n, affordable(n, 5), result,  // a key and at least a type byte an entry
        [&] {
            int32_t key = 0;
            *result = number(&key);
            return key;
        },
        [&] { return value(result, depth); });
}

template <typename Source>
YxArrayMap Reader<Source>::arrayMap(YxResult* result, uint32_t depth)
{
    uint32_t n;
    *result = number(&n);
    if (yx::failed(*result))
        return failWith<YxArrayMap>(result, *result);
    return readMap<YxArrayMap, YxArrayMapData>(
        n, affordable(n, 2), result,  // two type bytes at least an entry
        [&] { return value(result, depth); }, [&] { return value(result, depth); });
}

template <typename Source>
YxError Reader<Source>::error(YxResult* result, uint32_t depth)
{
    int32_t code;
    uint32_t resultCode;
    *result = number(&code);
    if (yx::succeeded(*result))
        *result = number(&resultCode);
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

template <typename Source>
YxTimeZone Reader<Source>::zone(YxResult* result)
{
    uint16_t v[12];
    for (uint16_t& field : v) {
        *result = number(&field);
        if (yx::failed(*result))
            return YxTimeZone();
    }
    YxTimeZoneFields f;
    f.bias = static_cast<int16_t>(v[0]);
    f.standard = {v[1], v[2], static_cast<int16_t>(v[3]), static_cast<int16_t>(v[4]), static_cast<int16_t>(v[5])};
    f.daylightBias = static_cast<int16_t>(v[6]);
    f.daylight = {v[7], v[8], static_cast<int16_t>(v[9]), static_cast<int16_t>(v[10]), static_cast<int16_t>(v[11])};
    return made(YxTimeZone(f), result);
}

template <typename Source>
YxObject Reader<Source>::value(YxResult* result, uint32_t depth)
{
    if (valuesLeft_ == 0)
        return failWith<YxObject>(result, yx::kDeserializeFailure);
    --valuesLeft_;
    uint8_t type;
    *result = number(&type);
    if (yx::failed(*result))
        return YxObject();
    switch (type) {
        case 0: return YxObject();
        case 1:
        case 2: return made(YxBoolean(YxObject(inCells<YxBooleanData>(depth, type == 1))), result);
        case 3: return scalar<YxShort, YxShortData, int16_t>(depth, result);
        case 4: return scalar<YxInteger, YxIntegerData, int32_t>(depth, result);
        case 5: return scalar<YxLong, YxLongData, int64_t>(depth, result);
        case 6: return string(depth, result);
        case 7: return scalar<YxDateTime, YxDateTimeData, int64_t>(depth, result);
        case 8: return blob(result);
        case 13: return zone(result);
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

// Runs a reading on the fastest source the stream allows.
template <typename Read>
auto withReader(YxInputStream* in, Read read, uint32_t maxValues = UINT32_MAX)
{
    if (auto* memory = dynamic_cast<YxMemoryBufferInputStream*>(in)) {
        Reader<MemorySource> reader{MemorySource(memory), maxValues};
        return read(reader);
    }
    Reader<StreamSource> reader{StreamSource(in), maxValues};
    return read(reader);
}

}  // namespace

YxObject YxObject::createFromStream(YxInputStream* in, YxResult* result)
{
    return createFromStream(in, result, UINT32_MAX);
}

YxObject YxObject::createFromStream(YxInputStream* in, YxResult* result, uint32_t maxValues)
{
    return withReader(
        in, [&](auto& reader) { return reader.value(result, 0); }, maxValues);
}

YxShort YxShort::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in,
                      [&](auto& reader) { return reader.template scalar<YxShort, YxShortData, int16_t>(0, result); });
}
YxInteger YxInteger::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(
        in, [&](auto& reader) { return reader.template scalar<YxInteger, YxIntegerData, int32_t>(0, result); });
}
YxLong YxLong::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in, [&](auto& reader) { return reader.template scalar<YxLong, YxLongData, int64_t>(0, result); });
}
YxDateTime YxDateTime::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(
        in, [&](auto& reader) { return reader.template scalar<YxDateTime, YxDateTimeData, int64_t>(0, result); });
}
YxTimeZone YxTimeZone::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in, [&](auto& reader) { return reader.zone(result); });
}
YxString YxString::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in, [&](auto& reader) { return reader.string(0, result); });
}
YxBlob YxBlob::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in, [&](auto& reader) { return reader.blob(result); });
}
YxObjectList YxObjectList::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in, [&](auto& reader) { return reader.list(result, 1); });
}
YxIntArrayMap YxIntArrayMap::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in, [&](auto& reader) { return reader.intMap(result, 1); });
}
YxArrayMap YxArrayMap::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in, [&](auto& reader) { return reader.arrayMap(result, 1); });
}
YxError YxError::createFromDataStream(YxInputStream* in, YxResult* result)
{
    return withReader(in, [&](auto& reader) { return reader.error(result, 1); });
}
