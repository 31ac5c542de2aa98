// The slider on a running Orvane's form: taps and drags as kwdhost's finger makes them, the
// events its listeners hear, its range and clamps, and the bubble's room.
#include <gtest/gtest.h>

#include <memory>

#include "app_harness.h"
#include "kwdhost/golden.h"
#include "music/control/slide_ctrl.h"
#include "music/form/form_manager.h"

using Kwd::Graphics::Bitmap;
using Kwd::Graphics::Color;
using Kwd::Graphics::Rectangle;

namespace {

std::unique_ptr<Bitmap> Plain(int width, int height, Color color)
{
    Kwd::Graphics::Canvas canvas;
    canvas.Construct(Rectangle(0, 0, width, height));
    canvas.FillRectangle(color, Rectangle(0, 0, width, height));
    auto bitmap = std::make_unique<Bitmap>();
    bitmap->Construct(canvas, Rectangle(0, 0, width, height));
    return bitmap;
}

struct Pictures {
    std::unique_ptr<Bitmap> track = Plain(10, 10, Color(90, 90, 90));
    std::unique_ptr<Bitmap> fill = Plain(10, 10, Color(40, 120, 255));
    std::unique_ptr<Bitmap> buffer = Plain(10, 10, Color(160, 160, 200));
    std::unique_ptr<Bitmap> handle = Plain(30, 30, Color(250, 250, 250));
    std::unique_ptr<Bitmap> bubble = Plain(60, 30, Color(200, 60, 60));
};

struct Ear : ISlideCtrlEventListener {
    std::vector<std::string> heard;
    void Note(const char* what, int position) { heard.push_back(std::string(what) + " " + std::to_string(position)); }
    void OnSlideCtrlButtonPressed(Kwd::Ui::Controls::Panel&, int p) override { Note("pressed", p); }
    void OnSlideCtrlButtonMove(Kwd::Ui::Controls::Panel&, int) override { heard.push_back("move"); }
    void OnSlideCtrlButtonRelease(Kwd::Ui::Controls::Panel&, int p) override { Note("release", p); }
    void OnSlideCtrlBarClicked(Kwd::Ui::Controls::Panel&, int p) override { Note("bar", p); }
    void OnSlideCtrlDownIconClicked(Kwd::Ui::Controls::Panel&, int p) override { Note("down", p); }
    void OnSlideCtrlUpIconClicked(Kwd::Ui::Controls::Panel&, int p) override { Note("up", p); }
};

// Moves are counted once in a row: how many come depends on the finger's steps.
std::vector<std::string> Squeezed(const std::vector<std::string>& heard)
{
    std::vector<std::string> out;
    for (const std::string& line : heard) {
        if (out.empty() || line != "move" || out.back() != "move") {
            out.push_back(line);
        }
    }
    return out;
}

// A horizontal slider across a probe form at client y 300 (screen y 338): bar from x 10 to
// 470 at screen y 378, range 0 to 460, so a finger's x less 10 is the position.
class Slider : public testing::Test {
protected:
    void SetUp() override
    {
        app.host.RunUntilIdle();
        app.Open(22);
        app.OnApp([this] {
            pictures = std::make_unique<Pictures>();
            auto slider = std::make_unique<SlideCtrl>();
            SlideCtrl::Optional optional;
            optional.bufferingStart = optional.bufferingMiddle = optional.bufferingEnd = pictures->buffer.get();
            ASSERT_TRUE(slider->Construct(SLIDE_TYPE_HORIZONTAL, BUBBLE_TYPE_NONE, SLIDE_TEXT_TYPE_NONE,
                                          Rectangle(0, 300, 480, 80), 0, 0, *pictures->track, *pictures->track,
                                          *pictures->track, *pictures->fill, *pictures->fill, *pictures->fill,
                                          *pictures->handle, optional));
            auto* form = dynamic_cast<BaseForm*>(FormManager::ms_this->m_pFrame->GetCurrentForm());
            ASSERT_FALSE(IsFailed(form->AddControl(*slider)));
            control = slider.release();
            control->SetRange(0, 460);
            control->AddListener(ear);
        });
        ASSERT_NE(control, nullptr);
    }
    void TearDown() override
    {
        app.OnApp([this] { control->RemoveListener(ear); });
    }
    int Position()
    {
        int at = -1;
        app.OnApp([&] { at = control->GetPos(); });
        return at;
    }

    AppHarness app;
    std::unique_ptr<Pictures> pictures;
    SlideCtrl* control = nullptr;
    Ear ear;
};

}  // namespace

TEST_F(Slider, ABarTapPressesAndClicksAtTheTappedPosition)
{
    ASSERT_TRUE(app.host.Tap(240, 378));
    EXPECT_EQ(ear.heard, (std::vector<std::string>{"pressed 230", "release 230", "bar 230"}));
    EXPECT_EQ(Position(), 230);
    // A finger that leaves the bar's touch area lets go of the bar: only the release is told.
    ear.heard.clear();
    ASSERT_TRUE(app.host.Drag(100, 378, 100, 600));
    EXPECT_EQ(Squeezed(ear.heard), (std::vector<std::string>{"pressed 90", "release 90"}));
}

TEST_F(Slider, DraggingTheHandlePastTheEndHoldsItAtTheRangesEnd)
{
    app.OnApp([this] { control->SetPos(100); });
    EXPECT_TRUE(ear.heard.empty());  // SetPos tells nobody
    ASSERT_TRUE(app.host.Drag(110, 378, 479, 378));
    EXPECT_EQ(Squeezed(ear.heard), (std::vector<std::string>{"pressed 100", "move", "release 460"}));
    EXPECT_EQ(Position(), 460);
    ear.heard.clear();
    ASSERT_TRUE(app.host.Drag(470, 378, 0, 378));
    EXPECT_EQ(Squeezed(ear.heard), (std::vector<std::string>{"pressed 460", "move", "release 0"}));
}

