// A window's scroll bars: made and dropped as the style and the canvas ask, placed inside the
// borders, their thumb following the viewport, and the scrolling that presses and drags ask for.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pal/palCDC.h"
#include "pal/palCFont.h"
#include "shell_graphics/ftFontManager.h"
#include "pal/palCMemFrameBuffer.h"
#include "pal/palCScrollBar.h"
#include "pal/palCScrollManager.h"
#include "pal/pal_classes.h"
#include "framework/palCClassFactory.h"
#include "shell_graphics/eveClassFactory.h"
#include "shell_graphics/eveIFrameBuffer.h"
#include "window_fixture.h"

namespace {

using palwin::kPaint;

constexpr int kVerticalWhenNeeded = 0x20;

// The screen's pixels (RGB 565) and a colour word of the layer in them.
struct ScreenPixels {
    const uint16_t* pixels;
    int stride;
    uint16_t At(int x, int y) const { return pixels[y * stride + x]; }
};

ScreenPixels Screen()
{
    eveIFrameBuffer* screen = eveClassFactory::Instance()->GetFrameBuffer();
    return {static_cast<const uint16_t*>(screen->GetBuffer()), screen->GetBytePerLine() / 2};
}

uint16_t As565(uint32_t word)
{
    const uint32_t r = word & 0xFF, g = (word >> 8) & 0xFF, b = (word >> 16) & 0xFF;
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

class ScrollBars : public WindowTest {
protected:
    // A window whose canvas rows each carry their own colour, so that the screen tells which
    // row of the canvas it shows.
    static uint32_t RowColour(int row) { return static_cast<uint32_t>((row % 32) << 3 | ((row / 32) << 3) << 16); }

    void PaintRows(const std::string& name, palCWindow* w)
    {
        onEvent = [name, w](PAL_WINDOW_EVENT* event, long data) {
            if (event->type != kPaint || NameOf(data) != name || w->PaintDC() == nullptr) {
                return;
            }
            const tq_tagRECT area = *w->PaintRect();
            for (int row = area.top; row <= area.bottom; ++row) {
                const PAL_DC_BRUSH brush{RowColour(row)};
                w->PaintDC()->SetBrush(&brush, nullptr);
                tq_tagRECT line{area.left, row, area.right, row};
                w->PaintDC()->DrawFillRect(&line);
            }
        };
    }

    // The default text's face in the device's font folder.
    void WithFonts()
    {
        const std::filesystem::path folder = HostFile(kFontFolder);
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", folder / kKoreanFontFile);
    }

    // A 100 by 100 window over a 1000 by 1000 canvas, scrolled down a line of `*step`.
    void ScrolledALine(palCWindow** w, int* step)
    {
        Up();
        pal::RegisterClasses();
        *w = Make("w", {0, 0, 99, 99});
        ASSERT_EQ((*w)->SetCanvasSize(1000, 1000), palwin::kOk);
        ASSERT_EQ((*w)->OnScrolling(palbar::kLineDown, 0), palwin::kOk);
        *step = (*w)->ViewportOrigin().y;
    }

    // Rows of the window at screen (x, y), `width` wide and `height` tall, that do not show
    // canvas row origin + k.
    static int WrongRows(int x, int y, int width, int height, int origin)
    {
        const ScreenPixels screen = Screen();
        int wrong = 0;
        for (int k = 0; k < height; ++k) {
            for (int i = 0; i < width; ++i) {
                wrong += screen.At(x + i, y + k) != As565(RowColour(origin + k)) ? 1 : 0;
            }
        }
        return wrong;
    }
};

// A canvas taller than its window scrolls by a drag of its bar's thumb through the shell: the
// content follows the thumb, the thumb the content, only the rows coming into view are painted,
// and nothing outside the window is copied to the screen.
TEST_F(ScrollBars, ACanvasTallerThanItsWindowScrollsByADragOfItsThumb)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        applet->ISetScrollBarWidth(15);
        palCWindow* list = Make("list", {20, 40, 119, 139}, kVerticalWhenNeeded);  // 100 by 100
        auto* buffer = new palCMemFrameBuffer;
        buffer->AddRef();
        const tq_tagSIZE side{100, 100};
        ASSERT_EQ(buffer->Create(&side), palwin::kCounted);
        list->ISetViewportFB(static_cast<common_IUnknown*>(buffer));
        ASSERT_EQ(list->SetCanvasSize(100, 500), palwin::kOk);
        palCScrollBar* bar = list->VScrollBar();
        ASSERT_NE(bar, nullptr);
        tq_tagRECT where{};
        ASSERT_EQ(list->GetVScrollBarRect(&where), palwin::kOk);
        EXPECT_EQ(where.left, 85);
        EXPECT_EQ(where.right, 99);
        EXPECT_EQ(where.bottom, 99);
        // The bar tells the window, as a control's notify handler does.
        static palCWindow* owner = nullptr;
        owner = list;
        bar->RegisterNotify([](palCScrollBar* b, uint32_t type, uint32_t first, uint32_t second, long) -> uint32_t {
            PAL_WINDOW_EVENT event{palwin::kScrolling, 0, first, 0};
            if (type == palbar::kVerticalPress && first == palbar::kThumbPressed) {
                event.param1 = palbar::kVerticalPress;
                event.param2 =
                    palwin::PackPoint(static_cast<int32_t>(second >> 16), static_cast<int32_t>(second & 0xFFFF));
            } else if (type == palbar::kVerticalDrag) {
                event.param1 = palbar::kVerticalDrag;
                event.param2 = palwin::PackPoint(b->DragPoint().x, b->DragPoint().y - b->DragGrabOffset());
            }
            owner->PostMessage(&event);
            return palwin::kRunDefault;
        });
        PaintRows("list", list);
        PaintAll();
        ASSERT_EQ(WrongRows(20, 40, 85, 100, 0), 0);
        const ScreenPixels screen = Screen();
        // Width 15: buttons 11 long; the thumb 100 x 78 / 500 = 15 long, at the track's start.
        EXPECT_EQ(bar->ThumbLength(), 15);
        const int thumbTop = 40 + 11;
        EXPECT_EQ(screen.At(20 + 85 + 7, thumbTop + 1), As565(0xFFB27B)) << "the thumb";
        EXPECT_EQ(screen.At(20 + 85 + 7, thumbTop + 20), As565(0xEEEEEE)) << "the track";

        screenApplet.copied.clear();
        seen.clear();
        const int x = 20 + 85 + 7;
        Pointer(palwin::kPenDown, x, thumbTop + 5);
        int penY = thumbTop + 5;
        for (int k = 0; k < 10; ++k) {
            penY += 3;
            Pointer(palwin::kPointerMove, x, penY);
        }
        Pointer(palwin::kPenUp, x, penY);
        // The thumb's top 30 pixels down its 77-pixel track: 500 x 30 / 77 = 194.
        EXPECT_EQ(list->ViewportOrigin().y, 194);
        EXPECT_EQ(WrongRows(20, 40, 85, 100, 194), 0) << "the window shows the canvas from its new origin";
        uint32_t offset = 0;
        bar->GetHandlePosition(&offset);
        EXPECT_EQ(offset, 194u * (78 - 15) / 400);
        EXPECT_EQ(Screen().At(x, 40 + 11 + static_cast<int>(offset) + 1), As565(0xFFB27B)) << "the thumb moved";
        for (const Seen& s : seen) {
            if (s.window == "list" && s.code == kPaint) {
                // A 3-pixel move of the thumb scrolls 500 x 3 / 77, at most 20 rows.
                EXPECT_LE(s.paint.bottom - s.paint.top + 1, 20 + 2) << "only the rows that came into view";
            }
        }
        for (const tq_tagRECT& r : screenApplet.copied) {
            EXPECT_GE(r.left, 20);
            EXPECT_GE(r.top, 40);
            EXPECT_LE(r.right, 119);
            EXPECT_LE(r.bottom, 139);
        }
        EXPECT_FALSE(screenApplet.copied.empty());
        onEvent = nullptr;
        buffer->Release();
    });
}

