// Shape templates: a shape type, a box and an ordered list of small property records that
// the shape engine applies when it builds the drawable shape.
#pragma once

#include <cstddef>
#include <cstdint>

#include "ebase/brect.h"
#include "model/kdw_data.h"

class KDWTmplProp {
public:
    explicit KDWTmplProp(uint16_t k) : kind(k) {}
    KDWTmplProp(const KDWTmplProp&) = delete;
    KDWTmplProp& operator=(const KDWTmplProp&) = delete;
    virtual ~KDWTmplProp() = default;
    virtual int Read(KDWStream* stream, uint32_t length) = 0;
    // Framed like a data object: 4 + body length.
    virtual int Write(KDWStream* stream);
    virtual void GetSaveSize(int& total) = 0;

    uint16_t kind;

protected:
    virtual void WriteBody(KDWStream* stream) = 0;
};

// The records whose body is one value.
template <class T, uint16_t Kind, T Default>
class KDWTmplPropValue : public KDWTmplProp {
public:
    KDWTmplPropValue() : KDWTmplProp(Kind) {}
    int Read(KDWStream* stream, uint32_t length) override
    {
        KDWBodyReader body(stream, length);
        body >> value;
        body.Finish();
        return sizeof(T);
    }
    void GetSaveSize(int& total) override { total += 4 + static_cast<int>(sizeof(T)); }

    T value = Default;

protected:
    void WriteBody(KDWStream* stream) override { *stream << value; }
};

using KDWTmplPropRotate = KDWTmplPropValue<uint16_t, 0, 0>;
using KDWTmplPropFlip = KDWTmplPropValue<uint16_t, 1, 0>;
// The flip word: bit 0 vertical, bit 1 horizontal, bit 2 a flip made after the turn, about the
// turned outline's middle (VML's), where without it the flip comes first, about the box's centre.
inline constexpr uint16_t kTmplFlipAfterTurn = 4;
using KDWTmplPropFillType = KDWTmplPropValue<int16_t, 2, 0>;
using KDWTmplPropFillColor = KDWTmplPropValue<int32_t, 3, -1>;
using KDWTmplPropBackColor = KDWTmplPropValue<int32_t, 4, -1>;
using KDWTmplPropPattern = KDWTmplPropValue<int16_t, 9, -1>;
using KDWTmplPropSemiTrans = KDWTmplPropValue<uint8_t, 10, 255>;
using KDWTmplPropDashStyle = KDWTmplPropValue<int8_t, 11, 1>;
using KDWTmplPropLineStyle = KDWTmplPropValue<int8_t, 12, 1>;
using KDWTmplPropLineFColor = KDWTmplPropValue<int32_t, 13, -1>;
using KDWTmplPropLineBColor = KDWTmplPropValue<int32_t, 14, -1>;
using KDWTmplPropLineWidth = KDWTmplPropValue<uint16_t, 15, 1>;
using KDWTmplLinePattern = KDWTmplPropValue<uint16_t, 21, 0xFFFF>;

class KDWTmplPropImageInfo : public KDWTmplProp {
public:
    KDWTmplPropImageInfo() : KDWTmplProp(5) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 62; }

    uint32_t value1 = 0;
    int16_t imageId = -1;
    int16_t imageType = 0;
    uint32_t value2 = 0;
    int32_t transparentColor = -1;
    uint32_t values[4] = {};
    int16_t brightness = 0;
    int16_t contrast = 0;
    uint16_t sharpen = 0;
    uint16_t effectValue = 0;
    uint32_t value3 = 0;
    uint8_t effectFlags[4] = {};
    uint8_t isFill = 1;
    uint8_t rotateWithShape = 0;

protected:
    void WriteBody(KDWStream* stream) override;
};

class KDWTmplPropGradientType : public KDWTmplProp {
public:
    KDWTmplPropGradientType() : KDWTmplProp(6) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 6; }

    int8_t gradientType = 0;
    int8_t gradientVariant = 0;

protected:
    void WriteBody(KDWStream* stream) override { *stream << gradientType << gradientVariant; }
};

