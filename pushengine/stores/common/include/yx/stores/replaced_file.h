// A file replaced whole. The platform's rename will not move over an existing file, so a new
// version is written to "<name>.part", flushed, renamed to "<name>.new" (which therefore
// only ever holds whole bytes), and then takes the name once the old file is gone. Whoever
// reads the file first settles what a cut left: a ".new" takes the name, a ".part" goes.
#pragma once

#include <functional>
#include <memory>

#include "yx/base/abstract_file.h"
#include "yx/base/string.h"

namespace yx::stores {

struct FileReleasing {
    void operator()(YxAbstractFile* file) const
    {
        if (file)
            file->release();
    }
};
// A file object, released (and so closed) when it goes.
using FileHandle = std::unique_ptr<YxAbstractFile, FileReleasing>;

// The file object for the path; none for a null path or when none can be made.
FileHandle fileAt(const YxString& path);

YxString partialFilePath(const YxString& path);
YxString wholeFilePath(const YxString& path);

// Finishes a replacement that a cut interrupted. Out of memory when no file object can be made.
YxResult settleReplacedFile(const YxString& path);

// Writes the new version with `write` (given the open, empty file) and puts it in the old
// one's place. On a failure before the old file goes, it stays as it was and nothing of the
// new one is left; a failure of the last rename leaves the new version whole beside it, and
// the next settle puts it in place.
YxResult replaceFile(const YxString& path, const std::function<YxResult(YxAbstractFile&)>& write);

// Deletes the file and what a cut left of a replacement beside it (which a later settle would
// otherwise put in its place): success, or the first deletion's failure.
YxResult deleteReplacedFile(const YxString& path);

// A file's failure as a result: its last error, else "File error".
YxResult fileFailure(YxAbstractFile& file);

}  // namespace yx::stores