// Line and page commands move the origin by whole lines of the default text, never past
// either end; drag commands move it by the thumb's place.
TEST_F(ScrollBars, CommandsMoveTheOriginByWholeLinesWithinTheCanvas)
{
    WithFonts();
    OnDevice([&] {
        palCWindow* w = nullptr;
        int step = 0;
        ASSERT_NO_FATAL_FAILURE(ScrolledALine(&w, &step));
        ASSERT_GT(step, 0) << "a line of the default text";
        const int page = 100 / step, total = 1000 / step;
        struct Case {
            const char* name;
            uint32_t code;
            int from, to;  // rows (columns)
        };
        const Case cases[] = {
            {"line up at the top", palbar::kLineUp, 0, 0},
            {"line up", palbar::kLineUp, 3, 2},
            {"line down", palbar::kLineDown, 0, 1},
            {"line down at the last page", palbar::kLineDown, total - page, total - page},
            {"page up near the top", palbar::kPageUp, page - 1, 0},
            {"page up", palbar::kPageUp, page + 3, 3},
            {"page down", palbar::kPageDown, 0, page},
            {"page down near the end", palbar::kPageDown, total - page - 1, total - page},
            {"page down at the end", palbar::kPageDown, total - page, total - page},
            {"line left at the left", palbar::kLineLeft, 0, 0},
            {"line right", palbar::kLineRight, 2, 3},
            {"page left", palbar::kPageLeft, page + 1, 1},
            {"page right near the end", palbar::kPageRight, total - page - 2, total - page},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            const bool across = c.code >= palbar::kLineLeft;
            w->SetViewPort(across ? c.from * step : 0, across ? 0 : c.from * step);
            ASSERT_EQ(w->OnScrolling(c.code, 0), palwin::kOk);
            EXPECT_EQ(across ? w->ViewportOrigin().x : w->ViewportOrigin().y, c.to * step);
        }
        // A horizontal drag steps a column a move, whichever way the pen goes.
        w->SetViewPort(5 * step, 0);
        w->OnScrolling(palbar::kHorizontalPress, palwin::PackPoint(40, 7));
        w->OnScrolling(palbar::kHorizontalDrag, palwin::PackPoint(52, 7));
        EXPECT_EQ(w->ViewportOrigin().x, 6 * step);
        w->OnScrolling(palbar::kHorizontalDrag, palwin::PackPoint(52, 9));
        EXPECT_EQ(w->ViewportOrigin().x, 6 * step) << "no move across";
        w->OnScrolling(palbar::kHorizontalDrag, palwin::PackPoint(30, 9));
        EXPECT_EQ(w->ViewportOrigin().x, 5 * step);
        EXPECT_EQ(w->SetViewPort(-5, 10), palwin::kOk);
        EXPECT_EQ(w->ViewportOrigin().x, 0);
        palCFontManager::StaticFreeInstance();
    });
}

