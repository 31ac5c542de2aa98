// The window tree and the applet's routing: which window a tap reaches, how the handler's
// answer steers an event, focus, capture and windows that are gone or disabled.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/component_heap.h"
#include "framework/palCClassFactory.h"
#include "pal/palCResource.h"
#include "pal/palCSkinManager.h"
#include "pal/pal_classes.h"
#include "window_fixture.h"

namespace {

using palwin::kPenDown;

class WindowRouting : public WindowTest {};

// Nested windows, an equal z-order pair, a popup placed on the screen inside a scrolled
// parent, a layered child, a window skipped by hit testing and a hidden one.
TEST_F(WindowRouting, TapsReachTheWindowTheHitRulesName)
{
    OnDevice([&] {
        Up();
        palCWindow* panel = Make("panel", {10, 10, 209, 209});
        Make("inner", {20, 20, 99, 99}, 0, panel);  // (30, 30) to (109, 109) on the screen
        Make("first", {110, 20, 179, 89}, 0, panel);
        Make("second", {110, 20, 179, 89}, 0, panel);  // same z-order, registered later: above
        palCWindow* low = Make("low", {20, 120, 99, 189}, 0, panel);
        low->SetWindowLong(kAttributeZOrder, 5);
        Make("high", {20, 120, 99, 189}, 0, panel);  // registered later, but z-order 0 < 5
        Make("skipped", {30, 30, 59, 59}, palwin::kStyleNoHit, panel);
        Make("hidden", {120, 120, 159, 159}, 0, panel, false);
        Make("layered", {150, 150, 199, 199}, palwin::kStyleLayered, panel);  // (160, 155) on the screen
        panel->SetViewPort(0, 5);
        // A popup ignores the parent's viewport and lies above the normal children.
        Make("popup", {100, 100, 139, 139}, palwin::kStylePopup, panel);

        struct Case {
            int x, y;
            const char* expected;
        };
        const Case cases[] = {
            {5, 5, "root"},   {15, 15, "panel"},   {40, 40, "inner"},   {50, 50, "inner"},   {150, 40, "second"},
            {40, 140, "low"}, {120, 120, "popup"}, {105, 102, "popup"}, {150, 150, "panel"}, {230, 300, "root"},
        };
        for (const Case& c : cases) {
            seen.clear();
            Pointer(kPenDown, c.x, c.y);
            ASSERT_EQ(Codes(kPenDown), std::vector<std::string>{std::string(c.expected) + " 8202"})
                << "a tap at (" << c.x << ", " << c.y << ")";
        }
        // The point reaches the window in its own canvas coordinates.
        seen.clear();
        Pointer(kPenDown, 45, 47);
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(palwin::PointX(seen[0].param2), 45 - 30);
        EXPECT_EQ(palwin::PointY(seen[0].param2), 47 - 25) << "the panel scrolled by 5";
    });
}

TEST_F(WindowRouting, ChildListsKeepZOrderAndTheNewestLastAmongEquals)
{
    OnDevice([&] {
        Up();
        palCWindow* parent = Make("parent", {0, 0, 99, 99});
        palCWindow* a = Make("a", {0, 0, 9, 9}, 0, parent);
        palCWindow* b = Make("b", {0, 0, 9, 9}, 0, parent);
        palCWindow* c = Make("c", {0, 0, 9, 9}, 0, parent);
        auto order = [&] {
            std::string text;
            palCWindow* w = nullptr;
            parent->GetFirstChildWindow(&w);
            while (w != nullptr) {
                text += NameOf(w->UserData());
                w->GetNextSiblingWindow(&w);
            }
            return text;
        };
        EXPECT_EQ(order(), "abc");
        a->SetWindowLong(kAttributeZOrder, 1);
        EXPECT_EQ(order(), "bca");
        b->SetFocus();
        EXPECT_EQ(order(), "cba") << "taking the focus raises among equals";
        c->SetWindowStyle(palwin::kStylePopup);
        EXPECT_EQ(order(), "bac") << "a popup follows every normal child";
        EXPECT_EQ(parent->PopupChildren().GetCount(), 1);
        EXPECT_TRUE(parent->IsPopupChildWindow(c));
        EXPECT_FALSE(parent->IsPopupChildWindow(a));
        EXPECT_TRUE(root->IsChildWindow(c));
        a->SetWindowLong(kAttributeZOrder, 0);
        EXPECT_EQ(order(), "bac");
        b->ShowWindow(0, 0);
        b->ShowWindow(1, 0);
        EXPECT_EQ(order(), "abc") << "showing again raises among equals too";
    });
}

// What each handler answer makes of a pen up on the window the pen went down on: the
// applet's own dispatch marks it released inside (bit 8) before the window sees it, a
// window-handled one reaches the window unmarked, object windows get it when told, and
// every other answer ends the routing and is returned.
TEST_F(WindowRouting, HandlerAnswersSteerTheEvent)
{
    OnDevice([&] {
        Up();
        palCWindow* target = Make("target", {0, 0, 99, 99});
        Make("object", {100, 0, 149, 49}, palwin::kStyleObjectWindow);
        appletAnswer = 0x40360100u;
        applet->PostEvent(target, kPenDown, 0, 0, 0);
        ASSERT_EQ(applet->PenDownWindow(), target);
        struct Case {
            tqResult answer;
            tqResult result;
            std::vector<std::string> reached;
            uint32_t flags;  // what the target's handler saw in the first parameter
        };
        const Case cases[] = {
            {0x40360100u, palwin::kNotImplemented, {"target 8203"}, 0x100},
            {0x80360100u, palwin::kNotImplemented, {"target 8203"}, 0x100},
            {0x40360101u, palwin::kNotImplemented, {"target 8203"}, 0},
            {0x40360105u, palwin::kOk, {"object 8203"}, 0},
            {0x40360106u, palwin::kNotImplemented, {"object 8203", "target 8203"}, 0},
            {0x40360107u, 0x40360107u, {}, 0},
            {0x40360102u, 0x40360102u, {}, 0},
            {0x80360104u, 0x80360104u, {}, 0},
        };
        for (const Case& c : cases) {
            seen.clear();
            appletAnswer = c.answer;
            PAL_WINDOW_EVENT up{palwin::kPenUp, 0, 0, 0};
            EXPECT_EQ(applet->IPostEvent(target, &up), c.result) << std::hex << c.answer;
            EXPECT_EQ(Codes(), c.reached) << std::hex << c.answer;
            for (const Seen& s : seen) {
                if (s.window == "target") {
                    EXPECT_EQ(s.param1, c.flags) << std::hex << c.answer;
                }
            }
        }
        // Without a registered handler the applet's dispatch runs.
        applet->IRegisterHandler(nullptr);
        seen.clear();
        PAL_WINDOW_EVENT key{palwin::kKeyDown, 0, 14, 0};
        EXPECT_EQ(applet->IPostEvent(target, &key), palwin::kKeyUsed) << "the window's default OnKeyDown";
        EXPECT_EQ(Codes(), std::vector<std::string>{"target 8199"});
    });
}

TEST_F(WindowRouting, EventsForWindowsThatAreGoneOrDisabledReachNobody)
{
    OnDevice([&] {
        Up();
        palCWindow* w = Make("w", {0, 0, 99, 99});
        PAL_WINDOW_EVENT down{kPenDown, 0, 0, 0};
        palCWindow stranger;
        EXPECT_EQ(applet->IPostEvent(&stranger, &down), palwin::kWindowNotValid);
        PAL_WINDOW_EVENT none{0, 0, 0, 0};
        EXPECT_EQ(applet->IPostEvent(w, &none), palwin::kFailed);
        w->EnableWindow(0);
        appletSeen.clear();
        seen.clear();
        EXPECT_EQ(applet->IPostEvent(w, &down), palwin::kNotHandled);
        EXPECT_EQ(appletSeen.size(), 1u) << "the component's handler still sees it";
        EXPECT_TRUE(seen.empty()) << "a disabled window's handler does not";
        EXPECT_EQ(w->SetFocus(), palwin::kFailed);
        EXPECT_NE(applet->FocusWindow(), w) << "a disabled window takes no focus";
    });
}

// A window that takes pen downs, as a control does.
class TappableWindow final : public palCWindow {
public:
    tqResult OnLButtonDown(int, int, unsigned long) override { return palwin::kOk; }
};

// A pen down whose answer carries "carry on" (a control's success) moves the focus there; a
// plain window passes it on (0x80320403) and one the component took keeps it where it was.
// The old focus hears of the loss before the new one of the gain.
TEST_F(WindowRouting, APenDownAnsweredToCarryOnMovesTheFocus)
{
    OnDevice([&] {
        Up();
        palCWindow* a = Adopt(new TappableWindow, "a", {0, 0, 99, 99});
        palCWindow* b = Adopt(new TappableWindow, "b", {100, 0, 199, 99});
        palCWindow* plain = Make("plain", {0, 100, 99, 199});
        ASSERT_EQ(a->SetFocus(), palwin::kOk);
        EXPECT_EQ(applet->FocusWindow(), a);
        seen.clear();
        appletAnswer = 0x40360100u;
        Pointer(kPenDown, 150, 50);
        EXPECT_EQ(applet->FocusWindow(), b);
        EXPECT_EQ(Codes(), (std::vector<std::string>{"b 8202", "a 8196", "b 8195"}));

        Pointer(kPenDown, 50, 150);
        EXPECT_EQ(applet->FocusWindow(), b) << "a plain window's default passes the pen down on";
        EXPECT_FALSE(plain->IsFocusedWindow());

        appletAnswer = 0x40360102u;
        Pointer(kPenDown, 50, 50);
        EXPECT_EQ(applet->FocusWindow(), b) << "a pen down the component took keeps the focus";

        // Hiding the focus window passes the focus to the last focused window still shown.
        appletAnswer = 0x40360100u;
        b->ShowWindow(0, 0);
        EXPECT_EQ(applet->FocusWindow(), a);
        b->ShowWindow(1, 0);
        Pointer(kPenDown, 150, 50);
        EXPECT_EQ(applet->FocusWindow(), b);
        seen.clear();
        b->DestroyWindow();
        EXPECT_EQ(applet->FocusWindow(), a);
        EXPECT_EQ(Codes(palwin::kFocus), std::vector<std::string>{"a 8195"});
    });
}

// While a pointer event is processed, a window knows whether it lands outside its family
// (itself and every descendant) and so takes the focus from all of it.
TEST_F(WindowRouting, APointerEventOutsideAFamilyFocusesItOut)
{
    OnDevice([&] {
        Up();
        palCWindow* panel = Make("panel", {0, 0, 119, 119});
        palCWindow* inner = Make("inner", {10, 10, 59, 59}, 0, panel);
        palCWindow* deep = Make("deep", {5, 5, 19, 19}, 0, inner);  // (15, 15) to (29, 29)
        palCWindow* other = Make("other", {130, 0, 199, 99});
        struct Asked {
            uint32_t code;
            std::string answers;  // panel, inner, deep, other
        };
        std::vector<Asked> asked;
        onEvent = [&](PAL_WINDOW_EVENT* event, long) {
            if (!asked.empty() && asked.back().code == event->type && asked.back().answers.empty()) {
                for (palCWindow* w : {panel, inner, deep, other}) {
                    asked.back().answers += w->IsToBeCompletelyFocusedOut() ? '1' : '0';
                }
            }
        };
        struct Case {
            uint32_t code;
            int x, y;
            const char* answers;
        };
        const Case cases[] = {
            {kPenDown, 20, 20, "0001"},   {kPenDown, 40, 40, "0011"},
            {kPenDown, 150, 50, "1110"},  {palwin::kPenUp, 150, 50, "1110"},
            {8206, 40, 40, "0011"},       {8210, 100, 100, "0111"},
            {8211, 20, 20, "0001"},       {8212, 150, 50, "1110"},
            {8213, 150, 50, "1110"},      {8214, 40, 40, "0011"},
            {8215, 150, 50, "0000"},      {8204, 150, 50, "0000"},
            {kPenDown, 220, 300, "1111"},  // the root alone
        };
        for (const Case& c : cases) {
            asked.push_back({c.code, ""});
            Pointer(c.code, c.x, c.y);
            EXPECT_EQ(asked.back().answers, c.answers) << "code " << c.code << " at (" << c.x << ", " << c.y << ")";
        }
        EXPECT_FALSE(other->IsToBeCompletelyFocusedOut()) << "between events";
        onEvent = nullptr;
    });
}

// A combo or edit box tapped gets its active policy while the shell's profile service 5
// is on, and becomes the active-policy window when tapped again with the pen still down.
class PolicyWindow final : public palCWindow {
public:
    explicit PolicyWindow(EPAL_WindowType type) { type_ = type; }
    tqResult SetActivePolicy() override
    {
        ++policies;
        return palwin::kOk;
    }
    int policies = 0;
};

TEST_F(WindowRouting, TappedEditAndComboBoxesTakeTheirActivePolicy)
{
    OnDevice([&] {
        Up();
        auto* edit = new PolicyWindow(kWindowEdit);
        auto* combo = new PolicyWindow(kWindowCombo);
        auto* list = new PolicyWindow(kWindowList);
        Adopt(edit, "edit", {0, 0, 49, 49});
        Adopt(combo, "combo", {50, 0, 99, 49});
        Adopt(list, "list", {100, 0, 149, 49});
        const auto tapAll = [&] {
            for (int x : {20, 70, 120}) {
                Pointer(kPenDown, x, 20);
                Pointer(palwin::kPenUp, x, 20);
            }
        };
        tapAll();
        EXPECT_EQ(edit->policies + combo->policies + list->policies, 0) << "the service is off";
        ASSERT_EQ(shell->SetProfileServiceInfo(5, 1), 0x40360100u);
        tapAll();
        EXPECT_EQ(edit->policies, 1);
        EXPECT_EQ(combo->policies, 1);
        EXPECT_EQ(list->policies, 0) << "only combo and edit boxes";
        EXPECT_EQ(applet->ActivePolicyWindow(), nullptr);
        Pointer(kPenDown, 20, 20);
        Pointer(kPenDown, 20, 20);
        EXPECT_EQ(edit->policies, 3);
        EXPECT_EQ(applet->ActivePolicyWindow(), edit) << "tapped while it holds the pen";
        Pointer(palwin::kPenUp, 20, 20);
    });
}

// The skin manager's default skins (a word of each kind's record read back), its records
// kept whole (a message box's font style copied), and its tables' limits.
TEST_F(WindowRouting, TheSkinManagerKeepsSkinsHandlersAndLimits)
{
    OnDevice([&] {
        Up();
        palCSkinManager* skins = palCSkinManager::Instance();
        ASSERT_NE(skins, nullptr);
        EXPECT_EQ(palCSkinManager::Instance(), skins) << "one per middleware";
        struct Word {
            EPAL_SkinType kind;
            size_t index;
            uint32_t value;
        };
        uint32_t words[32] = {};
        const Word defaults[] = {
            {kSkinButton, 1, 0xDCDCDC},     {kSkinButton, 26, 0x8D8D8D},    {kSkinCheckBox, 12, 0xFFFFFF},
            {kSkinCombo, 14, 0x7D097EFA},   {kSkinEditBox, 10, 0x7},        {kSkinListCtrl, 16, 0xAF3AC7FF},
            {kSkinListCtrl, 17, 0},         {kSkinMsgBox, 4, 0xFFDDDD},     {kSkinRadioButton, 18, 0xFFFFFF},
            {kSkinScrollBar, 11, 0xC65900}, {kSkinScrollBar, 20, 0xFFDDDD}, {kSkinSpinCtrl, 13, 0x5B595C},
            {kSkinStatic, 1, 0xFFDDDD},
        };
        for (const Word& w : defaults) {
            std::fill(std::begin(words), std::end(words), 0xDEADBEEFu);
            if (w.kind == kSkinMsgBox) {
                PAL_MSGBOX_SKIN box{};
                ASSERT_EQ(skins->GetSkin(w.kind, &box), palwin::kOk);
                EXPECT_EQ(box.colors[w.index], w.value);
                EXPECT_EQ(box.fontStyle, nullptr);
                continue;
            }
            ASSERT_EQ(skins->GetSkin(w.kind, words), palwin::kOk) << w.kind;
            EXPECT_EQ(words[w.index], w.value) << "kind " << w.kind << " word " << w.index;
        }
        EXPECT_EQ(skins->CornerColor(), 0xEEEEEEu);
        std::fill(std::begin(words), std::end(words), 0xDEADBEEFu);
        EXPECT_EQ(skins->GetSkin(static_cast<EPAL_SkinType>(10), words), palwin::kBadArgument);
        EXPECT_EQ(skins->GetSkin(static_cast<EPAL_SkinType>(-1), words), palwin::kBadArgument);
        EXPECT_EQ(words[0], 0xDEADBEEFu) << "nothing written";
        EXPECT_EQ(skins->SetSkin(kSkinButton, nullptr), palwin::kBadArgument);

        // A record set is read back whole; a message box keeps a copy of its font style.
        PAL_STATIC_SKIN label{{1, 2, 3}};
        ASSERT_EQ(skins->SetSkin(kSkinStatic, &label), palwin::kOk);
        PAL_STATIC_SKIN back{};
        skins->GetSkin(kSkinStatic, &back);
        EXPECT_EQ(back.colors[2], 3u);
        PAL_FONT_STYLE style{};
        style.size = 17;
        PAL_MSGBOX_SKIN box{};
        box.colors[9] = 0x123456;
        box.fontStyle = &style;
        ASSERT_EQ(skins->SetSkin(kSkinMsgBox, &box), palwin::kOk);
        ASSERT_EQ(skins->SetSkin(kSkinMsgBox, &box), palwin::kOk) << "set again: the first copy is freed";
        style.size = 99;
        PAL_MSGBOX_SKIN read{};
        skins->GetSkin(kSkinMsgBox, &read);
        ASSERT_NE(read.fontStyle, nullptr);
        EXPECT_NE(read.fontStyle, &style) << "the manager's own copy";
        EXPECT_EQ(read.fontStyle->size, 17);
        EXPECT_EQ(read.colors[9], 0x123456u);

        // Tables and limits, each for its kinds only.
        long value = 0;
        EXPECT_EQ(skins->ISetOwnerDrawCB(kSkinButton, nullptr, 5), palwin::kBadArgument);
        ASSERT_EQ(skins->ISetOwnerDrawCB(kSkinMsgBox, nullptr, 5), palwin::kOk);
        ASSERT_EQ(skins->IGetOwnerDrawCB(kSkinMsgBox, nullptr, &value), palwin::kOk);
        EXPECT_EQ(value, 5);
        EXPECT_EQ(skins->IGetOwnerDrawCB(kSkinCombo, nullptr, &value), palwin::kBadArgument);
        tq_tagRECT largest{0, 0, 199, 99};
        EXPECT_EQ(skins->ISetMaxRect(kSkinCombo, nullptr), palwin::kBadArgument);
        ASSERT_EQ(skins->ISetMaxRect(kSkinCombo, &largest), palwin::kOk);
        EXPECT_EQ(skins->MaxRect(kSkinCombo).right, 199);
        EXPECT_EQ(skins->ISetMaxRect(kSkinCheckBox, &largest), 0x80320100u) << "not supported, not success";
        EXPECT_EQ(skins->MaxRect(kSkinMsgBox).right, 0) << "and nothing changed";
        EXPECT_EQ(skins->ISetDefaultScrollBarWidth(kSkinCombo, 9), palwin::kBadArgument);
        ASSERT_EQ(skins->ISetDefaultScrollBarWidth(kSkinEditBox, 9), palwin::kOk);
        EXPECT_EQ(skins->DefaultScrollBarWidth(), 9);
        const auto paint = [](MW_OD_PAINT_DATA*, long) -> unsigned int { return 0; };
        EXPECT_EQ(skins->ISetODPaintHandler(static_cast<EPAL_SkinType>(10), paint, 1), palwin::kBadArgument);
        ASSERT_EQ(skins->ISetODPaintHandler(kSkinStatic, paint, 7), palwin::kOk);
        long user = 0;
        EXPECT_NE(skins->PaintHandler(kSkinStatic, &user), nullptr);
        EXPECT_EQ(user, 7);
        EXPECT_EQ(skins->PaintHandler(kSkinButton, &user), nullptr);
        skins->SetDefaultOwnerODPaintHandler();
        EXPECT_EQ(skins->PaintHandler(kSkinStatic, &user), nullptr);
    });
}

TEST_F(WindowRouting, CaptureKeepsTheMovesUntilReleased)
{
    OnDevice([&] {
        Up();
        palCWindow* a = Make("a", {0, 0, 99, 99});
        palCWindow* b = Make("b", {100, 0, 199, 99});
        appletAnswer = 0x40360101u;
        ASSERT_EQ(a->SetCapture(), palwin::kOk);
        seen.clear();
        Pointer(palwin::kPointerMove, 150, 50);
        Pointer(palwin::kPointerMove, 160, 60);
        EXPECT_EQ(Codes(), (std::vector<std::string>{"a 8214", "a 8214"}));
        EXPECT_EQ(palwin::PointX(seen[0].param2), 150) << "relative to the capturing window";

        seen.clear();
        ASSERT_EQ(b->SetCapture(), palwin::kOk);
        EXPECT_EQ(Codes(), std::vector<std::string>{"a 8228"}) << "the old holder loses it";
        seen.clear();
        b->ReleaseCapture();
        EXPECT_EQ(Codes(), std::vector<std::string>{"b 8228"});
        EXPECT_EQ(applet->CaptureWindow(), nullptr);
        seen.clear();
        Pointer(palwin::kPointerMove, 50, 50);
        EXPECT_EQ(Codes(), std::vector<std::string>{"a 8214"}) << "moves go where the pen is again";

        // A capturing window that goes away holds the capture no longer.
        b->SetCapture();
        b->DestroyWindow();
        EXPECT_EQ(applet->CaptureWindow(), nullptr);
    });
}

TEST_F(WindowRouting, DestroyingAWindowEndsItsChildrenAndKeepsItsPopups)
{
    OnDevice([&] {
        Up();
        palCWindow* parent = Make("parent", {0, 0, 99, 99});
        palCWindow* child = Make("child", {0, 0, 49, 49}, 0, parent);
        palCWindow* popup = Make("popup", {0, 0, 49, 49}, palwin::kStylePopup, parent);
        child->SetFocus();
        seen.clear();
        EXPECT_EQ(parent->DestroyWindow(), palwin::kOk);
        EXPECT_EQ(Codes(palwin::kWindowDestroyed), (std::vector<std::string>{"child 8193", "parent 8193"}));
        EXPECT_NE(applet->FocusWindow(), child) << "a hidden child gives the focus up";
        EXPECT_EQ(parent->NormalChildren().GetCount(), 0);
        EXPECT_EQ(parent->PopupChildren().GetCount(), 1) << "popups stay until the destructor";
        EXPECT_FALSE(child->IsShown());
        EXPECT_EQ(child->Parent(), nullptr);
        EXPECT_TRUE(applet->IsValidWindow(popup));
    });
}

TEST_F(WindowRouting, TextAndAttributes)
{
    OnDevice([&] {
        Up();
        palCWindow* w = Make("w", {0, 0, 9, 9});
        char hello[] = "hello";
        char empty[] = "";
        int length = -1;
        char* text = nullptr;
        EXPECT_EQ(w->SetWindowText(hello), palwin::kOk);
        hello[0] = 'j';
        EXPECT_EQ(w->GetWindowText(0, &text), palwin::kOk);
        EXPECT_STREQ(text, "hello") << "a copy is kept";
        EXPECT_EQ(w->SetWindowText(empty), palwin::kFailed);
        EXPECT_EQ(w->GetWindowTextLength(&length), palwin::kOk);
        EXPECT_EQ(length, 0);
        EXPECT_EQ(w->GetWindowText(0, &text), palwin::kFailed);
        long value = 0;
        EXPECT_EQ(w->SetWindowLong(static_cast<EPAL_WindowAttribute>(9), 1), palwin::kBadArgument);
        EXPECT_EQ(w->GetWindowLong(kAttributeUserData, nullptr), palwin::kBadArgument);
        EXPECT_EQ(w->SetWindowLong(kAttributeUserData, 77), palwin::kOk);
        EXPECT_EQ(w->GetWindowLong(kAttributeUserData, &value), palwin::kOk);
        EXPECT_EQ(value, 77);
        void* out = reinterpret_cast<void*>(1);
        EXPECT_EQ(w->QueryInterface(4133, &out), palwin::kBadArgument);
        EXPECT_EQ(out, nullptr) << "no vertical bar";
        EXPECT_EQ(w->QueryInterface(4200, &out), palwin::kFailed);
        EXPECT_EQ(w->QueryInterface(4097, &out), palwin::kOk);
        EXPECT_EQ(out, static_cast<efIWindow*>(w));
    });
}

}  // namespace

