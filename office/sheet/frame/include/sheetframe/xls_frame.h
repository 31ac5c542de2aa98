// The sheet frame: the one facade through which the engine's workbook entries open a
// workbook (binary or CSV), read its sheets on demand and in the background, count and
// page through them, save and close it. One frame exists at a time, in g_pXLSFrame.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "ebase/bstring.h"
#include "ebase/tq_geometry.h"
#include "sheetframe/sheet_ui_records.h"
#include "sheetframe/xls_jbook.h"
#include "sheetview/xls_ss_controller.h"

class CsvReading;
class xlsAction;
class xlsBook;
class xlsChartChart;
class xlsGRObject;
class xlsCharBuffer;
class xlsGroup;
class xlsMainListenerAdapter;
class xlsFindReplaceInfo;
class xlsSelection;
class xlsSheet;
class xlsController;
class xlsEditBar;
class xlsSSController;
class xlsJDKAdapter;
class xlsRCList;
class xlsSSUndoableEdit;
class xlsSSView;
class xlsSelection;
class xlsTRange;
class xlsTextArea;
class xlsWndPanel;
struct xlsViewBounds;
struct Painter;
struct _tagBASEEVENTTYPE;
struct _tagSHEETFINDREPLACEEVENTTYPE;
class xlsCellFormat;
struct _tagEDITFONTEVENTTYPE;
struct _tagBORDEREVENTTYPE;

// Writes the whole book to `path` in the file version asked for: 1, or the writer's error
// code. The binary writer registers itself; until one does a save fails with kNoWriter and
// writes nothing.
using xlsBookWriter = int (*)(xlsBook* book, xlsSheet* current, const char* path, int version, void* event);

class xlsFrame : public xlsUndoableEditListener, public xlsMouserListener {
public:
    // Result and status codes.
    static constexpr int kNoBookView = -1;
    static constexpr int kNoMemory = -1;
    static constexpr int kReadFailure = -1;
    static constexpr int kOnlyText = -3;
    static constexpr int kNoTarget = -3;
    static constexpr int kSheetNotLoaded = 32;
    static constexpr int kWrittenTooSmall = -17;
    static constexpr int kWrittenEmpty = -18;
    static constexpr int kNotModified = -19;
    // The engine's word for a request it does not support: no writer of the target's format.
    static constexpr int kNoWriter = -259;
    static constexpr int kSmallestWorkbook = 3072;
    static constexpr int kMaxUndoLimit = 50;
    // The limit a new book view starts with.
    static constexpr int kDefaultUndoLimit = 10;
    static constexpr int kSaveRunning = 16386;
    static constexpr int kSavedVersion = 11;

    xlsFrame();
    ~xlsFrame() override;
    xlsFrame(const xlsFrame&) = delete;
    xlsFrame& operator=(const xlsFrame&) = delete;

    // The spreadsheet engine's shared objects, made once and freed at the end (a second
    // free frees nothing).
    static void staticInit();
    static void staticDelete();
    void FrameInit();
    // The binary writer that save uses (null: none).
    static void setBookWriter(xlsBookWriter writer);
    // The OOXML writer that a save to ".xlsx" uses (null: none). It is given the target
    // itself and puts its package there only when whole.
    static void setXlsxWriter(xlsBookWriter writer);

    // A fresh book view: 1, or 0 when it cannot be made.
    int createBook(WindowType* window, bool newBook, bool xlsx);
    xlsJBook* jBook() const { return m_jBook.get(); }
    xlsBook* book() const;
    xlsSheet* sheet() const;
    xlsCharBuffer* charBuffer();
    void setFilePath(const char* path);
    void setFilePath(const BString& path);
    static int checkClose() { return 1; }
    // Whether the path ends in the extension (dot included), letters of either case alike.
    static bool HasExtension(const char* path, const char* extension);

    // Reading: 1, or 0 with *status set. With ooxml the file is read by the registered OOXML
    // reader (xlsJBook::setOoxmlReader), else as a binary workbook.
    int read(WindowType* window, const char* path, int* status, bool newBook, bool ooxml = false);
    // A CSV file: 0 with -1 also when a read or seek fails before the file's end, or when
    // the file's length cannot be told; 1 with 16 when the sheet holds less than the file (a
    // field past the longest text, a row or column past the sheet's edge, the budget spent).
    int readCSV(const char* path, int* status);
    // One line of CSV into `row`: 1 when another line follows.
    int readLine(CsvReading& reading, xlsSheet* sheet, int row, int* status);
    int readPage(int sheetIndex, int* status);
    int readHiddenPage();
    void closeFile();

