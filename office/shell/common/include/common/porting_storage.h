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

}  // extern "C"
