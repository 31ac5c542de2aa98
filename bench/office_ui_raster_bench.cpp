// The UI rasteriser through the porting API's drawing contexts beside cairo on an RGB16_565
// surface and pixman, in one run at 480 x 800: anti-aliased polygons, ellipses and 1- and
// 5-pixel strokes (each side the same figures in the same colours), and solid and translucent
// rectangle fills beside pixman_image_composite32 OVER into r5g6b5. Goals: the figures at
// least cairo's rate, the rectangle fills within 2x of pixman's.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdint>
#include <vector>

#include "benchmark_goals.h"
#include "common/component.h"
#include "figure_bench.h"
#include "framework/common_ISingleton.h"
#include "shell_graphics/pl_dc.h"

namespace {

using figure_bench::Cairo;
using figure_bench::DrawFigures;
using Figure = figure_bench::Figure<tq_tagPOINT>;

constexpr int kWidth = 480;
constexpr int kHeight = 800;

std::vector<Figure> RandomFigures(int pointsMin, int pointsMax, int radiusMin = 20, int radiusMax = 120)
{
    return figure_bench::RandomFigures<tq_tagPOINT>(kWidth, kHeight, pointsMin, pointsMax, radiusMin, radiusMax);
}

// A memory drawing context over a 480 x 800 platform buffer.
struct Ours {
    Ours()
    {
        tqCQuorlinShareObj::CreateShareObj();
        buffer = pl_IFB_CreateBufferHandle(kWidth, kHeight, 0);
        const tq_tagSIZE size{kWidth, kHeight};
        pl_IDC_PrepareMemDC(buffer, &size, &dc);
    }
    ~Ours()
    {
        pl_IDC_ReleaseDC(dc);
        pl_IFB_DestroyBufferHandle(buffer);
        framework::FreeAllSingletons();
        tqCQuorlinShareObj::DeleteShareObj();
    }
    Ours(const Ours&) = delete;
    Ours& operator=(const Ours&) = delete;

    // An anti-aliased brush (style 0, non-zero) of a 0x00BBGGRR colour; the pal side's top
    // byte 0 is opaque.
    void Brush(uint32_t colour, uint32_t alpha = 255)
    {
        const PAL_DC_BRUSH brush{colour | (255 - alpha) << 24};
        PAL_DC_BRUSH_EXINFO extra{0, nullptr, 0, {}, nullptr};
        pl_IDC_SetBrushEx(dc, &brush, &extra);
    }
    void PlainBrush(uint32_t colour, uint32_t alpha)
    {
        const PAL_DC_BRUSH brush{colour | (255 - alpha) << 24};
        pl_IDC_SetBrush(dc, &brush);
    }

