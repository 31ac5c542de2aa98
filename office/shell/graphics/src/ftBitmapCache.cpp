#include "shell_graphics/ftBitmapCache.h"

#include <cstring>

#include "shell_graphics/ftGlyphLoader.h"
#include "shell_graphics/ftResult.h"

namespace {

constexpr uint32_t kImageHead = 12;

uint32_t Round4(uint32_t v) { return (v + 3) & ~3u; }

// The image's six 16-bit fields, in their order, head a record.
void WriteHead(uint8_t* at, const ST_FT_GLYPH_IMAGE& image)
{
    const int16_t fields[6] = {image.width, image.rows, image.pitch, image.advance, image.top, image.left};
    std::memcpy(at, fields, sizeof fields);
}

void ReadHead(const uint8_t* at, ST_FT_GLYPH_IMAGE* image)
{
    int16_t fields[6];
    std::memcpy(fields, at, sizeof fields);
    image->width = fields[0];
    image->rows = fields[1];
    image->pitch = fields[2];
    image->advance = fields[3];
    image->top = fields[4];
    image->left = fields[5];
}

struct Sizing {
    uint32_t total;
    uint32_t blockArea;
    uint32_t entries;
};

Sizing SizingOf(const ftConfigManager& c)
{
    const uint32_t side = c.bitmapLargestBlockSize + 1u;
    uint32_t pixels = Round4(side * side);
    if (c.bitmapPixelsPacked != 0) {
        pixels = Round4((pixels + 1) / 2);
    }
    const uint32_t perEntry = 30 + pixels;
    const uint32_t blockArea = c.bitmapBlockBytes * c.bitmapBlockCount;
    const uint32_t usable = c.bitmapCacheBytes > blockArea ? c.bitmapCacheBytes - blockArea : 0;
    const uint32_t entries = usable / perEntry > 0 ? usable / perEntry - 1 : 0;
    return {c.bitmapCacheBytes, blockArea, entries};
}

}  // namespace

namespace ftbitmap {

void PackRow(const uint8_t* levels, int width, uint8_t* packed)
{
    for (int x = 0; x < width; x += 2) {
        const uint8_t second = x + 1 < width ? Pack(levels[x + 1]) : 0;
        packed[x / 2] = static_cast<uint8_t>(Pack(levels[x]) << 4 | second);
    }
}

void UnpackRow(const uint8_t* packed, int width, uint8_t* levels)
{
    for (int x = 0; x < width; ++x) {
        const uint8_t byte = packed[x / 2];
        levels[x] = Unpack(x % 2 == 0 ? byte >> 4 : byte & 0x0F);
    }
}

}  // namespace ftbitmap

uint32_t ftBitmapCache::BlockBytes(const ftConfigManager& config)
{
    const Sizing s = SizingOf(config);
    const bool fits = s.entries > 0 && s.total > s.blockArea + 18 * s.entries + 18;
    return config.bitmapCacheOn != 0 && fits ? Round4(s.total) + 4 : 0;
}

uint32_t ftBitmapCache::RowBytes(int width) const
{
    return packed_ != 0 ? static_cast<uint32_t>(width + 1) / 2 : static_cast<uint32_t>(width);
}

uint32_t ftBitmapCache::Create(const ftConfigManager& config, void* block, ftCacheFileHandler* handler)
{
    const Sizing s = SizingOf(config);
    total_ = s.total;
    packed_ = config.bitmapPixelsPacked;
    blockBytes_ = config.bitmapBlockBytes;
    blockCount_ = config.bitmapBlockCount;
    largestBlockSize_ = config.bitmapLargestBlockSize;
    entries_ = s.entries;
    if (block == nullptr || BlockBytes(config) == 0) {
        return ftglyph::kFailure;
    }
    const uintptr_t at = reinterpret_cast<uintptr_t>(block);
    block_ = static_cast<uint8_t*>(block) + (Round4(static_cast<uint32_t>(at & 3)) - (at & 3));
    auto* words = reinterpret_cast<uint32_t*>(block_);
    const uint32_t n = entries_;
    auto* sizes = reinterpret_cast<uint16_t*>(words + 4 * n + 1);
    auto* data = reinterpret_cast<uint8_t*>(sizes + n + (n % 2));
    hash_.Attach(words + n + 1, words + 2 * n + 1, n, ftKeyHash::Probe::kStep);
    ring_.Attach(words, words + 3 * n + 1, sizes, n, data, total_ - s.blockArea - 18 * n - 18);
    hash_.Clear();
    ring_.Clear();
    if (handler != nullptr && !LoadFile(*handler)) {
        hash_.Clear();
        ring_.Clear();
    }
    return ftglyph::kSuccess;
}

bool ftBitmapCache::LoadFile(ftCacheFileHandler& handler)
{
    static constexpr uint32_t kLengths[8] = {4, 1, 4, 2, 2, 2, 2, 4};
    uint32_t cells[8] = {};
    const bool matches = handler.ReadCells(kFtCacheBitmap, kLengths, 8, cells) && cells[0] == total_ &&
                         cells[1] == static_cast<uint32_t>(packed_) && cells[2] == blockBytes_ &&
                         cells[3] == blockCount_ && cells[4] == largestBlockSize_ &&
                         handler.GetData(kFtCacheBitmap, block_, total_, true) == ftglyph::kSuccess;
    handler.CloseFile();
    if (!matches) {
        return false;
    }
    ring_.count = static_cast<int32_t>(cells[5]);
    ring_.newest = static_cast<int16_t>(cells[6]);
    ring_.carry = cells[7];
    return RecordsAreWhole();
}

