#include "ppt/PPTFilter.h"
#include "ppt/ppt97_loader.h"

#include <algorithm>
#include <climits>

#include "ebase/bstring.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "ppt/editable_presentation.h"
#include "ppt/ppt_progress.h"
#include "ppt/qbdocument.h"
#include "ppt/qbimporter.h"
#include "ppt/qbslide.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/kdw_export.h"
#include "wordproc/viewer_request.h"

QbDocument* mp_doc = nullptr;

namespace {

constexpr int32_t kProgressTotal = 100;
// Error words a successful request leaves as they are; any other becomes kRequestDone.
constexpr int32_t kErrorWordOk = 1;
constexpr int32_t kErrorWordOkToo = 32;
constexpr int32_t kRequestDone = 16;

void StartProgress()
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressTotal = kProgressTotal;
    status.progressDone = std::min(status.progressDone + 1, kProgressTotal);
    FennikThreadYield(Tqcontext);
}

int Succeeded()
{
    int32_t& error = g_FennikThreadAtom.errorCode;
    if (error != kErrorWordOk && error != kErrorWordOkToo) {
        error = kRequestDone;
    }
    return 1;
}

int Failed(int32_t code)
{
    g_FennikThreadAtom.errorCode = code;
    return 0;
}

// Deletes the request's slides and closes the file however the request ends.
class RequestScope {
public:
    explicit RequestScope(QbDocument& doc) : doc_(doc) {}
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;
    ~RequestScope()
    {
        doc_.CloseFile();
        doc_.DeleteSlides();
    }

private:
    QbDocument& doc_;
};

// The slide editor's end of the first request: the editable document given a page a slide
// and the presentation's lock, then the slide read into its page.
void FillEditableDocument(QbDocument& doc, FennikDoc& editable)
{
    ppt::PrepareEditablePages(editable, static_cast<int>(doc.SlideCount()), doc.SlideWidth(), doc.SlideHeight());
    if (doc.Importer()->IsMarkedFinal()) {
        editable.editProtected = 1;
    }
    // The slide read is the one the slide number came to (the last for one past it), so the
    // page it fills is always among the document's.
    doc.ConvertPPTtoZAD(doc.CurrentSlide(), doc.CurrentSlideIndex(), 0);
    FennikThreadYield(Tqcontext);
}

// The first request: the presentation read in its four stages, then the slide's page (in the
// slide editor the page of the editable document instead of a viewer page).
int FirstRequest(QbDocument& doc, const char* path, int slide, KDWFilterInterfaceType* out, FennikDoc* editable)
{
    RequestScope scope(doc);
    doc.NewSlides();
    doc.SetOneSlide(true);
    StartProgress();
    const auto requested = static_cast<uint16_t>(std::clamp(slide, 1, 0xFFFF));
    FennikThreadYield(Tqcontext);
    if (doc.ReadDoc_Step1(BString(path), 0, requested) == 0) {
        return 0;
    }
    ppt::StepToPercent(20);
    FennikThreadYield(Tqcontext);
    if (doc.ReadDoc_Step2(out) == 0) {
        return 0;
    }
    ppt::StepToPercent(40);
    FennikThreadYield(Tqcontext);
    if (doc.ReadDoc_Step3(doc.RequestedSlide()) == 0) {
        return 0;
    }
    ppt::StepToPercent(60);
    if (editable != nullptr) {
        FillEditableDocument(doc, *editable);
    } else {
        FennikThreadYield(Tqcontext);
        if (doc.ReadDoc_Step4(out) == 0) {
            return 0;
        }
    }
    ppt::StepToPercent(80);
    return 1;
}

// A later request: the file reopened and the one slide read, as a viewer page or, in the
// slide editor, into editable page `page` (nothing read for a page that holds its slide).
int LaterRequest(QbDocument& doc, const char* path, int slide, int page, KDWFilterInterfaceType* out,
                 FennikDoc* editable)
{
    if (editable != nullptr && editable->getEditingTotalPage() > 0) {
        doc.SetSlideCount(static_cast<uint32_t>(editable->getEditingTotalPage()));
        if (ppt::HoldsSlide(*editable, page)) {
            return 1;
        }
    }
    if (doc.Importer() == nullptr || doc.OpenFile(BString(path), 0) == 0) {
        return 0;
    }
    RequestScope scope(doc);
    doc.NewSlides();
    doc.SetOneSlide(true);
    const auto requested =
        static_cast<uint16_t>(std::clamp<int>(slide, 1, static_cast<int>(std::max<uint32_t>(doc.SlideCount(), 1))));
    doc.SetRequestedSlide(requested);
    PptImportManager& importer = *doc.Importer();
    importer.SetSingleSlide(requested);
    if (importer.readSlidePersist() == 0 || importer.readSlideInfo() == 0) {
        return 0;
    }
    if (editable != nullptr) {
        doc.SetDocProperty();
        doc.BuildupSlide(requested);
        doc.ConvertPPTtoZAD(doc.CurrentSlide(), static_cast<uint32_t>(std::max(page, 0)), 0);
        return 1;
    }
    if (doc.GetDoc(requested, out) == 0) {
        return 0;
    }
    doc.CurrentSlide()->SetGeometryFreeFlag(0);
    return 1;
}

}  // namespace

