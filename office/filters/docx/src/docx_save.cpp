// The DOCX save of the editable document: an unchanged document copied as it is, any other
// written by the DOCX writer into a package that replaces the target only when whole; the
// document then reads its pictures from the file it was saved to.
#include <string>

#include "docx/docx_main.h"
#include "docx/docx_writer.h"
#include "ebase/bstring.h"
#include "opc/fennik_package.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/save_files.h"

using save_files::TemporaryFileGuard;

namespace {

constexpr int32_t kSaveRunning = 1;
constexpr int32_t kSaveFailedEarly = -1;
constexpr int32_t kSaveNotReplaced = -17;
constexpr int32_t kDocxType = 15;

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
    const std::string freeTemporary = save_files::FreeTemporaryBeside(targetFile);
    if (freeTemporary.empty()) {
        doc.resultCode = kSaveNotReplaced;
        return 0;
    }
    TemporaryFileGuard guard(freeTemporary);
    const std::string& temporaryFile = guard.path();
    const BString temporary = BString::fromLatin1(temporaryFile.c_str());
    doc.resultCode = kSaveRunning;
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            if (save_files::SaveUnchanged(doc, targetFile, kDocxType, kSaveNotReplaced, guard, result)) {
                return;
            }
            // A document the viewer opened holds only the pages read so far: the file is
            // rewritten from the document, so what was not read yet is read first or lost.
            if (!doc.importRestOfText()) {
                doc.resultCode = kSaveFailedEarly;
                return;
            }
            CDocxWriter writer(doc);
            writer.setSaveDir(BString::fromLatin1(save_files::WorkFolder().c_str()));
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
            guard.release();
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
