// The shape engine's tests: the engine floor, shapes made through the page model's hooks,
// and a drawing context over a white RGB565 target that notes what each draw asked of it.
#pragma once

// The engine units first: the page model redeclares one of their C functions.
#include "ebase/tq_units.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base_fixture.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "shapes/kdw_shape.h"

namespace shapes_testing {

// One fill or stroke of a recorded path, with the brush or pen it used.
struct PathDraw {
    bool fill;
    int16_t brushKind;
    uint32_t brushColour;
    _tagLOGARROW head;
    _tagLOGARROW tail;
    int32_t penStyle;
};

// The full context, noting its path draws and immediate figures.
class NotingDC : public TqDC {
public:
    int fillPath() override;
    int strokePath() override;
    void ellipse(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void rectangle(int32_t l, int32_t t, int32_t r, int32_t b) override;
    void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
    void polygon(tagBPoint* points, unsigned count) override;
    void arcTo(int32_t l, int32_t t, int32_t r, int32_t b, float start, float end) override;
    void polylineTo(tagBPoint* points, unsigned count) override;
    void polyBezierTo(tagBPoint* points, int count) override;

    std::vector<PathDraw> paths;
    std::vector<std::string> figures;  // "ellipse", "rectangle", "line", "polygon N", "arc", "lines N", "curves N"
    std::vector<uint8_t> arcDirections;
    std::vector<std::vector<tagBPoint>> curvePoints;  // the points of each polyBezierTo
    // The brush of the last polygon: its kind and raster operation.
    int16_t polygonBrushKind = -1;
    uint32_t polygonBrushRop = 0;
    uint32_t polygonBrushColour = 0;
};

struct ShapeDeleter {
    void operator()(KDWShape* shape) const { gKDWShapeHooks.destroy(shape); }
};
using ShapePtr = std::unique_ptr<KDWShape, ShapeDeleter>;

class ShapeTest : public base_testing::EngineBase {
protected:
    void SetUp() override;
    void TearDown() override;

    // A shape of the type with its box set, as a template makes it (not yet built).
    static ShapePtr Make(int16_t type, int32_t left = 0, int32_t top = 0, int32_t width = 1440, int32_t height = 1440);
    // A template's property record applied to the shape.
    template <class Record>
    static Record& Prop(std::vector<std::unique_ptr<KDWTmplProp>>& keep)
    {
        keep.push_back(std::make_unique<Record>());
        return static_cast<Record&>(*keep.back());
    }

    // A fresh white target of the size bound to the context; the view at 100 % and 96 dpi.
    void Bind(int32_t width, int32_t height);
    uint16_t Pixel(int32_t x, int32_t y) const { return dc.getPixel16(x, y); }
    // Every pixel of the target, rows top first, read in one pass (a pixel at a time costs a
    // header parse each).
    std::vector<uint16_t> Pixels() const;
    // Pixels of the colour, or (colour -1) not white.
    int Count(int32_t colour = -1) const;
    // The target as rows of 0/1: not white.
    std::vector<uint8_t> Ink() const;

    // Every heap-pool request of `draw` refused in turn, on a shape `make` builds afresh each
    // time: the caller's brush, pen, opacity, rotation, flip, arc direction, figure clip box
    // and recording state come back, and no block is left.
    void SweepDrawRestores(const std::function<ShapePtr()>& make, const std::function<void(KDWShape&)>& draw);
    // Draws with the box the shape holds.
    void Draw(KDWShape& shape, char shadow = 0, BPoint offset = BPoint(0, 0), KDWImage* fill = nullptr,
              KDWImage* own = nullptr);

    // The context lives from SetUp to TearDown, inside the engine's pools' life.
    alignas(NotingDC) unsigned char dcStorage[sizeof(NotingDC)];
    NotingDC& dc = *reinterpret_cast<NotingDC*>(dcStorage);
    _TqBitmap target{};
    ShapePainterView view;
};

uint16_t To565(uint32_t colour);

// Colours as the painter takes them (0x00BBGGRR).
inline constexpr uint32_t kRed = 0x0000FF;
inline constexpr uint32_t kBlue = 0xFF0000;
inline constexpr uint32_t kGreen = 0x00FF00;

inline constexpr int32_t kTwipsPerPixel = 15;  // 96 dpi at 100 %

// Twips of a length in screen pixels.
inline int32_t Px(int32_t pixels) { return pixels * kTwipsPerPixel; }

// Runs the Python program with the input on its stdin; its stdout.
std::string RunPython(const std::string& program, const std::string& input);

}  // namespace shapes_testing
