// Check boxes and radio buttons: what the OK key, clicks and focus do to them, what their
// owners hear, radio groups, and the marks they paint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/palCCheckBox.h"
#include "controls/palCRadioButton.h"
#include "control_screen.h"
#include "control_fixture.h"

namespace {

using palctl::kChecked;
using palctl::kUnchecked;

class BoxControls : public ControlTest {
protected:
    struct Heard {
        uint32_t code;
        palCControl* control;
        long user;
    };
    static inline std::vector<Heard> heard;
    static unsigned int Listen(PAL_WINDOW_EVENT* event, long user)
    {
        heard.push_back({event->type, palCControl::FromHandle(event->param1), user});
        return palctl::kOk;
    }

    void SetUpControls()
    {
        UpControls();
        heard.clear();
        panel = Make("panel", {10, 10, 229, 229});
    }

    palCCheckBox* MakeCheckBox(tq_tagRECT rect)
    {
        auto* box = MakeControl<palCCheckBox>("box");
        EXPECT_EQ(box->CreateControl(&rect, panel, LastData()), palwin::kOk);
        box->ShowWindow(1, 0);
        return box;
    }

    palCRadioButton* MakeRadio(uint16_t group, tq_tagRECT rect)
    {
        auto* radio = MakeControl<palCRadioButton>("radio");
        EXPECT_EQ(radio->CreateControl(group, &rect, panel, LastData()), palwin::kOk);
        radio->ShowWindow(1, 0);
        return radio;
    }

    tqResult Click(palCWindow* w, uint32_t flags)
    {
        PAL_WINDOW_EVENT click{palwin::kClick, 0, flags, palwin::PackPoint(2, 2)};
        return applet->IPostEvent(w, &click);
    }

