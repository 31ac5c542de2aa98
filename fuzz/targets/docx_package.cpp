// The DOCX reader: the bytes as a package in memory, read into a new editable document as
// the import dispatch reads a DOCX file, every page at once. A read that leaves a block of
// the engine's pool behind aborts.
#include <climits>

#include "docx/docx_main.h"
#include "harness.h"
#include "opc/fennik_package.h"
#include "support/word_document.h"

int FuzzDocxPackage(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_word::ReadIntoNewDocument(15, [&](FennikDoc& doc) {
        doc.package = new FennikPackage();
        if (doc.package->InitEmbedPackageByMem(data, static_cast<int>(size)) != 0) {
            CDocXMain reader;
            reader.importFirst(doc, BString(), INT_MAX);
        }
    });
    return 0;
}
