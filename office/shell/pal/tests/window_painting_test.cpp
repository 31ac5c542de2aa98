// What the painter paints: invalid areas gathered into one paint per window, parents before
// children, windows an opaque window covers left out, and the out-of-view notice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "pal/palCDC.h"
#include "pal/palCImage.h"
#include "pal/palCMemFrameBuffer.h"
#include "pal/window_geometry.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "window_fixture.h"

namespace {

using palwin::kPaint;

// How many of the buffer's image pixels (RGB 565) differ from what `want` gives at (x, y).
int WrongPixels(palCMemFrameBuffer* buffer, const tq_tagSIZE& side, const std::function<uint16_t(int, int)>& want)
{
    palCImage* image = nullptr;
    if (buffer->GetImageHandle(&image) != palwin::kCounted || image == nullptr) {
        return -1;
    }
    int wrong = -1;
    if (eveIFrameBuffer* pixels = eveClassFactory::Instance()->GetFrameBuffer(image->GetHandle())) {
        const auto* at = static_cast<const uint16_t*>(pixels->GetBuffer());
        const int stride = pixels->GetBytePerLine() / 2;
        wrong = 0;
        for (int y = 0; y < side.cy; ++y) {
            for (int x = 0; x < side.cx; ++x) {
                wrong += at[y * stride + x] != want(x, y) ? 1 : 0;
            }
        }
    }
    image->Release();
    return wrong;
}

class WindowPainting : public WindowTest {
protected:
    // Has each window named in `colours` fill its paint area with its colour (the layer's
    // 0x00BBGGRR); the others paint nothing.
    void PaintInColours(std::map<std::string, uint32_t> colours)
    {
        onEvent = [this, colours](PAL_WINDOW_EVENT* event, long data) {
            const auto colour = colours.find(NameOf(data));
            if (event->type != kPaint || colour == colours.end()) {
                return;
            }
            palCWindow* w = windows[static_cast<size_t>(data) - 1];
            if (w->PaintDC() == nullptr) {
                return;  // its context was refused
            }
            const PAL_DC_BRUSH brush{colour->second};
            w->PaintDC()->SetBrush(&brush, nullptr);
            tq_tagRECT area = *w->PaintRect();
            w->PaintDC()->DrawFillRect(&area);
        };
    }

