// The scripted scene of the screen tests: whole-pixel and anti-aliased fills, a round-joined
// stroke, a linear gradient and a bitmap copy, drawn through the porting API's drawing
// contexts, and the same scene as Python lines drawing it with python3-cairo.
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "shell_graphics/eveIGraphicContext.h"
#include "shell_graphics/pl_dc.h"
#include "shell_graphics/veCBlit.h"

namespace scene_script {

inline std::string Num(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", v);
    return text;
}

// The scene: each step draws through the porting API (with a context) and adds its cairo twin.
struct Scene {
    std::string cairo;  // Python lines drawing on `cr`

    void Rect(PL_DC dc, int l, int t, int r, int b, uint32_t rgb)
    {
        const PAL_DC_BRUSH brush{rgb};  // pal side: top byte 0 is opaque
        tq_tagRECT rect{l, t, r, b};
        if (dc != nullptr) {
            pl_IDC_SetBrush(dc, &brush);
            pl_IDC_DrawFillRect(dc, &rect);
        }
        cairo += "cr.set_source_rgb(" + Color(rgb) + ")\ncr.rectangle(" + std::to_string(l) + ", " + std::to_string(t) +
                 ", " + std::to_string(r - l + 1) + ", " + std::to_string(b - t + 1) + ")\ncr.fill()\n";
    }
    void Star(PL_DC dc, double cx, double cy, double radius, uint32_t rgb)
    {
        std::vector<tq_tagPATH> path;
        std::string trace;
        for (int i = 0; i <= 5; ++i) {
            const double a = -M_PI / 2 + (i % 5) * 4 * M_PI / 5;
            const double x = cx + radius * std::cos(a), y = cy + radius * std::sin(a);
            path.push_back({i == 0 ? kPathMoveClosed : kPathLineTo, static_cast<p2eFixed>(x * 65536),
                            static_cast<p2eFixed>(y * 65536)});
            trace += std::string(i == 0 ? "cr.move_to(" : "cr.line_to(") + Num(x) + ", " + Num(y) + ")\n";
        }
        path.push_back({kPathEnd, 0, 0});
        const PAL_DC_BRUSH brush{rgb};
        PAL_DC_BRUSH_EXINFO extra{0, nullptr, 0, {}, nullptr};
        if (dc != nullptr) {
            pl_IDC_SetBrushEx(dc, &brush, &extra);
            pl_IDC_DrawPath(dc, path.data(), 1);
        }
        cairo += "cr.set_source_rgb(" + Color(rgb) + ")\ncr.set_fill_rule(cairo.FILL_RULE_WINDING)\n" + trace +
                 "cr.close_path()\ncr.fill()\n";
    }
    void Stroke(PL_DC dc, const std::vector<std::pair<double, double>>& points, uint16_t width, uint32_t rgb)
    {
        std::vector<tq_tagPATH> path;
        std::string trace;
        for (size_t i = 0; i < points.size(); ++i) {
            path.push_back({i == 0 ? kPathMoveOpen : kPathLineTo, static_cast<p2eFixed>(points[i].first * 65536),
                            static_cast<p2eFixed>(points[i].second * 65536)});
            trace += std::string(i == 0 ? "cr.move_to(" : "cr.line_to(") + Num(points[i].first) + ", " +
                     Num(points[i].second) + ")\n";
        }
        path.push_back({kPathEnd, 0, 0});
        const PAL_DC_PEN pen{rgb, width};
        const PAL_DC_PEN_EXINFO extra{1, 1, 0x40000, 0, 1, 1, 1};  // round caps and joins
        if (dc != nullptr) {
            pl_IDC_SetPenEx(dc, &pen, &extra);
            pl_IDC_DrawPath(dc, path.data(), 0);
        }
        cairo += "cr.set_source_rgb(" + Color(rgb) + ")\ncr.set_line_width(" + std::to_string(width) +
                 ")\ncr.set_line_cap(cairo.LINE_CAP_ROUND)\ncr.set_line_join(cairo.LINE_JOIN_ROUND)\n" + trace +
                 "cr.stroke()\n";
    }
    void Gradient(PL_DC dc, int l, int t, int r, int b)
    {
        ST_EVE_GRADIENT_STOP stops[2] = {{0, 255, 0, 0, 0}, {0x10000, 0, 0, 255, 0}};  // pal-side alpha 0: opaque
        PAL_DC_BRUSH_EXINFO extra{kEveBrushLinear, stops, 2, {0, l << 16, t << 16, r << 16, t << 16}, nullptr};
        const PAL_DC_BRUSH brush{0};
        tq_tagRECT rect{l, t, r, b};
        if (dc != nullptr) {
            pl_IDC_SetBrushEx(dc, &brush, &extra);
            pl_IDC_DrawFillRect(dc, &rect);
        }
        cairo += "g = cairo.LinearGradient(" + Num(l + 0.5) + ", 0, " + Num(r + 0.5) +
                 ", 0)\ng.add_color_stop_rgb(0, 1, 0, 0)\ng.add_color_stop_rgb(1, 0, 0, 1)\ncr.set_source(g)\n"
                 "cr.rectangle(" +
                 std::to_string(l) + ", " + std::to_string(t) + ", " + std::to_string(r - l + 1) + ", " +
                 std::to_string(b - t + 1) + ")\ncr.fill()\n";
    }
    void Blit(PL_DC dc, int x, int y)
    {
        // An 8 x 8 checker of pure green and white.
        std::vector<uint16_t> words(64);
        for (int i = 0; i < 64; ++i) {
            words[static_cast<size_t>(i)] = ((i % 8 + i / 8) & 1) != 0 ? 0x07E0 : 0xFFFF;
        }
        palCImageStream stream;
        stream.ICreate(8, 8, 16, words.data(), 0);
        veCBitmap bitmap;
        bitmap.pixels = &stream;
        bitmap.width = bitmap.height = 8;
        if (dc != nullptr) {
            veCDrawBitmap blit(dc, &bitmap);
            if (blit.Inititalize(x, y, 0, 0) != 0) {
                blit.Draw();
            }
        }
        cairo +=
            "for i in range(64):\n    cr.set_source_rgb(*((0, 1, 0) if (i % 8 + i // 8) & 1 else (1, 1, 1)))\n"
            "    cr.rectangle(" +
            std::to_string(x) + " + i % 8, " + std::to_string(y) + " + i // 8, 1, 1)\n    cr.fill()\n";
    }

