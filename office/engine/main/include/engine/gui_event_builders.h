// The builders: each turns one family of request records into a queued engine event, or
// carries the request out at once, and answers a builder result (engine/gui_events.h).
// All run on the main fiber inside TqSetGUIEvent.
#pragma once

#include <cstdint>

#include "engine/gui_events.h"

class ActionHelper;

// Event codes the dispatchers switch on (editor requests keep their code as event code).
enum : uint16_t {
    kEventOpen = 0,
    kEventOpenEx = 1,
    kEventPage = 3,
    kEventPageRequest = 4,
    kEventScale = 5,
    kEventScroll = 6,
    kEventRotate = 7,
    kEventScreen = 8,
    kEventBgLoad = 9,
    kEventAgif = 10,
    kEventPageMap = 11,
    kEventBookmark = 12,
    kEventSearch = 13,
    kEventRedraw = 17,
    kEventFindWord = 18,
    kEventPagemapScroll = 19,
    kEventHyperLink = 20,
    kEventPlayer = 21,
    kEventPageThumbnails = 22,
    kEventActionScale = 23,
    kEventActionScroll = 24,
    kEventInternalString = 26,
    kEventPageDisplay = 27,
    kEventMediaLink = 28,
    kEventBookClip = 29,
    kEventFlick = 30,
    kEventDrawUnderline = 50,
    kEventPdfPageJump = 52,
    kEventNewDocument = 261,
    kEventHiddenPageBgLoad = 1023,
};

// The request code field of a page-cache event from the timer.
constexpr uint16_t kPageCacheRequestCode = 0xFFFF;

// The view state the zoom and scroll builders read and write: the context's zoom limits;
// the Painter's zoom centre, the zoom it remembers across a change of screen size and its
// rotation; the scroll maximum, the scroll-info word (B_GetScrollInfo: bit 0 the view can
// still scroll left, 1 up, 2 right, 3 down, 4 at the top with a previous page, 5 at the
// bottom with a next page), the page-turn kind as checkScrollType gives it (bit 0
// horizontal page turn, 1 row wrap, 2 vertical page turn) and the two-page layout.
struct FennikViewState {
    int32_t zoom;  // the Painter's zoom in percent
    int32_t minimumZoom;
    int32_t maximumZoom;
    int32_t centreX;  // -1 none
    int32_t centreY;
    int32_t rememberedZoom;
    int32_t rotation;  // degrees: 0, 90, 180, 270
    int32_t scrollMaximum;
    uint32_t scrollInfo;
    uint32_t pageTurnKind;
    uint8_t twoPageFlags[2];
};

constexpr int kThumbnailTextLength = 1024;

// The page thumbnails' state of the status record: whether the feature is on, the maximum
// and current count, the thumbnail page (mode 3) and target page (mode 5), the started
// flag, the values the modes store and the text of mode 5.
struct FennikThumbnailState {
    uint8_t featureOn;
    int32_t maximum;
    int32_t count;
    int32_t page;
    int32_t targetPage;
    uint8_t started;
    int32_t value12;
    int32_t value16;
    int32_t value24;
    char text[kThumbnailTextLength];
};

// What the builders read of the Painter and the engine above them; the engine fills these
// when it starts. A hook left null answers as for the plain viewer with nothing under way.
struct FennikBuilderHooks {
    // 0 viewer, 1 word editor, 2 sheet editor, 3 slide editor.
    int (*editorMode)();
    // 1 while the Painter's text player runs (view-mode bit 0x20).
    int (*textPlayerOn)();
    // The engine's document type of the open document (10 and 19 spreadsheets, 17 ...).
    int (*documentType)();
    // 1 when a Painter exists and holds a shown document.
    int (*documentShown)();
    // Closes the open document before an open (B_CloseDoc).
    int (*closeDocument)();
    // The bookmark requests carried out at once: bookmark use on or off (B_UseBookmark),
    // and saving the bookmark with its report to the UI (B_SetBookmark, Send_Fennik_Bookmark).
    int (*useBookmark)(int on);
    int (*saveBookmarkNow)(FennikResultCallback callback);
    // The page moves: the Painter's current page and page count, whether its page cache
    // holds a valid entry for a page, whether the layout is continuous, and the page-turn
    // direction (DirectionMgr::SetDirection).
    int (*currentPage)();
    int (*totalPages)();
    int (*pageCached)(int page);
    int (*continuousLayout)();
    void (*setPageDirection)(int x, int y);
    // 1 while a background page load runs.
    int (*backgroundLoadRunning)();
    // The view state; null when there is none (no Painter).
    FennikViewState* (*viewState)();
    // The Painter's zoom centre set (-1, -1: none): the view state is its copy.
    void (*setZoomCentre)(int32_t x, int32_t y);
    // 1 when the point lies in the page cache's rectangle of the page (thumbnail list).
    int (*pointInPageRect)(int page, int x, int y);
    // 1 when the Painter makes thumbnails outside its fixed mode: a held zoom key may then
    // zoom while the long-process fiber runs.
    int (*zoomWhileBusy)();
    // The thumbnails' state; null when the engine keeps none (the feature is then off).
    FennikThumbnailState* (*thumbnailState)();
    // The page-map settings applied at once (the page map switched off): the context byte,
    // position, draw mode, view, margins and fixed zoom as the page-map event carries them.
    void (*applyPageMap)(const FennikPageMapEvent* settings);
};

