// The Word 97 reader: the bytes as a compound file in memory, read into a new editable
// document as the import dispatch reads a ".doc" file, every page at once. A read that
// leaves a block of the engine's pool behind aborts.
#include <climits>
#include <memory>

#include "harness.h"
#include "support/engine_pictures.h"
#include "word97/dviz_to_fennik.h"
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

int FuzzWord97Document(const uint8_t* data, size_t size)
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
        std::unique_ptr<FennikDoc, DropDocument> doc(new FennikDoc());
        doc->docType = 3;
        doc->ClearAll(1);
        int16_t status = 0;
        doc->Init(0, status, 0, 0, 1);
        DOvizToFennik reader;
        reader.convWordToFennik(*doc, data, static_cast<uint32_t>(size), INT_MAX);
    });
    return 0;
}
