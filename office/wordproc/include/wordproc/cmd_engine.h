// The command engine of the editable document: the view it is shown in, its caret, and the
// commands that put text in at the caret and take it out.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "wordproc/bookmark.h"
#include "wordproc/caret.h"
#include "wordproc/draw_unit.h"
#include "wordproc/mouse.h"
#include "wordproc/view_flag.h"

class BPointArray;
class BString;
class CBullet;
class CCharSet;
class CEditorPainter;
class CField;
class CFrame;
class CFrameList;
struct CElement;
class CFrameSet;
class CGrapAttDefault;
class CDrawObj;
class CBTable;
class CImageObject;
class CLine;
class CLineList;
class CPage;
class CPageArray;
class CPagination;
class CPaperSize;
class CColumn;
struct CDlgSetFont;
struct CDlgSetupPara;
class CParaAtt;
class CStyleAtt;
class CTextAtt;
class CDataTransfer;
class CParaAttArray;
class CTextAttArray;
struct CLocation;
class CUndoEngine;
class CUndoDragDropPos;
class CTableEngine;
class TqDC;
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
    enum EditMode { kArrowMode = 0, kTextEditMode = 1, kTextBoxMode = 2, kBoxMode = 5 };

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
    // A table frame moved with its cells and what stands in them; 0 for any other frame.
    int moveTableFrame(CPage* page, CFrame* frame, int32_t dx, int32_t dy);
    // ---- moving objects (frame_moves.cpp) ----
    // The selected frames moved by an offset in pixels onto `page`; with `byPen` their
    // alignment to the anchor is dropped. Anchors follow when the page changes.
    void moveSelectedFrames(CPage* page, CFrameSet* selection, const BPoint& offset, int byPen);
    // Its two halves, for the undo history, which marks its change between them. The first
    // moves the frames (a non-empty selection, with the document and page); without
    // `anchorsFollow` each anchor stays where the caller placed it, and it makes no request.
    // It answers whether the text around the frames is to be laid out, which the second
    // does.
    bool moveSelectedFramesOnly(CPage* page, CFrameSet* selection, const BPoint& offset, int byPen, bool anchorsFollow);
    void layOutMovedFrames(CFrameSet* selection, bool aroundThem);
    // A group's members moved by (dx, dy) twips onto the group's page, nested groups along.
    void moveGroupFrame(CPage* page, CFrame* group, int32_t dx, int32_t dy);
    // The selection dragged to the screen point (x, y) from the press point, limited to the
    // paper, recorded as one undo step (2008) with `recordUndo`; 1 when it moved. A record
    // that cannot be made refuses the move, so that nothing is done that cannot be undone.
    int moveObject(CEditorPainter* painter, TqDC* dc, int32_t x, int32_t y, int keys, int recordUndo);
    // The offset (pixels) cut so that the rectangle (pixels), turned by `rotation` degrees
    // about its centre, stays on the page's paper.
    void decideDistance(CPage* page, BPoint& offset, int32_t left, int32_t top, int32_t right, int32_t bottom,
                        int32_t rotation) const;
    // Frames may always leave the current page: 0.
    int checkIsNotAllowdMovingtoOutOfCurPage(CPage* page, CFrameSet* selection) const;
    // The selection copied (selected_frame_copies.cpp): each copy on `page`, moved by the
    // offset in pixels and anchored, takes its original's place in the selection; the copies
    // recorded as created frames (2043). 1, or 0 with nothing changed.
    int copySelectedFrames(TqDC* dc, CPage* page, const BPoint& offset);
    // ---- deleting the selected frames (frame_deletes.cpp) ----
    // The selection deleted, recorded (2005, or 2050 for a frame in a line) with
    // `recordUndo` unless undo is off; 1 when deleted, 0 with nothing changed.
    int clearSelFrame(CEditorPainter* painter, int recordUndo);
    // ---- selecting and dragging objects (object_gestures.cpp, object_detect.cpp): the
    // press in edit mode 0, the move gestures (pen operations 6 and 8) and their outline.
    int eventDrawManager(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    int eventSelectObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    int eventMoveObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    int eventMoveAnchorObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    int eventDuringMoveObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    int eventDuringMoveAnchorObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    // The pressed frame's rectangle and the selection's (grown by a pixel), in pixels, kept
    // in the application statics for the outline and its limit.
    void settingMovingCoord(CFrameSet* selection, CElement* pressed);
    // The outline of the pressed frame moved to the screen point, drawn by exclusive or.
    void drawMovingObject(TqDC* dc, const BPoint& point);
    // The outline last drawn, drawn again: off the screen.
    void hideMovingBox(TqDC* dc);
    void stopEditingObject();
    // The handle (2 to 9) of a selected frame under the pen, recorded in the pen record
    // with the snapped point; -1 none.
    int detectControlPoint(CMouse& mouse);
    // The page point lies on the frame's border band (tolerance and inner margins).
    bool detectBorderLine(const CPage* page, const CFrame* frame, const BPoint& point) const;
    // The innermost text frame of a group under the page point, last member first.
    CFrame* detectTextFrameInGroupFrameList(CPage* page, CFrameList* members, const BPoint& point);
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
    // The size (twips) of the text that imported strings take (0 keeps the document's own),
    // given too (0 for 200) to an empty last paragraph's mark and the caret's attribute.
    void setDefFSize(int32_t size);
    CUndoEngine* getUndoEngine() const;
    // The document's table engine; null before a document is bound.
    CTableEngine* getTableEngine() const;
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
    // The current page's columns, facing pages paired (first face, second face); the page
    // number, or 0 without a current page (the results are then the configured defaults).
    int getCurrentPaperColumn(CColumn& first, CColumn& second);
    int getCurrentPaperColumn(CPagination*& pagination, CPaperSize*& paper, CColumn& first, CColumn& second);
    void setPageBackGroundColor(CPage* page);
    // The page's basic frames made anew from its columns: the old ids kept in order, all
    // their lines in the first new frame (to be laid out again); nothing changes when a
    // frame cannot be made.
    void updateBasicFrameWithCV(CPage* page);
    // n columns on the current page, on the given one, or on every page; the text laid out
    // again. A page that has n columns already is left alone.
    void setPaperColumn(int allPages, int count);
    void setPaperColumnEx(CPage* page, int allPages, int count);
    // Page 1 of the editing pages as a web page: margins of a few pixels, the text as wide
    // as the screen (keepWidth) or as the web paper, laid out again.
    void wrapToWindow(int keepWidth);
    // The view between its pages and the one web page (page_mode_switch.cpp): the text moves
    // over (laid out again for the pages it returns to); with `switchView` the view starts
    // at page 1 (`reset`) or takes the saved view state in exchange. 1, or 0 without a
    // document or without page 1 in both page arrays.
    int changeEditPageMode(int web, int reset, int switchView);
    // The screen's client area in pixels, (0, 0, width, height).
    BRect getClientArea() const;
    // The whole view (null) or a screen rectangle added to the document's invalid area.
    void invalidateView(const BRect* rect = nullptr);
    // Whether the caret's moving end stands before its anchor in text order.
    bool movingEndFirst() const;

    // ---- hit testing (hit_test.cpp, hit_helpers.cpp): points in page twips unless said.
    int hitTestOneFrame(const CPage* page, CFrame* frame, const BPoint& point, int lineFlag, int second, int precise);
    CFrame* detectOneObject(CPage* page, const BPoint& point, int behind);
    CFrame* detectTextFrameInPage(CPage* page, const BPoint& point, int lineFlag);
    CFrame* detectSpecialTextFrameInFrameList(CPage* page, CFrameList* list, const BPoint& point, int anchored,
                                              int behind);
    CFrame* detectTextFrameInFrameList(CPage* page, CFrameList* list, const BPoint& point, int forward, int lineFlag);
    CFrame* detectTextFrameInOneFrame(CPage* page, CFrame* frame, const BPoint& point, int lineFlag, int second);
    CFrame* detectAnchoredTextFrameInOneFrame(CPage* page, CFrame* frame, const BPoint& point);
    // Under a screen point on a visible page.
    CFrame* getExistTextFrame(const BPoint& screenPoint, int lineFlag);
    CFrame* getTextFrameOfCurPosExceptOne(CPage* page, const CFrame* excluded, const BPoint& point, int skipTables,
                                          int skipTextBoxes);
    CFrame* getTextFrameOfCurPosInList(CFrameList* list, const CFrame* excluded, const BPoint& point, int skipTables,
                                       int skipTextBoxes);
    CFrame* getTextFrameOfCurPosInOneFrame(CFrame* frame, const CFrame* excluded, const BPoint& point,
                                           int skipTextBoxes);
    CFrame* getTextFrameOfCurPosInOneTable(CFrame* table, const CFrame* excluded, const BPoint& point,
                                           int skipTextBoxes);
    // The text place under a screen point: 1, or 0 without laid-out text there.
    int getLocation(CFrame* frame, const BPoint& screenPoint, CLocation& place, int tableAdjust);
    int detectInFieldLink(CPage* page, CFrame* frame, const BPoint& screenPoint);
    // The selected line whose marked part holds the screen point; null when none.
    CLine* isInTextArea(const BPoint& point, CLine* startLine, int startPos, CLine* endLine, int endPos);
    int isInWorkArea(const BPoint& point, const BSize& margins) const;
    // 0 visible, 1 above, 2 below, 3 left of, 4 right of the client area.
    int isInWorkArea(const CPage* page, const BRect& rect, int unused) const;
    int checkLinkStatus(const CFrame* a, const CFrame* b) const;
    CFrame* enableTextFrame();
    void disableTextFrame();
    int activeFrameField(CFrame* frame);
    int fieldActivateProcess(int, int, int) { return 0; }
    int getCaretPos();

    // ---- selection marking (marking.cpp, marking_text.cpp): the highlight is drawn by
    // exclusive or, so painting a range twice takes it away again.
    void doMKGstart(CEditorPainter* painter, TqDC* dc, const BPoint& point);
    void doMKGduring(CEditorPainter* painter, TqDC* dc, const BPoint& point);
    void doMKGend(TqDC* dc, const BPoint& point, int fieldActivation);
    // Handle 16 drags the start of the selection, any other the end.
    void DetailMKGduring(CEditorPainter* painter, TqDC* dc, const BPoint& point, int handle);
    void doBlkMKGstart(TqDC* dc, const BPoint& point);
    void dblClkTextEd(CEditorPainter* painter, TqDC* dc, const BPoint& point, int paragraph);
    void dblClkTextEdPress(CEditorPainter* painter, TqDC* dc, const BPoint& point, int flag);
    void doWordMarking(CEditorPainter* painter, TqDC* dc, const BPoint* point);
    void doParaMarking(TqDC* dc, const BPoint& point);
    void setWordMarking();
    void doMoveWordMarking(TqDC* dc, const BPoint& point);
    void adjustMarkingRegionForField(TqDC* dc, CLine*& line, int& position);
    void reverseMark(TqDC* dc, CLine* line1, CLine* line2, int pos1, int pos2, int real1, int real2);
    void reverseDuringMark(TqDC* dc, CLine* line1, CLine* line2, int pos1, int pos2, int real1, int real2);
    void markingOneLine(TqDC* dc, CPage* page, CFrame* frame, CLine* line, const BRect& rect);
    void markingBidiOneLine(TqDC* dc, CPage* page, CFrame* frame, CLine* line, const BArray<BRect>& rects);
    void reverseAllStatusOfView(TqDC* dc);
    // 34 on the start handle, 35 on the end handle, else 0.
    int isMarkDetailArea(const BPoint& point) const;
    // Where a selection's handle is drawn on screen for its end at (line, column): the start's
    // above the line's top, the end's below its foot; far off screen for a line not laid out.
    BPoint selectionHandlePoint(const CLine* line, int column, bool start) const;
    bool isLineMarkArea(const CPage* page, const CFrame* frame, const BPoint& point) const;
    void scrolltoStartofMark(int32_t x, int32_t y);
    void ClearMarkTable(TqDC* dc);
    void setSTableMode(TqDC* dc);
    // Selected tables whose anchors stand in a run of one table's pieces leave the frame
    // selection (a status 4 caret becomes 0); whether any left.
    int deselectAnchoredTableFromSEL();
    int GetMarkingString(uint16_t* buffer, int size);
    int getCaretAfterString(uint16_t* buffer, int n);
    int getCaretBeforeString(uint16_t* buffer, int n);
    int getSeparateMarkString(BString& word);
    int getHyperMarkString(BString& text);
    static void chkHyperLinkString(BString& target);
    // A hyperlink of the display text to the target (completed by chkHyperLinkString) put at
    // the caret in place of the selection, as one undo step (hyperlink_edit.cpp); beside a
    // link's mark, that link takes the texts instead. 1 done, 0 without display text, caret or
    // memory.
    int OnHyperLink(const BString& display, const BString& target, const BString& tooltip);

    // ---- scrolling, zoom, pans and the slide show (view_scroll.cpp): the engine's scroll
    // origin (twips) follows the painter's pixel offset.
    void setScrOrg(int32_t x, int32_t y);
    void setScrOrgDx(int32_t x);
    void setScrOrgDy(int32_t y);
    // The screen offset and scroll origin from the painter's offset in pixels.
    void setScrOffset(int32_t px, int32_t py);
    void settingOrigin(int32_t x, int32_t y);
    // A point within 12 pixels of the screen edge moves the painter's offset by a step; 1
    // when the view moved.
    int defaultScrolling(CEditorPainter* painter, const BPoint& point, int32_t sx, int32_t sy);
    void checkCaretPosition(CLine* line, int position, int key, int centre);
    // Footnote n counted among the footnotes referenced on its reference's page (n itself
    // when no reference of it is laid out).
    int getFootnoteNumOfPage(int n);
    // The page's footnotes and body laid out again from the page's first body line, after an
    // edit in note n.
    void callRearrangeFnote(CPage* page, int n);
    void adjustScreenPosition(CEditorPainter* painter);
    int fitPageScreenPos(CEditorPainter* painter, int pageNum);
    int centeringCurrentPage();
    // After the painter's zoom changed: around a point on screen (null or (-1, -1): the
    // selection, the caret or the screen's centre), or around the selection or caret.
    void zoomInOut(CEditorPainter* painter, const BPoint* point);
    void zoomInOut(CEditorPainter* painter);
    void setZoomFactor(int32_t zoom, int resetCache);
    // dx and dy in pixels toward the document's end; 1 when a pan ran.
    int doPanning(CEditorPainter* painter, int32_t dx, int32_t dy, int flick);
    void setFlickScrollTimer(int32_t vx, int32_t vy);
    // One timer step: the pan, then each velocity decays (by 20 from 40 up, else by 2, 1 to
    // 0) or stops at the work area's edge.
    void setFlickScrollChange(CEditorPainter* painter, int32_t elapsed);
    int killFlickScrollTimer(CEditorPainter* painter, int fromPress, int unused);
    static int32_t getElapsedTime();
    int getScrollInfo(int32_t& width, int32_t& height, int& over);
    int isOverWidthObjectOnScreen();
    int isOutsideObject();
    int validateScreen(CEditorPainter* painter, int render);
    // Slide documents: the painter asked to rebuild its page images when memory runs short
    // or a page near the current one is missing.
    void checkCacheData(CEditorPainter* painter);
    void setAvailableMovePageType();
    // 1 when the slide editor's page edges were drawn.
    int updateCurrentPageEdge(TqDC* dc, CPage* page, int pageNum);
    // Web layout: the caret to the first line at the view's top; the view to the caret line.
    int SetCaretToStartPos();
    int SetScrOrgToStartPos(CEditorPainter* painter);
    // After a zoom change: the caret brought back into view.
    void SetOffsetZoom(CEditorPainter* painter, CLine* line, int position);
    int startSlideShow(CEditorPainter* painter, int pageNum);
    int endSlideShow(CEditorPainter* painter);

    // ---- new drawing objects (create_objects.cpp, create_gestures.cpp). The makers take
    // page points (twips) and give a frame on the page with the document's default
    // attributes, neither positioned nor selected; null without a page or when memory is
    // short (nothing is left behind). Edit modes 2 to 13 name what a pen drag makes.
    CFrame* makeLineItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults);
    CFrame* makeBoxItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults, int minimumSize);
    CFrame* makeRoundRectItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults);
    CFrame* makeEllipseItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults);
    CFrame* makeArcItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults);
    // Start point, centre and end point; exactly three.
    CFrame* makePieItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults);
    // With `curve` and three points or more, a Bezier chain of 3n - 2 points through them.
    CFrame* makePolygonItem(CPage* page, BPointArray& points, int closed, int curve, CGrapAttDefault& defaults);
    // A text box (kind 3) carrying the preset shape spanned by points 0 and 1, kept on the
    // paper; null when the shape cannot be made (create_presets.cpp).
    CFrame* makeTemplateItem(CPage* page, BPointArray& points, CGrapAttDefault& defaults, int presetType);
    // A free table of the table engine's new-table rows and columns, floating in the
    // rectangle, current with the caret in its first cell (create_tables.cpp); null without
    // a size or when memory is short (nothing left behind).
    CFrame* eventCreateTable(CPage* page, BRect rect);
    // The new table floating on its page with its borders, fitted and recorded: 1, or 0.
    int placeTable(CPage* page, CFrame* frame, CBTable* table);
    // A picture placed (create_pictures.cpp): in a rectangle, at a size (width, height) or
    // at its natural size; at the caret or a pending drop position in the text (`validate`:
    // kept out of field marks), fitted to the frame holding the line, else floating on the
    // current page, centred in what the view shows, and selected. One undo step; 0, the
    // frame still the caller's and out of the document, when it could not be placed.
    int placeImage(CImageObject* image, const BRect* rect, const BPoint* unused, const BPoint* size, int validate,
                   int32_t listPosition, int keepRect);
    // A frame of kind 22 for a web page's element the document does not model, from (0, 0)
    // at width x 15 by height x 15 twips (-9999 kept: size unknown), the element's tag,
    // attributes (copied) and content (create_html_objects.cpp); null when memory is short.
    CFrame* makeExtHTMLObjItem(CPage* page, const char* tagName, int32_t width, int32_t height, int attributeCount,
                               const char* const* names, const char* const* values, const char* content, int flags);
    // The text insets a new text box starts with: left and right, top and bottom.
    static constexpr int32_t kTextBoxSideInset = 141;
    static constexpr int32_t kTextBoxEndInset = 73;
    // Text boxes (create_text_boxes.cpp), the page's first line laid out: floating, with the
    // insets of a text box; or anchored before the line's paragraph end. Null when the box
    // cannot be made or placed.
    CFrame* eventCreateSTEXT(CPage* page, BRect rect, int autoHeight, int autoWidth, int32_t listPosition);
    CFrame* eventCreateSTEXT_ToLine(CPage* page, BRect rect, int autoHeight, int autoWidth, CLine* line, int anchorKind,
                                    int32_t listPosition);
    // The frame floats on its page: put in the document's (or the masters') frame list at
    // the list position (-99999 the end) and given its anchor.
    void setPositionOfFrame(CPage* page, CFrame* frame, int anchorKind, int positionKind, int32_t listPosition);
    // The frame anchored in the line (create_anchoring.cpp): its anchor character inserted
    // and the frame appended to the body frame list (`listPosition` -99999 the end); 1, or
    // 0 with nothing changed. Before the line's paragraph end, in the look of that end (or
    // with anchor kind 0 of the line's start), the line laid out again:
    int setPositionOfFrameToLine(CPage* page, CLine* line, CFrame* frame, int anchorKind, int positionKind,
                                 int32_t listPosition);
    // At the index (clamped to the line), in the look of the character before it, in line:
    int anchorOneFrame(CLine* line, int index, CFrame* frame, int unused, int32_t listPosition);
    // At the index (clamped), attribute 0, in line:
    static int insertAnchorFrame(FennikDoc* doc, CLine* line, int index, CFrame* frame);
    // Pen operation 9: press, drags and releases in a drawing edit mode; 1 when handled
    // (the release: when an object was made).
    int eventCreateObjectForPressed(TqDC* dc, CMouse& mouse);
    int eventCreateObjectForDragged(TqDC* dc, CMouse& mouse);
    int eventCreateBoxTypeForDragged(TqDC* dc, CMouse& mouse);
    int eventCreatePolyTypeForDragged(TqDC* dc, CMouse& mouse);
    int eventCreateFreeDrawForDragged(TqDC* dc, CMouse& mouse);
    int eventCreateObjectForReleased(TqDC* dc, CMouse& mouse);
    // 1 in the modes that take one point a tap (polygons, curves, pies).
    int creationTakesTaps() const;
    // A default-sized object of the creation code at a screen point (its top-left), or
    // centred in the visible part of the current page; 1 when one was made.
    int directCreateObject(int code, int32_t parameter, const BPoint* point);

    // ---- resizing and rotating objects (resize_gestures.cpp, resize_geometry.cpp,
    // resize_apply.cpp, rotate_apply.cpp). Handle codes 2 to 9 (sides left, right, top,
    // bottom; corners top-left, top-right, bottom-right, bottom-left); an origin code names
    // the side or corner that stays fixed. Pen operation 7 resizes, 18 rotates; each event
    // returns 1 when it handled the pen.
    static constexpr int32_t kResizingPenOp = 7;
    static constexpr int32_t kRotatingPenOp = 18;
    int eventResizeObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    int eventDuringResizeObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    int eventRotateObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    int eventDuringRotateObject(CEditorPainter* painter, TqDC* dc, CMouse& mouse);
    // The outline of a frame of that kind by exclusive or, turned by the angle (none for a
    // line), reported to the user interface; drawing it again erases it.
    void drawGuideLine(TqDC* dc, int frameKind, int32_t left, int32_t top, int32_t right, int32_t bottom,
                       int32_t angle);
    void drawResizingObject(TqDC* dc, const BRect& rect);
    void hideResizingObject(TqDC* dc);
    void drawRotatingObject(TqDC* dc, int32_t angle);
    void hideRotatingObject(TqDC* dc);
    // The fixed point of an origin code on the frame's rectangle, and the corner opposite it.
    static void getResizeOrigin(int origin, const CFrame* frame, BPoint& point);
    static void getResizeTarget(int origin, const CFrame* frame, BPoint& point);
    // A picture's corner drag kept to its proportions about the origin (pixels).
    static void chkSameRatioKey(int origin, int32_t referenceX, int32_t referenceY, BPoint& point);
    // The rectangle a resize to the pen point (page twips) gives, the page limit applied; the
    // point becomes the new rectangle's bottom-right corner turned with the frame.
    BRect decideResizingObject(CFrame* frame, int32_t& x, int32_t& y, int origin);
    // Width and height along the frame's own axes from the fixed side or corner to the pen;
    // negative across the fixed side.
    static void getResizingObjectSize(const CFrame* frame, const BPoint& pen, int origin, int32_t& width,
                                      int32_t& height);
    static void decideResizingOrigin(const CFrame* frame, const BPoint& pen, int origin, int32_t& width,
                                     int32_t& height);
    // The unturned rectangle of that size whose fixed point, turned, stays where it was.
    static BRect align2Target(const CFrame* frame, int origin, int32_t width, int32_t height);
    // Bit 0: the width passes the limit (paper or cell) by more than 50 twips, bit 1 the
    // height; both when only the full size passes it.
    int detectPageCollision(CPage* page, const BRect& rect, int32_t rotation, int origin, int32_t width,
                            int32_t height);
    // The clockwise angle from 12 o'clock of the pen (pixels) about the frame's centre, or
    // the current one when that turn would leave the paper or cell.
    int32_t decideRotatingObject(CFrame* frame, int32_t x, int32_t y);
    // 1 when the rectangle (pixels) turned by the angle about its centre leaves the limit.
    int decideRotatingObject4PageCollision(CPage* page, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                           int32_t angle);
    // The selection resized toward the pen point (pixels) from the stored origin, as undo
    // entry 2009 with `recordUndo`.
    void resizeObject(CEditorPainter* painter, CFrame* frame, int32_t x, int32_t y, int unused, int recordUndo);
    // Scales, or raw offsets (pixels) where an extent is 0; line mode 1 mirrors, 2 flips a
    // line; with `clamp` the frames are kept on the paper. 0 when a frame refused its size.
    int resizeSelectedFrame(CPage* page, CFrameSet* selection, double sx, double sy, int32_t extentX, int32_t extentY,
                            int lineMode, int clamp);
    // 0 (nothing changed) when the group would be 9 twips or less either way.
    int resizeGroupItem(CPage* page, CFrame* group, int origin, double sx, double sy, int32_t originX, int32_t originY,
                        int32_t extentX, int32_t extentY, int clamp);
    // The bounding rectangle of the members, rounded to whole pixels.
    void setGroupFrameCoord(CFrameList* members, BRect& rect);
    void rotateObject(CEditorPainter* painter, TqDC* dc, int unused1, int unused2, int unused3, int recordUndo);
    void rotateSelectedFrames(CPage* page, CFrameSet* selection, int32_t angle);
    void rotateGroupFrame(CPage* page, CFrame* group, int32_t cx, int32_t cy, int32_t angle);
    // The table cell whose text holds the operation's frame's anchor, or null.
    CFrame* objCell = nullptr;

    // ---- pen and keys (pen_input.cpp, pen_detect.cpp, key_input.cpp) ----
    int OnLButtonDown(CEditorPainter* painter, TqDC* dc, int16_t handle, int16_t flags, int16_t x, int16_t y);
    int OnMouseMove(CEditorPainter* painter, TqDC* dc, int16_t flags, int16_t x, int16_t y);
    int OnLButtonUp(CEditorPainter* painter, TqDC* dc, int16_t flags, int16_t x, int16_t y);
    int OnMouseDBClk(CEditorPainter* painter, TqDC* dc, int16_t flags, int16_t x, int16_t y);
    int OnButtonLongPress(CEditorPainter* painter, TqDC* dc, int16_t flags, int16_t x, int16_t y);
    int OnButtonLongRelease(CEditorPainter* painter, TqDC* dc, int16_t flags);
    void doLongPress(CEditorPainter* painter, int16_t x, int16_t y);
    int OnLButtonCancel();
    // The text pen procedure driven by encoded pen events (CMouse::Event).
    int mouseProcTextEdit(CEditorPainter* painter, TqDC* dc, uint8_t event, const BPoint& point, int fieldActivation);
    // The press's hit code in the record; 1 when something was hit.
    int detectFunc(CMouse& mouse, int16_t handle);
    int detectInTable(CMouse& mouse);
    // A key by the caret mode; a selection it turns into a plain caret sets
    // `selectionDropped`.
    int processOnKeyDown(CEditorPainter* painter, TqDC* dc, int key, int repeat, int data, uint8_t shift,
                         uint8_t control);
    int edKeyDownProc(CEditorPainter* painter, int key, int repeat, int data);
    int processKeyDownScroll(int key, int repeat, int data);
    int processOnChar(CEditorPainter* painter, uint16_t character, int repeat, int data);
    // The object under edit for the user interface; (-1, -1, -1, -1, -1, 0) for none.
    void SetEditingContext(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t angle, uint8_t active);

    struct EditingContext {
        int32_t left, top, right, bottom, angle;
        uint8_t active;
        int32_t flags;
    };
    static constexpr int32_t kMaxZoom = 400;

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
    // The caret into the object anchored at (line, index) (a table's first cell, a text
    // frame's first line), or out of the object the line ends, just after its anchor; 1 when
    // it moved.
    int moveCaretToNextObj(CLine* line, int index, int unused);
    // Delete: the selection, or `count` characters after a plain caret.
    int processOnEditClear(void* view, int count);
    int OnEditClear(void* view) { return processOnEditClear(view, 0); }
    // Undo and redo of the user: a failure clears the history.
    // The clipboard (cmd_clipboard.cpp): a record of the selection (null when there is
    // nothing to copy), copied or cut into the application clipboard, and pasted: `data`
    // null pastes the clipboard, else type 0 is UTF-16 text of `length` units.
    CDataTransfer* getDataXferData();
    int OnEditCopy();
    int OnEditCut(void* view);
    int OnEditPaste(void* view, const uint16_t* data, int type, int length);
    // The first selected frame's picture written into the platform's clipboard folder at its
    // size at 100 % (clipboard_image.cpp); 1 and the file's path, or 0 with no file left.
    int copyImageToClipboard(BString& path);
    // Dragging text (drag_drop.cpp): whether a drop at (targetLine, drop) may take the
    // selection [start in startLine, end in endLine] (with `edge`, a drop at either end may),
    // and whether a press at the screen point starts a drag of the selection.
    int isAvialableDragDrop(CLine* startLine, CLine* endLine, int start, int end, CLine* dropLine, int drop, int edge);
    int isDragAndDropArea(CFrame* frame, const BPoint& point);
    // Moving by drag (drag_drop_moves.cpp). The selection (text) or the inline object at
    // the caret cut into a new drag record, null when there is nothing to move or memory
    // fails (nothing then changed); `getDragDropText` builds the same record without
    // cutting. `pasteCharSet` puts a drag record in at the drop (the engine's drop line and
    // position) and fills the move's undo record (a new one stored as 2057 when `dragRecord`
    // is null); `procDragDrop` performs the drop the drop caret shows. 1 when moved.
    CDataTransfer* getDragDropText();
    CDataTransfer* moveCharSet();
    int pasteCharSet(CDataTransfer* record, int textFlag, int copyFlag, CUndoDragDropPos* dragRecord);
    int procDragDrop(TqDC* dc, uint32_t unused, int textFlag, CUndoDragDropPos* dragRecord);
    // The drop caret (drag_drop_caret.cpp): drawn by exclusive or, so drawing it twice at
    // the same place takes it away.
    void showDragDropCaret(TqDC* dc, const BPoint& point);
    void hideDragDropCaret(TqDC* dc);
    void drawDragDropCaret(TqDC* dc, CLine* line, int position);
    int OnUndo(void* view);
    int OnRedo(void* view);
    // Undo of the newest attribute changes only, their records dropped.
    int OnUndoEx(void* view);

    // ---- character and paragraph formatting (cmd_format_font.cpp, cmd_format_para.cpp):
    // a dialog's masked values applied with undo. Step 0 sets, 1 grows, 2 shrinks. 1 when
    // applied, 0 when refused.
    int doTypeSpecNew(const CDlgSetFont* dialog, int step, int recordUndo);
    int doTypeSpecMarkingText(const CTextAtt& att, uint32_t mask, int step, int recordUndo);
    int doTypeSpecFrameSet(const CTextAtt& att, uint32_t mask, int step, int recordUndo);
    // The dialog from the caret's typing attribute (else the document's default); with
    // `computeMask` the mask keeps only the values uniform over the selection.
    int makeCharApplyData(CDlgSetFont& dialog, int computeMask);
    // Kind 1 both sizes, 2 the second size, any other both (size 0 stands for 200).
    int setFSize(int32_t size, int kind, int step);
    int getParaAttIDNew(const CDlgSetupPara& dialog, int paraId, int step);
    int doParagraphNew(const CDlgSetupPara* dialog, int unused, int step);
    int doParagraphMarkingText(const CDlgSetupPara& dialog, int step);
    int makeParaApplyData(CDlgSetupPara& dialog, int computeMask);
    // The mask keeps the values equal over the selected paragraphs; -1 when none remains.
    int doParaCheckMarkingText(CDlgSetupPara& dialog);
    // The dialog's mask loses the values that differ from `att`; 1 when any remains, else -1.
    static int compareParaField(CDlgSetupPara& dialog, const CParaAtt& att);
    // 1 when indents, line spacing, spaces, the 16-bit value and direction are equal, else -1.
    static int compareParaField(const CParaAtt& a, const CParaAtt& b);
    // The paragraph command of the user interface; alignment -1 keeps it. 1 when applied.
    int onSetParaAtt(int alignment, int32_t left, int32_t right, int32_t first, int lineKind, double lineValue,
                     int32_t before, int32_t after, int rtl);
    int openLineSpace(int percent, int step);
    int openTextAlignment(int alignment);
    // Selected frames and marked cells (cmd_format_frames.cpp): a selected table stands for
    // its cells. The paragraph dialog on every line of the targets' texts, one undo group.
    int doParagraphFrameSet(const CDlgSetupPara& dialog, int step);
    // The paragraph that anchors an inline picture takes the dialog as one paragraph.
    int doParagraphImageFrame(CFrame* frame, const CDlgSetupPara& dialog, int step);
    // As doParaCheckMarkingText over every line of the targets' texts.
    int doParaCheckFrameSet(CDlgSetupPara& dialog);
    // 1 when a selected frame makes text run around it.
    int checkRunAround() const;
    // The alignment command: 0 when refused (a locked marked cell, a protected frame at the
    // caret); else the caret line's character count, or 1 without a caret.
    int OnSetParaAlign(int alignment);
    // Vertical alignment 0 to 2 of the marked cells, the selected text frames or the caret's
    // frame, with undo (none when nothing changes). 1 when there was a target, else 0.
    int doContentAlign(int alignment);
    // The HTML reader's settings (cmd_format_lines.cpp), without undo or layout: the lines
    // changed are left dirty. 1 when something changed (or, for the paragraph forms, was
    // set), 0 otherwise.
    // A value of 0 or below is a percentage, above 0 a fixed spacing.
    int setLineSpaceOfCurLine(double value, int previous);
    int setAlignmentOfCurLine(int alignment);
    int doSimpleSetParaID(int paraId, CLine* line);
    int doSimpleParagraphNew(const CDlgSetupPara& dialog, CLine* line);
    // A paragraph leaving its list: no bullet, no first-line indent, the given depth.
    int recoverParaAttr(CLine* line, int depth);
    // A style at a bare caret: the typing attribute takes its text values, the paragraph its
    // paragraph values; by index the paragraph also takes the style's id.
    int SetStyleItemStyle(const CStyleAtt* style);
    int setSimpleStyleSheet(int index);

    // ---- lists, bookmarks and notes (cmd_bullets.cpp, cmd_outline.cpp, cmd_bullet_depth.cpp,
    // cmd_bookmarks.cpp, cmd_notes.cpp). A bullet or number is a run of bullet entries at
    // the paragraph's front (after its bookmark marks) and a separator; 1 when applied.
    // Bullet type -1 removes the bullets; 0 reapplies the last used, 1 to 5 pick one.
    int OnInsertBullet(int type);
    int insertBullet(int type);
    // The definition to the caret's paragraph or the selected ones; `continuing` keeps
    // the indents and takes the previous paragraph's mark look.
    int insertBullet(const CBullet* bullet, int continuing);
    int OnInsertOutline(int type, int restart);
    int insertOutline(int type, int startValue);
    int insertOutline(const CBullet* bullet, int startValue, int continuing, int recordUndo);
    int deleteBullet();
    int deleteOutline();
    // The marks of the line's paragraph taken out; the number of entries removed.
    int deleteCurBullet(CLine* line);
    // The paragraph takes the definition's indents at `depth`, its bullet reference and
    // depth; 0 for a depth above 8 or when the definition cannot be stored.
    int convertParaAttr(CLine* line, const CBullet* bullet, int depth);
    // The hanging indent that clears the first `count` entries (at least 400 twips).
    int setIndentUsingSpaceBullet(CLine* line, int count);
    // The outline paragraphs after the line's renumbered; the last one changed (the line
    // when none).
    CLine* autoUpdateOutline(CLine* line);
    // The number text of the line's paragraph into `out` (kOutlineUnits units and a 0); the
    // units written, 0 when its number is 0.
    static constexpr int kOutlineUnits = 256;
    int makeOutlineString(CLine* line, const CBullet* bullet, int startValue, uint16_t* out, int withFront,
                          int withBack);
    int getOutlineOrder(CLine* line, int level, int ownDepth);
    // The list depth of the caret's or the selected paragraphs one level deeper / shallower
    // (outline numbers renumbered, else the left indent by 340 twips). `ids` is not read.
    int increaseBulletDepth(int indentOnly, int recordUndo, int redraw, const BArray<uint16_t>* ids);
    int decreaseBulletDepth(int indentOnly, int recordUndo, int redraw, const BArray<uint16_t>* ids);
    // Type 0 bullets (kind the definition's) or 1 outlines (kind 1 to 5), -1 none.
    int GetBulletType(int& type, int& kind);
    bool isOutline();
    CBullet* getCurrentBullet(int& depth);
    // Bookmarks by name: action 0 puts one in at the caret, 1 goes to it, 2 deletes it.
    static constexpr int kBookmarkNameUnits = 40;
    int OnBookMark(CEditorPainter* painter, int action, const BString& name);
    int InsertBookMark(const BString& name);
    int MoveBookMark(CEditorPainter* painter, const BString& name);
    int DeleteBookMark(const BString& name);
    // A note reference (kind 1 footnote, 4 endnote) or a note's text (2, 8) numbered `number`:
    // its line and index; 1 when found.
    int findNotesWithNum(int kind, int number, CLine*& line, int& index);
    // Grown to cover every floating frame of the document.
    void getEndDyOfAnchoredFrame(int32_t& right, int32_t& bottom);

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
    // The pen record of the gesture under way.
    CMouse mouse;
    EditingContext editingContext{-1, -1, -1, -1, -1, 0, 0};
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
    // Set when a key turned a selection into a plain caret: its highlight is still on the
    // screen, so the caller draws the page again. The caller clears it before the key.
    uint8_t selectionDropped = 0;
    uint8_t wordMarking = 0;
    CLine* dropLine = nullptr;
    int32_t dropPos = 0;
    int32_t dropBidiPos = -1;
    uint8_t dropCaretShown = 0;
    // Set while the undo of a drag move replays it: the drop needs no drop caret then.
    uint8_t dragDropReplay = 0;
    CLocation location;
    uint8_t textDrawFlags[2] = {};
    CField* drawField = nullptr;
    // Drawing state 15: a bitmap of its own or a thumbnail, where every area counts as
    // invalid and nothing of the editing view (guides, prompts, slide frames) is drawn.
    static constexpr uint8_t kOffscreenDrawing = 15;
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
    // The painter's offset when the text pen procedure saw its press.
    BPoint pressOffset{0, 0};
    CLine* wordLine = nullptr;
    int32_t wordStart = 0;
    int32_t wordEnd = 0;
    int32_t keyMoveDx = 0;
    int32_t keyMoveDy = 0;
    // An anchored frame's drag (pen operation 8) left its press point.
    uint8_t anchorMoved = 0;
    // The last drawing mode chosen, 0 before any.
    static int16_t nOldMode;

    // Pointers the engine keeps to a frame about to go move to its replacement.
    void forgetFrame(const CFrame* gone, CFrame* replacement);

