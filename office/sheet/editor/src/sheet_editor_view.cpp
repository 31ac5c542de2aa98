// The sheet editor's commands that keep the Painter in step with the frame: sheet switches,
// the editor's view modes, sheets inserted, deleted, renamed and moved, and the view's range.
#include <algorithm>
#include <cstring>

#include "ebase/bstring.h"
#include "ebase/euckrcodec.h"
#include "ebase/tq_text.h"
#include "engine/gui_events.h"
#include "engine/viewer_api.h"
#include "model/kdw_data.h"
#include "model/kdw_doc.h"
#include "painter/document_globals.h"
#include "painter/find_and_go.h"
#include "painter/page_cache.h"
#include "painter/page_composition.h"
#include "painter/page_layout.h"
#include "painter/painter.h"
#include "painter/painter_hooks.h"
#include "painter/scrolling.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"
#include "sheet_editor_frame.h"
#include "sheeteditor/sheet_editor_actions.h"
#include "sheetframe/workbook_filters.h"
#include "sheetframe/xls_frame.h"
#include "sheetmodel/xls_rc_list.h"

namespace {

constexpr uint32_t kFirstVisibleSheet = 2147483647;

// Sheet operations of editSheet_Editor.
enum SheetOperation : uint16_t {
    kInsertSheet = 0,
    kDeleteSheet = 2,
    kRenameSheet = 3,
    kMoveSheet = 4,
};

// Views of setSheetEditViewMode: editing at once, or the panning overlay.
constexpr int kEditView = xlsFrame::kPanningMode;
constexpr int kOverlayView = xlsFrame::kPanningOverlayShown;

// The sheet name of the interface: UTF-8, else the phone's code page, else byte by byte.
BString SheetName(const char* name)
{
    if (name == nullptr || name[0] == '\0') {
        return BString();
    }
    const int length = static_cast<int>(strnlen(name, kSheetTextLength));
    uint16_t units[kSheetTextLength + 1] = {};
    int count = FennikUTF8ToWideChar(name, length, units, kSheetTextLength);
    if (count <= 0 || !Fennik_IsUTF8Data(name, length)) {
        count = TqMultiByteToWideChar(kCodePageDefault, name, length, units, kSheetTextLength);
    }
    if (count <= 0) {
        return toUnicode(name, length);
    }
    BString text;
    text.setUnicodeCodes(units, static_cast<uint32_t>(count));
    return text;
}

// The Painter's page count and current page after the book's sheets changed.
void FollowSheets(Painter* painter, xlsFrame& frame)
{
    frame.remakeSheetInfo(0);
    const int visible = frame.GetVisibleSheetCount();
    setTotalPages(static_cast<uint32_t>(visible));
    if (painter->doc != nullptr) {
        painter->doc->property.pageCount = visible;
    }
    const int current = frame.GetCurrentVisibleSheetIndex() + 1;
    Tqcontext.config.currentPage = current;
    painter->curPage = static_cast<uint32_t>(current);
    frame.OnRecalc();
}

int Refuse()
{
    g_FennikThreadAtom.loadResult = 0;
    g_FennikThreadAtom.errorCode = 0;
    return 0;
}

// The view at the sheet's start and the Painter holding the new sheet's sizes.
void TakeNewSheet(Painter* painter, xlsFrame& frame, uint32_t page)
{
    int rows = 0, cols = 0;
    if (frame.checkMaxRC(painter, rows, cols) != 0) {
        painter->sheetRowCount = rows;
        painter->sheetColCount = cols;
    }
    frame.checkBoundary(painter);
    setDocSize_Painter(painter);
    for (char rowsList : {char{1}, char{0}}) {
        if (xlsRCList* list = frame.getRCList(rowsList)) {
            list->setNewOffset(0);
        }
    }
    RebuildDocumentFormats(painter);
    painter->curPage = page;
    makePagePixmapWithPageMap_Painter2(painter);
    resetFindEvent(painter, 1);
    painter->findState = 0;
    painter->findCursor = 0;
}

// The view mode and the object-tap flag applied again with the screen's size.
void ReapplyViewMode(Painter* painter, xlsFrame& frame)
{
    setSheetEditViewMode(painter, painter->getScreenWidth(), painter->getScreenHeight(), frame.OnGetEditViewMode(),
                         frame.isSendObjInfo());
}

// The viewer's reflowed or text-only view given up for the page view it came from.
bool Reflowed(uint16_t flags) { return (flags & kViewTextOnly) != 0 || flags == 18 || flags == 2; }

void LeaveReflow(Painter* painter)
{
    painter->savedViewFlags =
        static_cast<uint16_t>((painter->savedViewFlags & ~kViewPageMap) | (painter->viewFlags & kViewPageMap));
    painter->viewFlags = painter->savedViewFlags;
    painter->ptView = painter->savedPtView;
    painter->zoom = 100;
    endSearchMode_Painter(painter);
}

void LeaveRotation(Painter* painter, int32_t width, int32_t height)
{
    painter->rotation = 0;
    painter->zoom = static_cast<decltype(painter->zoom)>(
        std::max<int32_t>(painter->zoom, getPageZoomScale_Painter(painter, kFitPage)));
    updateViewRect_Painter(painter, 0, 0);
    if (painter->layout != nullptr) {
        painter->layout->screenRect = BRect(0, 0, width, height);
    }
    painter->zoomCenterX = painter->zoomCenterY = -1;
}

void DropViewerPage(Painter* painter)
{
    if (painter->doc != nullptr) {
        painter->doc->PageReSize(0);
    }
    KDWDelete(painter->page);
    painter->page = nullptr;
}

}  // namespace

