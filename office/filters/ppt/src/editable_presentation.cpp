#include "ppt/editable_presentation.h"

#include <memory>

#include "ebase/bstring.h"
#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "painter/word_editor.h"
#include "rt/engine_context.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/filter_face.h"
#include "wordproc/page.h"

namespace ppt {

namespace {

constexpr int32_t kProgressTotal = 100;

}  // namespace

bool InSlideEditor(const Painter* painter, const KDWFilterInterfaceType* record)
{
    return (painter != nullptr && IsEditorMode(painter) == kSlideEditorMode) ||
           (record != nullptr && record->filterWord2 == kSlideEditorWord);
}

FennikDoc* EditablePresentation(const char* path, int type)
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

void PrepareEditablePages(FennikDoc& doc, int count, int32_t width, int32_t height)
{
    for (int n = doc.getEditingTotalPage(); n < count; ++n) {
        std::unique_ptr<CPage> page(new CPage(&doc.bodyPages));
        if (!page->complete()) {
            break;
        }
        page->m_nPageNum = n + 1;
        page->m_paper.m_nWidth = width;
        page->m_paper.m_nHeight = height;
        if (doc.bodyPages.Add(page.get()) == 0) {
            break;
        }
        page.release();
    }
    doc.initImportPageNumInfo(count);
    doc.slideWidth = width;
    doc.slideHeight = height;
    doc.cmdEngine.setWorkOrgCoord(doc.bodyPages, 1);
    doc.cmdEngine.setDocEndCoord();
}

bool HoldsSlide(FennikDoc& doc, int page)
{
    const CPage* held = page >= 1 && page <= doc.getEditingTotalPage() ? doc.getEditingPage(page) : nullptr;
    return held != nullptr && held->m_nSlideIndex != 0;
}

CPage* PageWithItsSlide(FennikDoc& doc, int page)
{
    CPage* held = page >= 1 && page <= doc.getEditingTotalPage() ? doc.getEditingPage(page) : nullptr;
    if (held == nullptr || held->m_nSlideIndex != 0 || doc.getRealImportPageNumInfo(page) == 0) {
        return held;
    }
    // The slide editor's reader fills the open document's page from the painter's file.
    if (&doc != theDOvizDoc || gpPaint == nullptr) {
        return nullptr;
    }
    if (WordEditorPainter* editor = CurrentWordEditor(); editor != nullptr) {
        doc.cmdEngine.checkCacheData(editor);
        editor->pageCaching = 0;
    }
    CPage* read = DezizEvavido_ReadSlide_PPT_ZAD(gpPaint, page, static_cast<uint32_t>(page), 1);
    // The readers answer success for a slide they could not convert: the page tells.
    return read != nullptr && HoldsSlide(doc, page) ? read : nullptr;
}

}  // namespace ppt
