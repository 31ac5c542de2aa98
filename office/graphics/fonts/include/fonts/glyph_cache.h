// The glyph cache: every rendered glyph kept within 1 MiB, keyed by everything that changes
// its pixels, evicted oldest first. Blocks come from the font pool.
#pragma once

#include <cstddef>
#include <cstdint>

// One rendered glyph as drawing reads it. Rows follow one another: (width + 7) / 8 bytes a
// row in pixel mode 1, width bytes in modes 2 and 5 (in mode 5 the width counts the three
// samples of each pixel).
struct FENNIK_BITMAP_FONT {
    int32_t width;
    int32_t rows;
    int32_t left;
    int32_t top;  // pixelHeight - the bitmap top: the first row's offset below the given y
    int32_t pixelMode;
    uint8_t* bits;
    int32_t advance;  // the pen's move in device pixels: the slot's rounded horizontal advance
};

// Bytes of one row of a record's bits.
int32_t GlyphRowBytes(const FENNIK_BITMAP_FONT& glyph);

// The cache key: every field at its full width, little-endian, so two renderings never
// share a key (a ratio of 100 and one of 356 once did).
constexpr size_t kGlyphKeySize = 32;
struct FennikGlyphKeyFields {
    uint32_t character;
    int32_t pixelHeight;
    int32_t pixelWidth;
    uint8_t italic;
    uint16_t rotation;
    uint8_t bold;
    uint8_t outline;
    int32_t kind;  // fitting: table width minus base width in device pixels, or 0
    uint16_t widthRatio;
    int32_t currentFace;
    int8_t familySlot;  // -1 none
    int32_t scale;      // the fitting's horizontal scale, 16.16 (0x10000 none)
};
void PackGlyphKey(const FennikGlyphKeyFields& fields, uint8_t* key);

class Font_MEMIDHash {
public:
    static constexpr int kBucketCount = 512;
    static constexpr int32_t kBudget = 0x100000;

    struct Entry {
        uint8_t key[kGlyphKeySize];
        FENNIK_BITMAP_FONT* record;
        Entry* bucketPrev;
        Entry* bucketNext;
        Entry* agePrev;
        Entry* ageNext;
    };

    Font_MEMIDHash();
    ~Font_MEMIDHash();
    Font_MEMIDHash(const Font_MEMIDHash&) = delete;
    Font_MEMIDHash& operator=(const Font_MEMIDHash&) = delete;
    bool valid() const { return buckets != nullptr; }

    void init_MEMIDHash();
    void reset_MEMIDHash();
    static int hash_MEMIDHash(const uint8_t* key);
    Entry* find_MEMIDHash(const uint8_t* key, int* bucket) const;
    FENNIK_BITMAP_FONT* lookup_MEMIDHash(const uint8_t* key) const;
    // The bucket index, or -1 when no entry could be had (the record stays the caller's).
    int add_MEMIDHash(const uint8_t* key, FENNIK_BITMAP_FONT* record);
    // false when the cache was empty.
    bool delete_FirstMEMIDHash();
    void free_MIDHashBucket(Entry* entry);
    void free_MEMIDHash();

    // A block within the budget, evicting the oldest glyphs for room; null once the cache is
    // empty and the request still does not fit or the font pool has nothing.
    void* CacheMalloc(size_t n);
    void CacheFree(void* block, size_t n);
    // Frees a record made by MakeFennikBitmap that is not in the cache.
    void FreeRecord(FENNIK_BITMAP_FONT* record);

    int32_t bucketCount = kBucketCount;
    int32_t entryCount = 0;
    Entry** buckets = nullptr;
    int32_t bytesUsed = 0;
    Entry* oldest = nullptr;
    Entry* newest = nullptr;
};

// Tab, line feed, carriage return and U+00A0 give 1 (skipped by measuring and drawing),
// U+E5E5 gives 2 (skipped by drawing), anything else 0.
int IsSkipDrawChar(uint32_t c);

struct TqPointI {
    int32_t x;
    int32_t y;
};
// Turns `point` around `centre` by `degrees`, truncating toward zero.
void fontrotatePoint(TqPointI centre, TqPointI& point, int degrees);

// Copies `rows` rows of `rowBytes` from source rows `pitch` bytes apart (negative: the
// bitmap runs upwards) into consecutive destination rows.
void copy_image_bytealign(uint8_t* destination, const uint8_t* source, int32_t rowBytes, int32_t rows, int32_t pitch);
