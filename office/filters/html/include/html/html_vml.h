// VML drawings: the shapes, lines, polylines, paths and pictures of pages saved by word
// processors read into drawing frames with their fill, stroke and text, and the drawing
// frames of a document written back as VML inside a conditional comment, with a fallback
// for browsers without VML.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "ebase/HString.h"
#include "ebase/brect.h"
#include "html/html_object.h"
#include "html/html_text_pool.h"
#include "wordproc/frame_list.h"

class CGrapAtt;
class CShape;

// Where a drawing or a group stands and how text meets it, as both write it.
struct CHtmlVMLPlacement {
    // From the frame; `origin` the enclosing group's top-left in twips, or null (then the
    // page's text area); `margin` pixels added on the left.
    void place(const CFrame* frame, const BPoint* origin, int margin);

    int32_t m_nShapeId = 0;
    int32_t m_nZIndex = 0;
    int32_t m_nRunAround = 0;
    uint8_t m_bInline = 0;
    uint8_t m_bInGroup = 0;
    uint8_t m_bUnderBasic = 0;
    int32_t m_nVAlign = 0;
    BRect m_rect{0, 0, 0, 0};  // pixels
};

class CHtmlVMLShapeType : public CHtmlObject {
public:
    CHtmlVMLShapeType() : CHtmlObject(kHtmlVMLShapeType) {}
    void set(const char* id, const char* path, const char* spt, const char* adj, const char* coordsize);
    CHString m_id, m_path;
    int32_t m_nShapeType = -1;
    int32_t m_nAdjust = 0;
    int32_t m_nCoordWidth = 21600, m_nCoordHeight = 21600;
};

// What the page keeps of each shape type, by value: the tree's node may go before the
// shapes that name it are converted.
struct CHtmlVMLShapeTypeRecord {
    CHString id, path;
    int32_t shapeType = -1;
    int32_t coordWidth = 21600, coordHeight = 21600;
};

class CHtmlVMLFill : public CHtmlObject {
public:
    CHtmlVMLFill() : CHtmlObject(kHtmlVMLFill) {}
    void set(const char* gradid, const char* title, const char* color2, const char* type, const char* focus,
             const char* angle);
    // The fill of the enclosing shape's frame.
    void decodeContent(FennikDoc* doc, CFrame* shape);
    // The pattern names as code page 949 text; the index is the brush's pattern.
    static const char* const g_strPattern[48];
    uint8_t m_nFillKind = 0;
    int32_t m_nIndex = -1, m_nPattern = -1, m_nFocus = -1, m_nAngle = -1;
    int32_t m_nColor2 = -1;
};

class CHtmlVMLShadow : public CHtmlObject {
public:
    CHtmlVMLShadow() : CHtmlObject(kHtmlVMLShadow) {}
    void set(const char* color, const char* offset);
    void decodeContent(FennikDoc* doc, CFrame* shape);
    int32_t m_nColor = -1;
    int32_t m_nOffsetX = 0, m_nOffsetY = 0;
};

class CHtmlVMLImageData : public CHtmlObject {
public:
    CHtmlVMLImageData() : CHtmlObject(kHtmlVMLImageData) {}
    void set(const char* src) { m_src = src != nullptr ? src : ""; }
    const CHString& getImagePath() const { return m_src; }
    CHString m_src;
};

