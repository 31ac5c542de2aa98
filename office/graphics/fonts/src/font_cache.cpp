#include <cmath>
#include <cstring>

#include "fennik_ftsystem.h"
#include "fonts/glyph_cache.h"
#include "ebase/tq_math.h"

int32_t GlyphRowBytes(const FENNIK_BITMAP_FONT& glyph)
{
    // A sub-pixel bitmap's width already counts the three samples of each pixel.
    return glyph.pixelMode == FT_PIXEL_MODE_MONO ? (glyph.width + 7) / 8 : glyph.width;
}

void PackGlyphKey(const FennikGlyphKeyFields& f, uint8_t* key)
{
    uint8_t* at = key;
    auto put = [&at](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            *at++ = static_cast<uint8_t>(v >> (8 * i));
        }
    };
    put(f.character, 4);
    put(static_cast<uint32_t>(f.pixelHeight), 4);
    put(static_cast<uint32_t>(f.pixelWidth), 4);
    put(f.italic, 1);
    put(f.rotation, 2);
    put(f.bold, 1);
    put(f.outline, 1);
    put(static_cast<uint32_t>(f.kind), 4);
    put(f.widthRatio, 2);
    put(static_cast<uint32_t>(f.currentFace), 4);
    put(static_cast<uint8_t>(f.familySlot), 1);
    put(static_cast<uint32_t>(f.scale), 4);
}

Font_MEMIDHash::Font_MEMIDHash()
{
    buckets = static_cast<Entry**>(TqFontSysMalloc(sizeof(Entry*) * kBucketCount));
    init_MEMIDHash();
}

Font_MEMIDHash::~Font_MEMIDHash()
{
    free_MEMIDHash();
    TqFontSysFree(buckets);
}

void Font_MEMIDHash::init_MEMIDHash()
{
    if (buckets != nullptr) {
        std::memset(buckets, 0, sizeof(Entry*) * kBucketCount);
    }
    entryCount = 0;
    bytesUsed = 0;
    oldest = nullptr;
    newest = nullptr;
}

void Font_MEMIDHash::reset_MEMIDHash()
{
    free_MEMIDHash();
    init_MEMIDHash();
}

int Font_MEMIDHash::hash_MEMIDHash(const uint8_t* key)
{
    uint32_t h = 0;
    for (size_t i = 0; i < kGlyphKeySize; ++i) {
        h = h * 17 + key[i];
    }
    return static_cast<int>(h % kBucketCount);
}

Font_MEMIDHash::Entry* Font_MEMIDHash::find_MEMIDHash(const uint8_t* key, int* bucket) const
{
    int b = hash_MEMIDHash(key);
    if (bucket != nullptr) {
        *bucket = b;
    }
    if (buckets == nullptr) {
        return nullptr;
    }
    for (Entry* e = buckets[b]; e != nullptr; e = e->bucketNext) {
        if (std::memcmp(e->key, key, kGlyphKeySize) == 0) {
            return e;
        }
    }
    return nullptr;
}

FENNIK_BITMAP_FONT* Font_MEMIDHash::lookup_MEMIDHash(const uint8_t* key) const
{
    if (entryCount == 0) {
        return nullptr;
    }
    Entry* e = find_MEMIDHash(key, nullptr);
    return e != nullptr ? e->record : nullptr;
}

int Font_MEMIDHash::add_MEMIDHash(const uint8_t* key, FENNIK_BITMAP_FONT* record)
{
    if (buckets == nullptr) {
        return -1;
    }
    auto* e = static_cast<Entry*>(CacheMalloc(sizeof(Entry)));
    if (e == nullptr) {
        return -1;
    }
    int b = hash_MEMIDHash(key);
    std::memcpy(e->key, key, kGlyphKeySize);
    e->record = record;
    e->bucketPrev = nullptr;
    e->bucketNext = buckets[b];
    if (buckets[b] != nullptr) {
        buckets[b]->bucketPrev = e;
    }
    buckets[b] = e;
    e->agePrev = newest;
    e->ageNext = nullptr;
    if (newest != nullptr) {
        newest->ageNext = e;
    } else {
        oldest = e;
    }
    newest = e;
    ++entryCount;
    return b;
}

bool Font_MEMIDHash::delete_FirstMEMIDHash()
{
    Entry* e = oldest;
    if (e == nullptr) {
        return false;
    }
    oldest = e->ageNext;
    if (oldest != nullptr) {
        oldest->agePrev = nullptr;
    } else {
        newest = nullptr;
    }
    if (e->bucketPrev != nullptr) {
        e->bucketPrev->bucketNext = e->bucketNext;
    } else {
        buckets[hash_MEMIDHash(e->key)] = e->bucketNext;
    }
    if (e->bucketNext != nullptr) {
        e->bucketNext->bucketPrev = e->bucketPrev;
    }
    free_MIDHashBucket(e);
    return true;
}

void Font_MEMIDHash::FreeRecord(FENNIK_BITMAP_FONT* record)
{
    if (record == nullptr) {
        return;
    }
    if (record->bits != nullptr) {
        CacheFree(record->bits, static_cast<size_t>(GlyphRowBytes(*record)) * record->rows);
    }
    CacheFree(record, sizeof(FENNIK_BITMAP_FONT));
}

void Font_MEMIDHash::free_MIDHashBucket(Entry* entry)
{
    FreeRecord(entry->record);
    CacheFree(entry, sizeof(Entry));
    --entryCount;
}

void Font_MEMIDHash::free_MEMIDHash()
{
    while (delete_FirstMEMIDHash()) {
    }
    entryCount = 0;
}

void* Font_MEMIDHash::CacheMalloc(size_t n)
{
    if (n > static_cast<size_t>(kBudget)) {
        return nullptr;
    }
    while (bytesUsed + static_cast<int64_t>(n) > kBudget) {
        if (!delete_FirstMEMIDHash()) {
            return nullptr;
        }
    }
    void* block = nullptr;
    while ((block = TqFontPoolTryMalloc(static_cast<int>(n))) == nullptr) {
        if (!delete_FirstMEMIDHash()) {
            return nullptr;
        }
    }
    bytesUsed += static_cast<int32_t>(n);
    return block;
}

void Font_MEMIDHash::CacheFree(void* block, size_t n)
{
    bytesUsed -= static_cast<int32_t>(n);
    TqFontSysFree(block);
}

int IsSkipDrawChar(uint32_t c)
{
    switch (c & 0xFFFF) {
        case 9:
        case 10:
        case 13:
        case 160: return 1;
        case 0xE5E5: return 2;
        default: return 0;
    }
}

void fontrotatePoint(TqPointI centre, TqPointI& point, int degrees)
{
    double dx = point.x - centre.x;
    double dy = point.y - centre.y;
    float a = static_cast<float>(degrees) * 0.017453292f;
    double c = TqCos(a);
    double s = TqSin(a);
    point.x = centre.x + static_cast<int32_t>(std::trunc(dx * c - dy * s));
    point.y = centre.y + static_cast<int32_t>(std::trunc(dy * c + dx * s));
}

void copy_image_bytealign(uint8_t* destination, const uint8_t* source, int32_t rowBytes, int32_t rows, int32_t pitch)
{
    for (int32_t r = 0; r < rows; ++r) {
        std::memcpy(destination + static_cast<size_t>(r) * rowBytes, source + static_cast<ptrdiff_t>(r) * pitch,
                    static_cast<size_t>(rowBytes));
    }
}
