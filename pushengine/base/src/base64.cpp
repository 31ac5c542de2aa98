#include <cstring>

#include "yx/base/allocator.h"
#include "yx/base/base64.h"

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int symbolValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

}  // namespace

// ---- Base64 output ----

YxResult YxBase64OutputStream::write(const unsigned char* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        pending_[pendingCount_++] = bytes[i];
        if (pendingCount_ == 3) {
            const YxResult result = flush();
            if (yx::failed(result))
                return result;
        }
    }
    return yx::kOk;
}

YxResult YxBase64OutputStream::flushBuffer()
{
    if (pendingCount_ == 0)
        return yx::kOk;
    const unsigned b0 = pending_[0], b1 = pendingCount_ > 1 ? pending_[1] : 0, b2 = pendingCount_ > 2 ? pending_[2] : 0;
    unsigned char group[4] = {
        static_cast<unsigned char>(kAlphabet[b0 >> 2]),
        static_cast<unsigned char>(kAlphabet[(b0 & 3) << 4 | b1 >> 4]),
        static_cast<unsigned char>(pendingCount_ > 1 ? kAlphabet[(b1 & 0x0F) << 2 | b2 >> 6] : '='),
        static_cast<unsigned char>(pendingCount_ > 2 ? kAlphabet[b2 & 0x3F] : '='),
    };
    YxResult result = target_->write(group, 4);
    if (yx::failed(result))
        return result;
    pendingCount_ = 0;
    if (lineLength_ != 0) {
        linePosition_ += 4;
        if (linePosition_ >= lineLength_) {
            result = target_->write(reinterpret_cast<const unsigned char*>("\r\n"), 2);
            linePosition_ = 0;
        }
    }
    return result;
}

YxResult YxBase64OutputStream::flush()
{
    const YxResult result = flushBuffer();
    return yx::failed(result) ? result : target_->flush();
}

uint32_t YxBase64OutputStream::getEncodedSize(uint32_t length, uint32_t lineLength)
{
    const uint32_t characters = static_cast<uint32_t>((uint64_t{length} + 2) / 3 * 4);
    if (lineLength == 0)
        return characters;
    const uint32_t line = (lineLength + 3) / 4 * 4;
    return characters + 2 * (characters / line);
}

// ---- Base64 input ----

YxResult YxBase64InputStream::fillBuffer()
{
    int symbols[4];
    int present = 0;
    while (present < 4) {
        unsigned char c;
        const YxResult result = source_->readByte(&c);
        if (result == yx::kNotEnoughData)
            break;
        if (yx::failed(result))
            return result;
        const int v = symbolValue(c);
        if (v >= 0)
            symbols[present++] = v;
    }
    decodedCount_ = 0;
    position_ = 0;
    if (present >= 2)
        decoded_[decodedCount_++] = static_cast<unsigned char>(symbols[0] << 2 | symbols[1] >> 4);
    if (present >= 3)
        decoded_[decodedCount_++] = static_cast<unsigned char>((symbols[1] & 0x0F) << 4 | symbols[2] >> 2);
    if (present >= 4)
        decoded_[decodedCount_++] = static_cast<unsigned char>((symbols[2] & 3) << 6 | symbols[3]);
    return yx::kOk;
}

template <typename Deliver>
YxResult YxBase64InputStream::take(uint32_t count, uint32_t* moved, Deliver deliver)
{
    uint32_t done = 0;
    while (done < count) {
        if (position_ == decodedCount_) {
            const YxResult result = fillBuffer();
            if (yx::failed(result)) {
                if (moved)
                    *moved = done;
                return result;
            }
            if (decodedCount_ == 0)
                break;
        }
        const uint32_t n = count - done < decodedCount_ - position_ ? count - done : decodedCount_ - position_;
        deliver(done, decoded_ + position_, n);
        position_ += n;
        done += n;
    }
    if (moved)
        *moved = done;
    return done == 0 && count > 0 ? yx::kEndOfStream : yx::kOk;
}

YxResult YxBase64InputStream::read(unsigned char* buffer, uint32_t count, uint32_t* got)
{
    return take(count, got,
                [buffer](uint32_t at, const unsigned char* from, uint32_t n) { std::memcpy(buffer + at, from, n); });
}

YxResult YxBase64InputStream::skip(uint32_t count, uint32_t* skipped)
{
    return take(count, skipped, [](uint32_t, const unsigned char*, uint32_t) {});
}

// ---- growing memory output ----

YxDynamicBufferOutputStream::YxDynamicBufferOutputStream(uint32_t initialCapacity) { initialize(initialCapacity); }

YxDynamicBufferOutputStream::~YxDynamicBufferOutputStream() { yx_free(buffer_); }

