// The drawing context on a scrolled window: figures drawn in content coordinates at draw
// scales 100, 150 and 200 against cairo's A8 masks of the scaled geometry, and the refusals
// (no brush, a released context, figures outside the window, point counts it cannot map).
#include <gtest/gtest.h>

#include <filesystem>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/pl_fb.h"
#include "coverage_judge.h"
#include "pal/palCDC.h"
#include "pal/pal_classes.h"
#include "framework/palCShell.h"
#include "framework/palCClassFactory.h"
#include "pal/palCFont.h"
#include "shell_graphics/ftFontManager.h"
#include "pal/palCImage.h"
#include "pal/palCMemFrameBuffer.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "window_fixture.h"

namespace {

using coverage_testing::CairoFigure;
using coverage_testing::Grid;
using coverage_testing::MaskJudge;

// The window: 200 by 200 at (20, 40) on the screen, its content scrolled down by 8, so
// content (x, y) lies at (x + 20, y + 32) before scaling.
constexpr int kLeft = 20, kTop = 40, kSide = 200, kScrolled = 8;
constexpr int kOriginX = kLeft, kOriginY = kTop - kScrolled;
constexpr tqResult kNotPrepared = 0x80320100u;
constexpr uint16_t kPen = 4;

class DrawingContext : public WindowTest {
protected:
    void Open()
    {
        Up();
        window = Make("canvas", {kLeft, kTop, kLeft + kSide - 1, kTop + kSide - 1});
        window->SetViewPort(0, kScrolled);
        PaintAll();
        screen = eveClassFactory::Instance()->GetFrameBuffer();
        ASSERT_NE(screen, nullptr);
        ASSERT_GE(screen->GetWidth(), (kLeft + kSide) * 2);
        ASSERT_GE(screen->GetHeight(), (kTop + kSide) * 2);
        dc = new palCDC;
        dc->AddRef();
        ASSERT_EQ(dc->PrepareDC(window, 0, 0), 0x40300000u);
    }
    void Close()
    {
        if (dc != nullptr) {
            dc->ReleaseDC();
            dc->Release();
            dc = nullptr;
        }
    }

    uint16_t* Pixels() const { return static_cast<uint16_t*>(screen->GetBuffer()); }
    int Stride() const { return screen->GetBytePerLine() / 2; }

    // Draws on a white screen at `scale` and reads the scaled window back as coverage of
    // black; nothing may land outside it.
    Grid Draw(int scale, const std::function<void()>& draw)
    {
        std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screen->GetHeight());
        EXPECT_EQ(dc->SetDrawScale(scale), palwin::kOk);
        const PAL_DC_PEN pen{0x00000000, kPen};
        const PAL_DC_BRUSH brush{0x00000000};
        EXPECT_EQ(dc->SetPen(&pen, nullptr), palwin::kOk);
        EXPECT_EQ(dc->SetBrush(&brush, nullptr), palwin::kOk);
        draw();
        const int x0 = Scaled(kLeft, scale), y0 = Scaled(kTop, scale);
        const int side = Scaled(kLeft + kSide, scale) - x0;
        Grid grid;
        grid.width = grid.height = side;
        int outside = 0;
        for (int y = 0; y < screen->GetHeight(); ++y) {
            for (int x = 0; x < screen->GetWidth(); ++x) {
                const uint16_t pixel = Pixels()[y * Stride() + x];
                const bool in = x >= x0 && x < x0 + side && y >= y0 && y < y0 + side;
                if (in) {
                    grid.alpha.push_back((63 - ((pixel >> 5) & 0x3F)) * 255 / 63);
                } else {
                    outside += pixel != 0xFFFF ? 1 : 0;
                }
            }
        }
        EXPECT_EQ(outside, 0) << "pixels outside the window at scale " << scale;
        return grid;
    }

    static int Scaled(int v, int scale) { return static_cast<int>(std::lround(v * scale / 100.0)); }
    // A content coordinate on the judge's grid (the scaled window's top-left at 0).
    static double X(int x, int scale) { return Scaled(x + kOriginX, scale) - Scaled(kLeft, scale); }
    static double Y(int y, int scale) { return Scaled(y + kOriginY, scale) - Scaled(kTop, scale); }

    palCWindow* window = nullptr;
    palCDC* dc = nullptr;
    eveIFrameBuffer* screen = nullptr;
};

// A five-pointed star crossing itself, and a wavy ring of more points than the context maps
// on its stack, in content coordinates.
std::vector<tq_tagPOINT> Star()
{
    std::vector<tq_tagPOINT> star;
    for (int k = 0; k < 5; ++k) {
        const double angle = -M_PI / 2 + 2 * M_PI * k * 2 / 5;
        star.push_back({100 + static_cast<int>(std::lround(80 * std::cos(angle))),
                        108 + static_cast<int>(std::lround(80 * std::sin(angle)))});
    }
    return star;
}

std::vector<tq_tagPOINT> Ring()
{
    std::vector<tq_tagPOINT> ring;
    for (int k = 0; k < 61; ++k) {
        const double angle = 2 * M_PI * k / 61;
        const double radius = 60 + 9 * std::sin(7 * angle);
        ring.push_back({100 + static_cast<int>(std::lround(radius * std::cos(angle))),
                        108 + static_cast<int>(std::lround(radius * std::sin(angle)))});
    }
    return ring;
}

// The ellipse outline the porting layer strokes for an inclusive rectangle (judge-grid
// coordinates): four cubics from the left end, clockwise, their control points set off
// from the centre by 35/128 of the extent in whole pixels.
CairoFigure& EllipseCubics(CairoFigure& figure, double left, double top, double right, double bottom)
{
    const auto w = static_cast<long>(right - left), h = static_cast<long>(bottom - top);
    const auto nearer = [](long e) { return static_cast<double>((35 * e + 192 - (35 * e) % 128) >> 7); };
    const auto farther = [](long e) { return static_cast<double>(((35 * e) % 128 - 128 + 35 * e + 64) >> 7); };
    const double cx = left + static_cast<double>((w + 1) / 2), cy = top + static_cast<double>((h + 1) / 2);
    const double ax = nearer(w), bx = farther(w), ay = nearer(h), by = farther(h);
    return figure.moveTo(left, cy)
        .curveTo(left, cy - ay, cx - ax, top, cx, top)
        .curveTo(cx + bx, top, right, cy - ay, right, cy)
        .curveTo(right, cy + by, cx + bx, bottom, cx, bottom)
        .curveTo(cx - ax, bottom, left, cy + by, left, cy)
        .close();
}

