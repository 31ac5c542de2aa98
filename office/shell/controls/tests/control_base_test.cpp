// The control base: soft-key bindings, view states, notifications to a handler or the
// parent, owner-draw sizing and painting, fonts and the transparent background.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/palCControl.h"
#include "pal/palCDC.h"
#include "pal/pal_classes.h"
#include "window_fixture.h"

namespace {

// A control that counts its draws and lets the test answer its owner-draw step.
class Probe final : public palCControl {
public:
    Probe() : palCControl(kSkinButton) {}
    tqResult OnBeforeDraw(palCDC* dc, tq_tagRECT* rect) override
    {
        ++before;
        return OwnerPaint(this, dc, rect);
    }
    tqResult OnDraw(palCDC* dc, tq_tagRECT*) override
    {
        drewWithContext = dc != nullptr;
        ++draws;
        return palctl::kOk;
    }
    int before = 0;
    int draws = 0;
    bool drewWithContext = false;
};

class ControlBase : public WindowTest {
protected:
    Probe* MakeProbe(const std::string& name, tq_tagRECT rect, palCWindow* parent = nullptr)
    {
        return static_cast<Probe*>(Adopt(new Probe, name, rect, 0, parent));
    }

    struct Notified {
        PAL_WINDOW_EVENT event;
        long user;
    };
    static inline std::vector<Notified> notified;
    static unsigned int Record(PAL_WINDOW_EVENT* event, long user)
    {
        notified.push_back({*event, user});
        return 0x40360123u;
    }
};

TEST_F(ControlBase, SoftKeyActionsBindTheirPositionsAndTranslateKeys)
{
    OnDevice([&] {
        Up();
        Probe* c = MakeProbe("c", {0, 0, 49, 19});
        // Defaults: 22 (action 0), 23 (action 2), 18 (action 1) already translate to themselves.
        EXPECT_EQ(c->TranslateKeyAction(22), 22);
        EXPECT_EQ(c->TranslateKeyAction(5), 5);
        c->SetSoftKeyAction(kKeyAction0, static_cast<ESDK_VKEY>(7));
        c->SetSoftKeyAction(kKeyAction1, static_cast<ESDK_VKEY>(8));
        c->SetSoftKeyAction(kKeyAction2, static_cast<ESDK_VKEY>(9));
        c->SetSoftKeyAction(static_cast<EPAL_KEY_ACTION>(3), static_cast<ESDK_VKEY>(10));  // no such action
        const struct {
            int key, translated;
        } cases[] = {{7, 22}, {8, 18}, {9, 23}, {10, 10}, {22, 22}, {18, 18}};
        for (const auto& k : cases) {
            EXPECT_EQ(c->TranslateKeyAction(k.key), k.translated) << k.key;
        }
        // The same key on two actions: position 0 is tested first, then 2, then 1.
        c->SetSoftKeyAction(kKeyAction1, static_cast<ESDK_VKEY>(7));
        EXPECT_EQ(c->TranslateKeyAction(7), 22);
        c->SetSoftKeyAction(kKeyAction2, static_cast<ESDK_VKEY>(8));
        EXPECT_EQ(c->TranslateKeyAction(8), 23);

        SOFTKEY_STATE state = -1;
        EXPECT_EQ(c->GetSoftKeyState(kSoftKeyMiddle, &state), palctl::kOk);
        EXPECT_EQ(state, 1);
        c->SetSoftKeyState(kSoftKeyRight, 42);
        EXPECT_EQ(c->GetSoftKeyState(kSoftKeyRight, &state), palctl::kOk);
        EXPECT_EQ(state, 42);
        EXPECT_EQ(c->GetSoftKeyState(kSoftKeyRight, nullptr), palctl::kNotSupported);
    });
}

TEST_F(ControlBase, ViewStatesTurnOnlyTheirOwnBit)
{
    OnDevice([&] {
        Up();
        Probe* c = MakeProbe("c", {0, 0, 49, 19});
        const struct {
            EMW_CONTROL_VIEW_STATE from;
            bool focus, on;
            EMW_CONTROL_VIEW_STATE to;
        } cases[] = {
            {kViewNormal, true, true, kViewFocused},
            {kViewActivated, true, true, kViewFocusedActivated},
            {kViewFocused, true, true, kViewFocused},
            {kViewFocusedActivated, true, false, kViewActivated},
            {kViewFocused, true, false, kViewNormal},
            {kViewActivated, true, false, kViewActivated},
            {kViewNormal, false, true, kViewActivated},
            {kViewFocused, false, true, kViewFocusedActivated},
            {kViewFocusedActivated, false, false, kViewFocused},
            {kViewActivated, false, false, kViewNormal},
            {kViewNormal, false, false, kViewNormal},
        };
        for (const auto& k : cases) {
            // Reach `from` from normal.
            c->SetFocusViewState(false);
            c->SetActivateViewState(false);
            c->SetFocusViewState(k.from == kViewFocused || k.from == kViewFocusedActivated);
            c->SetActivateViewState(k.from == kViewActivated || k.from == kViewFocusedActivated);
            ASSERT_EQ(c->ViewState(), k.from);
            if (k.focus) {
                c->SetFocusViewState(k.on);
            } else {
                c->SetActivateViewState(k.on);
            }
            EMW_CONTROL_VIEW_STATE now = kViewNormal;
            EXPECT_EQ(c->IGetViewState(&now), palctl::kOk);
            EXPECT_EQ(now, k.to) << k.from << (k.focus ? " focus " : " activate ") << k.on;
            EXPECT_EQ(c->IsFocusState(), k.to == kViewFocused || k.to == kViewFocusedActivated);
            EXPECT_EQ(c->IsActivateState(), k.to == kViewActivated || k.to == kViewFocusedActivated);
        }
        EXPECT_EQ(c->IGetViewState(nullptr), palctl::kBadArgument);
        uint8_t enabled = 0;
        EXPECT_EQ(c->IGetEnableState(&enabled), palctl::kOk);
        EXPECT_EQ(enabled, 1);
        c->ISetEnableState(0);
        c->IGetEnableState(&enabled);
        EXPECT_EQ(enabled, 0);
        EXPECT_EQ(c->IGetEnableState(nullptr), palctl::kBadArgument);
    });
}

TEST_F(ControlBase, NotificationsReachTheHandlerElseThePostedParent)
{
    OnDevice([&] {
        Up();
        // Without a handler or parent nothing is sent.
        auto* orphan = new Probe;
        orphan->AddRef();
        EXPECT_EQ(orphan->SendNotify(0x4500, 1, 2, 0), palctl::kNotSupported);
        orphan->Release();

        palCWindow* panel = Make("panel", {20, 30, 219, 229});
        Probe* c = MakeProbe("c", {10, 15, 59, 34}, panel);  // the second window: user data 2
        notified.clear();
        seen.clear();
        c->RegisterNotifyHandler(&Record);
        EXPECT_EQ(c->SendNotify(0x4400, 11, 12, 0), 0x40360123u) << "the handler's answer";
        EXPECT_EQ(c->SendNotify(0x4400, 11, 12, 77), 0x40360123u);
        ASSERT_EQ(notified.size(), 2u);
        EXPECT_EQ(notified[0].user, 2) << "user 0 gives the window's creation data";
        EXPECT_EQ(notified[1].user, 77);
        const PAL_WINDOW_EVENT& e = notified[0].event;
        EXPECT_EQ(e.type, 0x4400u);
        EXPECT_EQ(e.second, 0x4400u);
        EXPECT_EQ(e.param1, 11u);
        EXPECT_EQ(e.param2, 12u);
        EXPECT_TRUE(seen.empty()) << "nothing posted while a handler is registered";

        c->RegisterNotifyHandler(nullptr);
        seen.clear();
        c->SendNotify(0x4500, 5, 6, 0);
        // A pointer event moves by the control's left and top; a key event keeps its words.
        PAL_WINDOW_EVENT down{palwin::kPenDown, 0, 0, palwin::PackPoint(3, 4)};
        c->SendNotify2Parent(&down);
        PAL_WINDOW_EVENT key{palwin::kKeyDown, 0, 18, palwin::PackPoint(3, 4)};
        c->SendNotify2Parent(&key);
        std::vector<Seen> atPanel;
        for (const Seen& s : seen) {
            if (s.window == "panel") {
                atPanel.push_back(s);
            }
        }
        ASSERT_EQ(atPanel.size(), 3u);
        EXPECT_EQ(atPanel[0].code, 0x4500u);
        EXPECT_EQ(atPanel[0].param1, 5u);
        EXPECT_EQ(atPanel[1].code, static_cast<uint32_t>(palwin::kPenDown));
        EXPECT_EQ(palwin::PointX(atPanel[1].param2), 13);
        EXPECT_EQ(palwin::PointY(atPanel[1].param2), 19);
        EXPECT_EQ(atPanel[2].param2, palwin::PackPoint(3, 4));
    });
}

unsigned int SizeAnswer(MW_OD_SIZE_DATA* data, tq_tagRECT* rect, long user)
{
    auto* given = reinterpret_cast<tq_tagRECT*>(user);
    *rect = given[0];
    return data->count == 99 ? 0x40360100u : 0x40060101u;
}

TEST_F(ControlBase, OwnerDrawSizeCountsOnlyANonEmptyRectangle)
{
    OnDevice([&] {
        Up();
        Probe* c = MakeProbe("c", {0, 0, 49, 19});
        tq_tagRECT answer[1] = {{0, 0, 0, 0}};
        c->ISetODSizeHandler(&SizeAnswer, reinterpret_cast<long>(answer));
        tq_tagSIZE size{-1, -1};
        EXPECT_EQ(c->ODControlSize(c, &size, 3, nullptr, 0, 'A', 0), 0) << "an all-zero rectangle";
        EXPECT_EQ(size.cx, -1);
        answer[0] = {2, 3, 11, 7};
        EXPECT_EQ(c->ODControlSize(c, &size, 3, nullptr, 0, 'A', 0), 1);
        EXPECT_EQ(size.cx, 10);
        EXPECT_EQ(size.cy, 5);
        size = {-1, -1};
        EXPECT_EQ(c->ODControlSize(c, &size, 99, nullptr, 0, 'A', 0), 0) << "a carry-on answer";
        EXPECT_EQ(size.cx, -1);
        EXPECT_EQ(c->SendODSizeMessage(nullptr, answer), palctl::kBadArgument);
        c->ISetODSizeHandler(nullptr, 0);
        MW_OD_SIZE_DATA data{};
        EXPECT_EQ(c->SendODSizeMessage(&data, answer), palctl::kNothingToDo);
        EXPECT_EQ(c->ODControlSize(c, &size, 3, nullptr, 0, 'A', 0), 0);
        EXPECT_EQ(c->SendODPaintMessage(nullptr), palctl::kBadArgument);
    });
}

unsigned int PaintAnswer(MW_OD_PAINT_DATA* data, long user)
{
    EXPECT_NE(data->dc, nullptr);
    return static_cast<unsigned int>(user);
}

TEST_F(ControlBase, AnOwnerThatPaintedSkipsTheControlsOwnDraw)
{
    OnDevice([&] {
        Up();
        Probe* c = MakeProbe("c", {0, 0, 49, 19});
        c->ISetODPaintHandler(nullptr, 0);
        PaintAll();
        const int draws = c->draws;
        EXPECT_GT(draws, 0);
        EXPECT_TRUE(c->drewWithContext);
        const struct {
            unsigned int answer;
            bool drawn;
        } cases[] = {{0x40360100u, true}, {0x00060100u, true}, {0x40360104u, false}, {0x80320100u, false}};
        for (const auto& k : cases) {
            c->ISetODPaintHandler(&PaintAnswer, static_cast<long>(k.answer));
            const int before = c->draws;
            c->UpdateControl(true);
            EXPECT_EQ(c->draws - before, k.drawn ? 1 : 0) << std::hex << k.answer;
        }
        EXPECT_EQ(c->PaintImmediately(), palctl::kNotSupported);
    });
}

TEST_F(ControlBase, FontsAndMeasuresFallBackWhereNothingIsSet)
{
    OnDevice([&] {
        Up();
        pal::RegisterClasses();
        Probe* c = MakeProbe("c", {0, 0, 49, 19});
        long value = -1;
        EXPECT_EQ(c->GetFontInfo(kFontInfoSize, &value), palctl::kOk);
        EXPECT_EQ(value, 13) << "the applet sets no default size";
        c->SetFontInfo(kFontInfoSize, 20);
        c->SetFontInfo(kFontInfoStyle, 7);
        c->SetFontInfo(static_cast<EPAL_FontInfoType>(5), 99);
        EXPECT_EQ(c->GetFontInfo(kFontInfoSize, &value), palctl::kOk);
        EXPECT_EQ(value, 20);
        EXPECT_EQ(c->GetFontInfo(kFontInfoStyle, &value), palctl::kOk);
        EXPECT_EQ(value, 7);
        value = -5;
        c->GetFontInfo(static_cast<EPAL_FontInfoType>(5), &value);
        EXPECT_EQ(value, -5) << "other types leave the out word";
        EXPECT_EQ(c->GetFontInfo(kFontInfoSize, nullptr), palctl::kBadArgument);
        c->ResetFontSize();
        EXPECT_EQ(c->FontStyle().size, 13u);

        EXPECT_EQ(c->SetFont(static_cast<void*>(nullptr)), palctl::kBadArgument);
        palCWindow* notAFont = Make("plain", {0, 0, 9, 9});
        EXPECT_EQ(c->SetFont(static_cast<void*>(static_cast<common_IUnknown*>(notAFont))), palctl::kNotSupported);
        EXPECT_EQ(c->SetFont(static_cast<palCFont*>(nullptr)), 0);

        // No text, no letters: nothing measured.
        for (const tq_tagSIZE& s :
             {c->GetTextSize(0), c->GetTextSize(-3), c->GetTextSize(""), c->GetUnicodeTextSize(tqWString())}) {
            EXPECT_EQ(s.cx, 0);
            EXPECT_EQ(s.cy, 0);
        }
        void* control = nullptr;
        EXPECT_EQ(c->QueryInterface(palctl::kControlInterfaceId, &control), palctl::kOk);
        EXPECT_EQ(control, static_cast<efIControl*>(c));
        void* window = nullptr;
        EXPECT_EQ(c->QueryInterface(palwin::kWindowInterfaceId, &window), palwin::kOk);
        EXPECT_EQ(window, static_cast<efIWindow*>(c));
    });
}

TEST_F(ControlBase, ABackgroundColourMakesTheWindowTransparentUnlessItsStyleDid)
{
    OnDevice([&] {
        Up();
        Probe* c = MakeProbe("c", {0, 0, 49, 19});
        auto style = [c] {
            int s = 0;
            c->GetWindowStyle(&s);
            return s & palwin::kStyleTransparent;
        };
        c->SetBGColorToTransparent(0x00FFFFFF);
        EXPECT_EQ(style(), 0);
        c->SetBGColorToTransparent(palCDC::kNoBrush);
        EXPECT_NE(style(), 0);
        EXPECT_EQ(c->TransparencyOrigin(), 2);
        c->SetBGColorToTransparent(0x00123456);
        EXPECT_EQ(style(), 0);
        EXPECT_EQ(c->TransparencyOrigin(), 0);
        // Transparent by style: colours change nothing.
        c->SetWindowStyle(palwin::kStyleTransparent);
        EXPECT_EQ(c->TransparencyOrigin(), 1);
        c->SetBGColorToTransparent(0x00123456);
        EXPECT_NE(style(), 0);
        EXPECT_EQ(c->TransparencyOrigin(), 1);
    });
}

}  // namespace