int DezizEvavido_GetPagePtr_Ppt(Painter* painter, char* path, int slide, int page, void* out)
{
    auto* record = static_cast<KDWFilterInterfaceType*>(out);
    if (path == nullptr || record == nullptr) {
        return Failed(QbDocument::kNotAPresentation);
    }
    FennikDoc* editable = nullptr;
    if (ppt::InSlideEditor(painter, record)) {
        editable = ppt::EditablePresentation(path, ppt::kPptDocumentType);
        if (editable == nullptr) {
            return Failed(QbDocument::kNotAPresentation);
        }
    }
    const bool first = mp_doc == nullptr;
    if (first) {
        mp_doc = new QbDocument();
    }
    QbDocument& doc = *mp_doc;
    doc.UseViewerDocument(record->document);
    if (first) {
        if (FirstRequest(doc, path, slide, record, editable) == 0) {
            // Nothing was read that a later request could serve.
            const int32_t code = doc.ErrorCode();
            DezizEvavido_Close_Ppt();
            if (code == QbDocument::kNotAPresentation && painter != nullptr) {
                // No PowerPoint 97 file: the painter tries it as a PPTX package.
                painter->filterMode = kPptxFilterMode;
                return Failed(kErrorWordOk);
            }
            return Failed(code);
        }
        return Succeeded();
    }
    if (LaterRequest(doc, path, slide, page, record, editable) == 0) {
        return Failed(doc.ErrorCode() != 1 ? doc.ErrorCode() : QbDocument::kStreamMissing);
    }
    return Succeeded();
}

void DezizEvavido_Close_Ppt()
{
    delete mp_doc;
    mp_doc = nullptr;
    DezizEvavido_Close_Zad();
}

namespace {

// A presentation opened for editing is read as the slide editor reads it, into the editable
// document the editor then takes; the page shown meanwhile is the editable page exported as a
// viewer page, as the editor's own page export makes it.
bool OpenedForEditing(const Painter* painter) { return painter != nullptr && painter->editFlag != 0; }

int ShowEditablePage(int page, KDWFilterInterfaceType* record)
{
    CKDWExport* exporter = GetKDWExport_ZAD();
    if (exporter == nullptr || theDOvizDoc == nullptr) {
        return 0;
    }
    if (record->document != nullptr) {
        exporter->perPage().adoptDoc(record->document);
    }
    ViewerPageRequest request;
    request.document = record->document;
    const int shown = std::clamp(page, 1, std::max(theDOvizDoc->getEditingTotalPage(), 1));
    if (exporter->DoPageSaveFile(theDOvizDoc->docType, shown, &request, 0) == 0 || request.page == nullptr) {
        return 0;
    }
    record->document = request.document;
    record->page = request.page;
    record->masterPage = nullptr;
    record->hasMaster = 0;
    return 1;
}

}  // namespace

int ReadPresentationPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record,
                         PresentationEntry entry, void (*close)(), bool pptx)
{
    if (mp_doc != nullptr &&
        (mp_doc->IsPptx() != pptx || (record->document != nullptr && record->document != mp_doc->ViewerDocument()))) {
        close();
    }
    const int number = static_cast<int>(std::min<uint32_t>(pageNumber, 0xFFFF));
    const bool editing = OpenedForEditing(painter);
    if (editing) {
        record->filterWord2 = ppt::kSlideEditorWord;
    }
    if (entry(painter, const_cast<char*>(fileName), number, number, record) == 0) {
        return 0;
    }
    if (editing) {
        return ShowEditablePage(number, record);
    }
    KDWPage* master = record->masterPage;
    record->masterPage = nullptr;
    record->hasMaster = 0;
    if (master != nullptr && painter != nullptr &&
        getMasterPage_Painter(painter, master->property.masterNumber) == nullptr) {
        mp_doc->ReleaseMasterKDWPage(master);
        record->masterPage = master;
        record->hasMaster = 1;
    }
    return 1;
}

int ReadSlideIntoPage(PresentationEntry entry, KDWFilterInterfaceType* record, const char* fileName, int fileSlide,
                      uint32_t pageIndex)
{
    record->filterWord2 = ppt::kSlideEditorWord;
    return entry(nullptr, const_cast<char*>(fileName), fileSlide,
                 static_cast<int>(std::min<uint32_t>(pageIndex, INT_MAX)), record);
}

namespace {

// The painter's page call of filter mode 4: the page of that number. A master page the
// painter does not hold yet passes to it; one it holds stays the slide document's.
int ReadPptPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record)
{
    return ReadPresentationPage(painter, fileName, pageNumber, record, DezizEvavido_GetPagePtr_Ppt,
                                DezizEvavido_Close_Ppt, false);
}

// The slide editor's call: the file's slide into editable page `pageIndex`.
int ReadPptSlideIntoPage(KDWFilterInterfaceType* record, const char* fileName, int fileSlide, uint32_t pageIndex)
{
    return ReadSlideIntoPage(DezizEvavido_GetPagePtr_Ppt, record, fileName, fileSlide, pageIndex);
}

}  // namespace

bool RegisterPptFilter()
{
    SlideFilterCalls calls;
    calls.DezizEvavido_GetPagePtr_Ppt = ReadPptSlideIntoPage;
    RegisterSlideFilters(calls);
    // The editable document's own import of a PowerPoint 97 file.
    RegisterPpt97Reader();
    return RegisterPageFilter(kPptFilterMode, ReadPptPage) && RegisterFilterClose(DezizEvavido_Close_Ppt);
}
