#pragma once

#include <string>

#include "kwd/base/string.h"
#include "kwd/result.h"

namespace Vexel {

// Writes `bytes` as the file at `path` whole: into "<path>.part", put on storage, then moved
// over `path`. On failure neither a part file nor a half file stays (the older file stays,
// unless the failure came between dropping it and naming the new one).
Kwd::result WriteFileWhole(const Kwd::Base::String& path, const std::string& bytes);

// Gives a written part file the name `path`, in place of a file of that name; the part file
// is gone either way.
Kwd::result MovePartOnto(const Kwd::Base::String& part, const Kwd::Base::String& path);

}  // namespace Vexel
