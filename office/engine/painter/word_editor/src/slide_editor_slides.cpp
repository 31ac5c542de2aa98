// The slides of the slide editor: read on demand through the presentation filters, added with
// a layout's frames, deleted, moved and duplicated with the page-number map of a partial
// import kept in step, the text-box tool and the slide show switch.
#include <algorithm>

#include "engine/results.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "painter/slide_editor_commands.h"
#include "painter/word_editor.h"
#include "painter/word_editor_view.h"
#include "rt/engine_context.h"
#include "slide_layouts.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"
#include "wordproc/text_proc.h"
#include "wordproc/undo_engine.h"
#include "wordproc/undo_page_records.h"

namespace {

constexpr uint16_t kPowerPoint97FilterMode = 4;
// State bits 0 to 3 a new slide copies from its neighbour.
constexpr uint32_t kCopiedStateBits = 0xF;

SlideFilterCalls& SlideFilters()
{
    static SlideFilterCalls calls;
    return calls;
}

// A slide put in after the current one takes its neighbour's layout reference and state bits,
// a cleared layout word and the editor's change bit.
void LikeNeighbour(CPage* slide, const CPage* neighbour)
{
    if (neighbour != nullptr) {
        slide->m_nMasterIdx = neighbour->m_nMasterIdx;
        slide->m_flags = (slide->m_flags & ~kCopiedStateBits) | (neighbour->m_flags & kCopiedStateBits);
    }
    slide->m_nWork2024 = 0;
    slide->m_flags |= CPage::kFrameModified;
}

// The slide's page made an undo step of its own (2072).
void RecordCreated(FennikDoc* doc, CPage* slide)
{
    CUndoMakePage* record = CUndoEngine::makeUndoCreatePage(&doc->cmdEngine, slide);
    if (record != nullptr && doc->undoEngine.storeUndoData(kUndoCreatePage, record) == 0) {
        delete record;
    }
}

// A new slide after slide s with the template's frames; the new slide, or null.
CPage* AddAfter(Painter* painter, FennikDoc* doc, int s, int templateType)
{
    CPage* neighbour = doc->getEditingPage(s);
    CPage* slide = neighbour != nullptr ? CTextProc::insertPage(doc, neighbour) : nullptr;
    if (slide == nullptr || doc->getEditingPage(s + 1) != slide) {
        return nullptr;
    }
    if (!ApplySlideLayout(doc, slide, templateType)) {
        CTextProc::deletePages(doc, s + 1, s + 1, 0);
        return nullptr;
    }
    LikeNeighbour(slide, neighbour);
    setPage_Painter_ZAD(painter, painter->curPage);
    SetEditorPage(painter, s + 1, false);
    doc->updateImportPageNumInfo(static_cast<uint32_t>(s + 1), 1);
    RecordCreated(doc, slide);
    return slide;
}

bool Delete(Painter* painter, FennikDoc* doc, int s)
{
    const int count = doc->getEditingTotalPage();
    if (count < 2 || s > count || CTextProc::deletePages(doc, s, s, 1) == 0) {
        return false;
    }
    // The document's deletion has taken the slide out of the map of file slides already.
    SetEditorPage(painter, s == count ? s - 1 : s, false);
    return true;
}

// The map's entries of two neighbouring slides change places.
void SwapMapped(FennikDoc* doc, int a, int b)
{
    const int fileA = doc->getRealImportPageNumInfo(a);
    const int fileB = doc->getRealImportPageNumInfo(b);
    if (fileA > 0) {
        doc->setImportPageNumInfo(fileA, static_cast<uint32_t>(b));
    }
    if (fileB > 0) {
        doc->setImportPageNumInfo(fileB, static_cast<uint32_t>(a));
    }
}

bool MoveNeighbour(Painter* painter, FennikDoc* doc, int s, int target)
{
    if (CTextProc::movePage(doc, s, target, 1) == 0) {
        return false;
    }
    SwapMapped(doc, s, target);
    SetEditorPage(painter, target, false);
    return true;
}

bool MoveCurrentTo(Painter* painter, FennikDoc* doc, int s)
{
    const int c = static_cast<int>(painter->curPage);
    if (s == 0 || s == c) {
        return false;
    }
    const int fileSlide = doc->getRealImportPageNumInfo(c);
    doc->updateImportPageNumInfo(static_cast<uint32_t>(c + 1), -1);
    if (CTextProc::movePage(doc, c, s, 1) == 0) {
        // The map is put back as it was.
        doc->updateImportPageNumInfo(static_cast<uint32_t>(c), 1);
        if (fileSlide > 0) {
            doc->setImportPageNumInfo(fileSlide, static_cast<uint32_t>(c));
        }
        return false;
    }
    SetEditorPage(painter, s, false);
    doc->updateImportPageNumInfo(static_cast<uint32_t>(s), 1);
    if (fileSlide > 0) {
        doc->setImportPageNumInfo(fileSlide, static_cast<uint32_t>(s));
    }
    return true;
}

bool Duplicate(Painter* painter, FennikDoc* doc, int s)
{
    if (doc->duplicatePage(s) == 0) {
        return false;
    }
    setPage_Painter_ZAD(painter, painter->curPage);
    SetEditorPage(painter, s + 1, true);
    if (CPage* copy = doc->getEditingPage(s + 1)) {
        RecordCreated(doc, copy);
    }
    doc->updateImportPageNumInfo(static_cast<uint32_t>(s + 1), 1);
    return true;
}

// After a change of slides: the engine's page and view follow, every count takes the new one.
void AfterChange(Painter* painter, FennikDoc* doc, WordEditorPainter* editor)
{
    CCmdEngine& engine = doc->cmdEngine;
    const int count = doc->getEditingTotalPage();
    // The pages' places in the column follow the new order before the view is fitted.
    engine.setWorkOrgCoord(doc->getEditingPageArray(), 1);
    engine.setDocEndCoord();
    engine.curPage = editor->curPage;
    engine.fitPageScreenPos(editor, engine.curPage);
    if (painter->doc != nullptr) {
        painter->doc->property.pageCount = count;
    }
    setCacheArray(painter, count);
    setTotalPages(static_cast<uint32_t>(count));
    InvalidateWholeScreen(doc);
    doc->setModifiedFlag(1);
}

}  // namespace