namespace {

TEST_F(WindowRouting, TheClassFactoryMakesTheAppletWindowsAndContexts)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        struct Case {
            ECLSID id;
            ECLSID asked;
        };
        for (const Case c : {Case{4105, 4105}, Case{4106, 4097}, Case{4107, 4100}}) {
            common_IUnknown* made = palCClassFactory::CreateInstance(c.id);
            ASSERT_NE(made, nullptr) << c.id;
            made->AddRef();
            void* face = nullptr;
            EXPECT_EQ(made->QueryInterface(c.asked, &face), palwin::kOk) << c.id;
            EXPECT_NE(face, nullptr) << c.id;
            made->Release();
        }
    });
}

}  // namespace

namespace {

// Each heap request of building a tree, painting it and tapping it refused in turn: every
// step answers, nothing is left behind when the windows go, and a window that could not be
// recorded as valid says so when it is made.
TEST_F(WindowRouting, EachRefusedHeapRequestIsAnsweredAndLeavesNothingBehind)
{
    std::vector<std::string> unrefused;
    int unchanged = 0;
    long last = 0;
    // Past the last request a refusal changes nothing: that many such runs in a row end the
    // sweep (a refused drawing context or clip record changes nothing either).
    constexpr int kQuietRuns = 40;
    for (long n = 0; unchanged < kQuietRuns && n < 3000; ++n) {
        OnDevice([&] {
            Up();
            expectCreation = n == 0;
            SettleShell();
            const long before = common::ComponentHeapBlocksInUse();
            common::RefuseComponentHeapRequest(n);
            palCWindow* panel = Make("panel", {0, 0, 199, 199}, palwin::kStyleClickSynthesis);
            Make("child", {10, 10, 99, 99}, 0, panel);
            Make("popup", {50, 50, 149, 149}, palwin::kStylePopup, panel);
            PaintAll();
            Pointer(palwin::kPenDown, 60, 60);
            Pointer(palwin::kPenUp, 60, 60);
            char text[] = "label";
            const bool labelled = panel != nullptr && panel->SetWindowText(text) == palwin::kOk;
            common::RefuseComponentHeapRequest(0);
            std::vector<std::string> codes = Codes();
            codes.push_back(labelled ? "labelled" : "unlabelled");
            if (n == 0) {
                unrefused = codes;
            } else {
                unchanged = codes == unrefused ? unchanged + 1 : 0;
            }
            for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
                (*it)->Release();
            }
            windows.clear();
            SettleShell();
            EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << "request " << n << " refused";
            last = n;
            Down();
        });
    }
    EXPECT_EQ(unchanged, kQuietRuns) << "the sweep reached the end of the requests";
    EXPECT_GT(last, 40) << "every window, record and context of the run was refused once";
}

}  // namespace