// A group of drawings: read, the coordinate space and frames of the group being converted;
// written, the group element around its members.
class CHtmlVMLGroup : public CHtmlObject, public CHtmlVMLPlacement {
public:
    CHtmlVMLGroup() : CHtmlObject(kHtmlVMLGroup)
    {
        m_nZIndex = -1;
        m_nShapeId = -1;
    }
    ~CHtmlVMLGroup() override { m_members.removeAll(1); }
    CHtmlVMLGroup(const CHtmlVMLGroup&) = delete;
    CHtmlVMLGroup& operator=(const CHtmlVMLGroup&) = delete;
    void set(const char* cls, const char* coordorigin, const char* coordsize, const char* style, const char* anchor,
             const char* ra);
    void decodeContent(FennikDoc* doc, CFrame* container, CHtmlPage* page, CHtmlObject* parent);
    void modifyFrameRect(FennikDoc* doc);
    // The innermost group being converted; one conversion at a time.
    static CHtmlVMLGroup*& current();
    // A shape made while a group is read becomes its member, apart from the document until
    // the group frame is made; elsewhere it is placed in the line or floats on the page.
    // The frame placed, or null (then freed).
    static CFrame* Place(FennikDoc& doc, std::unique_ptr<CFrame> frame, int32_t zOrder, bool inLine);
    // The frame a member of the group being read, apart from the document; false (the frame
    // still the caller's) outside a group or when memory is short.
    static bool Join(FennikDoc& doc, CFrame& frame);
    // The group open around this one while the page is read.
    CHtmlVMLGroup* m_pOuter = nullptr;
    CHtmlVMLSpace space() const;

    void setInfo(FennikDoc* doc, CHtmlPage* page, CFrame* frame, const BPoint* origin);
    CHString getAttrString() const;
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;

    int32_t m_nOriginX = 0, m_nOriginY = 0, m_nSizeX = 1000, m_nSizeY = 1000;
    // The members made apart from the document, the group frame's once all are read; those
    // a failed read leaves go with the group.
    CFrameSet m_members;
    // How far the group frame moves from the place its members were read at.
    BPoint m_shift{0, 0};
    CHString m_fallbackPath;
};

class CHtmlVMLPolyLine : public CHtmlObject {
public:
    // Points past this are dropped: a polyline of a million points is cut, not drawn.
    static constexpr int kMaxPoints = 4096;
    CHtmlVMLPolyLine() : CHtmlObject(kHtmlVMLPolyLine) {}
    void set(const char* fillcolor, const char* points, const char* strokecolor, const char* strokeweight,
             const char* cls);
    void decodeContent(FennikDoc* doc, CFrame* container, CHtmlPage* page, CHtmlObject* parent);
    int32_t m_nFillColor = -1, m_nLineColor = 0, m_nLineWeight = 1;
    std::vector<BPoint> m_points;
};

class CHtmlVML : public CHtmlObject, public CHtmlVMLPlacement {
public:
    // A path's points past this are dropped.
    static constexpr int kMaxPathPoints = 4096;
    // Kinds of frames without a preset shape; 1000 is the text box inside a shape.
    enum Kind : int32_t {
        kRectShape = 1,
        kRoundRectShape = 2,
        kOvalShape = 3,
        kPictureType = 75,
        kTextBoxKind = 1000,
        kLineKind = 1002,
        kRectKind = 1003,
        kRoundRectKind = 1004,
        kOvalKind = 1005,
        kArcKind = 1006,
        kFreeformKind = 1007,
        kPieKind = 1008,
    };

    CHtmlVML() : CHtmlObject(kHtmlVML) { m_bInline = 1; }

    // Reading.
    // `group`: the group open around the element while the page is read (null: none).
    void set(const CHtmlVMLGroup* group, const char* tag, const char* cls, const char* style, const char* anchor,
             const char* ra, const char* spt, const char* fillcolor, const char* filled, const char* strokecolor,
             const char* stroked, const char* strokeweight, const char* dashstyle, const char* linestyle,
             const char* src, const char* from, const char* to, const char* startarrow, const char* endarrow,
             const char* arrowsize, const char* type, const char* adj, const char* coordsize);
    void decodeContent(FennikDoc* doc, CFrame* container, CHtmlPage* page, CHtmlObject* parent);
    void modifyFrameRect(FennikDoc* doc);
    static int getArrowTypeFromString(const char* text);
    bool IsTag(const char* name) const { return m_tag.Compare(name) == 0; }