void RegisterSlideFilters(const SlideFilterCalls& calls)
{
    // Each filter registers its own call; the other's stays.
    SlideFilterCalls& held = SlideFilters();
    if (calls.DezizEvavido_GetPagePtr_Ppt != nullptr) {
        held.DezizEvavido_GetPagePtr_Ppt = calls.DezizEvavido_GetPagePtr_Ppt;
    }
    if (calls.DezizEvavido_GetPagePtr_PptX != nullptr) {
        held.DezizEvavido_GetPagePtr_PptX = calls.DezizEvavido_GetPagePtr_PptX;
    }
}

int DezizEvavido_SlideReadNeedPage_PPT_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return -1;
    }
    const int count = doc->getEditingTotalPage();
    if (doc->isFullyLoaded()) {
        return count;
    }
    int read = 0;
    while (read < count && doc->getEditingPage(read + 1) != nullptr) {
        ++read;
    }
    return read;
}

CPage* DezizEvavido_ReadSlide_PPT_ZAD(Painter* painter, int slide, uint32_t pageIndex, uint8_t mapped)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || painter == nullptr) {
        return nullptr;
    }
    const int fileSlide = mapped != 0 ? doc->getRealImportPageNumInfo(slide) : slide;
    if (fileSlide == 0) {
        return nullptr;
    }
    const SlideFilterCall call = painter->filterMode == kPowerPoint97FilterMode
                                     ? SlideFilters().DezizEvavido_GetPagePtr_Ppt
                                     : SlideFilters().DezizEvavido_GetPagePtr_PptX;
    // A slide its filter could not read is not had: the page there is still the unread one.
    KDWFilterInterfaceType record{};
    if (call == nullptr || call(&record, getDocFileName(), fileSlide, pageIndex) == 0) {
        return nullptr;
    }
    return doc->getEditingPage(static_cast<int>(pageIndex));
}

int GetReadSlideNumber_PPTEditor(int slide)
{
    return theDOvizDoc != nullptr ? theDOvizDoc->getRealImportPageNumInfo(slide) : 0;
}