namespace {

// A second applet created with each heap request refused in turn, and with every request
// refused from each one on: it is created as the shell's root with its root window, or
// refused with the first applet root again and nothing of its own left, never a window made
// for the first applet nor a root without a window.
TEST_F(WindowRouting, AnAppletCreatedWithARefusedRequestIsRootOrRefusedWhole)
{
    for (const bool sticky : {false, true}) {
        bool ended = false;
        long n = 1;
        for (; !ended && n < 200; ++n) {
            const std::string refused = "request " + std::to_string(n) + (sticky ? " on" : "") + " refused";
            OnDevice([&] {
                Up();
                SettleShell();
                const long before = common::ComponentHeapBlocksInUse();
                auto* second = new palCApplet;
                ASSERT_NE(second, nullptr);
                second->AddRef();
                common::RefuseComponentHeapRequest(n, sticky);
                const tqResult created = second->ICreateApplet(nullptr, 7);
                ended = common_IHeapInl_MemTest(1) == 0;  // the refusal is still to come
                common::RefuseComponentHeapRequest(0);
                efIApplet* now = nullptr;
                shell->GetRootApplet(&now);
                if (created == palwin::kOk) {
                    EXPECT_EQ(now, second) << refused;
                    EXPECT_NE(second->RootWindow(), nullptr) << refused;
                } else {
                    EXPECT_EQ(created, palwin::kFailed) << refused;
                    EXPECT_EQ(now, applet) << refused << ": the first applet is root";
                    EXPECT_FALSE(shell->IsValidApplet(second)) << refused;
                    EXPECT_FALSE(applet->RootWindow()->HasChildWindow()) << refused << ": no window of the first";
                }
                second->IDestroyApplet();
                second->Release();
                shell->GetRootApplet(&now);
                EXPECT_EQ(now, applet) << refused;
                SettleShell();
                EXPECT_EQ(common::ComponentHeapBlocksInUse(), before) << refused;
                Down();
            });
        }
        EXPECT_TRUE(ended) << "the sweep reached the end of the requests";
        EXPECT_GT(n, 3) << "the shell's list entry and the root window were each refused";
    }
}

}  // namespace

