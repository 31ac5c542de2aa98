// The file screens' access to zip archives over the engine's zip layer: open an archive (a
// protocol path, or bytes in memory), count and describe its items, extract one to a folder
// or into memory. An item whose name is absolute or climbs out with ".." is never extracted,
// and a failed extraction leaves nothing behind.
#pragma once

#include <cstdint>

#include "ebase/TqCeZip.h"

// Status words.
constexpr int kDvZipOk = 0;
constexpr int kDvZipNoSuchItem = 0x500;
constexpr int kDvZipBadArguments = 0x10000;
// The item could not be read or written (corrupt data, a wrong password, the storage).
constexpr int kDvZipFailed = 0x400;
// The item's name would lead outside the target folder.
constexpr int kDvZipUnsafeName = 0x700;

struct dvZipArchive;
// Hears the percentage of the item's size written so far.
using dvZipProgress = void (*)(int percent);

// Null when the archive is missing or not a zip archive. `base` is the folder that
// extractions without a target folder go to ("" when null).
dvZipArchive* dvZipFileOpen(const char* path, const char* password, const char* base);
// The bytes must outlive the handle.
dvZipArchive* dvZipMemoryOpen(const void* buffer, int length, const char* password);
int dvZipClose(dvZipArchive* zip);

int dvZipGetCount(dvZipArchive* zip);
// 0 for an index outside the items (the entry then holds the count in its index); else 1.
int dvZipGetItemAttribute(dvZipArchive* zip, ZIPENTRY* entry, int index);
// `name` holds kZipNameLength bytes; untouched and 0 for an index outside the items.
int dvZipGetItemName(dvZipArchive* zip, char* name, int index);
int dvZipGetItemSize(dvZipArchive* zip, int index);

// Whether an item of this name may be extracted below its folder: the layer's rule, and a
// whole name (one filling its field may be the cut head of a longer one, naming another).
int dvZipNameStaysInside(const char* name);
// Extracts the item to target folder + "/" + its name, making the folders on the way; a
// null or empty target folder means the base folder given at the open.
int dvZipExtractFile(dvZipArchive* zip, int index, dvZipProgress progress, const char* targetFolder);
// Into buffer, which holds the item's uncompressed size.
int dvZipExtractMemory(const char* password, dvZipArchive* zip, int index, void* buffer);
