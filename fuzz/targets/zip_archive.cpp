// A zip archive the file manager extracts (a file from a card or a download), read through
// the engine's zip layer from a block source whose reads the first byte shapes: its low
// nibble the longest block a read hands back (1 to 16 KiB in steps), bit 4 one read that
// fails (the one its top three bits count). Every entry (64 at most) is described, streamed
// chunk by chunk and, when small, extracted into a block of exactly its size. A block of
// the engine's pool left behind, a chunk beyond kZipChunk, a stream's success with other
// than the declared bytes, a name the layer lets out of its folder that climbs or starts at
// the root, or an entry told two ways, aborts.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ebase/TqCeZip.h"
#include "harness.h"
#include "support/engine_pictures.h"

namespace zip_archive_fuzz {

constexpr size_t kZipMaxInput = 1u << 16;
constexpr int kMostEntries = 64;
constexpr int kLargestInMemory = 1 << 20;

struct Blocks {
    const uint8_t* bytes;
    int64_t size;
    int longest;
    int failingRead;  // the read that fails, counted from 1; 0 for none
    int reads = 0;
};

int ReadBlock(void* opaque, int64_t offset, void* buffer, int count)
{
    auto* blocks = static_cast<Blocks*>(opaque);
    if (++blocks->reads == blocks->failingRead) {
        return -1;
    }
    if (offset < 0 || offset > blocks->size || count < 0) {
        std::abort();  // the layer asked outside what the source said it holds
    }
    const int64_t left = blocks->size - offset;
    const int n = static_cast<int>(count < left ? (count < blocks->longest ? count : blocks->longest)
                                                : (left < blocks->longest ? left : blocks->longest));
    std::memcpy(buffer, blocks->bytes + offset, static_cast<size_t>(n));
    return n;
}

struct Streamed {
    uint64_t bytes = 0;
};

int TakeChunk(void* opaque, const void*, int count)
{
    if (count <= 0 || count > kZipChunk) {
        std::abort();
    }
    static_cast<Streamed*>(opaque)->bytes += static_cast<uint64_t>(count);
    return 1;
}

bool HasParentPart(const char* name)
{
    for (const char* part = name; part != nullptr;) {
        const char* end = std::strchr(part, '/');
        const size_t n = end != nullptr ? static_cast<size_t>(end - part) : std::strlen(part);
        if (n == 2 && part[0] == '.' && part[1] == '.') {
            return true;
        }
        part = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

void Entry(TqZipArchive* zip, int index)
{
    ZIPENTRY entry{};
    if (TqZipGetItemAttribute(zip, &entry, index) == 0) {
        return;
    }
    char name[kZipNameLength];
    if (TqZipGetItemName(zip, name, index) == 0 || std::strcmp(name, entry.name) != 0 ||
        TqZipGetItemSize(zip, index) != entry.uncompressedSize) {
        std::abort();
    }
    if (TqZipNameStaysInside(entry.name) != 0 && (entry.name[0] == '/' || HasParentPart(entry.name))) {
        std::abort();
    }
    Streamed streamed;
    if (TqZipExtractStream(nullptr, zip, index, TakeChunk, &streamed) != 0 &&
        streamed.bytes != static_cast<uint64_t>(entry.uncompressedSize)) {
        std::abort();
    }
    if (entry.uncompressedSize >= 0 && entry.uncompressedSize <= kLargestInMemory) {
        // Exactly the declared size, so that the sanitizers see a byte written past it.
        std::vector<uint8_t> block(static_cast<size_t>(entry.uncompressedSize) + (entry.uncompressedSize == 0 ? 1 : 0));
        TqZipExtractMemory(nullptr, zip, index, block.data());
    }
}

}  // namespace zip_archive_fuzz

int FuzzZipArchive(const uint8_t* data, size_t size)
{
    if (size < 1 || size > zip_archive_fuzz::kZipMaxInput) {
        return 0;
    }
    zip_archive_fuzz::Blocks blocks{data + 1, static_cast<int64_t>(size - 1), 1024 * ((data[0] & 0x0F) + 1),
                                    (data[0] & 0x10) != 0 ? data[0] >> 5 : 0};
    const TqZipSource source{&blocks, zip_archive_fuzz::ReadBlock, blocks.size};
    fuzz_pictures::EnsureEngine();
    fuzz_pictures::ExpectNothingLeft([&source] {
        TqZipArchive* zip = TqZipSourceOpen(&source, nullptr);
        if (zip == nullptr) {
            return;
        }
        const int count = TqZipGetCount(zip);
        for (int i = 0; i < count && i < zip_archive_fuzz::kMostEntries; ++i) {
            zip_archive_fuzz::Entry(zip, i);
        }
        // Asked again from the first, as a second look at the list asks.
        for (int i = 0; i < count && i < 4; ++i) {
            zip_archive_fuzz::Entry(zip, i);
        }
        TqZipClose(zip);
    });
    return 0;
}