namespace {

struct Told {
    std::vector<int> kinds;
};

void Tell(int kind, void* data) { static_cast<Told*>(data)->kinds.push_back(kind); }

// A burst of arrow keys tells the registered handlers it began, and 1.5 s of quiet that it
// ended; a pair registers once, and refusals answer as such.
TEST_F(WindowRouting, KeyEventHandlersHearOfBurstsOfKeys)
{
    Told told;
    Told other;
    palCWindow* w = nullptr;
    OnDevice([&] {
        Up();
        w = Make("w", {0, 0, 99, 99});
        EXPECT_EQ(applet->IRegisterKeyEventHandler(nullptr, &told), palwin::kFailed);
        EXPECT_EQ(applet->IRegisterKeyEventHandler(&Tell, nullptr), palwin::kFailed);
        EXPECT_EQ(applet->IUnRegisterKeyEventHandler(&Tell, &told), palwin::kFailed) << "not registered";
        PAL_WINDOW_EVENT key{palwin::kKeyDown, 0, 14, 0};
        applet->IPostEvent(w, &key);
        EXPECT_EQ(applet->IRegisterKeyEventHandler(&Tell, &told), palwin::kOk);
        EXPECT_EQ(applet->IRegisterKeyEventHandler(&Tell, &told), palwin::kOk);
        EXPECT_EQ(applet->IRegisterKeyEventHandler(&Tell, &other), palwin::kOk);
        applet->IPostEvent(w, &key);
        PAL_WINDOW_EVENT digit{palwin::kKeyDown, 0, 5, 0};
        applet->IPostEvent(w, &digit);
        applet->IPostEvent(w, &key);
        EXPECT_EQ(told.kinds, std::vector<int>{2}) << "once for the burst; digits are no part of it";
        EXPECT_EQ(other.kinds, std::vector<int>{2});
    });
    ASSERT_TRUE(host.Advance(1400));
    host.Call([&] {
        EXPECT_EQ(told.kinds, std::vector<int>{2});
        PAL_WINDOW_EVENT key{palwin::kKeyDown, 0, 15, 0};
        applet->IPostEvent(w, &key);  // the quiet starts again
    });
    ASSERT_TRUE(host.Advance(1400));
    host.Call([&] { EXPECT_EQ(told.kinds, std::vector<int>{2}); });
    ASSERT_TRUE(host.Advance(200));
    host.Call([&] {
        EXPECT_EQ(told.kinds, (std::vector<int>{2, 1}));
        EXPECT_EQ(applet->IUnRegisterKeyEventHandler(&Tell, &other), palwin::kOk);
        applet->ISetCheckRepeatUIEvent(0);
        PAL_WINDOW_EVENT key{palwin::kKeyDown, 0, 16, 0};
        applet->IPostEvent(w, &key);
        EXPECT_EQ(told.kinds, (std::vector<int>{2, 1})) << "checking switched off";
    });
}

}  // namespace

