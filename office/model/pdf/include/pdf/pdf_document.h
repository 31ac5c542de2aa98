// The open PDF: the filter entry the painter asks for one viewer page at a time, the
// document object with its library state, the password rule, and the document
// information fields. One PDF is open at a time, in `gpPDFDoc`.
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/brect.h"
#include "ebase/bstring.h"

class PDFDoc;
class Outline;
class LinkDest;
class GooString;
class KDWDoc;
class KDWPage;
class P2B_Page;
struct Ref;
struct PdfPainterView;
struct _PopplerDocument;
class PdfFileBlocks;
struct _PopplerPage;
struct PdfRenderCalls;

// What the painter hands a page request and reads back from it.
struct FilterPageRequest {
    KDWDoc* document = nullptr;  // written only by the call that opens the PDF
    KDWPage* page = nullptr;     // the converted page; the caller owns it
    const char* password = "";   // empty (or null) means none
};

// Engine error words this filter leaves in the status record.
constexpr int32_t kPdfErrorOpen = -4;
constexpr int32_t kPdfErrorPassword = -5;
constexpr int32_t kPdfErrorTooLarge = 16;

// A KDW length of a PDF length in points (× 15), saturated to the int range; 0 for a
// length that is not a number.
int32_t PdfPointsToKDW(double points);

class DocumentData {
public:
    DocumentData();
    ~DocumentData();
    DocumentData(const DocumentData&) = delete;
    DocumentData& operator=(const DocumentData&) = delete;

    // Opens `fileName` with `password` (empty: none) as owner and user password.
    void InitDoc(const char* fileName, const char* password);
    // The rendering document of the same file and password, opened on first use; null when
    // it cannot be opened.
    _PopplerDocument* getOutputDev();
    // Page `index` of the rendering document, kept from one render of it to the next: the
    // library lays out a page's text on its first render, which a page kept does once.
    // Null when it cannot be had.
    _PopplerPage* renderPage(int index);
    // The rendering library's calls the rendering document was opened with; null before.
    const PdfRenderCalls* renderCalls() const { return renderCalls_; }
    void releaseOutputDev();

    std::unique_ptr<PDFDoc> document;
    uint8_t locked = 0;
    int32_t lastPainterDocument = 0;

private:
    // The file both documents read, through the engine's file layer.
    std::shared_ptr<PdfFileBlocks> file_;
    // The accepted password, kept for the rendering document; wiped on destruction.
    std::unique_ptr<char[]> password_;
    size_t passwordLength_ = 0;
    const PdfRenderCalls* renderCalls_ = nullptr;
    _PopplerDocument* renderDocument_ = nullptr;
    _PopplerPage* renderPage_ = nullptr;
    int renderPageIndex_ = -1;
};

class Document {
public:
    // A new document, or null with the engine error word set.
    static Document* load(const char* path, const FilterPageRequest* request);
    explicit Document(std::unique_ptr<DocumentData> data);
    ~Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    int unlock(const char* password);
    int isLocked() const { return data_->locked; }
    int isEncrypted() const;
    int isLinearized() const;
    double getPDFVersion() const;
    int getNumPages() const;
    int getPageMode() const;
    BString getInfo(const char* name) const;
    BString getDate(const char* name) const;
    KDWDoc* getKDWDoc();
    KDWPage* getKDWPage(int index);
    void directDraw(PdfPainterView* painter, int pageNumber, BRect& rect);
    // Null for an index outside the document.
    P2B_Page* getPage(int index);
    Outline* getOutline() const;
    std::unique_ptr<LinkDest> findDest(const GooString* name) const;
    int findPage(int num, int gen) const;

    DocumentData* data() const { return data_.get(); }
    PDFDoc* pdf() const { return data_->document.get(); }
    const char* path() const { return path_.get(); }

    KDWDoc* viewerDocument = nullptr;
    KDWPage* currentPage = nullptr;

private:
    std::unique_ptr<DocumentData> data_;
    std::unique_ptr<char[]> path_;
};

extern Document* gpPDFDoc;

// The reformatted date of an information string as stored ("D:20090315143000+01'00'"
// gives "3 15, 2009 - 14:30"); empty when it cannot be read.
BString PdfFormatDate(const BString& text);
// An information string's bytes: UTF-16 big-endian after 0xFE 0xFF, else one unit a byte.
BString PdfDecodeInfoString(const char* bytes, int length);

// The entry points the page painter calls.
int DezizEvavido_GetPagePtr_Pdf(const char* path, int pageNumber, FilterPageRequest* request);
int DezizEvavido_IsPassPdfDoc(const char* path, void* ignored);
void DezizEvavido_Close_Pdf();
int DezizEvavido_DirectDraw_Pdf(PdfPainterView* painter, int pageNumber, BRect& rect);
// 0 without a document or for an index outside it.
double DezizEvavido_GetPDFPageHeight(int index);
int DezizEvavido_GetPDFRotated(int index);
void DezizEvavido_GetDocumentInfo(int selector, BString& out);
