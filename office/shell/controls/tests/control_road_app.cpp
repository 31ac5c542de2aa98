// The controls' road application, built as a component library that the app-host test puts
// beside the Vantor module under the start-up application's name: started, it lays out one
// of each small control on the app's screen and writes every notification they send, in
// order, one line each ("notify NAME CODE", the code in hex) on its standard output,
// where the test reads them back.
#include <cstdio>
#include <string>

#include "control_app.h"
#include "control_road.h"
#include "controls/palCButton.h"
#include "controls/palCCheckBox.h"
#include "controls/palCCombo.h"
#include "controls/palCEditBox.h"
#include "controls/palCListCtrl.h"
#include "controls/palCMsgBox.h"
#include "controls/palCSpinCtrl.h"
#include "pal/palCApplet.h"
#include "pal/palCResource.h"
#include "pal/palCScrollBar.h"
#include "pal/window_results.h"
#include "test_application.h"
#include "xba/xbaHostApplet.h"

namespace {

using control_road::kPlaces;

palCApplet* g_applet = nullptr;
palCControl* g_controls[control_road::kCount] = {};
palCWindow* g_pane = nullptr;
// The alert the button opens, and whether it is done (it goes at the next tap on the screen).
palCMsgBox* g_box = nullptr;
bool g_boxDone = false;
palCScrollBar* g_bars[control_road::kBars] = {};
// The control the keys go to; a tap on the empty screen moves on from it.
int g_focused = 0;

unsigned int Note(PAL_WINDOW_EVENT* event, long index);

// The button's alert: modal, it takes the keys until it is done.
void OpenAlert()
{
    if (g_box != nullptr) {
        return;
    }
    auto* box =
        static_cast<palCMsgBox*>(static_cast<efIMsgBox*>(palCClassFactory::CreateInstance(palCMsgBox::kClassId)));
    if (box == nullptr) {
        return;
    }
    box->AddRef();
    g_box = box;
    box->RegisterNotify(&Note);
    PAL_MSGBOX_STYLEPARAM style{};
    style.kind = kMsgAlert;
    style.message = "Saved.";
    if ((box->CreateControl(&style, nullptr, nullptr, control_road::kBox) & 0x80000000u) != 0) {
        std::printf("alert not made\n");
        return;
    }
    box->ShowWindow(1, 0);
    box->SetFocus();
}

void CloseAlert()
{
    if (!g_boxDone) {
        g_box->DestroyWindow();
    }
    g_box->Release();
    g_box = nullptr;
    g_boxDone = false;
}

// A check box's line ends with its state once the change is made, a list's with its item
// (or what its code tells in that place), an edit box's with its text once changed.
unsigned int Note(PAL_WINDOW_EVENT* event, long index)
{
    std::printf("notify %s %x", kPlaces[index].name, event->type);
    if (index == control_road::kCheck || index == control_road::kDimmed) {
        std::printf(" %d", static_cast<palCCheckBox*>(g_controls[index])->CheckState());
    } else if (index == control_road::kList) {
        std::printf(" %d", static_cast<int>(event->param1));
    } else if (index == control_road::kEdit && event->type == palCEditBox::kChangedCode) {
        std::printf(" %s", control_app::TextOf(*static_cast<palCEditBox*>(g_controls[index])).c_str());
    }
    std::printf("\n");
    if (index == control_road::kButton && event->type == palCButton::kNotifyCode) {
        OpenAlert();
    } else if (index == control_road::kEdit && event->type == palCEditBox::kReadyCode) {
        // Focused by a tap: the next tap on the screen moves on from here.
        g_focused = index;
    } else if (index == control_road::kBox && event->type == palCMsgBox::kDoneCode) {
        // Taken down at once; the box itself, still on the stack, goes at the next tap.
        g_box->DestroyWindow();
        g_boxDone = true;
    }
    std::fflush(stdout);
    return palctl::kOk;
}

// A tap on the empty screen moves the focus on to the next enabled control: the keys that
// follow go to it.

void FocusNext()
{
    for (int step = 1; step <= control_road::kCount; ++step) {
        const int next = (g_focused + step) % control_road::kCount;
        if (g_controls[next] != nullptr && g_controls[next]->IsEnabled()) {
            g_focused = next;
            g_controls[next]->SetFocus();
            std::printf("focus %s\n", kPlaces[next].name);
            std::fflush(stdout);
            return;
        }
    }
}

uint32_t BarNote(palCScrollBar* bar, uint32_t type, uint32_t first, uint32_t, long)
{
    for (int k = 0; k < control_road::kBars; ++k) {
        if (g_bars[k] == bar) {
            std::printf("notify %s %x %x\n", control_road::kBarNames[k], type, first);
            std::fflush(stdout);
        }
    }
    return palwin::kRunDefault;
}

// The bars of a pane scrolled to the middle of a larger canvas: each arrow and each side of
// the thumb has room to move.
void MakeBars(palCWindow* root)
{
    const control_road::Place& p = control_road::kPane;
    g_pane = new palCWindow;
    g_pane->AddRef();
    tq_tagRECT r{p.left, p.top, p.left + p.width - 1, p.top + p.height - 1};
    g_pane->CreateWindow(0, &r, root, 0);
    g_pane->ShowWindow(1, 0);
    g_pane->SetWindowStyle(0xA0);  // a bar each way when the canvas passes the pane
    g_pane->SetCanvasSize(control_road::kCanvas, control_road::kCanvas);
    g_pane->SetViewPort(control_road::kCanvas / 3, control_road::kCanvas / 3);
    g_bars[control_road::kVerticalBar] = g_pane->VScrollBar();
    g_bars[control_road::kHorizontalBar] = g_pane->HScrollBar();
    for (palCScrollBar* bar : g_bars) {
        if (bar != nullptr) {
            bar->RegisterNotify(&BarNote);
        }
    }
}

unsigned int RootHandler(PAL_WINDOW_EVENT* event, long)
{
    palCWindow* root = g_applet != nullptr ? g_applet->RootWindow() : nullptr;
    if (event->type == palwin::kPenUp) {
        g_boxDone ? CloseAlert() : FocusNext();
        return palwin::kOk;
    }
    control_app::PaintWhite(root, *event);
    return palwin::kOk;
}

tq_tagRECT RectOf(int index)
{
    const control_road::Place& p = kPlaces[index];
    return {p.left, p.top, p.left + p.width - 1, p.top + p.height - 1};
}

void BuildRoad()
{
    g_applet = control_app::OpenApplet(&RootHandler);
    efIResource* texts = nullptr;
    if (g_applet->IGetResourceHandle(&texts) == palwin::kOk && texts != nullptr) {
        // The alert's title and button.
        texts->AddText(41, const_cast<char*>("Notice"));
        texts->AddText(7, const_cast<char*>("OK"));
        texts->Release();
    }
    palCWindow* root = g_applet->RootWindow();
    tq_tagRECT r{};
    if (auto* check = control_app::Make<palCCheckBox>(g_controls[control_road::kCheck])) {
        r = RectOf(control_road::kCheck);
        check->CreateControl(&r, root, control_road::kCheck);
        check->RegisterNotify(&Note);
    }
    if (auto* dimmed = control_app::Make<palCCheckBox>(g_controls[control_road::kDimmed])) {
        r = RectOf(control_road::kDimmed);
        dimmed->CreateControl(&r, root, control_road::kDimmed);
        dimmed->RegisterNotify(&Note);
        dimmed->SetCheckState(palctl::kChecked);
        dimmed->EnableWindow(0);
        dimmed->ResetState();
        std::printf("reset %s %d\n", kPlaces[control_road::kDimmed].name, dimmed->CheckState());
    }
    if (auto* button = control_app::Make<palCButton>(g_controls[control_road::kButton])) {
        r = RectOf(control_road::kButton);
        button->CreateUnicodeControl(&r, root, control_road::kButton, tqWString());
        button->SetText("OK");
        button->RegisterNotify(&Note);
    }
    if (auto* spin = control_app::Make<palCSpinCtrl>(g_controls[control_road::kSpin])) {
        r = RectOf(control_road::kSpin);
        spin->CreateControl(&r, root, control_road::kSpin);
        spin->AddItem("Monday", 1);
        spin->AddItem("Tuesday", 2);
        spin->RegisterNotify(&Note);
    }
    if (auto* list = control_app::Make<palCListCtrl>(g_controls[control_road::kList])) {
        r = RectOf(control_road::kList);
        list->CreateControl(&r, root, control_road::kList);
        list->SetStyle(kListSelectable | kListMultiple | kListCheckBox);
        for (const char* item : {"Alpha", "Beta", "Gamma"}) {
            list->AddItem(item, 0, 0);
        }
        list->RegisterNotify(&Note);
    }
    if (auto* combo = control_app::Make<palCCombo>(g_controls[control_road::kCombo])) {
        r = RectOf(control_road::kCombo);
        combo->CreateControl(&r, root, control_road::kCombo);
        combo->AddItem("Red", 0, 0);
        combo->AddItem("Green", 1, 0);
        combo->SetSelectedItem(0);
        combo->RegisterNotify(&Note);
    }
    for (int index : {control_road::kEdit, control_road::kLocked}) {
        if (auto* edit = control_app::Make<palCEditBox>(g_controls[index])) {
            r = RectOf(index);
            edit->CreateControl(&r, root, index);
            edit->SetMaxDataLen(control_road::kEditMaxLength);
            if (index == control_road::kLocked) {
                edit->SetData("Fix");
                edit->SetReadOnly(1);
            }
            edit->RegisterNotify(&Note);
        }
    }
    for (palCControl* c : g_controls) {
        if (c != nullptr) {
            c->ShowWindow(1, 0);
        }
    }
    MakeBars(root);
    std::fflush(stdout);
    root->InvalidateRect(nullptr, 0);
    root->UpdateWindow();
}

void EndRoad()
{
    if (g_box != nullptr) {
        CloseAlert();
    }
    if (g_pane != nullptr) {
        g_pane->Release();
        g_pane = nullptr;
    }
    control_app::CloseApplet(g_controls, g_applet);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    return LoadTestApplication<StagedTestApplication<&BuildRoad, &EndRoad>>(
        record, reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
}
