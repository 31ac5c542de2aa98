#include "docx_kinds.h"
#include "docx/docx_main.h"

#include "docx/docx_conv.h"
#include "docx/docx_loader.h"

namespace {

using namespace docx_kind;
using namespace docx_char;

constexpr int32_t kNotValidFile = -4;
constexpr int32_t kOutOfMemory = -1;

FennikDocReader* MakeDocxReader() { return new CDocXMain(); }

}  // namespace

CDocXMain::CDocXMain() = default;

// The converter holds the document part's parse: it goes before the loader it reads.
CDocXMain::~CDocXMain() { conv.reset(); }

int CDocXMain::doImportDocX(FennikDoc& doc, const BString&, int pageLimit)
{
    if (!firstCall) {
        if (conv == nullptr || conv->convertDocxToZad(&param, pageLimit) == 0) {
            doc.resultCode = conv != nullptr && conv->memoryShort ? kOutOfMemory : kNotValidFile;
            return 0;
        }
        return 1;
    }
    firstCall = false;
    param = tagCallbackParam{};
    package = doc.package;
    if (package == nullptr) {
        doc.resultCode = kNotValidFile;
        return 0;
    }
    loader = std::make_unique<CDocxLoader>(package);
    if (loader->OpenDocumentXML(&param) == 0) {
        doc.resultCode = kNotValidFile;
        return 0;
    }
    conv = std::make_unique<CDocxConv>(&doc, loader.get(), package);
    loader->conv = conv.get();
    if (conv->convertDocxToZad(&param, pageLimit) == 0) {
        doc.resultCode = conv->memoryShort ? kOutOfMemory : kNotValidFile;
        return 0;
    }
    return 1;
}

int CDocXMain::importFirst(FennikDoc& doc, const BString& name, int pageLimit)
{
    return doImportDocX(doc, name, pageLimit);
}

int CDocXMain::importMore(FennikDoc& doc, int pageLimit) { return doImportDocX(doc, BString(), pageLimit); }

void RegisterDocxReader() { FennikDoc::registerReader(FennikDoc::kReadDocx, MakeDocxReader); }
