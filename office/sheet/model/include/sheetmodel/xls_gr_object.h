// Drawing objects over a worksheet: what every shape, picture, chart and control shares
// (identity, anchor, line and fill, text, flips, children of a group), the sheet's ordered
// list of them (the first at the back), its iterator, and the anchors that tie an object to
// the cells of its corners.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "sheetmodel/xls_cell.h"
#include "sheetmodel/xls_obj.h"
#include "sheetmodel/xls_pen.h"
#include "sheetmodel/xls_trange.h"

class xlsBook;
class xlsCalcFormula;
class xlsCalcFormulaContainer;
class xlsGRObjectHost;
class xlsPainter;
class xlsRgn;
class xlsSheet;
class xlsSheetPainter;
class xlsWndDC;

// An anchor: the cells of the top-left and bottom-right corners with offsets inside them,
// in 1/256 of the row height and 1/1024 of the column width (twips when the object's
// offsets are absolute).
class xlsPosRange : public xlsTRange {
public:
    xlsPosRange() : xlsTRange(0, 0) {}

    // A packed edge: the cell in the high 16 bits, the offset in the low 16.
    int32_t getTopAsInt() const { return Pack(getRow1(), m_top); }
    int32_t getLeftAsInt() const { return Pack(getCol1(), m_left); }
    int32_t getBottomAsInt() const { return Pack(getRow2(), m_bottom); }
    int32_t getRightAsInt() const { return Pack(getCol2(), m_right); }
    void setTopFromInt(int32_t edge);
    void setLeftFromInt(int32_t edge);
    void setBottomFromInt(int32_t edge);
    void setRightFromInt(int32_t edge);
    // Moves every edge by packed amounts.
    void offsetFromInts(int32_t rows, int32_t cols);
    void copyToRect(int32_t* edges) const;
    void copyFromRect(const int32_t* edges);

    uint16_t m_top = 0;
    uint16_t m_left = 0;
    uint16_t m_bottom = 0;
    uint16_t m_right = 0;

private:
    static int32_t Pack(int32_t cell, uint16_t offset)
    {
        return static_cast<int32_t>(static_cast<uint32_t>(cell) << 16 | offset);
    }
};

// Fractional column and row coordinates of an object's corners.
class xlsGRObjectPos {
public:
    virtual ~xlsGRObjectPos() = default;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// A size in twips.
struct ShapeSize_Xls {
    int32_t width = 0;
    int32_t height = 0;
};

// What a group's layout keeps of an object (twips, degrees): its size, turn, scales and
// place, written back into the frame when the layout ends.
struct xlsGroupInfo {
    ShapeSize_Xls size;
    int32_t rotation = 0;
    int32_t scaleX = 100;
    int32_t scaleY = 100;
    int32_t savedExtraRotation = 0;
    BPoint pos{0, 0};
    int32_t centreX = 0;
    int32_t centreY = 0;
};

class xlsGRObject : public xlsBaseObj {
public:
    enum Type : int {
        kLine = 1,
        kRectangle = 2,
        kOval = 3,
        kArc = 4,
        kChart = 5,
        kTextBox = 6,
        kButton = 7,
        kPicture = 8,
        kPolygon = 9,
        kCheckBox = 11,
        kOwnControl = 101
    };

    xlsGRObject(xlsSheet* sheet, int type);
    ~xlsGRObject() override;
    const char* className() const override { return "xlsGRObject"; }

