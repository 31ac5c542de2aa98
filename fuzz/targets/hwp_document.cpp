// The HWP readers: the bytes in memory read into a new editable document as the import
// dispatch reads a ".hwp" file, every page at once: as HWP 3.0 first, and as an HWP 5.0
// compound file when they do not begin with the older format's signature. A read that
// leaves a block of the engine's pool behind aborts.
#include <climits>

#include "harness.h"
#include "hwp/hwp30_import.h"
#include "hwp/hwp50_import.h"
#include "support/word_document.h"

int FuzzHwpDocument(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_word::ReadIntoNewDocument(2, [&](FennikDoc& doc) {
        hwp::CHwpImport older;
        if (older.doImportHwp(doc, data, static_cast<uint32_t>(size), INT_MAX) != 0 || older.signatureMatched()) {
            return;
        }
        doc.resultCode = 1;
        hwp::CHwp50Import reader;
        reader.doImportHwp(doc, data, static_cast<uint32_t>(size), INT_MAX);
    });
    return 0;
}
