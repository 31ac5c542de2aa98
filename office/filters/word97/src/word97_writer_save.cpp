// The Word 97 save of the editable document: an unchanged document copied as it is, any
// other written into a compound file beside the target that replaces the target by one
// rename once whole. A failure at any step leaves the target as it was and none of the
// save's files behind.
#include <string>

#include "ebase/tq_file_sync.h"
#include "word97/word97_writer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/save_files.h"

namespace {

constexpr int32_t kWord97Type = 3;

int WriteWord97(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    return convFennikToWord(doc, target, saveEvent);
}

}  // namespace

int convFennikToWord(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    (void)saveEvent;
    return save_files::RunSave(doc, target, kWord97Type, [&](TqSaveTemporary& temporary) {
        DOvizWriter writer(doc, save_files::WorkFolder());
        if (writer.WriteData() == 0 || writer.Serialize(temporary.name()) == 0) {
            return 0;
        }
        writer.deleteExportData();
        // The new file takes the target's place in one step; the old one stays until then.
        if (TqReplaceFile(temporary.name(), target.latin1()) != 0) {
            return 0;
        }
        // The document follows the saved file (the save frame's step). Its pictures hold
        // their bytes, so none reads the old file and none needs telling of the new one.
        temporary.Placed();
        return 1;
    });
}

void RegisterWord97Writer() { FennikDoc::registerWriter(FennikDoc::kSaveWord97, WriteWord97); }
