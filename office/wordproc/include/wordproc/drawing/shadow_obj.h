// The shadow of a drawing object: a fill drawn under the object, shifted by an offset, with
// the shadow values an importer read kept beside it.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "wordproc/drawing/brush_obj.h"

class CDrawUnit;
class CShape;
class TqDC;

class CShadowObj : public CBrushObj {
public:
    // Imported shadow types.
    enum : uint8_t {
        kShadowOffset = 0,
        kShadowDouble = 1,
        kShadowPerspective = 2,
        kShadowEmboss = 5,
        kShadowNone = 255
    };

    CShadowObj()
    {
        m_nForeColor = 0xC0C0C0;
        m_nBackColor = 0x00FFFFFF;
    }
    ~CShadowObj() override = default;

    // ---- data ----
    // A new shadow with the same brush data and offset; null when the heap is short.
    CShadowObj* Clone() const;
    void setData(const CShadowObj& other);
    // The same offset and equal brushes.
    bool isEqual(const CShadowObj& other) const;
    // The imported offset's unit: EMU, 635 a twip; the default is the formats' own, 2 pt.
    static constexpr int32_t kEmuPerTwip = 635;
    static constexpr int32_t kDefaultImportedOffset = 25400;

    // Drawn at all: any type but kShadowNone.
    bool isShadow() const { return m_nShadowType != kShadowNone; }

    // ---- direction and offset ----
    // 1 right and down, 2 left and down, 3 right and up, 4 left and up: an offset of 2 mm;
    // other values leave the offset.
    void setShadowDirection(int direction);
    // The direction code of an offset; 0 for none.
    static int getDirection(const BPoint* offset);
    static BPoint getShadowDefaultOffset(int direction);
    // An offset given here, not read from a file: drawn, and kept for a saved file, alike.
    void setGivenOffset(const BPoint& offset);
    BRect getShadowRect(const BRect& rect) const;
    // Turns the imported shadow values into an offset.
    void setShadowKind();
    // The offset, in twips, a saved file should carry: the imported one while the drawn
    // offset still points its way, else the drawn one.
    BPoint keptOffset() const;

    // ---- drawing (document rectangles, converted by the draw unit) ----
    void shadowRect(TqDC* dc, const BRect& rect, CDrawUnit& drawUnit) const;
    void shadowRoundRect(TqDC* dc, const BRect& rect, int32_t corner, CDrawUnit& drawUnit) const;
    void shadowEllipse(TqDC* dc, const BRect& rect, CDrawUnit& drawUnit) const;
    void shadowArc(TqDC* dc, const BRect& rect, int quadrant, CDrawUnit& drawUnit) const;
    void shadowPie(TqDC* dc, const BRect& rect, double startAngle, double endAngle, CDrawUnit& drawUnit) const;
    // Points in device coordinates, shifted by the offset in device distances.
    void shadowPolygon(TqDC* dc, const BPoint* points, int count, CDrawUnit& drawUnit) const;
    void shadowCurve(TqDC* dc, const BPoint* points, int count, CDrawUnit& drawUnit, bool closed) const;
    // `rect` in device coordinates.
    void shadowTemplate(TqDC* dc, const BRect& rect, CDrawUnit& drawUnit, CShape* shape, int effect) const;

    BPoint m_ptOffset{0, 0};      // twips
    uint8_t m_nShadowType = 255;  // 0 offset, 1 double, 2 rich perspective, 5 emboss; 255 none
    // Imported, EMU, as the file formats keep them; only their signs steer the drawn offset.
    int32_t m_nOffsetX = kDefaultImportedOffset;
    int32_t m_nOffsetY = kDefaultImportedOffset;
    int32_t m_nSecondOffsetX = 0;
    int32_t m_nSecondOffsetY = 0;
    int32_t m_nScale[4] = {0, 0, 0, 0};  // x to x, y to x, x to y, y to y
    int32_t m_nPerspective[2] = {0, 0};
    int32_t m_nFurther[3] = {0, 0, 0};  // the last two: the shadow's origin

private:
    void SetPerspectiveOffset();
    BRect ShadowDeviceRect(const BRect& rect, CDrawUnit& drawUnit) const;
    BPoint DeviceOffset(CDrawUnit& drawUnit) const;
    // A shifted copy of the points, `extra` of them repeated from the first, filled as a
    // polygon or a curve; nothing when the copy cannot be made.
    void FillShiftedCopy(TqDC* dc, const BPoint* points, int count, int extra, CDrawUnit& drawUnit, bool curve) const;
};