// A window no context can be prepared on refuses every command, though it measured its line
// step before; once it can be drawn on again, it scrolls by the same step.
TEST_F(ScrollBars, AWindowNoContextCanBePreparedOnDoesNotScroll)
{
    WithFonts();
    OnDevice([&] {
        palCWindow* w = nullptr;
        int step = 0;
        ASSERT_NO_FATAL_FAILURE(ScrolledALine(&w, &step));
        ASSERT_GT(step, 0);
        // Its tree painted into a buffer whose picture is gone: no context prepares on it.
        auto* buffer = new palCMemFrameBuffer;
        buffer->AddRef();
        const tq_tagSIZE side{100, 100};
        ASSERT_EQ(buffer->Create(&side), palwin::kCounted);
        ASSERT_EQ(buffer->Image()->Load(nullptr), palwin::kOk);
        w->SetAttachment(buffer);
        w->SetViewPort(5 * step, step);
        const struct {
            const char* name;
            uint32_t code;
            uint32_t position;
        } commands[] = {
            {"line down", palbar::kLineDown, 0},
            {"page up", palbar::kPageUp, 0},
            {"line right", palbar::kLineRight, 0},
            {"thumb press", palbar::kHorizontalPress, palwin::PackPoint(40, 7)},
            {"horizontal drag", palbar::kHorizontalDrag, palwin::PackPoint(52, 7)},
            {"vertical drag", palbar::kVerticalDrag, palwin::PackPoint(7, 60)},
        };
        for (const auto& c : commands) {
            EXPECT_EQ(w->OnScrolling(c.code, c.position), palwin::kFailed) << c.name;
            EXPECT_EQ(w->ViewportOrigin().x, 5 * step) << c.name;
            EXPECT_EQ(w->ViewportOrigin().y, step) << c.name;
        }
        w->SetAttachment(nullptr);
        ASSERT_EQ(w->OnScrolling(palbar::kLineDown, 0), palwin::kOk);
        EXPECT_EQ(w->ViewportOrigin().y, 2 * step);
        buffer->Release();
        palCFontManager::StaticFreeInstance();
    });
}

