// Little-endian reads from the UI resource pack, each checked against the file's end: a read
// or seek past it fails and so does every read after it, so a parser checks once per record.
#pragma once

#include <cstdint>

#include "ui/mfFile.h"

class dvResStream {
public:
    // False when the file does not open or its size cannot be had.
    bool Open(const char* file);
    void Close() { file_.Close(); }

    // False past the end; the position stays.
    bool Seek(uint32_t offset);
    bool U8(uint8_t& value);
    bool U16(uint16_t& value);
    bool U32(uint32_t& value);
    bool Bytes(void* out, uint32_t count);

    bool Ok() const { return ok_; }
    uint32_t Position() const { return position_; }
    uint32_t Size() const { return size_; }
    // Whether `count` more bytes lie inside the file from the position.
    bool Holds(uint32_t count) const { return ok_ && count <= size_ - position_; }

private:
    bool Fill();

    mfFile file_;
    uint32_t size_ = 0;
    uint32_t position_ = 0;
    bool ok_ = false;
    // Bytes [bufferStart_, bufferStart_ + bufferLength_) of the file.
    uint8_t buffer_[1024];
    uint32_t bufferStart_ = 0;
    uint32_t bufferLength_ = 0;
};
