#include "shell_graphics/palCStream.h"

#include <algorithm>
#include <cstring>

#include "common/component_heap.h"

palCStream::~palCStream() { IDestroy(); }

tqResult palCStream::Release()
{
    if (references_ > 0 && --references_ == 0) {
        delete this;
        return 0;
    }
    return references_;
}

tqResult palCStream::QueryInterface(ECLSID id, void** out)
{
    if (out == nullptr) {
        return kStreamNullArgument;
    }
    *out = id == kClassStream ? this : nullptr;
    if (*out == nullptr) {
        return kStreamFailed;
    }
    AddRef();
    return kStreamOk;
}

__STREAM_NODE* palCStream::AllocStreamNode(uint32_t offset, uint32_t length, uint8_t* wrapped)
{
    const int bytes = static_cast<int>(sizeof(__STREAM_NODE) + (wrapped != nullptr ? 0 : length));
    auto* node = static_cast<__STREAM_NODE*>(common_IHeapInl_Alloc(bytes));
    if (node == nullptr) {
        return nullptr;
    }
    node->previous = last_;
    node->next = nullptr;
    node->offset = offset;
    node->length = length;
    node->data = wrapped != nullptr ? wrapped : reinterpret_cast<uint8_t*>(node + 1);
    (last_ != nullptr ? last_->next : first_) = node;
    last_ = node;
    return node;
}

uint32_t palCStream::AllocBuffer(uint32_t size)
{
    palCStreamSafeRef guard(this);
    if (size > 0 && size <= 0x7FFFFFFF && common_IHeapInl_MemTest(static_cast<int>(size)) != 0) {
        buffer_ = static_cast<uint8_t*>(common_IHeapInl_Alloc(static_cast<int>(size)));
        if (buffer_ != nullptr) {
            size_ = size;
            position_ = 0;
            return size;
        }
    }
    return AllocStream(size, 4, false);
}

uint32_t palCStream::AllocStream(uint32_t size, uint32_t minimumChunk, bool whole)
{
    const uint64_t wanted = uint64_t{size} + size / 10;
    if (size == 0 || wanted > 0x7FFFFFFF || common_IHeapInl_MemTest(static_cast<int>(wanted)) == 0) {
        return 0;
    }
    const uint32_t first = whole ? size : size / 2;
    const uint32_t lengths[2] = {first, size - first};
    uint32_t offset = 0;
    for (uint32_t length : lengths) {
        if (length == 0) {
            continue;
        }
        const bool promised = common_IHeapInl_MemTest(static_cast<int>(length + sizeof(__STREAM_NODE))) != 0;
        if ((length > minimumChunk && !promised) || AllocStreamNode(offset, length, nullptr) == nullptr) {
            FreeBuffer();
            return 0;
        }
        offset += length;
    }
    current_ = first_;
    size_ = size;
    position_ = 0;
    return size;
}

uint32_t palCStream::AllocBuffer(uint32_t size, uint32_t minimumChunk, void* callerBuffer, bool whole)
{
    if (callerBuffer == nullptr && whole) {
        return AllocStream(size, minimumChunk, true);
    }
    if (size == 0 || size > 0x7FFFFFFF || AllocStreamNode(0, size, static_cast<uint8_t*>(callerBuffer)) == nullptr) {
        return 0;
    }
    wrapsCaller_ = callerBuffer != nullptr;
    current_ = first_;
    size_ = size;
    position_ = 0;
    return size;
}

void palCStream::FreeBuffer()
{
    common_IHeapInl_Free(buffer_);
    buffer_ = nullptr;
    while (first_ != nullptr) {
        __STREAM_NODE* next = first_->next;
        common_IHeapInl_Free(first_);
        first_ = next;
    }
    last_ = current_ = nullptr;
    size_ = position_ = 0;
    wrapsCaller_ = false;
}

tqResult palCStream::IDestroy()
{
    if (lock_ != 0) {
        return kStreamFailed;
    }
    FreeBuffer();
    return kStreamOk;
}

tqResult palCStream::ISetSize(unsigned int size)
{
    if (!IsEmpty()) {
        return kStreamFailed;
    }
    // A stream that could not get its memory says so: callers would otherwise write into
    // a stream of size 0 believing it sized.
    return AllocBuffer(size) == size && size > 0 ? kStreamOk : kStreamNoMemory;
}

tqResult palCStream::IGetSize(unsigned int* size)
{
    if (size == nullptr) {
        return kStreamNullArgument;
    }
    *size = size_;
    return kStreamOk;
}

tqResult palCStream::IGetPos(int* position)
{
    if (position == nullptr) {
        return kStreamNullArgument;
    }
    *position = static_cast<int>(position_);
    return kStreamOk;
}

tqResult palCStream::ISetPos(unsigned int origin, int offset)
{
    int64_t p = position_;
    switch (origin) {
        case 1: p = offset; break;
        case 0: p += offset; break;
        case 2: p = int64_t{size_} - offset; break;
        default: break;
    }
    position_ = static_cast<uint32_t>(std::clamp<int64_t>(p, 0, size_));
    return kStreamOk;
}

void palCStream::SetStreamPos(uint32_t p)
{
    const auto holds = [p](const __STREAM_NODE* n) { return p >= n->offset && p - n->offset < n->length; };
    if (current_ != nullptr && holds(current_)) {
        return;
    }
    __STREAM_NODE* n = current_ != nullptr && p >= current_->offset ? current_ : first_;
    while (n != nullptr && !holds(n)) {
        n = n->next;
    }
    current_ = n;
}

