#include "wordproc/filter_face.h"

#include <algorithm>
#include <climits>
#include <new>

#include "model/kdw_doc.h"
#include "face_status.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "wordproc/app_config.h"
#include "wordproc/app_static.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/font_table.h"
#include "wordproc/kdw_export.h"
#include "wordproc/line.h"
#include "wordproc/text_proc.h"

CConv2XFilter* s_pConv2Filter = nullptr;

namespace {

constexpr int kImportLookAhead = 6;
constexpr int kArrangeLookAhead = 8;

bool IsHtmlType(int type) { return type == 1 || type == 14; }

bool ArrangesAsHtml(int type) { return type == 1 || type == 14 || type == 17; }

template <class T>
void DeleteAndForget(T*& object, T*& published)
{
    if (published == object) {
        published = nullptr;
    }
    delete object;
    object = nullptr;
}

// Creates the face in place on the engine heap; null when it cannot.
CConv2XFilter* NewFilter()
{
    void* block = TqMalloc(static_cast<int>(sizeof(CConv2XFilter)));
    return block != nullptr ? new (block) CConv2XFilter() : nullptr;
}

int Refused()
{
    if (g_FennikThreadAtom.errorCode == 1 && s_pConv2Filter != nullptr && s_pConv2Filter->document() != nullptr) {
        g_FennikThreadAtom.errorCode = s_pConv2Filter->document()->resultCode;
    }
    return 0;
}

// A page of the look-ahead: the largest int stays the largest int.
int Ahead(int n, int by) { return n > INT_MAX - by ? INT_MAX : n + by; }

// Where a background step's layout goes on: the first line the import or an earlier step
// left dirty. A step that began again at the document's first line would lay out every
// page before it at every step, which footnotes keep from ending early: the whole load
// would grow with the square of the pages.
CLine* FirstDirtyLine(CLine* first)
{
    CLine* line = first;
    while (line != nullptr && !line->isDirty()) {
        line = line->getNext();
    }
    return line;
}

}  // namespace

CConv2XFilter::~CConv2XFilter()
{
    DeleteAndForget(fonts_, g_pSysFontInfo);
    DeleteAndForget(statics_, g_pAppStatic);
    DeleteAndForget(config_, g_pAppConfig);
    DeleteAndForget(document_, theDOvizDoc);
    theDOvizDoc = nullptr;
    delete exporter_;
    exporter_ = nullptr;
}

int CConv2XFilter::init()
{
    openResult_ = 0;
    documentPath_ = BString();
    cachePath_ = BString();
    if (fonts_ == nullptr) {
        fonts_ = new (std::nothrow) CSysFontInfo();
        if (fonts_ == nullptr) {
            return 0;
        }
        g_pSysFontInfo = fonts_;
    }
    if (statics_ == nullptr) {
        statics_ = new (std::nothrow) CAppStatic();
        if (statics_ == nullptr) {
            return 0;
        }
        g_pAppStatic = statics_;
    }
    if (config_ == nullptr) {
        config_ = new (std::nothrow) CAppConfig();
        if (config_ == nullptr) {
            return 0;
        }
        g_pAppConfig = config_;
    }
    if (document_ == nullptr) {
        document_ = new (std::nothrow) FennikDoc();
        if (document_ == nullptr) {
            return 0;
        }
        // A new document has no pages until it is cleared.
        document_->ClearAll(1);
    } else {
        document_->ClearAll(1);
        document_->Init(0, -1, 1, 0, 1);
    }
    theDOvizDoc = document_;
    if (exporter_ == nullptr) {
        exporter_ = new (std::nothrow) CKDWExport();
        if (exporter_ == nullptr) {
            return 0;
        }
    } else {
        exporter_->Reset();
    }
    return 1;
}

int CConv2XFilter::setDocumentPath(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    const BString given = BString::fromLatin1(path);
    if (!documentPath_.isEmpty() && !(documentPath_ == given) && init() == 0) {
        return 0;
    }
    return setDocumentPathOnly(path);
}

int CConv2XFilter::setDocumentPathOnly(const char* path)
{
    if (path == nullptr) {
        return 0;
    }
    documentPath_ = BString::fromLatin1(path);
    cachePath_ = documentPath_;
    cachePath_ += BString(".kdw");
    return 1;
}

int CConv2XFilter::doNewXDoc(void* painter, int type, int slideTemplate)
{
    return document_ != nullptr ? document_->doNewDoc(painter, type, slideTemplate) : 0;
}

int CConv2XFilter::doOpenXDoc(void* painter, int firstPage)
{
    if (documentPath_.isEmpty() || document_ == nullptr) {
        return 0;
    }
    int16_t status = 0;
    openResult_ = document_->doOpenDoc(painter, documentPath_, status, firstPage) != 0 ? 1 : 0;
    return openResult_;
}

