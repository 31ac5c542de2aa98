#pragma once

#include <string>

#include "kwd/base/string.h"
#include "kwd/result.h"

namespace Vexel {

// Writes `bytes` as the file at `path` whole: into "<path>.part", put on storage, then moved
// over `path`. On failure neither a part file nor a half file stays (an older file stays).
Kwd::result WriteFileWhole(const Kwd::Base::String& path, const std::string& bytes);

}  // namespace Vexel