int DezizEvavido_SlideAddMove_PPT_ZAD(Painter* painter, uint16_t code, int slide, int templateType)
{
    EditorEntry entry;
    if (!entry || painter == nullptr) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    const int s = slide != 0 ? slide : entry.engine().curPage;
    const int count = doc->getEditingTotalPage();
    bool done = false;
    switch (code) {
        case kSlideAdd:
        case kSlideAddWithImage: done = AddAfter(painter, doc, s, templateType) != nullptr; break;
        case kSlideDelete: done = Delete(painter, doc, s); break;
        case kSlideMoveDown: done = s < count && MoveNeighbour(painter, doc, s, s + 1); break;
        case kSlideMoveUp: done = s >= 2 && MoveNeighbour(painter, doc, s, s - 1); break;
        case kSlideMoveTo: done = MoveCurrentTo(painter, doc, slide); break;
        case kSlideDuplicate: done = Duplicate(painter, doc, s); break;
        default: break;
    }
    if (!done) {
        return 0;
    }
    AfterChange(painter, doc, entry.editor);
    return 1;
}

int DezizEvavido_TextBox_Insert_PPT_ZAD(Painter*, int32_t, int32_t, int32_t, int32_t)
{
    EditorEntry entry;
    if (!entry) {
        return 0;
    }
    entry.engine().directCreateObject(2, -1, nullptr);
    return 1;
}

int DezizEvavido_SlideShow_PPT_ZAD(Painter* painter, int32_t width, int32_t height, int start)
{
    EditorEntry entry;
    if (!entry || painter == nullptr) {
        return 0;
    }
    entry.engine().killFlickScrollTimer(entry.editor, 0, 0);
    if (width > 0) {
        gnLCDWidth = width;
    }
    if (height > 0) {
        gnLCDHeight = height;
    }
    const int count = entry.doc->getEditingTotalPage();
    const int first = start > 0 ? std::min(start, count) : 1;
    CCmdEngine& engine = entry.engine();
    if (engine.slideShow != 0) {
        engine.endSlideShow(entry.editor);
    } else {
        engine.startSlideShow(entry.editor, first);
    }
    return 1;
}

int DezizEvavido_ValidateScreen_PPT_ZAD(Painter*, const _tagBASEEVENTTYPE* event)
{
    EditorEntry entry;
    if (!entry || entry.doc->relayoutPending == 0) {
        return 0;
    }
    entry.doc->relayoutPending = 0;
    if (entry.engine().validateScreen(entry.editor, 1) != 0 && event != nullptr) {
        COM_Send_Fennik_DrawBitmap(*event);
    }
    entry.doc->redrawPending = 0;
    return 2;
}

int updateLandscapeMode_PPT_ZAD(Painter* painter, int slide)
{
    EditorEntry entry;
    if (!entry || painter == nullptr || !Painter::IsLandScape()) {
        return 0;
    }
    CCmdEngine& engine = entry.engine();
    if (engine.pageMode != 1) {
        return 1;
    }
    const int32_t fit = GetPageZoomScale_ZAD(painter, kFitPageWidth);
    if (fit >= engine.zoom) {
        engine.setZoomFactor(fit, 0);
    }
    painter->zoom = static_cast<int16_t>(engine.zoom);
    int n = slide;
    if (n == 0) {
        engine.setScrPgNum();
        n = engine.startPage;
    }
    if (fit >= painter->zoom) {
        engine.setScrOrgDx(0);
        engine.scrOffsetX = 0;
        painter->ptView.x = 0;
    }
    const int32_t top = engine.getWorkOrgDy(n);
    if (engine.startPage == engine.endPage && top < engine.scrOrgDy) {
        engine.setScrOrgDy(engine.scrOrgDy - top);
        painter->ptView.y = engine.distanceDoc2LogicalY(engine.scrOrgDy);
    } else {
        engine.setScrOrgDy(0);
        painter->ptView.y = 0;
    }
    SetEditorPage(painter, n, true);
    if (painter->doc != nullptr) {
        painter->doc->property.currentPage = n;
    }
    engine.startPage = engine.endPage = n;
    entry.editor->editorScreenMode = 0;
    engine.pageMode = 0;
    engine.setDocEndCoord();
    return 1;
}