TEST_F(DrawingContext, FiguresInContentCoordinatesMatchCairoAtEachScale)
{
    MaskJudge judge;
    OnDevice([&] {
        Open();
        for (int scale : {100, 150, 200}) {
            const std::string at = " at " + std::to_string(scale);
            const double pen = Scaled(kPen, scale);
            {
                tq_tagRECT r{12, 20, 151, 99};
                CairoFigure cairo;
                const double l = X(r.left, scale), t = Y(r.top, scale);
                const double rr = X(r.right, scale) + 1, b = Y(r.bottom, scale) + 1;
                cairo.moveTo(l, t).lineTo(rr, t).lineTo(rr, b).lineTo(l, b).close().fill();
                judge.addStoredRgb565("filled rectangle" + at,
                                      Draw(scale, [&] { EXPECT_EQ(dc->DrawFillRect(&r), palwin::kOk); }), cairo);
            }
            {
                tq_tagRECT r{16, 24, 176, 144};
                const double l = X(r.left, scale), t = Y(r.top, scale), rr = X(r.right, scale), b = Y(r.bottom, scale);
                CairoFigure fill;
                fill.ellipse((l + rr) / 2, (t + b) / 2, (rr - l) / 2, (b - t) / 2).fill();
                judge.addStoredRgb565("filled ellipse" + at,
                                      Draw(scale, [&] { EXPECT_EQ(dc->DrawFillEllipse(&r), palwin::kOk); }), fill);
            }
            {
                // Filled polygons cover whole pixels by their centres: the polygon through the
                // centres of the scaled points' pixels.
                const std::vector<tq_tagPOINT> star = Star(), ring = Ring();
                for (const std::vector<tq_tagPOINT>* points : {&star, &ring}) {
                    CairoFigure cairo;
                    cairo.moveTo(X(points->front().x, scale) + 0.5, Y(points->front().y, scale) + 0.5);
                    for (const tq_tagPOINT& p : *points) {
                        cairo.lineTo(X(p.x, scale) + 0.5, Y(p.y, scale) + 0.5);
                    }
                    std::vector<tq_tagPOINT> given = *points;
                    judge.addAliasedRgb565(
                        std::to_string(points->size()) + "-point filled polygon" + at,
                        Draw(scale,
                             [&] {
                                 EXPECT_EQ(dc->DrawFillPolygon(given.data(), static_cast<int>(given.size())),
                                           palwin::kOk);
                             }),
                        cairo.close().fill());
                }
            }
            {
                tq_tagRECT r{16, 24, 176, 144};
                CairoFigure cairo;
                EllipseCubics(cairo, X(r.left, scale), Y(r.top, scale), X(r.right, scale), Y(r.bottom, scale))
                    .stroke(pen, 0);
                judge.addStoredRgb565("ellipse outline" + at,
                                      Draw(scale, [&] { EXPECT_EQ(dc->DrawEllipse(&r), palwin::kOk); }), cairo);
            }
            {
                // Lines along the axes: whole pixels from the first end to the last, the pen
                // centred on the line.
                tq_tagPOINT a{20, 40}, b{180, 40}, c{100, 60}, d{100, 196};
                CairoFigure cairo;
                cairo.moveTo(X(a.x, scale), Y(a.y, scale)).lineTo(X(b.x, scale) + 1, Y(b.y, scale)).stroke(pen, 0);
                cairo.moveTo(X(c.x, scale), Y(c.y, scale)).lineTo(X(d.x, scale), Y(d.y, scale) + 1).stroke(pen, 0);
                judge.addStoredRgb565("lines" + at,
                                      Draw(scale,
                                           [&] {
                                               EXPECT_EQ(dc->DrawLine(&a, &b), palwin::kOk);
                                               EXPECT_EQ(dc->DrawLine(&d, &c), palwin::kOk) << "ends swapped";
                                           }),
                                      cairo);
            }
            {
                // An outline along the axes: each side a line of its own.
                tq_tagPOINT frame[] = {{20, 28}, {180, 28}, {180, 188}, {20, 188}};
                CairoFigure cairo;
                cairo.moveTo(X(20, scale), Y(28, scale)).lineTo(X(180, scale) + 1, Y(28, scale)).stroke(pen, 0);
                cairo.moveTo(X(180, scale), Y(28, scale)).lineTo(X(180, scale), Y(188, scale) + 1).stroke(pen, 0);
                cairo.moveTo(X(20, scale), Y(188, scale)).lineTo(X(180, scale) + 1, Y(188, scale)).stroke(pen, 0);
                cairo.moveTo(X(20, scale), Y(28, scale)).lineTo(X(20, scale), Y(188, scale) + 1).stroke(pen, 0);
                judge.addStoredRgb565("polygon" + at,
                                      Draw(scale, [&] { EXPECT_EQ(dc->DrawPolygon(frame, 4), palwin::kOk); }), cairo);
            }
            {
                tq_tagPOINT points[] = {{20, 180}, {40, 20}, {160, 200}, {180, 40}};
                CairoFigure cairo;
                cairo.moveTo(X(20, scale), Y(180, scale))
                    .curveTo(X(40, scale), Y(20, scale), X(160, scale), Y(200, scale), X(180, scale), Y(40, scale))
                    .stroke(pen, 0, 0, 4);
                judge.addStoredRgb565("spline" + at,
                                      Draw(scale, [&] { EXPECT_EQ(dc->DrawSpline(points, 4), palwin::kOk); }), cairo);
            }
        }
        Close();
    });
    judge.expectAllMatch(::testing::TempDir());
}

// Through the context, polygons and outlines land exactly where the porting layer puts the
// hand-mapped geometry, at every scale, with more points than the stack holds too.
TEST_F(DrawingContext, PolygonsAndOutlinesLandWhereThePortingLayerPutsTheMappedGeometry)
{
    OnDevice([&] {
        Open();
        std::vector<tq_tagPOINT> star = Star(), ring = Ring();
        tq_tagRECT oval{16, 24, 176, 144};
        for (int scale : {100, 150, 200}) {
            const auto mapped = [&](const std::vector<tq_tagPOINT>& points) {
                std::vector<tq_tagPOINT> out;
                for (const tq_tagPOINT& p : points) {
                    out.push_back({Scaled(p.x + kOriginX, scale), Scaled(p.y + kOriginY, scale)});
                }
                return out;
            };
            // The porting layer on the screen, clipped to the scaled window.
            const auto porting = [&](const std::function<void(PL_DC)>& draw) {
                return Draw(scale, [&] {
                    PL_DC raw = nullptr;
                    ASSERT_EQ(pl_IDC_PrepareDC(nullptr, &raw), 0x40300000u);
                    const tq_tagRECT clip{Scaled(kLeft, scale), Scaled(kTop, scale), Scaled(kLeft + kSide, scale) - 1,
                                          Scaled(kTop + kSide, scale) - 1};
                    pl_IDC_SetClipRect(raw, &clip);
                    const PAL_DC_PEN pen{0, static_cast<uint16_t>(Scaled(kPen, scale))};
                    const PAL_DC_BRUSH brush{0};
                    pl_IDC_SetPen(raw, &pen);
                    pl_IDC_SetBrush(raw, &brush);
                    draw(raw);
                    pl_IDC_ReleaseDC(raw);
                });
            };
            const std::string at = " at " + std::to_string(scale);
            for (auto* points : {&star, &ring}) {
                const Grid ours = Draw(scale, [&] {
                    EXPECT_EQ(dc->DrawFillPolygon(points->data(), static_cast<int>(points->size())), palwin::kOk);
                });
                std::vector<tq_tagPOINT> theirs = mapped(*points);
                EXPECT_EQ(ours.alpha, porting([&](PL_DC raw) {
                                          pl_IDC_DrawFillPolygon(raw, theirs.data(), static_cast<int>(theirs.size()));
                                      }).alpha)
                    << points->size() << "-point polygon" << at;
                EXPECT_GT(ours.total(), 0);
            }
            const Grid ours = Draw(scale, [&] { EXPECT_EQ(dc->DrawEllipse(&oval), palwin::kOk); });
            tqRect theirs(Scaled(oval.left + kOriginX, scale), Scaled(oval.top + kOriginY, scale),
                          Scaled(oval.right + kOriginX, scale), Scaled(oval.bottom + kOriginY, scale));
            EXPECT_EQ(ours.alpha, porting([&](PL_DC raw) { pl_IDC_DrawEllipse(raw, &theirs); }).alpha)
                << "ellipse" << at;
            EXPECT_GT(ours.total(), 0);
        }
        Close();
    });
}

TEST_F(DrawingContext, RefusalsDrawNothing)
{
    OnDevice([&] {
        Open();
        const std::vector<uint16_t> white(static_cast<size_t>(Stride()) * screen->GetHeight(), 0xFFFF);
        const auto untouched = [&] {
            return std::memcmp(Pixels(), white.data(), white.size() * sizeof(uint16_t)) == 0;
        };
        std::memcpy(Pixels(), white.data(), white.size() * sizeof(uint16_t));
        const PAL_DC_PEN pen{0x00000000, 4};
        const PAL_DC_BRUSH none{palCDC::kNoBrush};
        dc->SetPen(&pen, nullptr);
        dc->SetBrush(&none, nullptr);
        tq_tagRECT r{10, 20, 100, 120};
        tq_tagPOINT tri[] = {{10, 20}, {100, 20}, {50, 100}};
        EXPECT_EQ(dc->DrawFillRect(&r), palwin::kOk);
        EXPECT_EQ(dc->DrawFillEllipse(&r), palwin::kOk);
        EXPECT_EQ(dc->DrawFillPolygon(tri, 3), palwin::kOk);
        EXPECT_TRUE(untouched()) << "no brush: filled figures succeed and draw nothing";

        // Content outside the window (0, 8) to (199, 207) is refused, whichever end comes first.
        const PAL_DC_BRUSH black{0};
        dc->SetBrush(&black, nullptr);
        tq_tagPOINT below1{0, 250}, below2{100, 260}, above1{10, -40}, above2{150, -20};
        EXPECT_EQ(dc->DrawLine(&below1, &below2), palwin::kFailed);
        EXPECT_EQ(dc->DrawLine(&below2, &below1), palwin::kFailed);
        EXPECT_EQ(dc->DrawLine(&above1, &above2), palwin::kFailed);
        tq_tagRECT right{210, 20, 260, 60};
        EXPECT_EQ(dc->DrawFillRect(&right), palwin::kFailed);
        tq_tagPOINT far[] = {{300, 300}, {400, 300}, {350, 380}};
        EXPECT_EQ(dc->DrawFillPolygon(far, 3), palwin::kFailed);
        EXPECT_TRUE(untouched());
        tq_tagPOINT across1{-50, 100}, across2{50, 100};
        EXPECT_EQ(dc->DrawLine(&across1, &across2), palwin::kOk) << "a line reaching into the window draws";
        EXPECT_FALSE(untouched());

        // Point counts the context cannot map are refused before a point is read: a count
        // whose copy would not fit the heap's sizes, and counts below one.
        std::memcpy(Pixels(), white.data(), white.size() * sizeof(uint16_t));
        for (int count : {0, -1, -7, INT_MIN, INT_MAX / 8 + 1, 0x20000000, INT_MAX}) {
            EXPECT_EQ(dc->DrawFillPolygon(tri, count), palwin::kBadArgument) << count;
            EXPECT_EQ(dc->DrawPolygon(tri, count), palwin::kBadArgument) << count;
            EXPECT_EQ(dc->DrawSpline(tri, count), palwin::kBadArgument) << count;
        }
        EXPECT_EQ(dc->DrawPolygon(nullptr, 3), palwin::kBadArgument);
        EXPECT_TRUE(untouched());

        // A prepared context cannot be prepared again; a released one draws nothing.
        EXPECT_EQ(dc->PrepareDC(window, 0, 0), kNotPrepared);
        EXPECT_EQ(dc->ReleaseDC(), 0x40300000u);
        EXPECT_EQ(dc->ReleaseDC(), kNotPrepared);
        tq_tagPOINT p{50, 50}, q{60, 60};
        EXPECT_EQ(dc->DrawLine(&p, &q), kNotPrepared);
        EXPECT_EQ(dc->DrawPixel(&p), kNotPrepared);
        EXPECT_EQ(dc->DrawRect(&r), kNotPrepared);
        EXPECT_EQ(dc->DrawFillRect(&r), kNotPrepared);
        EXPECT_EQ(dc->DrawEllipse(&r), kNotPrepared);
        EXPECT_EQ(dc->DrawFillEllipse(&r), kNotPrepared);
        EXPECT_EQ(dc->DrawFillPolygon(tri, 3), kNotPrepared);
        EXPECT_EQ(dc->DrawPolygon(tri, 3), palwin::kFailed);
        EXPECT_EQ(dc->DrawSpline(tri, 3), palwin::kFailed);
        EXPECT_EQ(dc->SetPen(&pen, nullptr), palwin::kFailed);
        EXPECT_EQ(dc->SetBrush(&black, nullptr), palwin::kFailed);
        EXPECT_EQ(dc->Update(), kNotPrepared);
        tq_tagRECT clip{};
        EXPECT_EQ(dc->GetClipRect(&clip), kNotPrepared);
        EXPECT_TRUE(untouched());
        EXPECT_EQ(dc->PrepareDC(nullptr, 0, 0), palwin::kBadArgument);
        Close();
    });
}