    // Sheet counts and indexes.
    int GetSheetCount() const;
    int GetCurSheetIndex() const;
    int GetVisibleSheetCount() const;
    int GetCurrentVisibleSheetIndex() const;
    int GetSheetIndex(int visiblePosition) const;
    int GetHiddenSheetCount() const;
    int GetLoadedHiddenSheetCount() const;
    int GetLoadedVisibleSheetCount() const;
    int GetNextLoadSheetIndex() const;
    int remakeSheetInfo(char flag);

    // ---- sheets inserted, deleted, renamed and moved (xls_frame_sheets.cpp) ----
    static constexpr int kNameTaken = -1;
    static constexpr int kLastVisibleSheet = -1;
    static constexpr int kPositionOutOfRange = -2;
    static constexpr int kSheetLoading = -3;
    // A name past 31 UTF-16 units or holding one of : \ / ? * [ ], which other readers refuse in
    // a workbook (sheetmodel/xls_sheet_name.h).
    static constexpr int kNameNotAllowed = -4;
    // A new sheet before the sheet at the visible position (after it with Control held; at the
    // end past the last), named, or a copy of the current sheet under its own default name.
    int OnInsertSheet(Painter* painter, unsigned short visiblePosition, const BString& name, char copyCurrent);
    int OnDeleteSheet(Painter* painter, unsigned short visiblePosition);
    int OnRenameSheet(Painter* painter, unsigned short visiblePosition, const BString& name);
    int setSheetName(const BString& name, int visiblePosition);
    int setSheetName(const BString& name);
    BString getSheetName() const;
    int OnMoveSheet(Painter* painter, unsigned short from, unsigned short count, unsigned short to);

    // ---- drawing objects (xls_frame_objects.cpp) ----
    // The first selected object resized to millimetres at the view's zoom, its left-top kept:
    // 1 (also when it already has the size), -1 for a size of 0 or less, 0 without one.
    int OnSetObjAtt(Painter* painter, int widthMm, int heightMm);
    // A picture from the file at the active cell, at its own pixel size (xls_frame_images.cpp):
    // 1, -5 protected sheet, -3 no path or a file that does not read, -1 no room for its
    // bytes, 0 without a sheet or view. A file inserted before is shared, one more use.
    int OnInsertImage(int kind, char* path);
    // Every selected object deleted, the selection back on its cells.
    int OnDeleteObj(Painter* painter);
    // The settings of the one selected chart for the chart wizard: 1, 0 unless exactly one
    // chart object is selected (xls_frame_charts.cpp).
    int GetChartInfo(Painter* painter, _tagGUISHEETINSERTCHARTINFO* info);
    // The wizard's request: a new chart of the data range (the table around a single cell,
    // whole rows or whole columns), or the one selected chart changed to it. 1, 0 without a
    // record, a sheet, a range that links or room for the object, -5 on a protected sheet,
    // kNoMemory when the undo record could not be kept.
    int OnInsertChart(_tagSHEETCHARTEVENTTYPE* record);
    // The wizard's request kept and the user let pick its data range on the sheet: an edit of
    // the range's text (the record's range, else the selection's) that the pointer's
    // selection replaces, ended by the next text input (OnTextInput), which inserts the chart
    // of the range picked, or cancels. 1 picking, 0 without a record, sheet or range, or
    // when no edit could start, -5 on a protected sheet, kNoMemory.
    int OnPickChartRange(_tagSHEETCHARTEVENTTYPE* record);
    // The request kept by OnInsertChart applied: to the selected chart (modifySelected) or to
    // a new one at the screen's middle. 1 created or changed, 0 otherwise.
    int CreateChart(char modifySelected);
    // Before the selected chart of model type oldModelType takes the requested type: what
    // the old type leaves that the new one must not keep (explosions, lines, 3-D, the depth
    // axis), and the stacking requests the new type cannot take.
    void ChangeChartType(short oldModelType, xlsChartChart* chart);
    int OnSelectSheetCommand(unsigned sheetIndex);
    int OnPrevPage();
    int OnNextPage();
    // The sheet editor's view mode: 1 edit, 2 panning, 4 panning with its overlay drawn.
    // The frame keeps it, and whether object taps are reported, until a sheet view does;
    // leaving edit mode remembers the current sheet's protection.
    static constexpr int kEditMode = 1;
    static constexpr int kPanningMode = 2;
    // Set by the sheet view once it painted its panning overlay; panning all the same.
    static constexpr int kPanningOverlayShown = 4;
    // The word the view keeps (the frame's own until a view is made).
    int OnGetEditViewMode() const;
    int OnSetEditViewMode(int mode, unsigned width, unsigned height, char repaint);
    bool isPanningMode() const { return m_jBook != nullptr && (OnGetEditViewMode() & kEditMode) == 0; }
    void setSendObjInfo(char on) { m_sendObjInfo = on != 0 ? 1 : 0; }
    char isSendObjInfo() const { return static_cast<char>(m_sendObjInfo); }

