// Static text: where its text sits, when it slides and how far, its colours, and what it
// gives back; sliding rich text.
#include <gtest/gtest.h>

#include <string>

#include "controls/control_text.h"
#include "controls/palCRichText.h"
#include "controls/palCStatic.h"
#include "control_screen.h"
#include "control_fixture.h"

namespace {

class StaticText : public ControlTest {
protected:
    palCStatic* MakeStatic(tq_tagRECT rect, const std::u16string& text)
    {
        auto* label = static_cast<palCStatic*>(
            static_cast<efIStaticCtrl*>(palCClassFactory::CreateInstance(palCStatic::kClassId)));
        label->AddRef();
        windows.push_back(label);
        names.push_back("label" + std::to_string(windows.size()));
        EXPECT_EQ(label->CreateUnicodeControl(&rect, root, static_cast<long>(windows.size()), W(text)), palwin::kOk);
        label->ShowWindow(1, 0);
        return label;
    }
};

TEST_F(StaticText, TheTextSitsWhereItsStyleSays)
{
    OnDevice([&] {
        UpControls();
        palCStatic* label = MakeStatic({10, 10, 109, 49}, u"Label");  // 100 by 40
        const tq_tagSIZE text = label->TextSize();
        ASSERT_GT(text.cx, 0);
        ASSERT_GT(text.cy, 0);
        const struct {
            int32_t style;
            int32_t x, y;
        } cases[] = {
            {kStaticLeft | kStaticTop, 0, 0},
            {kStaticRight | kStaticBottom, 99 - text.cx, 39 - text.cy},
            {kStaticCentre | kStaticMiddle, (100 - text.cx) / 2, (39 - text.cy) / 2},
            {kStaticRight | kStaticCentre | kStaticMiddle | kStaticBottom, (100 - text.cx) / 2, 39 - text.cy},
            {kStaticLeft | kStaticRight | kStaticTop | kStaticBottom, 0, 0},
        };
        for (const auto& k : cases) {
            label->SetStyle(k.style);
            EXPECT_EQ(label->DrawPoint().x, k.x) << std::hex << k.style;
            EXPECT_EQ(label->DrawPoint().y, k.y) << std::hex << k.style;
        }
        // No alignment bit keeps the place; a new text keeps it until the size changes.
        label->SetStyle(0);
        EXPECT_EQ(label->DrawPoint().x, 0);
        label->SetStyle(kStaticRight);
        const int32_t before = label->DrawPoint().x;
        label->SetUnicodeText(W(u"A much longer label"));
        EXPECT_EQ(label->DrawPoint().x, before);
        label->MoveWindow(10, 10, 100, 40, 0);
        label->OnSize(nullptr);
        EXPECT_EQ(label->DrawPoint().x, 99 - label->TextSize().cx);
    });
}

TEST_F(StaticText, AWideTextSlidesAcrossTheControlAndANarrowOneStays)
{
    OnDevice([&] {
        UpControls();
        palCStatic* wide = MakeStatic({0, 0, 99, 29}, u"A text far too long for a label of a hundred pixels");
        palCStatic* narrow = MakeStatic({0, 40, 99, 69}, u"Hi");
        ASSERT_GT(wide->TextSize().cx, 100);
        ASSERT_LT(narrow->TextSize().cx, 100);
        wide->SetStyle(kStaticSlideWhenWide);
        narrow->SetStyle(kStaticSlideWhenWide);
        int32_t style = 0;
        wide->GetStyle(&style);
        EXPECT_EQ(style, kStaticSlideWhenWide | kStaticSlide);
        EXPECT_TRUE(wide->IsSliding());
        EXPECT_EQ(wide->SlideExtent(), wide->TextSize().cx + 10) << "the text and a tenth of the width";
        EXPECT_EQ(wide->SlideOffsets().x, 0);
        EXPECT_EQ(wide->SlideOffsets().y, wide->SlideExtent());
        EXPECT_FALSE(narrow->IsSliding());
        // Slide alone moves any text.
        narrow->SetStyle(kStaticSlide);
        EXPECT_TRUE(narrow->IsSliding());
        EXPECT_EQ(narrow->SlideExtent(), 110);
        narrow->ShowWindow(0, 0);
        EXPECT_FALSE(narrow->IsSliding()) << "hiding stops it";
    });
    // Each 200 ms both copies move left by half the width of "text:".
    for (int tick = 0; tick < 21; ++tick) {
        ASSERT_TRUE(host.Advance(10));
    }
    host.Call([&] {
        auto* wide = static_cast<palCStatic*>(windows[0]);
        const int32_t moved = -wide->SlideOffsets().x;
        EXPECT_GT(moved, 0);
        EXPECT_EQ(wide->SlideOffsets().y, wide->SlideExtent() - moved);
        int32_t count = 0;
        EXPECT_EQ(wide->IGetSlideCount(&count), palctl::kOk);
        EXPECT_EQ(count, 1);
        wide->OnDefocus();
        EXPECT_FALSE(wide->IsSliding());
    });
}

TEST_F(StaticText, ASkinAskingForTheManagersColoursTakesThemAll)
{
    OnDevice([&] {
        UpControls();
        palCStatic* label = MakeStatic({20, 20, 119, 49}, u"x");
        PAL_STATIC_SKIN managers{};
        palCSkinManager::Instance()->GetSkin(kSkinStatic, &managers);
        const PAL_STATIC_SKIN own{{0x0000FF, 0x00FF00, 0}};
        label->SetSkin(const_cast<PAL_STATIC_SKIN*>(&own));
        PaintAll();
        EXPECT_EQ(ScreenPixel(118, 48), As565(0x00FF00)) << "the skin's own background";
        const PAL_STATIC_SKIN deferred{{0x0000FF, palCStatic::kSkinManagersColours, 0}};
        label->SetSkin(const_cast<PAL_STATIC_SKIN*>(&deferred));
        EXPECT_EQ(ScreenPixel(118, 48), As565(managers.colors[1]));
        PAL_STATIC_SKIN out{};
        EXPECT_EQ(label->GetSkin(&out), palctl::kOk);
        EXPECT_EQ(out.colors[1], palCStatic::kSkinManagersColours);
        EXPECT_EQ(label->GetSkin(nullptr), palctl::kBadArgument);
    });
}

TEST_F(StaticText, TextSizeAndPaddingComeBackAsKept)
{
    OnDevice([&] {
        UpControls();
        palCStatic* label = MakeStatic({0, 0, 99, 29}, u"");
        char* text = nullptr;
        EXPECT_EQ(label->GetWindowText(0, &text), palctl::kNothingToDo);
        label->SetText("Hello");
        int length = 0;
        EXPECT_EQ(label->GetWindowTextLength(&length), palctl::kOk);
        EXPECT_EQ(length, 5);
        ASSERT_EQ(label->GetWindowText(0, &text), palctl::kOk);
        EXPECT_STREQ(text, "Hello");
        tq_tagSIZE size{};
        EXPECT_EQ(label->GetControlSizeEx("Hello", &size), palctl::kOk);
        EXPECT_EQ(size.cx, label->TextSize().cx + 1);
        EXPECT_EQ(label->GetControlSize(0, nullptr), palctl::kBadArgument);
        label->SetPadding(0, 2, 3, 4);
        EXPECT_EQ(label->Padding().left, 1);
        EXPECT_EQ(label->Padding().bottom, 4);
        EXPECT_EQ(label->SlideText(1), palctl::kOk);
    });
}

TEST_F(StaticText, RichTextSlidesByItsStepAndComesRoundAtItsLimit)
{
    OnDevice([&] {
        UpControls();
        palCStatic* owner = MakeStatic({0, 0, 99, 29}, u"");
        auto* rich = new palCRichText(owner);
        rich->SetText(W(u"slide"));
        EXPECT_TRUE(rich->Changed());
        EXPECT_FALSE(rich->SlideStart(30, 0, 4)) << "no interval";
        EXPECT_FALSE(rich->SlideStart(30, 100, 0)) << "no step";
        ASSERT_TRUE(rich->SlideStart(10, 100, 4));
        EXPECT_TRUE(rich->IsSliding());
        const struct {
            uint8_t direction;
            int32_t offsets[3];
        } cases[] = {{kSlideRightToLeft, {-4, -8, 0}}, {kSlideLeftToRight, {4, 8, 0}}, {2, {-4, -8, 0}}};
        for (const auto& k : cases) {
            rich->SlideEnd();
            ASSERT_TRUE(rich->SlideStart(10, 100, 4));
            rich->SetDirection(k.direction);
            for (int32_t expected : k.offsets) {
                rich->OnTimer();
                EXPECT_EQ(rich->SlideOffset(), expected) << int(k.direction);
            }
        }
        rich->SlideEnd();
        EXPECT_FALSE(rich->IsSliding());
        rich->OnTimer();
        EXPECT_EQ(rich->SlideOffset(), 0) << "no timer, no move";
        EXPECT_GT(rich->GetTextSize().cx, 0);
        rich->SetText(tqWString());
        EXPECT_EQ(rich->GetTextSize().cx, 0);
        delete rich;
    });
}

// The display order of a left-to-right line: right-to-left stretches turn round with their
// spaces and signs, their numbers keep their own order, their brackets are mirrored, and
// left-to-right text around them stays where it is.
TEST(VisualOrder, RightToLeftStretchesTurnRound)
{
    const struct {
        std::u16string logical;
        std::u16string visual;
    } cases[] = {
        {u"", u""},
        {u"plain text", u"plain text"},
        {u"\u05D0\u05D1\u05D2", u"\u05D2\u05D1\u05D0"},
        {u"ab \u05D0\u05D1 cd", u"ab \u05D1\u05D0 cd"},
        {u"\u05D0 123 \u05D1", u"\u05D1 123 \u05D0"},
        {u"\u05D0(\u05D1)\u05D2", u"\u05D2(\u05D1)\u05D0"},
        {u"\u05D0(\u05D1)", u"\u05D1)\u05D0)"},  // the last bracket follows the line
        {u"\u0627\u0644 x \u05D0.", u"\u0644\u0627 x \u05D0."},
        {u"12 \u05D0", u"12 \u05D0"},
    };
    for (const auto& c : cases) {
        const tqWString visual = palctl::LogicalToVisual(W(c.logical));
        EXPECT_EQ(std::u16string(visual.GetWStr(), visual.GetWStr() + visual.SizeOf()), c.visual) << &c - cases;
    }
}

}  // namespace