    using xlsBaseObj::clone;
    using xlsBaseObj::copy;
    virtual void init();
    // A copy of the object made in the sheet. A subclass clones itself or answers null: a
    // plain object in its place would lose what the subclass holds.
    virtual xlsGRObject* clone(xlsSheet* sheet, xlsCopyInfo* info) const;
    // Only between objects of one type; otherwise nothing is copied.
    virtual void copy(const xlsGRObject* other);
    void copy(const xlsObj* other, xlsCopyInfo* info) override;
    virtual int getID() const { return m_id; }
    virtual BString getName() const { return m_name; }
    virtual int getType() const { return m_type; }
    virtual BString getText() const { return m_text; }
    // The next object of the list that is not deleted.
    virtual xlsGRObject* getNextObject() const;
    // Draws the object into the painter's device rectangle; false for objects that leave
    // it to the painter's own frame.
    virtual bool paintOnSheet(xlsSheetPainter* /*painter*/, BRect& /*rect*/, BRect& /*clip*/) { return false; }
    // The widths (left, top, right, bottom, device pixels) the drawing reaches past its
    // frame, which a move or resize repaints with it: none here.
    virtual void getExtraClipRect(xlsWndDC& /*dc*/, BRect& rect) { rect = BRect(0, 0, 0, 0); }
    // getExtraClipRect for a frame of width x height.
    virtual BRect getExtraRect(xlsWndDC& dc, int width, int height);
    // The part of the sheet (device pixels) the drawing of the frame can touch: the frame
    // grown by kHitTolerance on every side here.
    virtual void getVisibleRect(xlsPainter* painter, BRect& frame, BRect& out);

    // The formulas the object holds (a chart's series), which the reference fix-up walks;
    // none here. The container is the caller's; null past the count.
    virtual int getFormulaCount() const { return 0; }
    virtual const xlsCalcFormula* getFormula(int /*n*/) const { return nullptr; }
    virtual std::unique_ptr<xlsCalcFormulaContainer> getFormulaContainer(int n);

