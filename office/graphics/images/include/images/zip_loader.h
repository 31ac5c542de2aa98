// Sources over zlib-compressed data in memory or in a file: the data is inflated into a
// bounded output window as it is read, so a decoder sees the inflated bytes.
#pragma once

#include <zlib.h>

#include <cstdint>

#include "images/image_loader.h"

// The inflater and its output window, shared by the memory and file forms.
class ZipWindow {
public:
    ZipWindow() = default;
    ~ZipWindow();
    ZipWindow(const ZipWindow&) = delete;
    ZipWindow& operator=(const ZipWindow&) = delete;

    // Starts inflating `input` (borrowed) into a window of `capacity` bytes, halved twice
    // when the heap cannot give it. 0 with the error word set: -1 no memory, -4 the
    // inflater could not start.
    int Start(const uint8_t* input, uint32_t inputLength, int32_t capacity);
    void Stop();
    // Inflated bytes delivered, at most `count`; sets `ended` when the data has no more.
    int Read(void* buffer, int count, uint8_t& ended);
    // Moves inside the filled window only; `backwardOnly` refuses forward relative moves
    // (the file form). The window position.
    int Seek(int offset, int origin, bool backwardOnly);
    int Position() const { return position_; }
    void SetPosition(int position);

private:
    z_stream stream_{};
    bool started_ = false;
    uint8_t* window_ = nullptr;
    int32_t capacity_ = 0;
    int32_t filled_ = 0;
    int32_t position_ = 0;
};

class CZipMemoryLoader : public CMemoryLoader {
public:
    ~CZipMemoryLoader() override;
    // Inflates the buffer from its beginning (`endIndex` bytes of input) through a window of
    // 512 KiB, or 8 KiB with `smallWindow` (type recognition).
    int InitLoader(const uint8_t* data, int32_t start, int32_t endIndex, bool smallWindow);
    int CheckByte(const uint8_t*, int) override { return 0; }
    int seek(int offset, int origin) override { return window_.Seek(offset, origin, false); }
    int Read(void* buffer, int count) override { return window_.Read(buffer, count, endFlag); }
    int getChar() override { return CImageLoader::getChar(); }
    int getPos() override { return window_.Position(); }
    int GetLoaderType() override { return kZipMemoryLoader; }
    const uint8_t* GetBufferPos() override { return nullptr; }
    void SetStartOffset(int offset) override { window_.SetPosition(offset); }
    void Reset() override;
    void Clear() override;

    // Inflates all the data into a new TqMalloc block in `out`; the inflated length, or 0
    // (nothing handed out) for bad data, no memory or output past the heap pool's size.
    int32_t Extract(uint8_t** out);
    // Inflates all the data into the file at `path`; 1 written and closed, 0 else.
    int SaveBinary(const char* path);

private:
    ZipWindow window_;
};

class CZipFileLoader : public CFileLoader {
public:
    ~CZipFileLoader() override;
    // Reads the compressed data (at most what the file holds past `start`) once, and
    // inflates it through a window of ten times its size, at most 512 KiB.
    int InitLoader(TqFILE* file, int32_t start, int32_t length);
    // The same with only the first 8,192 compressed bytes: enough to recognise a type.
    int InitLoaderForInfo(TqFILE* file, int32_t start, int32_t length);
    int CheckByte(const uint8_t*, int) override { return 0; }
    int seek(int offset, int origin) override { return window_.Seek(offset, origin, true); }
    int Read(void* buffer, int count) override { return window_.Read(buffer, count, endFlag); }
    int getChar() override { return CImageLoader::getChar(); }
    int getPos() override { return window_.Position(); }
    int GetLoaderType() override { return kZipFileLoader; }
    void SetStartOffset(int offset) override { window_.SetPosition(offset); }
    void Reset() override;
    void Clear() override;

private:
    int Init(TqFILE* file, int32_t start, int32_t length, bool forInfo);

    ZipWindow window_;
    uint8_t* input_ = nullptr;
    uint32_t inputLength_ = 0;
};
