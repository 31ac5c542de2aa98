// The Word 97 reader: the bytes as a compound file in memory, read into a new editable
// document as the import dispatch reads a ".doc" file, every page at once. A read that
// leaves a block of the engine's pool behind aborts.
#include <climits>

#include "harness.h"
#include "support/word_document.h"
#include "word97/dviz_to_fennik.h"

int FuzzWord97Document(const uint8_t* data, size_t size)
{
    if (size > INT_MAX) {
        return 0;
    }
    fuzz_word::ReadIntoNewDocument(3, [&](FennikDoc& doc) {
        DOvizToFennik reader;
        reader.convWordToFennik(doc, data, static_cast<uint32_t>(size), INT_MAX);
    });
    return 0;
}
