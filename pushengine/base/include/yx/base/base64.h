// Base64 as stream wrappers, the growing memory output stream, and the chunk ring that the
// socket layer queues its data in.
#pragma once

#include "yx/base/streams.h"

// Encodes what is written into the target (not owned); finish() pads the last group.
class YxBase64OutputStream : public YxOutputStream {
public:
    YxBase64OutputStream(YxOutputStream* target, uint32_t lineLength) : target_(target), lineLength_(lineLength) {}
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult flush() override;
    YxResult finish() override { return flush(); }
    // Characters for length bytes, with a "\r\n" after each full line.
    static uint32_t getEncodedSize(uint32_t length, uint32_t lineLength);

private:
    YxResult flushBuffer();

    YxOutputStream* target_;
    uint32_t lineLength_;
    unsigned char pending_[3] = {};
    uint32_t pendingCount_ = 0;
    uint32_t linePosition_ = 0;
};

// Decodes the source (not owned), skipping every byte outside the alphabet, '=' included.
class YxBase64InputStream : public YxInputStream {
public:
    explicit YxBase64InputStream(YxInputStream* source) : source_(source) {}
    using YxInputStream::read;
    using YxInputStream::readBool;
    using YxInputStream::readByte;
    using YxInputStream::readInt;
    using YxInputStream::readLong;
    using YxInputStream::readShort;
    YxResult read(unsigned char* buffer, uint32_t count, uint32_t* got) override;
    YxResult skip(uint32_t count, uint32_t* skipped) override;
    uint32_t getAvailableBytes() override { return source_->getAvailableBytes() / 4 * 3; }
    bool supportsAccurateAvailableBytes() override { return false; }

private:
    YxResult fillBuffer();
    template <typename Deliver>
    YxResult take(uint32_t count, uint32_t* moved, Deliver deliver);

    YxInputStream* source_;
    unsigned char decoded_[3] = {};
    uint32_t decodedCount_ = 0;
    uint32_t position_ = 0;
};

// Everything written, in one block that doubles as it grows; the owner reads it at the end.
class YxDynamicBufferOutputStream : public YxOutputStream {
public:
    YxDynamicBufferOutputStream() : YxDynamicBufferOutputStream(16) {}
    explicit YxDynamicBufferOutputStream(uint32_t initialCapacity);
    ~YxDynamicBufferOutputStream() override;
    YxDynamicBufferOutputStream(const YxDynamicBufferOutputStream&) = delete;
    YxDynamicBufferOutputStream& operator=(const YxDynamicBufferOutputStream&) = delete;

    // Empties the stream, forgetting (not freeing) its block, and reserves a new one.
    YxResult initialize(uint32_t capacity);
    YxResult reserveBuf(uint32_t count);
    using YxOutputStream::write;
    YxResult write(const unsigned char* bytes, uint32_t count) override;
    YxResult write(const unsigned char* text);
    YxResult write(YxInputStream* source, uint32_t count, uint32_t* copied);
    YxResult writeAll(YxInputStream* source, uint32_t* total);

    unsigned char* getBuffer() const { return buffer_; }
    uint32_t getLength() const { return length_; }
    uint32_t getCapacity() const { return capacity_; }
    // Hands the block to the caller (who frees it with yx_free) and empties the stream.
    unsigned char* detach();

private:
    unsigned char* buffer_ = nullptr;
    uint32_t capacity_ = 0;
    uint32_t length_ = 0;
};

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
