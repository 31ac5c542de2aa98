// Every rectangular object of a page: the basic frames carrying a column's body text, text
// boxes, drawings, groups, tables and cells, headers, footers and note areas. Text frames
// own a ring of lines; a frame's id is unique in 16 bits, the width anchors compare.
#pragma once

#include <cstdint>

#include "ebase/bgarray.h"
#include "ebase/brect.h"
#include "ebase/bstring.h"
#include "wordproc/pool_object.h"

class CDrawObj;
class CExtHTMLObj;
class CFrameList;
class CLine;
class CShape;
class CTemplate;
class CLineList;
class CCmdEngine;
class CPage;
class FennikDoc;

struct CLocation;
class CDrawUnit;
struct Painter;
class TqDC;
struct _tBITMAPINFOHEADER;

// A size in a group's child space.
struct FrameSize_Doc {
    int32_t width = 0;
    int32_t height = 0;
};

// One saved transform of a group: its rotation, rectangle, flips and scale ratios.
struct GroupDocFramePosInfo {
    int32_t nRotation = 0;
    BPoint ptPos{0, 0};
    int32_t nWidth = 0;
    int32_t nHeight = 0;
    int32_t nUnused[7] = {0, 0, 0, 0, 0, 0, 0};  // carried from the importers, never read
    uint8_t bFlipH = 0;
    uint8_t bFlipV = 0;
    double dRatioX = 1.0;
    double dRatioY = 1.0;
};

class CFrame : public WpPoolObject {
public:
    enum Type : uint8_t {
        kGroup = 1,
        kBasic = 2,
        kTextBox = 3,
        kLine = 4,
        kRect = 6,
        kEllipse = 7,
        kPoly = 8,
        kArc = 9,
        kPie = 10,
        kTable = 15,
        kCell = 16,
        kNote = 18,
        kHeader = 19,
        kFooter = 20,
        kHtml = 22,
        kSlideNotes = 23,
    };

    CFrame();
    virtual ~CFrame();
    CFrame(const CFrame&) = delete;
    // A shallow copy of the fields; never the content, shape or cached objects, which stay
    // owned by their one frame (two owners would delete them twice).
    CFrame& operator=(const CFrame& other);
    void init();
    virtual CFrame* TqCopy(CFrame* target);
    // A copy with content of its own: an empty line list for text frames, none otherwise.
    CFrame* Clone();
    void* newElementByType(int type);
    void merge(CFrame* other);
    // The frame's handles published (AppStatic().objectHandle): its rectangle on the screen
    // of `engine`, its kind and its size in millimetres; 0 (the record cleared) for a frame
    // on no page.
    int SetGuiObjectPt(const CCmdEngine& engine) const;