    // The current sheet's extent as the painter pages it: the rows and columns in use (the
    // file's counts where it has them), text running on into empty columns and drawing
    // objects, each plus one and capped at 1,048,575 rows and 16,383 columns. 1, or 0
    // without a book, a painter or a sheet.
    int checkMaxRC(Painter* painter, int& rows, int& cols);

    // Painting (src/xls_frame_paint.cpp): the current sheet through the frame's sheet view
    // into the painter's context, the part in view; the visible range back into the
    // painter; the sheet's size at 100 % in twips (its cells in use and headers, cut to
    // kMostPagePixels a side). 0 without a book or sheet. In the sheet editor the paint is
    // the editor's screen, at the size the screen was given.
    static constexpr int32_t kMostPagePixels = 16384;
    void paint(Painter* painter, int x, int y);
    // With flag, the page's rows and columns, the highest first row and column, the
    // document's size, zoom range and page map follow as well.
    void setRCInfo2Painter(Painter* painter, int flag);
    // The view laid out from the painter's first row and column and their offsets.
    void setRCInfoFromPainter(Painter* painter);
    // The painter's highest first row and column (plus one; 1 when the page fits the
    // screen) and the document's size in twips: headers and all rows and columns of the
    // page, at least an A4 page.
    void checkBoundary(Painter* painter);
    int getSheetExtentTwips(Painter* painter, int32_t& width, int32_t& height);
    // The current sheet's cells in use (shown texts, formats, runs), its rows' and columns'
    // sizes and merged ranges written into the painter's page record, which the painter's
    // sheet branch paints; written again only after a change or on another sheet or page. 1
    // when the record holds them; 0 without a page or sheet, when the heap refused a part (the
    // record left without cells), or for a sheet with drawing objects, which the frame's view
    // paints.
    int writeSheetPage(Painter* painter);

    // Saving and state.
    int save(Painter* painter, char saveAs, void* event);
    static int isWriteable(const BString& path);
    void modified() { m_modified = 1; }
    int isModified() const;
    void clearModified() { m_modified = 0; }
    int getModifiedMark() const { return m_modified; }

    // Undo (src/xls_frame_undo.cpp): the history of the book's edits, within the undo
    // limit (0 to 50; 0 keeps no history and the book never counts as modified). The change
    // count of the history is what the modified state reads: every edit recorded raises it,
    // undo lowers it, a save sets it to 0. The history is discarded before the view or the
    // book its records point at goes.
    void setUndoLimit(int n);
    int getUndoLimit() const;
    bool wantsUndoableEdit() override { return m_undoManager != nullptr; }
    xlsSUndoManager* getUndoManager() override { return m_undoManager.get(); }
    void undoableEditHappened(xlsUndoableEdit* edit) override;
    // A snapshot record of the kind given, recorded before the command changes the book and
    // handed to it to fill; null without a history or a sheet controller, and null (nothing
    // kept) when the record could not be made whole, which beginRecord tells apart.
    xlsSSUndoableEdit* fireUndoableEdit(int type);
    xlsSSUndoableEdit* fireUndoableEdit(int type, const BString& name);
    // The one rule of every command that records for undo: a command whose record came back
    // kRefused (the heap refused its copy or the history's room for it) changes nothing and
    // answers kNoMemory; one whose record was kKept takes it back (DropNewestEdit) if it did
    // nothing.
    // The rule itself is the sheet controller's (xlsSSController::beginRecord), which the
    // controller's own edits follow too.
    using Record = xlsSSController::Record;
    Record beginRecord(int type, const BString& name = BString());
    void dropNewestEdit() override;
    // One step back (extended: the step undone can no longer be redone) or forth: 1, 0
    // without a history or anything to undo or redo. A running cell edit is cancelled.
    int undo(char extended);
    int redo();