namespace {

// The pen leaving the window it went down on: that window is forgotten and told, and the
// move goes to the window now under the pen, in that window's coordinates; a pen up there
// cancels the first window's press and is not marked as released inside.
TEST_F(WindowRouting, ThePenLeavingItsWindowCancelsItsPress)
{
    OnDevice([&] {
        Up();
        Make("a", {0, 0, 99, 99});
        palCWindow* b = Make("b", {100, 0, 199, 99});
        appletAnswer = 0x40360100u;
        Pointer(palwin::kPenDown, 50, 50);
        ASSERT_NE(applet->PenDownWindow(), nullptr);
        seen.clear();
        Pointer(palwin::kPointerMove, 150, 40);
        EXPECT_EQ(Codes(), std::vector<std::string>{"b 8214"}) << "once, after the applet put it back on the screen";
        EXPECT_EQ(palwin::PointX(seen[0].param2), 50);
        EXPECT_EQ(palwin::PointY(seen[0].param2), 40);
        EXPECT_EQ(applet->PenDownWindow(), nullptr);

        Pointer(palwin::kPenDown, 50, 50);
        seen.clear();
        Pointer(palwin::kPenUp, 150, 40);
        const auto codes = Codes();
        ASSERT_GE(codes.size(), 2u);
        EXPECT_EQ(codes[0], "a 8204") << "the press on a is cancelled";
        EXPECT_EQ(codes[1], "b 8203");
        EXPECT_EQ(seen[1].param1 & 0x100u, 0u) << "not released inside the window it went down on";
        EXPECT_EQ(b->RefCount(), 1) << "the routing's own references are given back";
    });
}

// A key up reaches a window only after a key down there, unless the key down was used (the
// default) or the window it went to holds the focus.
TEST_F(WindowRouting, AKeyUpWithoutItsKeyDownIsDropped)
{
    OnDevice([&] {
        Up();
        palCWindow* a = Make("a", {0, 0, 99, 99});
        palCWindow* b = Make("b", {100, 0, 199, 99});
        appletAnswer = 0x40360100u;
        windowAnswers[palwin::kKeyDown] = 0x40360102u;  // taken, not used
        PAL_WINDOW_EVENT down{palwin::kKeyDown, 0, 5, 0};
        PAL_WINDOW_EVENT up{palwin::kKeyUp, 0, 5, 0};
        applet->IPostEvent(a, &down);
        seen.clear();
        EXPECT_EQ(applet->IPostEvent(a, &up), palwin::kOk);
        EXPECT_EQ(Codes(), std::vector<std::string>{"a 8201"});
        applet->IPostEvent(a, &down);
        seen.clear();
        EXPECT_EQ(applet->IPostEvent(b, &up), palwin::kWindowNotValid) << "the down was a's, and a has no focus";
        EXPECT_TRUE(seen.empty());
        EXPECT_EQ(applet->IPostEvent(a, &up), palwin::kWindowNotValid) << "the down is forgotten";

        windowAnswers.erase(palwin::kKeyDown);
        applet->IPostEvent(a, &down);
        seen.clear();
        EXPECT_EQ(applet->IPostEvent(b, &up), palwin::kOk) << "a used key's up goes anywhere";
        EXPECT_EQ(Codes(), std::vector<std::string>{"b 8201"});
    });
}

}  // namespace