// Bars come and go with the canvas and the style, sit inside the borders (at the left with
// style 0x200, the horizontal one after it), have a corner between them, and a bar made again
// gets back the handler and the data its caller gave the one before.
TEST_F(ScrollBars, BarsFollowTheCanvasAndKeepTheirCallersHandler)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCWindow* w = Make("w", {10, 10, 109, 89}, 0x20 | 0x80 | 0x200);  // 100 by 80
        PAL_DC_BORDER frame{0x102030, 2, 0};
        w->SetBorderStyle(&frame);
        ASSERT_EQ(w->SetCanvasSize(90, 300), palwin::kOk);
        ASSERT_NE(w->VScrollBar(), nullptr);
        EXPECT_EQ(w->HScrollBar(), nullptr) << "the canvas is no wider than the window";
        EXPECT_EQ(w->CornerWindow(), nullptr);
        const int width = static_cast<int>(w->VScrollBar()->GetWidth());
        tq_tagRECT v{};
        w->GetVScrollBarRect(&v);
        EXPECT_EQ(v.left, 2);
        EXPECT_EQ(v.right, 2 + width - 1);
        EXPECT_EQ(v.top, 2);
        EXPECT_EQ(v.bottom, 77);
        void* asked = nullptr;
        EXPECT_EQ(w->QueryInterface(palbar::kVerticalClassId, &asked), palwin::kOk);
        EXPECT_EQ(asked, static_cast<efIScrollBar*>(w->VScrollBar()));

        ASSERT_EQ(w->SetCanvasSize(400, 300), palwin::kOk);
        ASSERT_NE(w->HScrollBar(), nullptr);
        ASSERT_NE(w->CornerWindow(), nullptr);
        tq_tagRECT h{};
        w->GetHScrollBarRect(&h);
        EXPECT_EQ(h.left, 2 + width) << "after the vertical bar";
        EXPECT_EQ(h.right, 97);
        EXPECT_EQ(h.bottom, 77);
        w->GetVScrollBarRect(&v);
        EXPECT_EQ(v.bottom, 77 - width) << "the vertical bar stops above the horizontal one";
        EXPECT_EQ(w->VScrollBar()->WindowRect().bottom, v.bottom) << "moved there";
        // The client area is what the borders and the bars leave.
        tq_tagRECT client{};
        w->GetClientRect(&client);
        EXPECT_EQ(client.left, 2 + width) << "the bar on the left";
        EXPECT_EQ(client.right, 97);
        EXPECT_EQ(client.bottom, 77 - width);
        int clientWidth = 0, barWidth = 0;
        w->GetWindowWidth(kRectClient, &clientWidth);
        w->GetWindowWidth(kRectVerticalBar, &barWidth);
        EXPECT_EQ(clientWidth, 100 - 4 - width);
        EXPECT_EQ(barWidth, width);

        const auto notify = [](palCScrollBar*, uint32_t, uint32_t, uint32_t, long) -> uint32_t { return 0; };
        w->VScrollBar()->RegisterNotify(notify);
        w->VScrollBar()->SetWindowLong(kAttributeUserData, 77);
        seen.clear();
        ASSERT_EQ(w->SetCanvasSize(400, 50), palwin::kOk);
        EXPECT_EQ(w->VScrollBar(), nullptr);
        EXPECT_EQ(w->CornerWindow(), nullptr);
        EXPECT_EQ(Codes(8222), std::vector<std::string>{"w 8222"});
        ASSERT_EQ(w->SetCanvasSize(400, 301), palwin::kOk);
        ASSERT_NE(w->VScrollBar(), nullptr);
        EXPECT_EQ(w->VScrollBar()->NotifyHandler(), +notify);
        EXPECT_EQ(w->VScrollBar()->UserData(), 77);
        EXPECT_EQ(Codes(8221), std::vector<std::string>{"w 8221"});

        // Without the style bits no bar stays.
        w->SetWindowStyle(0);
        ASSERT_EQ(w->SetCanvasSize(401, 301), palwin::kOk);
        EXPECT_EQ(w->VScrollBar(), nullptr);
        EXPECT_EQ(w->HScrollBar(), nullptr);
    });
}

// A bar the class factory cannot make: the canvas call answers so and no slot is filled.
TEST_F(ScrollBars, ABarTheFactoryCannotMakeIsReported)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCClassFactory::RegisterClass(palbar::kVerticalClassId, nullptr);
        palCWindow* w = Make("w", {0, 0, 99, 99}, 0x10);
        EXPECT_EQ(w->SetCanvasSize(100, 500), 0x80320400u);
        EXPECT_EQ(w->VScrollBar(), nullptr);
        pal::RegisterClasses();
        EXPECT_EQ(w->SetCanvasSize(100, 501), palwin::kOk);
        EXPECT_NE(w->VScrollBar(), nullptr);
    });
}

// A thumb press answered without 0x60100 starts no drag; a range that fits the bar gives no
// thumb; a long range gives the shortest.
TEST_F(ScrollBars, TheThumbFollowsTheRangeAndADragNeedsTheParentsWord)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCWindow* w = Make("w", {0, 0, 99, 99}, 0x20);
        ASSERT_EQ(w->SetCanvasSize(100, 500), palwin::kOk);
        palCScrollBar* bar = w->VScrollBar();
        ASSERT_NE(bar, nullptr);
        bar->SetScrollRange(100);
        EXPECT_EQ(bar->ThumbLength(), 0) << "the content fits";
        uint32_t range = 1;
        bar->GetScrollRange(&range);
        EXPECT_EQ(range, 0u);
        EXPECT_EQ(bar->GetScrollRange(nullptr), palwin::kBadArgument);
        bar->SetScrollRange(100000);
        EXPECT_EQ(bar->ThumbLength(), palbar::kMinThumb);
        bar->SetScrollRange(500);
        bar->RegisterNotify([](palCScrollBar*, uint32_t, uint32_t, uint32_t, long) -> uint32_t { return 0; });
        const int b = static_cast<int>(bar->GetButtonSize());
        bar->OnLButtonDown(2, b + 1, 0);
        EXPECT_FALSE(bar->IsDragging());
        bar->OnLButtonUp(2, b + 1, 0);
        bar->RegisterNotify(
            [](palCScrollBar*, uint32_t, uint32_t, uint32_t, long) -> uint32_t { return palwin::kRunDefault; });
        bar->OnLButtonDown(2, b + 1, 0);
        EXPECT_TRUE(bar->IsDragging());
        EXPECT_EQ(bar->DragGrabOffset(), 1);
        bar->OnLButtonUp(2, b + 1, 0);
        EXPECT_FALSE(bar->IsDragging());
    });
}

