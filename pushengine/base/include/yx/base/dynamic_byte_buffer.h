// The chunk ring that the socket layer queues its data in.
#pragma once

#include "yx/base/streams.h"

// A ring of fixed-size chunks: data is written at one end, read, and later consumed (freed)
// or read again after a reset; the newest bytes can be taken back.
class YxDynamicByteBuffer {
public:
    YxDynamicByteBuffer(uint32_t chunkSize, uint32_t minimumChunks, uint32_t maximumChunks);
    ~YxDynamicByteBuffer();
    YxDynamicByteBuffer(const YxDynamicByteBuffer&) = delete;
    YxDynamicByteBuffer& operator=(const YxDynamicByteBuffer&) = delete;

    YxResult writeData(const unsigned char* data, uint32_t count);
    // Up to count contiguous bytes at *pointer; returns how many.
    uint32_t readData(const unsigned char** pointer, uint32_t count);
    void resetReadData();
    void consumeReadData();
    YxResult revokeData(uint32_t count);
    void clear();
    YxResult ensureSpace(uint32_t count);
    void pruneBuffers();
    uint32_t getGuaranteedCapacity() const;

    uint32_t getChunkCount() const { return chunkCount_; }
    uint32_t getUnreadBytes() const { return unread_; }
    uint32_t getUnconsumedBytes() const { return unconsumed_; }

private:
    struct Chunk {
        Chunk* next;
        Chunk* previous;
        unsigned char* bytes;
    };
    Chunk* newChunk();
    void freeChunk(Chunk* chunk);

    Chunk* writeChunk_ = nullptr;
    uint32_t writeOffset_ = 0;
    Chunk* consumeChunk_ = nullptr;
    uint32_t consumeOffset_ = 0;
    Chunk* readChunk_ = nullptr;
    uint32_t readOffset_ = 0;
    uint32_t chunkSize_;
    uint32_t minimumChunks_;
    uint32_t maximumChunks_;
    uint32_t chunkCount_ = 0;
    uint32_t unread_ = 0;
    uint32_t unconsumed_ = 0;
};
