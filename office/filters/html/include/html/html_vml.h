// Drawing frames of the document written as VML: the shape element filled from a frame
// (lines, rectangles, rounded rectangles, ovals, freeforms, arcs, pies and picture shapes) or
// a group of them, inside a conditional comment, with a fallback for browsers without VML.
#pragma once

#include <cstdint>

#include "ebase/HString.h"
#include "ebase/brect.h"
#include "html/html_object.h"
#include "html/html_text_pool.h"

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

class CHtmlVML : public CHtmlObject, public CHtmlVMLPlacement {
public:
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

    CHtmlVML() : CHtmlObject(kHtmlDraw) {}
    // Fills the object from the frame; `origin`, the enclosing group's top-left in twips,
    // or null.
    void setVMLInfo(FennikDoc* doc, CHtmlPage* page, CFrame* frame, const BPoint* origin);
    // The shape's geometry as VML path text; preset shapes are not written yet.
    void MakePathString(CShape* shape, CFrame* frame);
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

    int32_t m_nKind = kRectKind;
    int32_t m_nShapeType = -1;
    int32_t m_nCoordWidth = 0, m_nCoordHeight = 0;
    BRect m_textBoxRect{0, 0, 21600, 21600};
    int32_t m_nTopInset = 0;
    BPoint m_from{0, 0}, m_to{0, 0};  // pixels, relative to the rectangle
    int32_t m_nRounding = 0;
    CHtmlTextPool m_path;
    CHString m_imagePath;
    int32_t m_nFillColor = 0xFFFFFF;
    int32_t m_nFillColor2 = 0xFFFFFF;
    int32_t m_nPattern = -1;
    uint8_t m_bGradient = 0;
    int32_t m_nGradientIndex = 0, m_nFocus = 0, m_nAngle = 0;
    int32_t m_nLineColor = 0;
    int32_t m_nWeight = 1;
    int32_t m_nDashStyle = 0;
    int32_t m_nLineStyle = 0;
    int32_t m_nStartArrow = 0, m_nEndArrow = 0, m_nArrowSize = 0;
    uint8_t m_bShadow = 0;
    int32_t m_nShadowColor = 0;
    int32_t m_nShadowX = 0, m_nShadowY = 0;  // points
    // The fallback picture of a copy (empty outside the clipboard).
    CHString m_fallbackPath;
    CFrame* m_pFrame = nullptr;  // the source frame, not owned
};

class CHtmlVMLGroup : public CHtmlObject, public CHtmlVMLPlacement {
public:
    CHtmlVMLGroup() : CHtmlObject(kHtmlDraw) {}
    void setInfo(FennikDoc* doc, CHtmlPage* page, CFrame* frame, const BPoint* origin);
    CHString getAttrString() const;
    void saveHtml(CHtmlOutputStream* stream, FennikDoc* doc, CHtmlPage* page, CHtmlTable* table) override;

    CHString m_fallbackPath;
};
