// The WordArt texture: the outline points of a WordArt object kept in a frame and scaled
// when the frame is resized, twips turned into device units through adjust factors that
// can be saved and restored, the shadow description, and the drawing of fill, outline and
// shadow into a drawing context.
#pragma once

#include <cstdint>
#include <functional>

#include "ebase/bgarray.h"
#include "ebase/bpointarray.h"
#include "ebase/brect.h"
#include "ebase/tq_geometry.h"

class TqDC;
class FennikWADrawPath;
struct TqShapeWordartInfo;
struct _TqShapeShadowInfo;
struct _tagARTCHAROPTION;
struct _tagPOLYWORD;

// Resolution, zoom and device offset of one drawing of a WordArt.
struct FennikCoord {
    int32_t dpiX = 96;
    int32_t dpiY = 96;
    int32_t zoom = 100;
    int32_t offsetX = 0;
    int32_t offsetY = 0;

    int32_t Doc2LogicalX(int32_t twips, char addOffset) const;
    int32_t Doc2LogicalY(int32_t twips, char addOffset) const;
};

// The shadow's style: its defaults come from fennik_gl_Init_shadow_structure.
struct FennikShadowStyle {
    uint8_t type;
    uint32_t color;  // 0x00BBGGRR; bit 28: derive from the current pen or brush
    uint32_t secondColor;
    double opacity;
    int32_t offsetX, offsetY;  // twips
    int32_t secondOffsetX, secondOffsetY;
    double xToX, yToX, xToY, yToY;
    double perspectiveX, perspectiveY;
    int32_t weight;
    double originX, originY;  // fractions of the box
    uint8_t on;
    uint8_t spare;
};

// Stored and copied with the style; no drawing reads it.
struct FennikShadowPerspective {
    uint8_t type;
    double values[8];
    int32_t weight;
    double originX, originY;
    uint8_t spare;
};

void fennik_gl_Init_shadow_structure(FennikShadowStyle* style, FennikShadowPerspective* perspective);

class FennikWADrawObj {
public:
    FennikWADrawObj();
    virtual ~FennikWADrawObj();
    FennikWADrawObj(const FennikWADrawObj&) = delete;
    FennikWADrawObj& operator=(const FennikWADrawObj&) = delete;

    void Init();
    // Whether the real zoom changed.
    virtual int SetRealZoomFactor(int32_t zoom);
    virtual void nglClear();
    virtual void nglGetShadowInfo(FennikShadowStyle* style, FennikShadowPerspective* perspective);
    virtual int nglInitShadow(const FennikShadowStyle* style, const FennikShadowPerspective* perspective);
    virtual void nglTransferShadow(tagBPoint* points, int count, BRect* box, BRect* bounds);
    virtual int nglIsValidShadowInfo();
    virtual void HunUnit2PrivateLogicalR(int32_t& x, int32_t& y);
    virtual void HunUnit2PrivateLogical(tagBPoint* points, int count);
    virtual void HunUnit2PrivateLogical(BPoint& point);
    virtual void HunUnit2PrivateLogical(int32_t& x, int32_t& y);
    virtual void ResetAdjustFactors();
    virtual void GetAdjustFactors(int32_t& dpiX, int32_t& dpiY, int32_t& zoomFactor);
    virtual int SetAdjustFactors(int32_t dpiX, int32_t dpiY, int32_t zoomFactor);
    virtual void SetCurveFlag(char c);
    virtual int GetImageFlag();
    virtual void MakeShearedVector();
    virtual void MakeRotatedVector();
    virtual int Resize(const BRect& rect, char mode);

    double GetAngle() const { return angle; }
    int IsSheared() const { return rotatedOrSheared; }

    uint8_t imageFlag = 0;
    tagBPoint corners[4] = {};
    tagBPoint referenceCorners[4] = {};
    double angle = 0;
    tagBPoint centre{0, 0};
    double shearX = 0;
    double shearY = 0;
    BRect frameCopy;
    int32_t zoom = 100;
    int32_t dpiX = 96;
    int32_t dpiY = 96;
    int32_t realZoom = 100;
    BArray<int32_t> savedFactors;  // (dpiX, dpiY, zoom) records, oldest first
    uint8_t curveFlag = 0;
    tagBPoint* points = nullptr;  // working points (TqMalloc)
    tagBPoint* sourcePoints = nullptr;
    int32_t pointCount = 0;
    uint8_t factorsSaved = 0;
    uint8_t rotatedOrSheared = 0;
    uint8_t shadowValid = 0;
    BRect shadowBounds;
    int32_t shadowDpi = 0;
    FennikShadowStyle* shadowStyle = nullptr;
    FennikShadowPerspective* shadowPerspective = nullptr;
    BRect frame;

protected:
    void FreePoints();
    // The working points and corners from the scaled source ones (no rotation here).
    void ApplyRotation();
};

class FennikWATexture : public FennikWADrawObj {
public:
    FennikWATexture() = default;
    ~FennikWATexture() override;

    int SetTextInfo(TqShapeWordartInfo* info, _tagARTCHAROPTION* options);
    int SetCoordinate(const tagBPoint* source, const uint8_t* sourceFlags, int count, char keep, _TqRect* clip);
    int Resize(const BRect& rect, char mode) override;
    int SetTemplateShadow3D(TqDC* dc, _tagPOLYWORD* polyWord, _TqShapeShadowInfo* info);

    int Draw(TqDC* dc, const BRect& rect, const FennikCoord& coordinates, int style, char shadowPass);
    virtual int DrawBezier(TqDC* dc, const BRect& rect, const FennikCoord& coordinates, char shadowPass);
    virtual void Line(TqDC* dc, FennikWADrawPath* path);
    virtual void Fill(TqDC* dc, FennikWADrawPath* path);
    virtual void Shadow(TqDC* dc, const FennikCoord& coordinates, FennikWADrawPath* path);
    virtual int GetDrawInformations(TqDC* dc, const FennikCoord& coordinates, const BPoint& origin,
                                    FennikWADrawPath* path);
    int IsBezierCondition(TqDC* dc, char check);
    void ShadowBody(TqDC* dc, uint32_t colour, FennikWADrawPath* path);
    void SetTemplateBrushPen(TqDC* dc, void* info);
    int GetDrawPoints(const tagBPoint* source, const uint8_t* sourceFlags, int count);

    BArray<char> flags;
    uint8_t outlineClosing = 0;
    int32_t shadowTemplate = 0;
    int32_t shapeType = 0;
    int32_t colorValue = 0;
    uint16_t* text = nullptr;  // TqMalloc, zero-terminated
    int16_t textLength = 0;
    uint8_t settingsFlag = 0;
    int32_t fontSize = 0;
    uint8_t styleByte1 = 0;
    uint8_t styleByte2 = 0;
    uint16_t styleValue = 0;
    FennikWADrawPath* path = nullptr;
    uint8_t rebuild = 1;

private:
    // Fills the path's points as `change` leaves them, in the colour; the points are put
    // back however the fill ends.
    void FillChanged(TqDC* dc, FennikWADrawPath* path, uint32_t colour,
                     const std::function<void(BPointArray&)>& change);
    // Fills the path's points moved by (dx, dy) in the colour, growing the shadow bounds.
    void FillMoved(TqDC* dc, FennikWADrawPath* path, int32_t dx, int32_t dy, uint32_t colour);
};
