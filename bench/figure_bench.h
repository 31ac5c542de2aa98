// What the figure benches share: random figures the same for each side, a cairo RGB16_565
// canvas, and the timing loop that draws every figure once an iteration.
#pragma once

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace figure_bench {

constexpr int kFigures = 500;
constexpr double kPi = 3.14159265358979323846;

template <class Point>
struct Figure {
    std::vector<Point> points;  // polygon or polyline; for ellipses the box's two corners
    uint32_t colour;            // 0x00BBGGRR
};

// Figures of `pointsMin` to `pointsMax` points within the radii of centres spread over a
// width x height picture, the same for every side.
template <class Point>
std::vector<Figure<Point>> RandomFigures(int width, int height, int pointsMin, int pointsMax, int radiusMin,
                                         int radiusMax)
{
    std::mt19937 random(41);
    const int margin = std::min({120, width / 4, height / 4});
    std::uniform_int_distribution<int> cx(margin, width - margin);
    std::uniform_int_distribution<int> cy(margin, height - margin);
    std::uniform_int_distribution<int> radius(radiusMin, radiusMax);
    std::uniform_int_distribution<int> count(pointsMin, pointsMax);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<uint32_t> colour(0, 0xFFFFFF);
    std::vector<Figure<Point>> out(kFigures);
    for (Figure<Point>& f : out) {
        const int x = cx(random);
        const int y = cy(random);
        const int n = count(random);
        for (int i = 0; i < n; ++i) {
            const double a = 2 * kPi * unit(random);
            const double r = radius(random);
            f.points.push_back({x + static_cast<int32_t>(r * std::cos(a)), y + static_cast<int32_t>(r * std::sin(a))});
        }
        f.colour = colour(random);
    }
    return out;
}

// A cairo RGB16_565 surface, white.
struct Cairo {
    Cairo(int width, int height)
    {
        surface = cairo_image_surface_create(CAIRO_FORMAT_RGB16_565, width, height);
        cr = cairo_create(surface);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_miter_limit(cr, 2);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
    }
    ~Cairo()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    Cairo(const Cairo&) = delete;
    Cairo& operator=(const Cairo&) = delete;

    void Colour(uint32_t c)
    {
        cairo_set_source_rgb(cr, (c & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, ((c >> 16) & 0xFF) / 255.0);
    }
    template <class Point>
    void Trace(const std::vector<Point>& points)
    {
        cairo_move_to(cr, points[0].x, points[0].y);
        for (size_t i = 1; i < points.size(); ++i) {
            cairo_line_to(cr, points[i].x, points[i].y);
        }
    }

    cairo_surface_t* surface;
    cairo_t* cr;
};

// Times draw(figure) over all the figures per iteration, then endPass() (a side that
// buffers its drawing flushes there), counting figures.
template <class Point, class Draw, class EndPass = void (*)()>
void DrawFigures(
    benchmark::State& state, const std::vector<Figure<Point>>& figures, Draw&& draw, EndPass endPass = [] {})
{
    for (auto _ : state) {
        for (const Figure<Point>& f : figures) {
            draw(f);
        }
        endPass();
    }
    state.SetItemsProcessed(state.iterations() * kFigures);
}

template <class Point, class Draw>
void DrawFigures(benchmark::State& state, Cairo& cairo, const std::vector<Figure<Point>>& figures, Draw&& draw)
{
    DrawFigures(state, figures, draw, [&] { cairo_surface_flush(cairo.surface); });
}

// cairo's side of the three figure kinds, in the colours of the figures.
template <class Point>
void CairoPolygons(benchmark::State& state, Cairo& cairo, const std::vector<Figure<Point>>& figures)
{
    DrawFigures(state, cairo, figures, [&](const Figure<Point>& f) {
        cairo.Colour(f.colour);
        cairo.Trace(f.points);
        cairo_close_path(cairo.cr);
        cairo_fill(cairo.cr);
    });
}

template <class Point>
void CairoEllipses(benchmark::State& state, Cairo& cairo, const std::vector<Figure<Point>>& figures)
{
    DrawFigures(state, cairo, figures, [&](const Figure<Point>& f) {
        const double rx = std::abs(f.points[1].x - f.points[0].x) / 2.0;
        const double ry = std::abs(f.points[1].y - f.points[0].y) / 2.0;
        if (rx == 0 || ry == 0) {
            return;
        }
        cairo.Colour(f.colour);
        cairo_save(cairo.cr);
        cairo_translate(cairo.cr, (f.points[0].x + f.points[1].x) / 2.0, (f.points[0].y + f.points[1].y) / 2.0);
        cairo_scale(cairo.cr, rx, ry);
        cairo_arc(cairo.cr, 0, 0, 1, 0, 2 * kPi);
        cairo_restore(cairo.cr);
        cairo_fill(cairo.cr);
    });
}

template <class Point>
void CairoStrokes(benchmark::State& state, Cairo& cairo, const std::vector<Figure<Point>>& figures, int width)
{
    cairo_set_line_width(cairo.cr, width);
    DrawFigures(state, cairo, figures, [&](const Figure<Point>& f) {
        cairo.Colour(f.colour);
        cairo.Trace(f.points);
        cairo_stroke(cairo.cr);
    });
}

}  // namespace figure_bench
