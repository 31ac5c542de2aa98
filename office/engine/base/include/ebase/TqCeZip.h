// The engine's zip archives: create and add, or open from a path or from memory, list and
// extract. Results are 1 for success and 0 for failure unless said otherwise. Entries are
// only ever extracted inside their target folder, and an entry whose data does not match
// its declared size or checksum (a wrong password among them) fails and leaves no file.
#pragma once

#include <cstdint>

constexpr int kZipNameLength = 260;
// The attribute bit of an entry that is a folder.
constexpr uint32_t kZipFolderAttribute = 0x10;

struct ZIPENTRY {
    int32_t index;  // for entry -1: the number of entries
    char name[kZipNameLength];
    uint32_t attributes;  // 0x10 directory, 0x20 archive, 2 hidden, 1 read-only, 4 system
    int32_t dosDate;
    int32_t dosTime;
    int32_t compressedSize;
    int32_t uncompressedSize;
};

struct TqZipArchive;
using TqZipProgress = void (*)(int);

// An archive's bytes as their holder reads them, so that an archive is read block by block
// where it lies rather than held whole: `read` copies up to `count` bytes from `offset`
// into buffer and answers how many it copied, or -1 when the read failed.
struct TqZipSource {
    void* opaque;
    int (*read)(void* opaque, int64_t offset, void* buffer, int count);
    int64_t size;
};

// Takes each inflated chunk of an entry (at most kZipChunk bytes) as it comes; 0 stops the
// extraction, which then fails.
using TqZipSink = int (*)(void* opaque, const void* data, int count);
constexpr int kZipChunk = 16384;

extern "C" {

// A new archive at path for writing; the progress callback hears the number of entries
// added after each one.
TqZipArchive* TqZipCreate(const char* path, TqZipProgress progress);
// Adds the file at filePath under the name left after dropping strlen(basePath) leading
// characters; 0 when filePath is not longer than basePath or cannot be read.
int TqZipAdd(TqZipArchive* zip, const char* basePath, const char* filePath);
// Adds the file at filePath under entryName, whatever the file is called.
int TqZipAddAs(TqZipArchive* zip, const char* entryName, const char* filePath);
// Adds `size` bytes at data under entryName.
int TqZipAddMemory(TqZipArchive* zip, const char* entryName, const void* data, int size);
// Finishes or closes the archive; the library's result (0 success).
int TqZipClose(TqZipArchive* zip);

// The archive in `length` bytes at buffer, which must outlive the handle.
TqZipArchive* TqZipMemoryOpen(const void* buffer, int length, const char* password);
TqZipArchive* TqZipFileOpen(const char* path, const char* password, TqZipProgress progress);
// The archive `source` reads; the source's holder must outlive the handle.
TqZipArchive* TqZipSourceOpen(const TqZipSource* source, const char* password);

int TqZipGetCount(TqZipArchive* zip);
// Whether an entry name stays inside the folder it is extracted to: relative, without ".."
// components and without backslashes or drive colons that another reader might obey.
int TqZipNameStaysInside(const char* name);
// The bytes of the archive as opened (the memory's length, the file's size); 0 without one.
// No entry's compressed data can be longer.
int64_t TqZipGetArchiveSize(TqZipArchive* zip);
int TqZipGetItemAttribute(TqZipArchive* zip, ZIPENTRY* entry, int index);
// Copies the name into destination (room for kZipNameLength bytes).
int TqZipGetItemName(TqZipArchive* zip, char* destination, int index);
int TqZipGetItemSize(TqZipArchive* zip, int index);

// Extracts to the path the entry's name gives, inside the working folder; folders on the
// way are made. Absolute names and names with ".." are refused.
int TqZipExtractFile(const char* password, TqZipArchive* zip, int index);
// Into buffer, which must hold the entry's uncompressed size.
int TqZipExtractMemory(const char* password, TqZipArchive* zip, int index, void* buffer);
// Hands the entry's data to `sink` chunk by chunk as it is inflated, whatever its size; 1
// only when every byte of its declared size came with a good checksum and `sink` took each.
int TqZipExtractStream(const char* password, TqZipArchive* zip, int index, TqZipSink sink, void* opaque);
// Into path (a buffer of kZipNameLength bytes), to which the last component of the entry's
// name is appended when nameFlag is set; the full destination is copied back into path.
int TqZipExtractUserFile(const char* password, TqZipArchive* zip, int index, char* path, int nameFlag);

}  // extern "C"