    // ---- cell, row, column and clipboard commands (src/xls_frame_cells.cpp,
    // xls_frame_clipboard.cpp, xls_frame_sheet_commands.cpp) ----
    // Each refuses with kProtected on a protected sheet first, but copy, OnRecalc,
    // OnFunctionInsert and OnFixFrame, and OnProtectionSheet, which looks at the password.
    static constexpr int kBadSize = -1;
    static constexpr int kEditRunning = -259;
    static constexpr int kBadFunction = -3;
    static constexpr int kFormulaInEditor = 17;
    // Whole rows (columns) from the single selected range on, count of them; the action's
    // answer, 0 unless exactly one range is selected.
    int OnInsertRow(unsigned short count, char insert);
    int OnInsertCol(unsigned short count, char insert);
    int rowColInsertDelete(const BString& actionName, unsigned short count);
    int OnInsertCell(short shift);
    int OnDeleteCell(short shift);
    int OnDeleteAll();
    int OnDeleteFormat();
    int OnDeleteContent();
    int OnHideRow();
    int OnShowRow();
    int OnHideCol();
    int OnShowCol();
    int setRCHidden(bool rows, bool hidden);
    // Points 1 to 1,440 (twenty twips each).
    int OnSetRowHeight(Painter* painter, unsigned short points);
    int OnSetColWidth(Painter* painter, unsigned short points);
    int OnSetRowHeightAuto(Painter* painter);
    int OnSetColWidthAuto(Painter* painter);
    // The clipboard's answers; `clip` is the interface's clipboard record (xlsClipRecord).
    int copy(void* clip);
    int cut(void* clip);
    int paste(void* clip);
    int isCanPaste();
    int OnRecalc();
    // Auto-sum of function 0 to 4 (SUM, MAX, MIN, AVERAGE, COUNT) over the first selected
    // range: kFormulaInEditor when one cell's formula went into the cell editor, 1 when
    // formulas were written, kBadFunction for another number, 0 without a range.
    int OnSetFunction(int function);
    // A function prototype ("SUM(number1, ...)") entered into the active cell's editor with
    // the blank between its parentheses selected; one without arguments is committed.
    int OnFunctionInsert(Painter* painter, const BString& prototype);
    int OnPageBreak();
    bool isPageBreakSelected();
    int OnProtectionSheet();
    int OnFixFrame();

    // ---- sort (src/xls_frame_sort.cpp) ----
    // The current region around (row, col) united into `range`: 1 when it changed it.
    int GetSortExtent(xlsTRange& range, int row, int col, char oneStep);
    int GetSortRange(_tagFENNIKRANGE* out, char grow);
    int CanExtendSortRange();
    int SetSortRange(_tagFENNIKRANGE* range);
    // The sort range by up to three keys (1-based, negative descending, 0 ends them), rows
    // reordered by column keys with flag set: the sheet's answer, kProtected, 0 without a
    // range, kMergedInSortRange when merged cells lie in it, xlsAction::kArrayInTheWay when
    // it holds an array formula of several cells (its cells would move apart).
    static constexpr int kMergedInSortRange = -3;
    int OnSort(bool flag, int key1, int key2, int key3);
    const xlsTRange* getSortRange() const { return m_sortRange.get(); }

    // The OOXML filter marks a file named ".xls" that holds an OOXML package.
    void setXlsxUnderXlsName(bool on) { m_xlsxUnderXlsName = on ? 1 : 0; }

