#include <cstring>

#include "yx/base/allocator.h"
#include "yx/base/dynamic_byte_buffer.h"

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