// Borders and triangles are made of the context's own figures: each side where it belongs,
// the sides a caller leaves out taken from the left one.
TEST_F(DrawingContext, BordersAndTrianglesCoverTheirRows)
{
    OnDevice([&] {
        Open();
        const auto black = [&](int x, int y) { return Pixels()[(y + kOriginY) * Stride() + x + kOriginX] == 0; };
        const auto white = [&](int x, int y) { return Pixels()[(y + kOriginY) * Stride() + x + kOriginX] == 0xFFFF; };
        const auto clear = [&] {
            std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screen->GetHeight());
        };
        clear();
        PAL_DC_BORDER solid{0x00000000, 5, 0};
        tq_tagRECT box{10, 20, 109, 99};
        tq_tagRECT inner{};
        ASSERT_EQ(dc->DrawBorder(&solid, nullptr, nullptr, nullptr, &box, &inner), palwin::kOk);
        EXPECT_TRUE(black(12, 50) && black(50, 22) && black(107, 50) && black(50, 97)) << "all four sides";
        EXPECT_TRUE(black(10, 20) && black(109, 99));
        EXPECT_TRUE(white(15, 50) && white(50, 25) && white(104, 50) && white(50, 94) && white(50, 50));
        EXPECT_TRUE(white(9, 50) && white(110, 50) && white(50, 19) && white(50, 100)) << "nothing outside";
        EXPECT_EQ(inner.left, 14);
        EXPECT_EQ(inner.top, 24);
        EXPECT_EQ(inner.right, 105);
        EXPECT_EQ(inner.bottom, 95);
        clear();
        PAL_DC_BORDER none{0x00000000, 5, 2};
        EXPECT_EQ(dc->DrawBorder(&none, nullptr, nullptr, nullptr, &box, nullptr), palwin::kOk);
        EXPECT_TRUE(white(12, 50) && white(50, 22));
        PAL_DC_BORDER thin{0x00000000, 1, 0};
        EXPECT_EQ(dc->DrawBorder(&none, &thin, nullptr, nullptr, &box, nullptr), palwin::kOk);
        EXPECT_TRUE(black(50, 20) && black(50, 99) && white(50, 21)) << "the bottom takes the top's";
        EXPECT_TRUE(white(10, 50) && white(109, 50)) << "the right takes the left's";
        EXPECT_EQ(dc->DrawBorder(nullptr, &thin, nullptr, nullptr, &box, nullptr), palwin::kBadArgument);
        tq_tagRECT away{300, 300, 320, 320};
        EXPECT_EQ(dc->DrawBorder(&thin, nullptr, nullptr, nullptr, &away, nullptr), palwin::kFailed);

        clear();
        const PAL_DC_PEN pen{0x00000000, 1};
        const PAL_DC_BRUSH brush{0x00000000};
        dc->SetPen(&pen, nullptr);
        dc->SetBrush(&brush, nullptr);
        tq_tagPOINT at{40, 40};
        ASSERT_EQ(dc->DrawFillTriangle(&at, 0, 10, 1), palwin::kOk);
        EXPECT_TRUE(black(50, 40) && white(49, 40) && white(51, 40)) << "the apex";
        EXPECT_TRUE(black(41, 49) && black(59, 49) && white(40, 49) && white(60, 49)) << "the widest row";
        EXPECT_TRUE(white(50, 50));
        clear();
        ASSERT_EQ(dc->DrawFillTriangle(&at, 0, 10, 2), palwin::kOk);
        EXPECT_TRUE(black(50, 50) && white(49, 50)) << "the apex below";
        EXPECT_TRUE(black(41, 41) && black(59, 41) && white(50, 40));
        clear();
        EXPECT_EQ(dc->DrawFillTriangle(&at, 0, 10, 3), palwin::kOk);
        const PAL_DC_BRUSH noBrush{palCDC::kNoBrush};
        dc->SetBrush(&noBrush, nullptr);
        EXPECT_EQ(dc->DrawFillTriangle(&at, 0, 10, 1), palwin::kOk);
        EXPECT_TRUE(white(50, 40) && white(50, 50)) << "no direction, no brush: nothing";
        Close();
    });
}

// Blocks of the caller's pixels copied straight onto the screen: every copied pixel lands
// where the caller placed it, whichever side cuts the block, and nothing else changes.
TEST_F(DrawingContext, PixelBlocksLandWhereTheyArePlaced)
{
    constexpr int kWide = 40, kHigh = 30;
    std::vector<uint16_t> block(kWide * kHigh);
    for (int y = 0; y < kHigh; ++y) {
        for (int x = 0; x < kWide; ++x) {
            block[y * kWide + x] = static_cast<uint16_t>(1 + y * kWide + x);  // never white
        }
    }
    struct Copy {
        const char* why;
        int sourceX, sourceY, width, height, toX, toY;
    };
    OnDevice([&] {
        Open();
        const int screenW = screen->GetWidth(), screenH = screen->GetHeight();
        const Copy copies[] = {
            {"the whole block", 0, 0, kWide, kHigh, 100, 120},
            {"a part of it", 5, 7, 10, 12, 50, 60},
            {"left of the screen", 0, 0, 20, 10, 10 - 20, 40},
            {"above the screen", 3, 0, 10, 20, 70, -6},
            {"starting left of the block", -5, 0, 20, 10, 30, 80},
            {"starting above the block", 0, -4, 10, 10, 30, 200},
            {"wider than the block", 30, 20, 50, 50, 200, 210},
            {"past the screen's corner", 0, 0, kWide, kHigh, screenW - 15, screenH - 9},
        };
        for (const Copy& c : copies) {
            std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screenH);
            ASSERT_EQ(dc->UpdatePixelData(block.data(), {kWide, kHigh}, c.sourceX, c.sourceY, c.width, c.height, c.toX,
                                          c.toY, 0),
                      palwin::kOk)
                << c.why;
            int wrong = 0;
            for (int y = 0; y < screenH; ++y) {
                for (int x = 0; x < screenW; ++x) {
                    // The block pixel meant for (x, y), when there is one.
                    const int i = x - c.toX, j = y - c.toY;
                    const int bx = c.sourceX + i, by = c.sourceY + j;
                    const bool placed = i >= 0 && i < c.width && j >= 0 && j < c.height && bx >= 0 && bx < kWide &&
                                        by >= 0 && by < kHigh;
                    const uint16_t want = placed ? block[by * kWide + bx] : 0xFFFF;
                    wrong += Pixels()[y * Stride() + x] != want ? 1 : 0;
                }
            }
            EXPECT_EQ(wrong, 0) << c.why;
        }

        // Refusals copy nothing.
        std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screenH);
        const Copy refused[] = {
            {"no width", 0, 0, 0, 10, 10, 10},
            {"a negative height", 0, 0, 10, -3, 10, 10},
            {"right of the screen", 0, 0, 10, 10, screenW, 10},
            {"wholly left of the screen", 0, 0, 10, 10, -10, 10},
            {"past the block", kWide, 0, 10, 10, 10, 10},
            {"far before the block", INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0},
        };
        for (const Copy& c : refused) {
            EXPECT_EQ(dc->UpdatePixelData(block.data(), {kWide, kHigh}, c.sourceX, c.sourceY, c.width, c.height, c.toX,
                                          c.toY, 1),
                      palwin::kBadArgument)
                << c.why;
        }
        EXPECT_EQ(dc->UpdatePixelData(nullptr, {kWide, kHigh}, 0, 0, 10, 10, 0, 0, 0), palwin::kBadArgument);
        EXPECT_EQ(dc->UpdatePixelData(block.data(), {0, kHigh}, 0, 0, 10, 10, 0, 0, 0), palwin::kBadArgument);
        EXPECT_EQ(dc->UpdatePixelData(block.data(), {kWide, -1}, 0, 0, 10, 10, 0, 0, 0), palwin::kBadArgument);
        const std::vector<uint16_t> white(static_cast<size_t>(Stride()) * screenH, 0xFFFF);
        EXPECT_EQ(std::memcmp(Pixels(), white.data(), white.size() * sizeof(uint16_t)), 0);
        EXPECT_EQ(dc->UpdatePixelData(block.data(), {kWide, kHigh}, 0, 0, kWide, kHigh, 0, 0, 1), palwin::kOk)
            << "pushed to the screen as well";
        EXPECT_EQ(Pixels()[0], block[0]);
        Close();
    });
}

