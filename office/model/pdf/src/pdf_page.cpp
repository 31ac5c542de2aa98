#include "pdf/pdf_page.h"

#include <poppler/GlobalParams.h>
#include <poppler/Page.h>
#include <poppler/PageTransition.h>
#include <poppler/PDFDoc.h>
#include <poppler/TextOutputDev.h>

#include <cmath>

#include "model/kdw_doc.h"
#include "model/kdw_link.h"
#include "model/kdw_text.h"
#include "pdf/pdf_document.h"
#include "pdf_tag_kinds.h"
#include "pdf_utf8.h"

KDWDoc* P2B_Page::s_pPdf3Doc = nullptr;
KDWPage* P2B_Page::s_pPdf3Page = nullptr;
KDWTextLine* P2B_Page::s_pPdf3textLine = nullptr;
uint16_t P2B_Page::s_Pdf3fontIndex = 0;
int P2B_Page::s_Pdf3newTextTrigger = 0;
BRect* P2B_Page::s_pLastRect = nullptr;
KDWTag* P2B_Page::s_pLastTag = nullptr;

P2B_Page* P2B_Page::create(Document* document, int index)
{
    if (document == nullptr || document->isLocked() != 0 || index < 0 || index >= document->getNumPages()) {
        return nullptr;
    }
    return new P2B_Page(document, index);
}

P2B_Page::P2B_Page(Document* document, int index) : document_(document), index_(index)
{
    s_Pdf3fontIndex = 0;
    delete s_pLastRect;
    s_pLastRect = new BRect();
    s_pLastTag = nullptr;
}

// Allocates nothing: an engine error may be unwinding through it, and one raised here would
// end the program. The pass closes its last tag itself.
P2B_Page::~P2B_Page()
{
    delete s_pLastRect;
    s_pLastRect = nullptr;
    endPass();
}

void P2B_Page::endPass()
{
    s_pLastTag = nullptr;
    s_pPdf3Doc = nullptr;
    s_pPdf3Page = nullptr;
    s_pPdf3textLine = nullptr;
}

Page* P2B_Page::libraryPage() const { return document_->pdf()->getPage(index_ + 1); }

int P2B_Page::orientation() const
{
    Page* page = libraryPage();
    switch (page != nullptr ? page->getRotate() : 0) {
        case 180: return kPdfUpsideDown;
        case 270: return kPdfSeascape;
        case 90: return kPdfLandscape;
        default: return kPdfPortrait;
    }
}

namespace {

// The crop box's width (or, with `across` false, height) as the page is shown: exchanged
// for a page turned by a quarter.
double ShownExtent(Page* page, int orientation, bool across)
{
    if (page == nullptr) {
        return 0;
    }
    const bool turned = orientation == kPdfLandscape || orientation == kPdfSeascape;
    return across != turned ? page->getCropWidth() : page->getCropHeight();
}

}  // namespace

double P2B_Page::pageWidth() const { return ShownExtent(libraryPage(), orientation(), true); }

double P2B_Page::pageHeight() const { return ShownExtent(libraryPage(), orientation(), false); }

BSize P2B_Page::pageSize() const
{
    auto whole = [](double v) {
        return std::isfinite(v) && std::fabs(v) < 2147483647.0 ? static_cast<int32_t>(v) : (v > 0 ? INT32_MAX : 0);
    };
    return BSize(whole(pageWidth()), whole(pageHeight()));
}

int P2B_Page::makeKDWObjects(KDWDoc* doc, KDWPage* page)
{
    s_pPdf3Doc = doc;
    s_pPdf3Page = page;
    return 1;
}

int P2B_Page::extractKDWObjects(KDWDoc* doc, KDWPage* page)
{
    makeKDWObjects(doc, page);
    if (page != nullptr) {
        textList();
    }
    if (s_pLastTag != nullptr && s_pLastTag->tagKind == kTagOpen) {
        makeKDWTagObj(kTagClose);
    }
    return 1;
}

// The library keeps no decoded streams for the adapter: there is nothing to move.
int P2B_Page::storeStreamContents() { return 0; }

void P2B_Page::restoreStreamContents(KDWPage*) {}

PageTransition* P2B_Page::getTransition()
{
    if (transition_ == nullptr) {
        Page* page = libraryPage();
        if (page == nullptr) {
            return nullptr;
        }
        Object trans = page->getTrans();
        transition_ = std::make_unique<PageTransition>(&trans);
    }
    return transition_.get();
}

BString P2B_Page::getText(const P2B_Rectangle& rect)
{
    Page* page = libraryPage();
    if (page == nullptr) {
        return BString();
    }
    TextOutputDev device(nullptr, false, 0, false, false);
    if (!device.isOk()) {
        return BString();
    }
    document_->pdf()->displayPage(&device, index_ + 1, 72, 72, 0, false, false, false);
    const double height = page->getCropHeight();
    std::unique_ptr<GooString> text;
    if (rect.isNull()) {
        text.reset(device.getText(0, 0, page->getCropWidth(), height));
    } else {
        text.reset(device.getText(rect.x1, height - rect.y2, rect.x2, height - rect.y1));
    }
    return text != nullptr ? PdfDecodeUtf8(text->c_str(), text->getLength()) : BString();
}
