#include "pdf/pdf_filter.h"

#include <cstring>

#include "engine/engine_properties.h"
#include "engine/painter.h"
#include "pdf/pdf_document.h"
#include "rt/mem_pool.h"

namespace {

constexpr int8_t kPdfDocumentExtension = 6;
constexpr int8_t kPdfDocumentType = 8;

// The filter's own state in the painter: the path of the open file.
const char* OpenPath(Painter* painter) { return static_cast<const char*>(painter->filterData); }

int ReadPdfPage(Painter* painter, int page)
{
    if (OpenPath(painter) == nullptr) {
        return 0;
    }
    FilterPageRequest request;
    request.password = painter->password;
    if (DezizEvavido_GetPagePtr_Pdf(OpenPath(painter), page, &request) == 0 || request.page == nullptr) {
        return 0;
    }
    painter->currentViewerPage = request.page;
    return 1;
}

int OpenPdf(Painter* painter, const char* path)
{
    // One PDF at a time: a new document closes the one before.
    DezizEvavido_Close_Pdf();
    const size_t length = std::strlen(path);
    auto* kept = static_cast<char*>(TqMalloc(static_cast<int>(length + 1)));
    if (kept == nullptr) {
        return 0;
    }
    std::memcpy(kept, path, length + 1);
    painter->filterData = kept;
    FilterPageRequest request;
    request.password = painter->password;
    if (DezizEvavido_GetPagePtr_Pdf(path, 1, &request) == 0) {
        return 0;
    }
    painter->totalPages = gpPDFDoc->getNumPages();
    painter->loadedPages = painter->totalPages;
    painter->currentViewerPage = request.page;
    return 1;
}

int LoadPdfPage(Painter* painter, int page) { return page >= 1 && page <= painter->totalPages ? 1 : 0; }

const PainterDocumentFilter kPdfFilter{".pdf",      kFilterPdf, kPdfDocumentExtension, kPdfDocumentType, OpenPdf,
                                       ReadPdfPage, LoadPdfPage};

}  // namespace

const PainterDocumentFilter* PdfDocumentFilter() { return &kPdfFilter; }

bool RegisterPdfDocumentFilter() { return RegisterDocumentFilter(&kPdfFilter); }