namespace {

// The applet's texts: kept as given and as wide copies, a text shared by its id, the one
// binary resource, and ids the table has no room for refused rather than written past it.
TEST_F(WindowRouting, TheResourceTableKeepsTextsAndOneBinary)
{
    OnDevice([&] {
        Up();
        efIResource* table = nullptr;
        ASSERT_EQ(applet->IGetResourceHandle(&table), palwin::kOk);
        auto* resource = static_cast<palCResource*>(table);
        char title[] = "Title";
        char empty[] = "";
        char* kept = nullptr;
        EXPECT_EQ(table->AddText(3, title), palwin::kOk);
        EXPECT_EQ(table->GetText(3, &kept), palwin::kOk);
        EXPECT_EQ(kept, title) << "the caller's text itself";
        const uint16_t wide[] = {'T', 'i', 't', 'l', 'e', 0};
        EXPECT_TRUE(resource->WideText(3) == wide);
        EXPECT_EQ(table->AddText(4, empty), palwin::kFailed);
        EXPECT_EQ(table->AddText(4, nullptr), palwin::kFailed);
        EXPECT_EQ(table->GetText(3, nullptr), palwin::kFailed);
        for (int id : {-1, 78, 1 << 20}) {
            EXPECT_EQ(table->AddText(id, title), palwin::kFailed) << id;
            EXPECT_EQ(table->GetText(id, &kept), palwin::kFailed) << id;
            EXPECT_EQ(table->AddTextEx(id, 0), palwin::kFailed) << id;
        }
        unsigned long shared = 0;
        EXPECT_EQ(table->GetTextEx(3, &shared), palwin::kOk);
        EXPECT_EQ(table->AddTextEx(7, shared), palwin::kOk);
        EXPECT_TRUE(resource->WideText(7) == wide) << "shared by its id";
        EXPECT_EQ(table->GetText(7, &kept), palwin::kOk);
        EXPECT_EQ(kept, nullptr);
        int bytes[2] = {1, 2};
        void* data = nullptr;
        int length = 0;
        EXPECT_EQ(table->AddBinary(0, bytes, sizeof bytes), palwin::kOk);
        EXPECT_EQ(table->GetBinary(0, &data, &length), palwin::kOk);
        EXPECT_EQ(data, bytes);
        EXPECT_EQ(length, static_cast<int>(sizeof bytes));
        EXPECT_EQ(table->AddBinary(1, bytes, 4), palwin::kFailed);
        EXPECT_EQ(table->GetBinary(0, nullptr, &length), palwin::kFailed);
        table->Release();
    });
}

}  // namespace

