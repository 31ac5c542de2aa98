// The workbook entries of the painter's filter table: a sheet of a binary workbook or a CSV
// file as a viewer page, the save, the close, the two all-sheets-loaded flags, and the
// background reading of the sheets not read yet. All of them work on g_pXLSFrame, made by
// the first page request and destroyed, with its workbook, by the close.
#pragma once

#include <cstdint>

#include "ebase/tq_geometry.h"

struct KDWFilterInterfaceType;
struct Painter;
struct _TqBitmap;

// A chart of a word-processor or presentation document to draw from its embedded workbook.
struct ChartLoadRequest {
    _TqRect target;          // the drawing size: right - left by bottom - top
    const void* chartPart;   // the parsed chart part
    const uint8_t* package;  // the embedded workbook package, or null
    int32_t packageBytes;
    const void* colourScheme;  // kept by the workbook in place of its theme's colours
};

// Sheet `page` (1-based among the visible sheets; past them the first) of the binary
// workbook at `path`, or with `newBook` of a new workbook of three sheets: 1 with the
// record's page, or 0 with the engine's error word set (0 for bad arguments, else the
// reader's code: -1 read failure, -2 an older version, -3 only text, -4 not a workbook,
// -5 encrypted; 32 a sheet not readable now; -1 no page built).
int DezizEvavido_GetPagePtr_Xls(const char* path, int page, KDWFilterInterfaceType* record, bool newBook);
// Sheet `page` of the OOXML workbook at `path`, read by the registered OOXML reader
// (xlsJBook::setOoxmlReader), as the Xls entry answers: -4 for a file that is no package, -5
// for an encrypted package or a write-reservation password. A new book is a binary one.
int DezizEvavido_GetPagePtr_XlsX(const char* path, int page, KDWFilterInterfaceType* record, bool newBook);
// The painter's page call of filter mode 4098 (".xlsx"): the XLSX entry, and for a file that is
// no zip package at all the binary workbook's entry after it (a binary workbook named
// ".xlsx" opens; anything else is refused as no workbook, -4).
int ReadOoxmlWorkbookPage(Painter* painter, const char* fileName, uint32_t pageNumber, KDWFilterInterfaceType* record);
// The one sheet of a CSV file, as the Xls entry answers.
int DezizEvavido_GetPagePtr_CSV(const char* path, KDWFilterInterfaceType* record);
// The frame's save (0 without a frame).
int DezizEvavido_SavePagePtr_Xls(Painter* painter, void* saveEvent);
// Destroy the frame and its workbook, the file closed and the statics freed.
void DezizEvavido_Close_Xls();
void DezizEvavido_Close_XlsX();
int DezizEvavido_IsFinishedLoading_Xls();
int DezizEvavido_IsFinishedLoading_Xls_Hidden();
void DezizEvavido_SetFinishedLoading_Xls(char flag);
void DezizEvavido_SetFinishedLoading_Xls_Hidden(char flag);
// The request's parsed chart part (a BCOfficeXChartSpace) drawn from its embedded workbook
// into a new bitmap of the target's size (scaled down to a million pixels at most, each side
// at least 1), which the caller frees with free_TqBitmap and delete; null without a chart
// (no chart part, no registered reader, no sheet to draw on) or a bitmap. An open workbook
// lends its book; without one a frame made for the request reads the embedded workbook and
// goes again.
_TqBitmap* DezizEvavido_LoadChart(const ChartLoadRequest* request);

// The sheet editor's view mode (xlsFrame::kEditMode, kPanningMode), 2 without a frame; set
// with whether object taps are reported, a running cell edit ended with its entry first
// unless the mode is edit mode.
int getSheetEditViewMode();
void setSheetEditViewMode(Painter* painter, int width, int height, int mode, char sendObjInfo);

// Registers the workbook entries with the painter (filter mode 2: ".xls" and ".csv"; 4098:
// ".xlsx") and their background reading: false when a table is full.
bool RegisterWorkbookFilters();
// The painter's hooks of workbook pages: the frame paints them (src/xls_frame_paint.cpp).
void RegisterSheetPainting();
// The painter's find and replace over the workbook's sheets goes to the frame's find
// (src/xls_frame_engine_find.cpp).
void RegisterSheetFind();
// The painter's zoom of the sheet editor goes to the frame's view (src/xls_frame_engine_zoom.cpp).
void RegisterSheetZoom();
// The painter's print pages of a workbook sheet read the frame's sheet
// (src/xls_frame_engine_print.cpp).
void RegisterSheetPrinting();
// One background step: the next sheet not read yet (visible ones nearest the current
// first, then hidden ones); with the last, the file is closed and the painter's loading
// ends. 0 when a sheet cannot be read.
int LoadWorkbookSheetsInBackground(Painter* painter, int page);
