// The Painter: the engine's single view state of the open document, as far as opening,
// page caches, geometry, zoom and scrolling use it. Drawing state (bitmaps, drawing context,
// page map, find, editors) joins it with the parts that draw.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "graphics/tq_bitmap.h"
#include "painter/doc_size_manager.h"
#include "painter/page_layout.h"
#include "rt/event_queue.h"

class KDWDoc;
class KDWPage;
struct PageCacheEntry;
struct _tBITMAPINFOHEADER;
class TqDC;
struct ClipNode;
class PageBitmapExtMap;
struct TextPlayer;
class sheetPrintHelper;

// What a search request gives the search: its head (the notices carry it back; request 45
// is a counted search) and its flags option word (0x10 keeps the zoom).
struct FindRequest {
    _tagBASEEVENTTYPE head{};
    uint16_t flags = 0;
};

// One user underline: its id, page, a word always 0, and its rectangle in twips of the page
// (bottom equal to top; word-mode underlines keep the screen values they were given).
struct _tagUnderlineData {
    int32_t id;
    int32_t page;
    int32_t zero;
    int32_t left;
    int32_t right;
    int32_t top;
    int32_t bottom;
};

struct _tagSlideNoteString {
    int32_t slide;
    BString text;
};

// View-mode bits of `Painter::viewFlags`.
enum : uint16_t {
    kViewDefaultBits = 0x09,  // set by default, never tested
    kViewReflow = 0x02,
    kViewTextOnly = 0x04,  // always with kViewReflow
    kViewPageMap = 0x10,
    kViewTextPlayer = 0x20,
};

// Editor modes of `Painter::editorMode`.
enum : uint8_t {
    kViewerMode = 0,
    kWordEditorMode = 1,
    kSheetEditorMode = 2,
    kSlideEditorMode = 3,
};

// Filter modes the painter tells apart.
enum : uint16_t {
    kPageStreamMode = 0,
    kPictureMode = 16,
    kTextMode = 32,
};

// The extension id of a stored text message.
constexpr int kStoredMessageExtension = 11;
// Pixels the text player's bar takes off the screen.
constexpr int32_t kTextPlayerReserve = 23;
constexpr int kMaxMasterPages = 256;
constexpr int kPainterPasswordLength = 256;

// The end of the underline (or strike-out) drawn last, which the next run's may join.
struct TextLineEnd {
    int8_t style = 0;  // the font's underline (strike-out) byte; 0: nothing remembered
    BPoint end{0, 0};
};

// How far a web page's objects reach, counted over its objects so far: a page read on in
// portions grows by objects added after those, and only they are counted again.
struct HtmlTextExtent {
    const KDWPage* page = nullptr;
    uint32_t counted = 0;
    int64_t top = INT64_MAX;
    int64_t bottom = 0;
};