// Each record must hold the pixels its head names and fit the loader's work buffer.
bool ftBitmapCache::RecordsAreWhole() const
{
    return ring_.RecordsAreWhole(hash_, [this](const uint8_t* record, uint32_t size) {
        if (size < kImageHead) {
            return false;
        }
        int16_t head[3];
        std::memcpy(head, record, sizeof head);
        const int16_t width = head[0], rows = head[1], pitch = head[2];
        return width >= 0 && rows >= 0 && pitch >= width &&
               static_cast<uint32_t>(rows) * static_cast<uint32_t>(pitch) <= ftglyph::kWorkBufferBytes &&
               Round4(RowBytes(width) * rows) + kImageHead <= size;
    });
}

void ftBitmapCache::Destroy(ftCacheFileHandler* handler)
{
    if (handler != nullptr && block_ != nullptr) {
        const ftCacheFileHandler::Cell cells[8] = {{total_, 4},
                                                   {static_cast<uint32_t>(packed_), 1},
                                                   {blockBytes_, 4},
                                                   {blockCount_, 2},
                                                   {largestBlockSize_, 2},
                                                   {static_cast<uint32_t>(ring_.count), 2},
                                                   {static_cast<uint32_t>(ring_.newest), 2},
                                                   {ring_.carry, 4}};
        handler->WriteCacheFile(kFtCacheBitmap, cells, 8, block_, total_);
    }
    block_ = nullptr;
}

void ftBitmapCache::SelectFont(const ST_FONT_STRUCT* font)
{
    size_ = font != nullptr ? font->size : 0;
    faceKey_ = font != nullptr && font->face != nullptr ? static_cast<uint16_t>(font->face->key) : 0;
}

uint32_t ftBitmapCache::Key(int32_t code, uint8_t style) const
{
    return static_cast<uint32_t>(code) | (static_cast<uint32_t>(size_) & 0xFF) << 16 |
           ((static_cast<uint32_t>(style) + faceKey_) & 0xFF) << 24;
}

int32_t ftBitmapCache::LoadGlyphIndex(int32_t code, uint8_t style) const
{
    return block_ != nullptr ? hash_.Find(Key(code, style)) : -1;
}

uint32_t ftBitmapCache::LoadGlyph(ST_FT_GLYPH_IMAGE* image, int32_t index) const
{
    if (image == nullptr || image->pixels == nullptr || index < 0 || static_cast<uint32_t>(index) >= entries_) {
        return ftglyph::kFailure;
    }
    const uint8_t* at = ring_.Data() + hash_.Value(index);
    ReadHead(at, image);
    const uint8_t* row = at + kImageHead;
    for (int y = 0; y < image->rows; ++y, row += RowBytes(image->width)) {
        uint8_t* out = image->pixels + static_cast<ptrdiff_t>(y) * image->pitch;
        if (packed_ != 0) {
            ftbitmap::UnpackRow(row, image->width, out);
        } else {
            std::memcpy(out, row, static_cast<size_t>(image->width));
        }
    }
    return ftglyph::kSuccess;
}

uint32_t ftBitmapCache::SaveGlyph(int32_t code, const ST_FT_GLYPH_IMAGE* image, uint8_t style)
{
    if (image == nullptr || block_ == nullptr || image->width < 0 || image->rows < 0 || image->pitch < image->width ||
        static_cast<uint32_t>(image->rows) * static_cast<uint32_t>(image->pitch) > ftglyph::kWorkBufferBytes) {
        return ftglyph::kFailure;
    }
    const uint32_t key = Key(code, style);
    const uint32_t bytes = Round4(RowBytes(image->width) * image->rows) + kImageHead;
    const int64_t offset = hash_.Find(key) < 0 ? ring_.Add(key, bytes, hash_) : -1;
    if (offset < 0) {
        return ftglyph::kFailure;
    }
    uint8_t* at = ring_.Data() + offset;
    WriteHead(at, *image);
    uint8_t* row = at + kImageHead;
    for (int y = 0; y < image->rows; ++y, row += RowBytes(image->width)) {
        const uint8_t* in = image->pixels + static_cast<ptrdiff_t>(y) * image->pitch;
        if (packed_ != 0) {
            ftbitmap::PackRow(in, image->width, row);
        } else {
            std::memcpy(row, in, static_cast<size_t>(image->width));
        }
    }
    return ftglyph::kSuccess;
}

uint32_t ftBitmapCache::GetGlyphWidth(int32_t code, int32_t* width, uint8_t style) const
{
    const int32_t index = LoadGlyphIndex(code, style);
    if (index < 0 || width == nullptr) {
        return ftglyph::kFailure;
    }
    int16_t advance = 0;
    std::memcpy(&advance, ring_.Data() + hash_.Value(index) + 6, sizeof advance);
    *width = advance;
    return ftglyph::kSuccess;
}
