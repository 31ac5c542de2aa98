// The files the font caches keep their memory in between runs: a 64-byte header of eight
// 8-byte cells (a value little-endian, zeros up to byte 5, then CR LF) and the cache's block.
#pragma once

#include <cstddef>
#include <cstdint>

class palCFile;

// 0 glyph, 1 bitmap, 3 advance, 4 unhinted glyph cache.
enum EFT_FONT_CACHE_TYPE : int32_t {
    kFtCacheGlyph = 0,
    kFtCacheBitmap = 1,
    kFtCacheAdvance = 3,
    kFtCacheUnhinted = 4,
};

namespace ftcachefile {
constexpr size_t kHeaderBytes = 64;
constexpr size_t kCellBytes = 8;
// The name of a cache type's file, or null.
const char* FileName(EFT_FONT_CACHE_TYPE type);
// A cell's value, or false when its shape is not a cell's.
bool ReadCell(const uint8_t* cell, uint32_t length, uint32_t* value);
}  // namespace ftcachefile

class ftCacheFileHandler {
public:
    ~ftCacheFileHandler() { CloseFile(); }

    // Mode 0 "rb+", 1 "wb+", 2 "ab+"; answers 1 when opened.
    int OpenFile(int mode, EFT_FONT_CACHE_TYPE type);
    void CloseFile();
    // The file opens for reading and holds at least one byte.
    int IsFileExist(EFT_FONT_CACHE_TYPE type);
    int InitCacheFile(EFT_FONT_CACHE_TYPE type);
    int RemoveCacheFile(EFT_FONT_CACHE_TYPE type);
    // One header cell holding the low `length` bytes of `value`; result words.
    uint32_t SetMemberData(uint32_t value, uint32_t length);
    uint32_t SetCacheData(const void* block, uint32_t length);
    // `length` bytes of the open file: from its start, or its last ones when `fromEnd`.
    uint32_t GetData(EFT_FONT_CACHE_TYPE type, void* buffer, uint32_t length, bool fromEnd);

    // A cell {value, length} and what a cache writes: its cells, then its block. A file that
    // cannot be written whole is removed; answers whether it was.
    struct Cell {
        uint32_t value;
        uint32_t length;
    };
    bool WriteCacheFile(EFT_FONT_CACHE_TYPE type, const Cell* cells, int count, const void* block, uint32_t bytes);
    // The values of the file's first `count` cells of the given lengths; false when the file is
    // missing, short or a cell is not one. The file stays open for the block.
    bool ReadCells(EFT_FONT_CACHE_TYPE type, const uint32_t* lengths, int count, uint32_t* values);

private:
    palCFile* file_ = nullptr;
};
