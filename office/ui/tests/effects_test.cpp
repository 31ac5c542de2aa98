// Transition effects: the progress curve, each effect's steps before, during and after its
// time, the zoom's repaint area kept inside the screen, the turn repainting the whole screen,
// the manager refusing what it cannot animate, a posted run that starts, ticks and stops with
// its callback, a window captured at an even size, the effect window drawn over the
// full-screen screens and gone with its run, and the effect window following a turn.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "pal/palCImage.h"
#include "ui/mfDC.h"
#include "ui/mfEffectManager.h"
#include "ui/mfMMIFramework.h"
#include "ui_fixture.h"

namespace {

MF_EFFECT_DATA Fade(int delay, int duration, uint8_t from, uint8_t to)
{
    MF_EFFECT_DATA data;
    data.kind = MF_EFFECT_DATA::kFade;
    data.delay = delay;
    data.duration = duration;
    data.runTime = delay + duration;
    data.rect = {10, 20, 59, 69};
    data.startOpacity = from;
    data.endOpacity = to;
    return data;
}

std::vector<int> Sides(const tq_tagRECT& r) { return {r.left, r.top, r.right, r.bottom}; }

TEST(EffectProgress, TheCurvesTruncateAndNothingElapsedIsZero)
{
    struct Row {
        int total, elapsed, curve, percent;
    } rows[] = {
        {0, 0, 0, 0},
        {400, 0, 2, 0},
        {400, 100, 2, 50},
        {300, 100, 2, 57},
        {100, 50, 0, 50},
        {300, 100, 0, 33},
        {100, 50, 1, 25},
        {100, 50, 7, 0},
        // No total to divide by, time running backwards, and far past the end.
        {0, 5, 0, 0},
        {0, 5, 1, 0},
        {0, 5, 2, 0},
        {-4, 5, 2, 0},
        {400, -100, 2, 0},
        {1, 100000, 1, INT32_MAX},
        {1, INT32_MAX, 0, INT32_MAX},
        {1, 100000, 2, 31622},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(mf_Common_GetProgresRatio(row.total, row.elapsed, row.curve), row.percent)
            << row.total << " " << row.elapsed << " curve " << row.curve;
    }
}

class Effects : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        host.Call([this] {
            app = new TestApplication;
            mfMMIFramework::Instance()->SetActiveApplication(app);
        });
    }
    void TearDown() override
    {
        host.Call([this] {
            mfMMIFramework::Instance()->SetActiveApplication(nullptr);
            delete app;
        });
        UiTest::TearDown();
    }
    static mfWindow* Open(tq_tagRECT rect)
    {
        auto* window = new mfWindow;
        EXPECT_EQ(window->Create(nullptr, &rect, 0), 1);
        window->ShowWindow(1, 0);
        return window;
    }
    TestApplication* app = nullptr;
};

// A window filled with one colour, made with the framework's `style` over the whole screen.
class Filled : public mfWindow {
public:
    explicit Filled(uint32_t colour) : colour_(colour) {}
    int Open(uint32_t style)
    {
        tq_tagRECT screen{0, 0, 239, 319};
        return Create(nullptr, &screen, style) == 1 && ShowWindow(1, 0) == 1 ? 1 : 0;
    }
    tqResult OnPaint(tq_tagRECT*) override
    {
        tq_tagRECT client{};
        GetClientRect(&client);
        mfDC dc(this);
        dc.DrawFillRect(client, colour_);
        return 0x40360100u;
    }

private:
    uint32_t colour_;
};

TEST_F(Effects, AFadeWaitsForItsDelayFollowsTheCurveAndEndsOnItsLastState)
{
    host.Call([] {
        mfFadeEffect fade(tqSmartPTR(), Fade(200, 400, 0, 200));
        struct Step {
            int elapsed;
            bool draws;
            int opacity;
        } steps[] = {
            {100, false, 0},   // before the delay
            {300, true, 100},  // 50 percent: the root of 100 in 400
            {600, true, 200},  // the end itself is on the curve
            {700, true, 200},  // past it: the last state
        };
        for (const Step& step : steps) {
            fade.CheckTimeProcess(step.elapsed);
            EXPECT_EQ(fade.IsDrawPending(), step.draws) << step.elapsed;
            EXPECT_EQ(fade.GetOpacity(), step.opacity) << step.elapsed;
            if (step.draws) {
                EXPECT_EQ(Sides(fade.GetCurrentRect()), Sides(fade.GetPlaceRect())) << step.elapsed;
            }
            fade.DrawGraphicEffect(nullptr);
            EXPECT_FALSE(fade.IsDrawPending()) << "drawn once";
            EXPECT_EQ(Sides(fade.GetCurrentRect()), (std::vector<int>{0, 0, 0, 0}));
        }
        fade.Stop(1);
        fade.CheckTimeProcess(300);
        EXPECT_FALSE(fade.IsDrawPending()) << "a stopped effect ignores time";
        EXPECT_EQ(fade.RenewalEffectData(101), 0);
    });
}