namespace {

// The applet's settings: the scroll-bar width kept within 8 to 15, a style record copied whole
// both ways, the image size limit never negative, owner-draw records only while switched on.
TEST_F(WindowRouting, TheAppletsSettingsKeepTheirLimits)
{
    OnDevice([&] {
        Up();
        int32_t width = 0;
        for (const auto& [given, kept] : std::vector<std::pair<int32_t, int32_t>>{{3, 8}, {12, 12}, {40, 15}}) {
            EXPECT_EQ(applet->ISetScrollBarWidth(given), palwin::kOk);
            applet->IGetScrollBarWidth(&width);
            EXPECT_EQ(width, kept) << given;
        }
        PAL_SCROLLBAR_STYLE style{};
        EXPECT_FALSE(applet->GetScrollBarStyle(&style)) << "none set yet";
        EXPECT_EQ(applet->ISetScrollBarStyle(nullptr), palwin::kFailed);
        palCScrollManager defaults;
        style = defaults.Style();
        style.kind = 5;
        style.colours[2][kBorder] = 0x123456;
        EXPECT_EQ(applet->ISetScrollBarStyle(&style), palwin::kOk);
        style.kind = 9;
        PAL_SCROLLBAR_STYLE back{};
        ASSERT_TRUE(applet->GetScrollBarStyle(&back));
        EXPECT_EQ(back.kind, 5) << "a copy, not the caller's record";
        EXPECT_EQ(back.colours[2][kBorder], 0x123456u);
        EXPECT_EQ(back.colours[0][kThumb], 0xFFB27Bu);

        int32_t limit = 0;
        EXPECT_EQ(applet->IGetImageSizeLimit(&limit), palwin::kOk);
        EXPECT_EQ(limit, 0x200000);
        applet->ISetImageSizeLimit(-5);
        applet->IGetImageSizeLimit(&limit);
        EXPECT_EQ(limit, 0);
        EXPECT_EQ(applet->IGetImageSizeLimit(nullptr), palwin::kFailed);

        int marker = 0;
        void* fn = nullptr;
        void* d1 = nullptr;
        void* d2 = nullptr;
        EXPECT_EQ(applet->IRegOwnerDrawControl(4130, 1, &marker, nullptr, nullptr), palwin::kFailed) << "switched off";
        applet->ITurnOnOwnerDrawControl(1);
        EXPECT_EQ(applet->IRegOwnerDrawControl(4130, 1, &marker, &marker, nullptr), palwin::kOk);
        EXPECT_TRUE(applet->GetOwnerDrawInfo(4130, 1, &fn, &d1, &d2));
        EXPECT_EQ(fn, &marker);
        EXPECT_FALSE(applet->GetOwnerDrawInfo(4130, 2, &fn, &d1, &d2)) << "both keys must match";
        applet->ITurnOnOwnerDrawControl(0);
        EXPECT_FALSE(applet->GetOwnerDrawInfo(4130, 1, &fn, &d1, &d2));
        EXPECT_EQ(fn, nullptr) << "off: the outputs are cleared";
    });
}

// The scroll-bar style's layout answers by kind and alignment.
TEST_F(WindowRouting, ScrollBarStylesSayWhichBarsAreSmall)
{
    struct Case {
        int32_t kind, horizontal, vertical;
        bool smallV, smallH;
        int directionV, directionH;
    };
    const Case cases[] = {
        {0, 0, 0, true, true, 3, 1},   {2, 1, 1, true, true, 3, 1},  {3, 0, 0, false, true, 0, 2},
        {4, 1, 0, false, false, 0, 0}, {5, 2, 2, false, true, 0, 1}, {6, 0, 1, false, false, 0, 2},
    };
    for (const Case& c : cases) {
        PAL_SCROLLBAR_STYLE style = palCScrollManager().Style();
        style.kind = c.kind;
        style.horizontalAlign = c.horizontal;
        style.verticalAlign = c.vertical;
        const palCScrollManager manager(style);
        int direction = -1;
        EXPECT_EQ(manager.IsSmallVScroll(&direction), c.smallV) << c.kind;
        EXPECT_EQ(direction, c.directionV) << c.kind;
        EXPECT_EQ(manager.IsSmallHScroll(&direction), c.smallH) << c.kind;
        EXPECT_EQ(direction, c.directionH) << c.kind;
        EXPECT_EQ(manager.Colour(kThumb, 0, 0), 0xFFB27Bu);
    }
    PAL_SCROLLBAR_STYLE style = palCScrollManager().Style();
    style.colours[1][kArrow] = 1;
    style.colours[2][kArrow] = 2;
    const palCScrollManager manager(style);
    EXPECT_EQ(manager.Colour(kArrow, 0, 0), 0u);
    EXPECT_EQ(manager.Colour(kArrow, 1, 0), 1u);
    EXPECT_EQ(manager.Colour(kArrow, 1, 1), 2u) << "the second state's set wins";
}

}  // namespace

