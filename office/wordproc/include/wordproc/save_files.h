// The files a filter's save makes beside its target: the temporary the new file is written
// into (a free name, removed however the save ends short of its rename), the byte copy of an
// unchanged document, and the engine's working folder its streams go through first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "ebase/bstring.h"
#include "ebase/tq_save_temporary.h"

class FennikDoc;

namespace save_files {

// How a byte copy of a file ended.
enum class CopyResult {
    kCopied,
    kNoSource,     // the source cannot be opened
    kNoTemporary,  // the temporary cannot be made
    kNoMemory,
    kFailed,  // a read, a write, the sync or the rename failed
};

// The source file's bytes into `temporary`, synced, then renamed over the target with its
// permission bits. The copy is whole only at the source's size: a read that fails part way
// fails the copy. The temporary is removed on any failure and the target keeps its bytes.
CopyResult copyOrgFile(const std::string& source, const std::string& temporary, const std::string& target);

// The engine's temporary folder, ending in "/" (just "/" when it has none).
std::string WorkFolder();

// A filter's own byte copy of an unchanged document into the temporary `guard` and over the
// target, setting the error word itself: 1 when copied (the guard then placed), else 0.
using CopyUnchanged = std::function<int(TqSaveTemporary& guard)>;

// The save of a document its modified flag says unchanged, when it needs no writer: onto its
// own file (reached any way) nothing is written; one opened from a file of type `ownType` is
// copied byte for byte through the temporary `guard` by `copy` when given, else by
// copyOrgFile (the error word 1, or `failCode`). True when handled, `result` then the save's
// answer; false when the writer must run.
bool SaveUnchanged(FennikDoc& doc, const std::string& target, int32_t ownType, int32_t failCode, TqSaveTemporary& guard,
                   int& result, const CopyUnchanged& copy = nullptr);

// A filter's save of `doc` to `target`: a free temporary beside the target, the unchanged
// shortcut (SaveUnchanged, `ownType` its file type), what a page-by-page open has not read
// yet read first (an unchanged document copied by `copy` when given), then `write`, which makes the file in the
// temporary `guard` and puts it in the target's place (marking it placed) and answers 1, or 0 with the target as it
// was. A document written so is the target's from then on: its path the target, its type `ownType`. The error word: 1
// when saved; -17 (or the code the writer set) when not; -1 for a failed step before the writer or an engine error,
// which goes on outwards (the save state then FennikDoc::kSaveEnded). 1 when the target holds the document, else 0.
int RunSave(FennikDoc& doc, const BString& target, int32_t ownType,
            const std::function<int(TqSaveTemporary& guard)>& write, const CopyUnchanged& copy = nullptr);

}  // namespace save_files
