// The HTML slot of the import dispatch: a page (or a web archive's root page, its parts
// decoded into a folder of this import) loaded into its tree, then converted a screenful
// at a time until the pages asked for are there.
#include "html/html_reader.h"

#include <memory>
#include <new>

#include "html/html_loader.h"
#include "html/html_page.h"
#include "mime/mime_dec.h"
#include "mime/mime_part.h"
#include "wordproc/char_set.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

namespace {

constexpr int32_t kOutOfMemory = -1;
constexpr int32_t kNotValidFile = -4;
constexpr int32_t kWebArchive = 14;

class CHtmlReader : public FennikDocReader {
public:
    int importFirst(FennikDoc& doc, const BString& name, int) override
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
        doc.setHtmlRoot(path.latin1());
        if (loader->loadFromFile(&doc, path.latin1()) == nullptr) {
            if (doc.resultCode == 1) {
                doc.resultCode = kNotValidFile;
            }
            return 0;
        }
        // The page is one long web page, read a screenful at a time.
        if (doc.isWebLayout()) {
            doc.cmdEngine.wrapToWindow(1);
        } else {
            doc.cmdEngine.changeEditPageMode(1, 0, 0);
        }
        return Portion(doc, 1);
    }

    int importMore(FennikDoc& doc, int) override
    {
        if (loader == nullptr || loader->page() == nullptr) {
            return 0;
        }
        if (CLine* last = CTextProc::getLastBasicLineOfDoc(&doc)) {
            CHtmlText::setCaretToFrame(&doc, last->getFrame());
        }
        return Portion(doc, 0);
    }

private:
    // A break after the last block would only end the text with an empty page.
    static void EndWithoutPageBreak(FennikDoc& doc)
    {
        CLine* last = CTextProc::getLastBasicLineOfDoc(&doc);
        CCharSet* end = last != nullptr ? last->getLastLink() : nullptr;
        if (end != nullptr && end->isPageBreak()) {
            *end = CCharSet(10, end->attrId, CCharSet::kText, 0);
        }
    }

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

    // One screenful converted; the converted children go, or with the last of them the
    // empty paragraph the last block left, and the reader is done.
    int Portion(FennikDoc& doc, int first)
    {
        CHtmlPage& page = *loader->page();
        page.m_nConverted = 0;
        doc.increasePageHgtWidForHTML(first);
        if (page.decodeToDoc(&doc) == 0) {
            doc.resultCode = kOutOfMemory;
            return 0;
        }
        if (page.m_nConverted < page.getSize()) {
            page.clear(page.m_nConverted);
        } else {
            CLine* last = CTextProc::getLastBasicLineOfDoc(&doc);
            CTextProc::removeLastCR(&doc, last != nullptr ? last->getFrame() : nullptr);
            EndWithoutPageBreak(doc);
            doc.setLoadFlag(FennikDoc::kFullyLoaded, true);
            page.clear();
        }
        doc.checkPageWidthForHTML(first);
        return 1;
    }

    std::unique_ptr<CHtmlLoader> loader;
};

FennikDocReader* MakeHtmlReader() { return new (std::nothrow) CHtmlReader(); }

}  // namespace

void RegisterHtmlReader() { FennikDoc::registerReader(FennikDoc::kReadHtml, MakeHtmlReader); }
