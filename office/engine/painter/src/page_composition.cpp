#include "painter/page_composition.h"

#include <algorithm>
#include <cstdlib>

#include "ebase/tq_units.h"
#include "graphics/brgn2.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_dc.h"
#include "images/jpeg_codec.h"
#include "images/png_codec.h"
#include "model/kdw_doc.h"
#include "model/kdw_image.h"
#include "model/kdw_page.h"
#include "model/kdw_sheet.h"
#include "model/kdw_template.h"
#include "painter/coordinates.h"
#include "painter/document_globals.h"
#include "painter/draw_objects.h"
#include "painter/draw_templates.h"
#include "painter/find_word.h"
#include "painter/hyperlinks.h"
#include "painter/page_bitmap_ext.h"
#include "painter/page_map.h"
#include "painter/painter_copy.h"
#include "painter/screen_buffers.h"
#include "painter/text_player.h"
#include "painter/screen_rect.h"
#include "painter/sheet_cells.h"
#include "painter/sheet_painting.h"
#include "painter/text_lines.h"
#include "painter/underlines_and_notes.h"
#include "rt/engine_context.h"
#include "rt/mem_pool.h"
#include "rt/thread_manager.h"
#include "rt/try_frame.h"
#include "shapes/kdw_shape.h"

namespace {

constexpr uint32_t kNoColour = 0xFFFFFFFFu;

bool Reflow(const Painter* painter) { return (painter->viewFlags & kViewReflow) != 0; }

// The client rectangle in twips: the bitmap's area at the view origin.
BRect ClientRectTwip(const Painter* painter)
{
    const auto tx = [&](int32_t px) { return Device2twips(px, painter->zoom, painter->dpiX); };
    const auto ty = [&](int32_t px) { return Device2twips(px, painter->zoom, painter->dpiY); };
    const BRect& paint = painter->paintRect;
    return {tx(painter->ptView.x + paint.left), ty(painter->ptView.y + paint.top), tx(painter->ptView.x + paint.right),
            ty(painter->ptView.y + paint.bottom)};
}

// How far a text line's ink may stand outside its box, in twips. Its glyphs hang from the
// box's bottom by their own ascent and the line's descent (twice that raised as a
// superscript), their descenders and an italic face's slant reach below and aside, and a
// line whose height is cut (line-height under 100%) holds glyphs far taller than itself:
// all of it lies within three of the largest face's ems and the line's descent.
int64_t TextInkReachTwip(const Painter* painter, const KDWTextLine& line)
{
    int64_t largest = 0;
    for (uint32_t r = 0; r < line.runs.count(); ++r) {
        const KDWText* run = line.runs[r];
        const KDWFont* font = painter->doc != nullptr && run != nullptr && run->fontId >= 0
                                  ? painter->doc->GetKDWFont(static_cast<uint32_t>(run->fontId))
                                  : nullptr;
        largest = std::max<int64_t>(largest, font != nullptr ? std::abs(int64_t{font->size}) : 0);
    }
    return 3 * largest + 2 * int64_t{line.descent};
}

// The underlines and icons a frame shows over its links, as the page drawn whole shows them
// and each band of it.
void DrawLinkMarks(Painter* painter, _tBITMAPINFOHEADER* frame)
{
    if (Tqcontext.previewActive == 0) {
        drawUnderline_Painter(painter, frame);
        drawHyperlink_Painter(painter, frame);
    }
}

TqDC* FrameContext(Painter* painter, _tBITMAPINFOHEADER* frame)
{
    TqDC* dc = paintContext_Painter(painter);
    return bindContext(dc, frame) != 0 ? dc : nullptr;
}

PageBitmapExtMap* TileCache(Painter* painter)
{
    if (painter->bitmapExtMap == nullptr) {
        try {
            painter->bitmapExtMap = new PageBitmapExtMap();
        } catch (const std::bad_alloc&) {
            painter->bitmapExtMap = nullptr;
        }
    }
    return painter->bitmapExtMap;
}

BSize PageSize(const Painter* painter) { return getPageZoomSize(painter, painter->zoom, painter->curPage); }

}  // namespace