TEST_F(Effects, AZoomRepaintsBothRectanglesButNeverOutsideTheScreen)
{
    host.Call([] {
        MF_EFFECT_DATA data = Fade(0, 400, 255, 255);
        data.kind = MF_EFFECT_DATA::kZoom;
        data.rect = {100, 100, 109, 109};
        data.zoom.start = {100, 100, 109, 109};
        data.zoom.end = {-40, -40, 279, 359};  // past every side of the 240 by 320 screen
        mfZoomEffect zoom(tqSmartPTR(), data);
        tq_tagRECT before = zoom.GetPlaceRect();
        for (int percent : {25, 50, 100}) {
            ASSERT_EQ(zoom.RenewalEffectData(percent), 1);
            const tq_tagRECT now = zoom.GetPlaceRect(), area = zoom.GetCurrentRect();
            EXPECT_EQ(now.left, 100 + percent * -140 / 100) << "interpolated corner by corner";
            EXPECT_EQ(Sides(area), (std::vector<int>{std::max(0, std::min(before.left, now.left)),
                                                     std::max(0, std::min(before.top, now.top)),
                                                     std::min(239, std::max(before.right, now.right)),
                                                     std::min(319, std::max(before.bottom, now.bottom))}))
                << percent;
            before = now;
        }

        MF_EFFECT_DATA turn = Fade(0, 400, 255, 255);
        turn.kind = MF_EFFECT_DATA::kRotate;
        turn.rotate = {0.0f, 1.0f, 0};
        mfRotateEffect rotate(tqSmartPTR(), turn);
        ASSERT_EQ(rotate.RenewalEffectData(50), 1);
        EXPECT_FLOAT_EQ(rotate.GetAngle(), 0.5f);
        EXPECT_EQ(Sides(rotate.GetCurrentRect()), (std::vector<int>{0, 0, 239, 319})) << "the whole screen";
    });
}

TEST(EffectRotate, TheTurnedBoxHoldsTheRectangle)
{
    struct Row {
        float angle;
        int w, h, width, height;
    } rows[] = {
        {0.0f, 100, 50, 100, 50},
        {static_cast<float>(M_PI / 2), 100, 50, 50, 100},
        {static_cast<float>(M_PI / 4), 10, 10, 14, 14},
    };
    for (const Row& row : rows) {
        int width = 0, height = 0;
        mfRotateEffect::GetSizeWithRotate(row.angle, row.w, row.h, &width, &height);
        EXPECT_EQ(std::vector<int>({width, height}), std::vector<int>({row.width, row.height})) << row.angle;
    }
    int width = 7;
    mfRotateEffect::GetSizeWithRotate(1.0f, 10, 10, &width, nullptr);
    EXPECT_EQ(width, 7) << "nothing without both outputs";
}

TEST_F(Effects, TheManagerRefusesWhatItCannotAnimateAndStartsNothingEmpty)
{
    host.Call([] {
        mfEffectManager manager;
        ASSERT_NE(manager.GetEffectView(), nullptr);
        EXPECT_NE(manager.GetEffectView()->GetWindowState(), kMfWindowShown) << "made hidden";
        mfWindow* window = Open({0, 0, 100, 49});
        tqSmartPTR image;
        ASSERT_EQ(manager.CreateEffectImage(window, image), 1);
        tq_tagSIZE size{};
        static_cast<palCImage*>(image.Get())->GetSize(&size);
        EXPECT_EQ(std::vector<int>({size.cx, size.cy}), std::vector<int>({102, 50})) << "sides rounded up to even";
        EXPECT_EQ(manager.CreateEffectImage(nullptr, image), 0);

        MF_EFFECT_DATA other = Fade(0, 100, 0, 255);
        other.kind = 4;
        EXPECT_EQ(manager.CreateEffect(tqSmartPTR(), &other), 0) << "no image";
        EXPECT_EQ(manager.CreateEffect(image, nullptr), 0) << "no record";
        EXPECT_EQ(manager.CreateEffect(image, &other), 0) << "an unknown kind";
        EXPECT_EQ(manager.GetEffectCount(), 0);
        EXPECT_EQ(manager.StartGraphicEffect(0), 0);
        EXPECT_NE(manager.GetEffectView()->GetWindowState(), kMfWindowShown) << "nothing shown";

        const MF_EFFECT_DATA shortOne = Fade(0, 100, 0, 255), longOne = Fade(100, 300, 0, 255);
        EXPECT_EQ(manager.CreateEffect(image, &longOne), 1);
        EXPECT_EQ(manager.CreateEffect(image, &shortOne), 1);
        EXPECT_EQ(manager.GetEndTime(), 400) << "the largest run time";
        manager.RemoveGraphicEffect(manager.GetEffect(0));
        EXPECT_EQ(manager.GetEffectCount(), 1);
        delete window;
    });
}