// While the applet shows one window over the others dimmed, contexts on the others draw
// dimmed colours and contexts on the shown one (and its children) the colours as given.
TEST_F(DrawingContext, FocusDimmingDimsEveryWindowButTheShownOne)
{
    OnDevice([&] {
        Open();
        palCWindow* shown = Make("shown", {0, 245, 59, 304});
        palCWindow* child = Make("child", {10, 10, 29, 29}, 0, shown);
        const auto whiteAt = [&](palCWindow* on, int x, int y) {
            palCDC* other = new palCDC;
            other->AddRef();
            EXPECT_EQ(other->PrepareDC(on, 0, 0), 0x40300000u);
            const PAL_DC_BRUSH white{0x00FFFFFF};
            other->SetBrush(&white, nullptr);
            std::memset(Pixels(), 0, static_cast<size_t>(screen->GetBytePerLine()) * screen->GetHeight());
            tq_tagRECT all{0, 0, 300, 300};
            other->DrawFillRect(&all);
            const bool dimmed = other->IsDimming();
            other->ReleaseDC();
            other->Release();
            const uint16_t pixel = Pixels()[y * Stride() + x];
            EXPECT_EQ(dimmed, pixel != 0xFFFF) << "at (" << x << ", " << y << ")";
            return pixel;
        };
        EXPECT_EQ(applet->SetFocusDimmingMode(1, shown), palwin::kFailed) << "the service is off";
        EXPECT_EQ(applet->IRefreshDimmingMode(), palwin::kFailed);
        EXPECT_EQ(whiteAt(window, kLeft + 5, kTop + 5), 0xFFFF);

        ASSERT_EQ(shell->SetProfileServiceInfo(6, 1), 0x40360100u);
        ASSERT_EQ(applet->ISetFocusDimmingMode(1, shown), palwin::kOk);
        EXPECT_EQ(applet->IRefreshDimmingMode(), palwin::kOk);
        tq_tagRECT invalid{};
        root->GetInvalidRect(&invalid);
        EXPECT_NE(invalid.right, 0) << "the whole screen repaints";
        EXPECT_NE(whiteAt(window, kLeft + 5, kTop + 5), 0xFFFF) << "dimmed";
        EXPECT_EQ(whiteAt(shown, 5, 250), 0xFFFF);
        EXPECT_EQ(whiteAt(child, 15, 260), 0xFFFF) << "the shown window's children too";

        ASSERT_EQ(applet->ISetFocusDimmingMode(0, shown), palwin::kOk);
        EXPECT_EQ(whiteAt(window, kLeft + 5, kTop + 5), 0xFFFF) << "dimming ended";
        EXPECT_EQ(applet->ISetFocusDimmingMode(1, nullptr), palwin::kFailed);
        EXPECT_EQ(applet->SetFocusDimmingMode(1, nullptr), palwin::kFailed);
        Close();
    });
}

// A context prepared on an image draws into it from its top-left, clipped to it; the image
// then copies onto the window where the caller places it.
TEST_F(DrawingContext, AnImageContextDrawsIntoTheImageAndTheImageOntoTheWindow)
{
    OnDevice([&] {
        Open();
        auto* image = new palCImage;
        image->AddRef();
        const tq_tagRECT sized{0, 0, 29, 19};
        EXPECT_EQ(dc->SetDIBits(nullptr, palCImage::kEmptyKind, nullptr, 0, &sized), palwin::kBadArgument);
        const tq_tagRECT backwards{0, 0, -1, 19};
        EXPECT_EQ(dc->SetDIBits(image, palCImage::kEmptyKind, nullptr, 0, &backwards), palwin::kBadArgument);
        ASSERT_EQ(dc->SetDIBits(image, palCImage::kEmptyKind, nullptr, 0, &sized), palwin::kOk);
        EXPECT_EQ(dc->FillDIBits(image, 30, 20, 0x00FFFFFF), palwin::kOk);
        EXPECT_EQ(dc->FillDIBits(nullptr, 30, 20, 0), palwin::kBadArgument);

        palCDC* onImage = new palCDC;
        onImage->AddRef();
        EXPECT_EQ(onImage->PrepareImgDC(nullptr), palwin::kBadArgument);
        ASSERT_EQ(onImage->PrepareImgDC(image), 0x40300000u);
        tq_tagRECT clip{};
        ASSERT_EQ(onImage->GetClipRect(&clip), palwin::kOk);
        EXPECT_EQ(clip.right, 29);
        EXPECT_EQ(clip.bottom, 19) << "the image's bounds";
        const PAL_DC_BRUSH black{0x00000000};
        onImage->SetBrush(&black, nullptr);
        tq_tagRECT square{5, 5, 14, 14};
        EXPECT_EQ(onImage->DrawFillRect(&square), palwin::kOk);
        tq_tagRECT beyond{40, 0, 50, 10};
        EXPECT_EQ(onImage->DrawFillRect(&beyond), palwin::kFailed) << "outside the image";
        EXPECT_EQ(onImage->Update(), palwin::kOk);
        EXPECT_EQ(onImage->ReleaseDC(), 0x40300000u);
        onImage->Release();

        std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screen->GetHeight());
        tq_tagPOINT to{50, 60};  // content coordinates: (70, 92) on the screen
        tq_tagSIZE whole{30, 20};
        ASSERT_EQ(dc->BitBlt(image, &to, &whole, 0, 0), palwin::kOk);
        int wrong = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                const bool inSquare = x >= 5 && x <= 14 && y >= 5 && y <= 14;
                wrong +=
                    Pixels()[(y + 60 + kOriginY) * Stride() + x + 50 + kOriginX] != (inSquare ? 0 : 0xFFFF) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        // A part of the image: only that size lands.
        std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screen->GetHeight());
        tq_tagSIZE corner{8, 8};
        ASSERT_EQ(dc->BitBlt(image, &to, &corner, 5, 5), palwin::kOk);
        wrong = 0;
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 30; ++x) {
                const bool dark = x < 8 && y < 8;  // the square's first 8 by 8 from (5, 5)
                wrong += Pixels()[(y + 60 + kOriginY) * Stride() + x + 50 + kOriginX] != (dark ? 0 : 0xFFFF) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "the part alone";
        tq_tagPOINT away{500, 500};
        EXPECT_EQ(dc->BitBlt(image, &away, &whole, 0, 0), palwin::kFailed);
        EXPECT_EQ(dc->BitBlt(nullptr, &to, &whole, 0, 0), palwin::kBadArgument);
        image->Release();
        Close();
    });
}

