// The Painter's life cycle and view-mode switches.
#include "painter/painter_life.h"

#include "painter/sheet_printing.h"
#include "painter/bookmark_file.h"
#include "painter/find_and_go.h"
#include "painter/hyperlinks.h"
#include "painter/previews.h"
#include "painter/text_player.h"
#include "painter/underlines_and_notes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "ebase/tq_units.h"
#include "model/kdw_doc.h"
#include "model/kdw_page.h"
#include "model/kdw_text.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/page_cache.h"
#include "painter/page_reading.h"
#include "painter/screen_buffers.h"
#include "painter/zoom.h"
#include "painter/word_editor_slots.h"
#include "painter/bookclip_file.h"
#include "painter/page_map.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"

namespace {

constexpr uint16_t kReflowOnly = kViewReflow;
constexpr uint16_t kTextOnlyView = kViewReflow | kViewTextOnly;
constexpr uint16_t kWordMode = 256;

bool IsReflowView(uint16_t flags) { return (flags & ~kViewPageMap) == kReflowOnly; }
bool IsTextOnlyView(uint16_t flags) { return (flags & ~kViewPageMap) == kTextOnlyView; }

// A saved flag set comes back with the page map as it is now.
uint16_t WithPageMapOf(uint16_t saved, uint16_t current)
{
    return static_cast<uint16_t>((saved & ~kViewPageMap) | (current & kViewPageMap));
}

bool InAnEditor(const Painter* painter)
{
    return painter->editorMode == kWordEditorMode || painter->editorMode == kSlideEditorMode;
}

// The filter modes whose documents an editor takes: word, text, slides and web pages.
bool EditableFilterMode(uint16_t mode) { return mode == 1 || mode == 32 || mode == 4 || mode == 4100 || mode == 64; }

int EditorViewMode(Painter* painter, int code, uint8_t reload)
{
    const auto entry = WordEditorEntry(&WordEditorCommands::DezizEvavido_ViewMode_ZAD);
    return entry != nullptr ? entry(painter, code, reload) : 0;
}

void DropViewerPage(Painter* painter)
{
    KDWDelete(painter->page);
    painter->page = nullptr;
    if (painter->doc != nullptr) {
        painter->doc->PageReSize(0);
    }
}

// The viewer's thumbnails and page count start again from the pages the editor left.
void ResetViewerPages(Painter* painter)
{
    for (uint32_t page = 1; page <= getTotalPages(); ++page) {
        DeleteThumbnailArray(painter, page, 0);
    }
    const int32_t count = painter->doc != nullptr ? std::max(painter->doc->property.pageCount, 0) : 0;
    setCacheArray(painter, count);
    setTotalPages(static_cast<uint32_t>(count));
}

// 256 and 258 alike: the editor that suits the document takes the view; 0 when one is
// already active, the document cannot be edited or the editor refuses it (the viewer
// then stays as it was).
int EnterEditorView(Painter* painter, bool redraw)
{
    if (InAnEditor(painter)) {
        return 0;
    }
    if (IsTextOnlyView(painter->viewFlags)) {
        SetTextOnlyMode_Painter(painter);
    }
    if (!EditableFilterMode(painter->filterMode)) {
        return 0;
    }
    painter->editorMode = painter->filterMode == 4 || painter->filterMode == 4100 ? kSlideEditorMode : kWordEditorMode;
    painter->viewFlags = WithPageMapOf(painter->savedViewFlags, painter->viewFlags);
    if (EditorViewMode(painter, kViewModeEnterEditor, redraw ? 1 : 0) == 0) {
        painter->editorMode = kViewerMode;
        return 0;
    }
    DropViewerPage(painter);
    if (redraw) {
        const auto draw = WordEditorEntry(&WordEditorCommands::makePagePixmap_Painter_ZAD);
        if (draw != nullptr) {
            draw(painter, 1, 0, nullptr, 1, 0, 0);
        }
    }
    return 1;
}

// Back to the viewer on the page the editor showed (the caret's), which is read again
// from the edited document.
int LeaveEditorView(Painter* painter)
{
    setDocSize_Painter(painter);
    if (const auto select = WordEditorEntry(&WordEditorCommands::DezizEvavido_SelectInfoMode_ZAD)) {
        select(painter, 518, -1);
    }
    EditorViewMode(painter, kViewModeLeaveEditor, 0);
    if (IsTextOnlyView(painter->viewFlags)) {
        SetTextOnlyMode_Painter(painter);
        return 1;
    }
    freeThumbnailPixmap_Painter(painter);
    TqFree(painter->pageMapImage);
    painter->pageMapImage = nullptr;
    if (!InAnEditor(painter)) {
        return 0;
    }
    painter->editorMode = kViewerMode;
    DropViewerPage(painter);
    updateBookclip(painter);
    ResetViewerPages(painter);
    uint32_t page = std::max<uint32_t>(painter->curPage, 1);
    return readPage_Painter(painter, &page, nullptr) != nullptr ? 1 : 0;
}

KDWFont DefaultFont()
{
    KDWFont font;
    font.faceName[0] = 0xBC14;
    font.faceName[1] = 0xD0D5;
    font.size = 200;
    font.widthRatio = 0;
    font.backColor = -1;
    font.shadowColor = -1;
    return font;
}

bool SameFont(const KDWFont& a, const KDWFont& b)
{
    return std::memcmp(a.faceName, b.faceName, sizeof a.faceName) == 0 && a.size == b.size && a.bold == b.bold &&
           a.italic == b.italic && a.underline == b.underline && a.strikeOut == b.strikeOut && a.color == b.color &&
           a.outline == b.outline && a.widthRatio == b.widthRatio && a.backColor == b.backColor &&
           a.shadowColor == b.shadowColor && a.emboss == b.emboss && a.engrave == b.engrave && a.position == b.position;
}

// A portrait page outside the continuous layout is never shown below its fit width.
void RaiseToFitWidth(Painter* painter)
{
    if (painter->page == nullptr || Tqcontext.previewActive != 0 || IsSheetType(painter) != 0) {
        return;
    }
    const BSize size = getPageZoomSize(painter, painter->zoom, painter->curPage);
    if (size.height > size.width) {
        painter->zoom =
            static_cast<int16_t>(std::max<int32_t>(painter->zoom, getPageZoomScale_Painter(painter, kFitWidth)));
    }
}

}  // namespace