    static bool isTextType(int type);
    bool isTextFrame() const { return isTextType(m_nType); }
    // Frames whose text continues into the next frame of their chain.
    bool isFlowFrame() const { return m_nType == kBasic || m_nType == kNote || m_nType == kCell; }
    bool isInline() const { return (m_flags[1] & 0x3) != 0; }
    int wrapType() const { return (m_flags[0] >> 4) & 0x3; }
    int wrapSide() const { return (m_flags[0] >> 6) & 0x3; }
    bool isVertical() const { return m_nTextDir == 1; }
    bool noWrap() const { return (m_flags2 & 0x80) != 0; }
    // m_flags2 bit 4: the object may overlap other floating objects (set at initialisation).
    bool allowsOverlap() const { return (m_flags2 & 0x10) != 0; }
    bool growsWithText() const { return (m_flags[3] & 0x10) != 0; }
    int verticalAlign() const { return (m_flags[0] >> 2) & 0x3; }
    void setVerticalAlign(int align) { m_flags[0] = static_cast<uint8_t>((m_flags[0] & ~0x0C) | ((align & 0x3) << 2)); }
    bool heightFollowsText() const { return (m_flags[1] & 0x10) != 0; }
    bool widthFollowsText() const { return (m_flags[1] & 0x20) != 0; }
    // Set while a text box is stretched to the page foot for its text to be arranged.
    bool isStretched() const { return (m_flags[3] & 0x40) != 0; }
    void setStretched(bool on) { m_flags[3] = static_cast<uint8_t>(on ? m_flags[3] | 0x40 : m_flags[3] & ~0x40); }
    // A slide text box that stretches to the page edge rather than by a fixed step.
    bool stretchesToPageEdge() const { return (m_flags[3] & 0x04) != 0; }
    // Along the direction lines stack in (down, or leftwards in vertical text): the inset
    // before the first line, the inset after the last, and the frame's extent.
    int32_t textTopInset() const { return isVertical() ? m_rcInner.right : m_rcInner.top; }
    int32_t textBottomInset() const { return isVertical() ? m_rcInner.left : m_rcInner.bottom; }
    int32_t textExtent() const { return isVertical() ? width() : height(); }
    // The frame itself carries a field (a hyperlink on a picture or box).
    static constexpr uint8_t kFieldFrameBit = 0x01;
    bool carriesField() const { return (m_flags[3] & kFieldFrameBit) != 0; }
    // The 16-bit value anchors and lookups carry.
    uint16_t anchorId() const { return static_cast<uint16_t>(m_nID); }

    // Horizontal alignment of a floating object on its holder: 1 left, 2 right, 0 by offset.
    int alignCode() const { return (m_flags[1] >> 2) & 0x3; }
    bool isPictureFrame() const { return (m_flags[1] & 0x80) != 0; }
    // m_flags[2] bit 2: the editor neither moves, resizes nor reformats the frame.
    static constexpr uint8_t kProtectedBit = 0x04;
    bool isProtected() const { return (m_flags[2] & kProtectedBit) != 0; }
    // m_flags2 bit 6: the object never leaves the frame its anchor stands in.
    bool keepsInsideAnchorFrame() const { return (m_flags2 & 0x40) != 0; }
    // m_flags2 bit 17: a table frame whose cells were fitted to their text since it was read
    // or resized (bit 12 is the modified-text mark the writers read).
    static constexpr uint32_t kTableResized = 0x20000;
    bool isTableResized() const { return (m_flags2 & kTableResized) != 0; }
    void setTableResized() { m_flags2 |= kTableResized; }
    // m_flags2 bit 12: the frame's text was changed by editing. Kept like the attribute mark
    // below.
    static constexpr uint32_t kModifiedText = 0x1000;
    void setModifiedText(int flag);
    bool isModifiedText() const { return (m_flags2 & kModifiedText) != 0; }
    // m_flags2 bit 14: the frame's graphic attributes (borders, fills) were changed by editing.
    // Kept in word and slide editing only; a cell's mark goes on to its table frame, and the
    // page is marked changed with it.
    static constexpr uint32_t kModifiedAttribute = 0x4000;
    void setModifiedAttribute(int flag);
    bool isModifiedAttribute() const { return (m_flags2 & kModifiedAttribute) != 0; }
    // m_flags2 bits 15 and 16: the frame's text or paragraph attributes were changed by
    // editing (writers keep such frames' formats). Set in any mode; in word and slide editing
    // also passed on and marking the page, as the attribute mark above.
    static constexpr uint32_t kModifiedTextAttribute = 0x8000;
    static constexpr uint32_t kModifiedParaAttribute = 0x10000;
    void setModifiedTextAttribute() { setKeptMark(kModifiedTextAttribute); }
    void setModifiedParaAttribute() { setKeptMark(kModifiedParaAttribute); }
    // g198: the edit marks a re-writer of the opened file decides from.
    bool isModifiedSize() const { return (m_flags2 & kModifiedSize) != 0; }
    bool isModifiedTextAttribute() const { return (m_flags2 & kModifiedTextAttribute) != 0; }
    bool isModifiedParaAttribute() const { return (m_flags2 & kModifiedParaAttribute) != 0; }
    // m_flags2 bit 11: made in the editor. A frame with no shape of the opened file behind it
    // (no source shape id) counts as made in the editor too.
    static constexpr uint32_t kNewFrame = 0x800;
    void setNewFrame() { m_flags2 |= kNewFrame; }
    bool isNewFrame() const { return (m_flags2 & kNewFrame) != 0 || m_nShapeId == 0; }
    // Changed since the file was opened: its text, text or paragraph attributes, its size
    // or its graphic attributes.
    bool isModifiedFrame() const
    {
        return (m_flags2 & (kModifiedText | kModifiedTextAttribute | kModifiedParaAttribute | kModifiedSize |
                            kModifiedAttribute)) != 0;
    }
    // The number of the page the frame stands on: its page's own once it has one (inserting,
    // deleting or moving pages renumbers pages and their basic frames, not the frames of the
    // document's list standing on them).
    int32_t pageNumber() const;
    // end g198
    // b198: the text, or its character or paragraph attributes, changed since it was read.
    bool isChangedText() const
    {
        return (m_flags2 & (kModifiedText | kModifiedTextAttribute | kModifiedParaAttribute)) != 0;
    }
    // end b198

