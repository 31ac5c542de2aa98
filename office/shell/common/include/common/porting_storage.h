// What the engine asks of its platform for the files that must survive a power cut: the
// bytes written to a file, and a rename into a folder, put on the storage. Each platform's
// back end supplies them beside the files of common/porting.h.
#pragma once

#include "common/porting.h"

extern "C" {

// The file's written bytes on the storage: 0, or -1 on failure.
int BFsync(BFileObject* file);
// The folder that names `path` (a rename into it) on the storage: 0, or -1 on failure.
int BSyncFolderOf(const char* path);
// The permission bits of `model` given to `path`, a new file about to replace it by a rename:
// 0 (also when `model` is not there, or the files carry none), or -1 on failure.
int BKeepAccessOf(const char* path, const char* model);
// 1 when the two paths reach one file, through a link or another spelling; else 0.
int BSameFile(const char* a, const char* b);

}  // extern "C"
