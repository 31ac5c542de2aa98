#pragma once

#include <sys/types.h>

#include <string>

#include "kwd/host/device.h"
#include "kwd/result.h"

namespace Kwd::Io {

// Replaces the file at `hostPath` with `bytes` so that a crash at any step leaves either the
// old file or the new one whole: the bytes go to a temporary file of their own beside it, reach storage,
// and the temporary file is renamed over the old one, and the rename reaches storage too.
// Each step passes the fault seam. A failure (E_STORAGE_FULL when the disk is full) leaves
// the old file as it was, unless only the folder's sync failed: the new file is then in
// place but not known to be on disk. The new file has `mode` (less the umask) from its
// creation on, so a secret is never readable by others, not even half written.
result ReplaceFileAtomically(const std::string& hostPath, const std::string& bytes, mode_t mode = 0644);
// The same for an app's file: its folders and a link in its name followed only within its
// root (what the link names is replaced, not the link).
result ReplaceFileBeneath(const Host::ResolvedPath& path, const std::string& bytes);

// Writes all the bytes through the fault seam: E_STORAGE_FULL when the disk is full, and
// never a short write taken for success. With `offset`, at that offset (one system call, the
// descriptor's own position untouched), moved past what was written, a failed write's part too.
result WriteAll(int fd, const char* bytes, std::size_t length, long long* offset = nullptr);

}  // namespace Kwd::Io
