// The HTML filter's reader as the import dispatch keeps it, step by step.
#pragma once

#include <memory>

#include "ebase/HString.h"
#include "mime/saved_file.h"
#include "wordproc/fennik_doc.h"

class CHtmlLoader;
class CMimeDec;

// The reader the dispatch keeps while a page has more to convert. Each step answers 1 on
// success; a failure leaves its code in the document's resultCode.
class CHtmlReader : public FennikDocReader {
public:
    CHtmlReader();
    ~CHtmlReader() override;

    // A page opens with importHtml, a web archive with importMime_Memory.
    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override;
    int importMore(FennikDoc& doc, int pageLimit) override;

    // A page file loaded into its tree and its first screenful converted.
    int importHtml(FennikDoc& doc, const char* path);
    // One more screenful, whole; 0 without a page.
    int importOnePageHtml(FennikDoc& doc);
    // A web archive whose parts stay in memory: the root page is parsed from its bytes and
    // its resources are found among the decoder's parts.
    int importMime_Memory(FennikDoc& doc, const char* path);
    // A web archive whose parts are saved as files of the import's folder, the root page
    // loaded from its saved file.
    int importMime_File(FennikDoc& doc, const char* path);
    // The archive's parts saved as files, the root page's "cid:" references made paths of
    // them; the saved root page's path, or empty. The folder goes with the document.
    static CHString decodeMime(FennikDoc& doc, const char* path);

    // The reader's working values; the decoding mark is set while an archive's page is
    // read from memory.
    static constexpr int kDecodingMark = 0;
    CTempValue htmlTempValues;

private:
    bool MakeLoader(FennikDoc& doc);
    // The page and its loader dropped; 0.
    int FailLoad();
    // The loader's page file loaded, its first screenful converted.
    int LoadPage(FennikDoc& doc, const char* path);
    int FirstPortion(FennikDoc& doc);
    int Portion(FennikDoc& doc, int first);

    std::unique_ptr<CHtmlLoader> loader;
};
