// The command engine of the editable document: the view it is shown in, its caret, and the
// commands that put text in at the caret and take it out.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/draw_unit.h"
#include "wordproc/view_flag.h"

class CEditorPainter;
class CField;
class CFrame;
class CFrameSet;
class CLine;
class CLineList;
class CPage;
class CPageArray;
class CParaAttArray;
class CTextAttArray;
struct CLocation;
class CUndoEngine;
class FennikDoc;

class CCmdEngine {
public:
    static constexpr int kInsertionLineLength = 100;
    // The caret line's length up to which one inserted line is spliced into it.
    static constexpr int kLongestSpliceLine = 199;
    // The work area of a new view, twips.
    static constexpr int32_t kDocEndX = 12146;
    static constexpr int32_t kDocEndY = 17078;

    // Edit modes.
    enum EditMode { kArrowMode = 0, kTextMode = 1, kTextBoxMode = 2, kBoxMode = 5 };

    CCmdEngine() : caret(this) { init(0); }
    CCmdEngine(const CCmdEngine&) = delete;
    CCmdEngine& operator=(const CCmdEngine&) = delete;
    virtual ~CCmdEngine() = default;

    // The engine reset (cmd_engine_state.cpp); with `keepView` the zoom, the edit mode and
    // the work area stay.
    void init(int keepView);
    // Bound to the document's caret and tables.
    CCmdEngine* setDocument(FennikDoc* doc);
    CCmdEngine* setDrawUnit(CDrawUnit& unit) const;
    // Mode switches: each clears the states and ends the pen operation.
    void setArrowMode();
    void setSTextMode();
    // Mode 0 is the last drawing mode (a box before any); a parameter of -1 keeps the shape's.
    void setDrawMode(int16_t mode, int32_t parameter);
    // Text mode left on screen: the caret hidden.
    void outTextMode();
    // A caret or selection on no visible page is dropped.
    void clearStatusNoScreenPage();
    void setViewerSize(int32_t width, int32_t height)
    {
        viewerWidth = width;
        viewerHeight = height;
    }
    // The size (twips) of the text that imported strings take; 0 keeps the document's own.
    void setDefFSize(int32_t size) { defaultFontSize = size; }
    CUndoEngine* getUndoEngine() const;
    // Edit mode 1 (text): the edit states cleared and the caret brought back.
    void setTextMode(int keepSelection);
    void clearAllStatus();

    // ---- view coordinates (view_coords.cpp): twips and screen pixels through the zoom, the
    // device resolution, the screen offset and, in page layout mode, the pages' work origins.
    int32_t distanceDoc2LogicalX(int32_t d) const;
    int32_t distanceDoc2LogicalY(int32_t d) const;
    int32_t distanceLogical2DocX(int32_t p) const;
    int32_t distanceLogical2DocY(int32_t p) const;
    void distanceLogical2Doc(BSize& size) const;
    void distanceLogical2Doc(BPoint& point) const;
    int32_t doc2LogicalX(int32_t x) const;
    int32_t doc2LogicalY(int32_t y) const;
    int32_t logical2DocX(int32_t p) const;
    int32_t logical2DocY(int32_t p) const;
    void logical2Doc(BPoint& point) const;
    int32_t page2LogicalX(const CPage* page, int32_t x) const;
    int32_t page2LogicalY(const CPage* page, int32_t y) const;
    void page2Logical(const CPage* page, BPoint& point) const;
    void page2Logical(int pageNum, BPoint& point) const;
    // All four sides rounded alike.
    void page2Logical(int pageNum, BRect& rect) const;
    // Right and bottom through the single-precision product: a pixel off the other form.
    void page2Logical(const CPage* page, BRect& rect) const;
    // Width and height converted as distances, so that equal sizes stay equal on screen.
    void page2LogicalExt(const CPage* page, BRect& rect) const;
    void page2LogicalExt(int pageNum, BRect& rect) const;
    int32_t logical2PageX(const CPage* page, int32_t p) const;
    int32_t logical2PageY(const CPage* page, int32_t p) const;
    void logical2Page(const CPage* page, BRect& rect) const;
    void logical2Page(const CPage* page, int32_t& x, int32_t& y) const;
    void logical2Page(const CPage* page, BPoint& point) const;
    int32_t frame2LogicalX(const CFrame* frame, int32_t x) const;
    int32_t frame2LogicalY(const CFrame* frame, int32_t y) const;
    int32_t logical2FrameX(const CFrame* frame, int32_t p) const;
    int32_t logical2FrameY(const CFrame* frame, int32_t p) const;
    void frame2Logical(const CFrame* frame, BPoint& point) const;
    void logical2Frame(const CFrame* frame, BPoint& point) const;
    static void frame2Page(const CFrame* frame, int32_t& x, int32_t& y);

