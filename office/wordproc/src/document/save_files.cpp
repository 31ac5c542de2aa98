#include "wordproc/save_files.h"

#include <cstdint>

#include "ebase/tq_alloc.h"
#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "ebase/tq_paths.h"
#include "ebase/tq_save_temporary.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"

namespace save_files {

namespace {

constexpr int kCopyChunk = 64 * 1024;
constexpr int32_t kSaveRunning = 1;
constexpr int32_t kSaveFailedEarly = -1;
constexpr int32_t kSaveNotReplaced = -17;

}  // namespace

namespace {

// The source's size, its read position back at its start; -1 when it cannot be told.
int SourceSize(TqFILE* in)
{
    int size = -1;
    if (TqFileSeek(in, 0, 2) != 0 || (size = TqFileTell(in)) < 0 || TqFileSeek(in, 0, 0) != 0) {
        return -1;
    }
    return size;
}

// The source's bytes into `out`: whole only at the size the source had when opened, so a
// read that fails part way is a failure and never the file's end.
CopyResult CopyBytes(TqFILE* in, TqFILE* out)
{
    TqPoolBlock buffer(TqMalloc(kCopyChunk));
    if (buffer.get() == nullptr) {
        return CopyResult::kNoMemory;
    }
    int left = SourceSize(in);
    if (left < 0) {
        return CopyResult::kFailed;
    }
    while (left > 0) {
        const int want = left < kCopyChunk ? left : kCopyChunk;
        const int got = TqFileRead(in, buffer.get(), want);
        if (got <= 0 || TqFileWrite(out, buffer.get(), got) != got) {
            return CopyResult::kFailed;
        }
        left -= got;
    }
    return TqFileSync(out) == 0 ? CopyResult::kCopied : CopyResult::kFailed;
}

}  // namespace

CopyResult copyOrgFile(const std::string& source, const std::string& temporary, const std::string& target)
{
    TqFILE* in = TqFileOpen(source.c_str(), "rb", 0);
    if (in == nullptr) {
        return CopyResult::kNoSource;
    }
    TqFILE* out = TqFileOpen(temporary.c_str(), "wb", 0);
    if (out == nullptr) {
        TqFileClose(in);
        return CopyResult::kNoTemporary;
    }
    CopyResult result = CopyBytes(in, out);
    TqFileClose(in);
    if (TqFileClose(out) != 0 && result == CopyResult::kCopied) {
        result = CopyResult::kFailed;
    }
    // The target is replaced only by the rename: until it succeeds it keeps its bytes.
    if (result == CopyResult::kCopied && TqReplaceFile(temporary.c_str(), target.c_str()) != 0) {
        result = CopyResult::kFailed;
    }
    if (result != CopyResult::kCopied) {
        TqFileRemove(temporary.c_str());
    }
    return result;
}

std::string WorkFolder()
{
    const char* temporary = TqGetTempPath();
    std::string folder = temporary != nullptr ? temporary : "";
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder;
}

bool SaveUnchanged(FennikDoc& doc, const std::string& target, int32_t ownType, int32_t failCode, TqSaveTemporary& guard,
                   int& result, const CopyUnchanged& copy)
{
    if ((doc.drawFlags & FennikDoc::kModified) != 0) {
        return false;
    }
    // The same file reached another way (a link, a relative path) is as unchanged.
    if (!doc.path.isEmpty() && TqSameFile(doc.path.latin1(), target.c_str()) != 0) {
        guard.Placed();
        result = 1;
        return true;
    }
    const char* source = doc.path.latin1();
    if (doc.docType != ownType || source == nullptr || source[0] == '\0') {
        return false;
    }
    if (copy != nullptr) {
        result = copy(guard) != 0 ? 1 : 0;
        return true;
    }
    result = copyOrgFile(source, guard.name(), target) == CopyResult::kCopied ? 1 : 0;
    doc.resultCode = result != 0 ? 1 : failCode;
    if (result != 0) {
        guard.Placed();
    }
    return true;
}

namespace {

// After a save that put the document in `target`: the document is that file's, of type
// `type`. A later unchanged save copies the file it was saved to (not the one it was opened
// from, which lacks what this save wrote), and one onto it writes nothing.
void FollowSavedFile(FennikDoc& doc, const BString& target, int32_t type)
{
    doc.docType = type;
    doc.SetPathName(target);
}

}  // namespace

int RunSave(FennikDoc& doc, const BString& target, int32_t ownType,
            const std::function<int(TqSaveTemporary& guard)>& write, const CopyUnchanged& copy)
{
    FennikThreadYield(Tqcontext);
    const char* targetName = target.latin1();
    if (targetName == nullptr || targetName[0] == '\0') {
        return 0;
    }
    const std::string targetFile = targetName;
    const std::string freeTemporary = TqFreeTemporaryBeside(targetFile);
    if (freeTemporary.empty()) {
        doc.resultCode = kSaveNotReplaced;
        return 0;
    }
    TqSaveTemporary guard(freeTemporary);
    doc.resultCode = kSaveRunning;
    // An error that unwinds the save past its catch branch (the terminate of a refused request,
    // an escape) must not leave the running word, which reads as done.
    struct Ending {
        FennikDoc& doc;
        bool ended = false;
        ~Ending()
        {
            if (!ended && doc.resultCode == kSaveRunning) {
                doc.resultCode = kSaveFailedEarly;
            }
        }
    } ending{doc};
    const bool refusalBefore = Tqcontext.fatalErrorPending != 0;
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            if (SaveUnchanged(doc, targetFile, ownType, kSaveNotReplaced, guard, result, copy)) {
                return;
            }
            // A document the viewer opened holds only the pages read so far: the file is
            // rewritten from the document, so what was not read yet is read first or lost.
            if (!doc.importRestOfText()) {
                doc.resultCode = kSaveFailedEarly;
                return;
            }
            result = write(guard) != 0 ? 1 : 0;
            if (result == 0 && doc.resultCode == kSaveRunning) {
                // A refused request is the cause, not the file calls.
                const bool refused = !refusalBefore && Tqcontext.fatalErrorPending != 0;
                doc.resultCode = refused ? kSaveFailedEarly : kSaveNotReplaced;
            } else if (result != 0) {
                doc.resultCode = 1;
                FollowSavedFile(doc, target, ownType);
            }
        },
        [&](FennikPMTTryHelper& frame) {
            if (doc.resultCode == kSaveRunning) {
                doc.resultCode = kSaveFailedEarly;
            }
            g_FennikThreadAtom.saveState = FennikDoc::kSaveEnded;
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    ending.ended = true;
    return result;
}

}  // namespace save_files