// The object's rectangle in twips; a line's width and height fields hold its end point.
// A text line's is where its ink may fall, wider than its box: a screen (or a band) that
// meets only its descenders or its raised letters draws it too.
BRect ObjectRectTwip(const Painter* painter, KDWData* object)
{
    const char reflow = Reflow(painter) ? 1 : 0;
    const int32_t x = object->GetX(reflow);
    const int32_t y = object->GetY(reflow);
    int32_t w = object->GetWidth(reflow);
    int32_t h = object->GetHeight(reflow);
    const auto sum = [](int32_t a, int32_t b) { return HeldToInt32(int64_t{a} + b); };
    if (object->GetType() == kKDWGraph && static_cast<KDWGraph*>(object)->kind == 20) {
        return {std::min(x, w), std::min(y, h), sum(std::max(x, w), 1), sum(std::max(y, h), 1)};
    }
    if (object->GetType() == kKDWTextLine) {
        const int32_t ink = HeldToInt32(TextInkReachTwip(painter, *static_cast<KDWTextLine*>(object)));
        const int32_t top = sum(y, -std::max(h, 1));  // a text line's y is its bottom
        return {sum(x, -ink), sum(top, -ink), sum(sum(x, std::max(w, 1)), ink), sum(y, ink)};
    }
    if (object->GetType() == kKDWPolyData) {
        return {INT32_MIN / 2, INT32_MIN / 2, INT32_MAX / 2, INT32_MAX / 2};  // clip records act everywhere
    }
    return {x, y, sum(x, std::max(w, 1)), sum(y, std::max(h, 1))};
}

void DrawObject(Painter* painter, KDWPage* page, KDWData* object, int master)
{
    switch (object->GetType()) {
        case kKDWImageInfo:
            if (skipDrawInVirtualMode(painter, object) == 0) {
                drawImage_Painter(painter, page, static_cast<KDWImageInfo*>(object), master);
            }
            break;
        case kKDWGraph: {
            FennikAtomicOperation atomic(Tqcontext);
            drawGraph_Painter(painter, static_cast<KDWGraph*>(object), master);
            break;
        }
        case kKDWPolyData: {
            FennikAtomicOperation atomic(Tqcontext);
            drawPolyData_Painter(painter, page, static_cast<KDWPolyData*>(object));
            break;
        }
        case kKDWTextImageInfo: {
            FennikAtomicOperation atomic(Tqcontext);
            drawTextImage_Painter(painter, page, static_cast<KDWImageInfo*>(object));
            break;
        }
        case kKDWCacheImageInfo: drawCacheImage_Painter(painter, page, static_cast<KDWImageInfo*>(object)); break;
        case kKDWTextLine:
            drawText_Painter(painter, page, static_cast<KDWTextLine*>(object), master, painter->recordCharBoxes);
            break;
        case kKDWBitmapFontTextLine:
            drawBitmapFontText_Painter(painter, page, static_cast<KDWBitmapFontTextLine*>(object));
            break;
        case kKDWTemplate:
            if (skipDrawInVirtualMode(painter, object) == 0) {
                drawTemplate_Painter(painter, page, static_cast<KDWTemplate*>(object), master);
            }
            break;
        case kKDWTemplateGroup: {
            FennikAtomicOperation atomic(Tqcontext);
            drawTemplateGroup_Painter(painter, page, static_cast<KDWTemplateGroup*>(object), master);
            break;
        }
        default: break;
    }
}

int drawHtmlObjects_Painter(Painter* painter, KDWPage* page, const BRect* area, int, int)
{
    const KDWSheet* grid = page != nullptr ? page->GetSheet() : nullptr;
    if (grid == nullptr || painter->dc == nullptr) {
        return 0;
    }
    const BRect shown = area != nullptr ? *area : painter->paintRect;
    const int32_t cellWidth = std::max(twips2DeviceX(grid->defaultColWidth, painter->zoom, painter->dpiX), 1);
    const int32_t cellHeight = std::max(twips2DeviceY(grid->defaultRowHeight, painter->zoom, 0, painter->dpiY), 1);
    // The grid's cell positions and the offsets inside them are both in twips here, as the
    // region is: one unit across the view.
    const int64_t left = int64_t{painter->sheetOffsetX} + int64_t{painter->sheetLeftCol} * grid->defaultColWidth;
    const int64_t top = int64_t{painter->sheetOffsetY} + int64_t{painter->sheetTopRow} * grid->defaultRowHeight;
    const int64_t shift = std::max(painter->bandShiftY, 0);
    const int64_t columns = (shown.right - shown.left) / cellWidth + 1;
    const int64_t rows = (shown.bottom - shown.top + shift) / cellHeight + 1;
    const auto narrow = [](int64_t v) {
        return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN / 2, INT32_MAX / 2));
    };
    const BRect region(narrow(left), narrow(top), narrow(left + columns * grid->defaultColWidth),
                       narrow(top + rows * grid->defaultRowHeight));
    painter->ptView = BPoint(twips2DeviceX(region.left, painter->zoom, painter->dpiX),
                             twips2DeviceY(region.top, painter->zoom, 0, painter->dpiY) + narrow(shift));
    // A line's ink reaches past its box (descenders, an underline, a bold face's overhang):
    // the lines of the grid rows on either side are drawn too, clipped to the screen, or a
    // screen's edge would cut what the page drawn whole shows.
    const BRect reach(region.left - grid->defaultColWidth, region.top - grid->defaultRowHeight,
                      narrow(int64_t{region.right} + grid->defaultColWidth),
                      narrow(int64_t{region.bottom} + grid->defaultRowHeight));
    int drawn = 0;
    for (int k = 0; k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr || object->GetType() == kKDWSheet || !Overlaps(ObjectRectTwip(painter, object), reach)) {
            continue;
        }
        if (++drawn % 10 == 0) {
            FennikThreadYield(Tqcontext);
        }
        DrawObject(painter, page, object, 0);
    }
    g_FennikThreadAtom.progressDone = g_FennikThreadAtom.progressTotal;
    return drawn;
}

