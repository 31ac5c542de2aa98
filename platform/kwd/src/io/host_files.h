#pragma once

#include <string>

#include "kwd/host/device.h"

// What every Io class does with a platform path and a host error.
namespace Kwd::Io {

result ErrnoToResult(int error);
// Resolves the two paths of a move for writing, the first failure answered.
result ResolveMove(const Base::String& oldPath, const Base::String& newPath, Host::ResolvedPath& from,
                   Host::ResolvedPath& to);
// E_STORAGE_FULL when `growth` more bytes would take the path's root past its quota.
result CheckQuota(const Host::ResolvedPath& path, long long growth);

}  // namespace Kwd::Io