    // The object of a BIFF5 object type, null for a type that has none.
    static xlsGRObject* createObject95(int type, xlsSheet* sheet);
    // A drawing shape of the OfficeArt shape type (20 line, 3 ellipse, 202 text box, 75
    // picture; any other a rectangle-like shape keeping its type).
    static xlsGRObject* createObject97(int shapeType, xlsSheet* sheet);
    // The classes that draw what they hold (a chart its chart, a picture its bytes) live
    // above the model: the library that has them registers a maker, which `xlsSheet::createObj`
    // asks first. It answers null for a type it has no class of (the model's own then).
    using ObjectMaker = xlsGRObject* (*)(int type, xlsSheet* sheet);
    static void setObjectMaker(ObjectMaker maker);
    static ObjectMaker getObjectMaker();
    static bool isValidObjectType(int type);
    static bool isControl(int type);
    // A connector's start and end in the unit square; its flips decide which corner each is
    // on screen.
    static void getConnectorPoint(BPoint& start, BPoint& end);
    // Whether a binary workbook's drawing records hold the object: a group's frame, charts
    // and controls have none here (a group's members are objects of the sheet and go alone).
    virtual bool isExcelCompatible() const { return !isGroup() && getType() != kChart && !isControl(getType()); }
    // The OfficeArt shape flags of a flip code.
    static int getQuadrantFlags(int flipCode);
    // The text flags of the file: horizontal code in the low 4 bits, vertical in the next 4.
    void setTextAlign(int flags);
    // The alignment word as the painter reads it: horizontal code (1 left, 2 centre, 3
    // right, 5 justified) in the low 4 bits, vertical (0 top, 0x10 middle, 0x20 bottom) in
    // the next 4; a DrawingML reader's codes are these already.
    void setTextAlignWord(int word) { m_textAlign = word; }
    // The margins between the frame and its text, twips.
    const BRect& getTextInsets() const { return m_textInsets; }
    void setTextInsets(const BRect& insets) { m_textInsets = insets; }
    // The alignment word of each paragraph of the text, in order.
    std::vector<uint8_t>& getParagraphAligns() { return m_paragraphAligns; }
    void setName(const BString& name) { m_name = name; }
    void setText(const BString& text) { m_text = text; }
    void setID(int id) { m_id = id; }
    void setShapeType(int shapeType) { m_shapeType = shapeType; }
    int getShapeType() const { return m_shapeType; }
    xlsPosRange& getAnchor() { return m_anchor; }
    const xlsPosRange& getAnchor() const { return m_anchor; }
    xlsSheet* getSheet() const { return m_sheet; }
    xlsBook* getBook() const { return m_book; }
    void setBook(xlsBook* book) { m_book = book; }
    xlsPen* getPen() { return &m_pen; }
    xlsBrush* getBrush() { return &m_brush; }
    int getTextAlign() const { return m_textAlign; }
    int getTextRotation() const { return m_textRotation; }
    // 0 clear to 255 opaque.
    int getOpacity() const { return m_opacity; }
    void setOpacity(int opacity) { m_opacity = opacity; }
    void setTextRotation(int rotation) { m_textRotation = rotation; }
    void setHasText(bool on) { m_hasText = on; }
    bool hasText() const { return m_hasText; }
    std::vector<KDWxlsFormatInfo>& getTextRuns() { return m_runs; }
    bool isDeleted() const { return m_deleted; }
    bool isHidden() const { return m_hidden; }
    bool isLocked() const { return m_locked; }
    void setLocked(bool on) { m_locked = on; }
    bool isPrinted() const { return m_print; }
    void setPrint(bool on) { m_print = on; }
    void setHidden(bool on) { m_hidden = on; }
    // Whether the object was among the selected ones when its sheet's view was last saved.
    bool isSelected() const { return m_selected; }
    void setSelected(bool on) { m_selected = on; }
    // Degrees clockwise, as the file gives them.
    int getRotation() const { return m_rotation; }
    void setRotation(int degrees) { m_rotation = degrees; }
    // How the object is mirrored: 0 not, 1 across, 2 up and down, 3 both.
    int getFlipCode() const { return m_flipCode; }
    void setFlipCode(int flipCode) { m_flipCode = flipCode; }
    void setDeleted(bool on) { m_deleted = on; }
    int getTmpMark() const { return m_tmpMark; }
    void setTmpMark(int mark) { m_tmpMark = mark; }
    xlsGRObject* getParent() const { return m_parent; }
    // The child leaves the group it was in (an object is in one group at most).
    void addChild(xlsGRObject* child);
    // The group's members leave it.
    void clearChildren();
    const std::vector<xlsGRObject*>& getChildren() const { return m_children; }
    // A group's copy that no list holds yet owns its members' copies: the member becomes a
    // child the group holds until a list takes the group (xlsGRObjList::add).
    void holdMember(std::unique_ptr<xlsGRObject> member);
    // The members held, their own held members left with them.
    std::vector<std::unique_ptr<xlsGRObject>> takeHeldMembers() { return std::exchange(m_heldMembers, {}); }
    const std::vector<std::unique_ptr<xlsGRObject>>& getHeldMembers() const { return m_heldMembers; }
    // The objects held at every depth below this one.
    int countHeldMembers() const;
    bool isAbsoluteOffsets() const { return m_absoluteOffsets; }
    void setAbsoluteOffsets(bool on) { m_absoluteOffsets = on; }
    // The object's rectangle on the sheet in twips; with the rectangle authoritative it, not
    // the anchor, places the object.
    const BRect& getFrame() const { return m_frame; }
    void setFrame(const BRect& frame) { m_frame = frame; }
    bool isRectAuthoritative() const { return rectIsAuthoritative; }
    void setRectAuthoritative(bool on) { rectIsAuthoritative = on; }
    // A second angle in degrees the page model adds to the rotation.
    int getExtraRotation() const { return extraRotation; }
    void setExtraRotation(int degrees) { extraRotation = degrees; }
    // Set for group objects, whose children a group layout places.
    bool isGroup() const { return m_isGroup; }
    void setGroup(bool on) { m_isGroup = on; }
    xlsGroupInfo& getGroupInfo() { return groupInfo; }
    const xlsGroupInfo& getGroupInfo() const { return groupInfo; }
    // The size the object was last laid out at, in pixels at 96 dpi.
    int getPixelWidth() const { return m_pixelWidth; }
    int getPixelHeight() const { return m_pixelHeight; }
    void setPixelSize(int width, int height)
    {
        m_pixelWidth = width;
        m_pixelHeight = height;
    }

    // ---- pointer work (the host is the sheet's controller) ----