void drawHtml_Painter(Painter* painter, int clearMarks)
{
    validScrollRC_Painter(painter);
    FennikThreadYield(Tqcontext);
    // A page still coming in is shown nearly done once its first screen is drawn.
    FennikThreadAtom& status = g_FennikThreadAtom;
    if (status.progressDone != 0 && int64_t{status.progressDone} * 100 <= int64_t{status.progressTotal} * 89) {
        status.progressDone =
            std::min<int64_t>(status.progressTotal, status.progressDone + status.progressTotal * 9LL / 10);
    }
    drawHtmlObjects_Painter(painter, painter->page, nullptr, 0, clearMarks);
}

void makePagePixmap_Painter2(Painter* painter, _tBITMAPINFOHEADER* target)
{
    if (IsEditorMode(painter) != 0 && painter->editorMode != kSheetEditorMode) {
        return;  // the word and slide editors draw themselves
    }
    const bool workbook = IsSheetType(painter) != 0 && IsViewerHtmlType(painter) == 0;
    if (workbook && !PlaceWorkbookSheet_Painter(painter)) {
        drawSheet_Painter(painter);  // a workbook sheet the spreadsheet frame paints
        return;
    }
    if (workbook || IsPaintedSheetPage(painter)) {
        painter->paintRect = BRect(0, 0, DibWidth(target), DibHeight(target));
        drawBackground_Painter(painter, target);
        drawSheet_Painter(painter, 1);
        rotatePagePixmap_Painter(painter, target);
        return;
    }
    if (IsSheetType(painter) != 0) {
        painter->paintRect = BRect(0, 0, DibWidth(target), DibHeight(target));
        drawBackground_Painter(painter, target);
        drawMaster_Painter(painter, 1);
        drawHtml_Painter(painter, 1);
        rotatePagePixmap_Painter(painter, target);
        return;
    }
    // The objects that meet the target at the view origin are drawn.
    painter->paintRect = BRect(0, 0, DibWidth(target), DibHeight(target));
    {
        // The clip state is left cleared on every path, an engine error unwinding included.
        struct ClearClipState {
            Painter* painter;
            ~ClearClipState() { clearClipRegionState(painter); }
        } clearing{painter};
        drawBackground_Painter(painter, target);
        drawMaster_Painter(painter, 1);
        initClipRegion_Painter(painter, BRect(0, 0, DibWidth(target), DibHeight(target)));
        updateFindwordInfo(painter, 2);  // a page read anew shows the saved hit again
        drawKDWData_Painter(painter, painter->page, 0, 1, 1);
    }
    rotatePagePixmap_Painter(painter, target);
}

namespace {

// The Painter a band is drawn with: unturned, into the band.
struct BandPainter : PainterCopy {
    BandPainter(const Painter& view, _tBITMAPINFOHEADER* target) : PainterCopy(view)
    {
        copy.rotation = 0;
        copy.paintRect = BRect(0, 0, DibWidth(target), DibHeight(target));
        copy.screenBitmap = nullptr;
        copy.drawBitmap = target;
        // Boxes kept for every line of a tall page would outgrow the engine's memory.
        copy.recordCharBoxes = 0;
    }
};

int64_t GridRowHeight(const Painter* painter)
{
    const KDWSheet* grid = painter->page->GetSheet();
    return grid != nullptr ? std::max<int64_t>(grid->defaultRowHeight, 1) : 1;
}

// The device row of the top edge of a web page's grid row.
int32_t GridRowEdge(const Painter* painter, int64_t row)
{
    return twips2DeviceY(static_cast<int32_t>(std::min<int64_t>(row * GridRowHeight(painter), INT32_MAX)),
                         painter->zoom, 0, painter->dpiY);
}

// The last row of a web page's grid whose edge lies at or above pixel row `top`.
int32_t GridRowAtOrAbove(const Painter* painter, int32_t top)
{
    const int64_t cell = std::max(GridRowEdge(painter, 1), 1);
    int64_t row = std::min<int64_t>(top / cell + 1, INT32_MAX / GridRowHeight(painter));
    while (row > 0 && GridRowEdge(painter, row) > top) {
        --row;
    }
    return static_cast<int32_t>(row);
}

}  // namespace

