#include "kdw_blocks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "model/kdw_text.h"
#include "rt/try_frame.h"

namespace kdw {

namespace {

// Writes the content straight into the target when no buffer can be had.
uint32_t WriteDirect(KDWStream* stream, const std::function<void(KDWStream*)>& content)
{
    uint32_t start = stream->Tell();
    content(stream);
    return stream->Tell() - start;
}

// Compresses n bytes; the compressed buffer (heap pool) and its length, or null.
char* Compress(const char* bytes, uint32_t n, uLongf& compressedLength)
{
    uLong bound = std::max<uLong>(compressBound(n), n + 12 + static_cast<uLong>(n * 0.001));
    if (bound > INT32_MAX) {
        return nullptr;
    }
    auto* out = static_cast<char*>(TqMalloc(static_cast<int>(bound)));
    if (out == nullptr) {
        return nullptr;
    }
    compressedLength = bound;
    if (compress(reinterpret_cast<Bytef*>(out), &compressedLength, reinterpret_cast<const Bytef*>(bytes), n) != Z_OK) {
        TqFree(out);
        return nullptr;
    }
    return out;
}

}  // namespace

uint32_t WriteBlock(KDWStream* stream, uint8_t type, uint32_t index, uint32_t estimate, Compression mode,
                    const std::function<void(KDWStream*)>& content)
{
    uint32_t start = stream->Tell();
    stream->operator<<(_StreamHeader{});
    uint32_t stored = 0;
    uint32_t size = 0;
    bool compressed = false;
    KDWMemStream memory(nullptr, std::max<uint32_t>(estimate, 1));
    if (memory.GetDataBuf() == nullptr) {
        stored = size = WriteDirect(stream, content);
    } else {
        content(&memory);
    }
    if (memory.GetDataBuf() != nullptr && memory.Failed()) {
        stored = size = WriteDirect(stream, content);
    } else if (memory.GetDataBuf() != nullptr) {
        uint32_t n = memory.HighWaterMark();
        const char* bytes = memory.GetDataBuf();
        bool compressible = mode == Compression::kAlways || (mode == Compression::kAboveLimit && n > kStoreLimit);
        uLongf compressedLength = 0;
        char* packed = compressible ? Compress(bytes, n, compressedLength) : nullptr;
        if (packed != nullptr) {
            compressed = true;
            stream->Write(packed, static_cast<uint32_t>(compressedLength));
            TqFree(packed);
            stored = static_cast<uint32_t>(compressedLength);
            size = stored == n && mode == Compression::kAboveLimit ? n + kEqualLengthMark : n;
        } else {
            stream->Write(bytes, n);
            stored = size = n;
        }
    }
    if (mode == Compression::kAlways && !compressed) {
        // A block that must be compressed went out as it was (no buffer for it or for its
        // compression): readers cannot inflate it, so the write is reported as failed.
        TqTerminate();
    }
    uint32_t end = stream->Tell();
    stream->Seek(start);
    *stream << _StreamHeader{type, 1, index, stored, size};
    stream->Seek(end);
    return kKDWStreamHeaderSize + stored;
}

char* Inflate(const char* source, uint32_t sourceLength, uint32_t limit, uint32_t& length)
{
    length = 0;
    if (source == nullptr || sourceLength == 0 || limit == 0) {
        return nullptr;
    }
    z_stream z{};
    if (inflateInit(&z) != Z_OK) {
        return nullptr;
    }
    // zlib's state and the output go however the inflation ends, also when an engine error
    // unwinds out of a refused allocation.
    struct Inflation {
        z_stream& z;
        char*& out;
        ~Inflation()
        {
            inflateEnd(&z);
            TqFree(out);
        }
    };
    char* out = nullptr;
    Inflation inflation{z, out};
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(source));
    z.avail_in = sourceLength;
    // Start near the usual ratio and grow by doubling: a forged size field never buys
    // more memory than the data really inflates to.
    uint32_t capacity = std::min<uint64_t>(limit, std::max<uint64_t>(4096, uint64_t{sourceLength} * 4));
    out = static_cast<char*>(TqMalloc(static_cast<int>(capacity)));
    int status = Z_OK;
    while (out != nullptr) {
        z.next_out = reinterpret_cast<Bytef*>(out + z.total_out);
        z.avail_out = capacity - static_cast<uint32_t>(z.total_out);
        status = inflate(&z, Z_NO_FLUSH);
        if (status == Z_STREAM_END || (status != Z_OK && status != Z_BUF_ERROR) || z.avail_out > 0) {
            break;
        }
        if (capacity >= limit) {
            status = Z_BUF_ERROR;
            break;
        }
        uint32_t grown = static_cast<uint32_t>(std::min<uint64_t>(limit, uint64_t{capacity} * 2));
        auto* bigger = static_cast<char*>(TqRealloc(out, static_cast<int>(grown)));
        if (bigger == nullptr) {
            break;
        }
        out = bigger;
        capacity = grown;
    }
    if (out == nullptr || status != Z_STREAM_END) {
        return nullptr;
    }
    length = static_cast<uint32_t>(z.total_out);
    return std::exchange(out, nullptr);
}