TEST_F(Slider, RangeClampsAndTheBufferedBar)
{
    app.OnApp([this] {
        control->SetPos(1000);
        EXPECT_EQ(control->GetPos(), 460);
        control->SetPos(-5);
        EXPECT_EQ(control->GetPos(), 0);
        control->SetPosBufferPercent(50.2f);
        EXPECT_EQ(control->GetPosBuffer(), 231);  // ceiling of 230.92
        control->SetPos(230);
        control->SetRange(10, 20);
        EXPECT_EQ(control->GetPos(), 10);
        EXPECT_EQ(control->GetPosBuffer(), 10);
        // With the minimum equal to the maximum the handle stays at the bar's start.
        control->SetRange(5, 5);
        control->SetPos(9);
        EXPECT_EQ(control->GetHandleRect().x + control->GetHandleRect().width / 2, control->GetBarRect().x);
        EXPECT_EQ(control->GetPosOnTouch(Kwd::Graphics::Point(300, 40)), 5);
        EXPECT_TRUE(SlideCtrl::PtInRect(Rectangle(0, 0, 10, 10), Kwd::Graphics::Point(10, 10)));
        EXPECT_FALSE(SlideCtrl::PtInRect(Rectangle(0, 0, 10, 10), Kwd::Graphics::Point(11, 10)));
        control->SetRange(0, 460);
        control->SetPos(230);
        control->SetPosBuffer(345);
    });
    EXPECT_TRUE(ear.heard.empty());
    app.host.RunUntilIdle();
    const std::string shot = app.host.DeviceFolder() + "/slider.png";
    ASSERT_TRUE(app.host.Snapshot(shot));
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(ORVANE_GOLDEN_DIR) + "/slider.png"));
}

TEST(SliderLayout, ABubbleNeedsRoomAndItsTypeMustSuitTheSlider)
{
    // On a running app: a slider asks the screen for redraws.
    AppHarness app;
    app.host.RunUntilIdle();
    app.OnApp([] {
        Pictures pictures;
        SlideCtrl::Optional withBubble;
        withBubble.bubble = pictures.bubble.get();
        struct Row {
            const char* name;
            SlideType slide;
            BubbleType bubble;
            SlideTextType text;
            Rectangle bounds;
            int textWidth, textHeight;
            bool made;
            int width;  // the panel's after the bubble's growth
        };
        const Row rows[] = {
            {"grows to the right",
             SLIDE_TYPE_VERTICAL,
             BUBBLE_TYPE_RIGHT,
             SLIDE_TEXT_TYPE_NONE,
             {300, 200, 40, 300},
             0,
             0,
             true,
             80},
            {"no room at the right edge",
             SLIDE_TYPE_VERTICAL,
             BUBBLE_TYPE_RIGHT,
             SLIDE_TEXT_TYPE_NONE,
             {440, 200, 40, 300},
             0,
             0,
             false,
             0},
            {"no room at the left edge",
             SLIDE_TYPE_VERTICAL,
             BUBBLE_TYPE_LEFT,
             SLIDE_TEXT_TYPE_NONE,
             {20, 200, 40, 300},
             0,
             0,
             false,
             0},
            {"a horizontal bubble on a vertical slider",
             SLIDE_TYPE_VERTICAL,
             BUBBLE_TYPE_TOP,
             SLIDE_TEXT_TYPE_NONE,
             {300, 200, 40, 300},
             0,
             0,
             false,
             0},
            {"texts of the other direction",
             SLIDE_TYPE_HORIZONTAL,
             BUBBLE_TYPE_NONE,
             SLIDE_TEXT_TYPE_LEFT,
             {0, 300, 480, 80},
             100,
             20,
             false,
             0},
            {"a text area without size",
             SLIDE_TYPE_HORIZONTAL,
             BUBBLE_TYPE_NONE,
             SLIDE_TEXT_TYPE_TOP,
             {0, 300, 480, 80},
             0,
             20,
             false,
             0},
            {"a text area as wide as the slider",
             SLIDE_TYPE_HORIZONTAL,
             BUBBLE_TYPE_NONE,
             SLIDE_TEXT_TYPE_TOP,
             {0, 300, 480, 80},
             480,
             20,
             false,
             0},
            {"too narrow for its pictures",
             SLIDE_TYPE_HORIZONTAL,
             BUBBLE_TYPE_NONE,
             SLIDE_TEXT_TYPE_NONE,
             {0, 300, 25, 80},
             0,
             0,
             false,
             0},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            SlideCtrl slider;
            const bool made =
                slider.Construct(row.slide, row.bubble, row.text, row.bounds, row.textWidth, row.textHeight,
                                 *pictures.track, *pictures.track, *pictures.track, *pictures.fill, *pictures.fill,
                                 *pictures.fill, *pictures.handle, withBubble);
            EXPECT_EQ(made, row.made);
            if (made) {
                EXPECT_EQ(slider.m_rcPanel.width, row.width);
                slider.SetRange(0, 10);
                slider.SetPos(7);
                slider.SetBubbleText(false);
                EXPECT_EQ(slider.GetBubbleText().ToUtf8(), "7 ");
            }
        }
        SlideCtrl noBubble;
        EXPECT_FALSE(noBubble.Construct(SLIDE_TYPE_VERTICAL, BUBBLE_TYPE_RIGHT, SLIDE_TEXT_TYPE_NONE,
                                        Rectangle(300, 200, 40, 300), 0, 0, *pictures.track, *pictures.track,
                                        *pictures.track, *pictures.fill, *pictures.fill, *pictures.fill,
                                        *pictures.handle));
    });
}
