// The windows scene's application, built as a component library that the app-host test puts
// beside the Vantor module under the start-up application's name: started, it makes a root
// applet of the layer over the app's screen and the scene's windows, each painting its area
// through its drawing context; a tap on a window changes its colour and repaints it.
#include <vector>

#include "common/component.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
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
                Fill(dc, windows_scene::kStripe,
                     {0, windows_scene::kStripeTop, piece.width - 1, windows_scene::kStripeBottom});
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

void BuildScene()
{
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
    for (int k = 0; k < kCount; ++k) {
        const windows_scene::Piece& p = kPieces[k];
        auto* window = new palCWindow;
        window->AddRef();
        window->RegisterHandler(&PieceHandler);
        tq_tagRECT rect{p.left, p.top, p.left + p.width - 1, p.top + p.height - 1};
        window->CreateWindow(p.style, &rect, p.parent < 0 ? nullptr : g_windows[p.parent].window, k);
        g_windows[k].window = window;
    }
    g_windows[windows_scene::kScrolled].window->SetViewPort(0, windows_scene::kScrolledBy);
    PAL_DC_BORDER frame{Word(windows_scene::kFrame), windows_scene::kFrameWidth, 0};
    g_windows[windows_scene::kScrolled].window->SetBorderStyle(&frame);
    for (SceneWindow& scene : g_windows) {
        scene.window->ShowWindow(1, 0);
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
    if (g_applet != nullptr) {
        g_applet->IDestroyApplet();
        g_applet->Release();
        g_applet = nullptr;
    }
}

class WindowsSceneApplication final : public CountedTestApplication {
public:
    tqResult Start(int, int) override
    {
        BuildScene();
        return 0x40300000u;
    }
    tqResult End(int, int) override
    {
        EndScene();
        return 0x40300000u;
    }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    return LoadTestApplication<WindowsSceneApplication>(record,
                                                        reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
}
