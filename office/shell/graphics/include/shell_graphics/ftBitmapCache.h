// Coverage images of small glyphs kept by character, size, style and face, four bits a pixel.
#pragma once

#include <cstdint>

#include "shell_graphics/ftCacheFileHandler.h"
#include "shell_graphics/ftConfigManager.h"
#include "shell_graphics/ftRecordRing.h"

struct ST_FONT_STRUCT;
struct ST_FT_GLYPH_IMAGE;

namespace ftbitmap {
// Four bits of a coverage level, and back: 15 is full, k is k x 16.
inline uint8_t Pack(uint8_t level) { return level >> 4; }
inline uint8_t Unpack(uint8_t nibble) { return nibble == 15 ? 255 : static_cast<uint8_t>(nibble * 16); }
// `width` levels into (width + 1) / 2 bytes, the first of each pair in the high half.
void PackRow(const uint8_t* levels, int width, uint8_t* packed);
void UnpackRow(const uint8_t* packed, int width, uint8_t* levels);
}  // namespace ftbitmap

class ftBitmapCache {
public:
    static uint32_t BlockBytes(const ftConfigManager& config);
    uint32_t Create(const ftConfigManager& config, void* block, ftCacheFileHandler* handler);
    void Destroy(ftCacheFileHandler* handler);
    void SelectFont(const ST_FONT_STRUCT* font);
    // The entry of (code, style) under the selected font, or -1.
    int32_t LoadGlyphIndex(int32_t code, uint8_t style) const;
    // Fills `image` from the entry; its pixel buffer holds at least the loader's work bytes.
    uint32_t LoadGlyph(ST_FT_GLYPH_IMAGE* image, int32_t index) const;
    uint32_t SaveGlyph(int32_t code, const ST_FT_GLYPH_IMAGE* image, uint8_t style);
    uint32_t GetGlyphWidth(int32_t code, int32_t* width, uint8_t style) const;

    uint32_t Entries() const { return entries_; }
    const ftRecordRing& Ring() const { return ring_; }

private:
    uint32_t Key(int32_t code, uint8_t style) const;
    bool LoadFile(ftCacheFileHandler& handler);
    bool RecordsAreWhole() const;
    uint32_t RowBytes(int width) const;

    uint32_t total_ = 0;
    int16_t packed_ = 0;
    uint32_t blockBytes_ = 0;
    uint16_t blockCount_ = 0;
    uint16_t largestBlockSize_ = 0;
    uint32_t entries_ = 0;
    ftKeyHash hash_;
    ftRecordRing ring_;
    uint8_t* block_ = nullptr;
    int32_t size_ = 0;
    uint16_t faceKey_ = 0;
};
