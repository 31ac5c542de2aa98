#include "pptx/pptx_filter.h"

#include <algorithm>
#include <climits>

#include "painter/page_reading.h"
#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "ppt/PPTFilter.h"
#include "ppt/ppt_progress.h"
#include "ppt/editable_presentation.h"
#include "pptx/pptx_importer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"

namespace {

constexpr int32_t kProgressTotal = 100;

// The code of a read that failed, unless the engine stopped it (memory ran out): its own
// error stands then, not the file's fault it would be taken for.
int Failed(int32_t code)
{
    if (Tqcontext.fatalErrorPending == 0) {
        g_FennikThreadAtom.errorCode = code;
    }
    return 0;
}

void StartProgress()
{
    FennikThreadAtom& status = g_FennikThreadAtom;
    status.progressTotal = kProgressTotal;
    status.progressDone = std::min(status.progressDone + 1, kProgressTotal);
    FennikThreadYield(Tqcontext);
}

// The first request: the package opened and its presentation part read; 0 with the
// document's error code when either fails.
int OpenPresentation(QbDocumentX& doc, char* path)
{
    StartProgress();
    if (doc.Initialize(path) == 0) {
        return 0;
    }
    FennikThreadYield(Tqcontext);
    ppt::StepToPercent(20);
    if (doc.ReadPptxMain() == 0) {
        return 0;
    }
    FennikThreadYield(Tqcontext);
    ppt::StepToPercent(40);
    if (doc.SlideCount() == 0) {
        doc.SetSlideCount(1);
        doc.SetEmptyPresentation(true);
    }
    return 1;
}

}  // namespace

int DezizEvavido_GetPagePtr_PptX(Painter* painter, char* path, int slide, int page, void* out)
{
    auto* record = static_cast<KDWFilterInterfaceType*>(out);
    if (path == nullptr || record == nullptr) {
        return Failed(QbDocument::kNotAPresentation);
    }
    const bool editor = ppt::InSlideEditor(painter, record);
    if (editor) {
        record->filterWord2 = ppt::kSlideEditorWord;
    }
    FennikDoc* editable = editor ? ppt::EditablePresentation(path, ppt::kPptxDocumentType) : nullptr;
    if (editor && editable == nullptr) {
        return Failed(QbDocument::kNotAPresentation);
    }
    if (mp_doc == nullptr) {
        auto* doc = new QbDocumentX();
        mp_doc = doc;
        // The painter's document, when it has one, takes the presentation's properties.
        doc->UseViewerDocument(record->document);
        if (OpenPresentation(*doc, path) == 0) {
            const int32_t code = doc->ErrorCode();
            DezizEvavido_Close_PptX();
            return Failed(code);
        }
        if (editable != nullptr) {
            // A password on modification, or the file marked as final, locks editing.
            if (doc->Manager()->modifyVerifier != 0 || doc->Manager()->package.markedAsFinal()) {
                editable->editProtected = 1;
            }
            ppt::PrepareEditablePages(*editable, static_cast<int>(doc->SlideCount()), doc->Manager()->slideWidth,
                                      doc->Manager()->slideHeight);
            if (doc->IsEmptyPresentation()) {
                editable->createPageForEmptyPPT();
            }
        }
    }
    QbDocument& doc = *mp_doc;
    doc.UseViewerDocument(record->document);
    if (editable != nullptr && editable->getEditingTotalPage() > 0) {
        doc.SetSlideCount(static_cast<uint32_t>(editable->getEditingTotalPage()));
    }
    const int count = static_cast<int>(std::max<uint32_t>(doc.SlideCount(), 1));
    if (slide > count) {
        slide = count;
        page = count;
    }
    if (editable != nullptr && ppt::HoldsSlide(*editable, page)) {
        return 1;
    }
    if (doc.ReadPptxSlide(slide, page, record, 0) == 0) {
        return Failed(doc.ErrorCode() != 1 ? doc.ErrorCode() : QbDocument::kStreamMissing);
    }
    return 1;
}

void DezizEvavido_Close_PptX()
{
    delete mp_doc;
    mp_doc = nullptr;
    DezizEvavido_Close_Zad();
}

namespace {

// The painter's page call of filter mode 4100.
int ReadPptxPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record)
{
    return ReadPresentationPage(painter, fileName, pageNumber, record, DezizEvavido_GetPagePtr_PptX,
                                DezizEvavido_Close_PptX, true);
}

// The slide editor's call: the file's slide into editable page `pageIndex`.
int ReadPptxSlideIntoPage(KDWFilterInterfaceType* record, const char* fileName, int fileSlide, uint32_t pageIndex)
{
    return ReadSlideIntoPage(DezizEvavido_GetPagePtr_PptX, record, fileName, fileSlide, pageIndex);
}

}  // namespace

bool RegisterPptxFilter()
{
    SlideFilterCalls calls;
    calls.DezizEvavido_GetPagePtr_PptX = ReadPptxSlideIntoPage;
    RegisterSlideFilters(calls);
    return RegisterPageFilter(kPptxFilterMode, ReadPptxPage) && RegisterFilterClose(DezizEvavido_Close_PptX);
}
