#include "pdf/pdf_document.h"

#include <poppler/Catalog.h>
#include <poppler/ErrorCodes.h>
#include <poppler/GlobalParams.h>
#include <poppler/Outline.h>
#include <poppler/PDFDoc.h>
#include <poppler/XRef.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "model/kdw_composer.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "pdf/pdf_page.h"
#include "pdf_file_stream.h"
#include "pdf_library.h"
#include "pdf_render_calls.h"
#include "rt/engine_context.h"

Document* gpPDFDoc = nullptr;

int32_t PdfPointsToKDW(double points)
{
    if (std::isnan(points)) {
        return 0;
    }
    const double kdw = points * 15;
    if (kdw >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (kdw <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(kdw);
}

// ---- DocumentData ----

DocumentData::DocumentData() = default;

DocumentData::~DocumentData()
{
    releaseOutputDev();
    if (password_ != nullptr) {
        // The password stays in memory no longer than the document it opened.
        volatile char* bytes = password_.get();
        for (size_t i = 0; i < passwordLength_; ++i) {
            bytes[i] = 0;
        }
    }
}

void DocumentData::InitDoc(const char* fileName, const char* password)
{
    PdfLibraryReady();
    std::optional<GooString> secret;
    if (password != nullptr && password[0] != '\0') {
        secret.emplace(password);
        passwordLength_ = std::strlen(password);
        password_ = std::make_unique<char[]>(passwordLength_ + 1);
        std::memcpy(password_.get(), password, passwordLength_ + 1);
    }
    file_ = PdfFileBlocks::Open(fileName);
    document = OpenPdfDoc(file_, fileName, secret);
}

_PopplerDocument* DocumentData::getOutputDev()
{
    if (renderDocument_ == nullptr && file_ != nullptr) {
        const PdfRenderCalls* calls = PdfRenderLibrary();
        renderDocument_ = calls != nullptr ? PdfOpenRenderDocument(*calls, file_, password_.get()) : nullptr;
        renderCalls_ = renderDocument_ != nullptr ? calls : nullptr;
    }
    return renderDocument_;
}

_PopplerPage* DocumentData::renderPage(int index)
{
    if (renderPage_ != nullptr && renderPageIndex_ == index) {
        return renderPage_;
    }
    PopplerDocument* renderer = getOutputDev();
    PopplerPage* page = renderer != nullptr ? renderCalls_->poppler_document_get_page(renderer, index) : nullptr;
    if (page == nullptr) {
        return nullptr;
    }
    if (renderPage_ != nullptr) {
        renderCalls_->g_object_unref(renderPage_);
    }
    renderPage_ = page;
    renderPageIndex_ = index;
    return renderPage_;
}

void DocumentData::releaseOutputDev()
{
    if (renderPage_ != nullptr) {
        renderCalls_->g_object_unref(renderPage_);
        renderPage_ = nullptr;
        renderPageIndex_ = -1;
    }
    if (renderDocument_ != nullptr) {
        renderCalls_->g_object_unref(renderDocument_);
        renderDocument_ = nullptr;
        renderCalls_ = nullptr;
    }
}

// ---- Document ----

namespace {

int32_t OpenErrorWord(int libraryError)
{
    switch (libraryError) {
        case errOpenFile:
        case errBadCatalog:
        case errDamaged:
        case errPermission:
        case errFileIO: return kPdfErrorOpen;
        default: return 0;
    }
}

std::unique_ptr<DocumentData> OpenData(const char* path, const char* password)
{
    auto data = std::make_unique<DocumentData>();
    data->InitDoc(path, password);
    return data;
}

std::unique_ptr<char[]> CopyPath(const char* path)
{
    const size_t n = std::strlen(path);
    auto copy = std::make_unique<char[]>(n + 1);
    std::memcpy(copy.get(), path, n + 1);
    return copy;
}

}  // namespace

Document* Document::load(const char* path, const FilterPageRequest* request)
{
    if (path == nullptr) {
        g_FennikThreadAtom.errorCode = kPdfErrorOpen;
        return nullptr;
    }
    const char* password = request != nullptr ? request->password : nullptr;
    std::unique_ptr<DocumentData> data = OpenData(path, password);
    const int libraryError = data->document->getErrorCode();
    if (!data->document->isOk() && libraryError != errEncrypted) {
        g_FennikThreadAtom.errorCode = OpenErrorWord(libraryError);
        return nullptr;
    }
    data->locked = libraryError == errEncrypted ? 1 : 0;
    auto* document = new Document(std::move(data));
    document->path_ = CopyPath(path);
    return document;
}

Document::Document(std::unique_ptr<DocumentData> data) : data_(std::move(data)) {}

Document::~Document() = default;

int Document::unlock(const char* password)
{
    if (data_->locked == 0) {
        return 0;
    }
    std::unique_ptr<DocumentData> retry = OpenData(path_.get(), password);
    if (retry->document->isOk()) {
        data_ = std::move(retry);
        data_->locked = 0;
    }
    return data_->locked;
}

int Document::isEncrypted() const { return pdf()->getXRef()->isEncrypted() ? 1 : 0; }

int Document::isLinearized() const { return data_->locked == 0 && pdf()->isLinearized() ? 1 : 0; }

double Document::getPDFVersion() const
{
    if (data_->locked != 0) {
        return 0;
    }
    return pdf()->getPDFMajorVersion() + pdf()->getPDFMinorVersion() / 10.0;
}

int Document::getNumPages() const { return data_->locked == 0 ? pdf()->getNumPages() : 0; }

int Document::getPageMode() const
{
    if (data_->locked != 0) {
        return 0;
    }
    switch (pdf()->getCatalog()->getPageMode()) {
        case Catalog::pageModeOutlines: return 1;
        case Catalog::pageModeThumbs: return 2;
        case Catalog::pageModeFullScreen: return 3;
        case Catalog::pageModeOC: return 4;
        default: return 0;
    }
}

BString Document::getInfo(const char* name) const
{
    if (data_->locked != 0) {
        return BString();
    }
    std::unique_ptr<GooString> entry = pdf()->getDocInfoStringEntry(name);
    if (entry == nullptr) {
        return BString();
    }
    return PdfDecodeInfoString(entry->c_str(), entry->getLength());
}

BString Document::getDate(const char* name) const { return PdfFormatDate(getInfo(name)); }

namespace {

// Owns a record being built until it is handed on: an engine error (or a failure) before
// that frees it.
template <class T>
struct RecordUnderConstruction {
    T* record;
    ~RecordUnderConstruction() { KDWDelete(record); }
    T* release()
    {
        T* made = record;
        record = nullptr;
        return made;
    }
};

}  // namespace

KDWDoc* Document::getKDWDoc()
{
    if (viewerDocument == nullptr) {
        RecordUnderConstruction<KDWDoc> making{KDWNew<KDWDoc>(BString())};
        if (making.record == nullptr) {
            return nullptr;
        }
        constexpr int8_t kPdfViewerType = 12;
        constexpr int32_t kPdfResolution = 96;
        making.record->property.type = kPdfViewerType;
        making.record->property.pageCount = getNumPages();
        making.record->property.resolution = kPdfResolution;
        making.record->property.charsetName = "UNICODE";
        viewerDocument = making.release();
    }
    return viewerDocument;
}

KDWPage* Document::getKDWPage(int index)
{
    currentPage = nullptr;
    RecordUnderConstruction<KDWPage> converting{KDWNew<KDWPage>()};
    if (converting.record == nullptr) {
        return nullptr;
    }
    std::unique_ptr<P2B_Page> view(getPage(index));
    if (view == nullptr) {
        return nullptr;
    }
    auto* draw = static_cast<KDWDirectDraw*>(KDWComposer::AddData(converting.record, kKDWDirectDraw));
    if (draw == nullptr) {
        return nullptr;
    }
    draw->SetPageNum(static_cast<uint32_t>(index) + 1);
    converting.record->property.width = PdfPointsToKDW(view->pageWidth());
    converting.record->property.height = PdfPointsToKDW(view->pageHeight());
    if (view->extractKDWObjects(getKDWDoc(), converting.record) == 0) {
        return nullptr;
    }
    view.reset();
    currentPage = converting.release();
    return currentPage;
}

void Document::directDraw(PdfPainterView* painter, int pageNumber, BRect& rect)
{
    if (pageNumber < 1) {
        return;  // no page, and no index to compute below the int range
    }
    std::unique_ptr<P2B_Page> view(getPage(pageNumber - 1));
    if (view != nullptr) {
        view->extractBGImage(painter, rect);
    }
}

P2B_Page* Document::getPage(int index) { return P2B_Page::create(this, index); }

Outline* Document::getOutline() const { return data_->locked == 0 ? pdf()->getOutline() : nullptr; }

std::unique_ptr<LinkDest> Document::findDest(const GooString* name) const
{
    if (name == nullptr || data_->locked != 0) {
        return nullptr;
    }
    return pdf()->findDest(name);
}

int Document::findPage(int num, int gen) const
{
    if (data_->locked != 0) {
        return 0;
    }
    return pdf()->findPage(Ref{num, gen});
}
