// The advance cache and the character-map cache: 32-bit values under 32-bit keys in n slots,
// found within sixteen probes, replaced in the order they came by a ring of slot numbers.
#pragma once

#include <cstdint>

#include "shell_graphics/ftCacheFileHandler.h"

class ftKeyValueSlots {
public:
    // The bytes of the arrays for a cache of `bytes`; n = bytes / 12 - 1.
    static uint32_t Entries(uint32_t bytes) { return bytes / 12 > 0 ? bytes / 12 - 1 : 0; }
    // The block holds at least `bytes`.
    void Attach(uint8_t* block, uint32_t bytes);
    void Clear();
    bool Find(uint32_t key, uint32_t* value) const;
    void Add(uint32_t key, uint32_t value);
    uint32_t Slots() const { return n_; }
    // Whether every slot's ring position and every ring position's slot, as a file left them,
    // lie within the arrays and name each other.
    bool LinksAreWhole() const;
    uint16_t ringPosition = 0;

private:
    int32_t Probe(uint32_t key, int i) const;
    void Free(int32_t slot);

    uint32_t n_ = 0;
    uint32_t* keys_ = nullptr;
    int16_t* slotToRing_ = nullptr;
    uint16_t* ringToSlot_ = nullptr;
    uint32_t* values_ = nullptr;
};

// Advances in whole pixels by glyph, size and face; its memory is its own.
class ftGlyphOptionCache {
public:
    ~ftGlyphOptionCache() { delete[] block_; }
    uint32_t Create(uint32_t bytes, ftCacheFileHandler* handler);
    void Destroy(ftCacheFileHandler* handler);
    void SelectFont(uint32_t faceKey, int32_t size, uint8_t style);
    uint32_t LoadGlyphOption(uint32_t glyph, int32_t* advance) const;
    uint32_t AddGlyphOption(uint32_t glyph, int32_t advance);

private:
    uint32_t Key(uint32_t glyph) const;
    uint32_t bytes_ = 0;
    uint8_t* block_ = nullptr;
    ftKeyValueSlots slots_;
    uint32_t faceKey_ = 0;
    int32_t size_ = 0;
    uint8_t style_ = 0;
};

// Glyph indices by face and character, in a part of the loader's block.
class ftCMapCache {
public:
    uint32_t Create(uint32_t bytes, void* block);
    void Destroy() { slots_ = {}; }
    void SelectFont(uint32_t faceKey) { faceKey_ = faceKey; }
    uint32_t LoadGlyphIndex(int32_t code, uint32_t* index) const;
    uint32_t AddGlyphIndex(int32_t code, uint32_t index);

private:
    ftKeyValueSlots slots_;
    uint32_t faceKey_ = 0;
};