struct Painter {
    int16_t dpiX = 0;
    int16_t dpiY = 0;
    BRect paintRect{-1, -1, -1, -1};
    KDWDoc* doc = nullptr;
    KDWPage* page = nullptr;  // the current viewer page, owned
    KDWPage** masterPages = nullptr;
    int32_t masterPageCount = 0;
    uint32_t curPage = 0;  // 1-based
    int32_t docWidthTwips = 0;
    int32_t docHeightTwips = 0;
    int32_t docWidth100 = 0;  // device pixels at zoom 100
    int32_t docHeight100 = 0;
    char password[kPainterPasswordLength] = {};
    PageCacheEntry* pageCache = nullptr;
    int32_t pageCacheCount = 0;
    // Pages (1-based) between which the cache may hold streams; none while first > last.
    uint32_t cachedFirst = 1, cachedLast = 0;
    uint8_t editorMode = kViewerMode;
    BPoint ptView{0, 0};       // device point of the zoomed page at the screen's top-left
    int32_t rotation = 0;      // degrees: 0, 90, 180, 270
    int8_t scrollKeyMode = 0;  // 0 line steps, 1 screen steps, 2 to the end
    int32_t sheetTopRow = 0, sheetLeftCol = 0;
    int32_t sheetPrevTopRow = 0, sheetPrevLeftCol = 0;
    int32_t sheetEndRow = 0, sheetEndCol = 0;
    int32_t sheetOffsetX = 0, sheetOffsetY = 0;
    // A web page drawn in bands: device rows from the top grid row's edge down to the band's
    // top, so that a band may start inside a grid row.
    int32_t bandShiftY = 0;
    int32_t sheetRowCount = 0, sheetColCount = 0;
    // The last row and column the view may start at, plus one; 0 until known.
    int32_t sheetLastRow = 0, sheetLastCol = 0;
    // Device left, top, right and bottom of the cell holding the current find hit: -1 an
    // edge not on screen, -2 the hit's range starts before the screen.
    int32_t sheetFindRect[4] = {-1, -1, -1, -1};
    // The print pages of a sheet while it is printed (owned).
    sheetPrintHelper* sheetPrint = nullptr;
    HtmlTextExtent htmlTextExtent;
    int16_t zoom = 100;  // percent
    int16_t zoomStep = 25;
    int16_t savedZoom = 100;
    uint16_t viewFlags = kViewDefaultBits;
    uint16_t savedViewFlags = kViewDefaultBits;
    BPoint savedPtView{0, 0};
    uint16_t filterMode = 0;
    uint8_t printing = 0;
    // Whether a draw keeps each text run's character boxes, for the view's taps and
    // searches: a band of a page taller than any screen keeps none.
    uint8_t recordCharBoxes = 1;
    int32_t thumbWidth = 0, thumbHeight = 0;
    int32_t cacheReadingPage = 0;  // the page the cache fiber is reading, 0 none
    int32_t minZoom = 75;          // the reflow view's lowest zoom
    int32_t zoomCenterX = -1, zoomCenterY = -1;
    int32_t zoomBeforeLandscape = 0;
    PageLayoutManager* layout = nullptr;
    // Carried between documents in the status record.
    int16_t playerFontHeight = 0;
    int16_t playerSpeed = 0;
    TextPlayer* player = nullptr;  // owned; made when the player first starts
    int32_t pageMapPos = 0;
    uint8_t pageMapDraw = 0;
    uint8_t editAtOpen = 0;
    float reflowPosRatio = -1.0F;  // -1: none
    // What the engine's loop keeps of the open document.
    uint8_t documentShown = 0;  // the open reached its first page
    uint8_t editFlag = 0;       // opened for editing
    uint8_t suppressTerminate = 0;
    uint8_t threeSecondFlags[2] = {};
    uint32_t threeSecondTick = 0;
    int32_t loadedPages = 0;           // pages the filter has read so far
    uint8_t pagesLoading = 0;          // the filter reads the rest in the background: count unknown
    int32_t cachedPage = 0;            // the page the cache fiber last read, 0 none
    uint16_t* screenPixmap = nullptr;  // the page pixmap of the screen, heap pool
    int16_t prevBGColor = -1;          // right x of the previous run background, -1 none
    int16_t prevBGColorLine = -1;      // its top y
    uint8_t animatedGif = 0;           // the document is an animated picture

