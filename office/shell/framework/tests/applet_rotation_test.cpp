// Turning the phone: the form sends 4113 and holds the screen (update mode 1) while its
// one-shot 500 ms timer runs; the timer's user event comes back on a later turn of the loop
// and ends the effect with 4114; a second turn restarts the timer; showing the form ends the
// effect at once. Values posted as user events reach OnHandleEvent whole.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app_thread.h"
#include "kwd/ui/controls/frame.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaFrameBuffer.h"
#include "xba/xbaObject.h"

namespace {

struct Sent {
    unsigned type;
    unsigned param1;
    unsigned long param2;
    bool operator==(const Sent& other) const
    {
        return type == other.type && param1 == other.param1 && param2 == other.param2;
    }
};

void PrintTo(const Sent& s, std::ostream* os) { *os << "{" << s.type << ", " << s.param1 << ", " << s.param2 << "}"; }

class TurningApplet final : public xbaApplet {
public:
    bool OnHandleEvent(unsigned type, unsigned param1, unsigned long param2) override
    {
        if (type < 4099 || type > 4105) {
            sent.push_back({type, param1, param2});
        }
        return true;
    }
    std::vector<Sent> sent;
};

// The application hands its user events to the form, as Vantor's does.
class TurningApp final : public Kwd::App::Application {
public:
    static Kwd::App::Application* Create() { return new TurningApp; }
    static inline TurningApplet* applet = nullptr;

    bool OnAppInitializing(Kwd::App::AppRegistry&) override
    {
        frame_ = new Kwd::Ui::Controls::Frame;
        if (IsFailed(frame_->Construct())) {
            return false;
        }
        applet = new TurningApplet;
        return applet->Create(nullptr);
    }
    bool OnAppTerminating(Kwd::App::AppRegistry&, bool) override
    {
        delete frame_;
        applet = nullptr;
        xbaGlVarMgr_finalize();
        return true;
    }
    void OnUserEventReceivedN(Kwd::RequestId id, Kwd::Base::Collection::IList* args) override
    {
        if (!kwdhost::RunAppWork(id, args)) {
            applet->OnUserEventReceivedN(id, args);
        }
    }

private:
    Kwd::Ui::Controls::Frame* frame_ = nullptr;
};

class AppletRotation : public ::testing::Test {
protected:
    void SetUp() override
    {
        OnApp([] {
            TurningApp::applet->sent.clear();
            xbaFrameBuffer::getLcdFrameBuffer();
        });
    }
    void OnApp(const std::function<void()>& work) { app.OnApp(work); }
    std::vector<Sent> Sent_()
    {
        std::vector<Sent> out;
        OnApp([&] { out.swap(TurningApp::applet->sent); });
        return out;
    }
    // The effect runs, and the screen is held while it does.
    bool Turning()
    {
        bool turning = false;
        uint32_t mode = 0;
        OnApp([&] {
            turning = TurningApp::applet->IsRotationEffect();
            mode = xbaFrameBuffer::existingLcdFrameBuffer()->updateMode;
        });
        EXPECT_EQ(mode, turning ? 1u : 0u) << "the LCD's update mode follows the effect";
        return turning;
    }

    kwdhost::Host host;
    app_thread::AppThread app{host, TurningApp::Create};
};

TEST_F(AppletRotation, ATurnHoldsTheScreenUntilItsTimerEndsIt)
{
    ASSERT_TRUE(host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    EXPECT_EQ(Sent_(), (std::vector<Sent>{{4113, 0, 0}}));
    EXPECT_TRUE(Turning());
    ASSERT_TRUE(host.Advance(300));
    ASSERT_TRUE(host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));
    EXPECT_EQ(Sent_(), (std::vector<Sent>{{4113, 0, 0}}));
    ASSERT_TRUE(host.Advance(499));
    EXPECT_TRUE(Turning()) << "the second turn started the timer again";
    EXPECT_TRUE(Sent_().empty());
    ASSERT_TRUE(host.Advance(1));
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_FALSE(Turning());
    EXPECT_EQ(Sent_(), (std::vector<Sent>{{4114, 0, 0}})) << "once, 500 ms after the last turn";
    ASSERT_TRUE(host.Advance(2000));
    EXPECT_TRUE(Sent_().empty()) << "the timer fired once";
}

// The first turn's timer fired, and its 4114 is still queued when the second turn comes: the
// effect ends 500 ms after the second turn, not at that stale event.
TEST_F(AppletRotation, AnEndPostedBeforeTheLastTurnDoesNotEndIt)
{
    OnApp([] {
        TurningApp::applet->PostEvent(4114, 0, 0);  // as the first turn's timer did
        TurningApp::applet->OnOrientationChanged(*TurningApp::applet, Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_TRUE(Turning()) << "the stale end changed nothing";
    EXPECT_EQ(Sent_(), (std::vector<Sent>{{4113, 0, 0}}));
    ASSERT_TRUE(host.Advance(500));
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_FALSE(Turning());
    EXPECT_EQ(Sent_(), (std::vector<Sent>{{4114, 0, 0}}));
}

TEST_F(AppletRotation, ShowingTheFormEndsTheEffect)
{
    ASSERT_TRUE(host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    OnApp([] { TurningApp::applet->Show(); });
    EXPECT_FALSE(Turning());
    EXPECT_EQ(Sent_(), (std::vector<Sent>{{4113, 0, 0}, {4114, 0, 0}}));
    ASSERT_TRUE(host.Advance(1000));
    EXPECT_TRUE(Sent_().empty()) << "its timer went with the effect";
    OnApp([] { TurningApp::applet->Show(); });
    EXPECT_TRUE(Sent_().empty()) << "no effect to end";
}

TEST_F(AppletRotation, PostedValuesComeBackWholeOnALaterTurn)
{
    OnApp([] {
        TurningApp::applet->PostEvent(4200, 7, 0x123456789AL);
        EXPECT_TRUE(TurningApp::applet->sent.empty()) << "not at once";
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(Sent_(), (std::vector<Sent>{{4200, 7, 0x123456789AUL}}));
}

}  // namespace
