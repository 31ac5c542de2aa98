// The DOCX save of the editable document: an unchanged document copied as it is, any other
// written by the DOCX writer into a package that replaces the target only when whole; the
// document then reads its pictures from the file it was saved to.
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "docx/docx_main.h"
#include "docx/docx_writer.h"
#include "ebase/bstring.h"
#include "ebase/tq_file.h"
#include "ebase/tq_file_sync.h"
#include "ebase/tq_paths.h"
#include "ebase/tq_save_temporary.h"
#include "opc/fennik_package.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"

namespace {

constexpr int32_t kSaveRunning = 1;
constexpr int32_t kSaveFailedEarly = -1;
constexpr int32_t kSaveNotReplaced = -17;
constexpr int32_t kDocxType = 15;
constexpr int kCopyChunk = 64 * 1024;

// The source file's bytes into `temporary`, synced, then renamed over the target with its
// permission bits; the temporary is removed on any failure and the target keeps its bytes.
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

BString WorkFolder()
{
    const char* temporary = TqGetTempPath();
    std::string folder = temporary != nullptr ? temporary : "";
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return BString::fromLatin1(folder.c_str());
}

int WriteDocx(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    CDocXMain filter;
    return filter.convertBwptoDocx(doc, target, saveEvent);
}

}  // namespace

int CDocXMain::convertBwptoDocx(FennikDoc& doc, const BString& target, const void* saveEvent)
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
    const std::string temporaryFile = guard.name();
    const BString temporary = BString::fromLatin1(temporaryFile.c_str());
    doc.resultCode = kSaveRunning;
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            const bool modified = (doc.drawFlags & FennikDoc::kModified) != 0;
            if (!modified) {
                // The same file reached another way (a link, a relative path) is as unchanged.
                if (!doc.path.isEmpty() && TqSameFile(doc.path.latin1(), targetName) != 0) {
                    guard.Placed();
                    result = 1;
                    return;
                }
                const char* source = doc.path.latin1();
                if (doc.docType == kDocxType && source != nullptr && source[0] != '\0') {
                    result = copyOrgFile(source, temporaryFile, targetFile);
                    doc.resultCode = result != 0 ? 1 : kSaveNotReplaced;
                    if (result != 0) {
                        guard.Placed();
                    }
                    return;
                }
            }
            // A document the viewer opened holds only the pages read so far: the file is
            // rewritten from the document, so what was not read yet is read first or lost.
            if (!doc.importRestOfText()) {
                doc.resultCode = kSaveFailedEarly;
                return;
            }
            CDocxWriter writer(doc);
            writer.setSaveDir(WorkFolder());
            result = writer.convertZadData(target) != 0 &&
                             writer.serialize(temporary, target, const_cast<void*>(saveEvent), 1, doc.package) != 0
                         ? 1
                         : 0;
            if (result == 0) {
                if (doc.resultCode == kSaveRunning) {
                    doc.resultCode = kSaveNotReplaced;
                }
                return;
            }
            guard.Placed();
            doc.resultCode = 1;
            setDataInfoAfterFileSave(doc, target);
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

int CDocXMain::setDataInfoAfterFileSave(FennikDoc& doc, const BString&)
{
    // The save closed the opened package's archive. Its pictures' loaders hold the package
    // object, so it stays and opens its file again: the document's own file, which a save
    // elsewhere left as it was. (Saved drawings, and pictures rebound to the written
    // package, come with the drawings' writer.)
    if (doc.package != nullptr) {
        doc.package->OpenZipFile();
    }
    package = doc.package;
    return 1;
}

void RegisterDocxWriter() { FennikDoc::registerWriter(FennikDoc::kSaveDocx, WriteDocx); }
