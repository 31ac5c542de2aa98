// VML drawings of pages saved by word processors: shapes, lines, polylines, paths and
// pictures with their fill, stroke and text, read into drawing frames of the document.
#pragma once

#include <cstdint>
#include <vector>

#include "ebase/brect.h"
#include "ebase/HString.h"
#include "html/html_object.h"

class CGrapAtt;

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

// The coordinate space and frames of the group being converted.
class CHtmlVMLGroup : public CHtmlObject {
public:
    CHtmlVMLGroup() : CHtmlObject(kHtmlVMLGroup) {}
    void set(const char* cls, const char* coordorigin, const char* coordsize, const char* style, const char* anchor,
             const char* ra);
    void decodeContent(FennikDoc* doc, CFrame* container, CHtmlPage* page, CHtmlObject* parent);
    void modifyFrameRect(FennikDoc* doc);
    // The innermost group being converted; one conversion at a time.
    static CHtmlVMLGroup*& current();
    // The group open around this one while the page is read.
    CHtmlVMLGroup* m_pOuter = nullptr;
    CHtmlVMLSpace space() const;

    uint8_t m_bInline = 0, m_nRunAround = 0;
    int32_t m_nZIndex = -1, m_nShapeId = -1;
    BRect m_rect{0, 0, 0, 0};
    int32_t m_nOriginX = 0, m_nOriginY = 0, m_nSizeX = 1000, m_nSizeY = 1000;
    uint8_t m_bUnderBasic = 0;
    int32_t m_nVAlign = 0;
    std::vector<CFrame*> m_frames;  // the members made; the document's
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

class CHtmlVML : public CHtmlObject {
public:
    // A path's points past this are dropped.
    static constexpr int kMaxPathPoints = 4096;
    CHtmlVML() : CHtmlObject(kHtmlVML) {}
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

    CHString m_tag;
    int32_t m_nShapeType = -1;
    BRect m_rect{0, 0, 0, 0};
    int32_t m_nCoordWidth = 21600, m_nCoordHeight = 21600;
    std::vector<int32_t> m_adjust;
    uint8_t m_bInline = 1, m_nRunAround = 0;
    int32_t m_nZIndex = 0;
    uint8_t m_bUnderBasic = 0;
    int32_t m_nVAlign = 0;
    int32_t m_nFillColor = -1, m_nLineColor = 0, m_nLineWeight = 1;
    int32_t m_nDashStyle = 1, m_nLineStyle = 1;
    int32_t m_nStartArrow = -1, m_nEndArrow = -1, m_nArrowSize = -1;
    uint8_t m_bStroked = 1, m_bFilled = 1;
    uint8_t m_bHasFrom = 0, m_bLeftGiven = 0;
    uint8_t m_bPlaced = 0;  // modifyFrameRect has moved the rectangle
    CHString m_src, m_typeName;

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