    // Drag modes: the corners and edges of the frame, the body, and growing to a point.
    enum DragMode : int {
        kDragTopLeft = 0,
        kDragTop = 1,
        kDragTopRight = 2,
        kDragLeft = 3,
        kDragRight = 4,
        kDragBottomLeft = 5,
        kDragBottom = 6,
        kDragBottomRight = 7,
        kDragMove = 8,
        kDragGrow = 9
    };
    // A handle's box: kKnobSize square, its point kKnobOffset in from its top-left corner.
    static constexpr int kKnobSize = 51;
    static constexpr int kKnobOffset = 25;
    // How far off a line or an edge a point still hits it.
    static constexpr int kHitTolerance = 3;

    virtual int getKnobCount(xlsGRObjectHost* /*host*/) { return 4; }
    // The handle's box around its corner of the frame (0, 0, width, height).
    virtual void getKnob(xlsGRObjectHost* host, int width, int height, int knob, BRect& out);
    void getKnobs(xlsGRObjectHost* host, xlsRgn& out, int width, int height);
    virtual int getKnobCursor(xlsGRObjectHost* host, int knob) const;
    // Stores and answers the handle's drag mode.
    virtual int getOffsetType(xlsGRObjectHost* host, int knob);
    // 1 when (x, y) is on a handle (each box grown by 1), which becomes the active one; the
    // host shows its cursor and the drag mode becomes its offset type.
    int hitKnobs(xlsGRObjectHost* host, int width, int height, int x, int y);
    // Every hit test's start: a body drag unless (when asked) a handle holds the point.
    int hitHandleFirst(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs);
    // The object under (x, y) relative to its frame's top-left: a handle when asked, else
    // the turned-back point inside the frame.
    virtual int hit(xlsGRObjectHost* host, int width, int height, int x, int y, bool withKnobs);
    // The frame test with the hit tolerance; edge only: near one of its four sides.
    bool hit(int x, int y, int width, int height, bool edgeOnly) const;
    bool hitOval(int width, int height, int x, int y, bool edgeOnly) const;
    static bool pointOnLine(int x1, int y1, int x2, int y2, int x, int y);
    // 0 when y is beyond the segment's height, 1 when x lies left of it at y, 2 on or right.
    static int pointFromLine(const BPoint& p1, const BPoint& p2, int x, int y, int tolerance);

    virtual void mouseDown(xlsGRObjectHost* host, const BRect& frame, int x, int y);
    virtual void mouseMove(xlsGRObjectHost* host, int dx, int dy);
    virtual void mouseUp(xlsGRObjectHost* host, int dx, int dy);
    virtual void clickDown(xlsGRObjectHost* host, const BRect& frame, int x, int y);
    virtual void clickMove(xlsGRObjectHost* host, int x, int y);
    virtual void clickUp(xlsGRObjectHost* host, int x, int y);
    // Pointer work while the object is drawn out; 1 when the object finished itself.
    virtual int createDown(xlsGRObjectHost* host, int x, int y);
    virtual void createMove(xlsGRObjectHost* host, int dx, int dy) { mouseMove(host, dx, dy); }
    virtual int createUp(xlsGRObjectHost* host, int x, int y);
    int createNewChart(xlsGRObjectHost* host, int width, int height);
    // What a shape does once drawn out (more points, its text); the base has nothing to add.
    virtual void finishCreating(xlsGRObjectHost* /*host*/) {}

    // The rectangle the drag gives for the moves (dx, dy) from the press; 0 when unmoved.
    int getNewRect(xlsGRObjectHost* host, bool snap, BRect& out, int dx, int dy);
    // (dx, dy) corrected so that a corner drag keeps the old rectangle's proportions.
    void getFixedAspectPoint(xlsGRObjectHost* host, const BRect& old, int dx, int dy, BPoint& out) const;
    // The rectangle becomes the object's anchor; one dragged across its own edges is put
    // in order first.
    virtual void move(xlsGRObjectHost* host, BRect rect);

