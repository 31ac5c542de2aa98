// What the controls' app-host applications share: the applet over the app's whole screen with
// the layer's and the controls' classes, its root painted white, and controls made by class id.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "controls/controls_classes.h"
#include "controls/palCControl.h"
#include "controls/palCEditBox.h"
#include "framework/palCClassFactory.h"
#include "pal/palCApplet.h"
#include "pal/palCDC.h"
#include "pal/palCWindow.h"
#include "pal/pal_classes.h"
#include "pal/window_results.h"
#include "xba/xbaHostApplet.h"

namespace control_app {

// A new applet, referenced, whose root spans the app's screen and hands its events to
// `rootHandler`.
inline palCApplet* OpenApplet(PAL_WINDOW_HANDLER rootHandler)
{
    pal::RegisterClasses();
    controls::RegisterClasses();
    auto* applet = new palCApplet;
    applet->AddRef();
    applet->ICreateApplet(nullptr, 0);
    uint16_t width = 0, height = 0;
    if (xbaHostApplet* host = xbaHostApplet::instance()) {
        host->GetWindowSize(width, height);
    }
    applet->RootWindow()->RegisterHandler(rootHandler);
    applet->PivotRootWindow(width, height);
    return applet;
}

// The controls released, then the applet taken down.
template <size_t N>
void CloseApplet(palCControl* (&controls)[N], palCApplet*& applet)
{
    for (palCControl*& c : controls) {
        if (c != nullptr) {
            c->Release();
            c = nullptr;
        }
    }
    if (applet != nullptr) {
        applet->IDestroyApplet();
        applet->Release();
        applet = nullptr;
    }
}

// The root's paint event filled white, as a component's screen behind its controls.
inline void PaintWhite(palCWindow* root, const PAL_WINDOW_EVENT& event)
{
    if (event.type == palwin::kPaint && root != nullptr && root->PaintDC() != nullptr) {
        const PAL_DC_BRUSH white{0xFFFFFF};
        root->PaintDC()->SetBrush(&white, nullptr);
        tq_tagRECT area = *root->PaintRect();
        root->PaintDC()->DrawFillRect(&area);
    }
}

// An edit box's text in the default character set.
inline std::string TextOf(palCEditBox& edit)
{
    int32_t length = 0;
    edit.GetDataLen(&length);
    std::string text(static_cast<size_t>(length) + 1, '\0');
    edit.GetData(text.data());
    return text.c_str();
}

// A control of its class, referenced and kept in `slot`; null when it cannot be made.
template <typename Control>
Control* Make(palCControl*& slot)
{
    auto* made = static_cast<Control*>(
        static_cast<typename Control::OwnInterface*>(palCClassFactory::CreateInstance(Control::kClassId)));
    if (made != nullptr) {
        made->AddRef();
    }
    slot = made;
    return made;
}

}  // namespace control_app