    std::vector<tq_tagRECT> PaintsOf(const std::string& name) const
    {
        std::vector<tq_tagRECT> rects;
        for (const Seen& s : seen) {
            if (s.window == name && s.code == kPaint) {
                rects.push_back(s.paint);
            }
        }
        return rects;
    }
};

bool Same(const tq_tagRECT& a, const tq_tagRECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(WindowPainting, TwoInvalidationsPaintTheirBoundingBoxOnce)
{
    OnDevice([&] {
        Up();
        palCWindow* w = Make("w", {20, 30, 219, 229});
        w->SetViewPort(0, 10);  // canvas coordinates are 10 lower than window ones
        PaintAll();
        tq_tagRECT first{10, 20, 29, 39};
        tq_tagRECT second{50, 60, 59, 79};
        EXPECT_EQ(w->InvalidateRect(&first, 1), palwin::kOk);
        EXPECT_EQ(w->InvalidateRect(&second, 0), palwin::kOk);
        EXPECT_TRUE(Same(w->PendingInvalidRect(), {30, 40, 79, 99})) << "on the screen, the bounding box";
        EXPECT_TRUE(seen.empty()) << "nothing paints before the update";
        screenApplet.copied.clear();
        EXPECT_EQ(w->UpdateWindow(), palwin::kOk);
        ASSERT_EQ(screenApplet.copied.size(), 1u) << "one copy to the screen";
        EXPECT_TRUE(Same(screenApplet.copied[0], {30, 40, 79, 99})) << "of the bounding box";
        const auto paints = PaintsOf("w");
        ASSERT_EQ(paints.size(), 1u);
        EXPECT_TRUE(Same(paints[0], {10, 20, 59, 79})) << "the box in canvas coordinates, once";
        EXPECT_TRUE(palgeometry::AllZero(w->PendingInvalidRect()));
        seen.clear();
        EXPECT_EQ(w->UpdateWindow(), palwin::kOk);
        ASSERT_EQ(PaintsOf("w").size(), 1u) << "an update with nothing invalid repaints the whole";
        EXPECT_TRUE(Same(PaintsOf("w")[0], {0, 10, 199, 209}));
    });
}

TEST_F(WindowPainting, InvalidationsOutsideTheWindowPaintNothing)
{
    OnDevice([&] {
        Up();
        palCWindow* w = Make("w", {20, 30, 119, 129});
        palCWindow* hidden = Make("hidden", {0, 0, 9, 9}, 0, nullptr, false);
        PaintAll();
        tq_tagRECT outside{200, 200, 210, 210};
        EXPECT_EQ(w->InvalidateRect(&outside, 0), palwin::kFailed);
        EXPECT_EQ(w->UpdateWindow(), palwin::kNoShell) << "what was invalidated was clipped away";
        EXPECT_EQ(hidden->InvalidateRect(nullptr, 0), palwin::kFailed);
        EXPECT_EQ(hidden->UpdateWindow(), palwin::kFailed);
        EXPECT_TRUE(seen.empty());
    });
}

// Parents paint before their children, children in z-order, popups last; a window that an
// opaque window above covers whole is not asked to paint; a transparent or partial cover
// leaves it painting.
TEST_F(WindowPainting, OpaqueWindowsSuppressWhatTheyCover)
{
    OnDevice([&] {
        Up();
        palCWindow* panel = Make("panel", {0, 0, 199, 199});
        Make("under", {10, 10, 49, 49}, 0, panel);
        Make("cover", {0, 0, 59, 59}, 0, panel);
        Make("half", {100, 10, 149, 49}, 0, panel);
        Make("over-half", {100, 10, 124, 49}, 0, panel);
        Make("glass-under", {10, 100, 49, 139}, 0, panel);
        Make("glass", {0, 90, 59, 149}, palwin::kStyleTransparent, panel);
        Make("popup", {150, 150, 169, 169}, palwin::kStylePopup, panel);
        PaintAll();
        ASSERT_EQ(panel->InvalidateRect(nullptr, 0), palwin::kOk);
        ASSERT_EQ(panel->UpdateWindow(), palwin::kOk);
        EXPECT_EQ(Codes(kPaint), (std::vector<std::string>{"panel 8194", "cover 8194", "half 8194", "over-half 8194",
                                                           "glass-under 8194", "glass 8194", "popup 8194"}))
            << "under is covered whole by the opaque window above it";
        EXPECT_TRUE(palgeometry::AllZero(applet->PendingUpdateRect())) << "copied to the screen afterwards";
    });
}

TEST_F(WindowPainting, AWindowLeavingThePaintListHearsItOnce)
{
    OnDevice([&] {
        Up();
        palCWindow* left = Make("left", {0, 0, 99, 99});
        palCWindow* right = Make("right", {120, 0, 219, 99});
        PaintAll();
        for (int pass = 0; pass < 2; ++pass) {
            right->InvalidateRect(nullptr, 0);
            right->UpdateWindow();
        }
        EXPECT_EQ(Codes(palwin::kOutOfView), (std::vector<std::string>{"left 8218", "root 8218"}))
            << "neither the left window nor the root under the right one repainted";
        EXPECT_EQ(Codes(kPaint), (std::vector<std::string>{"right 8194", "right 8194"}));
        seen.clear();
        left->InvalidateRect(nullptr, 0);
        left->UpdateWindow();
        left->InvalidateRect(nullptr, 0);
        left->UpdateWindow();
        EXPECT_EQ(Codes(palwin::kOutOfView), std::vector<std::string>{"right 8218"}) << "back in view, then out";
    });
}

// A paint asked for while painting is taken up by the same pass, not run inside the handler.
TEST_F(WindowPainting, APaintAskedForWhilePaintingRunsAfterTheHandler)
{
    OnDevice([&] {
        Up();
        palCWindow* a = Make("a", {0, 0, 99, 99});
        palCWindow* b = Make("b", {120, 0, 219, 99});
        PaintAll();
        bool inside = false;
        onEvent = [&](PAL_WINDOW_EVENT* event, long data) {
            if (event->type != kPaint || NameOf(data) != "a") {
                return;
            }
            inside = true;
            EXPECT_EQ(applet->OnPostSystemEvent(), palwin::kFailed) << "no paint cycle inside a paint";
            b->InvalidateRect(nullptr, 0);
            b->UpdateWindow();
            inside = false;
        };
        a->InvalidateRect(nullptr, 0);
        a->UpdateWindow();
        onEvent = nullptr;
        EXPECT_FALSE(inside);
        EXPECT_EQ(Codes(kPaint), (std::vector<std::string>{"a 8194", "b 8194"}));
    });
}

// Painting a rectangle from the top down: an opaque window covering it whole ends the search,
// a transparent one does not.
TEST_F(WindowPainting, PaintingARectangleStopsAtTheFirstOpaqueCover)
{
    OnDevice([&] {
        Up();
        palCWindow* base = Make("base", {0, 0, 199, 199});
        Make("glass", {0, 0, 99, 99}, palwin::kStyleTransparent, base);
        PaintAll();
        const tq_tagRECT area{10, 10, 49, 49};
        EXPECT_EQ(shell->IRefreshScreenEx(&area), 0x40360100u);
        EXPECT_EQ(Codes(kPaint), (std::vector<std::string>{"base 8194", "glass 8194"}));
        Make("wall", {0, 0, 99, 99}, 0, base);
        PaintAll();
        EXPECT_EQ(shell->IRefreshScreenEx(&area), 0x40360100u);
        EXPECT_EQ(Codes(kPaint), std::vector<std::string>{"wall 8194"});
        EXPECT_TRUE(Same(PaintsOf("wall")[0], area));
        EXPECT_TRUE(palgeometry::AllZero(base->PendingInvalidRect())) << "each window's own area is put back";
    });
}

}  // namespace

namespace {

// A move repaints the window where it went and the root where it was and is no more.
TEST_F(WindowPainting, AMoveRepaintsTheUncoveredPartUnderneath)
{
    OnDevice([&] {
        Up();
        palCWindow* w = Make("w", {10, 10, 59, 59});
        PaintAll();
        EXPECT_EQ(w->MoveWindow(10, 10, 50, 50, 1), palwin::kOk);
        EXPECT_TRUE(seen.empty()) << "the same rectangle: no events";
        EXPECT_EQ(w->MoveWindow(30, 10, 50, 50, 1), palwin::kOk);
        EXPECT_EQ(Codes(palwin::kSize), std::vector<std::string>{"w 8197"});
        const auto size = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.code == palwin::kSize; });
        EXPECT_EQ(size->param2, palwin::PackPoint(50, 50));
        std::vector<tq_tagRECT> rootPaints;
        for (const Seen& s : seen) {
            if (s.window == "root" && s.code == kPaint) {
                rootPaints.push_back(s.paint);
            }
        }
        ASSERT_EQ(rootPaints.size(), 1u);
        EXPECT_TRUE(Same(rootPaints[0], {10, 10, 30, 59})) << "the strip the window left";
        EXPECT_FALSE(PaintsOf("w").empty());
        EXPECT_TRUE(Same(w->VisibleRect(), {30, 10, 79, 59}));
    });
}

}  // namespace

