// The editor's modes: entering and leaving editing, single-page and continuous display,
// the view's scroll offset between viewer and editor, and flicks.
#include <algorithm>
#include <cstdlib>

#include "ebase/tq_units.h"
#include "painter/painter.h"
#include "painter/word_editor_object_points.h"
#include "painter/edit_object_points.h"
#include "painter/word_editor.h"
#include "painter/word_editor_view.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "rt/try_frame.h"
#include "wordproc/caret.h"
#include "wordproc/cmd_engine.h"
#include "wordproc/fennik_doc.h"
#include "wordproc/page.h"

namespace {

constexpr int32_t kMostFlick = 500;
// The web view opens at no more than the text's own size.
constexpr int32_t kWebEntryMostZoom = 100;

// Entering editing: the zoom (the width fit on a landscape screen), the caret on the
// current page with a reload, and the document end.
void EnterEditor(Painter* painter, WordEditorPainter* editor, FennikDoc* doc, uint8_t reload)
{
    CCmdEngine& engine = doc->cmdEngine;
    editor->viewZoom = painter->zoom;
    if (!doc->isWebLayout() && gnLCDWidth > gnLCDHeight) {
        const int32_t widthFit = GetPageZoomScale_ZAD(painter, kFitPageWidth);
        if (painter->zoom < widthFit) {
            editor->portraitZoom = painter->zoom;
            painter->zoom = static_cast<int16_t>(widthFit);
        }
    }
    engine.dpiX = painter->dpiX;
    engine.dpiY = painter->dpiY;
    engine.setZoomFactor(painter->zoom, 1);
    if (reload != 0) {
        Set_ViewModeToEditModeChange_ScrOffset_ZAD(painter);
        editor->pullView();
        engine.adjustScreenPosition(editor);
        editor->pushView();
    }
    if (!ContinuousView(engine)) {
        engine.setScrOffset(painter->ptView.x, painter->ptView.y);
    }
    CPage* page = doc->getEditingPage(static_cast<int>(painter->curPage));
    if (reload != 0 && page != nullptr && page->getFirstLine() != nullptr) {
        engine.caret.update(page->getFirstLine(), 0, 255, 1, 1);
        // Typing goes into the text at the caret from the start.
        engine.setTextMode(1);
    } else if (reload == 0) {
        engine.caret.setCaretStatus(CCaret::kNone);
    }
    doc->editMode = static_cast<int8_t>(painter->editorMode);
    engine.setDocEndCoord();
    ClearEditObjectPoints();
}

// The web page's text back on the pages it came from, each anchored object on its page
// again; the pages on screen are the caret's.
void BackToThePages(Painter* painter, FennikDoc* doc)
{
    CCmdEngine& engine = doc->cmdEngine;
    engine.changeEditPageMode(0, 0, 0);
    doc->restoreAnchorPage();
    Tqcontext.webLayout = 0;
    const int page = PageNumberOf(engine.caret.line);
    if (page != 0) {
        engine.startPage = engine.endPage = page;
        SetEditorPage(painter, page, true);
    }
}

void LeaveEditor(Painter* painter, WordEditorPainter* editor, FennikDoc* doc)
{
    const bool web = doc->isWebLayout();
    doc->editMode = 0;
    if (web && editor->viewZoom != 0) {
        painter->zoom = static_cast<int16_t>(editor->viewZoom);
    }
    SetCorrectPage_ZAD(painter);
    Set_EditModeToViewModeChange_ScrOffset_ZAD(painter);
    if (web) {
        doc->cmdEngine.setScrOffset(0, 0);
        BackToThePages(painter, doc);
    }
    doc->cmdEngine.caret.setCaretStatus(CCaret::kNone);
}

// The zoom the web view starts at: within the published range, and no larger than 100;
// a zoom changed is kept as the gesture zoom to return to.
void TakeWebZoom(Painter* painter, WordEditorPainter* editor)
{
    int32_t least = 0, most = 0;
    getMinMaxZoom_Painter(painter, &least, &most);
    const int32_t zoom = painter->zoom < least ? least : std::min<int32_t>(painter->zoom, kWebEntryMostZoom);
    if (zoom != painter->zoom) {
        editor->gestureZoom = painter->zoom;
        painter->zoom = static_cast<int16_t>(zoom);
    }
}

// The document reflowed to the screen's width as one page: a selection gives way to a caret
// at its anchor, which the view then shows. False, the pages kept, when the document has no
// web page to take the text.
bool EnterWebLayout(Painter* painter, WordEditorPainter* editor, FennikDoc* doc)
{
    CCmdEngine& engine = doc->cmdEngine;
    CCaret& caret = engine.caret;
    if (caret.status == CCaret::kSelection && caret.anchorLine != nullptr) {
        caret.update(caret.anchorLine, caret.anchorColumn, CCaret::kCaret, 1, 1);
    }
    painter->ptView = BPoint(0, 0);
    if (!ContinuousView(engine)) {
        engine.setScrOffset(0, 0);
    }
    Tqcontext.webLayout = 1;
    TakeWebZoom(painter, editor);
    engine.dpiX = painter->dpiX;
    engine.dpiY = painter->dpiY;
    engine.setZoomFactor(painter->zoom, 0);
    doc->changeAnchorPageToPara();
    if (engine.changeEditPageMode(1, 0, 0) == 0) {
        doc->restoreAnchorPage();
        Tqcontext.webLayout = 0;
        return false;
    }
    engine.setDocEndCoord();
    editor->editorScreenMode = 0;
    return true;
}

// Back to the pages at the zoom the web view took away, when the view still stands at the
// least zoom.
void LeaveWebLayout(Painter* painter, WordEditorPainter* editor, FennikDoc* doc)
{
    CCmdEngine& engine = doc->cmdEngine;
    painter->ptView = BPoint(0, 0);
    engine.setScrOffset(0, 0);
    if (doc->isWebLayout()) {
        if (painter->zoom == Tqcontext.documentMinZoom && editor->gestureZoom != 0 &&
            editor->gestureZoom != painter->zoom) {
            painter->zoom = static_cast<int16_t>(editor->gestureZoom);
            engine.setZoomFactor(painter->zoom, 0);
        }
        BackToThePages(painter, doc);
    }
    editor->editorScreenMode = 1;
    Tqcontext.webLayout = 0;
}

// A flick during a slide show turns the slide: along its stronger axis (the vertical one on a
// tie), a positive velocity to the next slide, a negative one to the previous; 0 when there
// is none that way.
int TurnShownSlide(Painter* painter, FennikDoc* doc, WordEditorPainter* editor, int32_t vx, int32_t vy)
{
    const int32_t v = std::abs(vx) > std::abs(vy) ? vx : vy;
    const int target = static_cast<int>(painter->curPage) + (v > 0 ? 1 : -1);
    if (v == 0 || target < 1 || target > doc->getEditingTotalPage()) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    engine.startPage = engine.endPage = target;
    SetEditorPage(painter, target, true);
    // The whole screen is the new slide's.
    InvalidateWholeScreen(doc);
    engine.redraw = 1;
    engine.validateScreen(editor, 1);
    return 1;
}

}  // namespace

