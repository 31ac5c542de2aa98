// The PPTX save: the unchanged shortcuts, the re-writer over the opened package and the
// from-scratch writer through the save frame every filter's save shares, which makes the
// temporary, removes it however the save ends short of its rename, and sets the result word
// and the engine's save state on an error.
#include <memory>
#include <string>

#include "ebase/tq_save_temporary.h"
#include "engine/long_process.h"
#include "engine/print_and_save.h"
#include "ooxml/xml_loader.h"
#include "ooxml/xml_package.h"
#include "pptx/pptx_main.h"
#include "pptx/pptx_org_writer.h"
#include "pptx/pptx_writer.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/save_files.h"

namespace {

constexpr int32_t kNoMemory = -1;
constexpr int32_t kNoTemporary = -16;
constexpr int32_t kNotReplaced = -17;
// The package serialiser's save kind for a presentation.
constexpr uint8_t kPresentationSave = 3;

int WritePptx(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    CPptxMain filter;
    return filter.convertBwptoPptx(doc, target, saveEvent);
}

// A presentation opened from a PPTX package that is still there keeps that package's parts.
bool RewritesSource(const FennikDoc& doc)
{
    if (!doc.isSlideDoc() || doc.docType != CPptxMain::kPptxType || doc.path.isEmpty()) {
        return false;
    }
    const CTqXmlLoader source(doc.path, CTqXmlLoader::kPresentation, nullptr, nullptr);
    return source.isOpen();
}

}  // namespace

int CPptxMain::convertBwptoPptx(FennikDoc& doc, const BString& target, const void* saveEvent)
{
    // A PowerPoint 97 document stays its own file's: its layout codes, and the records the
    // PowerPoint 97 save keeps, are those of that file, not of the package written here.
    const int32_t typeBefore = doc.docType;
    const BString pathBefore = doc.path;
    // A user's abort of the save, which unwinds past every return here, is reported by it.
    const auto* event = static_cast<const FennikSaveEvent*>(saveEvent);
    if (event != nullptr) {
        RegisterSaveTerminateCallBack(event->header, kPresentationSave);
    }
    const int result = save_files::RunSave(
        doc, target, kPptxType,
        [&](TqSaveTemporary& temporary) {
            return RewritesSource(doc) ? writeOverSource(doc, target, temporary, saveEvent)
                                       : writeFromScratch(doc, target, temporary, saveEvent);
        },
        [&](TqSaveTemporary& temporary) { return copyOrgFile(doc, target, temporary); });
    if (event != nullptr) {
        DeleteRegisteredCallBack();
    }
    if (typeBefore != kPptxType) {
        doc.docType = typeBefore;
        doc.SetPathName(pathBefore);
    }
    return result;
}

int CPptxMain::writeOverSource(FennikDoc& doc, const BString& target, TqSaveTemporary& temporary, const void* saveEvent)
{
    auto writer = std::make_unique<CPPTXOrgWriter>(doc);
    if (writer->convertZadData(target) == 0) {
        if (doc.resultCode == 1) {
            doc.resultCode = kNoMemory;
        }
        return 0;
    }
    const BString temporaryName = BString::fromLatin1(temporary.name());
    if (writer->serialize(temporaryName, target, const_cast<void*>(saveEvent), kPresentationSave) == 0) {
        doc.resultCode = kNotReplaced;
        return 0;
    }
    temporary.Placed();
    return 1;
}

int CPptxMain::writeFromScratch(FennikDoc& doc, const BString& target, TqSaveTemporary& temporary,
                                const void* saveEvent)
{
    auto writer = std::make_unique<CPptxWriter>(doc);
    writer->setPackage(std::make_unique<CTqXmlPackage>());
    writer->setSaveDir(BString::fromLatin1(save_files::WorkFolder().c_str()));
    const BString temporaryName = BString::fromLatin1(temporary.name());
    if (writer->convertZadData(target) == 0 ||
        writer->serialize(temporaryName, target, const_cast<void*>(saveEvent), kPresentationSave) == 0) {
        return 0;
    }
    temporary.Placed();
    return 1;
}

int CPptxMain::copyOrgFile(FennikDoc& doc, const BString& target, TqSaveTemporary& temporary)
{
    const char* source = doc.path.latin1();
    const char* targetName = target.latin1();
    switch (save_files::copyOrgFile(source != nullptr ? source : "", temporary.name(),
                                    targetName != nullptr ? targetName : "")) {
        case save_files::CopyResult::kCopied:
            temporary.Placed();
            doc.resultCode = 1;
            doc.SetPathName(target);
            return 1;
        case save_files::CopyResult::kNoTemporary: doc.resultCode = kNoTemporary; return 0;
        case save_files::CopyResult::kNoMemory: doc.resultCode = kNoMemory; return 0;
        case save_files::CopyResult::kNoSource:
        case save_files::CopyResult::kFailed: break;
    }
    doc.resultCode = kNotReplaced;
    return 0;
}

int CPptxMain::setDataInfoAfterFileSave(const BString&, std::vector<CFennikImage*>*) { return 1; }

void RegisterPptxWriter() { FennikDoc::registerWriter(FennikDoc::kSavePptx, WritePptx); }