namespace {

// A change inside a layered window repaints that area through everything under it: the root,
// the layered window, then its child, where an ordinary window repaints only itself. Its
// children take the style from it while the paint list is made.
TEST_F(WindowPainting, AChangeInALayeredWindowRepaintsWhatLiesUnder)
{
    OnDevice([&] {
        Up();
        palCWindow* layer = Make("layer", {20, 20, 219, 219}, palwin::kStyleLayered);
        palCWindow* first = Make("first", {10, 10, 59, 59}, 0, layer);
        Make("second", {100, 100, 149, 149}, 0, layer);
        palCWindow* plain = Make("plain", {0, 250, 99, 299});
        palCWindow* inside = Make("inside", {10, 10, 49, 39}, 0, plain);
        PaintAll();
        tq_tagRECT corner{0, 0, 9, 9};
        ASSERT_EQ(first->InvalidateRect(&corner, 0), palwin::kOk);
        ASSERT_EQ(first->UpdateWindow(), palwin::kOk);
        EXPECT_EQ(Codes(kPaint), (std::vector<std::string>{"root 8194", "layer 8194", "first 8194"}));
        EXPECT_TRUE(Same(PaintsOf("layer")[0], {10, 10, 59, 59})) << "the changed window's area in the layer";
        EXPECT_TRUE(Same(PaintsOf("first")[0], {0, 0, 49, 49}));
        EXPECT_NE(first->Style() & palwin::kStyleLayered, 0) << "inherited while painting";
        seen.clear();
        ASSERT_EQ(inside->InvalidateRect(&corner, 0), palwin::kOk);
        ASSERT_EQ(inside->UpdateWindow(), palwin::kOk);
        EXPECT_EQ(Codes(kPaint), std::vector<std::string>{"inside 8194"}) << "an ordinary window: itself alone";
        EXPECT_TRUE(Same(PaintsOf("inside")[0], corner));
    });
}

}  // namespace

