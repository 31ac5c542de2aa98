// The Word 97 save of the editable document: an unchanged document copied as it is, any
// other written into a compound file beside the target that replaces the target by one
// rename once whole. A failure at any step leaves the target as it was and none of the
// save's files behind.
#include <string>

#include "ebase/tq_file_sync.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "word97/word97_writer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/save_files.h"

namespace {

constexpr int32_t kSaveRunning = 1;
constexpr int32_t kFailedStep = -1;
constexpr int32_t kConversionFailed = -17;
constexpr int32_t kWord97Type = 3;

int WriteWord97(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    return convFennikToWord(doc, target, saveEvent);
}

}  // namespace

int convFennikToWord(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    (void)saveEvent;
    FennikThreadYield(Tqcontext);
    const char* targetName = target.latin1();
    if (targetName == nullptr || targetName[0] == '\0') {
        return 0;
    }
    const std::string targetFile = targetName;
    const std::string freeTemporary = save_files::FreeTemporaryBeside(targetFile);
    if (freeTemporary.empty()) {
        doc.resultCode = kConversionFailed;
        return 0;
    }
    save_files::TemporaryFileGuard guard(freeTemporary);
    doc.resultCode = kSaveRunning;
    int result = 0;
    FennikPMTTry(
        Tqcontext,
        [&] {
            if (save_files::SaveUnchanged(doc, targetFile, kWord97Type, kConversionFailed, guard, result)) {
                return;
            }
            // What a page-by-page open has not read yet is read first, or it would be lost.
            if (!doc.importRestOfText()) {
                doc.resultCode = kFailedStep;
                return;
            }
            DOvizWriter writer(doc, save_files::WorkFolder());
            if (writer.WriteData() == 0 || writer.Serialize(guard.path()) == 0) {
                if (doc.resultCode == kSaveRunning) {
                    doc.resultCode = kConversionFailed;
                }
                return;
            }
            writer.deleteExportData();
            // The new file takes the target's place in one step; the old one stays until then.
            if (TqReplaceFile(guard.path().c_str(), targetName) != 0) {
                doc.resultCode = kConversionFailed;
                return;
            }
            guard.release();
            doc.resultCode = 1;
            result = 1;
        },
        [&](FennikPMTTryHelper& frame) {
            if (doc.resultCode == kSaveRunning) {
                doc.resultCode = kFailedStep;
            }
            g_FennikThreadAtom.saveState = FennikDoc::kSaveEnded;
            ReThrowTqThreadError(Tqcontext, frame.errorType);
        });
    return result;
}

void RegisterWord97Writer() { FennikDoc::registerWriter(FennikDoc::kSaveWord97, WriteWord97); }