void Painter::SetPrevBGColorInfo(int16_t right, int16_t top)
{
    if (prevBGColor == -1) {
        prevBGColorLine = top;
    }
    prevBGColor = prevBGColorLine == top ? right : int16_t{-1};
}

bool Painter::IsLandScape() { return Tqcontext.config.landscape != 0; }

int init_Painter(Painter* painter)
{
    new (painter) Painter{};
    painter->dpiX = painter->dpiY = static_cast<int16_t>(getResolution());
    painter->filterMode = getFilterMode();
    const FennikViewerSettings& carried = g_FennikThreadAtom.settings;
    painter->playerFontHeight = static_cast<int16_t>(carried.value25);
    painter->playerSpeed = static_cast<int16_t>(carried.value3);
    painter->pageMapPos = carried.value65;
    painter->pageMapDraw = carried.settingsByte;
    void* layout = TqMalloc(static_cast<int>(sizeof(PageLayoutManager)));
    if (layout == nullptr) {
        return 0;
    }
    painter->layout = new (layout) PageLayoutManager(painter, &Tqcontext);
    const BSize screen = RotatedScreenSize(painter);
    painter->layout->screenRect = BRect(0, 0, screen.width, screen.height);
    painter->SetFontNameList();
    return 1;
}

void free_Painter(Painter* painter)
{
    FennikViewerSettings& carried = g_FennikThreadAtom.settings;
    carried.value25 = static_cast<uint16_t>(painter->playerFontHeight);
    carried.value3 = static_cast<uint16_t>(painter->playerSpeed);
    carried.value65 = painter->pageMapPos;
    carried.settingsByte = painter->pageMapDraw;
    resetDoc_Painter(painter);
    setCacheArray(painter, 0);
    clearClipRegionState(painter);
    freeScreenBuffer_Painter(painter);
    freeUnderlinesAndNotes(painter);
    freeFindPages_Painter(painter);
    free_Player(painter);
    TqFree(painter->pageMapThumb);
    painter->pageMapThumb = nullptr;
    TqFree(painter->pageMapImage);
    painter->pageMapImage = nullptr;
    freeHyperlinkText(painter);
    freeBookmarkName(painter);
    freePreviews_Painter(painter);
    delete painter->sheetPrint;
    painter->sheetPrint = nullptr;
    painter->ReleaseFontNameList();
    if (painter->layout != nullptr) {
        painter->layout->~PageLayoutManager();
        TqFree(painter->layout);
        painter->layout = nullptr;
    }
}

void initPages_Painter(Painter* painter)
{
    painter->curPage = painter->doc != nullptr ? static_cast<uint32_t>(painter->doc->property.currentPage) + 1 : 1;
    addDefaultFont_Painter(painter);
}

int addDefaultFont_Painter(Painter* painter)
{
    if (painter->doc == nullptr) {
        return 0;
    }
    const KDWFont font = DefaultFont();
    BArray<KDWFont>& fonts = painter->doc->fonts;
    if (fonts.count() > 0 && SameFont(fonts[fonts.count() - 1], font)) {
        return 1;
    }
    return fonts.Add(font) != nullptr ? 1 : 0;
}