// A picture takes its place in the root document's canvas at its first successful blit onto a
// window, kept through later blits and scrolling; a zoom rescales it. No place without a root
// document window, for a copy that is no window's, or for a blit that fails.
TEST_F(DrawingContext, APictureIsPlacedInTheDocumentOnceAndAZoomRescalesIt)
{
    OnDevice([&] {
        Open();
        // A child of the document at (30, 50) of its canvas: on the screen at (50, 82).
        palCWindow* holder = Make("holder", {30, 50, 89, 109}, 0, window);
        ASSERT_EQ(holder->ScreenPosition().x, kLeft + 30);
        ASSERT_EQ(holder->ScreenPosition().y, kTop - kScrolled + 50);
        palCDC* onHolder = new palCDC;
        onHolder->AddRef();
        ASSERT_EQ(onHolder->PrepareDC(holder, 0, 0), 0x40300000u);
        const auto picture = [&] {
            auto* image = new palCImage;
            image->AddRef();
            const tq_tagRECT sized{0, 0, 29, 19};
            EXPECT_EQ(image->SetDIBits(palCImage::kEmptyKind, nullptr, 0, &sized), palwin::kOk);
            return image;
        };
        const auto placed = [](palCImage* image) {
            tq_tagPOINT at{-1, -1};
            return image->GetImagePos(&at) ? at : tq_tagPOINT{INT32_MIN, INT32_MIN};
        };
        const tq_tagPOINT unknown{INT32_MIN, INT32_MIN};
        const auto same = [](tq_tagPOINT a, tq_tagPOINT b) { return a.x == b.x && a.y == b.y; };
        tq_tagPOINT to{5, 6};
        tq_tagSIZE whole{30, 20};

        palCImage* image = picture();
        ASSERT_EQ(onHolder->BitBlt(image, &to, &whole, 0, 0), palwin::kOk);
        EXPECT_TRUE(same(placed(image), unknown)) << "no root document window yet";
        image->SetImagePos(200);
        EXPECT_TRUE(same(placed(image), unknown)) << "a zoom does not place it";

        std::string title = "QuorlinDocument";
        window->SetWindowText(title.data());
        ASSERT_EQ(applet->GetRootDocumentWindow(), window);
        palCImage* unplaced = picture();
        palCDC* onImage = new palCDC;
        onImage->AddRef();
        ASSERT_EQ(onImage->PrepareImgDC(unplaced), 0x40300000u);
        palCImage* copied = picture();
        ASSERT_EQ(onImage->BitBlt(copied, &to, &whole, 0, 0), palwin::kOk);
        EXPECT_TRUE(same(placed(copied), unknown)) << "a copy into an image is no window's";
        onImage->Release();
        copied->Release();
        tq_tagPOINT beyond{500, 500};
        EXPECT_EQ(onHolder->BitBlt(unplaced, &beyond, &whole, 0, 0), palwin::kFailed);
        EXPECT_TRUE(same(placed(unplaced), unknown)) << "a blit that failed";
        unplaced->Release();

        ASSERT_EQ(onHolder->BitBlt(image, &to, &whole, 0, 0), palwin::kOk);
        const tq_tagPOINT first{30 + 5, 50 + 6};
        EXPECT_TRUE(same(placed(image), first)) << placed(image).x << ", " << placed(image).y;
        tq_tagPOINT elsewhere{20, 30};
        ASSERT_EQ(onHolder->BitBlt(image, &elsewhere, &whole, 0, 0), palwin::kOk);
        window->SetViewPort(0, 0);
        ASSERT_EQ(onHolder->BitBlt(image, &to, &whole, 0, 0), palwin::kOk);
        EXPECT_TRUE(same(placed(image), first)) << "placed once, in the document's own coordinates";
        image->SetImagePos(200);
        EXPECT_TRUE(same(placed(image), tq_tagPOINT{70, 112}));
        image->SuspendCallBack(0, true, 100);
        EXPECT_TRUE(same(placed(image), first)) << "back from 200 to 100";
        image->ISetZoomLevel(50);
        image->SetImagePos(100);
        EXPECT_TRUE(same(placed(image), tq_tagPOINT{70, 112})) << "from a stored zoom of 50";
        image->Release();

        // The image's own forms place it as the context's blit does, the first time only.
        PL_DC handle = nullptr;
        ASSERT_EQ(onHolder->GetGraphics(reinterpret_cast<void**>(&handle)), palwin::kOk);
        const tq_tagPOINT onScreen{kLeft + 30 + 5, kTop - kScrolled + 50 + 6}, later{0, 0};
        const tq_tagPOINT target{5, 6};
        window->SetViewPort(0, kScrolled);
        using Blit = std::function<tqResult(palCImage*, const tq_tagPOINT*)>;
        const std::pair<const char*, Blit> forms[] = {
            {"BitBlt", [&](palCImage* i, const tq_tagPOINT* s) { return i->BitBlt(handle, target, whole, 0, 0, s); }},
            {"StretchBlt",
             [&](palCImage* i, const tq_tagPOINT* s) {
                 const tq_tagSIZE doubled{60, 40};
                 return i->StretchBlt(handle, target, doubled, nullptr, nullptr, nullptr, s);
             }},
            {"RotateBlt",
             [&](palCImage* i, const tq_tagPOINT* s) {
                 return i->RotateBlt(handle, target, whole, 0.5, nullptr, nullptr, s);
             }},
        };
        for (const auto& [name, blit] : forms) {
            palCImage* one = picture();
            ASSERT_EQ(blit(one, nullptr), palwin::kOk) << name;
            EXPECT_TRUE(same(placed(one), unknown)) << name << ": no screen point";
            ASSERT_EQ(blit(one, &onScreen), palwin::kOk) << name;
            ASSERT_EQ(blit(one, &later), palwin::kOk) << name;
            EXPECT_TRUE(same(placed(one), tq_tagPOINT{35, 56})) << name;
            one->Release();
            palCImage empty;
            EXPECT_NE(blit(&empty, &onScreen), palwin::kOk) << name << ": no picture";
            EXPECT_TRUE(same(placed(&empty), unknown)) << name << ": a blit that failed";
        }
        onHolder->ReleaseDC();

        // Drawn through the document's viewport frame buffer, whose target stands at the
        // document's screen position: the same place.
        auto* buffer = new palCMemFrameBuffer;
        buffer->AddRef();
        const tq_tagSIZE side{kSide, kSide};
        ASSERT_EQ(buffer->Create(&side), palwin::kCounted);
        ASSERT_EQ(window->ISetViewportFB(static_cast<common_IUnknown*>(buffer)), palwin::kOk);
        buffer->Release();
        ASSERT_EQ(onHolder->PrepareDC(holder, 0, 0), 0x40300000u);
        palCImage* buffered = picture();
        ASSERT_EQ(onHolder->BitBlt(buffered, &to, &whole, 0, 0), palwin::kOk);
        EXPECT_TRUE(same(placed(buffered), first)) << placed(buffered).x << ", " << placed(buffered).y;
        buffered->Release();
        onHolder->ReleaseDC();
        window->ISetViewportFB(nullptr);
        onHolder->Release();
        Close();
    });
}

// A document above and left of the screen, and one scrolled near the end of the largest
// canvas: the place is the canvas point, and a zoom there and back wraps as the phone does.
TEST_F(DrawingContext, APictureKeepsItsPlaceInADocumentOffTheScreenOrFarDown)
{
    OnDevice([&] {
        Open();
        struct Case {
            const char* what;
            tq_tagRECT document;
            int canvasHeight;
            int scrolledTo;
            tq_tagPOINT to;
            tq_tagPOINT at150;
        };
        // At 150 -7.5 rounds to -7; far down the product keeps its low 25 bits.
        const Case cases[] = {
            {"left of and above the screen", {-40, -30, 159, 169}, 400, 20, {-5, 26}, {-7, 39}},
            {"near the largest canvas", {10, -5, 109, 94}, 0x7FFFFFFF, 0x7FFFFF00, {5, 0x7FFFFF0A}, {8, -369}},
            {"above the screen near the largest canvas",
             {10, -300, 109, -201},
             0x7FFFFFFF,
             0x7FFFFF00,
             {5, 0x7FFFFF0A},
             {8, -369}},
        };
        std::string title = "QuorlinDocument";
        for (const Case& c : cases) {
            palCWindow* document = Make(c.what, c.document);
            document->SetWindowText(title.data());
            ASSERT_EQ(applet->GetRootDocumentWindow(), document) << c.what;
            ASSERT_EQ(document->SetCanvasSize(100, c.canvasHeight), palwin::kOk) << c.what;
            ASSERT_EQ(document->SetViewPort(0, c.scrolledTo), palwin::kOk) << c.what;
            palCDC* on = new palCDC;
            on->AddRef();
            ASSERT_EQ(on->PrepareDC(document, 0, 0), 0x40300000u) << c.what;
            auto* image = new palCImage;
            image->AddRef();
            const tq_tagRECT sized{0, 0, 29, 19};
            ASSERT_EQ(image->SetDIBits(palCImage::kEmptyKind, nullptr, 0, &sized), palwin::kOk);
            tq_tagPOINT to = c.to;
            tq_tagSIZE whole{30, 20};
            ASSERT_EQ(on->BitBlt(image, &to, &whole, 0, 0), palwin::kOk) << c.what;
            tq_tagPOINT at{};
            ASSERT_TRUE(image->GetImagePos(&at)) << c.what;
            EXPECT_EQ(at.x, c.to.x) << c.what;
            EXPECT_EQ(at.y, c.to.y) << c.what;
            image->SetImagePos(150);
            ASSERT_TRUE(image->GetImagePos(&at)) << c.what;
            EXPECT_EQ(at.x, c.at150.x) << c.what;
            EXPECT_EQ(at.y, c.at150.y) << c.what;
            image->Release();
            on->ReleaseDC();
            on->Release();
            document->DestroyWindow();
        }
        Close();
    });
}

// A 30 by 20 black picture with a white hole at columns 4 to 11 and rows 2 to 7, the
// asymmetric hole telling a turn or a mirror from the picture as it is.
constexpr int kPictureW = 30, kPictureH = 20;
constexpr tq_tagRECT kHole{4, 2, 11, 7};