namespace {

TEST_F(WindowPainting, AnLcdUpdateRepaintsThatPartOfTheRoot)
{
    OnDevice([&] {
        Up();
        Make("w", {100, 100, 149, 149});
        PaintAll();
        const tq_tagRECT area{10, 20, 59, 69};
        screenApplet.copied.clear();
        EXPECT_EQ(applet->UpdateLCD(&area), palwin::kOk);
        EXPECT_EQ(Codes(kPaint), std::vector<std::string>{"root 8194"}) << "the window elsewhere stays";
        EXPECT_TRUE(Same(PaintsOf("root")[0], area));
        ASSERT_EQ(screenApplet.copied.size(), 1u);
        EXPECT_TRUE(Same(screenApplet.copied[0], area));
    });
}

// A window tree painted into a memory frame buffer: each window's paint lands in the image
// where it lies relative to the tree's window (scrolled or not, wherever the window stands
// on the screen), and the window is back in its place afterwards.
TEST_F(WindowPainting, AWindowTreePaintsIntoAMemoryFrameBuffer)
{
    OnDevice([&] {
        Up();
        palCWindow* panel = Make("panel", {30, 50, 109, 109});  // 80 by 60
        Make("child", {10, 20, 39, 29}, 0, panel);              // (10, 20) to (39, 29) in it
        panel->SetViewPort(0, 4);
        PaintAll();
        PaintInColours({{"panel", 0x000000FF}, {"child", 0x0000FF00}});  // red, green
        auto* buffer = new palCMemFrameBuffer;
        buffer->AddRef();
        tq_tagSIZE size{};
        EXPECT_EQ(buffer->IGetSize(&size), 0x80000000u) << "no size yet";
        EXPECT_EQ(buffer->CreateMemBuffer(10, 10), 0x80320100u);
        EXPECT_EQ(buffer->PaintWindow2Image(panel, nullptr), 0x80320100u);
        const tq_tagSIZE none{0, 0};
        EXPECT_EQ(buffer->Create(&none), palwin::kBadArgument);
        EXPECT_EQ(buffer->Create(nullptr), palwin::kBadArgument);
        const tq_tagSIZE side{100, 70};
        ASSERT_EQ(buffer->Create(&side), palwin::kCounted);
        ASSERT_EQ(buffer->IGetSize(&size), palwin::kCounted);
        EXPECT_EQ(size.cx, 100);
        EXPECT_EQ(buffer->FillMemFB(&side, 0x00FFFFFF), palwin::kCounted);
        EXPECT_EQ(buffer->ConstructArea(nullptr, nullptr), palwin::kBadArgument);

        seen.clear();
        ASSERT_EQ(buffer->Construct(panel), palwin::kCounted);
        // The panel (80 by 60) from the image's corner, unscrolled; its child over it.
        EXPECT_EQ(WrongPixels(buffer, side,
                              [](int x, int y) -> uint16_t {
                                  const bool inPanel = x < 80 && y < 60;
                                  const bool inChild = x >= 10 && x <= 39 && y >= 20 && y <= 29;
                                  return inChild ? 0x07E0 : inPanel ? 0xF800 : 0xFFFF;
                              }),
                  0);

        // A part of the canvas: that part alone, from the image's corner (an image made for
        // a part has the part's size).
        ASSERT_EQ(buffer->FillMemFB(&side, 0x00FFFFFF), palwin::kCounted);
        const tq_tagRECT part{5, 15, 44, 34};
        seen.clear();
        ASSERT_EQ(buffer->ConstructArea(panel, &part), palwin::kCounted);
        EXPECT_EQ(WrongPixels(buffer, side,
                              [&](int x, int y) -> uint16_t {
                                  const bool inPart = x <= part.right - part.left && y <= part.bottom - part.top;
                                  const int cx = x + part.left, cy = y + part.top;  // on the canvas
                                  const bool inChild = cx >= 10 && cx <= 39 && cy >= 20 && cy <= 29;
                                  return !inPart ? 0xFFFF : inChild ? 0x07E0 : 0xF800;
                              }),
                  0)
            << "the part alone";

        EXPECT_EQ(panel->Attachment(), nullptr);
        EXPECT_EQ(panel->ScreenPosition().x, 30);
        EXPECT_EQ(panel->ScreenPosition().y, 50);
        EXPECT_EQ(panel->ViewportOrigin().y, 4) << "the scroll is put back";
        EXPECT_EQ(std::count_if(seen.begin(), seen.end(), [](const Seen& s) { return s.code == palwin::kSize; }), 1)
            << "only the move back is heard of";
        onEvent = nullptr;
        buffer->Release();
    });
}

// A memory frame buffer of a zoom other than 100: the contexts its painting prepares draw
// at that scale (the shell's zoom, set for the painting alone), so the tree comes out larger;
// the screen's contexts are unscaled again afterwards.
TEST_F(WindowPainting, AZoomedMemoryFrameBufferPaintsTheTreeAtItsScale)
{
    OnDevice([&] {
        Up();
        palCWindow* panel = Make("panel", {30, 50, 109, 109});  // 80 by 60
        Make("child", {10, 20, 39, 29}, 0, panel);
        PaintAll();
        PaintInColours({{"panel", 0x000000FF}, {"child", 0x0000FF00}});
        std::vector<int32_t> scales;
        const auto paint = onEvent;
        onEvent = [&](PAL_WINDOW_EVENT* event, long data) {
            if (event->type == kPaint && windows[static_cast<size_t>(data) - 1]->PaintDC() != nullptr) {
                int32_t scale = 0;
                windows[static_cast<size_t>(data) - 1]->PaintDC()->GetDrawScale(&scale);
                scales.push_back(scale);
            }
            paint(event, data);
        };
        auto* buffer = new palCMemFrameBuffer;
        buffer->AddRef();
        const tq_tagSIZE side{200, 140};
        ASSERT_EQ(buffer->Create(&side), palwin::kCounted);
        ASSERT_EQ(buffer->FillMemFB(&side, 0x00FFFFFF), palwin::kCounted);
        ASSERT_EQ(buffer->SetZoomScale(200), palwin::kCounted);
        ASSERT_EQ(buffer->Construct(panel), palwin::kCounted);
        EXPECT_EQ(palCShell::Instance()->Zoom(), -1) << "the zoom is the painting's alone";
        // The panel and its child into the image, then the screen's repaint as the panel moves back.
        ASSERT_GE(scales.size(), 2u);
        EXPECT_EQ(scales[0], 200);
        EXPECT_EQ(scales[1], 200);
        EXPECT_TRUE(std::all_of(scales.begin() + 2, scales.end(), [](int32_t s) { return s == 100; }));
        // Each edge twice as far: the panel to (158, 118), its child (20, 40) to (78, 58).
        EXPECT_EQ(WrongPixels(buffer, side,
                              [](int x, int y) -> uint16_t {
                                  const bool inPanel = x <= 158 && y <= 118;
                                  const bool inChild = x >= 20 && x <= 78 && y >= 40 && y <= 58;
                                  return inChild ? 0x07E0 : inPanel ? 0xF800 : 0xFFFF;
                              }),
                  0);

        scales.clear();
        panel->InvalidateRect(nullptr, 0);
        panel->UpdateWindow();
        ASSERT_FALSE(scales.empty());
        EXPECT_TRUE(std::all_of(scales.begin(), scales.end(), [](int32_t s) { return s == 100; }))
            << "the screen is painted unscaled again";
        onEvent = nullptr;
        buffer->Release();
    });
}

// A window owning a viewport frame buffer: its tree paints into the buffer, and only what
// was painted is copied to the screen; paused, the tree paints straight onto the screen.
TEST_F(WindowPainting, AViewportFrameBufferCopiesOutOnlyWhatWasPainted)
{
    OnDevice([&] {
        Up();
        palCWindow* pane = Make("pane", {20, 40, 139, 119});  // 120 by 80
        palCWindow* item = Make("item", {10, 10, 49, 29}, 0, pane);
        palCWindow* other = Make("other", {150, 40, 199, 99});
        PaintInColours({{"pane", 0x000000FF}, {"item", 0x0000FF00}});
        void* none = nullptr;
        EXPECT_EQ(pane->GetViewPortFB(&none), 0x80000000u);
        EXPECT_EQ(other->ShareViewportFrameBuffer(pane), palwin::kBadArgument) << "nothing to share";
        auto* buffer = new palCMemFrameBuffer;
        buffer->AddRef();
        const tq_tagSIZE side{120, 80};
        ASSERT_EQ(buffer->Create(&side), palwin::kCounted);
        ASSERT_EQ(pane->ISetViewportFB(static_cast<common_IUnknown*>(buffer)), 0x40360100u);
        void* held = nullptr;
        ASSERT_EQ(pane->GetViewPortFB(&held), palwin::kCounted);
        EXPECT_EQ(held, buffer);
        buffer->Release();  // the hand-out's reference

        eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
        ASSERT_NE(screen, nullptr);
        auto* pixels = static_cast<uint16_t*>(screen->GetBuffer());
        const int stride = screen->GetBytePerLine() / 2;
        const auto mark = [&] {
            for (int k = 0; k < stride * screen->GetHeight(); ++k) {
                pixels[k] = 0x1234;
            }
        };
        // How many pixels of the pane on the screen are not `want` gives (screen x, y).
        const auto wrongOnPane = [&](const std::function<uint16_t(int, int)>& want) {
            int wrong = 0;
            for (int y = 40; y <= 119; ++y) {
                for (int x = 20; x <= 139; ++x) {
                    wrong += pixels[y * stride + x] != want(x, y) ? 1 : 0;
                }
            }
            return wrong;
        };
        const auto inItem = [](int x, int y) { return x >= 30 && x <= 69 && y >= 50 && y <= 69; };
        const auto painted = [&](int x, int y) -> uint16_t { return inItem(x, y) ? 0x07E0 : 0xF800; };

        mark();
        PaintAll();
        EXPECT_EQ(wrongOnPane(painted), 0) << "the whole tree copied out";
        EXPECT_EQ(pane->FlushArea().width, 0) << "nothing left to copy";

        // Part of the item repainted: only that part reaches the screen.
        mark();
        tq_tagRECT part{0, 0, 9, 4};  // (30, 50) to (39, 54) on the screen
        seen.clear();
        ASSERT_EQ(item->InvalidateRect(&part, 0), 0x40360100u);
        item->UpdateWindow();
        const auto inPart = [](int x, int y) { return x >= 30 && x <= 39 && y >= 50 && y <= 54; };
        EXPECT_EQ(wrongOnPane([&](int x, int y) -> uint16_t { return inPart(x, y) ? 0x07E0 : 0x1234; }), 0);

        // Paused, the item paints onto the screen itself and nothing is copied.
        ASSERT_EQ(pane->PauseViewportFrameBuffer(1), 0x40360100u);
        unsigned char paused = 0;
        ASSERT_EQ(pane->IsPausedViewportFrameBuffer(&paused), 0x40360100u);
        EXPECT_EQ(paused, 1);
        EXPECT_EQ(pane->IsPausedViewportFrameBuffer(nullptr), palwin::kFailed);
        mark();
        ASSERT_EQ(item->InvalidateRect(&part, 0), 0x40360100u);
        item->UpdateWindow();
        EXPECT_EQ(wrongOnPane([&](int x, int y) -> uint16_t { return inPart(x, y) ? 0x07E0 : 0x1234; }), 0);
        EXPECT_EQ(pane->FlushArea().width, 0);
        pane->PauseViewportFrameBuffer(0);

        // Shared, the other window holds the same buffer.
        ASSERT_EQ(other->ShareViewportFrameBuffer(pane), 0x40360100u);
        ASSERT_EQ(other->GetViewPortFB(&held), palwin::kCounted);
        EXPECT_EQ(held, buffer);
        buffer->Release();
        ASSERT_EQ(other->ISetViewportFB(nullptr), 0x40360100u);
        EXPECT_FALSE(other->HasViewportFrameBuffer());
        onEvent = nullptr;
        buffer->Release();
    });
}

// The flush area grows to the bounding box of what is added, from 0 at the least, and is
// narrowed by what is removed.
TEST_F(WindowPainting, FlushAreasGrowAndNarrow)
{
    OnDevice([&] {
        Up();
        palCWindow* w = Make("w", {0, 0, 99, 99});
        tq_tagRECT first{-5, 10, 19, 29};
        ASSERT_EQ(w->AddViewportFlushArea(&first), 0x40360100u);
        EXPECT_EQ(w->FlushArea().x, 0) << "a negative left starts at 0";
        EXPECT_EQ(w->FlushArea().width, 20);
        EXPECT_EQ(w->FlushArea().height, 20);
        tq_tagRECT second{30, 5, 39, 14};
        w->AddViewportFlushArea(&second);
        EXPECT_EQ(w->FlushArea().x, 0);
        EXPECT_EQ(w->FlushArea().y, 5);
        EXPECT_EQ(w->FlushArea().width, 40);
        EXPECT_EQ(w->FlushArea().height, 25);
        tq_tagRECT keep{10, 8, 29, 19};
        w->RemoveViewportFlushArea(&keep);
        EXPECT_EQ(w->FlushArea().x, 10);
        EXPECT_EQ(w->FlushArea().y, 8);
        EXPECT_EQ(w->FlushArea().width, 20);
        EXPECT_EQ(w->FlushArea().height, 12);
        const tq_tagPOINT at{50, 50};
        const tq_tagSIZE size{5, 5};
        w->SetViewportFBDrawArea(&at, &size);
        EXPECT_EQ(w->FlushArea().width, 45);
        EXPECT_EQ(w->FlushArea().height, 47);
        EXPECT_EQ(w->AddViewportFlushArea(nullptr), palwin::kFailed);
        EXPECT_EQ(w->RemoveViewportFlushArea(nullptr), palwin::kFailed);
    });
}

// Borders are drawn around a window after it paints, take their widths from its canvas once,
// and keep a child's painting off them.
TEST_F(WindowPainting, BordersFrameTheWindowAndKeepChildrenOffThem)
{
    OnDevice([&] {
        Up();
        palCWindow* box = Make("box", {20, 40, 119, 119});  // 100 by 80
        Make("inner", {0, 0, 49, 39}, 0, box);
        Make("popup", {150, 150, 179, 169}, palwin::kStylePopup, box);  // on the screen, outside the box
        PaintInColours({{"box", 0x00FFFFFF}, {"inner", 0x00FFFFFF}});
        EXPECT_EQ(box->SetBorderStyle(nullptr), palwin::kBadArgument);
        EXPECT_EQ(box->SetBorderStyleEx(nullptr, nullptr, nullptr, nullptr), palwin::kBadArgument);
        int width = 0, height = 0;
        box->GetCanvasSize(&width, &height);
        ASSERT_EQ(width, 100);
        PAL_DC_BORDER frame{0x00000000, 3, 0};
        seen.clear();
        ASSERT_EQ(box->SetBorderStyle(&frame), palwin::kOk);
        box->GetCanvasSize(&width, &height);
        EXPECT_EQ(width, 94);
        EXPECT_EQ(height, 74);
        ASSERT_EQ(box->SetBorderStyleEx(&frame, &frame, &frame, &frame), palwin::kOk);
        box->GetCanvasSize(&width, &height);
        EXPECT_EQ(width, 94) << "the same borders take nothing more";
        int side = 0;
        box->GetBorderWidth(&side);
        EXPECT_EQ(side, 3);

        eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
        auto* pixels = static_cast<uint16_t*>(screen->GetBuffer());
        const int stride = screen->GetBytePerLine() / 2;
        for (int k = 0; k < stride * screen->GetHeight(); ++k) {
            pixels[k] = 0x1234;
        }
        box->InvalidateRect(nullptr, 0);
        box->UpdateWindow();
        int wrong = 0;
        for (int y = 40; y <= 119; ++y) {
            for (int x = 20; x <= 119; ++x) {
                const bool onFrame = x < 23 || x > 116 || y < 43 || y > 116;
                wrong += pixels[y * stride + x] != (onFrame ? 0 : 0xFFFF) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0) << "a three-pixel frame around the white inside";
        // The child at the parent's corner paints from inside the frame.
        const auto paints = PaintsOf("inner");
        ASSERT_FALSE(paints.empty());
        EXPECT_EQ(paints.back().left, 3);
        EXPECT_EQ(paints.back().top, 3);
        const auto popupPaints = PaintsOf("popup");
        ASSERT_FALSE(popupPaints.empty());
        EXPECT_EQ(popupPaints.back().right, 29) << "a popup outside its parent paints whole";
        EXPECT_EQ(popupPaints.back().bottom, 19);

        // Sides left out: top and right from the left without width, bottom from the top.
        PAL_DC_BORDER left{0x00000000, 4, 0};
        ASSERT_EQ(box->SetBorderStyleEx(&left, nullptr, nullptr, nullptr), palwin::kOk);
        PAL_DC_BORDER got[4] = {};
        box->GetBorderStyleEx(&got[0], &got[1], &got[2], &got[3]);
        EXPECT_EQ(got[0].width, 4);
        EXPECT_EQ(got[1].width + got[2].width + got[3].width, 0);
        box->GetCanvasSize(&width, &height);
        EXPECT_EQ(width, 96);
        EXPECT_EQ(height, 80) << "what the borders took is given back as they narrow";
        box->GetBorderHeight(&side);
        EXPECT_EQ(side, 0);
        onEvent = nullptr;
    });
}

// The viewport stays within the canvas.
TEST_F(WindowPainting, TheViewportStaysWithinTheCanvas)
{
    OnDevice([&] {
        Up();
        palCWindow* w = Make("w", {0, 0, 99, 79});
        ASSERT_EQ(w->SetCanvasSize(150, 120), palwin::kOk);
        w->SetViewPort(80, 60);
        ASSERT_EQ(w->MediateViewport(1), palwin::kOk);
        EXPECT_EQ(w->ViewportOrigin().x, 50);
        EXPECT_EQ(w->ViewportOrigin().y, 40);
        w->SetViewPort(-5, 10);
        EXPECT_EQ(w->ViewportOrigin().x, 0) << "a negative origin is 0";
        ASSERT_EQ(w->SetCanvasSize(60, 50), palwin::kOk);
        EXPECT_EQ(w->ViewportOrigin().x, 0);
        EXPECT_EQ(w->ViewportOrigin().y, 0) << "a canvas smaller than the window";
    });
}

// A frame-buffer owner scrolled down its canvas: what stays in view moves within the buffer,
// only the rows coming into view are painted, and the screen shows the canvas from the new
// origin.
TEST_F(WindowPainting, ScrollingAFrameBufferOwnerPaintsOnlyTheRowsComingIntoView)
{
    OnDevice([&] {
        Up();
        palCWindow* list = Make("list", {20, 40, 119, 99});  // 100 by 60
        ASSERT_EQ(list->SetCanvasSize(100, 200), palwin::kOk);
        auto* buffer = new palCMemFrameBuffer;
        buffer->AddRef();
        const tq_tagSIZE side{100, 60};
        ASSERT_EQ(buffer->Create(&side), palwin::kCounted);
        list->ISetViewportFB(static_cast<common_IUnknown*>(buffer));
        // Each canvas row its own colour: red from the row's low five bits, blue its high ones.
        const auto pixelOf = [](int row) { return static_cast<uint16_t>((row % 32) << 11 | (row / 32)); };
        onEvent = [&](PAL_WINDOW_EVENT* event, long data) {
            if (event->type != kPaint || NameOf(data) != "list") {
                return;
            }
            const tq_tagRECT area = *list->PaintRect();
            for (int row = area.top; row <= area.bottom; ++row) {
                const PAL_DC_BRUSH brush{static_cast<uint32_t>((row % 32) << 3 | ((row / 32) << 3) << 16)};
                list->PaintDC()->SetBrush(&brush, nullptr);
                tq_tagRECT line{area.left, row, area.right, row};
                list->PaintDC()->DrawFillRect(&line);
            }
        };
        PaintAll();
        eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
        auto* pixels = static_cast<uint16_t*>(screen->GetBuffer());
        const int stride = screen->GetBytePerLine() / 2;
        const auto wrongRows = [&](int origin) {
            int wrong = 0;
            for (int y = 0; y < 60; ++y) {
                for (int x = 0; x < 100; ++x) {
                    wrong += pixels[(40 + y) * stride + 20 + x] != pixelOf(origin + y) ? 1 : 0;
                }
            }
            return wrong;
        };
        ASSERT_EQ(wrongRows(0), 0) << "rows 0 to 59 shown";

        int last = 0;
        for (int origin : {10, 35, 20}) {
            seen.clear();
            list->SetViewPort(0, origin);
            EXPECT_EQ(wrongRows(origin), 0) << "rows from " << origin;
            const auto paints = PaintsOf("list");
            ASSERT_FALSE(paints.empty());
            for (const tq_tagRECT& r : paints) {
                // The rows that come into view and the one either side.
                EXPECT_LE(r.bottom - r.top + 1, std::abs(origin - last) + 2) << "scrolled to " << origin;
            }
            last = origin;
        }
        EXPECT_EQ(list->FlushArea().width, 0);
        onEvent = nullptr;
        buffer->Release();
    });
}

// Frame buffers with each heap request refused in turn: every call answers and nothing is
// left behind. Each run first goes through once unrefused, so that what the renderer makes
// on first use is there before the count.
TEST_F(WindowPainting, FrameBuffersAnswerEachRefusedHeapRequestAndLeaveNothingBehind)
{
    int unchanged = 0;
    long last = 0;
    std::vector<std::string> unrefused;
    constexpr int kQuietRuns = 30;
    const auto scenario = [&] {
        std::vector<std::string> answers;
        palCWindow* pane = Make("pane", {20, 40, 119, 99});
        if (pane != nullptr) {
            Make("item", {10, 10, 49, 29}, 0, pane);
        }
        PaintInColours({{"pane", 0x000000FF}, {"item", 0x0000FF00}});
        auto* owned = new palCMemFrameBuffer;
        auto* image = new palCMemFrameBuffer;
        if (owned != nullptr && image != nullptr && pane != nullptr) {
            owned->AddRef();
            image->AddRef();
            const tq_tagSIZE side{100, 60};
            answers.push_back(std::to_string(owned->Create(&side)));
            pane->ISetViewportFB(static_cast<common_IUnknown*>(owned));
            PaintAll();
            pane->SetViewPort(0, 5);
            answers.push_back(std::to_string(image->Create(&side)));
            answers.push_back(std::to_string(image->Construct(pane)));
            owned->Release();
            image->Release();
        } else {
            delete owned;
            delete image;
        }
        onEvent = nullptr;
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            (*it)->Release();
        }
        windows.clear();
        names.clear();
        SettleShell();
        return answers;
    };
    for (long n = 0; unchanged < kQuietRuns && n < 2000; ++n) {
        OnDevice([&] {
            Up();
            SettleShell();
            scenario();
            expectCreation = n == 0;
            const long before = common::ComponentHeapBlocksInUse();
            common::RefuseComponentHeapRequest(n);
            const std::vector<std::string> answers = scenario();
            common::RefuseComponentHeapRequest(0);
            if (n == 0) {
                unrefused = answers;
            } else {
                unchanged = answers == unrefused ? unchanged + 1 : 0;
            }
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "request " << n << " refused";
            last = n;
            Down();
        });
    }
    EXPECT_EQ(unchanged, kQuietRuns) << "the sweep reached the end of the requests";
    EXPECT_GT(last, 40);
}

}  // namespace