    // Anchors (anchors.cpp): the entry tying the frame to the text, made where its rectangle
    // lies, moved, removed; the offsets derived from the rectangle; the anchor chain.
    // The text position under the top-left corner (top-right in vertical text) in the
    // page's body text; with `paraStart` the first line of its paragraph in that frame,
    // index 0. With `nearest` a corner below the last line takes that line. 1, or 0.
    int getLocation(CLocation& location, int paraStart, int nearest) const;
    void makeAnchorNode();
    int moveAnchorNode(CLine* line, uint16_t index);
    int skipAnchorNode();
    int changeAnchorNodePos();
    void recalcOrgDistOfFrame();
    // A table shorter than 200 twips united with its first cell line's wrapping object.
    int getPageRectOfParaAnchor(FennikDoc* doc, BRect& rect);
    int isAnchoredInBaseFrame();
    int isAnchoredInFrame(CFrame* frame);
    static constexpr int32_t kCentreOnHolderOffset = -1339;
    // The point lies on the object, or within `tolerance` twips around its rectangle.
    bool ptInObject(const BPoint& point, int32_t tolerance) const;

    // m_flags[0] bit 0: locked (page backgrounds, note areas): no command moves, resizes,
    // rotates or copies it. m_flags[2] bit 6: its size and turn stay as they are.
    bool isLocked() const { return (m_flags[0] & 0x01) != 0; }
    bool isSizeFixed() const { return (m_flags[2] & 0x40) != 0; }
    // What resizes and turns leave alone: locked, protected and size-fixed frames.
    bool keepsItsSize() const { return isLocked() || isProtected() || isSizeFixed(); }
    // m_flags2 bit 13: resized or turned by editing; marked like the text attribute mark.
    static constexpr uint32_t kModifiedSize = 0x2000;
    void setModifiedSize() { setKeptMark(kModifiedSize); }
    // Resize handles and turns (frame_controls.cpp). The handle under a page point: a
    // straight line's ends 6 and 7, then the lower corners of its box 8 and 9; any other
    // frame's corners 8, 6, 7, 9 in that order, then its sides' middles 2, 3, 4, 5, within
    // half the tolerance (turned with the frame); a cell's text never; -1 for none.
    int detectControl(const BPoint& point, int32_t tolerance = 120) const;
    // Whole degrees, clockwise: the shape's turn (text, group and table kinds) or the drawing
    // object's (drawing kinds) when the frame has one, else the frame's own.
    int32_t GetRotation() const;
    // Every holder of the turn is given it, so drawing and export agree.
    void SetRotation(int32_t degrees);
    // Height over width, kept as its absolute value; computed from the rectangle until set.
    void SetFrameRatio(double ratio) { m_dFrameRatio = ratio < 0 ? -ratio : ratio; }
    double GetFrameRatio();
    // The rectangle changed while the contents keep their own coordinates.
    void setCropRect(const BRect& rect) { m_rcFrame = rect; }
    double m_dFrameRatio = 0;