    // Drawing state: the screen buffer's block and the bitmaps laid in it, the frame copy
    // handed out byte-swapped, the drawing context of the page bitmap, the clip stack of the
    // page's polygon records and the single-page view's tile cache.
    uint8_t* screenBufferMemory = nullptr;
    int32_t screenBufferWidth = 0;
    int32_t screenBufferHeight = 0;
    _tBITMAPINFOHEADER* drawBitmap = nullptr;    // in the block, never freed alone
    _tBITMAPINFOHEADER* screenBitmap = nullptr;  // in the block, or the UI's when screenFromUI
    _tBITMAPINFOHEADER* outputBitmap = nullptr;  // owned
    _tBITMAPINFOHEADER* actionBitmap = nullptr;
    uint8_t screenFromUI = 0;
    uint8_t screenCapture = 0;
    TqDC* dc = nullptr;  // owned
    ClipNode* clipStack = nullptr;
    uint8_t clipFailed = 0;
    PageBitmapExtMap* bitmapExtMap = nullptr;  // owned
    uint32_t findWordPage = 0;
    uint8_t showMargins = 1;  // 0: the view skips a page's empty top and left margins
    // Text lines carry these from one line (or run) to the next: the device y of the last
    // line drawn and the characters drawn at it, the last underline and strike-out.
    int32_t arabicLineStart = 0;
    int32_t arabicRunOffset = 0;
    TextLineEnd prevUnderline;
    TextLineEnd prevStrikeline;
    uint8_t prevUnderlinePresStyle = 0;  // 1: the next run's underline runs on
    // The hit a point search found last: page, length, object, run and character index.
    int32_t findWordInfo[5] = {};
    uint8_t findState = 0;  // 0 nothing shown, 1 a hit shown, 2 back at the start after hits
    // The running text search: the page it began on (0 none), hits counted by the document
    // and shown so far (0xFFFF none yet), the text of the last hit shown, and the document's
    // first six find-state words after that hit with its page.
    uint32_t findCursor = 0;
    uint8_t findMatchCase = 0;
    uint8_t findWholeWord = 0;
    uint8_t findBackward = 0;
    FindRequest findRequest;
    int32_t findHitCount = 0;
    int32_t findPassCount = 0xFFFF;
    char findText[256] = {};
    // What the sheet editor's last replace-all replaced.
    int32_t replaceCount = 0;
    int32_t findHitPos[7] = {-1, -1, 0, 0, 0, 0, 0};
    // The box of the hit shown last (page twips); empty while none is shown.
    BRect findHitBox;
    // The pages whose hits the document has counted (made on first use, heap pool); 1 when
    // the direction changed while a search text was kept, 0xFFFF from a new search on.
    BArray<int>* findPages = nullptr;
    uint16_t findBackwardChanged = 0;
    // The user's underlines (made on first use, heap pool) and the next one's id; the notes
    // of the slides read so far (made on first use).
    BArray<_tagUnderlineData>* underlines = nullptr;
    int32_t underlineCount = 0;
    BArray<_tagSlideNoteString*>* slideNotes = nullptr;
    // The bookmark file's record count and the open document's record, as the last bookmark
    // operation left them.
    uint8_t bookmarkCount = 0;
    int8_t bookmarkIndex = -1;
    int8_t bookClipSkip = 0;                     // stale clips removed while the UI lists them
    uint32_t docSizeAtOpen = 0;                  // the document file's size when it was opened
    _tBITMAPINFOHEADER* pageMapThumb = nullptr;  // the current page's thumbnail, owned
    // The page map: its image at map size (owned), its place on the screen, its size in
    // percent of the page at zoom 100, its mode and margins.
    _tBITMAPINFOHEADER* pageMapImage = nullptr;
    BRect pageMapRect{0, 0, 0, 0};
    double pageMapScale = 0.0;
    uint8_t pageMapMode = 0;
    int32_t pageMapMarginLR = 8;
    int32_t pageMapMarginTB = 8;
    uint8_t pageMapFixedZoom = 0;
    // Sheet and reflow views get a map too (a blank one with the view's band); the sheet
    // view's visible part in map pixels.
    uint8_t pageMapForSheets = 1;
    BRect pageMapRegion{0, 0, 0, 0};
    // Links: taps are tested only in link mode; the selected link (-1 none); the opened
    // link's target as an 8-bit string (owned) and its length.
    uint8_t hyperlinkMode = 0;
    int32_t hyperlinkIndex = -1;
    char* hyperlinkText = nullptr;
    int32_t hyperlinkTextSize = 0;
    // The two link options the UI set last.
    uint8_t hyperlinkOptions[2] = {};
    // The text given back to the UI (heap pool, owned; null none), the selection length
    // given with it, and how often the picked text changed.
    char* returnString = nullptr;
    int32_t returnStringLength = 0;
    int32_t returnStringChanges = 0;
    // The view as the screen capture found it, put back when the capture ends.
    int32_t captureRotation = 0;
    int16_t captureZoom = 100;
    BPoint capturePtView{0, 0};
    uint8_t playerHidesText = 0;
    uint8_t keepAnimating = 0;  // the animated picture goes on playing
    // The name of the page's bookmark the view moves to after a jump (owned; null none).
    BString* bookmarkName = nullptr;
    // The editors' table and font previews, kept between calls (owned DIBs).
    _TqBitmap tablePreviewBitmap{nullptr};
    _TqBitmap fontPreviewBitmap{nullptr};
    // The editors' system fonts, UTF-16 names (owned TqMalloc blocks); null before init.
    BArray<uint16_t*>* fontNames = nullptr;

    // Background fills of runs on one line join; a new line breaks the chain.
    void SetPrevBGColorInfo(int16_t right, int16_t top);
    void SetPrevUnderlineInfo(int8_t style, const BPoint& end) { prevUnderline = {style, end}; }
    void SetPrevStrikelineInfo(int8_t style, const BPoint& end) { prevStrikeline = {style, end}; }
    bool haveZoomCenter() const { return zoomCenterX != -1 && zoomCenterY != -1; }
    static bool IsLandScape();
    // The editors' system font names (painter_font_names.cpp): the list (null before it was
    // made); made and filled from the font manager's families and faces when it holds none;
    // freed with every name.
    const BArray<uint16_t*>* GetFontNameList() const;
    void SetFontNameList();
    void ReleaseFontNameList();
    // The note of slide n (a copy; empty when there is none) and its setting: one entry per
    // slide, in the order first set.
    BString GetSlideNoteString(int32_t n) const;
    void SetSlideNoteString(int32_t n, const BString& text);
    // The rotated screen; a sheet printed outside reflow loses its page margins.
    int32_t getScreenWidth() const;
    int32_t getScreenHeight() const;
    // The zoom to keep after the screen changed size.
    int32_t getValidZoomAfterScreenSizeChange(int32_t zoomBefore, int keepMin, int adjust);
};