int32_t makePageBand_Painter(Painter* painter, int32_t top, _tBITMAPINFOHEADER* target)
{
    if (painter == nullptr || painter->page == nullptr || target == nullptr || IsEditorMode(painter) != 0 ||
        (IsSheetType(painter) != 0 && IsViewerHtmlType(painter) == 0)) {
        return -1;
    }
    BandPainter band(*painter, target);
    Painter* copy = &band.copy;
    copy->dc = paintContext_Painter(copy);
    if (copy->dc == nullptr || bindContext(copy->dc, target) == 0) {
        return -1;
    }
    copy->ptView = BPoint(0, top);
    if (IsSheetType(copy) != 0) {
        // A web page is drawn from the first row of its grid in view: the origin follows.
        copy->sheetLeftCol = copy->sheetOffsetX = copy->sheetOffsetY = 0;
        copy->sheetTopRow = GridRowAtOrAbove(copy, top);
        copy->bandShiftY = top - GridRowEdge(copy, copy->sheetTopRow);
    }
    FillColorDDB(target, Tqcontext.viewer.tileBackColor, 255);
    makePagePixmap_Painter2(copy, target);
    DrawLinkMarks(copy, target);
    return copy->ptView.y;
}

int drawKDWData_Painter(Painter* painter, KDWPage* page, int master, int, int)
{
    if (page == nullptr || painter->dc == nullptr) {
        return 0;
    }
    const BRect client = ClientRectTwip(painter);
    const int count = page->GetDataSize();
    int visited = 0;
    for (int k = 0; k < count; ++k, ++visited) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (object == nullptr || !Overlaps(ObjectRectTwip(painter, object), client)) {
            continue;
        }
        FennikThreadYield(Tqcontext);
        DrawObject(painter, page, object, master);
    }
    return visited;
}

void drawMaster_Painter(Painter* painter, int zoomMatches)
{
    if (painter->page == nullptr || (Reflow(painter) && painter->printing == 0) ||
        (painter->page->property.masterFlags & 1) == 0 || IsUsableBackgroundAndMaster(painter) == 0) {
        return;
    }
    KDWPage* master = getMasterPage_Painter(painter, painter->page->property.masterNumber);
    if (master != nullptr && master->GetDataSize() > 0) {
        drawKDWData_Painter(painter, master, 1, 1, zoomMatches);
    }
}

namespace {

bool IsBackgroundTemplate(KDWData* object)
{
    return object != nullptr && object->GetType() == kKDWTemplate &&
           static_cast<KDWTemplate*>(object)->shapeType == kPageBackgroundTemplate;
}

void DrawBackgroundTemplate(Painter* painter, KDWPage* page, KDWTemplate* tmpl)
{
    StackClip clip(painter);
    drawTemplate(painter, tmpl, painter->doc, page, painter->ptView);
}

}  // namespace

void drawBackground_Painter(Painter* painter, _tBITMAPINFOHEADER*)
{
    KDWPage* page = painter->page;
    if (page == nullptr || (Reflow(painter) && painter->printing == 0) || IsUsableBackgroundAndMaster(painter) == 0) {
        return;
    }
    // The page's own background template ends the step; direct-draw content (a PDF page)
    // is drawn into the client rectangle.
    for (int k = 0; k < page->GetDataSize(); ++k) {
        KDWData* object = page->GetKDWData(static_cast<uint32_t>(k));
        if (IsBackgroundTemplate(object)) {
            DrawBackgroundTemplate(painter, page, static_cast<KDWTemplate*>(object));
            return;
        }
        if (object != nullptr && object->GetType() == kKDWDirectDraw) {
            BRect client = ClientRectTwip(painter);
            directDraw(painter, static_cast<KDWDirectDraw*>(object), client);
        }
    }
    // Else the master page's backgrounds, where the page shows its master page.
    if ((page->property.masterFlags & 1) == 0) {
        return;
    }
    KDWPage* master = getMasterPage_Painter(painter, page->property.masterNumber);
    for (int k = 0; master != nullptr && k < master->GetDataSize(); ++k) {
        KDWData* object = master->GetKDWData(static_cast<uint32_t>(k));
        if (IsBackgroundTemplate(object)) {
            DrawBackgroundTemplate(painter, master, static_cast<KDWTemplate*>(object));
        }
    }
}

void drawImage_Painter(Painter* painter, KDWPage* page, KDWImageInfo* image, int master)
{
    if (master != 0) {
        const bool pageSized = image->width == painter->docWidthTwips && image->height == painter->docHeightTwips;
        if (!pageSized && (painter->page == nullptr || (painter->page->property.masterFlags & 1) == 0)) {
            return;
        }
    }
    StackClip clip(painter);
    drawImage(painter, image, page, painter->ptView);
}

