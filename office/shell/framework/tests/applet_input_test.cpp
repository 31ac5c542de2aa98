// Fingers on the form become host events: one finger's press, moves and release with its
// point; two fingers' press, moves and release with both points packed (x low, y high), the
// point that stays first.
#include <gtest/gtest.h>

#include <vector>

#include "kwd/ui/controls/frame.h"
#include "kwdhost/host.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaObject.h"

namespace {

struct HostEvent {
    unsigned type;
    unsigned long param1;
    unsigned long param2;
    bool operator==(const HostEvent& other) const
    {
        return type == other.type && param1 == other.param1 && param2 == other.param2;
    }
};

void PrintTo(const HostEvent& e, std::ostream* os)
{
    *os << "{" << e.type << ", " << std::hex << e.param1 << ", " << e.param2 << std::dec << "}";
}

class RecordingApplet final : public xbaApplet {
public:
    bool OnHandleEvent(unsigned type, unsigned param1, unsigned long param2) override
    {
        if (type >= 4099 && type <= 4105) {
            events.push_back({type, param1, param2});
        }
        return true;
    }
    std::vector<HostEvent> events;
};

class AppletInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Call([&] {
            frame = new Kwd::Ui::Controls::Frame;
            ASSERT_FALSE(IsFailed(frame->Construct()));
            applet = new RecordingApplet;
            ASSERT_TRUE(applet->Create(nullptr));
            origin = applet->ScreenBounds();
        });
    }
    void TearDown() override
    {
        host.Call([&] {
            delete frame;
            xbaGlVarMgr_finalize();
        });
    }
    // A screen point packed as the form sees it.
    uint32_t At(int x, int y) const { return PackPoint(x - origin.x, y - origin.y); }
    std::vector<HostEvent> Events()
    {
        std::vector<HostEvent> events;
        host.Call([&] { events.swap(applet->events); });
        return events;
    }

    kwdhost::Host host;
    Kwd::Ui::Controls::Frame* frame = nullptr;
    RecordingApplet* applet = nullptr;
    Kwd::Graphics::Rectangle origin;
};

TEST_F(AppletInput, OneFingerGivesItsPoint)
{
    ASSERT_TRUE(host.Drag(100, 300, 150, 400, 5));
    std::vector<HostEvent> expected = {{4099, 0, At(100, 300)}};
    for (int k = 1; k <= 5; ++k) {
        expected.push_back({4100, 0, At(100 + 50 * k / 5, 300 + 100 * k / 5)});
    }
    expected.push_back({4101, 0, At(150, 400)});
    EXPECT_EQ(Events(), expected) << "the form forwards every move; the host applet filters them";
}

TEST_F(AppletInput, TwoFingersGiveBothPointsPacked)
{
    ASSERT_TRUE(host.Pinch(100, 300, 200, 320, 240, 400, 2));
    const std::vector<HostEvent> expected = {
        {4099, 0, At(100, 300)},
        {4102, At(100, 300), At(200, 320)},
        {4103, At(100, 300), At(220, 360)},
        {4103, At(100, 300), At(240, 400)},
        {4104, At(100, 300), At(240, 400)},
        {4101, 0, At(100, 300)},
    };
    EXPECT_EQ(Events(), expected);
}

// Locking the pivot fixes the form to the way it is turned now; unlocking changes nothing.
TEST_F(AppletInput, LockingThePivotKeepsTheTurnOfTheMoment)
{
    ASSERT_TRUE(host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    host.Call([&] {
        EXPECT_EQ(applet->GetOrientationStatus(), Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE);
        applet->LockPivot(false);
        EXPECT_EQ(applet->GetOrientation(), Kwd::Ui::ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        applet->LockPivot(true);
        EXPECT_EQ(applet->GetOrientation(), Kwd::Ui::ORIENTATION_LANDSCAPE);
    });
    ASSERT_TRUE(host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));
    host.Call([&] { EXPECT_EQ(applet->GetOrientationStatus(), Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE); });
}

}  // namespace
