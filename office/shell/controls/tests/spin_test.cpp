// Spin boxes: steps that wrap at both ends, the keys and what the owner hears, the touch
// areas of the arrows, and the pressed arrow's 400 ms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/palCSpinCtrl.h"
#include "control_screen.h"
#include "control_fixture.h"

namespace {

class Spin : public ControlTest {
protected:
    // A 100 by 30 spin box at (20, 20) with the items "a", "b", "c".
    palCSpinCtrl* MakeSpin(int32_t style = 0, bool items = true)
    {
        Up();
        pal::RegisterClasses();
        controls::RegisterClasses();
        auto* spin = static_cast<palCSpinCtrl*>(
            static_cast<efISpinCtrl*>(palCClassFactory::CreateInstance(palCSpinCtrl::kClassId)));
        spin->AddRef();
        windows.push_back(spin);
        names.push_back("spin");
        tq_tagRECT rect{20, 20, 119, 49};
        EXPECT_EQ(spin->CreateControl(&rect, root, 1), palwin::kOk);
        spin->ShowWindow(1, 0);
        spin->SetStyle(style);
        for (const char* item : {"a", "b", "c"}) {
            if (items) {
                EXPECT_EQ(spin->AddUnicodeItem(W(std::u16string(1, item[0])), 0), palctl::kOk);
            }
        }
        heard.clear();
        spin->RegisterNotify(&Listen);
        return spin;
    }

