// A window's scroll bars: made and dropped as the style and the canvas ask, placed inside the
// borders, their thumb following the viewport, and the scrolling that presses and drags ask for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/palCDC.h"
#include "pal/palCMemFrameBuffer.h"
#include "pal/palCScrollBar.h"
#include "pal/pal_classes.h"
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

}  // namespace
