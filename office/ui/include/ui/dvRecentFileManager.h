// The list of the last ten documents that finished loading, most recent first, with the zoom,
// scroll position and page each was left at: the file "VantorFileHistory.dat" (a 4-byte header,
// then records of 1,048 bytes, little-endian). Every operation opens the file, works and
// closes it; nothing is kept between calls.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/component_heap.h"

class tqVoidList;

// One document of the list, as the file holds it.
struct dvRecentFileItem : common_IHeapOpInline {
    static constexpr size_t kPathBytes = 1024;
    int32_t order = 0;  // 1 = the most recently opened
    char path[kPathBytes] = {};
    int32_t zoom = 0;
    int32_t positionX = 0;
    int32_t positionY = 0;
    int32_t page = 0;
    int32_t reserved = -1;
};

class dvRecentFileManager {
public:
    static constexpr const char* kFileName = "VantorFileHistory.dat";
    // Where the platform keeps it.
    static constexpr const char* kFilePath = "./VantorFileHistory.dat";
    static constexpr int kMaxItems = 10;
    static constexpr uint8_t kVersion = 1;
    static constexpr size_t kHeaderBytes = 4;
    static constexpr size_t kItemBytes = 1048;

    // Makes `path` the most recent document: a path already listed moves to the front with
    // its new values, an eleventh replaces the oldest. The new list is written beside the old
    // one and then takes its name, so a failed write leaves the old list whole. `unused` is
    // not stored. 1 on success, 0 on any failure.
    static int AddRecentFileItem(const char* path, int zoom, int x, int y, int page, int unused);
    // Appends the records (heap objects the caller deletes) in order 1, 2, ... up to the first
    // order number no record holds; records with an order outside 1 to 10 are dropped, and of
    // two with the same order the later. 0 when the file does not open or lists nothing.
    static int GetRecentFileList(tqVoidList* list);
    // The header's count, or -1 when the file does not open or read.
    static int GetRecentFileCount();
    // The header's 32-bit value shifted right by 8, or -1 when the file does not open.
    static int GetRecentFileVersion();
    // Removes the file: 1 on success, 0 when there was none or it stays.
    static int ClearRecentFiles();
    static int isExistFile();
    // The file holding only the header (count 0, version 1): 1 on success.
    static int createNewFile();
};