    struct Heard {
        uint32_t code;
        uint32_t first;
    };
    static inline std::vector<Heard> heard;
    static unsigned int Listen(PAL_WINDOW_EVENT* event, long)
    {
        heard.push_back({event->type, event->param1});
        return palctl::kOk;
    }
};

TEST_F(Spin, StepsWrapAtBothEnds)
{
    OnDevice([&] {
        palCSpinCtrl* spin = MakeSpin();
        EXPECT_EQ(spin->FocusedIndex(), 0) << "the first item is shown and selected";
        int selected = -1;
        spin->GetSelectedItem(&selected);
        EXPECT_EQ(selected, 0);
        const struct {
            bool up;
            int answer, shown;
        } steps[] = {{false, 1, 1}, {false, 1, 2}, {false, 0, 0}, {true, 0, 2}, {true, 1, 1}};
        for (const auto& s : steps) {
            EXPECT_EQ(s.up ? spin->StepUp() : spin->StepDown(), s.answer);
            EXPECT_EQ(spin->FocusedIndex(), s.shown);
        }
        EXPECT_TRUE(heard.empty()) << "steps alone tell nobody";
    });
}

TEST_F(Spin, OkSelectsTheShownItemAndClearShowsTheSelectedAgain)
{
    OnDevice([&] {
        palCSpinCtrl* spin = MakeSpin();
        EXPECT_EQ(Key(spin, kVKeyDown), palctl::kKeyUsed);
        EXPECT_EQ(Key(spin, kVKeyRight), palctl::kKeyUsed);
        EXPECT_EQ(spin->FocusedIndex(), 2);
        EXPECT_EQ(Key(spin, kVKeyOk), palctl::kKeyUsed);
        int selected = -1;
        spin->GetSelectedItem(&selected);
        EXPECT_EQ(selected, 2);
        Key(spin, kVKeyUp);
        Key(spin, kVKeyLeft);
        EXPECT_EQ(spin->FocusedIndex(), 0);
        Key(spin, kVKeyClear);
        EXPECT_EQ(spin->FocusedIndex(), 2);
        EXPECT_EQ(Key(spin, 5), palctl::kKeyUsed);
        ASSERT_EQ(heard.size(), 2u);
        EXPECT_EQ(heard[0].code, palCSpinCtrl::kSelectedCode);
        EXPECT_EQ(heard[0].first, 2u);
        EXPECT_EQ(heard[1].code, palCSpinCtrl::kRefocusedCode);
        // A key bound to action 1 is the OK key.
        spin->SetSoftKeyAction(kKeyAction1, static_cast<ESDK_VKEY>(9));
        Key(spin, kVKeyDown);
        Key(spin, 9);
        ASSERT_EQ(heard.size(), 3u);
        EXPECT_EQ(heard[2].first, 0u);
    });
}

TEST_F(Spin, TouchStepsOnlyInTheArrowsAreas)
{
    const struct {
        int32_t style;
        int x, y;
        int shown;  // after one touch from item 0
    } rows[] = {
        {0, 99, 2, 2},   // the right 14 pixels of the upper half: up, wrapping
        {0, 86, 13, 2},  //
        {0, 85, 2, 0},   // just left of them: nothing
        {0, 99, 14, 1},  // from the middle line down: down
        {2, 99, 20, 1},
        {kSpinHorizontal, 0, 10, 2},   // the left 28 pixels: left
        {kSpinHorizontal, 27, 10, 2},  //
        {kSpinHorizontal, 28, 10, 0},  //
        {kSpinHorizontal, 72, 10, 1},  // the right 28 pixels: right
        {kSpinHorizontal, 71, 10, 0},
        {kSpinHorizontal | kSpinShortMarker, 99, 2, 0},  // any other style word: no touch steps
        {kSpinCutWithMarker, 99, 2, 0},
    };
    for (const auto& row : rows) {
        OnDevice([&] {
            palCSpinCtrl* spin = MakeSpin(row.style);
            EXPECT_EQ(spin->OnLButtonUp(row.x, row.y, 0), palctl::kPointerNotUsed);
            EXPECT_EQ(spin->FocusedIndex(), row.shown)
                << std::hex << row.style << std::dec << " " << row.x << "," << row.y;
            Down();
        });
    }
}

TEST_F(Spin, APressedArrowIsInvertedForItsFourHundredMilliseconds)
{
    palCSpinCtrl* spin = nullptr;
    uint32_t inverted = 0;
    OnDevice([&] {
        spin = MakeSpin();
        PaintAll();
        inverted = ~spin->Colours().arrow & 0xFFFFFF;
        EXPECT_EQ(CountOnScreen(inverted, {20, 20, 119, 49}), 0);
        spin->StepUp();
        EXPECT_EQ(spin->PressedArrow(), palCSpinCtrl::kUp);
        // The up arrow: above the middle line, right of the separator.
        EXPECT_GT(CountOnScreen(inverted, {20 + 100 - 2 * spin->ArrowSize(), 20, 119, 20 + 14}), 0);
        EXPECT_EQ(CountOnScreen(inverted, {20, 20 + 15, 119, 49}), 0) << "the down arrow keeps its colour";
    });
    Ticks(200);
    host.Call([&] {
        spin->StepDown();  // does not start the press again
        EXPECT_EQ(spin->PressedArrow(), palCSpinCtrl::kDown);
    });
    Ticks(220);
    host.Call([&] {
        EXPECT_EQ(spin->PressedArrow(), palCSpinCtrl::kNoArrow);
        EXPECT_FALSE(spin->HasPressTimer());
        EXPECT_EQ(CountOnScreen(inverted, {20, 20, 119, 49}), 0);
    });
}

TEST_F(Spin, AnEmptyBoxTakesNoStepAndRefusesBadItems)
{
    OnDevice([&] {
        palCSpinCtrl* spin = MakeSpin(0, false);
        EXPECT_EQ(spin->StepDown(), 0);
        EXPECT_EQ(spin->PressedArrow(), palCSpinCtrl::kNoArrow);
        EXPECT_EQ(spin->FocusedIndex(), -1);
        EXPECT_EQ(spin->AddUnicodeItem(tqWString(), 0), palctl::kBadArgument);
        EXPECT_EQ(spin->AddUnicodeItem(W(u"x"), -1), palctl::kBadArgument);
        EXPECT_EQ(spin->AddItem(nullptr, 0), palctl::kBadArgument);
        EXPECT_EQ(spin->RemoveItemAt(-1), palctl::kBadArgument);
        EXPECT_EQ(spin->RemoveItemAt(0), palctl::kNotSupported);
        EXPECT_EQ(spin->SetSelectedItem(0), palctl::kBadArgument);
        EXPECT_EQ(spin->GetControlSize(0, nullptr), palctl::kBadArgument);
        spin->AddItem("one", 1);
        spin->AddItem("two", 2);
        // Items taken out leave the indices, which then show nothing and step nowhere.
        spin->SetSelectedItem(1);
        spin->RemoveItemAt(1);
        EXPECT_EQ(spin->StepDown(), 0);
        EXPECT_EQ(spin->FocusedIndex(), 1);
        tq_tagSIZE size{};
        EXPECT_EQ(spin->GetControlSize(3, &size), palctl::kOk);
        EXPECT_GE(spin->ArrowSize(), 6);
        EXPECT_EQ(size.cx, spin->GetTextSize(3).cx + (spin->ArrowSize() + 2) * 2) << "the text and both arrows";
        EXPECT_GT(spin->GetTextSize(3).cx, 0) << "three letters A measured";
    });
}

}  // namespace
