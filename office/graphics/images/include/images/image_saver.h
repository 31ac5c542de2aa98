// The byte sinks the PNG and JPEG writers write through: an open engine file or a growing
// heap buffer.
#pragma once

#include <cstdint>

#include "ebase/tq_file.h"

enum ImageSaverKind : int { kFileSaver = 1, kMemorySaver = 2 };

class CImageSaver {
public:
    CImageSaver() = default;
    virtual ~CImageSaver() = default;
    CImageSaver(const CImageSaver&) = delete;
    CImageSaver& operator=(const CImageSaver&) = delete;

    virtual int seek(int offset, int origin) = 0;
    // Bytes written; fewer than `count` is a failure.
    virtual int Write(const void* data, int count) = 0;
    virtual int getPos() = 0;
    virtual int GetSaveType() = 0;

    int32_t startOffset = 0;
    int32_t position = 0;
    int32_t size = 0;
};

class CFileSaver : public CImageSaver {
public:
    // A non-zero offset is sought and becomes the start; 0 takes the file's position.
    // 0 for a null file or a failed seek.
    int InitSaver(TqFILE* file, int32_t offset);
    int seek(int offset, int origin) override;
    int Write(const void* data, int count) override;
    int getPos() override;
    int GetSaveType() override { return kFileSaver; }

private:
    TqFILE* file_ = nullptr;
};

class CMemorySaver : public CImageSaver {
public:
    ~CMemorySaver() override;
    // Room for at least 4,096 bytes; 0 when a buffer is already held or none can be had.
    int InitSaver(int32_t capacity, int32_t offset);
    int seek(int offset, int origin) override;
    // Grows (doubling up to 64 KiB, then 64 KiB steps) until the data fits; 0 when the
    // heap refuses or the size would pass 2 GiB.
    int Write(const void* data, int count) override;
    int getPos() override { return position; }
    int GetSaveType() override { return kMemorySaver; }
    int32_t getSize() const { return size; }
    int32_t Capacity() const { return capacity_; }
    // Hands the buffer over (its length start offset + size) and forgets it; null the
    // second time.
    uint8_t* GetCompactMemory(int32_t* length);

private:
    uint8_t* buffer_ = nullptr;
    int32_t capacity_ = 0;
};