void palCStream::Transfer(uint8_t* bytes, uint32_t count, bool toStream)
{
    if (buffer_ != nullptr) {
        toStream ? std::memcpy(buffer_ + position_, bytes, count) : std::memcpy(bytes, buffer_ + position_, count);
        position_ += count;
        return;
    }
    while (count > 0) {
        SetStreamPos(position_);
        if (current_ == nullptr) {
            return;
        }
        const uint32_t inChunk = position_ - current_->offset;
        const uint32_t n = std::min(count, current_->length - inChunk);
        uint8_t* at = current_->data + inChunk;
        toStream ? std::memcpy(at, bytes, n) : std::memcpy(bytes, at, n);
        bytes += n;
        count -= n;
        position_ += n;
    }
}

tqResult palCStream::IRead(void* buffer, unsigned int count, unsigned int* read)
{
    if (buffer == nullptr) {
        return kStreamNullArgument;
    }
    const uint32_t n = std::min(count, size_ - position_);
    ReadStream(static_cast<uint8_t*>(buffer), n);
    if (read != nullptr) {
        *read = n;
    }
    return kStreamOk;
}

tqResult palCStream::IWrite(const void* buffer, unsigned int count, unsigned int* written)
{
    if (buffer == nullptr) {
        return kStreamNullArgument;
    }
    if (lock_ != 0 && buffer_ != nullptr) {
        return kStreamFailed;
    }
    const uint32_t n = std::min(count, size_ - position_);
    WriteStream(static_cast<const uint8_t*>(buffer), n);
    if (written != nullptr) {
        *written = n;
    }
    return kStreamOk;
}

tqResult palCStream::IGetChar(char* c)
{
    if (c == nullptr) {
        return kStreamNullArgument;
    }
    if (position_ >= size_) {
        return kStreamFailed;
    }
    unsigned int read = 0;
    return IRead(c, 1, &read);
}

tqResult palCStream::IGetBuffer(void** pointer, unsigned int* length)
{
    if (pointer == nullptr) {
        return kStreamNullArgument;
    }
    if (buffer_ != nullptr) {
        *pointer = buffer_ + position_;
        if (length != nullptr) {
            *length = size_ - position_;
        }
        return kStreamOk;
    }
    if (current_ == nullptr) {
        return kStreamFailed;
    }
    SetStreamPos(position_);
    if (current_ == nullptr) {
        current_ = first_;
        return kStreamFailed;
    }
    const uint32_t inChunk = position_ - current_->offset;
    *pointer = current_->data + inChunk;
    if (length != nullptr) {
        *length = current_->length - inChunk;
    }
    return kStreamOk;
}

tqResult palCStream::ISetBuffer(void* buffer, unsigned int size)
{
    IDestroy();
    buffer_ = static_cast<uint8_t*>(buffer);
    size_ = buffer != nullptr ? size : 0;
    position_ = 0;
    lock_ = 1;
    return kStreamOk;
}

tqResult palCStream::IGetInfo(unsigned int kind, unsigned int* out)
{
    if (out == nullptr) {
        return kStreamNullArgument;
    }
    if (kind == 0) {
        *out = lock_;
    } else if (kind == 1) {
        *out = GetHashCode();
    } else {
        return kStreamFailed;
    }
    return kStreamOk;
}

tqResult palCStream::IFill(char c)
{
    if (lock_ != 0 && buffer_ != nullptr) {
        return kStreamFailed;
    }
    if (buffer_ != nullptr) {
        std::memset(buffer_, static_cast<unsigned char>(c), size_);
    }
    for (__STREAM_NODE* n = first_; n != nullptr; n = n->next) {
        std::memset(n->data, static_cast<unsigned char>(c), n->length);
    }
    return kStreamOk;
}

tqResult palCStream::ISetLock(unsigned char lock)
{
    lock_ = lock;
    return 0x40000000u;
}

uint32_t palCStream::GetHashCode()
{
    uint32_t h = 0;
    const auto add = [&h](const uint8_t* bytes, uint32_t n) {
        for (uint32_t i = 0; i < n; ++i) {
            h = h * 33 + bytes[i];
        }
    };
    if (buffer_ != nullptr) {
        add(buffer_, size_);
    }
    for (__STREAM_NODE* n = first_; n != nullptr; n = n->next) {
        add(n->data, n->length);
    }
    return h;
}

tqResult palCStream::ICopy(void* other) { return Copy(static_cast<palCStream*>(other)); }

tqResult palCStream::Copy(palCStream* source)
{
    if (source == nullptr || source == this || source->size_ == 0) {
        return kStreamFailed;
    }
    palCStreamSafeRef keepSource(source);
    palCStreamSafeRef keepThis(this);
    if (ISetSize(source->size_) != kStreamOk) {
        return kStreamNoMemory;
    }
    const uint32_t saved = source->position_;
    source->position_ = 0;
    uint32_t copied = 0;
    while (copied < size_) {
        void* span = nullptr;
        unsigned int length = 0;
        if (source->IGetBuffer(&span, &length) != kStreamOk || length == 0) {
            break;
        }
        length = std::min(length, size_ - copied);
        source->position_ += length;
        unsigned int written = 0;
        IWrite(span, length, &written);
        copied += written;
    }
    source->position_ = saved;
    return kStreamOk;
}

palCStreamSafeRef::palCStreamSafeRef(efIStreamObject* stream)
{
    // A stream nobody owns yet is not deleted when the guard lets go.
    auto* counted = dynamic_cast<palCStream*>(stream);
    if (counted != nullptr && counted->References() > 0) {
        counted->AddRef();
        stream_ = counted;
    }
}

palCStreamSafeRef::~palCStreamSafeRef()
{
    if (stream_ != nullptr) {
        stream_->Release();
    }
}
