#include "painter/word_editor_view.h"

#include <algorithm>

#include "ebase/tq_units.h"
#include "painter/document_globals.h"
#include "painter/painter.h"
#include "painter/painter_life.h"
#include "painter/word_editor.h"
#include "painter/word_editor_rendering.h"
#include "rt/engine_context.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/frame.h"
#include "wordproc/frame_list.h"
#include "wordproc/line.h"
#include "wordproc/page.h"

namespace {

// The editor's zoom range when the engine context publishes none.
constexpr int32_t kLeastZoom = 10;
constexpr int32_t kMostZoom = 400;
constexpr int32_t kMostReflowZoom = 200;
constexpr int32_t kWebLeastZoom = 75;
constexpr int32_t kWebMostZoom = 200;

void FollowPageCount(FennikDoc* doc)
{
    const auto count = static_cast<uint32_t>(doc->getEditingTotalPage());
    if (static_cast<uint32_t>(Tqcontext.config.totalPages) != count) {
        setTotalPages(count);
    }
}

// The Painter's offset taken from the command engine's scroll origin.
void FollowEngineOrigin(Painter* painter, const CCmdEngine& engine)
{
    painter->ptView =
        BPoint(engine.distanceDoc2LogicalX(engine.scrOrgDx), engine.distanceDoc2LogicalY(engine.scrOrgDy));
    if (WordEditorPainter* editor = CurrentWordEditor()) {
        editor->offsetX = painter->ptView.x;
        editor->offsetY = painter->ptView.y;
    }
}

// The screen turned: width and height exchanged at 90 and 270 degrees.
void RotatedScreen(const Painter* painter, int32_t& width, int32_t& height)
{
    const bool turned = painter->rotation == 90 || painter->rotation == 270;
    width = turned ? gnLCDHeight : gnLCDWidth;
    height = turned ? gnLCDWidth : gnLCDHeight;
}

int32_t CenteredAxis(int32_t offset, int32_t document, int32_t client)
{
    if (document < client) {
        return -(client - document) / 2;
    }
    return offset < 0 ? 0 : offset;
}

}  // namespace

void initPages_Painter_ZAD(Painter* painter)
{
    painter->curPage = 1;
    addDefaultFont_Painter(painter);
}

void SetCorrectPage_ZAD(Painter* painter)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || painter == nullptr) {
        return;
    }
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    if (doc->isWebLayout()) {
        if (doc->editMode == 1) {
            SetEditorPage(painter, 1, false);
        }
        return;
    }
    const int count = doc->getEditingTotalPage();
    if (static_cast<uint32_t>(Tqcontext.config.totalPages) != static_cast<uint32_t>(count)) {
        InvalidateWholeScreen(doc);
        FollowPageCount(doc);
    }
    if (!ContinuousView(engine)) {
        if (caret.status == CCaret::kNone) {
            return;
        }
        if (caret.line == nullptr) {
            caret.setCaretStatus(CCaret::kNone);
            return;
        }
        const int page = PageNumberOf(caret.line);
        if (page != 0 && page != static_cast<int>(painter->curPage)) {
            InvalidateWholeScreen(doc);
            SetEditorPage(painter, page, false);
        }
        return;
    }
    int first = 0, last = 0;
    doc->getScrStartEndPageNum(first, last);
    const auto within = [&](const CLine* line) {
        const int page = PageNumberOf(line);
        return page >= first && page <= last && page != 0 ? page : 0;
    };
    int page = 0;
    if (caret.status == CCaret::kCaret || caret.status == CCaret::kSelection) {
        page = within(caret.line);
        if (page == 0 && caret.status == CCaret::kSelection) {
            page = within(caret.anchorLine);
        }
    }
    if (page == 0) {
        page = static_cast<int>(painter->curPage) > count ? count : first;
    }
    SetEditorPage(painter, std::max(page, 1), false);
}

int setPage_Painter_ZAD(Painter* painter, uint32_t page)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || page == 0 || page > static_cast<uint32_t>(doc->getEditingTotalPage())) {
        return 0;
    }
    WordEditorPainter* editor = CurrentWordEditor();
    EditorViewScope scope(editor);
    CCmdEngine& engine = doc->cmdEngine;
    const int n = static_cast<int>(page);
    SetEditorPage(painter, n, false);
    CPage* target = doc->getEditingPage(n);
    if (target == nullptr) {
        return 0;
    }
    CCaret& caret = engine.caret;
    const bool moveCaret = caret.status == CCaret::kNone || caret.status == CCaret::kSelection ||
                           (caret.status == CCaret::kCaret && PageNumberOf(caret.line) != n);
    if (moveCaret) {
        if (CLine* first = target->getFirstLine()) {
            caret.update(first, 0, CCaret::kCaret, 1, 1);
            caret.show();
        } else {
            caret.setCaretStatus(CCaret::kNone);
        }
    }
    if (ContinuousView(engine)) {
        if (engine.workOrgs.count() != doc->getEditingTotalPage()) {
            engine.setWorkOrgCoord(doc->getEditingPageArray(), 1);
        }
        engine.fitPageScreenPos(editor, n);
    } else {
        painter->savedPtView = painter->ptView;
        if (caret.status == CCaret::kCaret) {
            engine.checkCaretPosition(caret.line, caret.column, 1, 0);
        }
        engine.startPage = engine.endPage = n;
    }
    engine.curPage = n;
    InvalidateWholeScreen(doc);
    return 1;
}

