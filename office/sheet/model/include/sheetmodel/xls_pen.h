// The line and fill of drawing objects and chart parts: xlsPen and xlsBrush as plain value
// objects, the 8x8 fill patterns, and the colour arithmetic of shaded faces and gradients.
// Drawing them into a context belongs with the sheet view and, for shape templates and arrow
// heads, with the sheet's shapes.
#pragma once

#include <cstdint>

#include "ebase/brect.h"
#include "ebase/tq_geometry.h"
#include "sheetmodel/xls_obj.h"

class TqDC;
class xlsShape;
class xlsWindowDC;

// The arrow heads of a line: kinds 1 triangle, 2 open, 3 stealth, 4 diamond, 5 oval (0
// none) and size indexes 0 to 8 (3 x the width class + the length class). The drawing of the
// heads belongs with the sheet's shapes (office/sheet/shapes), which link the context.
class xlsDrawArrow : public xlsBaseObj {
public:
    static constexpr int kKinds = 5;
    static constexpr int kSizes = 9;
    // Per size index: A (along the line) and B (across it).
    static const int PenSize[kSizes][2];
    // Per kind 1 to 5: 1 a filled polygon, 0 an ellipse.
    static const int m_type[kKinds];
    static const int m_nPntLen[kKinds];
    // Per kind, the head in a frame whose x runs along the line away from the tip at (0, 0):
    // 200 the head's full length, 100 its half width.
    static const int m_point[kKinds][5][2];

    void setArrowType(int start, int end)
    {
        m_startKind = start;
        m_endKind = end;
    }
    void setArrowSize(bool start, int size) { (start ? m_startSize : m_endSize) = size; }
    bool isDefault() const { return m_startKind == 0 && m_endKind == 0; }
    bool isEqual(const xlsDrawArrow* other) const
    {
        return m_startKind == other->m_startKind && m_endKind == other->m_endKind &&
               m_startSize == other->m_startSize && m_endSize == other->m_endSize;
    }
    void TqCopy(const xlsDrawArrow* other) { *this = *other; }
    void copy(const xlsDrawArrow& other) { TqCopy(&other); }
    using xlsObj::copy;
    int getStartKind() const { return m_startKind; }
    int getEndKind() const { return m_endKind; }
    int getStartSize() const { return m_startSize; }
    int getEndSize() const { return m_endSize; }
    // Width and length classes of both ends; 0 and 0 for an index outside 0 to 8.
    void getArrowWidthLength(int& startWidth, int& startLength, int& endWidth, int& endLength) const;
    // The direction from a to b in degrees, 0 to 360; screen y grows downwards, so 90 is up.
    static double calcAngle(tagBPoint a, tagBPoint b);
    const char* className() const override { return "xlsDrawArrow"; }

    // Draws the start head along points 0 and 1 and the end head along the last two, filled
    // with the brush and outlined with the pen the context has selected; 1 when a head was
    // drawn. `zoom` is the painter's percentage.
    int draw(TqDC* dc, int zoom, int lineWidth, const tagBPoint* points, int count) const;
    int drawLineArrow(TqDC* dc, int zoom, int lineWidth, tagBPoint a, tagBPoint b, bool isStart) const;
    static int drawArrowObject(TqDC* dc, int zoom, int sizeIndex, int kind, int lineWidth, tagBPoint tip, double angle);

private:
    int32_t m_startKind = 0;
    int32_t m_endKind = 0;
    int32_t m_startSize = 0;
    int32_t m_endSize = 0;
    uint8_t m_reserved = 0;  // copied with the record, never read
};

class xlsPen : public xlsObj {
public:
    enum Style : int16_t {
        kSolid = 1,
        kRoundDot = 2,
        kSquareDot = 3,
        kDash = 4,
        kDashDot = 5,
        kLongDash = 6,
        kLongDashDot = 7,
        kLongDashDotDot = 8,
        kDashDotDot = 9,
        kNoLine = 255,
    };
    // The widest line a file may ask for: 1,584 points, the drawing format's own limit.
    static constexpr int32_t kMaxWeight = 1584 * 20;

    xlsPen();
    xlsPen(int style, int32_t colour, int32_t weight, bool automatic);
    xlsPen(const xlsPen& other) { TqCopy(&other); }
    xlsPen& operator=(const xlsPen& other)
    {
        TqCopy(&other);
        return *this;
    }
    ~xlsPen() override;
    const char* className() const override { return "xlsPen"; }

    int set(int style, int32_t colour, int32_t weight, bool automatic);
    void setColor(int32_t colour);
    void setStyle(int style);
    void setWeight(int32_t weight);
    void setDashStyle(int style);
    void setAuto(bool automatic);
    // How a line joins its corners, as drawing files give it; round by default.
    static constexpr int32_t kBevelJoin = 0;
    static constexpr int32_t kMiterJoin = 1;
    static constexpr int32_t kRoundJoin = 2;
    void setJoin(int32_t join) { m_join = join; }
    void setRawColor(int32_t colour) { m_rawColour = colour; }
    int32_t getColor() const { return m_colour; }
    int getStyle() const { return m_style; }
    int32_t getWeight() const { return m_weight; }
    bool isAuto() const { return m_auto; }
    int32_t getJoin() const { return m_join; }
    int getDashStyle() const { return m_dashStyle; }
    int32_t getRawColor() const { return m_rawColour; }
    xlsDrawArrow* getArrow() const { return m_arrow; }
    // Takes the arrow object (null for none).
    void setArrow(xlsDrawArrow* arrow);