    void setPage(CPage* page, int mode);
    // The copy takes this frame's place (frame_switch.cpp): its neighbours in the list, its
    // anchor line and index, and the ownership of the id; this frame leaves the list.
    void switchFrameInfo(CFrame* copy);
    FennikDoc* getDocument() const;
    int getPageTypeOfFrame() const;
    void setFrameRect(const BRect& rect, bool rearrange);
    // Fitting (frame_fitting.cpp). The shape's text rectangle for the frame's size becomes
    // the text insets (not for the plain rectangle unless forced); with `rearrange` the
    // lines are laid out again.
    void setShapeMargin(int force, int rearrange);
    // In web layout, shrunk into the first page less its margins, proportions kept: 1 when
    // the size changed.
    int adjustFrameSize(FennikDoc* doc);
    // In the slide editor, a text box fitted by growing its shape takes a height that
    // follows its text instead: 1 when changed.
    int updatePPTTextFrameResizeOption(FennikDoc* doc);
    int32_t width() const { return m_rcFrame.GetWidth(); }
    int32_t height() const { return m_rcFrame.GetHeight(); }
    // Cells and table pieces share their edges (a row's bottom is the next row's top), so
    // their heights run from edge to edge: the one measure set heights, drags and fitting use.
    int32_t edgeHeight() const { return m_rcFrame.bottom - m_rcFrame.top; }

    // Drawing objects (frame_objects.cpp): the drawing object a frame of a drawing kind owns
    // in its content slot (an image frame's border box among them), the HTML element of an
    // HTML frame, and the preset shape of the shape slot; each setter frees what it replaces.
    static bool isDrawObjType(int type);
    CDrawObj* getDrawObj() const;
    void setDrawObj(CDrawObj* object);
    CExtHTMLObj* getHtmlObj() const;
    void setHtmlObj(CExtHTMLObj* object);
    CTemplate* getTemplate() const { return m_pShape; }
    CShape* getShape() const;
    void setShape(CTemplate* shape);
    // Copies of the source's drawing object, HTML element and shape put into this frame of
    // the same type, which holds none yet; 0 when memory is short (what was made stays
    // owned by this frame).
    int copyObjectsFrom(const CFrame* source);

    // A group's child frames; null for any other frame.
    CFrameList* getChildList() const { return m_nType == kGroup ? static_cast<CFrameList*>(m_pContent) : nullptr; }
    CLineList* getLineList() const;
    // The frame's line list, made when missing; null when memory is short or no text frame.
    CLineList* lineList();
    CLine* getFirstLine() const;
    CLine* getLastLine() const;
    // Appends the text of the frame's lines (text and slide-notes frames): characters as
    // they are, a paragraph mark as CR LF, any other entry a space. The string's length.
    int extractText(BString& text) const;

    // Drawing (frame_draw.cpp): the frame onto the context through the unit, skipping what
    // the invalid area leaves out; its guide outline and the prompt of an empty placeholder;
    // the frame alone rendered into a device bitmap or PNG bytes (the caller frees them).
    virtual void draw(Painter* painter, TqDC* dc, CDrawUnit& unit);
    virtual void clearImageCache(int all, int keepRaw);
    virtual void clearBitmapCacheOfRawImage();
    virtual void clearMetaScaleImageCache() {}
    void drawBoundary(Painter* painter, TqDC* dc, CDrawUnit& unit, BRect rect);
    int isDrawPlaceHolderText(FennikDoc* doc, char caretCheck);
    int drawPlaceHolderText(TqDC* dc, FennikDoc* doc);
    void ImageBorderDraw(TqDC* dc, CDrawUnit& unit);
    void shadeOnly(TqDC* dc, CDrawUnit* unit);
    _tBITMAPINFOHEADER* FrameToDIB(Painter* painter);
    uint8_t* FrameToPNG(Painter* painter, char unused, unsigned long* size);
    // The background FrameToPNG fills under the frame; its PNG has no alpha to say so.
    static constexpr uint32_t kPngBackground = 0xFFF7F7;
    // The area FrameToPNG renders, page twips: the boundary (mode 2) grown by the half of the
    // object's pen that strokes outside its rectangle.
    void getPictureBoundary(BRect& rect) const;
    // The area the frame paints, page twips: mode 0 its rectangle; otherwise grown by 1 at
    // the right and bottom (a group over its children), and outside mode 2 by its wrap
    // distances and 2000 on every side.
    void getBoundary(BRect& rect, int mode, int textFlag) const;