    PL_FB buffer = nullptr;
    PL_DC dc = nullptr;
};

void BM_Polygons_Ours(benchmark::State& state)
{
    Ours ours;
    std::vector<Figure> figures = RandomFigures(5, 8);
    DrawFigures(state, figures, [&](const Figure& f) {
        ours.Brush(f.colour);
        pl_IDC_DrawFillPolygon(ours.dc, const_cast<tq_tagPOINT*>(f.points.data()), static_cast<int>(f.points.size()));
    });
}

void BM_Polygons_Cairo(benchmark::State& state)
{
    Cairo cairo(kWidth, kHeight);
    figure_bench::CairoPolygons(state, cairo, RandomFigures(5, 8));
}

void BM_Ellipses_Ours(benchmark::State& state)
{
    Ours ours;
    DrawFigures(state, RandomFigures(2, 2), [&](const Figure& f) {
        ours.Brush(f.colour);
        tq_tagRECT rect{f.points[0].x, f.points[0].y, f.points[1].x, f.points[1].y};
        pl_IDC_DrawFillEllipse(ours.dc, &rect);
    });
}

void BM_Ellipses_Cairo(benchmark::State& state)
{
    Cairo cairo(kWidth, kHeight);
    figure_bench::CairoEllipses(state, cairo, RandomFigures(2, 2));
}

void StrokesOurs(benchmark::State& state, int width)
{
    Ours ours;
    DrawFigures(state, RandomFigures(3, 8), [&](const Figure& f) {
        const PAL_DC_PEN pen{f.colour, static_cast<uint16_t>(width)};
        pl_IDC_SetPen(ours.dc, &pen);
        tq_tagPATH path[9];
        for (size_t i = 0; i < f.points.size(); ++i) {
            path[i] = {i == 0 ? kPathMoveOpen : kPathLineTo, p2eFixed{f.points[i].x} << 16,
                       p2eFixed{f.points[i].y} << 16};
        }
        path[f.points.size()] = {kPathEnd, 0, 0};
        pl_IDC_DrawPath(ours.dc, path, 0);
    });
}

void BM_Strokes1_Ours(benchmark::State& state) { StrokesOurs(state, 1); }
void BM_Strokes1_Cairo(benchmark::State& state)
{
    Cairo cairo(kWidth, kHeight);
    figure_bench::CairoStrokes(state, cairo, RandomFigures(3, 8), 1);
}
void BM_Strokes5_Ours(benchmark::State& state) { StrokesOurs(state, 5); }
void BM_Strokes5_Cairo(benchmark::State& state)
{
    Cairo cairo(kWidth, kHeight);
    figure_bench::CairoStrokes(state, cairo, RandomFigures(3, 8), 5);
}

// Rectangles: the two corners of each figure.
tq_tagRECT Box(const Figure& f)
{
    return {std::min(f.points[0].x, f.points[1].x), std::min(f.points[0].y, f.points[1].y),
            std::max(f.points[0].x, f.points[1].x), std::max(f.points[0].y, f.points[1].y)};
}

void RectsOurs(benchmark::State& state, uint32_t alpha)
{
    Ours ours;
    DrawFigures(state, RandomFigures(2, 2), [&](const Figure& f) {
        ours.PlainBrush(f.colour, alpha);
        tq_tagRECT rect = Box(f);
        pl_IDC_DrawFillRect(ours.dc, &rect);
    });
}

void RectsPixman(benchmark::State& state, uint32_t alpha)
{
    std::vector<uint16_t> rows(static_cast<size_t>(kWidth) * kHeight, 0xFFFF);
    pixman_image_t* target =
        pixman_image_create_bits(PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(rows.data()), kWidth * 2);
    const std::vector<Figure> figures = RandomFigures(2, 2);
    std::vector<pixman_image_t*> sources;
    for (const Figure& f : figures) {
        // Premultiplied, as pixman takes its colours.
        const auto channel = [alpha](uint32_t c) { return static_cast<uint16_t>(c * alpha / 255 * 257); };
        const pixman_color_t colour{channel(f.colour & 0xFF), channel((f.colour >> 8) & 0xFF),
                                    channel((f.colour >> 16) & 0xFF), static_cast<uint16_t>(alpha * 257)};
        sources.push_back(pixman_image_create_solid_fill(&colour));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < figures.size(); ++i) {
            const tq_tagRECT r = Box(figures[i]);
            pixman_image_composite32(PIXMAN_OP_OVER, sources[i], nullptr, target, 0, 0, 0, 0, r.left, r.top,
                                     r.right - r.left + 1, r.bottom - r.top + 1);
        }
        benchmark::ClobberMemory();
    }
    for (pixman_image_t* s : sources) {
        pixman_image_unref(s);
    }
    pixman_image_unref(target);
    state.SetItemsProcessed(state.iterations() * figure_bench::kFigures);
}

void BM_SolidRects_Ours(benchmark::State& state) { RectsOurs(state, 255); }
void BM_SolidRects_Pixman(benchmark::State& state) { RectsPixman(state, 255); }
void BM_TranslucentRects_Ours(benchmark::State& state) { RectsOurs(state, 128); }
void BM_TranslucentRects_Pixman(benchmark::State& state) { RectsPixman(state, 128); }

BENCHMARK(BM_Polygons_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Polygons_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ellipses_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ellipses_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes1_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes1_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes5_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Strokes5_Cairo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidRects_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SolidRects_Pixman)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslucentRects_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TranslucentRects_Pixman)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    bench_goals::TimesKept times;
    bench_goals::RunAll(argc, argv, times);
    bool met = true;
    for (const char* figure : {"Polygons", "Ellipses", "Strokes1", "Strokes5"}) {
        const std::string name(figure);
        met = bench_goals::AtLeastRate(times, figure, "BM_" + name + "_Ours", "BM_" + name + "_Cairo", 1.0) && met;
    }
    met = bench_goals::AtLeastRate(times, "solid rectangles", "BM_SolidRects_Ours", "BM_SolidRects_Pixman", 0.5) && met;
    met = bench_goals::AtLeastRate(times, "translucent rectangles", "BM_TranslucentRects_Ours",
                                   "BM_TranslucentRects_Pixman", 0.5) &&
          met;
    return met ? 0 : 1;
}