int CConv2XFilter::toZADConvertXFile(void* painter, int n)
{
    if (cachePath_.isEmpty() || doOpenXDoc(painter, n) == 0) {
        return 0;
    }
    document_->ChkArrangeForAllPage();
    const int limit = document_->isFullyLoaded() ? 0 : Ahead(n, kArrangeLookAhead);
    CLine* stopped = nullptr;
    if (CLine* first = document_->getFirstLine(); first != nullptr) {
        stopped = CTextProc::arrangeMarkingLines(document_, first, nullptr, ArrangesAsHtml(document_->docType) ? 1 : 0,
                                                 limit);
    }
    CPage* stoppedPage = stopped != nullptr ? stopped->getPage() : nullptr;
    if (n != 0 && stoppedPage != nullptr && stoppedPage->m_nPageNum > n) {
        document_->importedUpTo = n;
        document_->setLoadFlag(FennikDoc::kAllArranged, false);
    } else {
        document_->setLoadFlag(FennikDoc::kAllArranged, true);
    }
    return openResult_;
}

int CConv2XFilter::toZADChangedWidth() { return document_ != nullptr ? document_->changePageWidth() : 0; }

int CConv2XFilter::toPageConvertXFile(void*, int n, ViewerPageRequest* request)
{
    if (document_ == nullptr || exporter_ == nullptr || request == nullptr) {
        return 0;
    }
    const int type = document_->docType;
    if (IsHtmlType(type)) {
        int result = 1;
        if (n == 1) {
            result = exporter_->DoPageSaveFile(type, 1, request, 0, editorMode);
        } else if (!document_->isFullyLoaded()) {
            document_->doImportOnePage(n);
            result = exporter_->DoNextPageSaveFileForHtml(request->page, editorMode);
        } else if ((document_->loadFlags & FennikDoc::kBackgroundDone) == 0) {
            document_->backgroundRearrange();
        }
        // Later exports of a growing page add only what is new.
        if (editorMode == 0 && (n == 1 || !document_->isFullyLoaded())) {
            document_->SetDoneKDWFlag(document_->isFullyLoaded() ? 0 : 1);
        }
        return result;
    }
    const int ahead = Ahead(n, kImportLookAhead);
    if (!document_->isFullyLoaded() && ahead > document_->importedUpTo &&
        static_cast<int>(document_->bodyPages.count()) < n) {
        document_->doImportOnePage(ahead);
    }
    if (type != 17) {
        document_->ChkArrangeForCurPage(n);
    }
    const int pages = static_cast<int>(document_->bodyPages.count());
    if (n != INT_MAX && n > pages) {
        n = pages;
    }
    if (request->document != nullptr) {
        exporter_->perPage().adoptDoc(request->document);
    }
    const int only = slideOnly;
    slideOnly = 0;
    return exporter_->DoPageSaveFile(type, n, request, only, editorMode);
}

int CConv2XFilter::readOnlyPage(KDWDoc* viewerDoc, int n)
{
    if (document_ == nullptr) {
        return 0;
    }
    FennikDoc& doc = *document_;
    if (doc.isWebLayout() && (doc.isFullyLoaded() || doc.docType == 4)) {
        if (doc.isFullyLoaded()) {
            doc.backgroundRearrange();
            return 1;
        }
        doc.doImportOnePage(n);
    } else if (doc.isFullyLoaded()) {
        if (doc.isAllArranged()) {
            return 1;
        }
        if (doc.arrangeFromPage == 0) {
            doc.setLoadFlag(FennikDoc::kAllArranged, true);
            return 1;
        }
        const int p = doc.arrangeFromPage;
        doc.ChkArrangeForCurPage(p, p + 1);
    } else if (!doc.isAllArranged()) {
        const int last = doc.importedUpTo;
        if (n < last) {
            return 1;
        }
        CLine* from = FirstDirtyLine(doc.getFirstLine());
        CLine* stopped = from != nullptr ? CTextProc::arrangeMarkingLines(&doc, from, nullptr, 0, last + 7) : nullptr;
        CPage* page = stopped != nullptr ? stopped->getPage() : nullptr;
        if (n != 0 && page != nullptr && page->m_nPageNum > last + 1) {
            doc.importedUpTo = last + 1;
        } else {
            doc.setLoadFlag(FennikDoc::kAllArranged, true);
        }
    } else if (n >= doc.importedUpTo || doc.isWebLayout()) {
        doc.doImportOnePage(n);
    } else {
        return 1;
    }
    if (exporter_ != nullptr) {
        exporter_->SetPageNumInfo(viewerDoc);
    }
    return 1;
}

int CConv2XFilter::isFinishLoading() const
{
    if (document_ == nullptr || !document_->isFullyLoaded()) {
        return 0;
    }
    return document_->isAllArranged() && (document_->loadFlags & FennikDoc::kBackgroundDone) != 0 ? 1 : 0;
}

int CConv2XFilter::isFinishOnlyLoading() const { return document_ != nullptr && document_->isFullyLoaded() ? 1 : 0; }

