// The engine's files that must survive a power cut: their bytes, then the rename that puts
// them in place, on the storage before the caller counts them written.
#pragma once

#include "ebase/tq_file.h"

extern "C" {

// The handle's written bytes on the storage: 0, or -1 (also for a handle onto a copy).
int TqFileSync(TqFILE* handle);
// A rename into the folder of `path` on the storage: 0, or -1.
int TqSyncFolderOf(const char* path);
// `temporary`, written and synced, renamed over `target` with the target's permission bits,
// and the rename put on the storage: 0, or -1 with the target as it was.
int TqReplaceFile(const char* temporary, const char* target);

}  // extern "C"