struct StateLog {
    std::vector<int> states;
    static void Note(EMF_EFFECT_STATE state, unsigned, unsigned, void* user)
    {
        static_cast<StateLog*>(user)->states.push_back(state);
    }
};

TEST_F(Effects, APostedRunWithNoTimeLeftStopsOnItsFirstTick)
{
    mfEffectManager* manager = nullptr;
    StateLog log;
    host.Call([&] {
        manager = new mfEffectManager;
        manager->SetCB(&StateLog::Note, &log);
        mfWindow* window = Open({0, 0, 49, 49});
        tqSmartPTR image;
        ASSERT_EQ(manager->CreateEffectImage(window, image), 1);
        delete window;
        MF_EFFECT_DATA now = Fade(0, 0, 0, 255);
        now.runTime = 0;
        ASSERT_EQ(manager->CreateEffect(image, &now), 1);
        manager->SetBackground(0x00FF0000u);
        ASSERT_EQ(manager->StartGraphicEffect(0), 1);
        EXPECT_EQ(manager->GetEffectView()->GetWindowState(), kMfWindowShown);
        EXPECT_EQ(log.states, std::vector<int>{kMfEffectStarted});
    });
    host.Advance(20);  // the event loop delivers the tick on the shell's next 10 ms
    host.Call([&] {
        EXPECT_EQ(log.states, (std::vector<int>{kMfEffectStarted, kMfEffectStopped}));
        EXPECT_EQ(manager->GetEffectCount(), 0) << "the run's effects deleted";
        EXPECT_EQ(manager->GetEndTime(), 0);
        EXPECT_NE(manager->GetEffectView()->GetWindowState(), kMfWindowShown) << "hidden again";
        manager->SetCB(&StateLog::Note, nullptr);
        manager->StopGraphicEffect();
        EXPECT_EQ(log.states.size(), 2u) << "no callback without its user value";
        delete manager;
    });
}

// The screens are full-screen popups: a run is seen over them, and they are seen again once it
// ends.
TEST_F(Effects, ARunIsDrawnOverTheScreensAndLeavesThemOnceItEnds)
{
    mfEffectManager* manager = nullptr;
    Filled picture(0x0000FFu), screen(0x00FF00u);
    uint16_t pictured = 0, shown = 0;
    host.Call([&] {
        manager = new mfEffectManager;
        ASSERT_EQ(picture.Open(0), 1);
    });
    host.Advance(20);
    host.Call([&] {
        pictured = ScreenPixel(120, 160);
        tqSmartPTR image;
        ASSERT_EQ(manager->CreateEffectImage(&picture, image), 1);
        picture.ShowWindow(0, 0);
        ASSERT_EQ(screen.Open(1), 1);
        MF_EFFECT_DATA whole = Fade(0, 100, 255, 255);
        whole.rect = {0, 0, 239, 319};
        ASSERT_EQ(manager->CreateEffect(image, &whole), 1);
    });
    host.Advance(20);
    host.Call([&] {
        shown = ScreenPixel(120, 160);
        ASSERT_NE(shown, pictured);
        ASSERT_EQ(manager->StartGraphicEffect(0), 1);
    });
    host.Advance(40);
    host.Call([&] { EXPECT_EQ(ScreenPixel(120, 160), pictured) << "the run over the screen"; });
    host.Advance(100);
    host.Call([&] {
        EXPECT_NE(manager->GetEffectView()->GetWindowState(), kMfWindowShown);
        EXPECT_EQ(ScreenPixel(120, 160), shown) << "the screen again";
        delete manager;
    });
}

TEST_F(Effects, TheEffectWindowFollowsATurn)
{
    host.Call([] {
        mfEffectManager manager;
        Landscape(true);
        manager.ProcessPivot(0x7105);
        tq_tagRECT client{};
        manager.GetEffectView()->GetClientRect(&client);
        EXPECT_EQ(Sides(client), (std::vector<int>{0, 0, 319, 239}));
        Landscape(false);
    });
}

}  // namespace