    virtual bool wantsInvertedMoves(xlsGRObjectHost* host) const;
    // While tracking with inverted feedback: a repaint asked for, or the frame drawn (erased
    // when drawn already) now.
    void checkInverted(xlsGRObjectHost* host) const;
    void drawInverted(xlsGRObjectHost* host) const;
    void setupInvertDC(xlsGRObjectHost* host, const BRect& rect) const;
    void restoreInvertDC(xlsGRObjectHost* host) const;
    // A dashed frame (style 4, 20 twips) around (x, y, width, height), sizes made positive.
    static void invert(xlsGRObjectHost* host, int x, int y, int width, int height);
    static bool isSnapToGrid(xlsGRObjectHost* host);

    int getDragMode() const { return m_dragMode; }
    void setDragMode(int mode) { m_dragMode = mode; }
    int getActiveKnob() const { return knobIndex; }
    bool isTracking() const { return m_tracking; }
    bool isClickMode() const { return m_clickMode; }
    bool isCreating() const { return m_creating; }
    const BRect& getTrackRect() const { return m_trackRect; }
    bool isKeepAspect() const { return m_keepAspect; }
    void setKeepAspect(bool on) { m_keepAspect = on; }
    // The size at 100 %, kept whatever the zoom the object was last moved at.
    int getZoomlessWidth() const { return m_zoomlessWidth; }
    int getZoomlessHeight() const { return m_zoomlessHeight; }

    // ---- geometry ----

    // Whether a rotation turns width and height into each other (about 90 or 270 degrees);
    // any angle counts by its value modulo 360.
    static bool isQuarterTurned(int rotation);
    static int normalisedRotation(int rotation);

    // Turns the point about the centre; positive degrees turn clockwise on screen (y down).
    static void rotatePoint(const BPoint& centre, BPoint& point, double degrees);
    // About the frame's centre (width / 2, height / 2).
    static void rotatePoint(int& x, int& y, int width, int height, double degrees);
    // The object's flips, then the turn, on a point of its frame.
    void changePointByRotateFlip(int& x, int& y, int width, int height, int degrees) const;
    // The turned rectangle: its turned corners, or with `bounding` the box around all four.
    static void getRotateRect(const BRect& rect, BRect& out, int degrees, bool bounding);
    // Exchanges width and height about the centre.
    static void swapWidthHeight(BRect& rect);
    // The points of the ellipse in the box at the angles (degrees, counter-clockwise from 3
    // o'clock); the end point only when `end` is given.
    static void getArcPt(int x, int y, int width, int height, float startDegrees, BPoint& start, float endDegrees,
                         BPoint* end);
    static void flipVer(const BPoint& centre, BPoint& point) { point.y = 2 * centre.y - point.y; }
    static void flipHor(const BPoint& centre, BPoint& point) { point.x = 2 * centre.x - point.x; }

private:
    friend class xlsGRObjList;
    // Out of its group and its members out of it.
    void dropLinks();

