// What the word-processor readers' harnesses share: a new editable document of a type, on
// the engine floor with the application's configuration, handed to a reader; a read that
// leaves a block of the engine's pool behind aborts.
#pragma once

#include <memory>

#include "support/engine_pictures.h"
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"

namespace fuzz_word {

// The document and the engine's pointer to it go together.
struct DropDocument {
    void operator()(FennikDoc* doc) const
    {
        delete doc;
        theDOvizDoc = nullptr;
    }
};

template <typename Read>
void ReadIntoNewDocument(int docType, Read&& read)
{
    fuzz_pictures::EnsureEngine();
    // The harnesses' own for the process, published again each time: the word processor's
    // face of a presentation read in the slide editor publishes its own and clears them.
    static CAppConfig* const config = new CAppConfig();
    static CSysFontInfo* const fonts = new CSysFontInfo();
    g_pAppConfig = config;
    g_pSysFontInfo = fonts;
    fuzz_pictures::ExpectNothingLeft([&] {
        // Held so that the engine's escape (a part too large for memory) takes it down too.
        std::unique_ptr<FennikDoc, DropDocument> doc(new FennikDoc());
        doc->docType = docType;
        doc->ClearAll(1);
        int16_t status = 0;
        doc->Init(0, status, 0, 0, 1);
        read(*doc);
    });
}

}  // namespace fuzz_word