    // Writing.
    // Fills the object from the frame; `origin`, the enclosing group's top-left in twips,
    // or null.
    void setVMLInfo(FennikDoc* doc, CHtmlPage* page, CFrame* frame, const BPoint* origin);
    // The shape's drawing lists as VML path text, refilling the path pool.
    void MakePathString(CShape* shape, CFrame* frame);
    // A copy's stand-in picture of the frame for pages that read no VML: the frame drawn by
    // the application's painter into a PNG file of the folder, named by
    // getVmlTempImageName; its path, or empty when it cannot be drawn or written.
    static CHString saveVml2Image(FennikDoc* doc, const char* folder, CFrame* frame);
    // "clipimg", a number counted for the whole program from 1, ".png": the first such name
    // no file of the folder has; empty when a thousand are taken.
    static CHString getVmlTempImageName(FennikDoc* doc, const char* folder);
    const char* getElementString() const;
    CHString getAttrString() const;
    CHString getAttrStringNotVml(FennikDoc* doc, CFrame* frame) const;
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;
    // 0 for kinds written as VML's own elements, 1 for those written as "v:shape".
    static int IsApplicableShapeType(int kind);
    static void SetNoFillNoStroke(int fillKind, int lineKind, CHtmlTextPool& path);
    static void Comma(CHtmlTextPool& path) { path.addChar(','); }
    // Geometry units (1000 a side) in VML's 21600, truncated.
    static int GetResize(int value) { return static_cast<int>(static_cast<int64_t>(value) * 21600 / 1000); }
    static int32_t decideZIndex(const CFrame* frame);
    // The fill's gradient focus and angle by the gradient type 0 to 15; false outside.
    static bool gradientOf(int type, int& focus, int& angle);
    void ProcessPattern() {}

    CHString m_tag;
    int32_t m_nKind = kRectKind;
    int32_t m_nShapeType = -1;
    // Read, the "not given" values are -1; a write starts from its own (`setVMLInfo`).
    int32_t m_nCoordWidth = 21600, m_nCoordHeight = 21600;
    std::vector<int32_t> m_adjust;
    int32_t m_nFillColor = -1, m_nLineColor = 0, m_nLineWeight = 1;
    int32_t m_nDashStyle = 1, m_nLineStyle = 1;
    int32_t m_nStartArrow = -1, m_nEndArrow = -1, m_nArrowSize = -1;
    uint8_t m_bStroked = 1, m_bFilled = 1;
    uint8_t m_bHasFrom = 0, m_bLeftGiven = 0;
    uint8_t m_bPlaced = 0;  // modifyFrameRect has moved the rectangle
    CHString m_src, m_typeName;

    BRect m_textBoxRect{0, 0, 21600, 21600};
    int32_t m_nTopInset = 0;
    BPoint m_from{0, 0}, m_to{0, 0};  // pixels, relative to the rectangle
    int32_t m_nRounding = 0;
    CHtmlTextPool m_path;
    CHString m_imagePath;
    int32_t m_nFillColor2 = 0xFFFFFF;
    int32_t m_nPattern = -1;
    uint8_t m_bGradient = 0;
    int32_t m_nGradientIndex = 0, m_nFocus = 0, m_nAngle = 0;
    uint8_t m_bShadow = 0;
    int32_t m_nShadowColor = 0;
    int32_t m_nShadowX = 0, m_nShadowY = 0;  // points
    // The fallback picture of a copy (empty outside the clipboard).
    CHString m_fallbackPath;
    CFrame* m_pFrame = nullptr;  // the source frame, not owned

private:
    CFrame* makeShape(FennikDoc& doc, const CHtmlVMLShapeTypeRecord* type);
    CFrame* makePathShape(FennikDoc& doc, const CHtmlVMLShapeTypeRecord& type);
    void applyColours(CFrame& frame) const;
    // The children's fill, shadow, stroke and text on the new frame.
    void convertMembers(FennikDoc* doc, CFrame* frame, CHtmlPage* page);
    // A picture shape's or image's source loaded at the shape's size.
    void loadPicture(FennikDoc* doc, CFrame* container, CHtmlPage* page, const CHString& src) const;
};

// The graphic attributes of a drawing frame: its shape's, else its drawing object's.
CGrapAtt* HtmlVmlGraphicsOf(CFrame* frame);