class KDWTmplPropShadow : public KDWTmplProp {
public:
    KDWTmplPropShadow() : KDWTmplProp(7) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 65; }

    int8_t on = 0;
    int8_t preset = 0;
    int32_t values[14] = {};
    int16_t value = 0;
    uint8_t opacity = 255;

protected:
    void WriteBody(KDWStream* stream) override;
};

class KDWTmplPropAdjust : public KDWTmplProp {
public:
    KDWTmplPropAdjust() : KDWTmplProp(8) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 9; }

    int8_t index = 0;
    uint32_t value = 0;

protected:
    void WriteBody(KDWStream* stream) override { *stream << index << value; }
};

// Arrow at the end of a line (kind 16) or at its start (kind 17).
class KDWTmplPropArrow : public KDWTmplProp {
public:
    explicit KDWTmplPropArrow(char atEnd) : KDWTmplProp(atEnd != 0 ? 16 : 17) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 6; }

    int8_t arrowKind = 0;
    int8_t arrowSize = 0;

protected:
    void WriteBody(KDWStream* stream) override { *stream << arrowKind << arrowSize; }
};

class KDWTmplLinePoints : public KDWTmplProp {
public:
    KDWTmplLinePoints() : KDWTmplProp(18) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 3 + 8 * static_cast<int>(points.count()) + 8; }
    int GetPointsSize() const { return static_cast<int>(points.count()); }
    int PointsReSize(int n) { return points.resize(n > 0 ? static_cast<uint32_t>(n) : 0); }
    void SetPoint(const tagBPoint& point, int i) { points.SetAt(static_cast<uint32_t>(i), point); }

    int8_t closed = 0;
    BArray<tagBPoint> points;
    int32_t extra = 0;

protected:
    void WriteBody(KDWStream* stream) override;
};

class KDWTmplLinePointsSegments : public KDWTmplProp {
public:
    KDWTmplLinePointsSegments() : KDWTmplProp(20) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 2 + 4 * static_cast<int>(segments.count()) + 4; }
    int GetSegmentsSize() const { return static_cast<int>(segments.count()); }
    int SegmentsReSize(int n) { return segments.resize(n > 0 ? static_cast<uint32_t>(n) : 0); }

    BArray<uint32_t> segments;

protected:
    void WriteBody(KDWStream* stream) override;
};

class KDWTmplPropWordArt : public KDWTmplProp {
public:
    KDWTmplPropWordArt() : KDWTmplProp(19) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 19 + 2 * static_cast<int>(text.count()); }
    BString toString() const;

    BArray<uint16_t> text;
    uint16_t alignment = 0;
    uint16_t faceName[32] = {};
    int16_t size = 0;
    int8_t bold = 0;
    int8_t italic = 0;
    int8_t underline = 0;
    int8_t strikeOut = 0;
    int8_t styleByte = 0;
    int32_t color = 0;

protected:
    void WriteBody(KDWStream* stream) override;
};

class KDWTmplPropBullet : public KDWTmplProp {
public:
    KDWTmplPropBullet() : KDWTmplProp(22) {}
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override { total += 11; }

    int8_t bulletKind = 1;
    int32_t color = 0;
    uint16_t bulletValue = 0;

protected:
    void WriteBody(KDWStream* stream) override { *stream << bulletKind << color << bulletValue; }
};

struct _tagCSCalculation {
    uint16_t flags;
    int16_t params[3];
};

struct _tagShapeVertices {
    int16_t xKind;
    int32_t x;
    int16_t yKind;
    int32_t y;
};

// A shape's path holds at most this many points, whatever format it was read from: the rest
// of a longer path is dropped, so that a path of millions of points costs no more than one
// of this many (drawing a page takes memory by the points of its paths).
constexpr size_t kMaxShapePathPoints = 65536;
// How many of `wanted` more points a path that holds `held` takes.
constexpr size_t ShapePathRoom(size_t held, size_t wanted)
{
    return held >= kMaxShapePathPoints ? 0 : wanted < kMaxShapePathPoints - held ? wanted : kMaxShapePathPoints - held;
}

