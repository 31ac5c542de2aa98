// The records the file screens pass around: an entry of a folder listing, and the items of
// the file operator's copy, delete and search work.
#pragma once

#include <cstdint>

// The character set the file screens show names in, and the name of a listing's up entry.
constexpr int kDvaCodePage = 70;
constexpr const char* kDvaUpName = "..";

// Bits of an entry's attribute word; its low byte is the file type (EDVA_FILE_TYPE).
constexpr uint32_t kDvaTypeMask = 0xFF;
constexpr uint32_t kDvaReadOnly = 0x100;
constexpr uint32_t kDvaFolder = 0x10000;
constexpr uint32_t kDvaUpEntry = 0x20000;

// The bytes of a path the file screens build: folder, separator, name and terminator.
constexpr int kDvaPathLength = 1024;
constexpr int kDvaNameLength = 768;
constexpr int kDvaExtensionLength = 8;

struct _tagDVA_FILEINFO {
    char name[kDvaNameLength];
    uint32_t attribute;
    uint32_t size;
    uint32_t time;
    // "." and up to 5 characters; empty when the name has none.
    char extension[kDvaExtensionLength];
};

inline bool IsDvaFolder(const _tagDVA_FILEINFO& entry) { return (entry.attribute & kDvaFolder) != 0; }
inline bool IsDvaUpEntry(const _tagDVA_FILEINFO& entry) { return (entry.attribute & kDvaUpEntry) != 0; }
inline int DvaFileType(const _tagDVA_FILEINFO& entry) { return static_cast<int>(entry.attribute & kDvaTypeMask); }

// Source path and destination folder are component-heap strings (FreeCopyItem frees them).
struct _tagDVA_COPYITEM {
    char* source;
    char* destination;
    _tagDVA_FILEINFO info;
    uint8_t overwrite;  // 1: the existing target is replaced
};

struct _tagDVA_DELETEITEM {
    char* path;
    _tagDVA_FILEINFO info;
};

struct _tagDVA_SEARCHRESULT {
    char path[kDvaPathLength];
    _tagDVA_FILEINFO info;
};
