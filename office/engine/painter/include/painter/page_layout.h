// The layout of the view: one page at a time, or every page in one continuous column with
// gaps between them. In the column each laid-out page has its own page painter (screen
// rectangle and tile cache); only pages that touch the drawing rectangle stay laid out.
// Page rectangles are screen pixels at the Painter's zoom, right and bottom exclusive.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "painter/doc_size_manager.h"
#include "painter/page_painters.h"

struct Painter;
struct FennikThreadAppContext;
struct _BookMark_info;
class KDWPage;
class TqDCBase;
struct _tBITMAPINFOHEADER;
struct _tagBASEEVENTTYPE;

enum TqDisplayMode : uint8_t {
    kSinglePageMode = 0,
    kContinuousMode = 1,
};

// What the column needs of the layers above the painter, filled by the engine at start-up:
// stopping the render and background-load fibers before page painters move or die, whether
// pages still load in the background, and the open PDF's page heights (points) and quarter
// turns for destinations. Unset entries answer "nothing running" and "no PDF".
struct ContinuousLayoutHooks {
    void (*clearAllTask)() = nullptr;
    int (*isPageBgLoad)() = nullptr;
    double (*pdfPageHeight)(int index) = nullptr;
    int (*pdfPageRotated)(int index) = nullptr;
    // The render tasks: whether a page must be read for the event (the page's own reload
    // check), the long-process fiber started for it, the finished frame posted to the UI.
    uint8_t (*checkReloadPage)(Painter* painter, int page, const _tagBASEEVENTTYPE* event) = nullptr;
    int (*canCancelLongProcess)() = nullptr;
    int (*terminateLongProcess)() = nullptr;
    int (*startLongProcess)(const _tagBASEEVENTTYPE* event) = nullptr;
    void (*postFrame)(const _tagBASEEVENTTYPE* event) = nullptr;
    // The page read (or laid out again) for the event as the Painter's current page; null
    // when it cannot be. The frame shown while the rest still renders.
    void* (*reloadCurrentPage)(Painter* painter, int page, const _tagBASEEVENTTYPE* event) = nullptr;
    void (*postTemporaryFrame)(const _tagBASEEVENTTYPE* event) = nullptr;
};
extern ContinuousLayoutHooks gContinuousLayoutHooks;

// Stops the fibers that work on page painters (nothing when the engine set no hook).
void ClearAllTask();

// Results of SetDisplayMode.
enum : int {
    kDisplayModeSet = 1,
    kDisplayModeUnchanged = -1,
    kDisplayModeEditorOpen = -2,
    kDisplayModeOnePage = -3,
    kDisplayModeUnsupported = -4,
};

class PageLayoutManager {
public:
    enum eDirection : uint8_t {
        kUpward = 0,
        kDownward = 1,
    };

    PageLayoutManager() = default;
    // The column of `painter` on the device screen.
    PageLayoutManager(Painter* owner, FennikThreadAppContext* appContext);
    PageLayoutManager(const PageLayoutManager&) = delete;
    PageLayoutManager& operator=(const PageLayoutManager&) = delete;
    ~PageLayoutManager() = default;

    // Mode.
    void InitLayoutManager(int32_t page, TqDisplayMode mode);
    int SetDisplayMode(TqDisplayMode mode);
    static bool IsSupportCntPage(const Painter* painter);
    bool GetSpecificFileFormat() const;
    TqDisplayMode GetDisplayModeAtSpecificStatus() const;
    bool ChangeDisplayModeAtSpecificStatus();
    void ContinousToOnePage();
    void RollBackToContinousPage(Painter* owner, const BRect& rect, int32_t newZoom);

