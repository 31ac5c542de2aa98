// The fill of a drawing object: none, a solid colour, an 8 x 8 two-colour pattern or a
// gradient between two colours. Colours are 0x00BBGGRR words; -1 means none. The fills
// draw on the engine's drawing context and put its own brush and pen back; the band-drawn
// gradients paint with solid bands so that every device renders them alike.
#pragma once

#include <cstdint>
#include <memory>

#include "ebase/bpointarray.h"
#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "wordproc/undo_engine.h"

class CDrawUnit;
class CShape;
class TqDC;
class TqKdwBrush;
class TqPen;
class TqKdwPen;
class CFennikImage;

// A prepared outline: its points and the kind byte that says how they are filled (8 an
// ellipse from two corner points, 12 a rounded rectangle from three, anything else a
// polygon).
class CPointDataUnit : public BPointArray {
public:
    uint8_t m_nKind = 0;
};

class CBrushObj : public BObject {
public:
    // Fill types.
    enum : int32_t { kFillNone = 0, kFillSolid = 1, kFillPattern = 2, kFillGradient = 3, kFillByContext = 4 };
    static constexpr uint32_t kNoColor = 0xFFFFFFFF;
    // A colour with this bit names an entry of the standard colour table by its low byte.
    static constexpr uint32_t kColorIndexBit = 0x10000000;
    static constexpr int kPatternCount = 59;
    // Pattern recognition knows only the first entries.
    static constexpr int kRecognisedPatterns = 48;
    static constexpr int kLastGradientKind = 25;

    CBrushObj() { init(); }
    ~CBrushObj() override = default;
    void init()
    {
        m_nFillType = 0;
        m_nPattern = -1;
        m_nForeColor = 0x00FFFFFF;
        m_nBackColor = 0x00FFFFFF;
        m_nGradient = -1;
        m_nOpacity = 255;
        m_nExtra = 0;
    }

    // ---- data ----
    // A new brush with the same data; null when the heap is short.
    CBrushObj* Clone() const;
    void setData(const CBrushObj& other);
    // Fill type, pattern, both colours and gradient kind.
    bool isEqual(const CBrushObj& other) const;
    void setForeColor(uint32_t colour);
    void setBackColor(uint32_t colour);
    void setPattern(int32_t index);
    // The colour with its index bit resolved through the standard colour table.
    static uint32_t resolveColor(uint32_t colour);

    // ---- brushes ----
    // Prepares `brush` for this fill and selects it; the previous brush, or null when
    // nothing was selected (no fill).
    TqKdwBrush* GetBrush(TqDC* dc, TqKdwBrush& brush) const;
    // Entry `index` (1 to 47) in black on white, selected; null for any other index.
    static TqKdwBrush* GetPatternBrush(TqDC* dc, TqKdwBrush& brush, int32_t index);
    // The two small parameters of the context's gradient brush for a gradient kind;
    // (0, 0) above 25.
    static void gradientBrushParams(int32_t kind, int8_t& type, int8_t& variant);

    // ---- fills (device coordinates) ----
    void fillRect(TqDC* dc, const BRect& rect, int effect) const;
    void fillEllipse(TqDC* dc, const BRect& rect) const;
    void fillRoundRect(TqDC* dc, const BRect& rect, int32_t radius) const;
    void fillArc(TqDC* dc, const BRect& rect, int arcKind) const;
    void fillPie(TqDC* dc, const BRect& rect, double startAngle, double endAngle) const;
    void fillPolygon(TqDC* dc, const BPoint* points, int count) const;
    void fillCurve(TqDC* dc, const BPoint* points, int count) const;

    // ---- band-drawn gradients ----
    static void Gradient(TqDC* dc, int32_t kind, const BRect& rect, uint32_t colour1, uint32_t colour2);
    static void GradientRect(TqDC* dc, bool leftToRight, uint32_t colourA, uint32_t colourB, const BRect& rect);
    static void GradientTriangle(TqDC* dc, bool fromLeft, uint32_t colourA, uint32_t colourB, const BRect& rect,
                                 bool mirrored);
    static void GradientStair(TqDC* dc, int32_t cornerKind, const BRect& rect, uint32_t colourA, uint32_t colourB);
    static void CenGradient(TqDC* dc, const BRect& rect, uint32_t centreColour, uint32_t outerColour);