    // Cell formatting (src/xls_frame_format.cpp): each command changes the format of the
    // selection on every selected sheet through one undoable edit, refused with kProtected
    // on a protected sheet before anything else. The format of the selection (its first
    // range, else the active cell); null without a sheet or view.
    static constexpr int kUndoFormatCells = 0x14000007;
    static constexpr int kUndoMergeCells = 0x16400007;
    static constexpr int kUndoUnmergeCells = 0x2400000;
    std::unique_ptr<xlsCellFormat> getCellFormat();
    // A named tool-bar action ("boldCHKAction", "floatplusAction", ...): 1, 0 without a
    // format.
    int format(const char* action, char recordUndo);
    // One decimal more or less in the format's number format: 1 when it changed.
    int setFloat(xlsCellFormat* format, char increase);
    // The number-format dialog's choices: 1, 0 without a selection, kNoFormatText when they
    // make no format text.
    static constexpr int kNoFormatText = -3;
    int OnSetTextFormat(int category, int decimals, char thousands, int currency, int negativeStyle, int dateKind,
                        int timeKind, int fractionKind);
    int OnTextColor(int r, int g, int b);
    // (-1, -1, -1) removes the fill.
    int OnBKColor(int r, int g, int b);
    // The fill part of OnBKColor for a colour in drawing order (0x00BBGGRR).
    int SetCellColor(xlsCellFormat* format, int32_t colour);
    // The font dialog's change: 1, kNullRecord without a record, 0 without a format.
    static constexpr int kNullRecord = -259;
    int OnSetFont(_tagEDITFONTEVENTTYPE* record);
    int OnSetBorder(Painter* painter, _tagBORDEREVENTTYPE* record);
    // One side (attribute 20 to 25: top, left, bottom, right, inner vertical, inner
    // horizontal) in a model style with a colour in drawing order; 0 for another side.
    static int SetBorderStyle(xlsCellFormat* format, int side, int style, int32_t colour);
    // The dialogs' line style as the model's: 14, the dialog's mark of a side that differs
    // over the selection, keeps each cell's line (kKeepSide); 15 is the thin line.
    static int ConvertBorderStyle(long style);
    int OnSetTextWrap();
    // Merges the selection, or unmerges the merged areas it touches.
    int OnMergeCells();
    int GetCurrentAlign();
    static void OnFormatFormatting() {}
    static void OnFormatAlign() {}

    // Input (src/xls_frame_input.cpp). Pointer messages: 512 move, 513 press, 514 release,
    // 515 double click, 4353 press-and-hold, 4352 gesture reset. A press waits for what
    // follows it, so that the window gets a tap, a drag or a press-and-hold as such: a tap's
    // press reaches it only at the release, a drag's at the first move beyond 2 pixels.
    static constexpr int kPointerMove = 512;
    static constexpr int kPointerDown = 513;
    static constexpr int kPointerUp = 514;
    static constexpr int kPointerDoubleClick = 515;
    static constexpr int kPressAndHold = 4353;
    static constexpr int kGestureReset = 4352;
    // The status for the painter: the window's answer in the low byte.
    int getStatus(Painter* painter, tagBPoint point, int msg, unsigned flags, bool e);
    // For the gesture's stored position: 0 nothing for the window, 1 the window takes it,
    // 2 a header was hit (the press goes on at once).
    int checkMouseEventStatus(int msg, tagBPoint point);
    // In panning mode without object reports only the navigation keys 33 to 40 pass.
    void keyPressed(Painter* painter, unsigned key, unsigned flags);
    void keyReleased(Painter* painter, unsigned key, unsigned flags);
    // Message 258: a typed character (UTF-16 unit) for the sheet window.
    static constexpr int kCharacter = 258;
    void keyTyped(Painter* painter, unsigned character, unsigned flags);
    void focusGained(Painter* painter);
    void focusLost(Painter* painter);
    // The cell edit (src/xls_frame_edit.cpp): whether the controller edits a cell; the edit
    // field's text and caret handed to it; the edit ended, with its entry unless cancelled
    // (from the UI: the field's text and caret taken first), 1 when one was ended.
    bool isEditing() const;
    void getTextFromUI();
    void getSelectionFromUI();
    int OnEndEdit(Painter* painter, bool cancel, bool fromUI);
    // The interface's done (any key, which also says where the active cell moves: the
    // controller's advance type) or cancel (key 1) for the cell edit: Enter or Escape to the
    // window. 1, 0 without a painter or book, kProtected on a protected sheet, kEntryOpen when
    // the entry was refused.
    static constexpr unsigned short kTextInputCancel = 1;
    // The entry was refused and its edit stays open.
    static constexpr int kEntryOpen = -20;
    int OnTextInput(Painter* painter, unsigned short& key);
    // The tool bar shown: panning gives way to edit mode; the window takes the size.
    int OnShowToolBar(char show, unsigned width, unsigned height);
    // The interface's edit field took the focus: the cell edit follows it. 1, or 0 without
    // a controller.
    int OnFocusInputField();
    // The sheet window sized to the screen the interface now gives; 1, or 0 without a size.
    int OnSize(unsigned width, unsigned height);
    // The active cell of the selection the commands act on; -1 without one.
    int activeRow() const;
    int activeCol() const;
    // The controller the sheet window hands its input to: the sheet's own until one is set
    // here (null: none, input is ignored).
    void setController(xlsController* controller);
    // The sheet's own controller and edit bar, made with the view; null before.
    xlsSSController* getSheetController() const { return m_sheetController.get(); }
    xlsEditBar* getEditBar() const { return m_editBar.get(); }
    // The sheet window, made with the sheet view at the first need.
    xlsWndPanel* getPanel();
    int getPendingPointerMsg() const { return m_pointerMsg; }