char* BlockContent(char* stored, uint32_t storedSize, uint32_t size, uint32_t limit, uint32_t& length)
{
    length = storedSize;
    if (stored == nullptr || storedSize == size) {
        return stored;
    }
    uint32_t inflated = 0;
    char* out = Inflate(stored, storedSize, limit, inflated);
    if (out == nullptr) {
        return stored;
    }
    TqFree(stored);
    length = inflated;
    return out;
}

char* ReadBuffer(KDWStream* stream, uint32_t n)
{
    if (n == 0 || n > INT32_MAX) {
        return nullptr;
    }
    auto* buffer = static_cast<char*>(TqMalloc(static_cast<int>(n)));
    if (buffer == nullptr) {
        stream->SeekRel(n);
        return nullptr;
    }
    int got = std::max(stream->Read(buffer, n), 0);
    std::fill(buffer + got, buffer + n, 0);
    return buffer;
}

int WriteImageList(KDWStream* stream, const BArray<KDWImage*>& list)
{
    auto n = static_cast<uint16_t>(std::min<uint32_t>(list.count(), UINT16_MAX));
    *stream << n;
    int written = 2;
    for (uint32_t i = 0; i < n; ++i) {
        if (list[i] != nullptr) {
            written += list[i]->Write(stream);
        } else {
            // A missing record is written as an empty image so the count stays true.
            KDWImage empty;
            written += empty.Write(stream);
        }
    }
    return written;
}

int ReadImageList(KDWStream* stream, uint32_t size, BArray<KDWImage*>& list)
{
    uint32_t start = stream->Tell();
    KDWDeleteAll(list);
    uint16_t n = 0;
    *stream >> n;
    int read = 2;
    // Every record takes at least 4 bytes of header and 8 of body.
    uint32_t count = std::min<uint32_t>(n, Remaining(2, size) / 12);
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t at = stream->Tell() - start;
        if (Remaining(at, size) < kKDWCommonHeaderSize) {
            break;
        }
        uint8_t kind = 0;
        uint32_t length = 0;
        stream->ReadCommonHeader(kind, length);
        length = std::min(length, Remaining(at + kKDWCommonHeaderSize, size));
        // Held until the list has it: an engine error while it is read or added unwinds here.
        std::unique_ptr<KDWImage, void (*)(KDWImage*)> image(KDWNew<KDWImage>(), KDWDelete<KDWImage>);
        if (image == nullptr) {
            break;
        }
        image->ReadImage(stream, length);
        if (list.Add(image.get()) == nullptr) {
            break;
        }
        image.release();
        read += static_cast<int>(kKDWCommonHeaderSize + length);
    }
    stream->Seek(start + size);
    return read;
}

void GetSaveSizeImageList(const BArray<KDWImage*>& list, int& total)
{
    for (uint32_t i = 0; i < list.count(); ++i) {
        if (list[i] != nullptr) {
            list[i]->GetSaveSize(total);
        }
    }
    total += 14;
}

}  // namespace kdw
