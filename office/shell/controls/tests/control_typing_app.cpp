// The controls' typing application, beside the Vantor module as the road's is: two edit boxes
// the keypad types into, each change of their text written on standard output in order
// ("notify NAME CODE TEXT", the code in hex), and each box's rectangle once ("place NAME LEFT
// TOP RIGHT BOTTOM").
#include <cstdio>
#include <string>

#include "control_app.h"
#include "control_typing.h"
#include "controls/palCEditBox.h"
#include "test_application.h"

namespace {

palCApplet* g_applet = nullptr;
palCControl* g_controls[control_typing::kCount] = {};

unsigned int Note(PAL_WINDOW_EVENT* event, long index)
{
    std::printf("notify %s %x", control_typing::kPlaces[index].name, event->type);
    if (event->type == palCEditBox::kChangedCode) {
        std::printf(" %s", control_app::TextOf(*static_cast<palCEditBox*>(g_controls[index])).c_str());
    }
    std::printf("\n");
    std::fflush(stdout);
    return palctl::kOk;
}

unsigned int RootHandler(PAL_WINDOW_EVENT* event, long)
{
    control_app::PaintWhite(g_applet != nullptr ? g_applet->RootWindow() : nullptr, *event);
    return palwin::kOk;
}

void BuildFields()
{
    g_applet = control_app::OpenApplet(&RootHandler);
    palCWindow* root = g_applet->RootWindow();
    for (int index = 0; index < control_typing::kCount; ++index) {
        auto* edit = control_app::Make<palCEditBox>(g_controls[index]);
        if (edit == nullptr) {
            continue;
        }
        const control_typing::Place& p = control_typing::kPlaces[index];
        tq_tagRECT r{p.left, p.top, p.left + p.width - 1, p.top + p.height - 1};
        edit->CreateControl(&r, root, index);
        if (index == control_typing::kArea) {
            edit->ISetStyle(kEditMultiLine);
            edit->SetWordWrap(true);
        }
        edit->SetFontInfo(kFontInfoSize, control_typing::kFontSize);
        edit->SetMaxDataLen(control_typing::kMaxLengths[index]);
        edit->RegisterNotify(&Note);
        edit->ShowWindow(1, 0);
        std::printf("place %s %d %d %d %d\n", p.name, r.left, r.top, r.right, r.bottom);
    }
    std::fflush(stdout);
    root->InvalidateRect(nullptr, 0);
    root->UpdateWindow();
}

void EndFields() { control_app::CloseApplet(g_controls, g_applet); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    return LoadTestApplication<StagedTestApplication<&BuildFields, &EndFields>>(
        record, reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
}
