// The drawing context's anti-aliased figures beside cairo on an RGB16_565 surface, and its
// span blending beside pixman, in one run at 1920 x 1080: random polygons, ellipses (large
// and small) and 1- and 5-pixel polylines (each side draws the same figures in the same
// colours), and a solid colour blended through an A8 coverage plane over the whole picture
// (the context's renderer and pixel format against pixman's OVER with an a8 mask into
// r5g6b5). Goal: span blending at least 0.8 times pixman's rate.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "benchmark_goals.h"
#include "figure_bench.h"
#include "graphics/tq_bitmap.h"
#include "graphics/tq_brush.h"
#include "graphics/tq_dc.h"
#include "graphics/tq_kdw_pen.h"
#include "rt/testing/engine_floor.h"

namespace {

using figure_bench::Cairo;
using figure_bench::DrawFigures;
using Figure = figure_bench::Figure<tagBPoint>;

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

std::vector<Figure> RandomFigures(int pointsMin, int pointsMax, int radiusMin = 20, int radiusMax = 120)
{
    return figure_bench::RandomFigures<tagBPoint>(kWidth, kHeight, pointsMin, pointsMax, radiusMin, radiusMax);
}

struct Floor {
    Floor() { rt_testing::StartEngineFloor(); }
    ~Floor() { rt_testing::StopEngineFloor(); }
};

// The drawing context over a 1920 x 1080 device bitmap.
struct Engine {
    Engine()
    {
        createBitmap_TqBitmap(&bitmap, kWidth, kHeight);
        dc = new TqDC;
        dc->setBitmapDC(&bitmap);
        dc->setPen(&pen);
        dc->setBrush(&brush);
        dc->polyFillMode = 1;
        dc->clear(255, 255, 255);
    }
    ~Engine()
    {
        delete dc;
        free_TqBitmap(&bitmap);
    }
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    _TqBitmap bitmap{nullptr};
    TqKdwPen pen;
    TqKdwBrush brush;
    TqDC* dc = nullptr;
};

void BM_Polygons_Engine(benchmark::State& state)
{
    Floor floor;
    Engine engine;
    engine.pen.createPen(255, 1, 0u);
    const std::vector<Figure> figures = RandomFigures(3, 8);
    DrawFigures(state, figures, [&](const Figure& f) {
        engine.brush.createSolidBrush(f.colour);
        engine.dc->fillPolygon(const_cast<tagBPoint*>(f.points.data()), static_cast<unsigned>(f.points.size()));
    });
}

void BM_Polygons_Cairo(benchmark::State& state)
{
    Cairo cairo(kWidth, kHeight);
    figure_bench::CairoPolygons(state, cairo, RandomFigures(3, 8));
}

void EllipsesEngine(benchmark::State& state, int radiusMin, int radiusMax)
{
    Floor floor;
    Engine engine;
    engine.pen.createPen(255, 1, 0u);
    const std::vector<Figure> figures = RandomFigures(2, 2, radiusMin, radiusMax);
    DrawFigures(state, figures, [&](const Figure& f) {
        engine.brush.createSolidBrush(f.colour);
        engine.dc->fillEllipse(f.points[0].x, f.points[0].y, f.points[1].x, f.points[1].y);
    });
}

void EllipsesCairo(benchmark::State& state, int radiusMin, int radiusMax)
{
    Cairo cairo(kWidth, kHeight);
    figure_bench::CairoEllipses(state, cairo, RandomFigures(2, 2, radiusMin, radiusMax));
}

void BM_Ellipses_Engine(benchmark::State& state) { EllipsesEngine(state, 20, 120); }
void BM_Ellipses_Cairo(benchmark::State& state) { EllipsesCairo(state, 20, 120); }
// Bullets and markers: what each operation costs beyond its pixels shows here.
void BM_SmallEllipses_Engine(benchmark::State& state) { EllipsesEngine(state, 2, 8); }
void BM_SmallEllipses_Cairo(benchmark::State& state) { EllipsesCairo(state, 2, 8); }

void StrokesEngine(benchmark::State& state, int width)
{
    Floor floor;
    Engine engine;
    engine.dc->strokeGammaMode = 0;
    const std::vector<Figure> figures = RandomFigures(3, 8);
    DrawFigures(state, figures, [&](const Figure& f) {
        engine.pen.createPen(1, width, f.colour);
        engine.dc->polyline(const_cast<tagBPoint*>(f.points.data()), static_cast<unsigned>(f.points.size()));
    });
}

void StrokesCairo(benchmark::State& state, int width)
{
    Cairo cairo(kWidth, kHeight);
    figure_bench::CairoStrokes(state, cairo, RandomFigures(3, 8), width);
}

void BM_Strokes1_Engine(benchmark::State& state) { StrokesEngine(state, 1); }
void BM_Strokes1_Cairo(benchmark::State& state) { StrokesCairo(state, 1); }
void BM_Strokes5_Engine(benchmark::State& state) { StrokesEngine(state, 5); }
void BM_Strokes5_Cairo(benchmark::State& state) { StrokesCairo(state, 5); }

// Coverage that changes along every row, so no span is all opaque or all clear.
std::vector<uint8_t> CoveragePlane()
{
    std::vector<uint8_t> plane(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            plane[static_cast<size_t>(y) * kWidth + x] = static_cast<uint8_t>((x * 3 + y * 5) & 0xFF);
        }
    }
    return plane;
}

void Pixels(benchmark::State& state) { state.SetItemsProcessed(state.iterations() * int64_t{kWidth} * kHeight); }

void BM_SpanBlend_Engine(benchmark::State& state)
{
    Floor floor;
    Engine engine;
    const std::vector<uint8_t> plane = CoveragePlane();
    const agg::rgba8 colour(200, 40, 90, 255);
    for (auto _ : state) {
        for (int y = 0; y < kHeight; ++y) {
            engine.dc->renderer->blend_solid_hspan(0, y, kWidth, colour,
                                                   plane.data() + static_cast<size_t>(y) * kWidth);
        }
        benchmark::ClobberMemory();
    }
    Pixels(state);
}

void BM_SpanBlend_Pixman(benchmark::State& state)
{
    std::vector<uint16_t> rows(static_cast<size_t>(kWidth) * kHeight, 0xFFFF);
    std::vector<uint8_t> plane = CoveragePlane();
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(rows.data()), kWidth * 2);
    pixman_image_t* mask =
        pixman_image_create_bits(PIXMAN_a8, kWidth, kHeight, reinterpret_cast<uint32_t*>(plane.data()), kWidth);
    const pixman_color_t colour{200 * 257, 40 * 257, 90 * 257, 0xFFFF};
    pixman_image_t* source = pixman_image_create_solid_fill(&colour);
    for (auto _ : state) {
        pixman_image_composite32(PIXMAN_OP_OVER, source, mask, target, 0, 0, 0, 0, 0, 0, kWidth, kHeight);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(source);
    pixman_image_unref(mask);
    pixman_image_unref(target);
    Pixels(state);
}

BENCHMARK(BM_Polygons_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polygons_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ellipses_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ellipses_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallEllipses_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallEllipses_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes1_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes1_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes5_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes5_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpanBlend_Engine)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpanBlend_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench_goals::TimesKept times;
    bench_goals::RunAll(argc, argv, times);
    return bench_goals::AtLeastRate(times, "span blending", "BM_SpanBlend_Engine", "BM_SpanBlend_Pixman", 0.8) ? 0 : 1;
}