    xlsGRObject* m_next = nullptr;
    xlsGRObject* m_prev = nullptr;
    xlsSheet* m_sheet;
    xlsBook* m_book = nullptr;
    int m_id = 0;
    int m_type;
    int m_shapeType = -1;
    BString m_name;
    bool m_hidden = false;
    bool m_visible = true;
    bool m_selected = false;
    bool m_print = true;
    bool m_locked = true;
    bool m_deleted = false;
    int m_tmpMark = 0;
    int m_flipCode = 0;
    xlsPosRange m_anchor;
    xlsPen m_pen;
    xlsBrush m_brush;
    bool m_hasText = false;
    BString m_text;
    std::vector<KDWxlsFormatInfo> m_runs;
    int m_textRotation = 0;
    int m_textAlign = 0;
    BRect m_textInsets{0, 0, 0, 0};
    std::vector<uint8_t> m_paragraphAligns;
    int m_rotation = 0;
    int m_opacity = 255;
    bool m_absoluteOffsets = false;
    int m_pixelWidth = 0;
    int m_pixelHeight = 0;
    BRect m_frame{0, 0, 0, 0};
    // Read and written by a group's layout: whether the frame rather than the anchor places
    // the object, the second angle the page adds to the rotation, and the layout's record.
    bool rectIsAuthoritative = false;
    int extraRotation = 0;
    bool m_isGroup = false;
    xlsGroupInfo groupInfo;
    // A group's, not owned: the list owns every object it holds. A member or group that goes
    // takes its links with it, so no link outlives the object it names.
    std::vector<xlsGRObject*> m_children;
    xlsGRObject* m_parent = nullptr;
    std::vector<std::unique_ptr<xlsGRObject>> m_heldMembers;  // a group's copy's, off any list
    // Pointer work: the handle and mode of the drag, the rectangle it gives, where it started
    // and the frame then (right and bottom one in), and what is under way.
    static const int16_t m_cursors[8];
    int m_dragMode = kDragMove;
    int knobIndex = -1;
    BRect m_trackRect{0, 0, 0, 0};
    BPoint m_pressOffset{0, 0};
    BPoint m_trackedPoint{0, 0};
    BRect m_pressRect{0, 0, 0, 0};
    bool m_tracking = false;
    bool m_clickMode = false;
    bool m_creating = false;
    bool m_keepAspect = false;
    int m_zoomlessWidth = 0;
    int m_zoomlessHeight = 0;
};

// A sheet's objects in drawing order; it owns them.
class xlsGRObjList {
public:
    // Identifiers run from 1 to this, one an object.
    static constexpr int kMaxObjects = 65535;

    explicit xlsGRObjList(xlsSheet* sheet) : m_sheet(sheet) {}
    xlsSheet* getSheet() const { return m_sheet; }
    ~xlsGRObjList();
    xlsGRObjList(const xlsGRObjList&) = delete;
    xlsGRObjList& operator=(const xlsGRObjList&) = delete;

    // Appends at the front, giving the object an id when it has none (or a taken one); the
    // members a group's copy holds follow it in the same way, its list's from then on.
    void add(xlsGRObject* object);
    // Unlinks and deletes.
    void remove(xlsGRObject* object);
    void clear();
    xlsGRObject* getFirstObj() const { return m_first; }
    xlsGRObject* getLastObj() const { return m_last; }
    int getCount() const { return m_count; }
    // Every identifier is taken: the list takes no more objects.
    bool isFull() const { return m_count >= kMaxObjects; }
    // To the front or the back with its members at every depth right behind it, in their
    // order; a member goes to the front or back of its own group's members.
    void bringToFront(xlsGRObject* object);
    void sendToBack(xlsGRObject* object);
    xlsGRObject* findShapeID(int id) const;
    // The next free id, 1 to 65535; 0 when every id is taken.
    int getNextID();
    void clearTmpFlags();

private:
    void unlink(xlsGRObject* object);
    void linkLast(xlsGRObject* object);
    void linkFirst(xlsGRObject* object);
    // After `at`, or first when `at` is null.
    void linkAfter(xlsGRObject* at, xlsGRObject* object);
    void restack(xlsGRObject* object, bool toFront);
    // The object and the objects of the list below it in its groups, in list order.
    std::vector<xlsGRObject*> spanOf(const xlsGRObject* object) const;
    static bool isWithin(const xlsGRObject* object, const xlsGRObject* group);
    void orderChildrenAsListed(xlsGRObject* group) const;

    xlsSheet* m_sheet;
    xlsGRObject* m_first = nullptr;
    xlsGRObject* m_last = nullptr;
    int m_count = 0;
    int m_nextID = 1;
    std::vector<bool> m_used = std::vector<bool>(65536, false);  // by id
};

// Walks a list from back to front, skipping deleted objects.
class xlsGRIterator {
public:
    explicit xlsGRIterator(const xlsGRObjList* list) : m_list(list) {}
    // The first object not deleted; then each following one; null at the end.
    xlsGRObject* getObj();
    xlsGRObject* next();

private:
    const xlsGRObjList* m_list;
    xlsGRObject* m_current = nullptr;
};
