// The HWP 5.0 reader: the bytes as a compound file in memory, read into a new editable
// document as the import dispatch reads a ".hwp" file, every page at once. A read that
// leaves a block of the engine's pool behind aborts.
#include <climits>

#include "harness.h"
#include "hwp/hwp50_import.h"
#include "support/word_document.h"

int FuzzHwpDocument(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_word::ReadIntoNewDocument(2, [&](FennikDoc& doc) {
        hwp::CHwp50Import reader;
        reader.doImportHwp(doc, data, static_cast<uint32_t>(size), INT_MAX);
    });
    return 0;
}
