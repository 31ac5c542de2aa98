#include "wordproc/save_files.h"

#include <cstdint>
#include <memory>
#include <new>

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

int copyOrgFile(const std::string& source, const std::string& temporary, const std::string& target)
{
    TqFILE* in = TqFileOpen(source.c_str(), "rb", 0);
    if (in == nullptr) {
        return 0;
    }
    TqFILE* out = TqFileOpen(temporary.c_str(), "wb+", 0);
    if (out == nullptr) {
        TqFileClose(in);
        return 0;
    }
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[kCopyChunk]);
    bool copied = buffer != nullptr;
    for (int n = 0; copied && (n = TqFileRead(in, buffer.get(), kCopyChunk)) > 0;) {
        copied = TqFileWrite(out, buffer.get(), n) == n;
    }
    TqFileClose(in);
    copied = TqFileSync(out) == 0 && copied;
    copied = TqFileClose(out) == 0 && copied;
    if (!copied || TqReplaceFile(temporary.c_str(), target.c_str()) != 0) {
        TqFileRemove(temporary.c_str());
        return 0;
    }
    return 1;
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

bool SaveUnchanged(FennikDoc& doc, const std::string& target, int32_t ownType, int32_t failCode,
                   TemporaryFileGuard& guard, int& result)
{
    if ((doc.drawFlags & FennikDoc::kModified) != 0) {
        return false;
    }
    // The same file reached another way (a link, a relative path) is as unchanged.
    if (!doc.path.isEmpty() && TqSameFile(doc.path.latin1(), target.c_str()) != 0) {
        guard.release();
        result = 1;
        return true;
    }
    const char* source = doc.path.latin1();
    if (doc.docType != ownType || source == nullptr || source[0] == '\0') {
        return false;
    }
    result = copyOrgFile(source, guard.path(), target);
    doc.resultCode = result != 0 ? 1 : failCode;
    if (result != 0) {
        guard.release();
    }
    return true;
}

int RunSave(FennikDoc& doc, const BString& target, int32_t ownType,
            const std::function<int(TemporaryFileGuard& guard)>& write)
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
    TemporaryFileGuard guard(freeTemporary);
    doc.resultCode = kSaveRunning;
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            if (SaveUnchanged(doc, targetFile, ownType, kSaveNotReplaced, guard, result)) {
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
                doc.resultCode = kSaveNotReplaced;
            } else if (result != 0) {
                doc.resultCode = 1;
            }
        },
        [&](FennikPMTTryHelper& frame) {
            if (doc.resultCode == kSaveRunning) {
                doc.resultCode = kSaveFailedEarly;
            }
            g_FennikThreadAtom.saveState = FennikDoc::kSaveEnded;
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    return result;
}

TemporaryFileGuard::~TemporaryFileGuard()
{
    if (!kept_) {
        TqFileRemove(path_.c_str());
    }
}

}  // namespace save_files
