#pragma once

#include <string>

#include "kwd/base/string.h"
#include "kwd/result.h"

namespace Vexel {

// The platform moves a file onto a free name only, so a file is replaced in two named
// steps: the new bytes, on storage as "<path>.part", are first named "<path>.new" (whole
// from then on); the former file goes and "<path>.new" takes its name. A cut or failure at
// any step leaves the former file at `path`, or the new one whole at `path` or at
// "<path>.new"; `SettleWholeFile` finishes such a replace, and every reader calls it first.

// Writes `bytes` as the file at `path` whole. On failure no part file stays.
Kwd::result WriteFileWhole(const Kwd::Base::String& path, const std::string& bytes);

// Gives a part file, written and on storage, the name `path` in place of a file of that
// name; the part file is gone either way.
Kwd::result MovePartOnto(const Kwd::Base::String& part, const Kwd::Base::String& path);

// Copies `source` to a new file `destination` whole (E_FILE_ALREADY_EXIST when it exists):
// through "<destination>.part", put on storage, then moved onto the free name.
Kwd::result CopyFileWhole(const Kwd::Base::String& source, const Kwd::Base::String& destination);

// Puts a whole "<path>.new" left by an unfinished replace in the place of `path`.
Kwd::result SettleWholeFile(const Kwd::Base::String& path);

// Whether `path` names a file once an unfinished replace of it is settled.
bool WholeFileExists(const Kwd::Base::String& path);

// Removes `path` and what an unfinished replace of it left.
void RemoveWholeFile(const Kwd::Base::String& path);

}  // namespace Vexel
