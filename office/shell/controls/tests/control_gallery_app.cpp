// The controls' gallery application, a component library the app-host test puts beside the
// Vantor module under the start-up application's name: one of each control with its text, at
// the percentage CONTROL_GALLERY_SCALE names (100 when unset), the edit box left to the
// keypad. It writes each control's screen rectangle, and the list's selected row's, one line
// each ("place NAME LEFT TOP RIGHT BOTTOM") on its standard output.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "control_app.h"
#include "control_gallery.h"
#include "controls/control_text.h"
#include "controls/palCButton.h"
#include "controls/palCCheckBox.h"
#include "controls/palCCombo.h"
#include "controls/palCEditBox.h"
#include "controls/palCListCtrl.h"
#include "controls/palCSpinCtrl.h"
#include "controls/palCStatic.h"
#include "pal/palCSkinManager.h"
#include "test_application.h"

namespace {

using control_gallery::kPlaces;

palCApplet* g_applet = nullptr;
palCControl* g_controls[control_gallery::kCount] = {};
int g_percent = 100;

int Scaled(int pixels) { return pixels * g_percent / 100; }

tq_tagRECT RectOf(int index)
{
    const control_gallery::Place& p = kPlaces[index];
    const int left = Scaled(p.left), top = Scaled(p.top);
    return {left, top, left + Scaled(p.width) - 1, top + Scaled(p.height) - 1};
}

void Tell(const char* name, const tq_tagRECT& r)
{
    std::printf("place %s %d %d %d %d\n", name, r.left, r.top, r.right, r.bottom);
}

unsigned int RootHandler(PAL_WINDOW_EVENT* event, long)
{
    control_app::PaintWhite(g_applet != nullptr ? g_applet->RootWindow() : nullptr, *event);
    return palwin::kOk;
}

void BuildGallery()
{
    if (const char* asked = std::getenv(control_gallery::kScaleVariable)) {
        g_percent = std::clamp(std::atoi(asked), 50, 400);
    }
    g_applet = control_app::OpenApplet(&RootHandler);
    palCWindow* root = g_applet->RootWindow();
    tq_tagRECT r{};
    if (auto* label = control_app::Make<palCStatic>(g_controls[control_gallery::kLabel])) {
        r = RectOf(control_gallery::kLabel);
        label->SetFontInfo(kFontInfoSize, Scaled(control_gallery::kFontSize));
        label->CreateUnicodeControl(&r, root, control_gallery::kLabel, palctl::FromDefaultCharset("Settings"));
        label->SetStyle(kStaticLeft | kStaticMiddle);
    }
    if (auto* button = control_app::Make<palCButton>(g_controls[control_gallery::kButton])) {
        r = RectOf(control_gallery::kButton);
        button->CreateUnicodeControl(&r, root, control_gallery::kButton, tqWString());
        button->SetFontInfo(kFontInfoSize, Scaled(control_gallery::kFontSize));
        button->SetUnicodeText(palctl::FromDefaultCharset("Cancel"));
    }
    if (auto* check = control_app::Make<palCCheckBox>(g_controls[control_gallery::kCheck])) {
        r = RectOf(control_gallery::kCheck);
        check->CreateControl(&r, root, control_gallery::kCheck);
        check->SetCheckState(palctl::kChecked);
    }
    if (auto* spin = control_app::Make<palCSpinCtrl>(g_controls[control_gallery::kSpin])) {
        r = RectOf(control_gallery::kSpin);
        spin->CreateControl(&r, root, control_gallery::kSpin);
        spin->SetFontInfo(kFontInfoSize, Scaled(control_gallery::kFontSize));
        spin->AddUnicodeItem(palctl::FromDefaultCharset("Monday"), 1);
    }
    if (auto* combo = control_app::Make<palCCombo>(g_controls[control_gallery::kCombo])) {
        r = RectOf(control_gallery::kCombo);
        combo->CreateControl(&r, root, control_gallery::kCombo);
        combo->SetFontInfo(kFontInfoSize, Scaled(control_gallery::kFontSize));
        combo->AddItem("Tuesday", 0, 0);
        combo->SetSelectedItem(0);
    }
    if (auto* edit = control_app::Make<palCEditBox>(g_controls[control_gallery::kEdit])) {
        r = RectOf(control_gallery::kEdit);
        edit->CreateControl(&r, root, control_gallery::kEdit);
        edit->SetFontInfo(kFontInfoSize, Scaled(control_gallery::kFontSize));
        edit->SetInsideMargin(Scaled(12), Scaled(12), Scaled(4), Scaled(2));
    }
    auto* list = control_app::Make<palCListCtrl>(g_controls[control_gallery::kList]);
    if (list != nullptr) {
        r = RectOf(control_gallery::kList);
        list->CreateControl(&r, root, control_gallery::kList);
        list->SetFontInfo(kFontInfoSize, Scaled(control_gallery::kFontSize));
        list->SetStyle(kListSelectable);
        for (const char* item : {"Alpha", "Beta", "Gamma", "Delta"}) {
            list->AddItem(item, 0, 0);
        }
        PAL_LISTCTRL_SKIN skin{};
        list->IGetSkin(&skin);
        skin.colors[3] = control_gallery::kSelectedBackground;
        list->SetSkin(&skin);
        list->SetSelectedItem(control_gallery::kSelectedRow, 1);
    }
    for (int index = 0; index < control_gallery::kCount; ++index) {
        if (g_controls[index] != nullptr) {
            g_controls[index]->ShowWindow(1, 0);
            Tell(kPlaces[index].name, RectOf(index));
        }
    }
    tq_tagRECT row{};
    if (list != nullptr && list->IGetItemRect(control_gallery::kSelectedRow, &row) == palctl::kOk) {
        const tq_tagPOINT at = list->ScreenPosition();
        Tell("selected", {at.x + row.left, at.y + row.top, at.x + row.right, at.y + row.bottom});
    }
    std::fflush(stdout);
    root->InvalidateRect(nullptr, 0);
    root->UpdateWindow();
}

void EndGallery() { control_app::CloseApplet(g_controls, g_applet); }

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    return LoadTestApplication<StagedTestApplication<&BuildGallery, &EndGallery>>(
        record, reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
}
