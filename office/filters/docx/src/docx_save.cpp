// The DOCX save of the editable document: an unchanged document copied as it is, any other
// written by the DOCX writer into a package that replaces the target only when whole; the
// document is then the saved file's (the save frame's step).
#include <string>

#include "docx/docx_main.h"
#include "docx/docx_writer.h"
#include "ebase/bstring.h"
#include "opc/fennik_package.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/save_files.h"

namespace {

constexpr int32_t kDocxType = 15;

int WriteDocx(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    CDocXMain filter;
    return filter.convertBwptoDocx(doc, target, saveEvent);
}

}  // namespace

int CDocXMain::convertBwptoDocx(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    return save_files::RunSave(doc, target, kDocxType, [&](TqSaveTemporary& temporary) {
        CDocxWriter writer(doc);
        writer.setSaveDir(BString::fromLatin1(save_files::WorkFolder().c_str()));
        const BString temporaryName = BString::fromLatin1(temporary.name());
        if (writer.convertZadData(target) == 0 ||
            writer.serialize(temporaryName, target, const_cast<void*>(saveEvent), 1, doc.package) == 0) {
            return 0;
        }
        temporary.Placed();
        doc.resultCode = 1;
        setDataInfoAfterFileSave(doc, target);
        return 1;
    });
}

int CDocXMain::setDataInfoAfterFileSave(FennikDoc& doc, const BString&)
{
    // The save closed the opened package's archive. Its pictures' loaders hold the package
    // object, so it stays and opens its file again: the file the document was opened from,
    // which a save elsewhere left as it was. (Saved drawings, and pictures rebound to the
    // written package, come with the drawings' writer.)
    if (doc.package != nullptr) {
        doc.package->OpenZipFile();
    }
    package = doc.package;
    return 1;
}

void RegisterDocxWriter() { FennikDoc::registerWriter(FennikDoc::kSaveDocx, WriteDocx); }