private:
    int keyDownByMode(CEditorPainter* painter, TqDC* dc, int key, int repeat, int data, uint8_t shift, uint8_t control);
    void followScrollOrigin(CEditorPainter* painter);
    static int32_t TqMulDivPixels(int32_t twips, int32_t dpi, int32_t atZoom);
    int32_t slideShowZoom(int32_t slideWidth, int32_t slideHeight) const;
    void drawPageEdges(TqDC* dc);
    bool penIgnored() const;
    void refreshCurrentPage(CEditorPainter* painter, CPage* page, bool setRedraw);
    // A press on this frame edits it in place (text mode when text); otherwise it pans.
    bool editsInPlace(const CMouse& mouse);
    // A handle drag's pen point taken to the selection end it holds (lifted onto the line).
    void dragHandleTo(CEditorPainter* painter, TqDC* dc, const BPoint& pen);
    void endHandleDrag(const BPoint& at, int16_t flags);
    void endPanning(CEditorPainter* painter, const BPoint& at, bool pageChanged);
    void tapTextFrame(const BPoint& at);
    // The caret's line top on screen at the screen offset (0, 0).
    BPoint caretScreenPoint();
    void keepCaretOnScreen(CEditorPainter* painter, const BPoint& before);
    bool detectSelectionHandle(CMouse& mouse, int16_t handle);
    bool isOnText(CFrame* frame, const BPoint& screenPoint);
    int classifyTextHit(CMouse& mouse);
    // The caret (with `status`) at the text place under a screen point; 0 without one.
    int moveCaretToPoint(CFrame* frame, const BPoint& point, int status);
    bool inMarkingWorkArea(const BPoint& point) const;
    // The caret's frame follows the pen across columns and pages.
    void followPenFrame(const BPoint& point);
    void markLinePart(TqDC* dc, CLine* line, int from, int to, int realFrom, int realTo);
    // The difference between the painted end and the moving end inverted; the painted end
    // becomes the moving end.
    void repaintToMovingEnd(TqDC* dc);
    // The ends put in text order, the anchor first.
    void orderSelection();
    // The selection's ends in text order, and whether that put the moving end first.
    struct OrderedEnds {
        CLine* firstLine;
        int firstColumn;
        int firstReal;
        CLine* lastLine;
        int lastColumn;
        int lastReal;
        bool swapped;
    };
    OrderedEnds orderedEnds() const;
    // The caret's whole selection inverted on screen.
    void reverseSelection(TqDC* dc);
    // The buffer cleared for n + 1 units; whether a caret stands on a line to read from.
    bool startCaretString(uint16_t* buffer, int n) const;
    bool hasSelectionEnds() const;
    static bool IsHidden(const CFrame* frame);
    static bool IsBehindText(const CFrame* frame);
    // The laid-out line of the frame at the point's height (dirty lines laid out first).
    CLine* LineAt(CFrame* frame, const BPoint& screenPoint);
    int32_t BottomOf(const CLine* line) const;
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
    // The frame of a drawing kind holding the object (taken over, freed on failure).
    CFrame* newDrawingFrame(CPage* page, int type, CDrawObj* object, const BRect& rect);
    CGrapAttDefault& defaultAtts() const;
    // Points 0 and 1 spanned and normalised, a slide's tap made an inch square, and with
    // `minimumSize` at least 50 twips each way.
    BRect creationRect(const BPointArray& points, int minimumSize) const;
    CFrame* makeRoundedItem(CPage* page, BPointArray& points, int32_t rounding, int minimumSize);
    static int curveChain(const BPointArray& points, BPointArray& chain);
    int creationReleaseFinishes(TqDC* dc, CMouse& mouse);
    CFrame* makeCreatedObject(CPage* page, CMouse& mouse);
    // Floating, in its list and selected; 0, the frame deleted, when that was refused.
    int placeCreatedFrame(CPage* page, CFrame* frame);
    // The creation of the placed frame recorded (2043) unless undo is off: 0 when refused.
    int recordCreation(CFrame* frame);
    // The page a direct creation targets and its screen point; null when none is shown.
    CPage* directCreationPage(const BPoint* point, BPoint& at);
    CFrame* makeDirectObject(int code, int32_t parameter, CPage* page, const BRect& rect);
    // The made frame placed, selected and recorded, the engine in object selection mode; a
    // text box (already placed by its maker) recorded with the caret in it. 0, the frame
    // deleted, when that was refused.
    int finishCreation(CPage* page, CFrame* frame, bool textBox);
    // Where a picture goes in the text (a selection deleted first); false without a place.
    bool pictureTextPosition(CLocation& at);
    void fitPictureToHolder(CImageObject* image, CFrame* holder, const BRect* rect, const BPoint* size, int keepRect);
    int placeImageInText(CImageObject* image, const BRect* rect, const BPoint* size, int validate, int32_t listPosition,
                         int keepRect);
    int placeImageOnPage(CImageObject* image, const BRect* rect, const BPoint* size);
    int ensureCaret();
    void insertWideText(const uint16_t* text, int count, int recordUndo, int arrange);
    int insertLines(CLineList* lines, int recordUndo, int arrange, int arrangeMode);
    int finishInsertion(const CLocation& end, int arrange);
    // A link's entries put in at the caret, recorded for undo, the caret after them; and the
    // text of the link beside the caret replaced by the display text (hyperlink_edit.cpp).
    int insertLinkEntries(const std::vector<CCharSet>& entries);
    int relayLinkText(const BString& display);
    int runHistoryStep(void* view, bool undo, bool attributesOnly);
    int applyToCaret(const CTextAtt& att, uint32_t mask, int step, int recordUndo);
};
