// The block machinery of the page stream shared by the page and document writers and
// readers: back-patched 14-byte headers, content assembled in memory and compressed when
// large, inflation into a buffer that grows only as far as the data really goes, and the
// lists of image records.
#pragma once

#include <cstdint>
#include <functional>

#include "model/kdw_image.h"
#include "model/kdw_stream.h"

namespace kdw {

// Content of at most this many bytes is stored as it is.
constexpr uint32_t kStoreLimit = 1024;
// A compressed block whose compressed length equals its content length declares this much
// more as its size, so that stored and size never read as "uncompressed".
constexpr uint32_t kEqualLengthMark = 32;

enum BlockType : uint8_t {
    kDocBlock = 1,
    kPageBlock = 2,
    kDataSub = 3,
    kImageSub = 4,
    kThumbnailSub = 8,
    kFileSub = 12,
    kLinkedFileBlock = 13,
    kTextImageSub = 16,
};

enum class Compression { kNever, kAboveLimit, kAlways };

// Writes one block or sub-block: its header, then what `content` writes (assembled in a
// memory stream of `estimate` bytes and compressed as `mode` says), the header back-patched
// with the true sizes. Returns 14 + the stored bytes.
uint32_t WriteBlock(KDWStream* stream, uint8_t type, uint32_t index, uint32_t estimate, Compression mode,
                    const std::function<void(KDWStream*)>& content);

// Inflates zlib data into a new heap-pool buffer of at most `limit` bytes, grown as the
// output arrives; null (and 0) when the data is not a complete zlib stream or memory fails.
char* Inflate(const char* source, uint32_t sourceLength, uint32_t limit, uint32_t& length);

// The content of a block whose stored bytes are `stored`: the stored bytes themselves when
// the sizes agree or inflation fails, else the inflated bytes. Takes ownership of `stored`.
char* BlockContent(char* stored, uint32_t storedSize, uint32_t size, uint32_t limit, uint32_t& length);

// Bytes a stream can still deliver from its position within `total`.
inline uint32_t Remaining(uint32_t at, uint32_t total) { return at < total ? total - at : 0; }

// n bytes of a stream into a new heap-pool buffer; null when memory fails (the bytes are
// then passed over).
char* ReadBuffer(KDWStream* stream, uint32_t n);

// Image lists: a u16 count, then that many image records.
int WriteImageList(KDWStream* stream, const BArray<KDWImage*>& list);
// Reads a list of the count the content gives (no more than its bytes can hold); the list
// is emptied first. Returns 2 + the bytes of the records.
int ReadImageList(KDWStream* stream, uint32_t size, BArray<KDWImage*>& list);
void GetSaveSizeImageList(const BArray<KDWImage*>& list, int& total);

}  // namespace kdw