// Managed bars are laid over the content by the style: kind 5 with vertical alignment 1
// centres a button-long span of the vertical bar; kind 2 is not managed.
TEST_F(ScrollBars, AManagedStyleLaysTheBarsOut)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCWindow* w = Make("w", {0, 0, 99, 79}, 0x10 | 0x40);
        PAL_SCROLLBAR_STYLE style{};
        style.kind = 5;
        style.verticalAlign = 1;
        ASSERT_EQ(w->SetStyleEx(&style), palwin::kOk);
        ASSERT_EQ(w->SetCanvasSize(300, 300), palwin::kOk);
        ASSERT_NE(w->VScrollBar(), nullptr);
        ASSERT_NE(w->HScrollBar(), nullptr);
        const int b = static_cast<int>(w->VScrollBar()->GetButtonSize());
        EXPECT_EQ(w->VScrollBar()->WindowRect().top, (79 - b) / 2);
        EXPECT_EQ(w->VScrollBar()->WindowRect().bottom, (79 - b) / 2 + b);
        tq_tagRECT none{};
        w->GetVScrollBarRect(&none);
        EXPECT_EQ(none.right, 0) << "managed bars take no room";
        style.kind = 2;
        ASSERT_EQ(w->SetStyleEx(&style), palwin::kOk);
        w->GetVScrollBarRect(&none);
        EXPECT_EQ(none.right, 99) << "unmanaged again";
        EXPECT_EQ(w->SetStyleEx(nullptr), palwin::kBadArgument);
    });
}

// The style's "always" bits make a bar at once, shown with its window; a move that gives the
// canvas room drops a "when needed" bar, and one that takes it away brings the bar back, placed
// at the new right edge.
TEST_F(ScrollBars, TheStyleAndTheSizeMakeAndDropBars)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCWindow* always = Make("always", {0, 0, 49, 49}, 0x10, nullptr, false);
        ASSERT_NE(always->VScrollBar(), nullptr) << "made by the style";
        EXPECT_FALSE(always->VScrollBar()->IsShown()) << "hidden with its window";
        always->ShowWindow(1, 1);
        EXPECT_TRUE(always->VScrollBar()->IsShown());
        always->SetWindowStyle(0);
        EXPECT_EQ(always->VScrollBar(), nullptr);

        palCWindow* w = Make("w", {0, 0, 99, 99}, 0x20);
        ASSERT_EQ(w->SetCanvasSize(100, 150), palwin::kOk);
        ASSERT_NE(w->VScrollBar(), nullptr);
        ASSERT_EQ(w->MoveWindow(0, 0, 120, 160, 1), palwin::kOk);
        EXPECT_EQ(w->VScrollBar(), nullptr) << "the canvas fits";
        ASSERT_EQ(w->MoveWindow(0, 0, 80, 120, 1), palwin::kOk);
        ASSERT_NE(w->VScrollBar(), nullptr);
        EXPECT_EQ(w->VScrollBar()->WindowRect().right, 79);
        EXPECT_EQ(w->VScrollBar()->WindowRect().bottom, 119);
        uint32_t range = 0;
        w->VScrollBar()->GetScrollRange(&range);
        EXPECT_EQ(range, 150u);
    });
}

// A scroll key at a point scrolls the window under it or its first ancestor with a bar of
// that direction, else the root; nothing without a point window or a key.
TEST_F(ScrollBars, AScrollKeyFindsTheWindowWithItsBar)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCWindow* list = Make("list", {10, 10, 109, 109}, 0x10);
        palCWindow* item = Make("item", {0, 0, 49, 19}, 0, list);
        EXPECT_EQ(applet->GetScrollableWindow(20, 15, 14), nullptr) << "no point window";
        applet->SetPointWindow(item);
        EXPECT_EQ(applet->GetScrollableWindow(20, 15, 0), nullptr) << "no key";
        EXPECT_EQ(applet->GetScrollableWindow(20, 15, 14), list);
        EXPECT_EQ(applet->GetScrollableWindow(20, 15, 15), list);
        EXPECT_EQ(applet->GetScrollableWindow(20, 15, 16), root) << "no horizontal bar";
        EXPECT_EQ(applet->GetScrollableWindow(20, 15, 3), item) << "not a scroll key";
        const tq_tagPOINT bar = list->VScrollBar()->ScreenPosition();
        EXPECT_EQ(applet->GetWindowFromPoint(bar.x + 1, bar.y + 40, 14), list->VScrollBar());
        EXPECT_EQ(applet->GetWindowFromPoint(20, 15, 14), item);
        applet->SetPointWindow(nullptr);
    });
}