    // Layout.
    void MakeUpTheLayout(const BPoint& anchor, int32_t oldZoom, int32_t newZoom);
    bool CalcZoomRect(const BPoint& anchor, int32_t refPage, int32_t page, int32_t oldZoom, int32_t newZoom);
    void MakeNewPage(eDirection direction, const BPoint& anchor, int32_t startPage, int32_t oldZoom, int32_t newZoom,
                     bool stopWhenOutside);
    void UpdateViewRect(PagePainter* page) const;
    PagePainter* GetPagePainter(int32_t page) const { return pages(page); }
    int32_t GetPageGap(int32_t zoom) const;
    int32_t GetTopAndBottomGapSize(int32_t zoom, int32_t minZoom) const;
    BRect GetDrawingScreenRect() const;
    bool IsShowOnlyOnePage() const;
    bool SetCurrentPageCount();
    void GetScreenPos(BPoint* position, BSize* size) const;
    int InitScreenPosRect(const _BookMark_info* bookmark);

    // Page jumps; for PDF documents a non-zero position is a destination: (1-based page,
    // height on it in points from the page's bottom).
    void CntSetpage(int32_t page, int32_t currentPage, const BPoint& position);
    void CntSetpage(int32_t page, int32_t currentPage) { CntSetpage(page, currentPage, BPoint(0, 0)); }
    void PLMSetpage(int32_t page, const BPoint& position, int32_t currentPage);

    // Gestures. A scroll distance moves the pages by its negative; it is clamped to the ends
    // of the column and the sides of the pages. Key scrolls step by a line or a screen.
    BPoint GetAvailScrollOffset(const BPoint& distance) const;
    BPoint GetAvailScrollOffset(int key, bool byScreen) const;
    // The ways the column can still scroll (kScrollLeft, kScrollUp, kScrollRight,
    // kScrollDown of painter/scrolling.h), in the column's own directions.
    uint32_t ScrollDirections() const;
    void CntScroll(int32_t dx, int32_t dy);
    // Zooms so that a screen region fills the screen: at most 400 percent (200 in reflow).
    void CntSetRegionZoom(const BRect& region);
    // Turns the view; at the lowest zoom it stays at the new orientation's lowest zoom.
    void PLMRotate(int angle, int relative);
    // One step of a drag, flick or key scroll: a running gesture (phase 1) moves the pages
    // by the distance held to the column's ends (into *offset, the animation frame's) and
    // draws the strips it exposed; the end (phase 2) starts the render tasks.
    struct ScrollStep {
        bool keyScroll = false;
        int key = 0;
        bool byScreen = false;
        BPoint distance{0, 0};
        int phase = 1;
    };
    int PLMRunActionScroll(const ScrollStep& step, const _tagBASEEVENTTYPE* event, const uint8_t* direction,
                           BPoint* offset);
    // One step of a pinch or held-key zoom (sub-type 12 in, 13 out, 14 to `zoom`, 15 on):
    // a running gesture zooms the column about the zoom centre by a step, nothing when the
    // zoom already is where the gesture aims; the end starts the render tasks.
    struct ScaleStep {
        int subType = 15;
        int phase = 1;
        int32_t zoom = 0;
    };
    int PLMRunActionScale(const ScaleStep& step, const _tagBASEEVENTTYPE* event, const uint8_t* direction);
    // A tap on the page map at `tapped` (screen pixels): the current page scrolls so that
    // the tapped place is at the screen's centre, as far as the page allows; the distance
    // scrolled, (0, 0) for a tap beside the map.
    BPoint PLMPageMapScroll(const BPoint& tapped);
    // A new screen size for a pivot: the screen globals, the column's screen and the screen
    // buffer; when the buffer cannot be had the globals hold the exchanged (old) size and
    // the result is false.
    bool CntPivot_Painter(int32_t width, int32_t height);
    // A new screen size and a rotation step: false without a document or when the screen
    // buffer cannot be had (the old size kept); the column is laid out again.
    bool CntChangeScreenViewInfo(int32_t width, int32_t height, int32_t rotationDelta);
    // Switches the reflow view; ends the search mode either way. 0 when asked to switch on
    // while the page still loads.
    int CntSetReflowMode();
    // After the reflow or text-only view switched: the pages are read again in the new
    // view, and no tile of the old one shows.
    void ReadPagesAgainInTheNewView();
    // Keeps how far the screen's top lies into the current page (a share of its height), for
    // a later reflow to put back.
    void StoreReadingPosition();
    // Puts the kept reading position (a share of the current page) back at the screen top.
    bool AdjustReflowPosition();
    // The lowest zoom published again, and thumbnails not of a page's size at it dropped.
    void AdjustMinZoomAndDeleteThumbnail();