BRect PageScreenRect(const Painter* painter)
{
    const BSize page = PageSize(painter);
    const BSize screen = RotatedScreenSize(painter);
    const BRect centred = CoodCalcUtil::GetScreenPosOfScreenCenter(Tqcontext, page, screen);
    return Moved(CoodCalcUtil::GetScreenPos(painter->ptView, page), std::max(centred.left, 0),
                 std::max(centred.top, 0));
}

int makePagePixmapOnePage(Painter* painter, const BRect& pageRect, const BRect& screenRect, const BPoint*)
{
    PageBitmapExtMap* map = TileCache(painter);
    if (painter->page == nullptr || map == nullptr) {
        return 0;
    }
    // The tiles hold one page's pixels: another page, however alike in size and zoom, is
    // drawn afresh.
    if (map->pageNumber != painter->curPage) {
        map->ReleaseBitmapKeepingSpare();
        map->pageNumber = painter->curPage;
    }
    const BSize screen = RotatedScreenSize(painter);
    const BRect view(0, 0, screen.width, screen.height);
    map->ReleaseInvalidBitmap(pageRect, view);
    const BSize page = SizeOf(pageRect);
    const BSize tile(std::min(page.width, screen.width), std::min(page.height, screen.height));
    if (!map->ReMap(painter->page, painter->zoom, painter->rotation, tile, pageRect, view, screenRect,
                    IsSheetType(painter) != 0 ? 1 : 0)) {
        map->DropSpare();
        return 0;
    }
    map->ReleaseInvalidAndInCompleteBitmap(pageRect, view);
    PagePixmapDrawHelper helper(Tqcontext, view, screenRect, BPoint(0, 0));
    const bool drawn = helper.makePagePixmap_WithPageBitmapExt(painter, *map, pageRect);
    map->DropSpare();  // a spare no tile took is not kept past the page
    return drawn ? 1 : 0;
}

int makePagePixmapWithPageMap_Painter2(Painter* painter)
{
    // The sheet editor keeps no viewer page: its screen is the spreadsheet frame's view,
    // drawn into the paint bitmap, which the editors' frames show.
    if (painter->editorMode == kSheetEditorMode) {
        const BSize screen = RotatedScreenSize(painter);
        if (screen.width <= 0 || screen.height <= 0 || makePaintBitmap_Painter(painter) == 0) {
            return 0;
        }
        makePagePixmap_Painter2(painter, painter->drawBitmap);
        return 1;
    }
    if (painter->page == nullptr || IsEditorMode(painter) != 0) {
        return 0;
    }
    const BSize screen = RotatedScreenSize(painter);
    return makePagePixmapOnePage(painter, PageScreenRect(painter), BRect(0, 0, screen.width, screen.height), nullptr);
}

namespace {

// The frame byte-swapped into the output copy; null when the copy cannot be made (the frame
// itself is never swapped).
_tBITMAPINFOHEADER* SwappedCopy(Painter* painter, _tBITMAPINFOHEADER* frame)
{
    _tBITMAPINFOHEADER* copy = frame;
    MakeOutoutBitmap(painter, &copy);
    if (copy == frame) {
        return nullptr;
    }
    SwapBuffer(copy);
    return copy;
}

}  // namespace

namespace {

uint32_t composedFrames = 0;

}  // namespace

uint32_t ComposedFrames() { return composedFrames; }