struct _tagShapeSegment {
    int16_t kind;
    uint16_t count;
    int16_t extra;
};

struct _tagShapeProperty {
    int16_t type;
    intptr_t value;  // a pointer for the array types, a number for the lock values
};

class KDWGeometryAtts : public KDWTmplProp {
public:
    KDWGeometryAtts() : KDWTmplProp(23) {}
    ~KDWGeometryAtts() override;
    int Read(KDWStream* stream, uint32_t length) override;
    void GetSaveSize(int& total) override;
    void SetAtts(BArray<_tagShapeProperty>* props, char ownsArrays);

    BRect* rect = nullptr;
    BArray<_tagCSCalculation>* guides = nullptr;
    BArray<_tagShapeVertices>* vertices = nullptr;
    BArray<_tagShapeSegment>* segments = nullptr;
    int32_t* xLock = nullptr;
    int32_t* yLock = nullptr;
    BArray<int>* shading = nullptr;
    uint8_t owns = 1;

protected:
    void WriteBody(KDWStream* stream) override;

private:
    void FreeOwned();
};

// The drawable shape of the shape engine, which the page model only creates, keeps and
// frees: its builder is installed by the shape engine (null until then).
class KDWShape;
struct KDWShapeHooks {
    // A new shape of the type, with the box and centre set; null for none.
    KDWShape* (*create)(int16_t shapeType, int32_t left, int32_t top, int32_t width, int32_t height);
    void (*SetTmplProperty)(KDWShape* shape, KDWTmplProp* prop, int32_t dx, int32_t dy);
    void (*setBox)(KDWShape* shape, int32_t left, int32_t top, int32_t width, int32_t height);
    void (*finish)(KDWShape* shape, int8_t fromDrawingML, int8_t keepBox);  // copies, then makeUnitShape
    void (*destroy)(KDWShape* shape);
};
extern KDWShapeHooks gKDWShapeHooks;

class KDWTemplate : public KDWReflowData {
public:
    ~KDWTemplate() override;
    int8_t GetType() override { return kKDWTemplate; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override;
    virtual void GetSaveSizeTmplProps(int& total);
    void AddReflowData(int32_t rx, int32_t ry, int32_t rw, int32_t rh) override;

    static KDWTmplProp* CreateTmplProp(uint16_t kind);
    KDWTmplProp* AddTmplProp(uint16_t kind);
    int TmplPropReSize(int n);
    int GetTmplPropSize() const { return static_cast<int>(props.count()); }
    int ReadTmplProps(KDWStream* stream, uint32_t length);
    int WriteTmplProps(KDWStream* stream);
    // The shape types the shape engine builds: WordArt, plain, or none.
    static bool IsWordArtType(int type) { return type >= 136 && type <= 175; }
    static bool IsShapeType(int type);
    KDWShape* CreateKDWShape(char reflow);
    void ResetReflowData();

    uint8_t work[3] = {};
    int16_t shapeType = -1;
    BArray<KDWTmplProp*> props;
    KDWShape* shape = nullptr;
    int8_t fromDrawingML = 0;
    int8_t keepBox = 0;
    int16_t linkId = -1;
};

class KDWTemplateGroup : public KDWData {
public:
    ~KDWTemplateGroup() override;
    int8_t GetType() override { return kKDWTemplateGroup; }
    int Read(KDWStream* stream, uint32_t length) override;
    int Write(KDWStream* stream) override;
    void GetSaveSize(int& total) override;
    virtual void GetSaveSizeTemplates(int& total);
    int ReadTemplates(KDWStream* stream, uint32_t length);
    int WriteTemplates(KDWStream* stream);
    int AddTemplate(KDWTemplate* t);
    int TemplateReSize(int n);
    int GetTemplateSize() const { return static_cast<int>(templates.count()); }

    uint8_t work[3] = {};
    uint16_t value1 = 0;
    uint16_t value2 = 0;
    BArray<KDWData*> templates;
};