void Set_ViewModeToEditModeChange_ScrOffset_ZAD(Painter* painter)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr || painter->curPage == 1) {
        return;
    }
    CPageArray& pages = doc->getEditingPageArray();
    if (static_cast<int>(pages.count()) != doc->cmdEngine.workOrgs.count()) {
        pages.updatePageArray(1);
    }
}

void Set_EditModeToViewModeChange_ScrOffset_ZAD(Painter* painter)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return;
    }
    if (doc->isWebLayout()) {
        painter->ptView = BPoint(0, 0);
        return;
    }
    const CCmdEngine& engine = doc->cmdEngine;
    const BPoint origin = engine.getWorkOrg(engine.startPage);
    painter->ptView = BPoint(engine.distanceDoc2LogicalX(std::max(0, engine.scrOffsetX - origin.x)),
                             engine.distanceDoc2LogicalY(std::max(0, engine.scrOffsetY - origin.y)));
}

int DezizEvavido_ViewMode_ZAD(Painter* painter, int32_t code, uint8_t reload)
{
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr) {
        return 0;
    }
    if (code == kEnterWebLayout && (!doc->isFullyLoaded() || doc->isWebLayout())) {
        return 0;
    }
    if (code == kLeaveEditor || code == kLeaveEditorToo) {
        ClearEditObjectPoints();
        LeaveEditor(painter, editor, doc);
        return 1;
    }
    if (code != kEnterEditor && code != kEnterWebLayout && code != kLeaveWebLayout) {
        return 0;
    }
    doc->cmdEngine.pageMode = 1;
    editor->editorScreenMode = 1;
    if (code == kEnterEditor) {
        EnterEditor(painter, editor, doc, reload);
    } else if (code == kEnterWebLayout) {
        if (!EnterWebLayout(painter, editor, doc)) {
            return 0;
        }
    } else {
        LeaveWebLayout(painter, editor, doc);
    }
    if (code != kEnterEditor && doc->cmdEngine.caret.line != nullptr) {
        // The text moved under the view: the view goes where the caret now stands.
        SetChkCaretPosition_ZAD();
    }
    InvalidateWholeScreen(doc);
    editor->editorInvalid = 0;
    editor->editorInvalidRect = BRect();
    SetCorrectPage_ZAD(painter);
    doc->editMode = static_cast<int8_t>(painter->editorMode);
    int32_t least = 0, most = 0;
    getMinMaxZoom_Painter(painter, &least, &most);
    editor->caretChanged = 0;
    editor->pullView();
    return 1;
}