    // The viewer template and picture a shape keeps between draws (none until shapes are
    // drawn here); set while the frame is rendered alone.
    void* m_pKdwTemplate = nullptr;
    void* m_pKdwImage = nullptr;
    uint8_t m_bImageByRef = 0;
    uint8_t m_bRenderOnly = 0;

    BString m_strText;
    CFrame* m_pLink = nullptr;
    CFrameList* m_pFrameList = nullptr;
    // The id under which the list this frame stands in has it in its index of found frames
    // (CFrameList::getFrame); 0 when it has it under none.
    uint16_t m_nListedId = 0;
    CFrame* m_pNext = this;
    CFrame* m_pPrev = this;
    int32_t m_nPageNum = 0;
    int32_t m_nID = 0;
    int32_t m_nSplitFromID = 0;
    uint8_t m_nType = 0;
    uint8_t m_nTextDir = 0;
    uint8_t m_nCharOrient = 0;
    uint8_t m_nHorzRel = 0;
    uint8_t m_nVertRel = 0;
    uint8_t m_flags[4] = {0, 0, 0, 0};
    uint32_t m_flags2 = 0x10;
    int32_t m_nPlaceholder = -1;
    // The id the frame's shape had in the presentation it was read from; 0 for none.
    uint32_t m_nShapeId = 0;
    int32_t m_nPresA = -1;
    int32_t m_nPresB = -1;
    void* m_pContent = nullptr;  // owned: by type, see newElementByType and getDrawObj
    CPage* m_pPage = nullptr;
    CTemplate* m_pShape = nullptr;  // owned
    int32_t m_nOffsetX = 0;
    int32_t m_nOffsetY = 0;
    BRect m_rcFrame{0, 0, 0, 0};
    BRect m_rcDist{0, 0, 0, 0};
    BRect m_rcInner{0, 0, 0, 0};
    void* m_pCell = nullptr;
    CLine* m_pAnchorLine = nullptr;
    uint16_t m_nAnchorPos = 0;
    int32_t m_nZOrder = -99999;
    int32_t m_nSpecWidth = 0;
    int32_t m_nSpecHeight = 0;
    int32_t m_nOrgID = 0;
    BRect m_rcSaved;
    int32_t m_nRotation = 0;
    // The web page form control the frame stands for (1 to 9, as the HTML reader names
    // them); 0 for none.
    uint16_t m_nFormKind = 0;
    // A button's or text field's label colour (0x00BBGGRR) and alignment (0 left, 1 right,
    // 2 centre, 3 justified) as the page's style gives them; -1 where it gives none.
    int32_t m_nFormTextColor = -1;
    int8_t m_nFormTextAlign = -1;
    // What an Office drawing says of the frame that nothing else here keeps, for its writer:
    // the shape stands in a diagram; its text box is written without insets (the reader's
    // defaults then hold); it carries the extra layout flag.
    struct DrawingMarks {
        uint8_t diagram = 0;
        uint8_t noInset = 0;
        uint8_t extraLayout = 0;
    };
    DrawingMarks m_drawingMarks;