palCImage* HolePicture()
{
    auto* image = new palCImage;
    image->AddRef();
    const tq_tagRECT sized{0, 0, kPictureW - 1, kPictureH - 1};
    EXPECT_EQ(image->SetDIBits(palCImage::kEmptyKind, nullptr, 0, &sized), palwin::kOk);
    EXPECT_EQ(image->FillDIBits(kPictureW, kPictureH, 0x00000000), palwin::kOk);
    palCDC* on = new palCDC;
    on->AddRef();
    EXPECT_EQ(on->PrepareImgDC(image), 0x40300000u);
    const PAL_DC_BRUSH white{0x00FFFFFF};
    on->SetBrush(&white, nullptr);
    tq_tagRECT hole = kHole;
    EXPECT_EQ(on->DrawFillRect(&hole), palwin::kOk);
    on->ReleaseDC();
    on->Release();
    return image;
}

// The picture's black on the judge's grid: its rectangle less the hole, each of its corners
// (picture units from its top-left) sent through `place`.
CairoFigure PictureFigure(const std::function<std::pair<double, double>(double, double)>& place)
{
    CairoFigure figure;
    const auto outline = [&](double l, double t, double r, double b) {
        const auto [x0, y0] = place(l, t);
        const auto [x1, y1] = place(r, t);
        const auto [x2, y2] = place(r, b);
        const auto [x3, y3] = place(l, b);
        figure.moveTo(x0, y0).lineTo(x1, y1).lineTo(x2, y2).lineTo(x3, y3).close();
    };
    outline(0, 0, kPictureW, kPictureH);
    outline(kHole.left, kHole.top, kHole.right + 1, kHole.bottom + 1);
    figure.fillEvenOdd();
    return figure;
}

// Blits at draw scales 100, 150 and 200, stretched, turned and cut, against cairo's masks of
// the picture's geometry so placed: the picture grows with the scale as the content does.
TEST_F(DrawingContext, BlitsPlaceScaleStretchAndTurnThePicture)
{
    // Nearest-pixel resampling at a ratio that is no whole number, or a turn by an odd angle,
    // moves edges by up to a pixel: those cases keep every difference next to an edge and
    // the IoU above their own floor.
    MaskJudge judge;
    std::vector<double> floors;
    const auto add = [&](const std::string& why, const Grid& ours, const CairoFigure& cairo, double floor) {
        judge.addAliasedRgb565(why, ours, cairo);
        floors.push_back(floor);
    };
    OnDevice([&] {
        Open();
        palCImage* picture = HolePicture();
        tq_tagPOINT to{50, 60};
        // The picture stretched to w by h content units at `to`, cut to what shows.
        const auto stretched = [&](int scale, double w, double h) {
            return PictureFigure([=](double x, double y) {
                return std::make_pair(X(to.x, scale) + Scaled(static_cast<int>(w), scale) * x / kPictureW,
                                      Y(to.y, scale) + Scaled(static_cast<int>(h), scale) * y / kPictureH);
            });
        };
        for (int scale : {100, 150, 200}) {
            const std::string at = " at " + std::to_string(scale);
            tq_tagSIZE whole{kPictureW, kPictureH};
            add("BitBlt" + at, Draw(scale, [&] { EXPECT_EQ(dc->BitBlt(picture, &to, &whole, 0, 0), palwin::kOk); }),
                stretched(scale, kPictureW, kPictureH), 0.995);
            const struct {
                const char* what;
                tq_tagSIZE size;
            } stretches[] = {{"larger", {60, 50}}, {"smaller", {15, 10}}};
            for (const auto& c : stretches) {
                tq_tagSIZE size = c.size;
                const auto blit = [&] {
                    EXPECT_EQ(dc->StretchBlt(picture, &to, &size, nullptr, nullptr, nullptr, nullptr), palwin::kOk);
                };
                // 15 by 10 at 150 is a ratio of 30 to 23.
                const bool wholeRatio = c.size.cx >= kPictureW || scale != 150;
                add(std::string("StretchBlt ") + c.what + at, Draw(scale, blit), stretched(scale, c.size.cx, c.size.cy),
                    wholeRatio ? 0.995 : 0.97);
            }
        }
        // Only what shows: the visible part of a stretch, a clip set by the caller, the
        // window's own edge.
        {
            tq_tagSIZE larger{60, 40}, visible{20, 10};
            CairoFigure figure = PictureFigure([&](double x, double y) {
                return std::make_pair(X(to.x, 100) + std::min(2 * x, 20.0), Y(to.y, 100) + std::min(2 * y, 10.0));
            });
            add("StretchBlt with a visible size",
                Draw(100,
                     [&] {
                         EXPECT_EQ(dc->StretchBlt(picture, &to, &larger, &visible, nullptr, nullptr, nullptr),
                                   palwin::kOk);
                     }),
                figure, 0.995);
            tq_tagRECT clip{0, 0, 57, 63};
            tq_tagSIZE whole{kPictureW, kPictureH};
            CairoFigure cut = PictureFigure([&](double x, double y) {
                return std::make_pair(X(to.x, 100) + std::min(x, 8.0), Y(to.y, 100) + std::min(y, 4.0));
            });
            add("BitBlt into a clip",
                Draw(100,
                     [&] {
                         ASSERT_EQ(dc->SetClipRect(&clip), palwin::kOk);
                         EXPECT_EQ(dc->BitBlt(picture, &to, &whole, 0, 0), palwin::kOk);
                         ASSERT_EQ(dc->ClearClipRect(), palwin::kOk);
                     }),
                cut, 0.995);
            tq_tagPOINT corner{-12, kScrolled - 5};
            add("BitBlt over the window's corner",
                Draw(150, [&] { EXPECT_EQ(dc->BitBlt(picture, &corner, &whole, 0, 0), palwin::kOk); }),
                PictureFigure([&](double x, double y) {
                    return std::make_pair(X(corner.x, 150) + 1.5 * x, Y(corner.y, 150) + 1.5 * y);
                }),
                0.995);
        }
        // Turned about its corner, its turned bounds' top-left at the point.
        const double quarter = M_PI / 2;
        for (double angle : {0.0, quarter, 2 * quarter, 3 * quarter, M_PI / 6}) {
            const double c = std::cos(angle), s = std::sin(angle);
            const auto turn = [&](double x, double y) { return std::make_pair(x * c - y * s, x * s + y * c); };
            double minX = HUGE_VAL, minY = HUGE_VAL;
            for (auto [x, y] :
                 {std::make_pair(0.0, 0.0), std::make_pair(1.0 * kPictureW, 0.0), std::make_pair(0.0, 1.0 * kPictureH),
                  std::make_pair(1.0 * kPictureW, 1.0 * kPictureH)}) {
                const auto [tx, ty] = turn(x, y);
                minX = std::min(minX, tx);
                minY = std::min(minY, ty);
            }
            tq_tagSIZE whole{kPictureW, kPictureH};
            add("RotateBlt by " + std::to_string(angle),
                Draw(100,
                     [&] {
                         EXPECT_EQ(
                             dc->RotateBlt(picture, &to, &whole, static_cast<float>(angle), nullptr, nullptr, nullptr),
                             palwin::kOk);
                     }),
                PictureFigure([&](double x, double y) {
                    const auto [tx, ty] = turn(x, y);
                    return std::make_pair(X(to.x, 100) + tx - minX, Y(to.y, 100) + ty - minY);
                }),
                std::fmod(angle, quarter) == 0 ? 0.995 : 0.85);
        }
        picture->Release();
        Close();
    });
    const std::vector<coverage_testing::Verdict> verdicts = judge.judge(::testing::TempDir());
    ASSERT_EQ(verdicts.size(), floors.size());
    for (size_t k = 0; k < verdicts.size(); ++k) {
        EXPECT_GE(verdicts[k].iou, floors[k]) << judge.why(k);
        EXPECT_LE(verdicts[k].farDifference, 64) << judge.why(k);
    }
}

