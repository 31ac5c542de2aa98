#include <memory>

#include "pdf/pdf_document.h"
#include "pdf/pdf_page.h"
#include "pdf_library.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

constexpr int32_t kOpenProgressTotal = 100;

// Moves the load progress up to `percent` of the total, unless it is there already.
void AdvanceProgress(int percent)
{
    FennikThreadAtom& atom = g_FennikThreadAtom;
    if (atom.progressTotal == 0 || atom.progressDone == 0) {
        return;
    }
    const int64_t reached = static_cast<int64_t>(atom.progressDone) * 100 / atom.progressTotal;
    if (reached > percent - 1) {
        return;
    }
    const int64_t grown = atom.progressDone + static_cast<int64_t>(atom.progressTotal) * percent / 100;
    atom.progressDone = static_cast<int32_t>(grown < atom.progressTotal ? grown : atom.progressTotal);
}

void YieldAround(int percent)
{
    FennikThreadYield(Tqcontext);
    AdvanceProgress(percent);
    FennikThreadYield(Tqcontext);
}

bool HasPassword(const FilterPageRequest* request)
{
    return request != nullptr && request->password != nullptr && request->password[0] != '\0';
}

// The first request of a file: loads it into gpPDFDoc; false when it cannot be opened or
// was refused for its password.
bool OpenDocument(const char* path, FilterPageRequest* request)
{
    g_FennikThreadAtom.progressTotal = kOpenProgressTotal;
    g_FennikThreadAtom.progressDone = 1;
    gpPDFDoc = Document::load(path, request);
    if (gpPDFDoc == nullptr) {
        if (g_FennikThreadAtom.errorCode == 1) {
            g_FennikThreadAtom.errorCode = -1;
        }
        return false;
    }
    YieldAround(20);
    if (gpPDFDoc->isLocked() != 0 && (!HasPassword(request) || gpPDFDoc->unlock(request->password) != 0)) {
        g_FennikThreadAtom.errorCode = kPdfErrorPassword;
        return false;
    }
    if (request != nullptr) {
        request->document = gpPDFDoc->getKDWDoc();
    }
    return true;
}

// A helper page view for one question about a page; null without a document.
std::unique_ptr<P2B_Page> PageView(int index)
{
    if (gpPDFDoc == nullptr || gpPDFDoc->isLocked() != 0) {
        return nullptr;
    }
    return std::unique_ptr<P2B_Page>(gpPDFDoc->getPage(index));
}

}  // namespace

int DezizEvavido_GetPagePtr_Pdf(const char* path, int pageNumber, FilterPageRequest* request)
{
    if (gpPDFDoc == nullptr && !OpenDocument(path, request)) {
        return 0;
    }
    if (gpPDFDoc->isLocked() != 0) {
        g_FennikThreadAtom.errorCode = kPdfErrorPassword;
        return 0;
    }
    YieldAround(30);
    const int count = gpPDFDoc->getNumPages();
    const int index = pageNumber < 1 || pageNumber > count ? 0 : pageNumber - 1;
    KDWPage* page = gpPDFDoc->getKDWPage(index);
    if (request != nullptr) {
        request->page = page;
    }
    return 1;
}

int DezizEvavido_IsPassPdfDoc(const char* path, void*)
{
    std::unique_ptr<Document> probe(Document::load(path, nullptr));
    const int locked = probe != nullptr && probe->isLocked() != 0 ? 1 : 0;
    probe.reset();
    if (gpPDFDoc == nullptr) {
        PdfLibraryRelease();
    }
    return locked;
}

void DezizEvavido_Close_Pdf()
{
    delete gpPDFDoc;
    gpPDFDoc = nullptr;
    P2B_Page::endPass();
    PdfLibraryRelease();
}

int DezizEvavido_DirectDraw_Pdf(PdfPainterView* painter, int pageNumber, BRect& rect)
{
    if (gpPDFDoc != nullptr && gpPDFDoc->isLocked() == 0 && painter != nullptr) {
        gpPDFDoc->directDraw(painter, pageNumber, rect);
    }
    return 1;
}

double DezizEvavido_GetPDFPageHeight(int index)
{
    std::unique_ptr<P2B_Page> view = PageView(index);
    return view != nullptr ? view->pageHeight() : 0;
}

int DezizEvavido_GetPDFRotated(int index)
{
    std::unique_ptr<P2B_Page> view = PageView(index);
    if (view == nullptr) {
        return 0;
    }
    const int orientation = view->orientation();
    return orientation == kPdfLandscape || orientation == kPdfSeascape ? 1 : 0;
}
