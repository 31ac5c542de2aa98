#pragma once

#include <string>

#include "kwd/host/device.h"

// The name of an SQLite file system that passes every write, truncation and sync of the
// database's files (the journal too) through the write fault seam first, and otherwise is
// the host's own. A database announced with its root grows, journal included, only within
// the root's quota: a write past it fails as the disk being full.
namespace Kwd::Io {

const char* FaultSeamVfsName();
void AnnounceDatabase(const std::string& hostPath, const Host::ResolvedPath& where);

}  // namespace Kwd::Io
