// The document globals of the engine context, the predicates over the document type and the
// Painter's modes, the Painter's per-page cache array and master pages, and the sizes of the
// document and its pages in zoomed device pixels.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "painter/painter.h"

// Accessors of the engine context's document globals; setters answer what they stored.
uint32_t getTotalPages();
uint32_t setTotalPages(uint32_t total);
int32_t getDocPageWidth();
int32_t setDocPageWidth(int32_t twips);
int32_t getDocPageHeight();
int32_t setDocPageHeight(int32_t twips);
signed char getDocType();
signed char setDocType(signed char type);
char* getDocFileName();
signed char getDocExt();
uint16_t getFilterMode();

// Spreadsheet pages: types 10 and 19.
bool IsSheetDocumentType(int type);

int IsEditorMode(const Painter* painter);
int IsFixedMode(const Painter* painter);
int IsSheetType(const Painter* painter);
int IsViewerHtmlType(const Painter* painter);
int IsUsableBackgroundAndMaster(const Painter* painter);
int IsMakeThumbnailMode(const Painter* painter);
// 1 unless an HTML document's word-processor filter is still loading (that filter is not
// built: its documents are always finished).
int IsFinishedCurrentPage(const Painter* painter);
// The word and slide editors (modes 1 and 3), whose page sizes come from the editor.
bool InWordOrSlideEditor(const Painter* painter);

// Sizes the page cache array for `count` pages (0 frees it with every stream and
// thumbnail): 1, or 0 when memory for a larger array cannot be had (the old one stays).
int setCacheArray(Painter* painter, int32_t count);
KDWPage* getMasterPage_Painter(Painter* painter, int32_t number);
// 1 when the page was added or one with its number is held; 0 when 256 are held or the
// master-page array cannot be had.
int addMasterPage_Painter(Painter* painter, KDWPage* page);
void initScroll_Painter(Painter* painter);

// A twips length at `zoom` in device pixels, rounded up to even; never past the side a
// page bitmap can have.
int32_t ZoomedPixels(int32_t twips, int32_t zoom, int32_t dpi);
int32_t getDocZoomWidth(const Painter* painter, int32_t zoom, int pageOnly);
int32_t getDocZoomHeight(const Painter* painter, int32_t zoom, int pageOnly);
BSize getPageZoomSize(const Painter* painter, int32_t zoom, uint32_t pageNumber);
// The screen, width and height exchanged at 90 and 270 degrees.
BSize RotatedScreenSize(const Painter* painter);
void setPageBitmapSize(Painter* painter);
void setDocSize_Painter(Painter* painter);
// The current page's rectangle on the screen (pixels): at the view position, centred where
// the zoomed page is smaller than the screen.
BRect getPageScreenRect(Painter* painter);
// The page under a screen point, with the point made relative to the page's top-left (in
// twips at the current zoom unless `keepPixels`).
KDWPage* getPagePosition(Painter* painter, uint32_t* pageOut, int32_t* x, int32_t* y, int keepPixels, int* flagOut);
void checkPtviewPos_Painter(Painter* painter, const BPoint& point);
int32_t getDocXPos(const Painter* painter);
int32_t getDocYPos(const Painter* painter);

// Starts the document in the Painter: a page-stream file gets its document and properties
// read (0 when they cannot be, with the open result and error code 0); the view flags
// follow the document's kind. 1 otherwise.
int docInitialize_Painter(Painter* painter, const char* path, int size);
// Releases the document, its pages and master pages, and puts the view back at its start.
void resetDoc_Painter(Painter* painter);
