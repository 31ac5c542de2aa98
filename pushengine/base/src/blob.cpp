#include <cstring>
#include <new>

#include "yx/base/blob.h"

#include "yx/base/allocator.h"
#include "yx/base/base64.h"
#include "yx/base/dynamic_buffer_stream.h"
#include "yx/base/hash.h"
#include "yx/base/streams.h"
#include "yx/base/string.h"
#include "yx/base/string_utils.h"

YxBlobData::YxBlobData(uint32_t length)
    : bytes(length ? yx::allocateArray<unsigned char>(length) : nullptr), size(length)
{}

YxBlobData::YxBlobData(const unsigned char* from, uint32_t n) : YxBlobData(n)
{
    if (bytes && from)
        std::memcpy(bytes, from, n);
}

YxBlobData::~YxBlobData() { yx_free(bytes); }

namespace {

// A blob's bytes never move (only a buffer grows), so they can share the data's block.
class PackedBlobData final : public yx::WithPayload<YxBlobData> {
public:
    PackedBlobData(const unsigned char* from, uint32_t n)
    {
        bytes = reinterpret_cast<unsigned char*>(this + 1);
        size = n;
        std::memcpy(bytes, from, n);
    }
    ~PackedBlobData() override { bytes = nullptr; }  // freed with the data's block
};

}  // namespace

YxBlobData* YxBlobData::withCopyOf(const unsigned char* from, uint32_t n)
{
    return new (yx::Payload{n}) PackedBlobData(from, n);
}

YxObjectData* YxBlobData::clone() const
{
    auto* copy = new YxBlobData(bytes, getSize());
    if (copy && !copy->hasStorage()) {
        copy->release();
        return nullptr;
    }
    return copy;
}

uint32_t YxBlobData::getHash() const { return YxsuperFastHash(bytes, static_cast<int>(getSize())); }

int32_t YxBlobData::compare(const YxObjectData* other) const
{
    const auto* theirs = static_cast<const YxBlobData*>(other);
    const uint32_t n = getSize();
    if (n != theirs->getSize())
        return 1;
    return n == 0 ? 0 : std::memcmp(bytes, theirs->bytes, n);
}

YxResult YxBlobData::serializeData(YxOutputStream* out) const
{
    const uint32_t n = getSize();
    const YxResult result = out->writeInt(n);
    if (yx::failed(result) || n == 0)
        return result;
    return out->write(bytes, n);
}

YxResult YxBlobData::appendDataToString(YxString& text) const
{
    const uint32_t n = getSize();
    if (!bytes || n == 0) {
        text.formatAppend(u"<len=%lu, data=%hs>", n, "<null>");
        return yx::kOk;
    }
    const size_t room = 2 * size_t{n} + 1;
    char* hex = new (std::nothrow) char[room];
    if (!hex)
        return yx::kOutOfMemory;
    YxBinaryToHex(bytes, static_cast<int32_t>(n), hex, static_cast<int32_t>(room));
    const YxResult result = text.formatAppend(u"<len=%lu, data=%hs>", n, hex);
    delete[] hex;
    return result;
}

void YxBlobData::dump(YxWriter& writer) const
{
    writer.beginElement("blob");
    writer.writeBytes(bytes, getSize());
    writer.endElement();
}

YxObjectData* YxBufferData::clone() const
{
    auto* copy = new YxBufferData(bytes, used);
    if (copy && !copy->hasStorage()) {
        copy->release();
        return nullptr;
    }
    return copy;
}

namespace {

// New data with its storage, or null (and nothing leaked) when memory runs out.
template <typename Data, typename... Args>
Data* makeWithStorage(Args... args)
{
    auto* data = new Data(args...);
    if (data && !data->hasStorage()) {
        data->release();
        return nullptr;
    }
    return data;
}

}  // namespace

YxBlob::YxBlob(uint32_t size) : YxObject(makeWithStorage<YxBlobData>(size)) {}
YxBlob::YxBlob(const unsigned char* bytes, uint32_t size) : YxObject(makeWithStorage<YxBlobData>(bytes, size)) {}

