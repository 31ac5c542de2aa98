#pragma once

#include <string>

#include "kwd/host/device.h"

// What every Io class does with a platform path and a host error.
namespace Kwd::Io {

result ErrnoToResult(int error);
// E_STORAGE_FULL when `growth` more bytes would take the path's root past its quota.
result CheckQuota(const Host::ResolvedPath& path, long long growth);

}  // namespace Kwd::Io
