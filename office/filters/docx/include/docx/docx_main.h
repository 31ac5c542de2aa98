// CDocXMain: the DOCX filter's face towards the editable document. The import dispatch
// makes one for a DOCX package and calls it for the first pages, then again each time the
// viewer needs more, until the whole body is converted.
#pragma once

#include <memory>

#include "docx/docx_reader.h"
#include "opc/xml_glue.h"
#include "wordproc/fennik_doc.h"

class CDocxConv;
class CDocxLoader;
class FennikPackage;

class CDocXMain : public FennikDocReader {
public:
    CDocXMain();
    ~CDocXMain() override;

    // The first call reads the package's parts and converts the body up to `pageLimit`
    // pages; later calls go on to `pageLimit`. 1, or 0 with the document's resultCode set.
    int doImportDocX(FennikDoc& doc, const BString& path, int pageLimit);
    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override;
    int importMore(FennikDoc& doc, int pageLimit) override;

    // The document written to `target` as DOCX (an unchanged one copied, or nothing written
    // onto its own file): 1, or 0 with the document's resultCode -1 or -17 and the target
    // as it was.
    int convertBwptoDocx(FennikDoc& doc, const BString& target, const void* saveEvent);
    // After a save, the document's pictures read from its package again.
    int setDataInfoAfterFileSave(FennikDoc& doc, const BString& target);

    // The converter, while the import runs (for tests of what it read).
    const CDocxConv* converter() const { return conv.get(); }
    const CDocxLoader* records() const { return loader.get(); }

private:
    FennikPackage* package = nullptr;
    std::unique_ptr<CDocxLoader> loader;
    std::unique_ptr<CDocxConv> conv;
    bool firstCall = true;
    tagCallbackParam param{};
};