    // The reflowed page `page` is now `size` pixels at `zoom` (nothing when it is not laid out).
    void ChangePageSizeForFixedMode(int32_t zoom, const BSize& size, const KDWPage* page);

    // The page painter as the Painter's view: its page, the part of it on the screen, the
    // view origin and the page number; what setDocSize_Painter answers.
    int AssignToPainter(Painter* owner, PagePainter* page);
    // A page read for the page painter of `pageNo` (which must exist); a page's object deleted.
    void SetKDWPage(KDWPage* page, int32_t pageNo);
    void DeleteKDWPage(int32_t pageNo);
    void CntResetFindMark();
    size_t UsedImageBufferSize(bool onlyComplete) const;
    // After the document lost pages: the column jumps to its new last page when the last
    // visible page is past it; true then. `onLongProcess`: the caller is that fiber.
    bool CntReloadPage(bool onLongProcess);
    // The background load's reload request: the column jumps when pages went away, and with
    // `force` every page is read and drawn again; what starting the long process answers,
    // or 0 when nothing is to be done.
    int PLMReloadPage(const _tagBASEEVENTTYPE* event, bool force);

    // Loading: every page touching the drawing rectangle that must be read is read (one
    // page: false when it cannot be), and the column laid out again with its real size.
    int ContinuousLoadPage(const _tagBASEEVENTTYPE* event);
    bool ContinuousOnePageLoad(PagePainter* page, const _tagBASEEVENTTYPE* event);
    // A page read outside the reflow view keeps its own size from then on where the
    // document gives none before reading (page streams): the column no longer sizes every
    // page as the one read last.
    void MeasurePageSize(const PagePainter& page);
    // Where a jump to the last page rests its bottom, whether the last page rests there,
    // and the column moved so that it rests there again after a page's real size came in.
    int32_t BottomRest() const;
    bool LastPageRestsOnTheBottom() const;
    void KeepLastPageOnTheBottom();
    // The long-process fiber's pass: the pages loaded, then rendered, those on the screen
    // first (a temporary frame after each), then the rest of the drawing rectangle; it stops
    // at the first render that fails, and then the thumbnails. 1 when every render
    // succeeded.
    int ContinuousRenderPass(const _tagBASEEVENTTYPE* event);
    // In thumbnail mode each page touching `rect` without a stored thumbnail gets one,
    // drawn at the lowest zoom, and the current page's becomes the page map's thumbnail
    // when there is none yet: 1 when the page map was made again. Outside it the page map
    // is made again from the thumbnail it has: 1.
    int makeThumbnailPixmap_ForRender(const BRect& rect);

    // Rendering and frames. Renders the tiles of `page` that `rect` needs (only the strips a
    // scroll of `delta` exposed when given); false when the render stopped for memory.
    // A render at a new zoom fills a fresh tile cache, so that the old tiles stay on the
    // screen until it succeeded.
    bool CntMakePagePixmapWithPageMap_Painter2(PagePainter* page, bool force, const BRect& rect, const BPoint* delta);
    // Bit 1 of eFillWhat: a thumbnail only of the page's exact size.
    enum eFillWhat : int {
        kFillAnySize = 1,
        kFillExactSize = 2,
        kFillExactOrMinimum = 3,
    };
    int SetOnePageBitmapWithCache(PagePainter* page, int what);
    void SetBitmapWithCache(int what);
    static bool IsForceRender(const Painter* painter, int eventType, int subType);
    void PLMReDraw(int subType);
    // The visible pages' tiles on `frame`, turned to the view's rotation first, with their
    // separators or edges.
    void DrawPagesOnFrame(TqDCBase* dc, _tBITMAPINFOHEADER* frame);
    void DrawContinuousEdge(TqDCBase* dc, const BRect& rect, int rotation);
    // The column's frames, each composed from the tiles as they are: the normal frame, the
    // one shown while pages are still drawn, and a gesture's at zoom z (the scroll's at
    // the Painter's zoom: the pages have moved already). The gesture flag is not used.
    uint8_t* GetImageBufferFrameEx(int swap, int32_t* width, int32_t* height);
    uint8_t* GetImageBufferFrameTmpImage(int32_t* width, int32_t* height);
    uint8_t* PLMGetImageBufferFrameActionZoom(int swap, int32_t z, int32_t* width, int32_t* height, int flag);
    uint8_t* PLMGetImageBufferFrameActionScroll(int swap, int32_t dx, int32_t dy, int32_t* width, int32_t* height);