    // ---- preset shapes, unit by unit ----
    void fillTemplate(TqDC* dc, const BRect& rect, CShape* shape, CDrawUnit& drawUnit) const;
    void fillTemplate2(TqDC* dc, const BRect& rect, CShape* shape, CDrawUnit& drawUnit, int effect) const;
    void fillTemplate3(TqDC* dc, const BRect& rect, CShape* shape, CDrawUnit& drawUnit, int effect) const;
    void PatternTemplate(TqDC* dc, const BRect& rect, CShape* shape, CDrawUnit& drawUnit) const;

    // ---- prepared outlines ----
    static void drawPointDataUnit(TqDC* dc, CPointDataUnit& points);
    void FillDrawUnitByEffect(TqDC* dc, CPointDataUnit& points, int effect) const;
    // The outline drawn in `fillColour` into a bitmap of the rectangle's size filled with
    // `maskColour`, then copied onto the target keyed by one of the two colours.
    static void MaskDrawUnit(TqDC* dc, const BRect& rect, CPointDataUnit& points, uint32_t& fillColour,
                             uint32_t& maskColour, bool useFill);

    // ---- the rounded square ----
    // Selects the outline pen of the shape's line (none for line kind 0) into `pen`; the
    // previous pen, or null when none was selected.
    static TqPen* Arc2PenSet(TqDC* dc, CShape* shape, TqKdwPen& pen);
    void Arc2Point(TqDC* dc, CShape* shape, const BRect& rect) const;

    static BRect GetBoundRect(const BPoint* points, int count);

    // ---- pattern pictures ----
    // The 0-based entry whose rows the 8 x 8 one-bit picture holds; -1 for none, no picture
    // or an entry beyond the recognised ones.
    static int ComparePattern(const CFennikImage* image);
    static int ComparePattern_DOCX(const CFennikImage* image);
    // A new picture of the 0-based entry; null for an index outside the table or a short heap.
    static CFennikImage* getPatternData(int index);

    // ---- colours ----
    // Hue 0 to 359 (-1 for a grey), saturation and value 0 to 255.
    static void hsv(uint32_t colour, int32_t& hue, int32_t& saturation, int32_t& value);
    static uint32_t setHsv(int32_t hue, int32_t saturation, int32_t value);
    static uint32_t light(uint32_t colour, int32_t percent);
    static uint32_t dark(uint32_t colour, int32_t percent);
    static int32_t ConvertCMtoTWIP(double centimetres);

    int32_t m_nFillType;  // 0 none, 1 solid, 2 pattern, 3 gradient, 4 set up by the context
    int32_t m_nPattern;   // 1-based pattern entry; -1 none
    uint32_t m_nForeColor;
    uint32_t m_nBackColor;
    int32_t m_nGradient;  // 0 to 25
    int32_t m_nOpacity;   // 0 transparent to 255 opaque
    int32_t m_nExtra;

    // Points copied for the context; the engine heap takes them back also when a refusal
    // unwinds the drawing.
    struct DevicePointsFree {
        void operator()(tagBPoint* points) const;
    };
    using DevicePoints = std::unique_ptr<tagBPoint[], DevicePointsFree>;
    // A copy of the points followed by `extra` of them again from the first, each moved by
    // `shift`; null for no points or a short heap.
    static DevicePoints CopyDevicePoints(const BPoint* points, int count, int extra, const BPoint& shift);
    // fillPolygon and fillCurve of points already copied for the context.
    void FillPolygonPoints(TqDC* dc, tagBPoint* points, int count) const;
    void FillCurvePoints(TqDC* dc, tagBPoint* points, int count) const;

private:
    bool HasFill() const { return m_nFillType != kFillNone && m_nForeColor != kNoColor; }
    // The brush of this fill and a solid black pen selected around `fill`.
    template <class Fill>
    void FillWith(TqDC* dc, Fill fill) const;
    void FillSolidColour(TqDC* dc, const BRect& rect, uint32_t colour) const;
    // Entry `index` (1-based) in the two colours; false for an index outside the table or a
    // refused brush.
    static bool MakePatternBrush(TqKdwBrush& brush, int32_t index, uint32_t foreColour, uint32_t backColour);
};