    // Group geometry (group_geometry.cpp): a nested group read from a file describes its
    // members in its own child space; these map them into page rectangles, rotations and
    // flips, and mirror or flip a whole group. Members that are the frame itself are skipped.
    void MakeGroupInfo();
    void MakeObjectInfo();
    void GetMinMaxPos(int32_t& minX, int32_t& minY, int32_t& maxX, int32_t& maxY) const;
    void GetRatio(double& rx, double& ry, int32_t w, int32_t h) const;
    void GetGroupRatio();
    void SwapGroupWidthHeightByRotate();
    // 1, or 0 when memory for the saved transforms ran short (the chain is then left short).
    int SaveGroupInfo(CFrame* parent);
    void ChangeObjectPosAndWidthHeight();
    void ChangeObjectPosByRotateFlip();
    void FixupObjs();
    void FixupSingleObj();
    void SetChildOffset();
    void SetTransform2D();
    void SetTransform2D(CFrame* group);
    // Width and height exchanged about the centre (halves rounded down); 1.
    static int SwapPosAndWH(BPoint& origin, FrameSize_Doc& size);
    // The rectangle's width and height exchanged about its centre (halves rounded up), the
    // offsets moved with it.
    void SwapPosAndWH();
    static void flipVer(const BPoint& centre, BPoint& point);
    static void flipHor(const BPoint& centre, BPoint& point);
    // `a` is twice the reflection axis; the members' results or'ed, 0 without members.
    int groupMirror(int32_t a);
    int groupFlip(int32_t a);
    // Mirror horizontally / flip vertically (a group about its own centre).
    int mirror();
    int flip();
    void SetSubFrameRelativePosition(float x, float y);
    void GetSubFrameRelativePosition(float& x, float& y) const;
    // A rotation between 45 and 134 or 225 and 314 degrees draws width and height exchanged.
    static bool isQuarterTurn(int32_t degrees);

    int32_t m_nChildW = -1;
    int32_t m_nChildH = -1;
    int32_t m_nChildX = -1;
    int32_t m_nChildY = -1;
    uint8_t m_bGroupFixed = 0;
    float m_fSubX = 0;
    float m_fSubY = 0;
    int32_t m_nWork256 = 0;
    int32_t m_nWork260 = 0;
    int32_t m_nMinX = INT32_MAX;
    int32_t m_nMinY = INT32_MAX;
    // Maxima start below every place, so that members lying wholly left of or above a child
    // space's 0 still bound it.
    int32_t m_nMaxX = INT32_MIN;
    int32_t m_nMaxY = INT32_MIN;
    double m_dRatioX = 1.0;
    double m_dRatioY = 1.0;
    BArray<GroupDocFramePosInfo> m_arGroupPos;
    FrameSize_Doc m_sizeGroup{1440, 1440};
    int32_t m_nGroupRot = 0;
    int32_t m_nScaleXPct = 100;
    int32_t m_nScaleYPct = 100;
    uint8_t m_bGroup332 = 0;
    int32_t m_nGroup336 = 0;
    BPoint m_ptGroupOrg{0, 0};
    BPoint m_ptGroupCenter{0, 0};
    int32_t m_bFlipH = 0;
    int32_t m_bFlipV = 0;

    // A picture frame made from this one with the picture at `path` (`tiled` in bit 5 of
    // its tile byte), taking this frame's fields; null when the picture or frame cannot be
    // made.
    CFrame* convertToImage(const BString& path, int tiled);

    // Set by FennikDoc::assignFrameId: this frame gives its id back when it is deleted.
    bool m_bOwnsId = false;

private:
    void DeleteContent();
    // A modification bit of m_flags2 set or cleared, repeated on a cell's table frame, the
    // page marked changed; only in word and slide editing.
    void setModificationMark(uint32_t bit, int flag);
    // A modification bit set whatever the mode, then passed on as setModificationMark does.
    void setKeptMark(uint32_t bit)
    {
        m_flags2 |= bit;
        setModificationMark(bit, 1);
    }
};