int editSheet_Editor(Painter* painter, uint16_t operation, const char* name, uint16_t index, uint16_t from, uint16_t to,
                     uint8_t flag)
{
    xlsFrame* frame = g_pXLSFrame;
    if (frame == nullptr || painter == nullptr) {
        return 0;
    }
    DeleteAllThumbnails(painter, 0);
    int result = 0;
    switch (operation) {
        case kInsertSheet: result = frame->OnInsertSheet(painter, index, SheetName(name), flag != 0 ? 1 : 0); break;
        case kDeleteSheet: result = frame->OnDeleteSheet(painter, index); break;
        case kRenameSheet: result = frame->OnRenameSheet(painter, index, SheetName(name)); break;
        case kMoveSheet: result = frame->OnMoveSheet(painter, index, from, to); break;
        default: return 0;
    }
    if (result == 1) {
        FollowSheets(painter, *frame);
    }
    return result;
}

int setPage_Editor(Painter* painter, uint32_t page)
{
    xlsFrame* frame = g_pXLSFrame;
    if (frame == nullptr || painter == nullptr) {
        return 0;
    }
    if (page != kFirstVisibleSheet && (page == 0 || page > getTotalPages())) {
        return Refuse();
    }
    if (getUseMemo_Painter(painter) != 0) {
        return Refuse();
    }
    const int visible = frame->GetVisibleSheetCount();
    // Shown is what the frame shows: the viewer's page may differ from it on entering.
    if (painter->curPage == page && frame->GetCurrentVisibleSheetIndex() + 1 == static_cast<int>(page)) {
        return 1;
    }
    const int position = page - 1 < static_cast<uint32_t>(visible) ? static_cast<int>(page - 1) : 0;
    const int sheetIndex = frame->GetSheetIndex(position);
    int code = 0;
    if (frame->readPage(sheetIndex, &code) == 0) {
        g_FennikThreadAtom.loadResult = code;
        return code;
    }
    ReapplyViewMode(painter, *frame);
    if (frame->isEditing()) {
        frame->OnRecalc();
    }
    const int selected = frame->OnSelectSheetCommand(static_cast<unsigned>(sheetIndex));
    if (selected != 1) {
        return selected;
    }
    TakeNewSheet(painter, *frame, page == kFirstVisibleSheet ? static_cast<uint32_t>(position + 1) : page);
    return 1;
}

int setMode_Editor(Painter* painter, int status, uint32_t width, uint32_t height)
{
    xlsFrame* frame = g_pXLSFrame;
    if (frame == nullptr || painter == nullptr || (status != 0 && status != 1)) {
        return 0;
    }
    const bool given = width != 0 || height != 0;
    const auto w = given ? static_cast<int32_t>(width) : painter->getScreenWidth();
    const auto h = given ? static_cast<int32_t>(height) : painter->getScreenHeight();
    if (B_CheckScreenViewInfo(w, h) != 0) {
        B_SetScreenViewInfo(w, h, 0);
    }
    DropViewerPage(painter);
    if (status == 1) {
        setSheetEditViewMode(painter, w, h, kOverlayView, 0);
        painter->editorMode = kSheetEditorMode;
        return 1;
    }
    if (frame->GetCurrentVisibleSheetIndex() + 1 != static_cast<int>(painter->curPage)) {
        setPage_Editor(painter, painter->curPage);
    }
    const uint8_t editing = painter->editAtOpen != 0 ? 1 : 0;
    setSheetEditViewMode(painter, w, h, editing != 0 ? kEditView : kOverlayView, static_cast<char>(editing));
    painter->editorMode = kSheetEditorMode;
    painter->zoom = static_cast<decltype(painter->zoom)>(std::max<int32_t>(painter->zoom, 50));
    if (Reflowed(painter->viewFlags)) {
        LeaveReflow(painter);
    }
    if (painter->rotation != 0) {
        LeaveRotation(painter, w, h);
    }
    setRCInfo2Editor(painter);
    return 1;
}

int resizeEditor(Painter* painter, int)
{
    if (g_pXLSFrame == nullptr || painter == nullptr) {
        return 0;
    }
    return g_pXLSFrame->OnSize(static_cast<unsigned>(painter->getScreenWidth()),
                               static_cast<unsigned>(painter->getScreenHeight()));
}

int setRCInfo2Editor(Painter* painter)
{
    if (g_pXLSFrame == nullptr || painter == nullptr) {
        return 0;
    }
    g_pXLSFrame->setRCInfoFromPainter(painter);
    return 1;
}

int setRCInfo2Painter(Painter* painter, int flag)
{
    if (g_pXLSFrame == nullptr || painter == nullptr) {
        return 0;
    }
    g_pXLSFrame->setRCInfo2Painter(painter, flag);
    return 1;
}