namespace {

// The bitmap a screen frame is composed into, bound to the drawing context: straight into
// the UI's memory when it holds the screen (the UI need not copy it out), else the
// Painter's screen bitmap. Null without either.
_tBITMAPINFOHEADER* FrameTarget(Painter* painter, TqDC** dc)
{
    ++composedFrames;
    _tBITMAPINFOHEADER* ui = ScreenBitmapOfUI();
    painter->screenFromUI = ui != nullptr ? 1 : 0;
    _tBITMAPINFOHEADER* frame = ui != nullptr ? ui : painter->screenBitmap;
    *dc = frame != nullptr ? FrameContext(painter, frame) : nullptr;
    return *dc != nullptr ? frame : nullptr;
}

// The marks a frame shows over its page: search and find marks, the page map, the text
// player's, and the links'.
void DrawFrameOverlays(Painter* painter, _tBITMAPINFOHEADER* frame, FrameKind kind)
{
    drawSearch_Painter(painter);
    if (frame == painter->screenBitmap || painter->screenFromUI != 0) {
        drawPageMap_Painter(painter);
        if (kind != FrameKind::kGesture) {
            drawPlayPoint_Painter(painter);
            drawPlayData_Painter(painter);
        }
    }
    DrawLinkMarks(painter, frame);
    drawFindword_Painter(painter, frame);
}

// The composed frame's pixels, swapped into the output copy when asked (null when the copy
// cannot be made), its size set.
uint8_t* FrameOutput(Painter* painter, _tBITMAPINFOHEADER* frame, int swap, int32_t* width, int32_t* height)
{
    if (swap != 0 && (frame = SwappedCopy(painter, frame)) == nullptr) {
        return nullptr;
    }
    *width = DibWidth(frame);
    *height = DibHeight(frame);
    return DibPixels(frame);
}

// The editors draw their page themselves, into the draw bitmap at the screen's size: the
// frame is that page as drawn, with the overlays on it. The viewer's tiles, which the
// editors never fill, take no part.
uint8_t* ComposeEditorFrame(Painter* painter, int swap, FrameKind kind, int32_t* width, int32_t* height)
{
    TqDC* dc = nullptr;
    _tBITMAPINFOHEADER* frame = FrameTarget(painter, &dc);
    if (frame == nullptr) {
        return nullptr;
    }
    const _tBITMAPINFOHEADER* page = painter->drawBitmap;
    if (page == nullptr || page == frame) {
        FillScreenBitmapBitmapBG(Tqcontext, painter, frame);
    } else {
        if (DibWidth(page) < DibWidth(frame) || DibHeight(page) < DibHeight(frame)) {
            FillScreenBitmapBitmapBG(Tqcontext, painter, frame);
        }
        BitBltDDB_Faster(frame, 0, 0, page, 0, 0, DibWidth(page), DibHeight(page));
    }
    DrawFrameOverlays(painter, frame, kind);
    return FrameOutput(painter, frame, swap, width, height);
}

}  // namespace

// The screen bitmap with the desk, the page's tiles at zoom z (stretched by their own zoom
// over z), the page edge and the overlays; swapped into the output copy when asked. In the
// editors, the page the editor drew.
uint8_t* ComposeFrame(Painter* painter, int swap, int32_t z, FrameKind kind, int32_t* width, int32_t* height)
{
    if (IsEditorMode(painter) != 0) {
        return ComposeEditorFrame(painter, swap, kind, width, height);
    }
    TqDC* dc = nullptr;
    _tBITMAPINFOHEADER* frame = FrameTarget(painter, &dc);
    if (frame == nullptr) {
        return nullptr;
    }
    const BSize screen = RotatedScreenSize(painter);
    const BSize page = getPageZoomSize(painter, z, painter->curPage);
    const BRect edge = CoodCalcUtil::GetRotatedEdgePos(Tqcontext, page, screen, painter->rotation);
    const int32_t frameWidth = DibWidth(frame);
    const int32_t frameHeight = DibHeight(frame);
    const BSize edgeSize = SizeOf(edge);
    const bool column = painter->layout != nullptr && painter->layout->displayMode == kContinuousMode;
    const bool coversScreen = column || (edgeSize.width >= frameWidth && edgeSize.height >= frameHeight);
    if (!coversScreen) {
        FillScreenBitmapBitmapBG(Tqcontext, painter, frame);
    }
    // A caller whose buffer is smaller than the screen gets no stale pixels between tiles.
    if (column && kind == FrameKind::kTemporary &&
        (*width < getDeviceScreenWidth(1) || *height < getDeviceScreenHeight(1))) {
        FillScreenBitmapBitmapBG(Tqcontext, painter, frame);
    }
    if (column) {
        painter->layout->DrawPagesOnFrame(dc, frame);
    } else if (painter->bitmapExtMap != nullptr) {
        const BPoint view(static_cast<int32_t>(int64_t{painter->ptView.x} * z / painter->zoom),
                          static_cast<int32_t>(int64_t{painter->ptView.y} * z / painter->zoom));
        const BRect centred = CoodCalcUtil::GetScreenPosOfScreenCenter(Tqcontext, page, screen);
        const BRect placed =
            Moved(CoodCalcUtil::GetScreenPos(view, page), std::max(centred.left, 0), std::max(centred.top, 0));
        painter->bitmapExtMap->PageStretchBlt(dc, placed, BRect(0, 0, screen.width, screen.height), painter->rotation);
    }
    const bool plainEdge = Tqcontext.previewActive == 0 && painter->printing == 0 && painter->screenCapture == 0 &&
                           IsSheetType(painter) == 0 && !Reflow(painter);
    if (!coversScreen && plainEdge) {
        drawPageEdge(dc, frame, frameWidth, frameHeight, edgeSize.width, edgeSize.height, edge.left, edge.top);
    }
    DrawFrameOverlays(painter, frame, kind);
    return FrameOutput(painter, frame, swap, width, height);
}