// The virtual mouse scrolls only a valid window marked for it, and only along a bar it has.
TEST_F(ScrollBars, TheVirtualMouseScrollsOnlyAMarkedWindowAlongItsBar)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        constexpr int kBothBars = 0x10 | 0x40;
        palCWindow* marked = Make("marked", {10, 10, 109, 109}, kBothBars | palwin::kStyleVirtualMouse);
        palCWindow* plain = Make("plain", {120, 10, 219, 109}, kBothBars);
        palCWindow* upright = Make("upright", {10, 120, 109, 219}, 0x10 | palwin::kStyleVirtualMouse);
        ASSERT_NE(marked->VScrollBar(), nullptr);
        ASSERT_NE(marked->HScrollBar(), nullptr);
        struct Case {
            const char* what;
            palCWindow* window;
            uint32_t key;
            bool scrolls;
        };
        const Case cases[] = {
            {"marked, up", marked, 14, true},
            {"marked, down", marked, 15, true},
            {"marked, left", marked, 16, true},
            {"marked, right", marked, 17, true},
            {"marked, not a scroll key", marked, 13, false},
            {"marked, not a scroll key", marked, 18, false},
            {"marked, no key", marked, 0, false},
            {"not marked", plain, 14, false},
            {"not marked", plain, 16, false},
            {"marked, vertical bar only: up", upright, 15, true},
            {"marked, vertical bar only: left", upright, 16, false},
            {"no window", nullptr, 14, false},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(applet->IsEnableVMScroll(c.window, c.key), c.scrolls) << c.what << ", key " << c.key;
        }
        // A window that is gone is not looked at (ASan catches a read of it).
        auto* gone = new palCWindow;
        gone->AddRef();
        tq_tagRECT area{10, 10, 109, 109};
        ASSERT_EQ(gone->CreateWindow(kBothBars | palwin::kStyleVirtualMouse, &area, nullptr, 0), palwin::kOk);
        ASSERT_TRUE(applet->IsEnableVMScroll(gone, 14));
        gone->DestroyWindow();
        gone->Release();
        EXPECT_FALSE(applet->IsEnableVMScroll(gone, 14)) << "no longer a valid window";
    });
}

}  // namespace

// A canvas near the largest size: the thumb stays inside its track at both ends, and a drag
// that asks for more content pixels than an int holds scrolls by the most it can.
TEST_F(ScrollBars, AHugeCanvasKeepsTheThumbInItsTrackAndTheDragInRange)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCWindow* w = Make("w", {0, 0, 99, 99}, 0x20);
        constexpr int kHuge = 0x7FFFFF00;
        ASSERT_EQ(w->SetCanvasSize(100, kHuge), palwin::kOk);
        palCScrollBar* bar = w->VScrollBar();
        ASSERT_NE(bar, nullptr);
        const int b = static_cast<int>(bar->GetButtonSize());
        const int length = 100;
        EXPECT_EQ(bar->ThumbLength(), palbar::kMinThumb);
        for (const uint32_t position : {0u, 1u, static_cast<uint32_t>(kHuge) - 100u, 0xFFFFFFFFu}) {
            bar->SetHandlePosition(position);
            uint32_t offset = 0;
            bar->GetHandlePosition(&offset);
            EXPECT_LE(b + static_cast<int>(offset) + bar->ThumbLength(), length - b) << position;
        }
        bar->SetHandlePosition(0);
        static std::vector<int32_t> deltas;
        deltas.clear();
        bar->RegisterNotify([](palCScrollBar*, uint32_t type, uint32_t, uint32_t second, long) -> uint32_t {
            if (type == palbar::kVerticalDrag) {
                deltas.push_back(static_cast<int32_t>(second));
            }
            return palwin::kRunDefault;
        });
        bar->OnLButtonDown(2, b + 1, 0);
        ASSERT_TRUE(bar->IsDragging());
        bar->OnMouseMove(2, length - b - 1);
        bar->OnLButtonUp(2, length - b - 1, 0);
        ASSERT_EQ(deltas.size(), 1u);
        EXPECT_GT(deltas[0], 0) << "a drag down scrolls down";
    });
}

