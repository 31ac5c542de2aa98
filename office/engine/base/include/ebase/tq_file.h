// The engine's file layer: every file the engine opens goes through these functions, which
// sit on the porting layer's files. Its one policy is the in-memory copy of the open
// document: read once when small enough, then served to every reading open of that file.
#pragma once

#include <cstdint>

#include "common/porting.h"

// The bytes of one copy of the document, held by the file layer while it serves them and by
// every handle reading them, so that a reader keeps what it opened when the copy is dropped.
// The last holder to let go frees the record; bytes the opener handed over stay its own.
struct TqCopyBytes {
    const uint8_t* bytes;
    int32_t size;
    int32_t holders;
};

// An open file: the porting layer's file, or a read position in a document copy. Each
// handle onto a copy keeps its own position, so readers never disturb one another.
struct TqFILE {
    BFileObject* file;       // null for a handle onto a copy
    uint8_t zeroId;          // the porting layer's handle value 0 was accepted as a file
    uint8_t writesDocument;  // opened to write the document: its close drops any copy
    TqCopyBytes* copy;       // held until the close; null for a file
    int32_t copyPosition;
};

// The in-memory copy of the open document.
struct TqDocumentCopy {
    TqCopyBytes* copy = nullptr;  // null when there is no copy
    int32_t limit = 0;            // the largest document copied
    uint8_t tooLarge = 0;         // the document exceeded the limit: never tried again
};
extern TqDocumentCopy gDocumentCopy;

// The path buffer every path getter returns; valid until the next getter runs.
constexpr int kTqTempPathLength = 1024;
extern char gTempPath[kTqTempPathLength];
// 1 while the engine has created the temporary directory and not deleted it.
extern uint8_t gbMakeTmpDirectory;

// A document open starts: no copy attempt has failed yet, and copies up to `limit` bytes.
void TqResetDocumentCopy(int32_t limit);
// The opener hands over a document already in memory; the engine does not free it, so it
// must outlive the handles reading it.
void TqSetDocumentCopy(const uint8_t* buffer, int32_t size);
// The document is closed or saved over: later opens read the file, and a copy the engine
// made is freed once no handle reads it.
void TqFreeDocumentCopy();

extern "C" {

// Mode as for the porting layer ("rb", "wb+", ...); `flags` is unused. Null when the path
// is empty or the file cannot be opened.
TqFILE* TqFileOpen(const char* path, const char* mode, int flags);
int TqFileOpenEx(TqFILE* handle, const char* path, const char* mode);
int TqFileCloseEx(TqFILE* handle);
int TqFileClose(TqFILE* handle);
int TqFileRead(TqFILE* handle, void* buffer, int n);
// Bytes written, or -1 when a write onto the copy would pass its end.
int TqFileWrite(TqFILE* handle, const void* data, int n);
// Origin 0 start, 1 current, 2 end; 0, or -1 (the position unchanged).
int TqFileSeek(TqFILE* handle, int offset, int origin);
int TqFileTell(TqFILE* handle);

int TqGetFileInfo(const char* path, int* size, int* time);
int TqGetFileInfoEx(const char* path, int* size, int* time, int* attributes);
int TqSetFileTime(const char* path, int accessTime, int modificationTime);
int TqGetSystemTime(int* year, int* month, int* day, int* weekday, int* hour, int* minute, int* second);
int TqFileRemove(const char* path);
int TqFileRename(const char* from, const char* to);
int TqFileExist(const char* path);
// 1 when the two paths reach one file, through a link or another spelling; else 0.
int TqSameFile(const char* a, const char* b);
int TqMakeDirectory(const char* path);
int TqDeleteDirectory(const char* path);

}  // extern "C"
