// The porting functions through which the engine reaches its platform: memory, files,
// directories and paths, the clock, code pages and the trace output. Each platform supplies
// one back end; the engine never calls the platform otherwise.
#pragma once

#include <cstdarg>
#include <cstdint>

extern "C" {

// Platform heap memory. Sizes of 0 or below give null; freeing null does nothing.
void* BMalloc(int size);
void BFree(void* block);
// The blocks of the engine's pools, large blocks and fixed regions.
void* BMallocEx(int size);
void BFreeEx(void* block);
// Resizes a block from BMallocEx, keeping its contents; null (the old block kept) on refusal.
void* BRealloc(void* block, int size);
void* BFileMapMalloc(int size);
void BFileMapFree(void* block);
void* BMmemmove(void* destination, const void* source, int length);

// The bytes the engine may use for its memory.
int BGetAvailableMemSize();

// Milliseconds of the platform clock; wraps around at 2^32.
uint32_t BGetTickCount();
// Milliseconds elapsed since `tick`.
int BGetElapsedTime(uint32_t tick);

// The engine's trace output.
void BTrace(const char* message);
// The engine's other traces are dropped on this platform.
void BThreadTraceUI(const char* format, ...);
void TqTrace(const char* format, ...);
void BErrorTrace(const char* format, ...);
void BChronometryTrace(const char* format, ...);
void BMemoryTrace(const char* format, ...);
void BActionTrace(const char* format, ...);
// Formats into `buffer`, as sprintf does; a format that stores through an argument ("%n")
// writes nothing and answers -1.
int TqSprintf(char* buffer, const char* format, ...);
int TqVsprintf(char* buffer, const char* format, va_list arguments);

// Files. A handle is the platform's file object; modes are C-style ("rb", "wb+", ...).
typedef struct BFileObject BFileObject;
// Null when the file cannot be opened.
BFileObject* BFopen(const char* path, const char* mode);
// 0 on success; the object is gone either way.
int BFclose(BFileObject* file);
// Bytes transferred (size x count at most), not items.
int BFread(void* buffer, int size, int count, BFileObject* file);
int BFwrite(const void* data, int size, int count, BFileObject* file);
// Origin 0 start, 1 current, 2 end; 0 or -1.
int BFseek(BFileObject* file, int offset, int origin);
// The position, -1 on failure (and past what an int holds).
int BFtell(BFileObject* file);
// BFseek and BFtell over 64-bit positions, for files past 2 GiB; a back end whose files
// cannot reach a position refuses it (-1).
int BFseekEx(BFileObject* file, int64_t offset, int origin);
int64_t BFtellEx(BFileObject* file);
// One byte read and answered; -1 at the end or on failure.
int BFgetc(BFileObject* file);
// The bytes written: 1, or 0 on failure.
int BFputc(int character, BFileObject* file);
// Pushing a byte back is not offered: 0.
int Bungetc(int character, BFileObject* file);
// Whether a file handle of value 0 is valid: never on this platform.
int BUseZeroFileID();

// File information: size and modification time (seconds since 1970), 0 and 0 when the
// file cannot be read; the result is 1 when it could.
int BGetFileInfo(const char* path, int* size, int* time);
// As BGetFileInfo, plus attribute bits 1 read-only, 2 directory, 4 hidden, 8 system.
int BGetFileInfoEx(const char* path, int* size, int* time, int* attributes);
// Sets the access and modification times; positive on success.
int BSetFileTime(const char* path, int accessTime, int modificationTime);
// 0 on success, -1 on failure.
int BRemove(const char* path);
// A file renamed onto a taken name replaces the file there (the engine writes a file whole
// beside the old one and renames it over it); a failed rename leaves both as they were.
int BRename(const char* from, const char* to);
int BFileExist(const char* path);
// Non-zero when the directory exists afterwards / was removed with its contents.
int BMakeDirectory(const char* path);
int BDeleteDirectory(const char* path);

// Configured paths; null when the platform has none.
const char* BGetTempPath();
const char* BGetBookmarkPath();
const char* BGetBookclipPath();
const char* BGetBookclipTempPath();
const char* BGetClipboardDirectory();
const char* BGetFontFilePath();
const char* BGetFontFilePath2();
const char* BGetFontFilePath3();
const char* BGetPDFFontFilePath();
const char* BGetDefaultPDFFontFilePath();
char* BGetDocPassword();
// Built-in font data: none on this platform.
char* BGetFontDataAddress();
int BGetFontDataSize();
// No character maps, no NAND data, no blank image, no screen buffer, no device record.
char* BGetCMapDataAddress();
int BGetCMapDataSize();
int BReadNandData(void* buffer, int offset, int size);
const char* BGetBlankImagePath();
void* BGetScreenBuffer();
int OEM_GetDeviceInfoEx(int kind, void* out, int size);
// Writes the system font's name (empty on this platform) into `name`.
void BGetSystemFont(char* name);
// A UI resource text by id into `destination` (size in bytes); its length in characters.
int BGetResString(int id, uint16_t* destination, int size);

// The current UTC date and time; null pointers are skipped. 1 on success.
int BGetSystemTime(int* year, int* month, int* day, int* weekday, int* hour, int* minute, int* second);

// Code pages: 65001 is UTF-8; others go to the code-set converter. The units or bytes
// written (at most `capacity`), 0 when the code page has no converter.
int BMultiByteToWideChar(int codePage, const char* bytes, int length, uint16_t* out, int capacity);
int BWideCharToMultiByte(int codePage, const uint16_t* units, int count, char* out, int size);

// The converter's charset of a code page: 950 BIG5 (4), 51949 KS_C_5601 (40), 54936 GB2312 (15),
// 65001 UTF-8 (51); any other page the locale's charset, 0 when that cannot be told.
int ConvertToSysCodeSet(int codePage);
// `size` bytes of `source` (-1: up to its zero byte) from the locale's charset, or from UTF-8,
// into at most `capacity` UTF-16 units: the units written, whole characters only, and a zero
// unit after them when there is room; 0 on failure.
int BConvertToUnicode(const char* source, int size, uint16_t* destination, int capacity);
int BConvertUTF8ToUnicode(const char* source, int size, uint16_t* destination, int capacity);
// `size` units of `source` (-1: up to its zero unit) into at most `capacity` bytes of the
// locale's charset: the bytes written, whole characters only, then a zero byte when there is
// room; 0 on failure.
int BConvertToMultiByte(const uint16_t* source, int size, char* destination, int capacity);

// The platform's object of the engine's window, or null.
void* BGetKDWHandle();

}  // extern "C"