void setCenteringDoc_ZAD(BPoint& offset)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return;
    }
    const CCmdEngine& engine = doc->cmdEngine;
    const BRect client = engine.getClientArea();
    offset.x = CenteredAxis(offset.x, engine.distanceDoc2LogicalX(engine.docEndX), client.right - client.left);
    offset.y = CenteredAxis(offset.y, engine.distanceDoc2LogicalY(engine.docEndY), client.bottom - client.top);
}

void SetScrOffset_ZAD(Painter* painter)
{
    if (theDOvizDoc != nullptr) {
        theDOvizDoc->cmdEngine.setScrOffset(painter->ptView.x, painter->ptView.y);
    }
}

void SetChkCaretPosition_ZAD()
{
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr) {
        return;
    }
    EditorViewScope scope(editor);
    CCmdEngine& engine = doc->cmdEngine;
    engine.setScrOffset(editor->offsetX, editor->offsetY);
    engine.checkCaretPosition(engine.caret.line, engine.caret.column, 0, 0);
    FollowEngineOrigin(editor->painter, engine);
}

void setPageBitmapSize_ZAD()
{
    if (theDOvizDoc != nullptr) {
        setDocPageWidth(theDOvizDoc->cmdEngine.docEndX);
        setDocPageHeight(theDOvizDoc->cmdEngine.docEndY);
    }
}

int32_t GetPageZoomScale_ZAD(Painter* painter, int kind)
{
    FennikDoc* doc = theDOvizDoc;
    const CPage* page = doc != nullptr ? doc->cmdEngine.getCurrentPage(0) : nullptr;
    if (page == nullptr || painter->dpiX <= 0 || painter->dpiY <= 0) {
        return 0;
    }
    if (doc->isWebLayout()) {
        return painter->minZoom;
    }
    const int32_t pageWidth = std::max(1, TqMulDiv(page->m_paper.m_nWidth, painter->dpiX, 1440));
    const int32_t pageHeight = std::max(1, TqMulDiv(page->m_paper.m_nHeight, painter->dpiY, 1440));
    const int32_t margin = Tqcontext.viewer.pageMargin;
    int32_t width = 0, height = 0;
    RotatedScreen(painter, width, height);
    const int32_t byWidth = TqMulDiv(width - 2 * margin, 100, pageWidth);
    const int32_t byHeight = TqMulDiv(height - 2 * margin, 100, pageHeight);
    int32_t zoom = kind == kFitPageWidth ? byWidth : kind == kFitPageHeight ? byHeight : std::min(byWidth, byHeight);
    if (kind == kFitWholePage && (painter->viewFlags & kViewReflow) != 0 && Tqcontext.documentMinZoom > 0) {
        zoom = Tqcontext.documentMinZoom;
    }
    return std::clamp(zoom, 1, IsFixedMode(painter) != 0 ? kMostReflowZoom : kMostZoom);
}

