// The DOCX reader: the bytes as a package in memory, read into a new editable document as
// the import dispatch reads a DOCX file, every page at once. A read that leaves a block of
// the engine's pool behind aborts.
#include <climits>
#include <memory>

#include "docx/docx_main.h"
#include "harness.h"
#include "opc/fennik_package.h"
#include "support/engine_pictures.h"
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"

namespace {

// The document and the engine's pointer to it go together.
struct DropDocument {
    void operator()(FennikDoc* doc) const
    {
        delete doc;
        theDOvizDoc = nullptr;
    }
};

}  // namespace

int FuzzDocxPackage(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_pictures::EnsureEngine();
    if (g_pAppConfig == nullptr) {
        g_pAppConfig = new CAppConfig();
        g_pSysFontInfo = new CSysFontInfo();
    }
    fuzz_pictures::ExpectNothingLeft([&] {
        // Held so that the engine's escape (a part too large for memory) takes it down too.
        std::unique_ptr<FennikDoc, DropDocument> doc(new FennikDoc());
        doc->docType = 15;
        doc->ClearAll(1);
        int16_t status = 0;
        doc->Init(0, status, 0, 0, 1);
        doc->package = new FennikPackage();
        if (doc->package->InitEmbedPackageByMem(data, static_cast<int>(size)) != 0) {
            CDocXMain reader;
            reader.importFirst(*doc, BString(), INT_MAX);
        }
    });
    return 0;
}