// A pen that leaves the bar mid-drag sends nothing, and the point it left from stays the one
// the next move counts from: coming back below the press still scrolls down.
TEST_F(ScrollBars, ADragThatLeavesTheBarCountsFromTheLastAcceptedPoint)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCWindow* w = Make("w", {0, 0, 99, 99}, 0x20);
        ASSERT_EQ(w->SetCanvasSize(100, 1000), palwin::kOk);
        palCScrollBar* bar = w->VScrollBar();
        ASSERT_NE(bar, nullptr);
        const int b = static_cast<int>(bar->GetButtonSize());
        static std::vector<int32_t> deltas;
        deltas.clear();
        bar->RegisterNotify([](palCScrollBar*, uint32_t type, uint32_t, uint32_t second, long) -> uint32_t {
            if (type == palbar::kVerticalDrag) {
                deltas.push_back(static_cast<int32_t>(second));
            }
            return palwin::kRunDefault;
        });
        const int press = b + 1;
        bar->OnLButtonDown(2, press, 0);
        ASSERT_TRUE(bar->IsDragging());
        bar->OnMouseMove(2, 250);  // far below the bar: nothing sent
        EXPECT_TRUE(deltas.empty());
        bar->OnMouseMove(2, press + 4);
        bar->OnLButtonUp(2, press + 4, 0);
        ASSERT_EQ(deltas.size(), 1u);
        EXPECT_GT(deltas[0], 0) << "counted from the point outside the bar";
    });
}

namespace {

// The first words of the presses a bar sent, in order.
std::vector<uint32_t> gPresses;

uint32_t RecordPress(palCScrollBar*, uint32_t type, uint32_t first, uint32_t, long)
{
    if (type == palbar::kVerticalPress) {
        gPresses.push_back(first);
    }
    return 0;
}

constexpr int kManagedBar = 0x80000;

}  // namespace

// Each kind of the window's scroll manager gives its bar the look's thickness, buttons,
// shortest thumb and window style; a thin bar keeps the applet's width once that was set.
TEST_F(ScrollBars, TheManagersKindChoosesTheBarsLook)
{
    struct Case {
        int kind;
        uint32_t width, button;
        uint16_t leastThumb;
        int style;
    };
    const Case cases[] = {
        {0, 8, 8, 4, 0},
        {1, 5, 0, 4, kManagedBar},
        {2, 10, 7, 4, kManagedBar},
        {5, 13, 11, 0, kManagedBar},
        {9, 13, 11, 0, kManagedBar},
        {7, 8, 8, 4, 0},  // a kind without a look of its own falls back to the classic one
    };
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        for (const Case& c : cases) {
            palCWindow* w = Make("w" + std::to_string(c.kind), {0, 0, 99, 99}, kVerticalWhenNeeded);
            PAL_SCROLLBAR_STYLE style{};
            style.kind = c.kind;
            ASSERT_EQ(w->SetStyleEx(&style), palwin::kOk);
            ASSERT_EQ(w->SetCanvasSize(100, 100000), palwin::kOk);
            palCScrollBar* bar = w->VScrollBar();
            ASSERT_NE(bar, nullptr) << c.kind;
            EXPECT_EQ(bar->GetWidth(), c.width) << c.kind;
            EXPECT_EQ(bar->GetButtonSize(), c.button) << c.kind;
            EXPECT_EQ(bar->ThumbLength(), c.leastThumb) << "a range many times the bar, kind " << c.kind;
            EXPECT_EQ(bar->Style() & kManagedBar, c.style) << c.kind;
        }
        applet->ISetScrollBarWidth(12);
        palCWindow* thin = Make("thin", {0, 0, 99, 99}, kVerticalWhenNeeded);
        PAL_SCROLLBAR_STYLE style{};
        style.kind = 1;
        ASSERT_EQ(thin->SetStyleEx(&style), palwin::kOk);
        ASSERT_EQ(thin->SetCanvasSize(100, 1000), palwin::kOk);
        ASSERT_NE(thin->VScrollBar(), nullptr);
        EXPECT_EQ(thin->VScrollBar()->GetWidth(), 12u);
        // A second manager of the classic kind leaves the bar's strategy as it was.
        style.kind = 0;
        ASSERT_EQ(thin->SetStyleEx(&style), palwin::kOk);
        const palCScrollStrategy* classic = &thin->VScrollBar()->Strategy();
        ASSERT_EQ(thin->SetStyleEx(&style), palwin::kOk);
        EXPECT_EQ(&thin->VScrollBar()->Strategy(), classic);
        EXPECT_EQ(thin->VScrollBar()->GetWidth(), 12u) << "classic again: the applet's width";
    });
}