extern FennikBuilderHooks gFennikBuilderHooks;

// Whether a page-map request (42, 43) queues its event: only with its on flag, and never
// while an action runs (the map then stays off and its settings apply at once).
bool PageMapQueues(const FennikRequest* request);

extern "C" {

// Runs the builder of the request's code. -259 for codes no builder handles, and for the
// requests the entry carries out itself (0, 1, 4, 46 to 49, 51).
int TqBuildGUIEvent(const FennikRequest* request, FennikResultCallback callback);

// 1 when the request may be dispatched now, else its refusal code.
int IsBlockingEvent(uint16_t requestCode);
// 1 when the request can run as a continuous action.
int IsUsableAction(int requestCode, int keyState);

// The timer's step of a continuous action (request 46 while `currentAction` is not 0):
// queues the next action event; `queued` tells whether one was queued. 1, or -261 when the
// event could not be queued.
int ProcessActionEvent(uint8_t* queued, ActionHelper* helper, FennikResultCallback callback, int currentAction);

// Life-cycle builders.
int setGUIOpenEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIOpenExEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUINewEvent(const FennikRequest* request, FennikResultCallback callback);

// Viewer builders.
int setGUISetPageEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIScaleEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIScrollEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISetThunmnailEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPageThumbnailValue(const FennikRequest* request, FennikResultCallback callback);
int setGUIRotateEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPivotScreenEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIChangeScreenEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPagemapScrollEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIBookMarkEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIMemoEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPlayerEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIScreenCaptureEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISearchEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIFindReplaceEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIFindWordEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIHyperLinkEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIChangePageDisplayEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISendInternalStringEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIMediaLinkEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIBookClipEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIFlickEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIGetDrawUnderlineEvent(const FennikRequest* request, FennikResultCallback callback);

// Timer-generated events (request 46).
int setGUIPageCacheEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPageBgLoadEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIAgifEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIHiddenPageBgLoadEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPageThumbnailEvent(const FennikRequest* request, FennikResultCallback callback);

// Word and slide editor builders.
int setGUIViewModeEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIUnRedoEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIAttAlignEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIInputCharEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIHIDActionEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIEditEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISelectAllEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISetFontEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIScreenModeEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIObjectAttEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUILineInsertEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIShpaeInsertEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIObjectPositionEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIObjectGradientEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIBorderEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISetColorsEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIObjectTextEditEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIObjectDeleteEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIObjectResizeEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIShpaeInsertExEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIInsertImgEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIInsTableEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUICaretInfoEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUISelectInfoEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUICellSizeEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIBulletNumberEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIEditPageRedrawEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIWordEditorshowImageEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUICellFunctionEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIIndentDepthEvent(FennikRequest* request, FennikResultCallback callback);
int SetGUIBookMarkEditorEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIHyperLinkEditorEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPopupOffsetEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIParaAttEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUISearchAttrEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIDetailMarkEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIInsertStringEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUILineSpaceEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIColumnEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUICompBackColorEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIGetPageThumbnailEvent(const FennikRequest* request, FennikResultCallback callback);

// Sheet editor builders (768 to 792).
int setGUISheetColorEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetAlignmentEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetFormatEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetFunctionEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetRecalculateEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetEditEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetFixFrameEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetPageBreakEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetProtectionEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetInsertCellEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetInsertRowEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetInsertColEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetShowRowEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetShowColEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetRowHeightEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetColumnWidthEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetDeleteContentEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetDeleteFormatEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetDeleteAllEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetSortEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetFocusEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetInputFieldEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetChartEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetMergeEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUISheetWrapEvent(const FennikRequest* request, FennikResultCallback callback);

// Slide editor builders.
int setGUIPPTSlideInDelEvent(const FennikRequest* request, FennikResultCallback callback);
int setGUIPPTTextBoxInsertEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIPPTSlideNoteEvent(const FennikRequest* request, FennikResultCallback callback);
int SetGUIPPTSlidePageImgEvent(const FennikRequest* request, FennikResultCallback callback);

}  // extern "C"
