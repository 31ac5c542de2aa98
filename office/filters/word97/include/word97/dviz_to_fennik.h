// DOvizToFennik: the Word 97 filter's face towards the editable document. The import
// dispatch makes one for a ".doc" file; the first call opens the compound file, reads it
// and builds the first pages, each later call the pages that follow. It owns the one
// conversion's context, the reader and the builder.
#pragma once

#include <memory>

#include "word97/bfennik_doc.h"
#include "word97/dviz_doc.h"
#include "word97/word97_reader.h"
#include "wordproc/fennik_doc.h"

class LoadOleFile;

class DOvizToFennik : public FennikDocReader {
public:
    DOvizToFennik();
    ~DOvizToFennik() override;

    int convWordToFennik(FennikDoc& doc, const BString& path, int pageLimit);
    // The same over a compound file's image in memory, which stays the caller's.
    int convWordToFennik(FennikDoc& doc, const void* image, uint32_t length, int pageLimit);
    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override;
    int importMore(FennikDoc& doc, int pageLimit) override;

    const DOvizDoc* wordDocument() const { return reader.get(); }

private:
    // The first call's reading and first pages, over the opened compound file.
    int convertOpened(FennikDoc& doc, int pageLimit);

    std::unique_ptr<LoadOleFile> storage;
    Word97Context context;
    std::unique_ptr<DOvizDoc> reader;
    std::unique_ptr<BFennikDoc> builder;
};
