// The HTML slot of the import dispatch: a page (or a web archive's root page, its parts
// decoded into a folder of this import) loaded into its tree, then converted a screenful
// at a time until the pages asked for are there.
#include "html/html_reader.h"

#include <climits>
#include <memory>
#include <new>

#include "html/html_loader.h"
#include "html/html_page.h"
#include "mime/mime_dec.h"
#include "mime/mime_part.h"
#include "wordproc/char_set.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kOutOfMemory = -1;
constexpr int32_t kNotValidFile = -4;
constexpr int32_t kWebArchive = 14;

class CHtmlReader : public FennikDocReader {
public:
    int importFirst(FennikDoc& doc, const BString& name, int pageLimit) override
    {
        loader.reset(new (std::nothrow) CHtmlLoader());
        if (loader == nullptr) {
            doc.resultCode = kOutOfMemory;
            return 0;
        }
        BString path = name;
        if (doc.docType == kWebArchive && !OpenArchive(doc, name, path)) {
            return 0;
        }
        if (loader->loadFromFile(&doc, path.latin1()) == nullptr) {
            if (doc.resultCode == 1) {
                doc.resultCode = kNotValidFile;
            }
            return 0;
        }
        return importMore(doc, pageLimit);
    }

    int importMore(FennikDoc& doc, int pageLimit) override
    {
        CHtmlPage* page = loader != nullptr ? loader->page() : nullptr;
        if (page == nullptr) {
            return 0;
        }
        while (!doc.isFullyLoaded()) {
            if (page->decodeToDoc(&doc) == 0) {
                doc.resultCode = kOutOfMemory;
                return 0;
            }
            if (page->m_nConverted < page->getSize()) {
                page->clear(page->m_nConverted);
            } else {
                Finish(doc, *page);
            }
            if (pageLimit != INT_MAX && static_cast<int>(doc.bodyPages.count()) > pageLimit) {
                break;
            }
        }
        return 1;
    }

private:
    // The archive's parts saved into the import's own folder; `root` the saved root page.
    bool OpenArchive(FennikDoc& doc, const BString& name, BString& root)
    {
        auto decoder = std::unique_ptr<CMimeDec>(new (std::nothrow) CMimeDec());
        if (decoder == nullptr) {
            doc.resultCode = kOutOfMemory;
            return false;
        }
        if (decoder->SetMhtFile(name.latin1()) == 0 || decoder->GetRootPart() == nullptr ||
            decoder->SaveFile(nullptr) == 0) {
            doc.resultCode = kNotValidFile;
            return false;
        }
        root = BString(static_cast<const char*>(decoder->GetRootPart()->GetSaveFilePath()));
        loader->setMimeDecoder(decoder.release());
        return true;
    }

    // The empty paragraph the last block left goes, and the reader is done.
    static void Finish(FennikDoc& doc, CHtmlPage& page)
    {
        CLine* last = doc.getLastLine();
        CLine* before = last != nullptr ? last->getPrev() : nullptr;
        if (last != nullptr && before != nullptr && last->getCharNum() == 1 && before->endsWithParagraphMark()) {
            CTextProc::deleteCharSet(&doc, before, before->getCharNum() - 1, 1, nullptr);
            CTextProc::arrangeMarkingLines(&doc, before, nullptr);
        }
        page.clear();
        doc.setLoadFlag(FennikDoc::kFullyLoaded, true);
    }

    std::unique_ptr<CHtmlLoader> loader;
};

FennikDocReader* MakeHtmlReader() { return new (std::nothrow) CHtmlReader(); }

}  // namespace

void RegisterHtmlReader() { FennikDoc::registerReader(FennikDoc::kReadHtml, MakeHtmlReader); }
