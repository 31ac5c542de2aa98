#include "pptx/pptx_filter.h"

#include <algorithm>

#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "ppt/PPTFilter.h"
#include "ppt/ppt_progress.h"
#include "pptx/pptx_importer.h"
#include "rt/engine_context.h"
#include "rt/thread_manager.h"

namespace {

constexpr int32_t kProgressTotal = 100;

int Failed(int32_t code)
{
    g_FennikThreadAtom.errorCode = code;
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
    if (painter != nullptr && IsEditorMode(painter) == kSlideEditorMode) {
        record->filterWord2 = kPptxSlideEditorWord;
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
    }
    QbDocument& doc = *mp_doc;
    doc.UseViewerDocument(record->document);
    const int count = static_cast<int>(std::max<uint32_t>(doc.SlideCount(), 1));
    if (slide > count) {
        slide = count;
        page = count;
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
}

namespace {

// The painter's page call of filter mode 4100.
int ReadPptxPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record)
{
    if (mp_doc != nullptr && !mp_doc->IsPptx()) {
        DezizEvavido_Close_PptX();
    }
    return ReadPresentationPage(painter, fileName, pageNumber, record, DezizEvavido_GetPagePtr_PptX,
                                DezizEvavido_Close_PptX);
}

}  // namespace

bool RegisterPptxFilter()
{
    return RegisterPageFilter(kPptxFilterMode, ReadPptxPage) && RegisterFilterClose(DezizEvavido_Close_PptX);
}