    // Releases the tiles of every page that lie outside the drawing rectangle.
    void DeleteInvalidBitmapAfterScroll();

    DocSizeManager docSize;
    TqDisplayMode displayMode = kSinglePageMode;
    int32_t pageGap = 12;
    BRect screenRect{0, 0, 0, 0};
    PagePainterList pages;
    Painter* painter = nullptr;
    FennikThreadAppContext* context = nullptr;

    // Document types the column treats apart.
    static constexpr int kPdfType = 12;
    static constexpr int kSheetType = 10;
    static constexpr int kOneSheetViewType = 17;

private:
    static BPoint CentreOf(const BRect& r) { return BPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }
    bool Continuous() const { return displayMode == kContinuousMode; }
    int32_t MinZoom() const;
    BSize ScreenSize() const;
    // A new painter for the page at `rect` with a tile map for `zoom`, inserted in order.
    PagePainter* InsertPagePainter(int32_t page, const BRect& rect, int32_t zoom);
    void MoveAll(int32_t dy);
    // The end rules: no empty space below the last page, page 1 not below the top gap.
    void KeepLastPageDown(int32_t topAndBottom);
    void KeepFirstPageUp(int32_t topAndBottom);
    void FillAroundColumn(const BPoint& anchor, int32_t zoom);
    void WalkNeighbours(eDirection direction, const BPoint& anchor, int32_t startPage, int32_t oldZoom, int32_t newZoom,
                        bool stopWhenOutside);
    void FillBeyond(eDirection direction, const BPoint& anchor, int32_t startPage, int32_t oldZoom, int32_t newZoom);
    // The top of page `page` for a PDF destination `position`; false for a destination that
    // names no usable page height or lies off the page.
    bool PdfDestinationTop(const BPoint& position, int32_t pageHeight, int32_t* top) const;
    // The pages the screen shows read and the strips that a move by `delta` exposed drawn,
    // without a fiber switch between; stops at the first page that fails to draw.
    void DrawExposedStrips(const _tagBASEEVENTTYPE* event, const BPoint& delta);
};

// The gap kept between pages at the lowest zoom: three page edges, at least 8 pixels.
int32_t DefaultPageGap(int32_t edgeWidth);

// Which page the render tasks take next, and whether they have work left.
class PageTaskHelper {
public:
    enum : int {
        kTaskLoad = 1,
        kTaskRender = 2,
    };

    PageTaskHelper(PageLayoutManager* owner, const uint8_t* directionBits) : layout(owner), direction(directionBits) {}
    // Bit 0: the first page touching `rect` that must be read for the event; bit 1: the first
    // whose tiles are not complete where it shows, from the bottom when the column last moved
    // down over the whole drawing rectangle.
    PagePainter* GetPagePainterForTask(int mask, const BRect& rect, const _tagBASEEVENTTYPE* event) const;
    // Starts the long-process fiber when a page is left to read or render, else posts the
    // finished frame: 1.
    int StartTask(const _tagBASEEVENTTYPE* event, const BRect& rect) const;

    PageLayoutManager* layout;
    const uint8_t* direction;  // bit 0: last moved right, bit 1: last moved down
};
