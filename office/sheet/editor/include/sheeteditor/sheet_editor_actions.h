// The sheet editor's commands and queries as the engine passes them to the spreadsheet frame
// (`g_pXLSFrame`): one function a command, each answering what the frame answers, and 0 (or
// the value its comment names) while no workbook is open in the editor. A few also keep the
// Painter in step: sheet switches, the view mode, sheets inserted and deleted.
#pragma once

#include <cstdint>

struct Painter;
struct _tagBASEEVENTTYPE;
struct FennikSaveEvent;
struct _tagEDITFONTEVENTTYPE;
struct _tagBORDEREVENTTYPE;
struct _tagFENNIKRANGE;
struct _tagFENNIKSHEETCELLINFO;
struct _tagFENNIKSHEETFORMATINFO;
struct _tagFENNIKSHEETINFO;
struct _tagGUISHEETINSERTCHARTINFO;
struct FennikChartEvent;
struct _tagSHEETCHARTEVENTTYPE;

// ---- Editing commands ----------------------------------------------------------------

// The workbook written to the save event's target (its first field, a path).
int save_Editor(Painter* painter, const FennikSaveEvent* event);
// The font dialog's record; on success the document's fonts and sheet formats follow the book.
int setFont_Editor(Painter* painter, _tagEDITFONTEVENTTYPE* font);
// Kind 0 text, 1 fill; colour 0x00BBGGRR, -1 automatic (refused for the text).
int setColor_Editor(Painter* painter, uint16_t kind, int32_t colour);
// Horizontal codes 265 to 268, vertical codes 269 to 271; any other code applies nothing.
int setAlign_Editor(Painter* painter, int horizontal, int vertical);
// The number-format dialog's code (-1 refused) and its seven values, as the frame takes them.
int setFormat_Editor(Painter* painter, int16_t code, uint16_t decimals, uint8_t thousands, uint16_t currency,
                     uint16_t negativeStyle, uint16_t dateKind, uint16_t timeKind, uint16_t fractionKind);
int setFunction_Editor(Painter* painter, uint16_t function);
int setRecalculate_Editor(Painter* painter);
int undo_Editor(Painter* painter);
int undoex_Editor(Painter* painter);
int redo_Editor(Painter* painter);
int fixFrame_Editor(Painter* painter);
int pageBreak_Editor(Painter* painter);
int protection_Editor(Painter* painter);
// Shift code 1 down (up when deleting), 2 whole rows, 3 whole columns, anything else right
// (left); inserted or deleted.
int insertCell_Editor(Painter* painter, uint16_t shift, uint8_t insert);
int insertRow_Editor(Painter* painter, uint16_t count, uint8_t insert);
int insertCol_Editor(Painter* painter, uint16_t count, uint8_t insert);
int showRow_Editor(Painter* painter, uint16_t show);
int showCol_Editor(Painter* painter, uint16_t show);
// A size in points, or with `automatic` the size the contents need.
int rowHeight_Editor(Painter* painter, uint16_t points, uint8_t automatic);
int columnWidth_Editor(Painter* painter, uint16_t points, uint8_t automatic);
int deleteContent_Editor(Painter* painter);
int deleteFormat_Editor(Painter* painter);
int deleteAll_Editor(Painter* painter);
// The sort range by up to three keys (1-based offsets into the range, negative descending; 0
// ends them): rows reordered by column keys with `flag`, else columns by row keys.
int sort_Editor(Painter* painter, uint8_t flag, int32_t key1, int32_t key2, int32_t key3);
int copy_Editor(Painter* painter, void* clipboard);
int cut_Editor(Painter* painter, void* clipboard);
int paste_Editor(Painter* painter, void* clipboard);
int selectAll_Editor(Painter* painter);
int onFocus_Editor(Painter* painter);
// The input field's done (or cancel) key; the key afterwards is where the entry moved.
int onInputField_Editor(Painter* painter, uint16_t& character);
// The chart wizard's request: a chart made over its range, or the selected chart changed.
int setChart_Editor(Painter* painter, _tagSHEETCHARTEVENTTYPE* chart);
// The view's offset scrolling: the frame scrolls through its own view (0).
int onScroll_Editor(Painter* painter, uint8_t vertical, int32_t position);
int setMerge_Editor(Painter* painter);
int setWrap_Editor(Painter* painter);
int setBorder_Editor(Painter* painter, _tagBORDEREVENTTYPE* border);
int setObjAtt_Editor(Painter* painter, int32_t first, int32_t second);
int deleteObj_Editor(Painter* painter);
int FindEnd_Editor(Painter* painter);
// Engine key kinds 272 to 283 as the frame's keys; modifier 16 Shift, 17 Control.
int editSheet_InputChar_Action(Painter* painter, uint16_t kind, uint16_t character, uint16_t modifier);
// Pointer kinds 0 down, 1 move, 2 up, 3 double tap, 4 press and hold, 5 reset.
int editSheet_HID_Action(Painter* painter, uint16_t kind, int16_t x, int16_t y, uint16_t modifier);
// Flicks: started with the event's velocity, moved on by the time since, stopped.
int startFlick_Editor(Painter* painter, const _tagBASEEVENTTYPE* flick);
int changeFlick_Editor(Painter* painter);
int killFlick_Editor(Painter* painter);
// Sheet operations: 0 insert at `index` named `name` (a copy of the current with `flag`),
// 2 delete, 3 rename, 4 move `from` sheets at `index` to `to`. The Painter's page count and
// current page follow.
int editSheet_Editor(Painter* painter, uint16_t operation, const char* name, uint16_t index, uint16_t from, uint16_t to,
                     uint8_t flag);
// The visible sheet `page` (1-based; 2147483647 the first) shown.
int setPage_Editor(Painter* painter, uint32_t page);
// Status 0 enters the editor from the viewer, 1 switches it to its view state; the screen
// size given, or the Painter's when both are 0.
int setMode_Editor(Painter* painter, int status, uint32_t width, uint32_t height);
int resizeEditor(Painter* painter, int flag);
int setRCInfo2Editor(Painter* painter);
int setRCInfo2Painter(Painter* painter, int flag);
int readHiddenPage(Painter* painter);

// ---- Queries -------------------------------------------------------------------------

int getActiveRowCol(int32_t* row, int32_t* col);
int getHeaderWidth(int flag);
int getHeaderHeight(int flag);
int getVisibleSheetCount();
int getHiddenSheetCount();
int getCurrentVisibleSheetIndex();
// -1 without a frame.
int getLoadedVisibleSheetCount();
int getLoadedHiddenSheetCount();
int getNextLoadSheetIndex();
int getSheetNameList(char** names);
int getSheetTouchString(int x, int y, char* buffer, int size);
int canExtendSortRange();
int getSortRange(_tagFENNIKRANGE* range, int flag);
int setSortRange(_tagFENNIKRANGE* range);
// -1 without a frame.
int getCellType();
int getCellInfo(_tagFENNIKSHEETCELLINFO* info);
int getFormatInfo(_tagFENNIKSHEETFORMATINFO* info);
int getSheetInfo(_tagFENNIKSHEETINFO* info, int index);
int getChartInfo(_tagGUISHEETINSERTCHARTINFO* info);
int isSheetEditorModified();
// Bit 0x1 redo possible, 0x2 undo possible, 0x10 modified, 0x200 something to paste.
int getSheetEditStauts(int32_t* status);