void CConv2XFilter::setFinishLoading(uint8_t flag)
{
    if (document_ == nullptr) {
        return;
    }
    // The whole document is wanted: what the file still holds is read in first, so that
    // a document marked loaded is never one with its end left unread.
    if (flag == 1 && !document_->importRestOfText()) {
        return;  // the failed step left its error word; the face is not finished
    }
    document_->setLoadFlag(FennikDoc::kFullyLoaded, flag != 0);
    if (flag != 1) {
        return;
    }
    while (!document_->isAllArranged()) {
        const int p = document_->arrangeFromPage;
        if (p == 0) {
            document_->setLoadFlag(FennikDoc::kAllArranged, true);
            break;
        }
        const int before = p;
        document_->ChkArrangeForCurPage(p, static_cast<int>(document_->bodyPages.count()) + 1);
        if (exporter_ != nullptr) {
            exporter_->SetPageNumInfo();
        }
        if (document_->arrangeFromPage == before) {
            // A pass that moves nothing on would run for ever: what is laid out stands.
            document_->setLoadFlag(FennikDoc::kAllArranged, true);
        }
    }
}

void CConv2XFilter::SetHtmlPageSize(int32_t width, int32_t height)
{
    if (document_ != nullptr) {
        document_->htmlPageWidth = width;
        document_->htmlPageHeight = height;
    }
}

int CConv2XFilter::isPPTModeChange() const { return 0; }

int CConv2XFilter::GetEditTotalPageNum() const { return document_ != nullptr ? document_->getEditingTotalPage() : 0; }

int DezizEvavido_GetPagePtr_Zad(void* painter, const char* path, int n, ViewerPageRequest* request)
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    if (s_pConv2Filter == nullptr) {
        status.progressDone = 0;
        status.progressTotal = kFaceProgressTotal;
        s_pConv2Filter = NewFilter();
        if (s_pConv2Filter == nullptr) {
            return 0;
        }
        CConv2XFilter& face = *s_pConv2Filter;
        if (face.init() == 0 || face.setDocumentPath(path) == 0) {
            return Refused();
        }
        face.SetHtmlPageSize(request != nullptr ? request->reflowWidth : 0,
                             request != nullptr ? request->reflowHeight : 0);
        if (face.toZADConvertXFile(painter, n) == 0 || face.toPageConvertXFile(painter, n, request) == 0) {
            return Refused();
        }
        FennikThreadYield(Tqcontext);
        if (status.progressDone != 0 && status.progressTotal != 0 &&
            static_cast<int>(100.0 * status.progressDone / status.progressTotal) <= 79) {
            status.progressDone =
                std::min(status.progressTotal, status.progressDone + static_cast<int32_t>(status.progressTotal * 0.8));
        }
        return FacePageDelivered();
    }
    CConv2XFilter& face = *s_pConv2Filter;
    if (request != nullptr && request->reflowWidth != 0) {
        face.SetHtmlPageSize(request->reflowWidth, request->reflowHeight);
        face.toZADChangedWidth();
    }
    return face.toPageConvertXFile(painter, n, request) != 0 ? FacePageDelivered() : Refused();
}

int DezizEvavido_NewPagePtr_Zad(void* painter, ViewerPageRequest* request, uint8_t slide, int slideTemplate)
{
    if (s_pConv2Filter != nullptr) {
        return 0;
    }
    s_pConv2Filter = NewFilter();
    if (s_pConv2Filter == nullptr || s_pConv2Filter->init() == 0) {
        return 0;
    }
    const int contextType = static_cast<int8_t>(Tqcontext.config.documentType);
    const int type = contextType != 0 ? contextType : slide != 0 ? 11 : 3;
    if (s_pConv2Filter->doNewXDoc(painter, type, slideTemplate) == 0) {
        return 0;
    }
    s_pConv2Filter->toPageConvertXFile(painter, 1, request);
    s_pConv2Filter->setFinishLoading(1);
    return 1;
}

int DezizEvavido_ReadOnlyPage_Zad(KDWDoc* viewerDoc, int n)
{
    return s_pConv2Filter != nullptr ? s_pConv2Filter->readOnlyPage(viewerDoc, n) : 0;
}

int DezizEvavido_IsFinishedLoading() { return s_pConv2Filter != nullptr ? s_pConv2Filter->isFinishLoading() : 1; }

int DezizEvavido_IsFinishedOnlyLoading()
{
    return s_pConv2Filter != nullptr ? s_pConv2Filter->isFinishOnlyLoading() : 1;
}

void DezizEvavido_setFinishedLoading(uint8_t flag)
{
    if (s_pConv2Filter != nullptr) {
        s_pConv2Filter->setFinishLoading(flag);
    }
}

void DezizEvavido_Close_Zad()
{
    if (s_pConv2Filter != nullptr) {
        s_pConv2Filter->~CConv2XFilter();
        TqFree(s_pConv2Filter);
        s_pConv2Filter = nullptr;
    }
}

void InitConv2XFilter() { DezizEvavido_Close_Zad(); }

CConv2XFilter* EnsureConv2XFilter()
{
    if (s_pConv2Filter == nullptr) {
        s_pConv2Filter = NewFilter();
        if (s_pConv2Filter == nullptr || s_pConv2Filter->init() == 0) {
            DezizEvavido_Close_Zad();
        }
    }
    return s_pConv2Filter;
}

CKDWExport* GetKDWExport_ZAD() { return s_pConv2Filter != nullptr ? s_pConv2Filter->exporter() : nullptr; }