    // Work origins: where each page's top-left lies on the work area (page numbers from 1).
    BPoint getWorkOrg(int pageNum) const;
    int32_t getWorkOrgDx(int pageNum) const;
    int32_t getWorkOrgDy(int pageNum) const;
    void setWorkOrg(int pageNum, int32_t x, int32_t y);
    // -1 for a number outside the table.
    int32_t getDocPageStartY(int pageNum) const;
    void setWorkOrgCoord(CPageArray& pages, int first);
    void setDocEndCoord();
    void getDocumentSizeforViewer();
    void workPageCoordOf(const CPage* page, BPoint& point) const;
    void workCellCoordOf(const CPage* page, const CFrame* cell, BPoint& point) const;

    // Pages on screen.
    int getCurrentPageNum(int byScreen);
    CPage* getCurrentPage(int byScreen);
    CPage* getPageOfCurScrPos(const BPoint& point, int visibleOnly, int* pageNum = nullptr);
    int setScrPgNum();
    void centeringDoc(void* painter = nullptr, int flag = 0);
    // The screen's client area in pixels, (0, 0, width, height).
    BRect getClientArea() const;
    // The whole view (null) or a screen rectangle added to the document's invalid area.
    void invalidateView(const BRect* rect = nullptr);

    // Text at the caret (a selection is replaced): cut into lines at paragraph marks and
    // every 100 entries, code 13 dropped, Hebrew and Arabic switching the attribute's
    // direction. A refused splice leaves the document and the selection as they were.
    void doInsertString(const uint16_t* text, int count, int recordUndo, int arrange, int unused, int joinField);
    void doInsertCWSTR(const uint16_t* text, int count, int recordUndo, int arrange, int unused);
    int doSimpleInsertCWSTR(const uint16_t* text, int count, int recordUndo, int arrange);
    // Byte text in the document's code page (cmd_insert_bytes.cpp): a lead byte and the
    // next one form one double-byte code. The simple form appends a paragraph line for a
    // lone "\n" and inserts other bytes at the caret, without undo or layout.
    void doInsertCSTR(const char* text, int length, int recordUndo, int arrange, int unused);
    int doSimpleInsertCSTR(const char* text, int length);
    // Enter while a block is read: a new paragraph line after a line with content (1), or
    // the paragraph bits of an empty line settled (0).
    int doInsertEnter_for_HtmlBlock();
    // The lines spliced in at the caret; 1, or 0 with nothing changed.
    int insertMultiLine(CLineList* list, int arrange, int unused, int arrangeMode, int unused2);
    // Delete: the selection, or `count` characters after a plain caret.
    int processOnEditClear(void* view, int count);
    int OnEditClear(void* view) { return processOnEditClear(view, 0); }
    // Undo and redo of the user: a failure clears the history.
    int OnUndo(void* view);
    int OnRedo(void* view);
    // Undo of the newest attribute changes only, their records dropped.
    int OnUndoEx(void* view);

    // Imported text appended at the document's end: line feeds end paragraphs, everything
    // else joins the last paragraph. 1, or 0 when memory fails (what was appended before
    // stays). No caret, no undo.
    int appendImportedString(const uint16_t* text, int length);

    FennikDoc* document = nullptr;
    CCaret caret;
    int32_t defaultFontSize = 0;
    int htmlEngineMode = 0;
    int32_t viewerWidth = 0;
    int32_t viewerHeight = 0;
    uint8_t hasTextFrame = 0;
    int editMode = kArrowMode;
    // The caret's x kept by a run of up and down moves; -1 none.
    int32_t caretX = -1;
    // The first and last pages shown on screen.
    int32_t startPage = 1;
    int32_t endPage = 1;