YxResult YxDynamicBufferOutputStream::initialize(uint32_t capacity)
{
    buffer_ = nullptr;
    capacity_ = length_ = 0;
    return reserveBuf(capacity);
}

unsigned char* YxDynamicBufferOutputStream::detach()
{
    unsigned char* block = buffer_;
    buffer_ = nullptr;
    capacity_ = length_ = 0;
    return block;
}

YxResult YxDynamicBufferOutputStream::reserveBuf(uint32_t count)
{
    if (count > 0xFFFFFFFFu - length_)
        return yx::kOutOfMemory;
    if (capacity_ >= length_ + count)
        return yx::kOk;
    const uint64_t doubled = 2 * uint64_t{capacity_};
    const uint64_t wanted = doubled > length_ + count && doubled <= 0xFFFFFFFFu ? doubled : length_ + count;
    // Reallocation keeps the old block when it fails and may grow a large one in place.
    auto* block = static_cast<unsigned char*>(yx_reallocate(buffer_, static_cast<size_t>(wanted)));
    if (!block)
        return yx::kOutOfMemory;
    buffer_ = block;
    capacity_ = static_cast<uint32_t>(wanted);
    return yx::kOk;
}

YxResult YxDynamicBufferOutputStream::write(const unsigned char* bytes, uint32_t count)
{
    const YxResult result = reserveBuf(count);
    if (yx::failed(result) || count == 0)
        return result;
    std::memcpy(buffer_ + length_, bytes, count);
    length_ += count;
    return yx::kOk;
}

YxResult YxDynamicBufferOutputStream::write(const unsigned char* text)
{
    return write(text, static_cast<uint32_t>(std::strlen(reinterpret_cast<const char*>(text))));
}

YxResult YxDynamicBufferOutputStream::write(YxInputStream* source, uint32_t count, uint32_t* copied)
{
    *copied = 0;
    if (count == 0)
        return yx::kOk;
    const YxResult reserved = reserveBuf(count);
    if (yx::failed(reserved))
        return reserved;
    while (*copied < count) {
        uint32_t n = 0;
        const YxResult result = source->read(buffer_ + length_, count - *copied, &n);
        if (yx::failed(result))
            return result;
        if (n == 0)
            break;
        length_ += n;
        *copied += n;
    }
    return yx::kOk;
}

YxResult YxDynamicBufferOutputStream::writeAll(YxInputStream* source, uint32_t* total)
{
    *total = 0;
    for (;;) {
        const uint32_t n = source->supportsAccurateAvailableBytes() ? source->getAvailableBytes() : 1024;
        uint32_t copied = 0;
        const YxResult result = write(source, n, &copied);
        *total += copied;
        if (yx::failed(result))
            return result;
        if (copied == 0)
            return yx::kOk;
    }
}

// ---- chunk ring ----

YxDynamicByteBuffer::YxDynamicByteBuffer(uint32_t chunkSize, uint32_t minimumChunks, uint32_t maximumChunks)
    : chunkSize_(chunkSize), minimumChunks_(minimumChunks < 2 ? 2 : minimumChunks), maximumChunks_(maximumChunks)
{
    if (maximumChunks_ != 0 && maximumChunks_ < minimumChunks_)
        maximumChunks_ = minimumChunks_;
    for (uint32_t i = 0; i < minimumChunks_; ++i) {
        Chunk* chunk = newChunk();
        if (!chunk)
            break;
        if (!writeChunk_) {
            chunk->next = chunk->previous = chunk;
            writeChunk_ = chunk;
        } else {
            chunk->previous = writeChunk_->previous;
            chunk->next = writeChunk_;
            writeChunk_->previous->next = chunk;
            writeChunk_->previous = chunk;
        }
        ++chunkCount_;
    }
    consumeChunk_ = readChunk_ = writeChunk_;
}

YxDynamicByteBuffer::~YxDynamicByteBuffer()
{
    for (uint32_t i = 0; i < chunkCount_; ++i) {
        Chunk* next = writeChunk_->next;
        freeChunk(writeChunk_);
        writeChunk_ = next;
    }
}

YxDynamicByteBuffer::Chunk* YxDynamicByteBuffer::newChunk()
{
    auto* chunk = static_cast<Chunk*>(yx_allocate(sizeof(Chunk)));
    if (!chunk)
        return nullptr;
    chunk->bytes = yx::allocateArray<unsigned char>(chunkSize_);
    if (!chunk->bytes) {
        yx_free(chunk);
        return nullptr;
    }
    return chunk;
}

void YxDynamicByteBuffer::freeChunk(Chunk* chunk)
{
    yx_free(chunk->bytes);
    yx_free(chunk);
}