// The blits' refusals leave the screen as it was; a size the draw scale takes to nothing is
// copied as nothing, successfully.
TEST_F(DrawingContext, BlitsThatCannotDrawLeaveTheScreen)
{
    OnDevice([&] {
        Open();
        palCImage* picture = HolePicture();
        palCImage empty;
        tq_tagPOINT to{50, 60}, away{500, 500};
        tq_tagSIZE whole{kPictureW, kPictureH};
        using Blit = std::function<tqResult(palCImage*, tq_tagPOINT*, tq_tagSIZE*)>;
        const std::pair<const char*, Blit> forms[] = {
            {"BitBlt", [&](palCImage* i, tq_tagPOINT* p, tq_tagSIZE* z) { return dc->BitBlt(i, p, z, 0, 0); }},
            {"StretchBlt", [&](palCImage* i, tq_tagPOINT* p,
                               tq_tagSIZE* z) { return dc->StretchBlt(i, p, z, nullptr, nullptr, nullptr, nullptr); }},
            {"RotateBlt", [&](palCImage* i, tq_tagPOINT* p,
                              tq_tagSIZE* z) { return dc->RotateBlt(i, p, z, 0.5f, nullptr, nullptr, nullptr); }},
        };
        struct Case {
            const char* what;
            int scale;
            palCImage* image;
            tq_tagPOINT* at;
            tq_tagSIZE size;
            tqResult answer;
        };
        const Case cases[] = {
            {"no image", 100, nullptr, &to, whole, palwin::kBadArgument},
            {"no point", 100, picture, nullptr, whole, palwin::kBadArgument},
            {"an image without a picture", 100, &empty, &to, whole, palCImage::kNotDecoded},
            {"outside the window", 100, picture, &away, whole, palwin::kFailed},
            {"no width", 100, picture, &to, {0, kPictureH}, palwin::kFailed},
            {"no size", 100, picture, &to, {0, 0}, palwin::kFailed},
            {"a negative width", 100, picture, &to, {-kPictureW, kPictureH}, palwin::kFailed},
            {"a negative height", 150, picture, &to, {kPictureW, -kPictureH}, palwin::kFailed},
            {"scaled to nothing", 10, picture, &to, {4, 4}, palwin::kOk},
        };
        const std::vector<uint16_t> white(static_cast<size_t>(Stride()) * screen->GetHeight(), 0xFFFF);
        for (const auto& [name, blit] : forms) {
            for (const Case& c : cases) {
                std::memset(Pixels(), 0xFF, white.size() * sizeof(uint16_t));
                ASSERT_EQ(dc->SetDrawScale(c.scale), palwin::kOk);
                tq_tagSIZE size = c.size;
                EXPECT_EQ(blit(c.image, c.at, &size), c.answer) << name << ", " << c.what;
                EXPECT_EQ(std::memcmp(Pixels(), white.data(), white.size() * sizeof(uint16_t)), 0)
                    << name << ", " << c.what;
            }
            ASSERT_EQ(dc->SetDrawScale(100), palwin::kOk);
            EXPECT_EQ(blit(picture, &to, &whole), palwin::kOk) << name;
            EXPECT_NE(std::memcmp(Pixels(), white.data(), white.size() * sizeof(uint16_t)), 0) << name << " draws";
        }
        ASSERT_EQ(dc->ReleaseDC(), 0x40300000u);
        for (const auto& [name, blit] : forms) {
            EXPECT_EQ(blit(picture, &to, &whole), palwin::kFailed) << name << " on a released context";
        }
        ASSERT_EQ(dc->PrepareDC(window, 0, 0), 0x40300000u);
        picture->Release();
        Close();
    });
}

// A blit hands the image the context's dimming state and XOR colour, each time: the picture
// dims while the window is dimmed and not after; XOR mixes it into what lies below until the
// context paints plainly again.
TEST_F(DrawingContext, BlitsCarryTheDimmingAndTheXorColour)
{
    OnDevice([&] {
        Open();
        palCImage* picture = HolePicture();
        tq_tagPOINT to{50, 60};
        tq_tagSIZE whole{kPictureW, kPictureH};
        const auto at = [&](int x, int y) { return Pixels()[(y + to.y + kOriginY) * Stride() + x + to.x + kOriginX]; };
        const tq_tagPOINT black{0, 0}, hole{kHole.left + 1, kHole.top + 1};
        const auto blitOver = [&](uint16_t background) {
            for (int k = 0; k < Stride() * screen->GetHeight(); ++k) {
                Pixels()[k] = background;
            }
            EXPECT_EQ(dc->BitBlt(picture, &to, &whole, 0, 0), palwin::kOk);
            return std::make_pair(at(black.x, black.y), at(hole.x, hole.y));
        };
        EXPECT_EQ(blitOver(0x1234), std::make_pair(uint16_t{0}, uint16_t{0xFFFF})) << "as it is";

        palCWindow* shown = Make("shown", {0, 245, 59, 304});
        ASSERT_EQ(shell->SetProfileServiceInfo(6, 1), 0x40360100u);
        ASSERT_EQ(applet->ISetFocusDimmingMode(1, shown), palwin::kOk);
        ASSERT_TRUE(dc->IsDimming());
        EXPECT_NE(blitOver(0x1234).second, 0xFFFF) << "dimmed";
        ASSERT_EQ(applet->ISetFocusDimmingMode(0, shown), palwin::kOk);
        EXPECT_EQ(blitOver(0x1234).second, 0xFFFF) << "no longer dimmed";

        uint32_t xorColor = 0x0000F81F;
        ASSERT_TRUE(common::Succeeded(dc->ISetXORMode(&xorColor)));
        const uint16_t below = 0x39E7;
        EXPECT_EQ(blitOver(below), std::make_pair(static_cast<uint16_t>(below ^ 0xF81F),
                                                  static_cast<uint16_t>(below ^ 0xFFFF ^ 0xF81F)));
        xorColor = 0x000007E0;
        EXPECT_EQ(blitOver(below).first, static_cast<uint16_t>(below ^ 0x07E0)) << "the colour as it is now";
        ASSERT_TRUE(common::Succeeded(dc->ISetPaintMode()));
        EXPECT_EQ(blitOver(below), std::make_pair(uint16_t{0}, uint16_t{0xFFFF})) << "painting plainly again";
        picture->Release();
        Close();
    });
}

TEST_F(DrawingContext, TheClipReadsBackUnscaledInContentCoordinates)
{
    OnDevice([&] {
        Open();
        tq_tagRECT clip{};
        ASSERT_EQ(dc->GetClipRect(&clip), palwin::kOk);
        EXPECT_EQ(clip.left, 0);
        EXPECT_EQ(clip.top, kScrolled) << "the window's top shows content row 8";
        EXPECT_EQ(clip.right, kSide - 1);
        EXPECT_EQ(clip.bottom, kScrolled + kSide - 1);
        ASSERT_EQ(dc->SetDrawScale(150), palwin::kOk);
        tq_tagRECT inner{10, 10, 20, 20};
        ASSERT_EQ(dc->SetClipRect(&inner), palwin::kOk);
        ASSERT_EQ(dc->GetClipRect(&clip), palwin::kOk);
        EXPECT_EQ(clip.left, 10);
        EXPECT_EQ(clip.top, 10);
        EXPECT_EQ(clip.right, 20);
        EXPECT_EQ(clip.bottom, 20);
        ASSERT_EQ(dc->ClearClipRect(), palwin::kOk);
        ASSERT_EQ(dc->GetClipRect(&clip), palwin::kOk);
        EXPECT_EQ(clip.top, kScrolled);
        EXPECT_EQ(clip.bottom, kScrolled + kSide - 1) << "back to the whole window";
        int32_t scale = 0;
        EXPECT_EQ(dc->GetDrawScale(&scale), palwin::kOk);
        EXPECT_EQ(scale, 150);
        EXPECT_EQ(dc->GetDrawScale(nullptr), palwin::kFailed);
        Close();
    });
}