    // The view's geometry, zoom and flicks (src/xls_frame_view.cpp).
    xlsRCList* getRCList(char rows);
    // Whether the pixel lies before the end of the frozen rows (columns).
    bool isInFixedRC(char rows, int pixel);
    // The frozen part's end pixel (frozen), else the header's end pixel.
    int getHdrPos(char rows, char frozen);
    // Pixels scrolled: the sizes before the first scrolling row (column) and the part of it
    // scrolled out.
    int getOffset(char rows);
    static void RedrawTotalArea() {}
    int getViewScale();
    void setViewScale(int scale);
    int init_ActionZoom(char drawing);
    void setOrgScale_ActionZoom(int scale) { m_zoomOrgScale = scale; }
    void setDrawing_ActionZoom(char drawing) { m_zoomDrawing = drawing != 0; }
    int getOrgScale_ActionZoom() const { return m_zoomOrgScale; }
    char isDrawing_ActionZoom() const { return m_zoomDrawing ? 1 : 0; }
    // The view's record of a pan waiting to be painted is dropped: the next paint is whole.
    void initPanningInfo();
    bool isFlick() const { return m_flick; }
    // 1 when the flick pans (panning mode), else 0.
    int startFlick(Painter* painter);
    // Pans by the finger's move; whether the view moved. It never pans past the first or
    // the last reachable row or column, and always may pan away from them.
    bool changeFlick(Painter* painter, int dx, int dy);
    void killFlick(Painter* painter);

    // Queries for the user interface (src/xls_frame_records.cpp): 1 filled, 0 without what
    // they read, -5 on a protected sheet; none changes the model.
    static constexpr int kProtected = -5;
    int GetSheetInfo(Painter* painter, _tagFENNIKSHEETINFO* info, int visiblePosition);
    int GetCellInfo(Painter* painter, _tagFENNIKSHEETCELLINFO* info);
    int GetFormatInfo(Painter* painter, _tagFENNIKSHEETFORMATINFO* info);
    // The first selected range's row height (column width) in points; 0 when they differ.
    int OnGetRowHeight(unsigned short& points);
    int OnGetColWidth(unsigned short& points);
    // The names of the sheets not hidden, in order, into the non-null entries (94 bytes).
    int GetSheetNameList(char** names);
    // The book's font names, each once, in font order; as UTF-8 into names[i] (94 bytes).
    int GetUsedFontNames(BArray<BString>& names);
    int GetUseFontNames(char** names);
    int GetUseFontCount();
    // The first word of the cell under the screen point as UTF-8 into buffer (at most size
    // bytes, terminated; null only measures): its byte count, 0 off the cells or on a
    // drawing object.
    int GetSheetTouchString(int x, int y, char* buffer, int size);
    // The workbook's author is not reported: an empty text.
    static void GetAuthorName(char* out);

    // Find and replace, defined names and the selection's content (src/xls_frame_find.cpp).
    // OnFind: the number found or replaced, 0 none, -1 without a selection or when a find
    // would go on past where it wrapped, -5 replacing on a protected sheet.
    int OnFind(BString& find, BString& replace, _tagFENNIKSHEETFORMATINFO* findFormat,
               _tagFENNIKSHEETFORMATINFO* replaceFormat, int flags, char restart, char option,
               _tagSHEETFINDREPLACEEVENTTYPE* record);
    void OnFindEnd();
    // 1 (OnReplace) or 0 (CheckReplace) when the current sheet is protected.
    int OnReplace();
    int CheckReplace();
    // The names offered for selection, as new 8-bit texts in a new array (TqFree both).
    char** GetRefNameList(int& count);
    int OnRefNameChange(BString name);
    // -1 without a selected range; 0, kOneValue or kSeveralValues non-empty cells in it.
    static constexpr int kOneValue = 256;
    static constexpr int kSeveralValues = 512;
    int GetCellType();

private:
    bool AllSheetsLoaded() const;
    int WriteThroughTemporary(const BString& target, bool xlsx, void* event);

