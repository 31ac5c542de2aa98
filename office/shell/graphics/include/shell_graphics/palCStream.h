// The layer's byte stream: a fixed-size memory object with a position, held in one heap
// block, in a chain of chunks when one block cannot be had, or over a caller's buffer.
#pragma once

#include <cstdint>

#include "common/component.h"

struct __STREAM_NODE {
    __STREAM_NODE* previous;
    __STREAM_NODE* next;
    uint32_t offset;  // of the chunk's first byte in the stream
    uint32_t length;
    uint8_t* data;
};

constexpr ECLSID kClassStream = 4122;
constexpr tqResult kStreamOk = 0x40360100u;
constexpr tqResult kStreamFailed = 0x80300000u;
constexpr tqResult kStreamNullArgument = 0x80320101u;
constexpr tqResult kStreamNoMemory = 0x80361309u;

class efIStreamObject : public common_IUnknown {
public:
    virtual tqResult ISetSize(unsigned int size) = 0;
    virtual tqResult IGetSize(unsigned int* size) = 0;
    virtual tqResult IRead(void* buffer, unsigned int count, unsigned int* read) = 0;
    virtual tqResult IWrite(const void* buffer, unsigned int count, unsigned int* written) = 0;
    virtual tqResult ISetPos(unsigned int origin, int offset) = 0;
    virtual tqResult IGetPos(int* position) = 0;
    virtual tqResult IGetBuffer(void** pointer, unsigned int* length) = 0;
    virtual tqResult ISetBuffer(void* buffer, unsigned int size) = 0;
    virtual tqResult ISetInfo(unsigned int kind, unsigned int value) = 0;
    virtual tqResult IGetInfo(unsigned int kind, unsigned int* out) = 0;
    virtual tqResult IFill(char c) = 0;
    virtual tqResult ICopy(void* other) = 0;
    virtual tqResult ISetLock(unsigned char lock) = 0;
    virtual tqResult IDestroy() = 0;
    virtual tqResult IGetChar(char* c) = 0;
};

class palCStream final : public efIStreamObject {
public:
    palCStream() = default;
    ~palCStream() override;
    palCStream(const palCStream&) = delete;
    palCStream& operator=(const palCStream&) = delete;

    tqResult AddRef() override { return ++references_; }
    // Deletes the stream with the last reference.
    tqResult Release() override;
    tqResult QueryInterface(ECLSID id, void** out) override;

    // Only an empty stream takes a size; memory that cannot be had answers the failure.
    tqResult ISetSize(unsigned int size) override;
    tqResult IGetSize(unsigned int* size) override;
    tqResult IRead(void* buffer, unsigned int count, unsigned int* read) override;
    tqResult IWrite(const void* buffer, unsigned int count, unsigned int* written) override;
    tqResult ISetPos(unsigned int origin, int offset) override;
    tqResult IGetPos(int* position) override;
    tqResult IGetBuffer(void** pointer, unsigned int* length) override;
    tqResult ISetBuffer(void* buffer, unsigned int size) override;
    tqResult ISetInfo(unsigned int, unsigned int) override { return kStreamOk; }
    tqResult IGetInfo(unsigned int kind, unsigned int* out) override;
    tqResult IFill(char c) override;
    tqResult ICopy(void* other) override;
    tqResult ISetLock(unsigned char lock) override;
    tqResult IDestroy() override;
    tqResult IGetChar(char* c) override;

    // One block when the heap promises it, else chunks; the size obtained.
    uint32_t AllocBuffer(uint32_t size);
    // Chunks of size (whole) or size / 2 and the rest; 0 (nothing kept) when refused.
    uint32_t AllocStream(uint32_t size, uint32_t minimumChunk, bool whole);
    // The image stream's store: chunks, or one chunk wrapping the caller's buffer.
    uint32_t AllocBuffer(uint32_t size, uint32_t minimumChunk, void* callerBuffer, bool whole);
    void FreeBuffer();
    bool IsEmpty() const { return buffer_ == nullptr && first_ == nullptr; }
    // The chunk cursor on the chunk holding byte p (null when none does).
    void SetStreamPos(uint32_t p);
    uint32_t GetHashCode();
    tqResult Copy(palCStream* source);

    uint32_t References() const { return references_; }
    uint32_t Size() const { return size_; }
    uint32_t Position() const { return position_; }
    bool Chunked() const { return first_ != nullptr; }
    __STREAM_NODE* FirstChunk() const { return first_; }
    __STREAM_NODE* CurrentChunk() const { return current_; }

private:
    // Copies `count` bytes between `bytes` and the stream at the position.
    void Transfer(uint8_t* bytes, uint32_t count, bool toStream);
    void ReadStream(uint8_t* bytes, uint32_t count) { Transfer(bytes, count, false); }
    void WriteStream(const uint8_t* bytes, uint32_t count) { Transfer(const_cast<uint8_t*>(bytes), count, true); }
    // A chunk of `length` bytes at `offset` (its data in the same block unless it wraps a
    // caller's memory), linked last.
    __STREAM_NODE* AllocStreamNode(uint32_t offset, uint32_t length, uint8_t* wrapped);

    __STREAM_NODE* first_ = nullptr;
    __STREAM_NODE* last_ = nullptr;
    __STREAM_NODE* current_ = nullptr;
    uint8_t* buffer_ = nullptr;
    uint32_t size_ = 0;
    uint8_t lock_ = 0;
    uint32_t position_ = 0;
    uint32_t references_ = 0;
    bool wrapsCaller_ = false;
};

// Keeps a stream alive during a long operation: a reference only on an owned stream.
class palCStreamSafeRef {
public:
    explicit palCStreamSafeRef(efIStreamObject* stream);
    ~palCStreamSafeRef();
    palCStreamSafeRef(const palCStreamSafeRef&) = delete;
    palCStreamSafeRef& operator=(const palCStreamSafeRef&) = delete;

private:
    efIStreamObject* stream_ = nullptr;
};
