#include "ppt/slide_editor_document.h"

#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "rt/engine_context.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/page.h"

namespace {

constexpr int32_t kProgressTotal = 100;

}  // namespace

bool InSlideEditor(const Painter* painter, const KDWFilterInterfaceType* record)
{
    return (painter != nullptr && IsEditorMode(painter) == kSlideEditorMode) ||
           (record != nullptr && record->filterWord2 == kSlideEditorRecordWord);
}

FennikDoc* SlideEditorDocument(const char* path, int type)
{
    if (s_pConv2Filter == nullptr) {
        FennikThreadAtom& status = g_FennikThreadAtom;
        status.progressTotal = kProgressTotal;
        status.progressDone = 0;
        if (EnsureConv2XFilter() == nullptr || s_pConv2Filter->setDocumentPath(path) == 0) {
            return nullptr;
        }
        FennikDoc* doc = theDOvizDoc;
        doc->path = BString::fromLatin1(path);
        doc->Init(type, -1, 0, 0, 1);
        doc->masterPages.deleteAll();
        doc->bodyPages.deleteAll();
    }
    return theDOvizDoc;
}

void PrepareSlideEditorDocument(FennikDoc& doc, int count, int32_t width, int32_t height, bool empty)
{
    for (int n = doc.getEditingTotalPage(); n < count; ++n) {
        auto* page = new CPage(&doc.bodyPages);
        page->m_nPageNum = n + 1;
        if (doc.bodyPages.Add(page) == 0) {
            delete page;
            break;
        }
    }
    doc.initImportPageNumInfo(count);
    doc.slideWidth = width;
    doc.slideHeight = height;
    doc.cmdEngine.setWorkOrgCoord(doc.bodyPages, 1);
    doc.cmdEngine.setDocEndCoord();
    if (empty) {
        doc.createPageForEmptyPPT();
    }
}

bool SlideEditorPageHoldsSlide(FennikDoc& doc, int page)
{
    // A page whose slide index is 0 has not had its slide read into it.
    const CPage* held = page >= 1 && page <= doc.getEditingTotalPage() ? doc.getEditingPage(page) : nullptr;
    return held != nullptr && held->m_nSlideIndex != 0;
}
