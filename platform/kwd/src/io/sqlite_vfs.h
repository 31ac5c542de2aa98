#pragma once

// The name of an SQLite file system that passes every write, truncation and sync of the
// database's files (the journal too) through the write fault seam first, and otherwise is
// the host's own.
namespace Kwd::Io {

const char* FaultSeamVfsName();

}  // namespace Kwd::Io