// Where a press lands decides its command by the look: a thin bar has no buttons, the round
// buttons' track never takes a press, and the double look's up button sits just above its
// down button at the bottom of the bar.
TEST_F(ScrollBars, APressFindsTheButtonsWhereTheLookPutsThem)
{
    struct Press {
        int along;  // from the bar's top; negative: from its bottom
        uint32_t command;
    };
    struct Case {
        int kind;
        std::vector<Press> presses;
    };
    constexpr uint32_t kNone = 0;
    const Case cases[] = {
        {0, {{2, palbar::kLineUp}, {-2, palbar::kLineDown}, {-20, palbar::kPageDown}}},
        {1, {{-2, palbar::kPageDown}}},
        {2, {{2, palbar::kLineUp}, {-2, palbar::kLineDown}, {-20, palbar::kPageDown}}},
        {5, {{2, palbar::kLineUp}, {-2, palbar::kLineDown}, {40, kNone}}},
        {9, {{2, kNone}, {-14, palbar::kLineUp}, {-2, palbar::kLineDown}}},
    };
    WithFonts();
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        for (const Case& c : cases) {
            palCWindow* w = Make("w" + std::to_string(c.kind), {0, 0, 99, 99}, kVerticalWhenNeeded);
            PAL_SCROLLBAR_STYLE style{};
            style.kind = c.kind;
            style.verticalAlign = 0;
            ASSERT_EQ(w->SetStyleEx(&style), palwin::kOk);
            ASSERT_EQ(w->SetCanvasSize(100, 1000), palwin::kOk);
            ASSERT_EQ(w->OnScrolling(palbar::kLineDown, 0), palwin::kOk) << "room above the view, kind " << c.kind;
            palCScrollBar* bar = w->VScrollBar();
            ASSERT_NE(bar, nullptr);
            bar->RegisterNotify(&RecordPress);
            const int height = bar->WindowRect().Height();
            ASSERT_GT(height, 40) << c.kind;
            for (const Press& p : c.presses) {
                gPresses.clear();
                const int y = p.along >= 0 ? p.along : height + p.along;
                bar->OnLButtonDown(2, y, 0);
                bar->OnLButtonUp(2, y, 0);
                const std::vector<uint32_t> expected =
                    p.command == kNone ? std::vector<uint32_t>{} : std::vector<uint32_t>{p.command};
                EXPECT_EQ(gPresses, expected) << "kind " << c.kind << " at " << y;
            }
        }
    });
}

// The classic bar paints in its skin's normal set, the activated set once activated, and the
// focused set while its owner window has the focus, over the activated one.
TEST_F(ScrollBars, TheBarsStateChoosesItsSkinsColourSet)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        palCWindow* w = Make("w", {0, 0, 99, 99}, kVerticalWhenNeeded);
        ASSERT_EQ(w->SetCanvasSize(100, 1000), palwin::kOk);
        palCScrollBar* bar = w->VScrollBar();
        ASSERT_NE(bar, nullptr);
        PAL_SCROLLBAR_SKIN skin{};
        const uint32_t bases[3] = {0x0000F8, 0x00F800, 0xF80000};
        for (int set = 0; set < 3; ++set) {
            for (int word = 0; word < palbar::kSkinSetWords; ++word) {
                skin.colors[set * palbar::kSkinSetWords + word] = 0x808080;
            }
            skin.colors[set * palbar::kSkinSetWords] = bases[set];
        }
        EXPECT_EQ(bar->SetSkin(nullptr), palwin::kBadArgument);
        ASSERT_EQ(bar->SetSkin(&skin), palwin::kOk);
        PAL_SCROLLBAR_SKIN back{};
        ASSERT_EQ(bar->IGetSkin(&back), palwin::kOk);
        EXPECT_EQ(std::vector<uint32_t>(back.colors, back.colors + 21),
                  std::vector<uint32_t>(skin.colors, skin.colors + 21));
        EXPECT_EQ(bar->IGetSkin(nullptr), palwin::kBadArgument);
        // A pixel of the track's edge, below the thumb.
        const tq_tagPOINT at = bar->ScreenPosition();
        const auto track = [&] {
            PaintAll();
            return Screen().At(at.x + 1, at.y + bar->WindowRect().Height() - 20);
        };
        EXPECT_EQ(track(), As565(bases[0]));
        bar->Activate(1);
        EXPECT_EQ(track(), As565(bases[1]));
        bar->SetOwnerWindowFocus(1);
        EXPECT_EQ(track(), As565(bases[2]));
        bar->SetOwnerWindowFocus(0);
        bar->Activate(0);
        EXPECT_EQ(track(), As565(bases[0]));
        EXPECT_EQ(bar->SetStyle(kScrollBarVertical), palwin::kOk);
        EPAL_ControlStyle_ScrollBar kind = kScrollBarHorizontal;
        ASSERT_EQ(bar->GetStyle(&kind), palwin::kOk);
        EXPECT_EQ(kind, kScrollBarVertical);
        EXPECT_EQ(bar->GetStyle(nullptr), palwin::kBadArgument);
    });
}