    std::unique_ptr<xlsJBook> m_jBook;
    // The view of the current sheet, made at the first paint; it goes before the book.
    std::unique_ptr<xlsSSView> m_view;
    // What the painter's page record was last written from: a change since, another sheet or
    // another record writes it again.
    struct SheetPageStamp {
        const void* record = nullptr;
        const xlsSheet* sheet = nullptr;
        uint64_t generation = 0;
        bool written = false;
        // The document's format count once written: a page read since gave the document the
        // book's formats alone, without those added for number formats' colours.
        int formats = 0;
    };
    SheetPageStamp m_sheetPage;
    uint64_t m_changeGeneration = 0;
    // The book's group: it goes with its last book.
    xlsGroup* m_group = nullptr;
    std::unique_ptr<xlsMainListenerAdapter> m_mainListener;
    std::unique_ptr<xlsCharBuffer> m_charBuffer;
    int m_modified = 0;
    std::unique_ptr<xlsWndUndoManager> m_undoManager;
    // The range the last GetSortRange found, which the sort dialog may change.
    std::unique_ptr<xlsTRange> m_sortRange;
    // The chart wizard's request, as OnInsertChart took it from its record.
    int16_t m_chartType = -1;
    _tagFENNIKRANGE m_chartRange{-1, -1, -1, -1};
    int16_t m_chartSeriesBy = 0;
    BString m_chartTitle;
    BString m_chartXTitle;
    BString m_chartYTitle;
    int16_t m_chartLegend = 3;
    int16_t m_chartStyle = 0;
    uint8_t m_chartStacked = 0;
    uint8_t m_chartPercent = 0;
    uint8_t m_chartClustered = 0;
    // CreateChart's steps (xls_frame_charts.cpp, xls_frame_chart_type.cpp).
    // The record's request into the m_chart* fields; false (the last request kept) when the
    // heap refused its texts.
    bool TakeChartRequest(const _tagSHEETCHARTEVENTTYPE& record);
    // The range pick ended: cancelled (1), or the chart of the range picked made (CreateChart's
    // answer; 0 for a text that names no range of the current sheet).
    int EndChartRangePick(bool cancel);
    bool PickedChartRange(const BString& text, _tagFENNIKRANGE* range) const;
    void ProposeChartRange();
    void ApplyChartType(xlsChartChart* chart, bool changing, short oldModelType);
    void ClearChartStackingRequests();
    // False, nothing placed, where the window has no size to draw the chart out in.
    bool PlaceNewChart(xlsGRObject* object);
    // The commands' common steps.
    xlsSelection* CommandSelection() const;
    bool SheetProtected() const;
    // The newest record of the history taken out again (a command that changed nothing).
    void DropNewestEdit();
    // The newest record's saved copy put back over what its command changed, and the record
    // dropped: a command the heap stopped partway then changed nothing.
    void TakeBackNewestRecord();
    // After a change: the selection shown anew, the view and the window repainted.
    void AfterCommand(bool recalculate);
    // A sheet command changes the book: one more change counted.
    void CountSheetChange();
    int ClearSelection(int undoType, int clearKind, bool objectsToo);
    // Whether any selected object was deleted.
    static bool DeleteSelectedObjects(xlsSelection* selection, xlsSheet* sheet);
    // A new object drawn out from the active cell's top-left corner, width by height pixels
    // at 100 %.
    void PlaceAtActiveCell(xlsGRObject* object, xlsSheetPainter* cells, xlsSelection* selection, int width, int height);
    int SetSize(Painter* painter, bool rows, unsigned short points);
    int SetSizeAuto(Painter* painter, bool rows);
    int CellsInsertDelete(bool insert, short shift);
    // A command on the selected ranges: 1 with them and the action, 0 without either,
    // kProtected on a protected sheet.
    int RangeCommandStart(std::vector<xlsTRange>& ranges, xlsAction*& action);
    int GrowRegion(xlsTRange& region, const xlsTRange& limits);
    bool EmptyAt(int row, int col);
    void SortLimits(xlsTRange& limits);
    void TrimToData(xlsTRange& range, const xlsTRange& limits);
    uint8_t m_protectedSaved = 0;
    int m_editViewMode = kPanningMode;
    unsigned m_screenWidth = 0;
    unsigned m_screenHeight = 0;
    uint8_t m_sendObjInfo = 0;
    WindowType* m_window = nullptr;
    int16_t m_isXlsx = 0;
    uint8_t m_xlsxUnderXlsName = 0;
    // Input: the sheet window over the view, the lender of its drawing context, and the
    // pointer gesture waiting for its outcome (-1 none).
    int ToPanel(Painter* painter, int msg, int32_t x, int32_t y, unsigned flags);
    // The formula field's area pressed: the active cell's edit starts in it.
    void PressFormulaField(xlsTextArea* area);
    // The view of the current sheet, made for the book at the first need with the frame's
    // listener; null without a sheet.
    xlsSSView* CurrentView();
    int EditModeAndOne();
    // The history's records dropped, before the view, its controller or the book goes.
    void DiscardUndoHistory();
    // After an undo or a redo: the cell edit cancelled, the book recalculated, the view
    // painted again.
    void AfterUndoStep();
    // The mode kept, and told to the view, which shows selections by it.
    void StoreEditViewMode(int mode);
    // The window takes the size, when one is given and it differs; the frame keeps it for a
    // window made later.
    void ResizePanel(unsigned width, unsigned height);
    // The view's size; a view without one is laid out at the size the editor's screen was
    // last given (0 by 0 before either).
    xlsViewBounds ScreenBounds();
    // The editor's screen painted through the window at the screen's size, from the view's
    // own first row and column, headers and selection included; nothing before a size.
    void PaintEditorScreen(Painter* painter);
    // The view painted again in full at the next paint (its place kept), and the painter's
    // page record written again.
    void MarkViewForRepaint();
    // The range the UI queries read: the first selected one, null without.
    const xlsTRange* FirstSelectedRange();
    int LineSize(bool rows, unsigned short& points);
    // The view's selection when it holds a range; the book's find state made at the first
    // find (the restart flag forced on then, or when the book's sheet count changed); the
    // cell found made active and shown.
    xlsSelection* FindSelection();
    xlsFindReplaceInfo* PrepareFind(xlsSelection* selection, char& restart);
    void ShowFound(xlsSelection* selection, int row, int col);
    // The format applied to the selected ranges of every selected sheet, the view marked
    // for repaint.
    void ApplyCellFormat(xlsCellFormat* format);
    // False, nothing recorded, when the record was refused: the command then changes nothing.
    bool RecordFormatEdit();
    // A command's common road: the refusal, the selection's format taken, one undoable edit,
    // the change made and applied. 1, 0 without a format, or the refusal.
    int ChangeSelectionFormat(const std::function<void(xlsCellFormat&)>& change);
    // Whether the command must stop: kProtected on a protected sheet, else 0.
    int FormatRefusal();
    // The colour added to the book's palette, as 0x00RRGGBB.
    int32_t PaletteColour(int32_t rgb);
    // The merged areas the range touches, from the last, unmerged with their alignment reset.
    void UnmergeAreas(xlsSheet* sheet, const xlsTRange& range);
    void MergeRange(xlsSheet* sheet, const xlsTRange& range);
    static std::vector<xlsTRange> MergeClearedBlocks(const xlsTRange& range);
    static int MergeRefusal(xlsAction* action, const xlsTRange& range);
    std::unique_ptr<xlsJDKAdapter> m_dcProvider;
    std::unique_ptr<xlsWndPanel> m_panel;
    // The view's controller and edit bar, made and dropped with the view.
    std::unique_ptr<xlsSSController> m_sheetController;
    std::unique_ptr<xlsEditBar> m_editBar;
    // The formula field and name box follow the active cell after each input.
    void RefreshEditBar();
    void DropSheetController();
    bool m_controllerSet = false;
    xlsController* m_controller = nullptr;
    int m_pointerMsg = -1;
    unsigned m_pointerFlags = 0;
    int32_t m_lastX = 0;
    int32_t m_lastY = 0;
    int m_savedViewMode = kPanningMode;
    // The shift of one axis for a finger's move of `delta` pixels (0: none).
    int32_t FlickShift(bool rows, int delta);
    void KeepFlickRange();
    bool m_flick = false;
    int32_t m_flickX = 0;
    int32_t m_flickY = 0;
    int32_t m_flickRange[4] = {0, 0, 0, 0};  // first and last row, first and last column
    int m_zoomOrgScale = 100;
    bool m_zoomDrawing = false;
    // Auto-fill by press-and-hold: kept here until the controller keeps it.
    bool m_autoFillMode = false;
};

extern xlsFrame* g_pXLSFrame;