int DezizEvavido_ScreenMode_ZAD(Painter* painter, int16_t code)
{
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr || doc->cmdEngine.slideShow != 0) {
        return 0;
    }
    CCmdEngine& engine = doc->cmdEngine;
    if (engine.caret.status == CCaret::kSelection) {
        engine.caret.setCaretStatus(CCaret::kCaret);
    }
    if (code == kContinuousDisplay && !ContinuousView(engine)) {
        engine.pageMode = 1;
        const int page = std::max(engine.getCurrentPageNum(1), 1);
        int32_t y = engine.getWorkOrg(page).y;
        if (engine.scrOrgDy > 0) {
            y += engine.scrOffsetY;
        }
        engine.setScrOrgDy(y);
        engine.scrOffsetY = y;
        painter->ptView.y = engine.distanceDoc2LogicalY(y);
        engine.setDocEndCoord();
        InvalidateWholeScreen(doc);
    } else if (code == kSinglePageDisplay && ContinuousView(engine)) {
        painter->ptView = BPoint(0, 0);
        engine.pageMode = 0;
        engine.setScrOrg(0, 0);
        engine.scrOffsetX = engine.scrOffsetY = 0;
        SetEditorPage(painter, std::max(engine.getCurrentPageNum(0), 1), false);
        InvalidateWholeScreen(doc);
        engine.setDocEndCoord();
    } else if (code == kRedrawDisplay) {
        InvalidateWholeScreen(doc);
    }
    editor->pullView();
    return 1;
}

void AdjustScreenPosition_ZAD(Painter*)
{
    WordEditorPainter* editor = CurrentWordEditor();
    if (theDOvizDoc != nullptr && editor != nullptr) {
        EditorViewScope scope(editor);
        theDOvizDoc->cmdEngine.adjustScreenPosition(editor);
    }
}

void SetScrollInfo_ZAD(Painter*)
{
    FennikDoc* doc = theDOvizDoc;
    if (doc == nullptr) {
        return;
    }
    CCmdEngine& engine = doc->cmdEngine;
    if (engine.workOrgs.count() != doc->getEditingTotalPage()) {
        engine.setWorkOrgCoord(doc->getEditingPageArray(), 1);
        engine.setDocEndCoord();
    }
}

Painter* save_Zoom_Painter_ZAD(Painter* painter)
{
    if (WordEditorPainter* editor = CurrentWordEditor()) {
        editor->portraitZoom = painter->zoom;
        editor->savedContinuousView = theDOvizDoc->cmdEngine.pageMode;
    }
    return painter;
}

int DezizEvavido_Flick_ZAD(Painter* painter, int32_t vx, int32_t vy)
{
    FennikDoc* doc = theDOvizDoc;
    WordEditorPainter* editor = CurrentWordEditor();
    if (doc == nullptr || editor == nullptr || (vx == 0 && vy == 0)) {
        return 0;
    }
    EditorViewScope scope(editor);
    if (doc->cmdEngine.slideShow != 0) {
        return painter != nullptr ? TurnShownSlide(painter, doc, editor, vx, vy) : 0;
    }
    vx = std::clamp(vx, -kMostFlick, kMostFlick);
    vy = std::clamp(vy, -kMostFlick, kMostFlick);
    CCmdEngine& engine = doc->cmdEngine;
    engine.setFlickScrollTimer(vx, vy);
    engine.doPanning(editor, vx, vy, 0);
    return 1;
}

int DezizEvavido_Flick_OnTimer_ZAD(Painter*)
{
    const EditorEntry entry;
    // No step once the flick has died out or a touch stopped it: the timer that drives the
    // steps stops on that answer.
    if (!entry || entry.doc->cmdEngine.flickTimer == 0) {
        return 0;
    }
    FennikDoc* doc = entry.doc;
    WordEditorPainter* editor = entry.editor;
    return FennikEscapePoint(0, [&] {
        doc->cmdEngine.setFlickScrollChange(editor, CCmdEngine::getElapsedTime());
        GetObjectPoint_ZAD();
        return 1;
    });
}
