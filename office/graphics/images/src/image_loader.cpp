#include "images/image_loader.h"

#include <algorithm>
#include <cstring>

#include "rt/engine_context.h"
#include "rt/mem_pool.h"

CImageLoader::~CImageLoader() { CImageLoader::Clear(); }

void CImageLoader::Clear()
{
    if (paletteOwnership != kPaletteBorrowed) {
        TqFree(palette);
    }
    palette = nullptr;
    paletteEntries = 0;
    paletteOwnership = kPaletteBorrowed;
}

namespace {

// `count` bytes as a little-endian value, or byte-swapped for big-endian data.
int Assemble(const uint8_t* bytes, int count, bool littleEndian)
{
    uint32_t value = 0;
    for (int i = 0; i < count; ++i) {
        int shift = littleEndian ? 8 * i : 8 * (count - 1 - i);
        value |= static_cast<uint32_t>(bytes[i]) << shift;
    }
    return static_cast<int>(value);
}

}  // namespace

int CImageLoader::readShort()
{
    uint8_t bytes[2] = {};
    if (Read(bytes, 2) < 2) {
        endFlag = 1;
    }
    return Assemble(bytes, 2, littleEndian != 0);
}

int CImageLoader::readInt()
{
    uint8_t bytes[4] = {};
    if (Read(bytes, 4) < 4) {
        endFlag = 1;
    }
    return Assemble(bytes, 4, littleEndian != 0);
}

int CImageLoader::getChar()
{
    uint8_t byte = 0;
    if (Read(&byte, 1) < 1) {
        endFlag = 1;
        return -1;
    }
    return byte;
}

// File source.

int CFileLoader::InitLoader(TqFILE* file, int32_t start, int32_t length)
{
    if (file == nullptr) {
        g_FennikThreadAtom.errorCode = -4;
        return 0;
    }
    file_ = file;
    startOffset = start;
    end = length;
    if (start != 0) {
        TqFileSeek(file_, start, 0);
    }
    return 1;
}

int CFileLoader::CheckByte(const uint8_t* bytes, int count)
{
    if (file_ == nullptr || count <= 0) {
        return 0;
    }
    uint8_t buffer[64];
    int matched = 1;
    int consumed = 0;
    while (consumed < count && matched != 0) {
        int piece = std::min(count - consumed, static_cast<int>(sizeof buffer));
        int got = std::max(TqFileRead(file_, buffer, piece), 0);
        consumed += got;
        if (got != piece || std::memcmp(buffer, bytes + consumed - got, static_cast<size_t>(piece)) != 0) {
            matched = 0;
        }
    }
    TqFileSeek(file_, -consumed, 1);
    return matched;
}

int CFileLoader::seek(int offset, int origin)
{
    if (file_ == nullptr) {
        return -1;
    }
    if (TqFileSeek(file_, offset, origin) != 0) {
        return -1;
    }
    return TqFileTell(file_);
}

int CFileLoader::Read(void* buffer, int count)
{
    if (file_ == nullptr || count <= 0) {
        return 0;
    }
    int got = TqFileRead(file_, buffer, count);
    if (got <= 0) {
        endFlag = 1;
        return 0;
    }
    return got;
}

int CFileLoader::getPos() { return file_ == nullptr ? 0 : TqFileTell(file_); }

void CFileLoader::SetStartOffset(int offset)
{
    if (file_ != nullptr) {
        TqFileSeek(file_, startOffset + offset, 0);
    }
}

// Memory source.

int CMemoryLoader::InitLoader(const uint8_t* data, int32_t start, int32_t endIndex)
{
    if (data == nullptr) {
        g_FennikThreadAtom.errorCode = -1;
        return 0;
    }
    data_ = data;
    end = std::max<int32_t>(endIndex, 0);
    startOffset = std::clamp<int32_t>(start, 0, end);
    position_ = startOffset;
    return 1;
}

int CMemoryLoader::CheckByte(const uint8_t* bytes, int count)
{
    if (data_ == nullptr || count <= 0 || count > end - position_) {
        return 0;
    }
    return std::memcmp(data_ + position_, bytes, static_cast<size_t>(count)) == 0 ? 1 : 0;
}

int CMemoryLoader::seek(int offset, int origin)
{
    int64_t base = 0;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = position_; break;
        case 2: base = end; break;
        default: return 0;
    }
    position_ = static_cast<int32_t>(std::clamp<int64_t>(base + offset, 0, end));
    endFlag = position_ >= end ? 1 : 0;
    return position_;
}

int CMemoryLoader::Read(void* buffer, int count)
{
    if (data_ == nullptr || count <= 0) {
        return 0;
    }
    int n = std::min(count, end - position_);
    if (n > 0) {
        std::memcpy(buffer, data_ + position_, static_cast<size_t>(n));
        position_ += n;
    }
    if (position_ >= end) {
        endFlag = 1;
    }
    return std::max(n, 0);
}

int CMemoryLoader::getChar()
{
    // The last byte is delivered like any other; -1 only past the end.
    if (data_ == nullptr || position_ >= end) {
        endFlag = 1;
        return -1;
    }
    int byte = data_[position_++];
    if (position_ >= end) {
        endFlag = 1;
    }
    return byte;
}

void CMemoryLoader::SetStartOffset(int offset)
{
    position_ = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(startOffset) + offset, 0, end));
}
