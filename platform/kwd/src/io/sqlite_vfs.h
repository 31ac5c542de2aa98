#pragma once

#include <string>

#include "kwd/host/device.h"

// The name of an SQLite file system that passes every write, truncation and sync of the
// database's files (the journal too) through the write fault seam first, and otherwise is
// the host's own. A database announced with its root grows, journal included, only within
// the root's quota: a write past it fails as the disk being full.
namespace Kwd::Io {

const char* FaultSeamVfsName();
// `name` as given to SQLite.
void AnnounceDatabase(const std::string& name, const Host::ResolvedPath& where);
// A name for the folder of open descriptor `fd` that this file system keeps as it is,
// rather than resolving it to the folder's path, which a link swapped in could redirect.
std::string DescriptorFolderName(int fd);

// The platform's result for an SQLite result code.
result SqliteToResult(int code);

}  // namespace Kwd::Io
