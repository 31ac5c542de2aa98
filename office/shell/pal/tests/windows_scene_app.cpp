// The windows scene's application, built as a component library that the app-host test puts
// beside the Vantor module under the start-up application's name: started, it makes a root
// applet of the layer over the app's screen and the scene's windows, each painting its area
// through its drawing context; a tap on a window changes its colour and repaints it. The
// scrolled window's bar tells the window of its presses and drags as scroll events, as a
// control's notify handler does.
#include <vector>

#include "common/component.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCMemFrameBuffer.h"
#include "pal/palCScrollBar.h"
#include "pal/pal_classes.h"
#include "pal/palCWindow.h"
#include "pal/window_results.h"
#include "test_application.h"
#include "windows_scene.h"
#include "xba/xbaHostApplet.h"

namespace {

using windows_scene::kCount;
using windows_scene::kPieces;

struct SceneWindow {
    palCWindow* window = nullptr;
    bool tapped = false;
};

palCApplet* g_applet = nullptr;
SceneWindow g_windows[kCount];
palCMemFrameBuffer* g_buffer = nullptr;

uint32_t Word(windows_scene::Colour c) { return c.r | c.g << 8 | c.b << 16; }

void Fill(palCDC* dc, windows_scene::Colour colour, tq_tagRECT rect)
{
    const PAL_DC_BRUSH brush{Word(colour)};
    dc->SetBrush(&brush, nullptr);
    dc->DrawFillRect(&rect);
}

unsigned int RootHandler(PAL_WINDOW_EVENT* event, long)
{
    palCWindow* root = g_applet != nullptr ? g_applet->RootWindow() : nullptr;
    if (event->type == palwin::kPaint && root != nullptr && root->PaintDC() != nullptr) {
        Fill(root->PaintDC(), windows_scene::kBackground, *root->PaintRect());
    }
    return palwin::kOk;
}

unsigned int PieceHandler(PAL_WINDOW_EVENT* event, long index)
{
    SceneWindow& scene = g_windows[index];
    const windows_scene::Piece& piece = kPieces[index];
    if (event->type == palwin::kPaint) {
        palCDC* dc = scene.window->PaintDC();
        if (dc != nullptr && (piece.style & 0x2) == 0) {
            Fill(dc, scene.tapped ? piece.tapped : piece.colour, *scene.window->PaintRect());
            if (index == windows_scene::kScrolled) {
                for (int top = windows_scene::kStripeTop; top < windows_scene::kCanvasHeight;
                     top += windows_scene::kStripeEvery) {
                    Fill(dc, windows_scene::kStripe,
                         {0, top, piece.width - 1, top + windows_scene::kStripeBottom - windows_scene::kStripeTop});
                }
            }
        }
        return palwin::kOk;
    }
    if (event->type == palwin::kPenDown && index != windows_scene::kScrolled) {
        scene.tapped = !scene.tapped;
        scene.window->InvalidateRect(nullptr, 0);
        scene.window->UpdateWindow();
    }
    return palwin::kNotHandled;
}

// The bar's thumb press and drags reach the window as scroll events with the pen's place in
// the bar (x low, y high): for a drag, where the pen puts the thumb's top.
unsigned int BarNotify(palCScrollBar* bar, uint32_t type, uint32_t first, uint32_t second, long)
{
    palCWindow* window = g_windows[windows_scene::kScrolled].window;
    PAL_WINDOW_EVENT event{palwin::kScrolling, 0, first, 0};
    if (type == palbar::kVerticalPress && first == palbar::kThumbPressed) {
        event.param1 = palbar::kVerticalPress;
        event.param2 = palwin::PackPoint(static_cast<int32_t>(second >> 16), static_cast<int32_t>(second & 0xFFFFu));
    } else if (type == palbar::kVerticalDrag) {
        const tq_tagPOINT pen = bar->DragPoint();
        event.param1 = palbar::kVerticalDrag;
        event.param2 = palwin::PackPoint(pen.x, pen.y - bar->DragGrabOffset());
    }
    window->PostMessage(&event);
    return palwin::kRunDefault;
}

void BuildScene()
{
    // The bars come from the class factory.
    pal::RegisterClasses();
    g_applet = new palCApplet;
    g_applet->AddRef();
    g_applet->ICreateApplet(nullptr, 0);
    palCWindow* root = g_applet->RootWindow();
    uint16_t width = 0, height = 0;
    if (xbaHostApplet* host = xbaHostApplet::instance()) {
        host->GetWindowSize(width, height);
    }
    root->RegisterHandler(&RootHandler);
    g_applet->PivotRootWindow(width, height);
    g_applet->ISetScrollBarWidth(windows_scene::kBarWidth);
    for (int k = 0; k < kCount; ++k) {
        const windows_scene::Piece& p = kPieces[k];
        auto* window = new palCWindow;
        window->AddRef();
        window->RegisterHandler(&PieceHandler);
        tq_tagRECT rect{p.left, p.top, p.left + p.width - 1, p.top + p.height - 1};
        window->CreateWindow(p.style, &rect, p.parent < 0 ? nullptr : g_windows[p.parent].window, k);
        g_windows[k].window = window;
    }
    for (SceneWindow& scene : g_windows) {
        scene.window->ShowWindow(1, 0);
    }
    // Shown first: a shown window shows the bar its canvas calls for.
    palCWindow* scrolled = g_windows[windows_scene::kScrolled].window;
    g_buffer = new palCMemFrameBuffer;
    g_buffer->AddRef();
    const tq_tagSIZE side{kPieces[windows_scene::kScrolled].width, kPieces[windows_scene::kScrolled].height};
    g_buffer->Create(&side);
    scrolled->ISetViewportFB(static_cast<common_IUnknown*>(g_buffer));
    PAL_DC_BORDER frame{Word(windows_scene::kFrame), windows_scene::kFrameWidth, 0};
    scrolled->SetBorderStyle(&frame);
    scrolled->SetWindowStyle(0x20);
    scrolled->SetCanvasSize(kPieces[windows_scene::kScrolled].width, windows_scene::kCanvasHeight);
    scrolled->SetViewPort(0, windows_scene::kScrolledBy);
    if (palCScrollBar* bar = scrolled->VScrollBar()) {
        bar->RegisterNotify(&BarNotify);
    }
    root->InvalidateRect(nullptr, 0);
    root->UpdateWindow();
}

void EndScene()
{
    for (int k = kCount - 1; k >= 0; --k) {
        if (g_windows[k].window != nullptr) {
            g_windows[k].window->Release();
            g_windows[k].window = nullptr;
        }
    }
    if (g_buffer != nullptr) {
        g_buffer->Release();
        g_buffer = nullptr;
    }
    if (g_applet != nullptr) {
        g_applet->IDestroyApplet();
        g_applet->Release();
        g_applet = nullptr;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    return LoadTestApplication<StagedTestApplication<&BuildScene, &EndScene>>(
        record, reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
}