    // View and pen state, read and written by the view, pen and drawing code.
    CFrameSet* selFrames = nullptr;
    CTextAttArray* textAtts = nullptr;
    CParaAttArray* paraAtts = nullptr;
    // The editor's page painter the view is shown by; null before one is bound.
    CEditorPainter* painter = nullptr;
    int32_t dpiX = 0;
    int32_t dpiY = 0;
    CViewFlag viewFlag;
    int32_t zoom = 100;
    uint8_t viewerSizeFixed = 0;
    int32_t scrOrgDx = 0;
    int32_t scrOrgDy = 0;
    int32_t docEndX = kDocEndX;
    int32_t docEndY = kDocEndY;
    int32_t scrOffsetX = 0;
    int32_t scrOffsetY = 0;
    CVectorArray workOrgs;
    // The screen area (pixels) the view asked to be drawn again; empty when none.
    BRect invalidScreen;
    int32_t savedZoom = 100;
    int32_t savedStartPage = 1;
    int32_t savedEndPage = 1;
    int32_t savedScrOrgDx = 0;
    int32_t savedScrOrgDy = 0;
    int32_t savedDocEndX = kDocEndX;
    int32_t savedDocEndY = kDocEndY;
    int32_t slideShowPage = 0;
    int32_t savedPageMode = 0;
    CPage* objPage = nullptr;
    CFrame* objFrame = nullptr;
    BPoint objPoint{0, 0};
    BRect objRect;
    int32_t rotateAngle = 0;
    int32_t orgWidth = 0;
    int32_t orgHeight = 0;
    BPoint bandStart{0, 0};
    BPoint bandPrev{0, 0};
    BPoint bandCopy{0, 0};
    BPoint bandEnd{0, 0};
    uint8_t resizeStarted = 0;
    int32_t objAnchorX = 0;
    int32_t objAnchorY = 0;
    int32_t shapeParam = 0;
    uint8_t dragMarking = 0;
    uint8_t panned = 0;
    int32_t prevPenOp = 0;
    int32_t penOp = 0;
    uint8_t slideShow = 0;
    int32_t curPage = 1;
    uint8_t penBusy = 0;
    uint8_t redraw = 0;
    uint8_t tableMouse = 0;
    uint8_t cellDrag = 0;
    uint8_t penDown = 0;
    int32_t flickDx = 0;
    int32_t flickDy = 0;
    uint8_t flickTimer = 0;
    uint8_t caretHiddenByPan = 0;
    uint8_t redrawAfterFlick = 0;
    uint8_t staleImage = 0;
    uint8_t typed = 0;
    uint8_t panStarted = 0;
    CLine* paintedLine = nullptr;
    int32_t paintedPos = 0;
    int32_t paintedBidiPos = -1;
    uint8_t selectionCleared = 0;
    uint8_t wordMarking = 0;
    CLine* dropLine = nullptr;
    int32_t dropPos = 0;
    int32_t dropBidiPos = -1;
    uint8_t dropCaretShown = 0;
    CLocation location;
    uint8_t textDrawFlags[2] = {};
    CField* drawField = nullptr;
    uint8_t drawState = 0;
    uint8_t pressAnchored = 0;
    uint8_t markInPressFrame = 0;
    CFrame* pressFrame = nullptr;
    CFrame* pressBaseFrame = nullptr;
    int32_t textPenState = 0;
    CPage* movePage = nullptr;
    int32_t moveCount = 0;
    uint8_t firstMove = 1;
    uint8_t autoScrolled = 0;
    uint8_t overWidth = 0;
    int32_t pageMode = 1;
    uint8_t pageEdgeFlags = 0;
    BPoint wordTapPoint{0, 0};
    CLine* wordLine = nullptr;
    int32_t wordStart = 0;
    int32_t wordEnd = 0;
    int32_t keyMoveDx = 0;
    int32_t keyMoveDy = 0;
    // The last drawing mode chosen, 0 before any.
    static int16_t nOldMode;

private:
    static int PageNumOf(const CPage* page);
    // W(n): the page's work origin in page layout mode, else (0, 0).
    BPoint workOrigin(int pageNum) const;
    // The page's paper, or a slide document's default size for a missing page.
    bool PageSizeOf(const CPage* page, int32_t& width, int32_t& height) const;
    void setStackedWorkOrigins(CPageArray& pages, int first, int count);
    void setFacingWorkOrigins(CPageArray& pages, int first, int count);
    // The page's rows of the client area visible at the scroll origin, twips; 0 off screen.
    int32_t visibleHeightOf(int pageNum) const;
    int tallestVisiblePage() const;
    void endPenOperation();
    int ensureCaret();
    void insertWideText(const uint16_t* text, int count, int recordUndo, int arrange);
    int insertLines(CLineList* lines, int recordUndo, int arrange, int arrangeMode);
    int finishInsertion(const CLocation& end, int arrange);
    int runHistoryStep(void* view, bool undo, bool attributesOnly);
};
