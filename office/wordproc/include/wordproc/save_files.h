// The files a filter's save makes beside its target: the temporary the new file is written
// into (a free name, removed however the save ends short of its rename), the byte copy of an
// unchanged document, and the engine's working folder its streams go through first.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "ebase/bstring.h"

class FennikDoc;

namespace save_files {

// The source file's bytes into `temporary`, synced, then renamed over the target with its
// permission bits; the temporary is removed on any failure and the target keeps its bytes.
// 1 when copied, else 0.
int copyOrgFile(const std::string& source, const std::string& temporary, const std::string& target);

// The engine's temporary folder, ending in "/" (just "/" when it has none).
std::string WorkFolder();

// Removes a save's temporary file however the save ends short of its rename, an engine
// error's unwinding included (one that escapes past the save's frame runs no catch branch).
// Its path is made before the save begins, and the removal asks the heap for nothing: with
// the heap refusing every request nothing is left behind.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(std::string path) : path_(std::move(path)) {}
    ~TemporaryFileGuard();
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;
    const std::string& path() const { return path_; }
    // The save made no file of that name, or its rename took it: a file of that name is
    // not the save's.
    void release() { kept_ = true; }

private:
    std::string path_;
    bool kept_ = false;
};

// The save of a document its modified flag says unchanged, when it needs no writer: onto its
// own file (reached any way) nothing is written; one opened from a file of type `ownType` is
// copied byte for byte through `guard`'s temporary (the error word 1, or `failCode`).
// True when handled, `result` then the save's answer; false when the writer must run.
bool SaveUnchanged(FennikDoc& doc, const std::string& target, int32_t ownType, int32_t failCode,
                   TemporaryFileGuard& guard, int& result);

// A filter's save of `doc` to `target`: a free temporary beside the target, the unchanged
// shortcut (SaveUnchanged, `ownType` its file type), what a page-by-page open has not read
// yet read first, then `write`, which makes the file in the guard's temporary and puts it in
// the target's place (releasing the guard) and answers 1, or 0 with the target as it was.
// The error word: 1 when saved; -17 (or the code the writer set) when not; -1 for a failed
// step before the writer or an engine error, which goes on outwards (the save state then
// FennikDoc::kSaveEnded). 1 when the target holds the document, else 0.
int RunSave(FennikDoc& doc, const BString& target, int32_t ownType,
            const std::function<int(TemporaryFileGuard& guard)>& write);

}  // namespace save_files
