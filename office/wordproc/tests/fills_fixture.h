// A white device bitmap with a drawing context bound to it, for the fills, shadows and path
// primitives; the context records the calls the fills make on it before drawing them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "base_fixture.h"
#include "graphics/dib.h"
#include "graphics/dib_blit.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_pen.h"
#include "text_draw_fixture.h"

namespace wordproc_testing {

// One call the fills made on the context, with the brush and pen selected at that moment.
struct DcCall {
    enum Kind {
        kMoveTo,
        kLineTo,
        kRectangle,
        kFillRect,
        kFillEllipse,
        kFillRoundRect,
        kFillPie,
        kFillArc,
        kFillPolygon,
        kPolygon,
        kFramePolygon,
        kPolyline,
        kBezierTo
    };
    Kind kind;
    std::vector<int32_t> values;  // the coordinates, then any further numbers
    std::vector<tagBPoint> points;
    uint32_t brushColour;
    int16_t brushKind;
    int32_t penStyle;  // -1 without a pen
};

class RecordingDC : public TqDC {
public:
    void moveTo(double x, double y) override
    {
        Record(DcCall::kMoveTo, {static_cast<int32_t>(x), static_cast<int32_t>(y)});
        TqDC::moveTo(x, y);
    }
    void lineTo(double x, double y) override
    {
        Record(DcCall::kLineTo, {static_cast<int32_t>(x), static_cast<int32_t>(y)});
        TqDC::lineTo(x, y);
    }
    void rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        Record(DcCall::kRectangle, {left, top, right, bottom});
        TqDC::rectangle(left, top, right, bottom);
    }
    void fillRect(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        Record(DcCall::kFillRect, {left, top, right, bottom});
        if (drawing) {
            TqDC::fillRect(left, top, right, bottom);
        }
    }
    void fillEllipse(int32_t left, int32_t top, int32_t right, int32_t bottom) override
    {
        Record(DcCall::kFillEllipse, {left, top, right, bottom});
        TqDC::fillEllipse(left, top, right, bottom);
    }
    void fillRoundRect(int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t ew, int32_t eh) override
    {
        Record(DcCall::kFillRoundRect, {left, top, right, bottom, ew, eh});
        TqDC::fillRoundRect(left, top, right, bottom, ew, eh);
    }
    void fillPie(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override
    {
        Record(DcCall::kFillPie,
               {left, top, right, bottom, static_cast<int32_t>(start * 1000), static_cast<int32_t>(end * 1000)});
        TqDC::fillPie(left, top, right, bottom, start, end);
    }
    void fillArc(int32_t left, int32_t top, int32_t right, int32_t bottom, float start, float end) override
    {
        Record(DcCall::kFillArc,
               {left, top, right, bottom, static_cast<int32_t>(start * 1000), static_cast<int32_t>(end * 1000)});
        TqDC::fillArc(left, top, right, bottom, start, end);
    }
    void fillPolygon(tagBPoint* points, unsigned count) override
    {
        Record(DcCall::kFillPolygon, {}).points.assign(points, points + count);
        if (drawing) {
            TqDC::fillPolygon(points, count);
        }
    }
    void polygon(tagBPoint* points, unsigned count) override
    {
        Record(DcCall::kPolygon, {}).points.assign(points, points + count);
        TqDC::polygon(points, count);
    }
    void framePolygon(tagBPoint* points, unsigned count) override
    {
        Record(DcCall::kFramePolygon, {}).points.assign(points, points + count);
        TqDC::framePolygon(points, count);
    }
    void polyline(BPoint* points, unsigned count) override
    {
        DcCall& call = Record(DcCall::kPolyline, {});
        for (unsigned i = 0; i < count; ++i) {
            call.points.push_back({points[i].x, points[i].y});
        }
        TqDC::polyline(points, count);
    }
    using TqDC::polyline;
    void polyBezierTo(tagBPoint* points, int count) override
    {
        Record(DcCall::kBezierTo, {}).points.assign(points, points + count);
        TqDC::polyBezierTo(points, count);
    }

    // The calls of one kind.
    std::vector<DcCall> of(DcCall::Kind kind) const
    {
        std::vector<DcCall> found;
        for (const DcCall& call : calls) {
            if (call.kind == kind) {
                found.push_back(call);
            }
        }
        return found;
    }

    std::vector<DcCall> calls;
    // Off: fills of rectangles and polygons are recorded but not drawn.
    bool drawing = true;

private:
    DcCall& Record(DcCall::Kind kind, std::vector<int32_t> values)
    {
        calls.push_back(DcCall{kind,
                               std::move(values),
                               {},
                               curBrush != nullptr ? curBrush->getColor() : 0,
                               curBrush != nullptr ? curBrush->kind : static_cast<int16_t>(-1),
                               curPen != nullptr ? static_cast<int32_t>(curPen->style) : -1});
        return calls.back();
    }
};

class FillsCanvas : public base_testing::EngineBase {
protected:
    static constexpr int32_t kWidth = 340;
    static constexpr int32_t kHeight = 260;
    void SetUp() override
    {
        EngineBase::SetUp();
        canvas = Bitmap(MakeDeviceDIB(kWidth, kHeight, 16));
        dc = std::make_unique<RecordingDC>();
        binding.dib = canvas.dib;
        ASSERT_EQ(dc->setBitmapDC(&binding), 1);
        Clear();
    }
    void TearDown() override
    {
        dc.reset();
        canvas = Bitmap();
        EngineBase::TearDown();
    }
    // White again, and nothing recorded.
    void Clear()
    {
        FillColorDDB(canvas.dib, 0xFFFFFF, 255);
        dc->calls.clear();
    }
    // Pixels of the rectangle (inclusive) that are not white.
    int Ink(int32_t left, int32_t top, int32_t right, int32_t bottom) const
    {
        return CountInk(canvas, left, top, right, bottom);
    }

    Bitmap canvas;
    _TqBitmap binding{nullptr};
    std::unique_ptr<RecordingDC> dc;
};

// The colour as the RGB565 target keeps it (0x00BBGGRR, the low bits dropped).
inline uint32_t Stored(uint32_t colour) { return (colour & 0xF8) | (colour & 0xFC00) | (colour & 0xF80000); }

// A copy whose one request the heap refuses comes back null and leaves nothing behind.
template <class Object>
void ExpectRefusedCloneIsNull(const Object& source)
{
    Object* clone = nullptr;
    base_testing::FailureSweep sweep;
    sweep.prepare = [] {};
    sweep.operation = [&] { clone = source.Clone(); };
    sweep.check = [&] { EXPECT_EQ(clone, nullptr); };
    sweep.release = [&] {
        delete clone;
        clone = nullptr;
    };
    EXPECT_EQ(base_testing::SweepAllocationFailures(sweep), 1);
}

}  // namespace wordproc_testing