int OpenFilter_Painter(Painter* painter, int16_t, const char* path, int length, void*)
{
    if (painter->doc != nullptr && std::strcmp(getDocFileName(), path) == 0) {
        return 1;
    }
    if (docInitialize_Painter(painter, path, length) == 0) {
        return 0;
    }
    if (painter->doc == nullptr) {
        // Filters fill the document they are handed.
        painter->doc = KDWNew<KDWDoc>(BString());
        if (painter->doc == nullptr) {
            g_FennikThreadAtom.errorCode = -1;
            return 0;
        }
    }
    initPages_Painter(painter);
    readMasterPage_Painter(painter);
    // The saved position, read before the first page and applied after it.
    struct SavedPosition {
        _BookMark_info* info = nullptr;
        ~SavedPosition() { KDWDelete(info); }
    } saved;
    uint32_t page = SetBookmarkInfo_Painter(painter, &saved.info, 1);
    if (readPage_Painter(painter, &page, nullptr) == nullptr) {
        return 0;
    }
    SetInitialZoom_Painter(painter);
    SetBookmarkInfo_Painter(painter, &saved.info, 0);
    painter->ptView.x = std::max(painter->ptView.x, 0);
    painter->ptView.y = std::max(painter->ptView.y, 0);
    RaiseToFitWidth(painter);
    painter->savedViewFlags = painter->viewFlags;
    painter->savedPtView = painter->ptView;
    painter->savedZoom = painter->zoom;
    return 1;
}

int setViewMode_Painter(Painter* painter, int mode, int redraw)
{
    switch (mode) {
        case kViewModeEnterEditor:
        case kViewModeEnterWebEditor: return EnterEditorView(painter, redraw != 0);
        case kViewModeLeaveEditor: return LeaveEditorView(painter);
        case kViewModeEditorTextOnly:
            EditorViewMode(painter, kViewModeEditorTextOnly, 0);
            if (InAnEditor(painter)) {
                ResetViewerPages(painter);
            }
            if (!IsTextOnlyView(painter->viewFlags)) {
                SetTextOnlyMode_Painter(painter);
            }
            return 1;
        default: return 1;
    }
}

int setWebMode_Painter(Painter* painter, int code)
{
    if (!InAnEditor(painter) || EditorViewMode(painter, code, 0) == 0) {
        return 0;
    }
    if (const auto draw = WordEditorEntry(&WordEditorCommands::makePagePixmap_Painter_ZAD)) {
        draw(painter, 1, 0, nullptr, 0, 0, 0);
    }
    return 1;
}

int SetTextOnlyMode_Painter(Painter* painter)
{
    if (painter->filterMode == kTextMode || painter->filterMode == kPictureMode) {
        return 1;
    }
    if ((painter->viewFlags & kViewTextOnly) != 0) {
        painter->viewFlags = WithPageMapOf(painter->savedViewFlags, painter->viewFlags);
        painter->ptView = painter->savedPtView;
        painter->zoom = painter->savedZoom;
        return 1;
    }
    if (!IsReflowView(painter->viewFlags)) {
        painter->savedViewFlags = painter->viewFlags;
        painter->savedPtView = painter->ptView;
        painter->savedZoom = painter->zoom;
    }
    painter->viewFlags = static_cast<uint16_t>(kTextOnlyView | (painter->viewFlags & kViewPageMap));
    painter->zoom = 100;
    return 1;
}

int SetReflowMode_Painter(Painter* painter)
{
    if (painter->filterMode == kTextMode || painter->filterMode == kWordMode) {
        return 1;
    }
    if (painter->filterMode == kPictureMode) {
        return setZoom_Painter(painter, getPageZoomScale_Painter(painter, kFitPage), 0);
    }
    if (IsReflowView(painter->viewFlags)) {
        painter->viewFlags = WithPageMapOf(painter->savedViewFlags, painter->viewFlags);
        painter->ptView = painter->savedPtView;
        return 1;
    }
    if ((painter->viewFlags & kViewTextOnly) == 0) {
        painter->savedViewFlags = painter->viewFlags;
        painter->savedPtView = painter->ptView;
    }
    painter->viewFlags = static_cast<uint16_t>(kReflowOnly | (painter->viewFlags & kViewPageMap));
    int32_t minimum = 0;
    int32_t maximum = 0;
    getMinMaxZoom_Painter(painter, &minimum, &maximum);
    painter->zoom = static_cast<int16_t>(std::clamp<int32_t>(painter->zoom, minimum, maximum));
    return 1;
}
