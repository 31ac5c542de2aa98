// Push buttons: the OK key's notification and the 100 ms pressed look, texts that do not
// fit, and the frames of each look.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "controls/palCButton.h"
#include "control_screen.h"
#include "control_fixture.h"

namespace {

class Buttons : public ControlTest {
protected:
    palCButton* MakeButton(tq_tagRECT rect, const std::u16string& text)
    {
        Up();
        pal::RegisterClasses();
        controls::RegisterClasses();
        auto* button = static_cast<palCButton*>(
            static_cast<efIButtonCtrl*>(palCClassFactory::CreateInstance(palCButton::kClassId)));
        button->AddRef();
        windows.push_back(button);
        names.push_back("button");
        EXPECT_EQ(button->CreateUnicodeControl(&rect, root, 1, W(text)), palwin::kOk);
        button->ShowWindow(1, 0);
        return button;
    }

    static inline int notified = 0;
    static unsigned int Count(PAL_WINDOW_EVENT* event, long)
    {
        notified += event->type == palCButton::kNotifyCode ? 1 : 0;
        return palctl::kOk;
    }
};

TEST_F(Buttons, OkNotifiesOnceAndThePressedLookLastsItsHundredMilliseconds)
{
    palCButton* button = nullptr;
    OnDevice([&] {
        button = MakeButton({10, 10, 89, 39}, u"OK");
        notified = 0;
        button->RegisterNotify(&Count);
        PAL_WINDOW_EVENT ok{palwin::kKeyDown, 0, kVKeyOk, 0};
        EXPECT_EQ(applet->IPostEvent(button, &ok), palctl::kKeyUsed);
        EXPECT_EQ(notified, 1);
        EXPECT_TRUE(button->IsPressed());
    });
    Ticks(50);
    host.Call([&] {
        EXPECT_TRUE(button->IsPressed());
        PAL_WINDOW_EVENT ok{palwin::kKeyDown, 0, kVKeyOk, 0};
        applet->IPostEvent(button, &ok);  // does not start the look again
        EXPECT_EQ(notified, 2);
        PAL_WINDOW_EVENT other{palwin::kKeyDown, 0, 5, 0};
        EXPECT_EQ(applet->IPostEvent(button, &other), palctl::kKeyUsed);
        EXPECT_EQ(notified, 2);
    });
    Ticks(70);
    host.Call([&] {
        EXPECT_FALSE(button->IsPressed()) << "100 ms after the first OK";
        EXPECT_FALSE(button->HasPressedTimer());
        uint8_t pressed = 1;
        EXPECT_EQ(button->IGetPressed(&pressed), palctl::kOk);
        EXPECT_EQ(pressed, 0);
        EXPECT_EQ(button->IGetPressed(nullptr), palctl::kBadArgument);
    });
}

TEST_F(Buttons, ATextTooWideEndsAtTheFirstLineThatLeavesRoomForItsMarker)
{
    OnDevice([&] {
        palCButton* button = MakeButton({10, 10, 69, 39}, u"A caption far wider than sixty pixels");  // 60 wide
        tq_tagSIZE whole{};
        button->GetUnicodeControlSizeEx(W(u"A caption far wider than sixty pixels"), &whole);
        ASSERT_GT(whole.cx - 5, 60);
        PaintAll();
        const tq_tagRECT plain = button->TextRect();
        EXPECT_EQ(plain.right - plain.left, whole.cx - 5) << "without a marker the whole text is laid out";
        for (int32_t style : {int32_t{kButtonMarker}, kButtonMarker | kButtonShortMarker}) {
            button->SetStyle(style);
            PaintAll();
            const tq_tagRECT cut = button->TextRect();
            EXPECT_EQ(cut.left, 0);
            EXPECT_LT(cut.right - cut.left, 60) << std::hex << style;
            EXPECT_GT(cut.right - cut.left, 0) << std::hex << style;
        }
        // The short marker leaves more room for the text.
        button->SetStyle(kButtonMarker);
        PaintAll();
        const int32_t withDots = button->TextRect().right;
        button->SetStyle(kButtonMarker | kButtonShortMarker);
        PaintAll();
        EXPECT_GE(button->TextRect().right, withDots);

        button->SetUnicodeText(tqWString());
        tqWString text = W(u"left over");
        EXPECT_EQ(button->IGetUnicodeText(&text), palctl::kOk);
        EXPECT_TRUE(text.IsEmpty());
        EXPECT_EQ(button->IGetUnicodeText(nullptr), palctl::kBadArgument);
    });
}

TEST_F(Buttons, EachLookDrawsItsOwnFrame)
{
    OnDevice([&] {
        palCButton* button = MakeButton({20, 20, 79, 49}, u"");
        PAL_BUTTON_SKIN skin{};
        ASSERT_EQ(button->IGetSkin(&skin), palctl::kOk);
        EXPECT_EQ(skin.colors[19], 0x2E2E2Eu) << "the default pressed face";
        // Colours of their own: the normal frame, the activated one, the pressed one.
        skin.colors[2] = 0x0000F8;
        skin.colors[11] = 0x00F800;
        skin.colors[20] = 0xF80000;
        button->SetSkin(&skin);
        PaintAll();
        EXPECT_EQ(ScreenPixel(21, 20), As565(0x0000F8)) << "the top line";
        EXPECT_NE(ScreenPixel(20, 20), As565(0x0000F8)) << "the corner stays out";
        EXPECT_EQ(ScreenPixel(50, 49), As565(0x0000F8)) << "the bottom line";
        button->Activate(1);
        EXPECT_EQ(ScreenPixel(20, 20), As565(0x00F800)) << "an activated frame closes its corners";
        EXPECT_EQ(ScreenPixel(79, 49), As565(0x00F800));
        EXPECT_EQ(CountOnScreen(0x0000F8, {20, 20, 79, 49}), 0);
        PAL_WINDOW_EVENT ok{palwin::kKeyDown, 0, kVKeyOk, 0};
        applet->IPostEvent(button, &ok);
        EXPECT_EQ(ScreenPixel(21, 20), As565(0xF80000)) << "pressed";
        EXPECT_NE(ScreenPixel(20, 20), As565(0xF80000));
        EXPECT_EQ(ScreenPixel(40, 35), As565(skin.colors[19])) << "the pressed face";
    });
}

}  // namespace