namespace {

// The root document window is the outermost window that can take the focus whose text begins
// with the document text; none while no such window can take it.
TEST_F(WindowRouting, TheRootDocumentWindowIsTheOutermostDocumentThatCanTakeTheFocus)
{
    OnDevice([&] {
        Up();
        const auto titled = [](palCWindow* w, const char* text) {
            std::string copy = text;
            w->SetWindowText(copy.data());
            return w;
        };
        EXPECT_EQ(applet->GetRootDocumentWindow(), nullptr) << "no window at all";
        palCWindow* frame = titled(Make("frame", {0, 0, 199, 199}), "QuorlinFrame");
        palCWindow* hidden = titled(Make("hidden", {0, 0, 99, 99}, 0, frame, false), "QuorlinDocumentHidden");
        palCWindow* disabled = titled(Make("disabled", {0, 0, 99, 99}, 0, frame), "QuorlinDocument");
        disabled->EnableWindow(0);
        palCWindow* holder = Make("holder", {0, 0, 99, 99}, palwin::kStyleDisabled, frame);
        titled(Make("underDisabled", {0, 0, 49, 49}, 0, holder), "QuorlinDocument");
        titled(Make("short", {0, 0, 99, 99}, 0, frame), "QuorlinDocumen");
        EXPECT_EQ(applet->GetRootDocumentWindow(), nullptr)
            << "hidden, disabled, under a disabled parent, or a text one short of the prefix";

        palCWindow* document = titled(Make("document", {0, 0, 199, 199}, 0, frame), "QuorlinDocument:1");
        titled(Make("inner", {0, 0, 99, 99}, 0, document), "QuorlinDocument:2");
        palCWindow* popup = titled(Make("popup", {0, 0, 99, 99}, palwin::kStylePopup, root), "QuorlinDocument:3");
        EXPECT_EQ(applet->GetRootDocumentWindow(), document) << "the outermost, normal children before popups";
        hidden->ShowWindow(1, 0);
        EXPECT_EQ(applet->GetRootDocumentWindow(), document) << "a window shown later stands after it";
        document->EnableWindow(0);
        EXPECT_EQ(applet->GetRootDocumentWindow(), hidden) << "the disabled document and what it holds drop out";
        hidden->ShowWindow(0, 0);
        EXPECT_EQ(applet->GetRootDocumentWindow(), popup) << "popups after every normal child";
        popup->DestroyWindow();
        EXPECT_EQ(applet->GetRootDocumentWindow(), nullptr) << "the last one gone";
    });
}

// The applet hands out the window under a point with a reference; the virtual mouse sees only
// windows marked for it; with nothing there the root is the answer.
TEST_F(WindowRouting, TheWindowUnderAPointIsHandedOutCounted)
{
    OnDevice([&] {
        Up();
        palCWindow* plain = Make("plain", {0, 0, 99, 99});
        palCWindow* marked = Make("marked", {10, 10, 49, 49}, palwin::kStyleVirtualMouse, plain);
        efIWindow* found = nullptr;
        EXPECT_EQ(applet->IGetWindowFromPoint(nullptr, 20, 20), palwin::kBadArgument);
        ASSERT_EQ(applet->IGetWindowFromPoint(&found, 60, 60), palwin::kOk);
        EXPECT_EQ(found, static_cast<efIWindow*>(plain));
        EXPECT_EQ(plain->RefCount(), 2);
        found->Release();
        ASSERT_EQ(applet->IGetWindowFromPointVM(&found, 60, 60), palwin::kOk);
        EXPECT_EQ(found, static_cast<efIWindow*>(root)) << "plain is not marked for the virtual mouse";
        found->Release();
        ASSERT_EQ(applet->IGetWindowFromPointVM(&found, 20, 20), palwin::kOk);
        EXPECT_EQ(found, static_cast<efIWindow*>(marked));
        found->Release();
        ASSERT_EQ(applet->IGetWindowFromPoint(&found, 230, 300), palwin::kOk);
        EXPECT_EQ(found, static_cast<efIWindow*>(root));
        found->Release();
    });
}

}  // namespace

namespace {

// A focused child that only the focus holds goes while its parent is destroyed: hiding it
// drops the applet's reference, which must not end it in the middle of its own destruction.
TEST_F(WindowRouting, AFocusedChildHeldOnlyByTheFocusIsDestroyedWhole)
{
    OnDevice([&] {
        Up();
        auto* parent = new palCWindow;
        parent->AddRef();
        tq_tagRECT outer{10, 10, 109, 109};
        ASSERT_EQ(parent->CreateWindow(0, &outer, root, 0), palwin::kOk);
        parent->ShowWindow(1, 0);
        auto* child = new palCWindow;
        child->AddRef();
        tq_tagRECT inner{5, 5, 49, 49};
        ASSERT_EQ(child->CreateWindow(0, &inner, parent, 0), palwin::kOk);
        child->ShowWindow(1, 0);
        child->SetFocus();
        ASSERT_EQ(applet->FocusWindow(), child);
        child->Release();
        parent->Release();
        EXPECT_NE(applet->FocusWindow(), child);
    });
}

}  // namespace
