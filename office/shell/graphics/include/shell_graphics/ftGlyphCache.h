// Outlines kept by glyph, size, style and face so that text drawing need not go back to the
// font file: the hinted cache (type 0) and the unhinted one (type 4, global object 85).
#pragma once

#include <cstdint>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "shell_graphics/ftCacheFileHandler.h"
#include "shell_graphics/ftConfigManager.h"
#include "shell_graphics/ftRecordRing.h"

struct ftGlyphSlotRec;

// What a cache record holds of a glyph slot.
struct ftGlyphOutline {
    FT_Glyph_Format format;
    FT_Vector advance;
    const FT_Outline* outline;  // null unless the format is an outline
};

constexpr uint32_t kFtOutlineFormat = 0x6F75746Cu;    // 'outl'
constexpr uint32_t kFtCompositeFormat = 0x636F6D70u;  // 'comp'

class ftGlyphCache {
public:
    explicit ftGlyphCache(EFT_FONT_CACHE_TYPE type) : type_(type) {}

    // The bytes this cache takes of the shared block under `config`, 0 when it is off.
    static uint32_t BlockBytes(const ftConfigManager& config, EFT_FONT_CACHE_TYPE type);
    // Carves `block` (BlockBytes long) and, with a handler, takes its file's contents when the
    // file matches and every record in it is whole.
    uint32_t Create(const ftConfigManager& config, void* block, ftCacheFileHandler* handler);
    // With a handler, writes the cache to its file (removed again when a write fails).
    void Destroy(ftCacheFileHandler* handler);
    void SelectFont(uint32_t faceKey, int32_t size);
    uint32_t LoadGlyph(uint32_t glyph, ftGlyphSlotRec* slot, uint8_t style);
    uint32_t AddGlyph(uint32_t glyph, const ftGlyphOutline* slot, uint8_t style);

    uint32_t Entries() const { return entries_; }
    const ftRecordRing& Ring() const { return ring_; }
    uint32_t Key(uint32_t glyph, uint8_t style) const;
    // The bytes a record of `slot` takes, or 0 when it cannot be kept.
    uint32_t RecordBytes(const ftGlyphOutline& slot) const;

private:
    bool LoadFile(ftCacheFileHandler& handler);
    bool RecordsAreWhole() const;
    // The bytes the record at `offset` says it holds, or 0 when it reaches past `room`.
    uint32_t StoredRecordBytes(uint32_t offset, uint32_t room) const;

    EFT_FONT_CACHE_TYPE type_;
    uint32_t total_ = 0;
    int16_t packed_ = 0;
    uint32_t entries_ = 0;
    ftKeyHash hash_;
    ftRecordRing ring_;
    int32_t lastHit_ = -1;
    uint16_t reserved_ = 0;
    uint8_t* block_ = nullptr;
    uint32_t faceKey_ = 0;
    int32_t size_ = 0;
};