    // A file's style code: 0 to 8 and 255 kept, anything else 0.
    static int fixStyle(int code);
    // Style, weight in twips and chart weight (-1 hairline to 2 wide) as a file gives them,
    // made safe to index the dash and width tables: unknown styles solid, weights clamped.
    static int checkStyle(int style);
    static int32_t checkWeight(int32_t weight);
    static int checkExcelWeight(int weight);
    // Drops arrow heads that draw nothing (the object is the caller's then).
    bool checkArrowIsValid();

    bool equals(const xlsPen* other) const;
    using xlsObj::equals;
    void TqCopy(const xlsPen* other);

    // Strokes the shape's unit shapes in the rectangle (device pixels) with this pen and no
    // fill; units with their own pen code keep it. Drawn by the sheet's shapes, which hold
    // the units (office/sheet/shapes).
    void drawTemplate(xlsWindowDC* dc, BRect rect, xlsShape* shape);

    // The screen resolution one device pixel is measured at; the sheet view sets it.
    static int screenDpi;

private:
    int32_t m_colour = 0;
    int16_t m_style = kSolid;
    int32_t m_weight = 0;
    bool m_auto = false;
    int32_t m_join = kRoundJoin;
    int16_t m_dashStyle = 0;
    int32_t m_rawColour = 0;
    xlsDrawArrow* m_arrow = nullptr;
};

class xlsBrush : public xlsBaseObj {
public:
    static constexpr int kPatternCount = 59;  // patterns 2 to 60
    static constexpr int kPictureFill = 77;

    xlsBrush() { setAuto(true); }
    xlsBrush(int pattern, int32_t fill, int32_t patternColour, bool automatic);
    xlsBrush(const xlsBrush&) = delete;
    xlsBrush& operator=(const xlsBrush&) = delete;
    ~xlsBrush() override;
    const char* className() const override { return "xlsBrush"; }

    int set(int pattern, int32_t fill, int32_t patternColour, bool automatic);
    void setFillColor(int32_t colour);
    void setPattern(int pattern);
    void setPatternColor(int32_t colour);
    void setAuto(bool automatic);
    void switchPattern();
    int32_t getFillColor() const { return m_fill; }
    int32_t getPatternColor() const { return m_patternColour; }
    int getPattern() const { return m_pattern; }
    bool isAuto() const { return m_auto; }
    void setShade(int32_t percent) { m_shade = percent; }
    int32_t getShade() const { return m_shade; }
    void setGradientVariant(int32_t variant, int32_t sub)
    {
        m_gradientVariant = variant;
        m_gradientSubVariant = sub;
    }
    int32_t getGradientVariant() const { return m_gradientVariant; }
    int32_t getGradientSubVariant() const { return m_gradientSubVariant; }
    void setImageIndex(int32_t index) { m_imageIndex = index; }
    int32_t getImageIndex() const { return m_imageIndex; }
    void setGradientAngAndScale(int32_t angle, bool scaled)
    {
        m_angle = angle;
        m_scaled = scaled;
    }
    // The shade's angle in degrees, -1 when none was given.
    int32_t getGradientAngle() const { return m_angle; }
    bool isGradientScaled() const { return m_scaled; }
    void setRotateWithShape(bool on) { m_rotateWithShape = on; }
    bool isRotateWithShape() const { return m_rotateWithShape; }
    void setRGBColors(int32_t a, int32_t b, int32_t c, int32_t d);
    // Stop positions and colours; copies of the other brush's lists when they hold any.
    void setGsLst(const xlsBrush* other);
    void setGsClrLst(const xlsBrush* other);
    void setGsLst(const BArray<int32_t>& positions);
    void setGsClrLst(const BArray<int32_t>& colours);
    const BArray<int32_t>* getGsLst() const { return m_stops; }
    const BArray<int32_t>* getGsClrLst() const { return m_stopColours; }
    void setOriginColor(int32_t fill, int32_t back);
    void getOriginColor(int32_t* fill, int32_t* back) const;

    bool equals(const xlsBrush* other) const;
    using xlsObj::equals;
    void TqCopy(const xlsBrush* other);

    // Fills the shape's unit shapes in the rectangle (device pixels) with this brush, each
    // lit by its fill code, the transparent units cut out; no line. Drawn by the sheet's
    // shapes (office/sheet/shapes).
    void fillTemplate(xlsWindowDC* dc, BRect rect, xlsShape* shape);

    // The eight rows of pattern 2 to 60, bottom row first; null for any other number.
    static const uint8_t* getPatternBits(int pattern);
    static void setRGBValue(uint8_t* rgb, int32_t colour);
    // Colours in drawing order (red in the low byte).
    static void hsv(int32_t colour, int* h, int* s, int* v);
    static int32_t setHsv(int h, int s, int v);
    static int32_t light(int32_t colour, int percent);
    static int32_t dark(int32_t colour, int percent);
    static int32_t blendColors(int32_t a, int32_t b, float x);

private:
    static void CopyList(BArray<int32_t>** mine, const BArray<int32_t>* theirs);

    int32_t m_fill = 0;
    int32_t m_patternColour = 0;
    int32_t m_shade = 100;
    int32_t m_pattern = 0;
    bool m_auto = false;
    int32_t m_gradientVariant = 0;
    int32_t m_gradientSubVariant = 0;
    int32_t m_gradientParams[4] = {};
    int32_t m_imageIndex = -1;
    BArray<int32_t>* m_stops = nullptr;
    BArray<int32_t>* m_stopColours = nullptr;
    int32_t m_angle = -1;
    bool m_scaled = false;
    bool m_rotateWithShape = false;
    BArray<int32_t>* m_originColours = nullptr;
    int32_t m_rgb[4] = {};
};
