// Clicks and double taps made of raw pen events: what a window with click synthesis sees for
// each sequence of taps and waits on the virtual clock, and the click that follows every pen
// up of a window without it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pal/palCEventManager.h"
#include "window_fixture.h"

namespace {

using palwin::kClick;
using palwin::kDoubleTap;
using palwin::kPenDown;
using palwin::kPenUp;

class ClickSynthesis : public WindowTest {
protected:
    struct Step {
        uint32_t code;  // 0: let the clock run `x` milliseconds
        int x;
        int y;
    };

    // Runs `steps` on a window with click synthesis at (0, 0) to (199, 199), double taps on
    // or off, and gives the pointer events its handler saw.
    std::vector<std::string> Run(const std::vector<Step>& steps, bool doubleTaps,
                                 int style = palwin::kStyleClickSynthesis)
    {
        OnDevice([&] {
            Up();
            shell->SetProfileServiceInfo(14, doubleTaps ? 1 : 0);
            window = Make("w", {0, 0, 199, 199}, style);
            seen.clear();
        });
        for (const Step& step : steps) {
            if (step.code == 0) {
                EXPECT_TRUE(host.Advance(step.x));
            } else {
                host.Call([&] { Pointer(step.code, step.x, step.y); });
            }
        }
        std::vector<std::string> codes;
        host.Call([&] {
            for (const Seen& s : seen) {
                if (s.code == kPenDown || s.code == kPenUp || s.code == kDoubleTap || s.code == kClick ||
                    s.code == palwin::kLongPress) {
                    codes.push_back(std::to_string(s.code));
                }
            }
        });
        return codes;
    }

    palCWindow* window = nullptr;
};

TEST_F(ClickSynthesis, SequencesOfTapsBecomeClicksAndDoubleTaps)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool doubleTaps;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"a tap: the up is held until the timer says it was a click",
         {{kPenDown, 50, 50}, {kPenUp, 50, 50}},
         true,
         {"8202"}},
        {"a tap and the timer", {{kPenDown, 50, 50}, {kPenUp, 50, 50}, {0, 320, 0}}, true, {"8202", "8203", "28934"}},
        {"a second down near the first while the timer runs: a double tap at once",
         {{kPenDown, 50, 50}, {kPenUp, 50, 50}, {kPenDown, 60, 65}},
         true,
         {"8202", "8203", "8205"}},
        {"the second down too far: a new tap",
         {{kPenDown, 50, 50}, {kPenUp, 50, 50}, {kPenDown, 90, 50}, {kPenUp, 90, 50}, {0, 320, 0}},
         true,
         {"8202", "8202", "8203", "28934"}},
        {"double taps off: the second down starts a new tap",
         {{kPenDown, 50, 50}, {kPenUp, 50, 50}, {kPenDown, 55, 50}, {kPenUp, 55, 50}, {0, 320, 0}},
         false,
         {"8202", "8202", "8203", "28934"}},
        {"held past the timer: the up is a click at once",
         {{kPenDown, 50, 50}, {0, 320, 0}, {kPenUp, 50, 50}},
         true,
         {"8202", "8203", "28934"}},
        {"a long press before the up passes and clears the tap: no click follows",
         {{kPenDown, 50, 50}, {palwin::kLongPress, 50, 50}, {kPenUp, 50, 50}, {0, 320, 0}},
         true,
         {"8202", "8206", "8203"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Run(c.steps, c.doubleTaps), c.expected) << c.name;
        host.Call([&] { Down(); });
    }
}

// Ups whose downs the platform lost: the third makes a double tap at once.
TEST_F(ClickSynthesis, ThreeQuickUpsMakeADoubleTapWithoutTheTimer)
{
    OnDevice([&] {
        Up();
        shell->SetProfileServiceInfo(14, 0);
        palCWindow* w = Make("w", {0, 0, 199, 199}, palwin::kStyleClickSynthesis);
        seen.clear();
        PAL_WINDOW_EVENT down{kPenDown, 0, 0, palwin::PackPoint(20, 20)};
        EXPECT_FALSE(w->EventManager()->CheckEvent(&down));
        for (int k = 0; k < 3; ++k) {
            PAL_WINDOW_EVENT up{kPenUp, 0, 0, palwin::PackPoint(20, 20)};
            EXPECT_TRUE(w->EventManager()->CheckEvent(&up)) << "up " << k + 1;
        }
        shell->DispatchShellEvent();
        EXPECT_EQ(Codes(), (std::vector<std::string>{"w 8203", "w 8205"}));
        EXPECT_FALSE(w->EventManager()->TimerRunning());
    });
}

TEST_F(ClickSynthesis, APenUpWithoutSynthesisIsFollowedByAClick)
{
    const std::vector<std::string> codes = Run({{kPenDown, 50, 50}, {kPenUp, 50, 50}}, true, 0);
    EXPECT_EQ(codes, (std::vector<std::string>{"8202", "8203", "28934"}));
    host.Call([&] {
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().param2, 0u) << "a click carries no point";
    });
}

// Leaving the window with one up seen gives its click at once.
TEST_F(ClickSynthesis, MouseOutPostsTheClickOfOneUp)
{
    OnDevice([&] {
        Up();
        shell->SetProfileServiceInfo(14, 1);
        palCWindow* w = Make("w", {0, 0, 99, 99}, palwin::kStyleClickSynthesis);
        Make("other", {100, 0, 199, 99});
        seen.clear();
        Pointer(kPenDown, 50, 50);
        Pointer(kPenUp, 50, 50);
        EXPECT_TRUE(w->EventManager()->TimerRunning());
        w->MouseOut();
        shell->DispatchShellEvent();
        EXPECT_EQ(Codes(), (std::vector<std::string>{"w 8202", "w 8203", "w 28934"}));
        EXPECT_FALSE(w->EventManager()->TimerRunning());
    });
}

// The click timer is the applet's: stopped there, the tap gives no click; another window's
// tap stops the first window's timer.
TEST_F(ClickSynthesis, TheAppletStopsTheClickTimer)
{
    OnDevice([&] {
        Up();
        shell->SetProfileServiceInfo(14, 1);
        palCWindow* w = Make("w", {0, 0, 99, 99}, palwin::kStyleClickSynthesis);
        palCWindow* other = Make("other", {100, 0, 199, 99}, palwin::kStyleClickSynthesis);
        seen.clear();
        Pointer(kPenDown, 50, 50);
        Pointer(kPenUp, 50, 50);
        ASSERT_TRUE(w->EventManager()->TimerRunning());
        applet->KillEventTimer();
        EXPECT_FALSE(w->EventManager()->TimerRunning());
        Pointer(kPenDown, 150, 50);
        EXPECT_TRUE(other->EventManager()->TimerRunning());
        Pointer(kPenDown, 20, 50);
        EXPECT_FALSE(other->EventManager()->TimerRunning()) << "one click timer at a time";
        EXPECT_TRUE(w->EventManager()->TimerRunning());
    });
    EXPECT_TRUE(host.Advance(1000));
    host.Call([&] {
        for (const Seen& s : seen) {
            EXPECT_NE(s.code, palwin::kClick) << s.window << " clicked after its timer was stopped";
        }
    });
}

}  // namespace