YxResult YxDynamicByteBuffer::ensureSpace(uint32_t count)
{
    const uint64_t total = uint64_t{chunkCount_} * chunkSize_;
    const uint64_t free = total - unconsumed_ - consumeOffset_;
    if (free >= count)
        return yx::kOk;
    if (!writeChunk_ || chunkSize_ == 0)
        return yx::kOutOfMemory;
    const uint64_t needed = (count - free + chunkSize_ - 1) / chunkSize_;
    if (maximumChunks_ != 0 && chunkCount_ + needed > maximumChunks_)
        return yx::kBufferFull;
    for (uint64_t i = 0; i < needed; ++i) {
        Chunk* chunk = newChunk();
        if (!chunk)
            return yx::kOutOfMemory;  // the chunks linked so far stay as free space
        chunk->previous = writeChunk_;
        chunk->next = writeChunk_->next;
        writeChunk_->next->previous = chunk;
        writeChunk_->next = chunk;
        ++chunkCount_;
    }
    return yx::kOk;
}

YxResult YxDynamicByteBuffer::writeData(const unsigned char* data, uint32_t count)
{
    if (count > 0xFFFFFFFFu - unconsumed_)
        return yx::kBufferFull;
    const YxResult result = ensureSpace(count);
    if (yx::failed(result))
        return result;
    for (uint32_t done = 0; done < count;) {
        if (writeOffset_ == chunkSize_) {
            writeChunk_ = writeChunk_->next;
            writeOffset_ = 0;
        }
        const uint32_t n = count - done < chunkSize_ - writeOffset_ ? count - done : chunkSize_ - writeOffset_;
        std::memcpy(writeChunk_->bytes + writeOffset_, data + done, n);
        writeOffset_ += n;
        done += n;
    }
    unread_ += count;
    unconsumed_ += count;
    return yx::kOk;
}

uint32_t YxDynamicByteBuffer::readData(const unsigned char** pointer, uint32_t count)
{
    if (count == 0 || !readChunk_)
        return 0;
    if (readOffset_ == chunkSize_ && readChunk_ != writeChunk_) {
        readChunk_ = readChunk_->next;
        readOffset_ = 0;
    }
    *pointer = readChunk_->bytes + readOffset_;
    uint32_t n = count < chunkSize_ - readOffset_ ? count : chunkSize_ - readOffset_;
    if (readChunk_ == writeChunk_ && n > writeOffset_ - readOffset_)
        n = writeOffset_ - readOffset_;
    readOffset_ += n;
    unread_ -= n;
    return n;
}

void YxDynamicByteBuffer::resetReadData()
{
    readChunk_ = consumeChunk_;
    readOffset_ = consumeOffset_;
    unread_ = unconsumed_;
}

void YxDynamicByteBuffer::consumeReadData()
{
    for (uint32_t rest = unconsumed_ - unread_; rest > 0;) {
        if (consumeOffset_ == chunkSize_) {
            consumeChunk_ = consumeChunk_->next;
            consumeOffset_ = 0;
        }
        const uint32_t n = rest < chunkSize_ - consumeOffset_ ? rest : chunkSize_ - consumeOffset_;
        consumeOffset_ += n;
        unconsumed_ -= n;
        rest -= n;
    }
    pruneBuffers();
}

YxResult YxDynamicByteBuffer::revokeData(uint32_t count)
{
    if (count > unread_)
        return yx::kNotEnoughData;
    for (uint32_t rest = count; rest > 0;) {
        if (writeOffset_ == 0) {
            writeChunk_ = writeChunk_->previous;
            writeOffset_ = chunkSize_;
        }
        const uint32_t n = rest < writeOffset_ ? rest : writeOffset_;
        writeOffset_ -= n;
        rest -= n;
    }
    unread_ -= count;
    unconsumed_ -= count;
    pruneBuffers();
    return yx::kOk;
}

void YxDynamicByteBuffer::clear()
{
    consumeChunk_ = readChunk_ = writeChunk_;
    writeOffset_ = readOffset_ = consumeOffset_ = 0;
    unread_ = unconsumed_ = 0;
    pruneBuffers();
}

void YxDynamicByteBuffer::pruneBuffers()
{
    while (chunkCount_ > minimumChunks_ && consumeChunk_->previous != writeChunk_) {
        Chunk* spare = consumeChunk_->previous;
        spare->previous->next = consumeChunk_;
        consumeChunk_->previous = spare->previous;
        freeChunk(spare);
        --chunkCount_;
    }
}

uint32_t YxDynamicByteBuffer::getGuaranteedCapacity() const
{
    return maximumChunks_ == 0 ? 0xFFFFFFFFu : (maximumChunks_ - 1) * chunkSize_;
}