int setZoom_Painter_ZAD(Painter* painter, uint32_t requested, int mode)
{
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    const bool web = doc->isWebLayout();
    auto zoom = static_cast<int32_t>(std::min<uint32_t>(requested, INT16_MAX));
    if (web) {
        zoom = std::clamp(zoom, kWebLeastZoom, kWebMostZoom);
    }
    if (mode == kZoomGestureRunning && zoom == engine.zoom) {
        return 0;
    }
    EditorViewScope scope(editor);
    if (mode == kZoomGestureRunning && editor->zoomGesture == 0) {
        editor->gestureZoom = engine.zoom;
        editor->gestureScrOrgX = engine.scrOrgDx;
    }
    if (web && painter->ptView.y != 0 && mode != kZoomGestureRunning) {
        engine.SetCaretToStartPos();
    }
    editor->portraitZoom = 0;
    painter->savedZoom = painter->zoom;
    const int32_t most = Tqcontext.documentMaxZoom > 0 ? Tqcontext.documentMaxZoom : kMostZoom;
    const int32_t least = Tqcontext.documentMinZoom > 0 ? Tqcontext.documentMinZoom : kLeastZoom;
    zoom = std::max(std::min(zoom, most), least);
    editor->savedZoom = painter->zoom;
    editor->zoom = zoom;
    painter->zoom = static_cast<int16_t>(zoom);
    if (web) {
        engine.setZoomFactor(zoom, 0);
        if (mode != kZoomGestureRunning) {
            doc->setLoadFlag(FennikDoc::kAllArranged | FennikDoc::kBackgroundDone, true);
            engine.wrapToWindow(1);
            if (painter->ptView.y != 0) {
                engine.SetScrOrgToStartPos(editor);
            }
        }
    } else {
        // The engine re-anchors its origin about the pivot as it takes the zoom: about the
        // caret or the selection when no pivot is set, so the caret line stays shown.
        const BPoint pivot(painter->zoomCenterX, painter->zoomCenterY);
        engine.zoomInOut(editor, &pivot);
        engine.setZoomFactor(zoom, 0);
    }
    if (mode == kZoomGestureRunning) {
        editor->zoomGesture = 1;
    }
    FollowEngineOrigin(painter, engine);
    engine.setScrOffset(painter->ptView.x, painter->ptView.y);
    doc->drawFlags |= FennikDoc::kInvalidArea;
    doc->invalidArea = WholeScreen();
    editor->pushView();
    makePagePixmap_Painter_ZAD(painter, 1, 1, nullptr, 0, 0, 0);
    if (mode == kZoomGestureReleased) {
        editor->zoomGesture = 0;
    }
    editor->pullView();
    editor->editorInvalid = 0;
    return 1;
}

namespace {

// The zoom a turned screen asks for: during a slide show the whole slide; outside the web
// layout a landscape screen shows at least the page's width (as on entering the editor,
// the zoom before kept), a portrait one goes back to that zoom.
void TakeTurnedScreenZoom(Painter* painter, WordEditorPainter* editor, FennikDoc* doc)
{
    if (doc->cmdEngine.slideShow != 0 && painter->editorMode == kSlideEditorMode) {
        painter->zoom = static_cast<int16_t>(GetPageZoomScale_ZAD(painter, kFitWholePage));
        return;
    }
    if (doc->isWebLayout()) {
        return;
    }
    if (gnLCDWidth > gnLCDHeight) {
        const int32_t widthFit = GetPageZoomScale_ZAD(painter, kFitPageWidth);
        if (painter->zoom < widthFit) {
            editor->portraitZoom = painter->zoom;
            painter->zoom = static_cast<int16_t>(widthFit);
        }
    } else if (editor->portraitZoom != 0) {
        painter->zoom = static_cast<int16_t>(editor->portraitZoom);
        editor->portraitZoom = 0;
    }
}

}  // namespace

void pivot_Painter_ZAD(Painter* painter)
{
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr || painter == nullptr) {
        return;
    }
    CCmdEngine& engine = doc->cmdEngine;
    // A scrolled web view keeps the line at the screen's top there through the new wrap.
    const bool keepTopLine = doc->isWebLayout() && painter->ptView.y != 0;
    if (keepTopLine) {
        EditorViewScope scope(editor);
        engine.SetCaretToStartPos();
    }
    InvalidateWholeScreen(doc);
    TakeTurnedScreenZoom(painter, editor, doc);
    if (painter->zoom != engine.zoom) {
        engine.setZoomFactor(painter->zoom, 1);
        SetScrOffset_ZAD(painter);
    }
    if (doc->isWebLayout()) {
        EditorViewScope scope(editor);
        engine.wrapToWindow(1);
        if (keepTopLine) {
            engine.SetScrOrgToStartPos(editor);
        }
    }
    if (engine.caret.status == CCaret::kCaret) {
        engine.caret.show();
    }
    if (ContinuousView(engine) && gnLCDWidth < gnLCDHeight) {
        EditorViewScope scope(editor);
        engine.fitPageScreenPos(editor, 0);
    }
    makePagePixmap_Painter_ZAD(painter, 1, 0, nullptr, 0, 0, 0);
}

int setScreenSizeChange_ZAD(Painter* painter, uint8_t changed)
{
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    if (changed != 0) {
        editor->zoomGesture = 0;
        TakeTurnedScreenZoom(painter, editor, doc);
    }
    if (painter->zoom != engine.zoom) {
        engine.setZoomFactor(painter->zoom, 1);
    }
    if (changed != 0 && doc->isWebLayout()) {
        engine.wrapToWindow(1);
    }
    SetScrOffset_ZAD(painter);
    if (engine.caret.line != nullptr) {
        SetChkCaretPosition_ZAD();
    }
    {
        EditorViewScope scope(editor);
        engine.fitPageScreenPos(editor, 0);
    }
    doc->drawFlags |= FennikDoc::kInvalidArea;
    doc->invalidArea = WholeScreen();
    return 1;
}
