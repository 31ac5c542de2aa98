// The RTF reader: the bytes as an RTF file in memory, read into a new editable document as
// the import dispatch reads a ".rtf" file, every page at once. A read that leaves a block
// of the engine's pool behind aborts.
#include <climits>

#include "harness.h"
#include "rtf/rtf.h"
#include "support/word_document.h"

int FuzzRtfDocument(const uint8_t* data, size_t size)
{
    fuzz_word::ReadIntoNewDocument(7, [&](FennikDoc& doc) {
        rtf::CRtf reader(doc);
        reader.readRtf(reinterpret_cast<const char*>(data), size, INT_MAX);
    });
    return 0;
}