const unsigned char* YxBlob::getData() const
{
    const auto* blob = yx::dataOf<YxBlobData>(*this);
    return blob && blob->getSize() ? blob->bytes : nullptr;
}

unsigned char* YxBlob::getData()
{
    auto* blob = yx::dataOf<YxBlobData>(*this);
    return blob && blob->getSize() ? blob->bytes : nullptr;
}

uint32_t YxBlob::getSize() const
{
    const auto* blob = yx::dataOf<YxBlobData>(*this);
    return blob ? blob->getSize() : 0;
}

YxBlob YxBlob::createFromBase64(const YxString& text)
{
    YxNarrowString narrow = text.getNonUnicodeChars(YxStringEncoding::ISO88591, nullptr);
    YxMemoryBufferInputStream source(reinterpret_cast<const unsigned char*>(narrow.data()), narrow.length());
    YxBase64InputStream decoder(&source);
    YxDynamicBufferOutputStream decoded(narrow.length() / 4 * 3);
    uint32_t total = 0;
    decoded.writeAll(&decoder, &total);
    return YxBlob(decoded.getBuffer(), decoded.getLength());
}

YxBuffer::YxBuffer(uint32_t capacity) : YxBlob(makeWithStorage<YxBufferData>(capacity)) {}
YxBuffer::YxBuffer(const unsigned char* bytes, uint32_t length) : YxBlob(makeWithStorage<YxBufferData>(bytes, length))
{}

uint32_t YxBuffer::getCapacity() const { return data_ ? buffer()->size : 0; }

YxResult YxBuffer::ensureCapacity(uint32_t capacity)
{
    if (!data_) {
        YxBuffer fresh(capacity);
        if (fresh.isNull())
            return yx::kOutOfMemory;
        *this = fresh;
        return yx::kOk;
    }
    YxBufferData* b = buffer();
    if (capacity <= b->size)
        return yx::kOk;
    const uint64_t doubled = 2 * uint64_t{b->size};
    const uint64_t wanted = doubled > capacity && doubled <= 0xFFFFFFFFu ? doubled : capacity;
    unsigned char* grown = yx::reallocateArray(b->bytes, static_cast<size_t>(wanted));
    if (!grown)
        return yx::kOutOfMemory;
    b->bytes = grown;
    b->size = static_cast<uint32_t>(wanted);
    return yx::kOk;
}

YxResult YxBuffer::append(const unsigned char* bytes, uint32_t count)
{
    if (count == 0 || !bytes)
        return yx::kOk;
    if (!data_) {
        YxBuffer fresh(bytes, count);
        if (fresh.isNull())
            return yx::kOutOfMemory;
        *this = fresh;
        return yx::kOk;
    }
    const uint32_t used = buffer()->used;
    if (count > 0xFFFFFFFFu - used)
        return yx::kOutOfMemory;
    const unsigned char* own = buffer()->bytes;
    if (own && bytes >= own && bytes < own + buffer()->size) {
        YxBlob copy(bytes, count);  // the bytes lie in this buffer, which may move as it grows
        return copy.isNull() ? yx::kOutOfMemory : append(copy.getData(), count);
    }
    const YxResult result = ensureCapacity(used + count);
    if (yx::failed(result))
        return result;
    std::memmove(buffer()->bytes + used, bytes, count);
    buffer()->used += count;
    return yx::kOk;
}

YxResult YxBuffer::append(const YxBlob& blob) { return append(blob.getData(), blob.getSize()); }

YxResult YxBuffer::appendRepeatedBytes(unsigned char value, uint32_t count)
{
    const uint32_t used = data_ ? buffer()->used : 0;
    if (count > 0xFFFFFFFFu - used)
        return yx::kOutOfMemory;
    const YxResult result = ensureCapacity(used + count);
    if (yx::failed(result) || count == 0)
        return result;
    std::memset(buffer()->bytes + used, value, count);
    buffer()->used += count;
    return yx::kOk;
}