    palCWindow* panel = nullptr;
};

TEST_F(BoxControls, ACheckBoxTogglesOnOkAndClicksAndTellsEachChange)
{
    OnDevice([&] {
        SetUpControls();
        palCCheckBox* box = MakeCheckBox({10, 10, 39, 39});
        box->RegisterNotify(&Listen);
        EXPECT_EQ(box->CheckState(), kUnchecked);
        EXPECT_EQ(Key(box, kVKeyOk), palctl::kKeyUsed);
        EXPECT_EQ(box->CheckState(), kChecked);
        EXPECT_EQ(Click(box, 0), palctl::kPointerNotUsed);
        EXPECT_EQ(box->CheckState(), kUnchecked);
        EXPECT_EQ(Key(box, kVKeyOk), palctl::kKeyUsed);
        EXPECT_EQ(box->CheckState(), kChecked);
        EXPECT_EQ(Key(box, 5), palctl::kKeyUsed) << "every key is the box's";
        EXPECT_EQ(box->CheckState(), kChecked);
        ASSERT_EQ(heard.size(), 3u);
        for (const Heard& h : heard) {
            EXPECT_EQ(h.code, palCCheckBox::kNotifyCode);
            EXPECT_EQ(h.control, box) << "the first parameter names the box";
            EXPECT_EQ(h.user, 2) << "the box's creation data";
        }
        // Without a handler the parent hears it, posted.
        box->RegisterNotify(nullptr);
        seen.clear();
        box->ChangeStatus();
        ASSERT_EQ(Codes(palCCheckBox::kNotifyCode), std::vector<std::string>{"panel 17408"});
        EXPECT_EQ(palCControl::FromHandle(seen.back().param1), box);

        // Setting the state says nothing; the same state changes nothing.
        heard.clear();
        box->RegisterNotify(&Listen);
        box->SetCheckState(kChecked);
        int32_t state = 0;
        EXPECT_EQ(box->GetCheckState(&state), palctl::kOk);
        EXPECT_EQ(state, kChecked);
        EXPECT_EQ(box->GetCheckState(nullptr), palctl::kBadArgument);
        EXPECT_TRUE(heard.empty());
    });
}

TEST_F(BoxControls, ResetLeavesADisabledCheckBoxAsItIs)
{
    OnDevice([&] {
        SetUpControls();
        palCCheckBox* enabled = MakeCheckBox({10, 10, 39, 39});
        palCCheckBox* disabled = MakeCheckBox({50, 10, 79, 39});
        palCRadioButton* radio = MakeRadio(0, {90, 10, 119, 39});
        enabled->SetCheckState(kChecked);
        disabled->SetCheckState(kChecked);
        radio->SetCheckState(kChecked);
        disabled->EnableWindow(0);
        radio->EnableWindow(0);
        for (palCControl* c : std::vector<palCControl*>{enabled, disabled, radio}) {
            c->RegisterNotifyHandler(&Listen);
        }
        enabled->ResetState();
        disabled->ResetState();
        radio->ResetState();
        EXPECT_EQ(enabled->CheckState(), kUnchecked);
        EXPECT_EQ(disabled->CheckState(), kChecked);
        EXPECT_EQ(radio->CheckState(), kUnchecked) << "a radio button always resets";
        EXPECT_TRUE(heard.empty());
    });
}

TEST_F(BoxControls, ARadioButtonUnchecksOnlyItsOwnGroup)
{
    OnDevice([&] {
        SetUpControls();
        palCRadioButton* a = MakeRadio(3, {10, 10, 39, 39});
        palCRadioButton* b = MakeRadio(3, {50, 10, 79, 39});
        palCRadioButton* other = MakeRadio(4, {90, 10, 119, 39});
        palCRadioButton* loose = MakeRadio(0, {130, 10, 159, 39});
        palCRadioButton* looseToo = MakeRadio(0, {170, 10, 199, 39});
        for (palCRadioButton* r : {b, other, loose, looseToo}) {
            r->SetCheckState(kChecked);
        }
        a->RegisterNotify(&Listen);
        EXPECT_EQ(Key(a, kVKeyOk), palctl::kKeyUsed);
        EXPECT_EQ(a->CheckState(), kChecked);
        EXPECT_EQ(b->CheckState(), kUnchecked);
        EXPECT_EQ(other->CheckState(), kChecked);
        EXPECT_EQ(loose->CheckState(), kChecked);
        ASSERT_EQ(heard.size(), 1u);
        EXPECT_EQ(heard[0].control, a);
        // Group 0 unchecks nobody; a checked button stays checked.
        loose->ChangeStatus();
        EXPECT_EQ(looseToo->CheckState(), kChecked);
        EXPECT_EQ(loose->CheckState(), kChecked);
        // Other keys are not the button's; a click checks only with its flag.
        EXPECT_EQ(Key(b, 5), palctl::kOk);
        EXPECT_EQ(Click(b, 0), palctl::kNotSupported);
        EXPECT_EQ(b->CheckState(), kUnchecked);
        EXPECT_EQ(Click(b, palCRadioButton::kClickChecks), palctl::kPointerNotUsed);
        EXPECT_EQ(b->CheckState(), kChecked);
        EXPECT_EQ(a->CheckState(), kUnchecked);
        // Focus checks it too.
        a->SetFocus();
        EXPECT_EQ(a->CheckState(), kChecked);
        EXPECT_EQ(b->CheckState(), kUnchecked);
        // Without a handler nobody hears: never the parent.
        seen.clear();
        b->ChangeStatus();
        EXPECT_TRUE(Codes(palCRadioButton::kNotifyCode).empty());
    });
}

TEST_F(BoxControls, MarksAreSquaresOfTheFontOrTheHeightAndOwnersMaySizeThem)
{
    OnDevice([&] {
        SetUpControls();
        palCCheckBox* tall = MakeCheckBox({0, 0, 29, 29});   // 30 high: 20 wide box
        palCCheckBox* flat = MakeCheckBox({0, 40, 29, 45});  // 6 high: the font's 11
        palCRadioButton* radio = MakeRadio(0, {0, 50, 29, 79});
        tq_tagSIZE size{};
        EXPECT_EQ(tall->GetControlSize(&size), palctl::kOk);
        EXPECT_EQ(size.cx, 20);
        EXPECT_EQ(size.cy, 20);
        flat->GetControlSize(&size);
        EXPECT_EQ(size.cx, 11);
        radio->GetControlSize(&size);
        EXPECT_EQ(size.cx, 15);
        EXPECT_EQ(tall->GetControlSize(nullptr), palctl::kBadArgument);
    });
}

TEST_F(BoxControls, TheTickAndTheDotShowOnlyWhileChecked)
{
    OnDevice([&] {
        SetUpControls();
        palCCheckBox* box = MakeCheckBox({10, 10, 39, 39});
        palCRadioButton* radio = MakeRadio(0, {50, 10, 89, 49});
        PAL_CHECKBOX_SKIN boxSkin{};
        ASSERT_EQ(box->IGetSkin(&boxSkin), palctl::kOk);
        EXPECT_EQ(boxSkin.colors[1], 0xC65900u) << "the default skin";
        // Colours no frame or fill uses, so that only the marks show them.
        boxSkin.colors[1] = 0x0000FF;
        boxSkin.colors[2] = 0x00FF00;
        box->SetSkin(&boxSkin);
        PAL_RADIOBUTTON_SKIN radioSkin{};
        radio->IGetSkin(&radioSkin);
        radioSkin.colors[1] = 0xFF00FF;
        radio->SetSkin(&radioSkin);
        const tq_tagRECT boxOnScreen{20, 20, 49, 49};
        const tq_tagRECT radioOnScreen{60, 20, 99, 59};
        PaintAll();
        EXPECT_EQ(CountOnScreen(0x0000FF, boxOnScreen) + CountOnScreen(0x00FF00, boxOnScreen), 0);
        EXPECT_EQ(CountOnScreen(0xFF00FF, radioOnScreen), 0);
        box->SetCheckState(kChecked);
        radio->SetCheckState(kChecked);
        // Both tick colours, inside the 20-pixel box centred in the control.
        const tq_tagRECT insideBox{25, 25, 44, 44};
        EXPECT_GT(CountOnScreen(0x0000FF, insideBox), 0);
        EXPECT_GT(CountOnScreen(0x00FF00, insideBox), 0);
        EXPECT_EQ(CountOnScreen(0x0000FF, boxOnScreen), CountOnScreen(0x0000FF, insideBox));
        // The dot: inside the middle third of the 20-pixel mark.
        const int dot = CountOnScreen(0xFF00FF, radioOnScreen);
        EXPECT_GT(dot, 0);
        EXPECT_EQ(CountOnScreen(0xFF00FF, {60 + 16, 20 + 16, 60 + 23, 20 + 23}), dot);
        box->SetCheckState(kUnchecked);
        EXPECT_EQ(CountOnScreen(0x0000FF, boxOnScreen), 0);
    });
}

}  // namespace