uint8_t* GetImageBufferFrame_Painter(Painter* painter, int swap, int32_t* width, int32_t* height)
{
    return GetImageBufferFrameEx_Painter(painter, swap, width, height);
}

namespace {

PageLayoutManager* ColumnOf(const Painter* painter)
{
    return painter->layout != nullptr && painter->layout->displayMode == kContinuousMode ? painter->layout : nullptr;
}

}  // namespace

uint8_t* GetImageBufferFrameEx_Painter(Painter* painter, int swap, int32_t* width, int32_t* height)
{
    if (PageLayoutManager* column = ColumnOf(painter)) {
        return column->GetImageBufferFrameEx(swap, width, height);
    }
    return ComposeFrame(painter, swap, painter->zoom, FrameKind::kNormal, width, height);
}

uint8_t* GetImageBufferFrameActionZoom_Painter(Painter* painter, int swap, int32_t z, int32_t* width, int32_t* height,
                                               int flag)
{
    if (PageLayoutManager* column = ColumnOf(painter)) {
        return column->PLMGetImageBufferFrameActionZoom(swap, z, width, height, flag);
    }
    return ComposeFrame(painter, swap, z > 0 ? z : painter->zoom, FrameKind::kGesture, width, height);
}

uint8_t* GetImageBufferFrameAnimation_Painter(Painter* painter, int swap, PageBitmapExtMap* map, const BRect& fromRect,
                                              const BRect& toRect)
{
    ++composedFrames;
    _tBITMAPINFOHEADER* frame = painter->screenBitmap;
    TqDC* dc = frame != nullptr ? FrameContext(painter, frame) : nullptr;
    if (dc == nullptr) {
        return nullptr;
    }
    FillScreenBitmapBitmapBG(Tqcontext, painter, frame);
    const BSize screen = RotatedScreenSize(painter);
    const BRect view(0, 0, screen.width, screen.height);
    PageBitmapExtMap* tiles = painter->bitmapExtMap;
    if (tiles != nullptr && painter->zoom > 0) {
        // The part of the incoming page that is rendered ahead, in its tiles' pixels, turned.
        const BRect ahead = Intersection(toRect, getDrawingScreenRect(painter, painter->rotation));
        const auto scale = [&](int32_t v) { return static_cast<int32_t>(int64_t{v} * tiles->zoom / painter->zoom); };
        const BRect local = Moved(ahead, -toRect.left, -toRect.top);
        tiles->RotateAllImageDirect(tiles->getPageBitmapLoop(BRect(scale(local.left), scale(local.top),
                                                                   scale(local.right), scale(local.bottom))),
                                    painter->rotation);
    }
    const bool plainEdge = painter->screenCapture == 0 && IsSheetType(painter) == 0 && !Reflow(painter);
    const struct {
        PageBitmapExtMap* map;
        const BRect& rect;
    } pages[] = {{map, fromRect}, {tiles, toRect}};
    for (const auto& page : pages) {
        if (page.map == nullptr) {
            continue;
        }
        page.map->PageStretchBlt(dc, page.rect, view, painter->rotation);
        const BSize size = SizeOf(page.rect);
        if (plainEdge && (size.width < screen.width || size.height < screen.height)) {
            drawPageEdge(dc, frame, gnLCDWidth, gnLCDHeight, size.width, size.height, page.rect.left, page.rect.top);
        }
    }
    if (swap != 0 && (frame = SwappedCopy(painter, frame)) == nullptr) {
        return nullptr;
    }
    return DibPixels(frame);
}

uint8_t* GetImageBufferFrameTmpImage_Painter(Painter* painter, int32_t* width, int32_t* height)
{
    if (PageLayoutManager* column = ColumnOf(painter)) {
        return column->GetImageBufferFrameTmpImage(width, height);
    }
    return ComposeFrame(painter, Tqcontext.viewer.swapTemporaryFrames, painter->zoom, FrameKind::kTemporary, width,
                        height);
}

uint8_t* GetImageBufferFrameActionScroll_Painter(Painter* painter, int swap, int32_t, int32_t, int32_t* width,
                                                 int32_t* height)
{
    if (PageLayoutManager* column = ColumnOf(painter)) {
        return column->PLMGetImageBufferFrameActionScroll(swap, 0, 0, width, height);
    }
    if (IsSheetType(painter) != 0 && !Reflow(painter)) {
        // A sheet's tiles hold the rows and columns shown when they were drawn, not the page
        // around them, so none is kept at another place: each step draws the sheet from the
        // first cell the step moved the view to, and the offset is in the picture already.
        if (PageBitmapExtMap* tiles = TileCache(painter)) {
            tiles->Clear();
        }
        makePagePixmapWithPageMap_Painter2(painter);
    }
    return GetImageBufferFrameActionZoom_Painter(painter, swap, painter->zoom, width, height, 0);
}

