// What the engine's loop asks of the Painter beyond opening, reading and geometry: the view
// state the builders read, the page-map settings, page moves, the screen pixmap, and the
// background load of documents whose filter counts pages as it reads them.
#pragma once

#include <cstdint>

#include "engine/action_helper.h"
#include "engine/gui_event_builders.h"
#include "painter/document_globals.h"
#include "painter/document_type.h"
#include "painter/page_composition.h"
#include "painter/page_reading.h"
#include "painter/painter.h"
#include "painter/painter_hooks.h"
#include "painter/painter_life.h"
#include "painter/scrolling.h"
#include "painter/zoom.h"
#include "rt/engine_context.h"

constexpr int kBitsPerPixel = 16;

// A filter's background step: reads page `page` of a document whose page count it does not
// know yet (the Painter's pagesLoading set), growing loadedPages and the document's count,
// and clearing pagesLoading with the last page: 1, or 0 when the page cannot be read.
using BackgroundPageLoad = int (*)(Painter* painter, int page);
// Registers the background step of a filter mode (replacing an earlier one): false when the
// table is full.
bool RegisterBackgroundPageLoad(uint16_t filterMode, BackgroundPageLoad load);
void UnregisterBackgroundPageLoads();

// What the engine keeps beside the Painter of the open document: the last page turn, the
// page-map settings applied and the view state handed to the builders.
struct PainterLinkState {
    DirectionMgr directions;
    FennikPageMapEvent pageMap;
    FennikViewState view;
};
PainterLinkState& EnginePainterState();

extern "C" {

// After OpenFilter_Painter: the document is shown at its current page, and the engine
// context and the count of pages read follow it.
void ShowOpenedDocument(Painter* painter);
int NewFilter_Painter(Painter* painter, int templateId);
// Whether the document locks editing, as the word editor tells it (0 without one).
int EditProtectedDocument();
// Moves to page `page` (1-based; past the last it is the last): 1, or 0 when it cannot be
// read or is not loaded yet.
int setPage_Painter(Painter* painter, unsigned page, char keep, unsigned* position);
// The screen is `width` x `height` pixels from now on (each side 1 to kLargestScreenSide):
// 1, or 0 refused. The zoom is kept within the limits of the new screen.
constexpr int kLargestScreenSide = 8192;
int changeScreenViewInfo_Painter(Painter* painter, int width, int height, int mode);
// Draws the current page into the screen bitmap (made, or made anew for a new screen size):
// 1, or 0 without a page or memory for it.
int ComposeScreenPage(Painter* painter);
// The view state brought up to date with the Painter: zoom and its limits and centre,
// rotation, scroll information and range. Null without a Painter.
FennikViewState* getViewState_Painter(Painter* painter);
// The page-map settings of a page-map event: the context's thumbnail flag follows its on
// flag, and the engine keeps the position, draw mode, view, margins and fixed zoom.
void applyPageMap_Painter(Painter* painter, const FennikPageMapEvent* settings);
int scrollByOffset_Painter(Painter* painter, int dx, int dy);
// Painting that waits for the page painter's later parts: each refuses (0).
int pivot_Painter(Painter* painter, int width, int height);

// The context defaults, and the thread manager started; 0 when it cannot start.
int initViewerConfig();
// Reads the next page of a document still loading; 1 when a page was read. When the filter
// cannot read it, the document ends with the pages read so far.
int B_LoadPageData(int page);
int B_GetPageCount();
int B_GetLoadPageCount();
// Whether a page background load runs (set by the open, cleared when all pages are read).
void B_SetPageBgLoad(int on);
int B_IsPageBgLoad();

}  // extern "C"