    static std::string Color(uint32_t rgb)
    {
        return Num((rgb & 0xFF) / 255.0) + ", " + Num(((rgb >> 8) & 0xFF) / 255.0) + ", " +
               Num(((rgb >> 16) & 0xFF) / 255.0);
    }
};

// The whole scene on a `width` x `height` screen; with a null `dc` only its cairo twin.
inline std::string PaintScene(PL_DC dc, int width, int height)
{
    Scene scene;
    scene.Rect(dc, 0, 0, width - 1, height - 1, 0xFFFFFF);
    scene.Rect(dc, 20, 30, 139, 109, 0x0000FF);                                      // red
    scene.Star(dc, 300.5, 120.25, 90, 0x00FF00);                                     // green
    scene.Stroke(dc, {{40, 200}, {160, 320}, {260, 220}, {420, 330}}, 9, 0xFF0000);  // blue
    scene.Gradient(dc, 40, 400, 439, 479);
    scene.Blit(dc, 200, 520);
    return scene.cairo;
}

// The Python program that renders the scene's twin and writes it as PNG to its argument.
inline std::string CairoProgram(int width, int height)
{
    return "import cairo, sys\nsurface = cairo.ImageSurface(cairo.FORMAT_RGB24, " + std::to_string(width) + ", " +
           std::to_string(height) + ")\ncr = cairo.Context(surface)\ncr.set_antialias(cairo.ANTIALIAS_GRAY)\n" +
           PaintScene(nullptr, width, height) + "surface.write_to_png(sys.argv[1])\n";
}

}  // namespace scene_script