namespace {

// A print composes no screen frame: the page is laid over the screen buffer's block when it
// fits there, so that a page at print resolution does not need a second page-sized bitmap.
_tBITMAPINFOHEADER* PrintTarget(Painter* painter, const BSize& page)
{
    constexpr int64_t kHeaderRoom = 64;
    const int64_t rowBytes = (int64_t{page.width} * 2 + 3) / 4 * 4;
    const int64_t blockBytes = int64_t{painter->screenBufferWidth} * painter->screenBufferHeight * 2;
    if (painter->printing != 0 && painter->screenBufferMemory != nullptr && page.width > 0 && page.height > 0 &&
        rowBytes * page.height + kHeaderRoom <= blockBytes) {
        return SetDeviceDIB(painter->screenBufferMemory, page.width, page.height, 16);
    }
    _tBITMAPINFOHEADER*& output = painter->outputBitmap;
    if (output != nullptr && (DibWidth(output) != page.width || DibHeight(output) != page.height)) {
        TqFree(output);
        output = nullptr;
    }
    if (output == nullptr) {
        output = MakeDeviceDIB(page.width, page.height, 16);
    }
    return output;
}

}  // namespace

_tBITMAPINFOHEADER* GetImageBufferFramePrint_Painter(Painter* painter, int swap, int32_t* width, int32_t* height)
{
    const BSize page = PageSize(painter);
    _tBITMAPINFOHEADER* output = PrintTarget(painter, page);
    if (output == nullptr) {
        return nullptr;
    }
    FillColorDDB(output, Tqcontext.viewer.tileBackColor, 255);
    TqDC* dc = FrameContext(painter, output);
    if (dc != nullptr && painter->bitmapExtMap != nullptr) {
        const BRect whole(0, 0, page.width, page.height);
        painter->bitmapExtMap->PageStretchBlt(dc, whole, whole, 0);
    }
    if (swap != 0) {
        SwapBuffer(output);
    }
    *width = DibWidth(output);
    *height = DibHeight(output);
    return output;
}

int screenCapture2_Painter(Painter* painter, const char* path, int format, int32_t left, int32_t top, int32_t right,
                           int32_t bottom)
{
    _tBITMAPINFOHEADER* screen = ShownScreenBitmap(painter);
    if (screen == nullptr || path == nullptr || (format != 0 && format != 1)) {
        return 0;
    }
    // The rectangle comes from the UI: only the part on the screen bitmap is copied.
    const BRect part = Intersection(BRect(left, top, right, bottom), BRect(0, 0, DibWidth(screen), DibHeight(screen)));
    if (IsEmpty(part)) {
        return 0;
    }
    FennikAtomicOperation atomic(Tqcontext);
    _tBITMAPINFOHEADER* copy = MakeDeviceDIB(part.right - part.left, part.bottom - part.top, 16);
    if (copy == nullptr) {
        return 0;
    }
    BitBltDDB_Faster(copy, 0, 0, screen, part.left, part.top, part.right - part.left, part.bottom - part.top);
    const int saved = format == 0 ? SaveJPG(path, copy) : SavePNG(path, copy, kNoColour);
    TqFree(copy);
    return saved;
}

void drawGraph_Painter(Painter* painter, KDWGraph* graph, int)
{
    StackClip clip(painter);
    drawGraph(painter, graph, painter->doc, painter->ptView);
}

void drawPolyData_Painter(Painter* painter, KDWPage*, KDWPolyData* record)
{
    drawPolyData(painter, record, painter->ptView);
}

void drawCacheImage_Painter(Painter* painter, KDWPage* page, KDWImageInfo* image)
{
    StackClip clip(painter);
    drawCacheImage(painter, image, page, painter->ptView);
}

void drawTextImage_Painter(Painter* painter, KDWPage* page, KDWImageInfo* image)
{
    drawTextImage(painter, image, page, painter->ptView);
}

int skipDrawInVirtualMode(Painter* painter, KDWData* object)
{
    if (painter->dc == nullptr || painter->dc->plainDrawing == 0) {
        return 0;
    }
    if (object->GetType() == kKDWImageInfo) {
        return 1;
    }
    if (object->GetType() != kKDWTemplate) {
        return 0;
    }
    // Pictures and patterns are what a plain context cannot draw.
    const KDWShape* shape = static_cast<KDWTemplate*>(object)->CreateKDWShape(Reflow(painter) ? 1 : 0);
    if (shape == nullptr || shape->shapeType == 75) {
        return 1;
    }
    return shape->fillType == 2 || shape->fillType == 4 || shape->fillType == 5 ? 1 : 0;
}

int drawSearch_Painter(Painter*) { return 0; }

void initClipRegion_Painter(Painter*, const BRect&) {}