// Text drawn into a rectangle smaller than it needs stays inside the rectangle at each scale,
// and draws something there.
TEST_F(DrawingContext, TextStaysInsideItsRectangle)
{
    const std::filesystem::path folder = HostFile(kFontFolder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", folder / kKoreanFontFile);
    Open();
    PAL_FONT_STYLE style{};
    style.size = 16;
    auto* font = new palCFont;
    font->AddRef();
    ASSERT_EQ(palfont::kCreated, font->CreateFont(&style));
    const std::u16string text = u"Clipped text 잘린 글자 never spills";
    const auto* units = reinterpret_cast<const uint16_t*>(text.data());
    const int length = static_cast<int>(text.size());
    // Both forms: the plain one, and the one placing the run from a first position on.
    const std::function<tqResult(tq_tagRECT*)> forms[] = {
        [&](tq_tagRECT* rect) { return dc->DrawUnicodeText(font, units, 0, length, rect, kCollapse, 0); },
        [&](tq_tagRECT* rect) {
            const int32_t x = rect->left, y = rect->top;
            PAL_DC_TEXTALIGN align{&x, 1, &y, 1, nullptr, 0};
            tq_tagPOINT at{rect->left, rect->top};
            return dc->DrawUnicodeTextEx(font, &at, units, 0, length, rect, &align, kCollapse, 0);
        },
    };
    for (size_t form = 0; form < std::size(forms); ++form) {
        for (int scale : {100, 150, 200}) {
            SCOPED_TRACE("form " + std::to_string(form) + " at scale " + std::to_string(scale));
            std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screen->GetHeight());
            ASSERT_EQ(dc->SetDrawScale(scale), palwin::kOk);
            tq_tagRECT rect{10, 20, 69, 29};
            const tq_tagRECT asked = rect;
            ASSERT_EQ(palwin::kOk, forms[form](&rect));
            const int x0 = Scaled(asked.left + kOriginX, scale), y0 = Scaled(asked.top + kOriginY, scale);
            const int x1 = Scaled(asked.right + 1 + kOriginX, scale), y1 = Scaled(asked.bottom + 1 + kOriginY, scale);
            int inside = 0, outside = 0;
            for (int y = 0; y < screen->GetHeight(); ++y) {
                for (int x = 0; x < screen->GetWidth(); ++x) {
                    const bool inked = Pixels()[y * Stride() + x] != 0xFFFF;
                    (x >= x0 && x < x1 && y >= y0 && y < y1 ? inside : outside) += inked ? 1 : 0;
                }
            }
            EXPECT_GT(inside, 20);
            EXPECT_EQ(0, outside);
        }
    }
    // 8-bit text in a Unicode font is its UTF-16: measured as wide, drawn inside its rectangle.
    ASSERT_EQ(dc->SetDrawScale(100), palwin::kOk);
    std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screen->GetHeight());
    tq_tagRECT rect{10, 20, 69, 29};
    tq_tagSIZE size{7, 7}, wide{0, 0};
    const uint16_t ytes[] = {'y', 't', 'e', 's'};
    EXPECT_EQ(dc->MeasureText(font, "bytes", 1, 4, &size), palwin::kOk);
    EXPECT_EQ(dc->MeasureUnicodeText(font, ytes, 0, 4, &wide, kPreserve), palwin::kOk);
    EXPECT_GT(size.cx, 0);
    EXPECT_EQ(size.cx, wide.cx);
    EXPECT_EQ(size.cy, wide.cy);
    EXPECT_EQ(dc->DrawText(font, "bytes", 0, 5, &rect), palwin::kOk);
    int inked = 0;
    for (int y = 0; y < screen->GetHeight(); ++y) {
        for (int x = 0; x < screen->GetWidth(); ++x) {
            inked += Pixels()[y * Stride() + x] != 0xFFFF ? 1 : 0;
        }
    }
    EXPECT_GT(inked, 20);
    EXPECT_EQ(dc->DrawText(font, "bytes", 0, 0, nullptr), palwin::kOk) << "nothing to draw";
    EXPECT_EQ(dc->DrawText(font, "bytes", 0, 5, nullptr), palwin::kBadArgument);
    EXPECT_EQ(dc->MeasureText(font, "bytes", 0, -1, &size), palwin::kBadArgument);
    font->Release();
    Close();
    palCFontManager::StaticFreeInstance();
}

// Small capitals: a lowercase letter is drawn as a capital of the font four fifths the size,
// on the same baseline as the capitals around it; no descender shows under a "p".
TEST_F(DrawingContext, SmallCapitalsDrawLowercaseAsSmallerCapitalsOnTheBaseline)
{
    const std::filesystem::path folder = HostFile(kFontFolder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", folder / kKoreanFontFile);
    Open();
    PAL_FONT_STYLE style{};
    style.size = 30;
    style.flags[3] = 1;
    auto* font = new palCFont;
    font->AddRef();
    ASSERT_EQ(palfont::kCreated, font->CreateFont(&style));
    ASSERT_TRUE(font->HasSmallCaps());
    struct Ink {
        int top = INT32_MAX, bottom = -1, left = INT32_MAX, right = -1;
        int Height() const { return bottom - top + 1; }
    };
    const auto inkOf = [&](int fromX, int toX) {
        Ink ink;
        for (int y = 0; y < screen->GetHeight(); ++y) {
            for (int x = fromX; x < toX; ++x) {
                if (Pixels()[y * Stride() + x] != 0xFFFF) {
                    ink = {std::min(ink.top, y), std::max(ink.bottom, y), std::min(ink.left, x),
                           std::max(ink.right, x)};
                }
            }
        }
        return ink;
    };
    // The plain form, or the one placing each character at its own entry of the x and y
    // arrays (a character past them following the one before).
    const auto draw = [&](const char16_t* text, bool placed, std::vector<int32_t> xs, std::vector<int32_t> ys) {
        std::memset(Pixels(), 0xFF, static_cast<size_t>(screen->GetBytePerLine()) * screen->GetHeight());
        tq_tagRECT rect{10, 10, 209, 59};
        const auto* units = reinterpret_cast<const uint16_t*>(text);
        const int length = static_cast<int>(std::u16string(text).size());
        if (!placed) {
            EXPECT_EQ(palwin::kOk, dc->DrawUnicodeText(font, units, 0, length, &rect, kCollapse, 0));
        } else {
            PAL_DC_TEXTALIGN align{
                xs.data(), static_cast<int32_t>(xs.size()), ys.data(), static_cast<int32_t>(ys.size()), nullptr, 0};
            tq_tagPOINT at{rect.left, rect.top};
            EXPECT_EQ(palwin::kOk, dc->DrawUnicodeTextEx(font, &at, units, 0, length, &rect, &align, kCollapse, 0));
        }
        return inkOf(0, screen->GetWidth());
    };
    for (const bool placed : {false, true}) {
        SCOPED_TRACE(placed ? "placed through positions" : "plain");
        const auto drawn = [&](const char16_t* text) { return draw(text, placed, {10}, {10}); };
        const Ink capital = drawn(u"H"), small = drawn(u"h"), p = drawn(u"p");
        ASSERT_GT(capital.Height(), 10);
        EXPECT_LT(small.Height(), capital.Height() * 9 / 10) << "drawn as the lowercase letter";
        EXPECT_GT(small.Height(), capital.Height() * 6 / 10);
        EXPECT_NEAR(small.bottom, capital.bottom, 1) << "off the baseline";
        EXPECT_NEAR(p.bottom, capital.bottom, 1) << "a descender: the lowercase p";
        // Each character advances by its own width: the small capital after a capital starts
        // where the capital's advance ends, not where a whole-run draw would put a lowercase one.
        const Ink pair = drawn(u"Hh");
        const uint16_t big = 'H';
        const uint16_t smallH = 'h';
        tq_tagSIZE one{}, both{};
        ASSERT_EQ(palwin::kOk, dc->MeasureUnicodeText(font, &big, 0, 1, &one, kCollapse));
        const uint16_t run[] = {big, smallH};
        ASSERT_EQ(palwin::kOk, dc->MeasureUnicodeText(font, run, 0, 2, &both, kCollapse));
        EXPECT_LE(pair.right - pair.left + 1, both.cx + 1) << "the run is wider than it measures";
    }
    // Positions for both characters: the small capital goes where its own entries say, still
    // on the baseline those entries give it.
    const Ink capital = draw(u"H", true, {10}, {10});
    draw(u"Hh", true, {10, 120}, {10, 20});
    const int split = 120 + kOriginX;
    const Ink first = inkOf(0, split), second = inkOf(split, screen->GetWidth());
    EXPECT_NEAR(first.left, capital.left, 1);
    EXPECT_LT(first.right, split) << "the capital runs into the second position";
    ASSERT_GE(second.right, 0) << "nothing drawn at the second position";
    EXPECT_LT(second.left, split + 6) << "not at its own position";
    EXPECT_NEAR(second.bottom, capital.bottom + 10, 1) << "off the baseline of its own y";
    EXPECT_LT(second.Height(), capital.Height() * 9 / 10) << "drawn as the lowercase letter";
    font->Release();
    Close();
    palCFontManager::StaticFreeInstance();
}

// Contexts come from the shell's pool: one handed back is the next one handed out, made new
// (let go of the window it was prepared on, its settings a new context's); the class factory
// answers from the same pool, and the shell's end deletes the spare ones.
TEST_F(DrawingContext, ContextsComeBackThroughTheShellsPool)
{
    Open();
    palCShell* shell = palCShell::Instance();
    pal::RegisterClasses();
    palCDC* first = palCDC::FromPool();
    const int spareBefore = shell->SpareDCs();
    first->AddRef();
    ASSERT_EQ(first->PrepareDC(window, 0, 0), 0x40300000u);
    ASSERT_EQ(first->SetDrawScale(150), palwin::kOk);
    const PAL_DC_BRUSH brush{0x00000000};
    ASSERT_EQ(first->SetBrush(&brush, nullptr), palwin::kOk);
    first->Release();
    EXPECT_EQ(spareBefore + 1, shell->SpareDCs()) << "the last release hands it back";

    auto* made = static_cast<efIDC*>(palCClassFactory::CreateInstance(palCDC::kClassId));
    ASSERT_EQ(static_cast<efIDC*>(first), made) << "the factory hands out the spare one";
    EXPECT_EQ(spareBefore, shell->SpareDCs());
    int32_t scale = 0;
    first->GetDrawScale(&scale);
    EXPECT_EQ(100, scale) << "made new";
    tq_tagRECT rect{0, 0, 10, 10};
    EXPECT_EQ(kNotPrepared, first->DrawFillRect(&rect)) << "no longer prepared on the window";
    EXPECT_EQ(first->PrepareDC(window, 0, 0), 0x40300000u) << "and can be prepared again";
    first->AddRef();
    first->Release();
    EXPECT_EQ(spareBefore + 1, shell->SpareDCs());
    Close();
}

}  // namespace
