// The road to the screen: a scene drawn through the porting API's drawing contexts on the
// LCD frame buffer of a kwdhost device (whole-pixel and anti-aliased fills, a stroke, a
// gradient and a bitmap copy), flushed by pl_IDC_Update, and its snapshot compared under
// kwdhost's golden rule with python3-cairo's rendering of the same scene.
#include <gtest/gtest.h>

#include <string>

#include "common/component.h"
#include "common/pl_fb.h"
#include "framework/common_ISingleton.h"
#include "kwd/ui/controls/frame.h"
#include "kwdhost/host.h"
#include "shell_graphics/pl_dc.h"
#include "scene_judge.h"
#include "vantor/xbaApplet.h"
#include "xba/xbaObject.h"

namespace {

class SceneApplet final : public xbaApplet {
public:
    bool OnHandleEvent(unsigned, unsigned, unsigned long) override { return true; }
};

TEST(ScreenScene, SnapshotEqualsCairosRendering)
{
    kwdhost::Host host;
    Kwd::Ui::Controls::Frame* frame = nullptr;
    uint16_t width = 0, height = 0;
    host.Call([&] {
        frame = new Kwd::Ui::Controls::Frame;
        ASSERT_FALSE(IsFailed(frame->Construct()));
        auto* applet = new SceneApplet;
        ASSERT_TRUE(applet->Create(nullptr));
        xbaHostApplet::instance()->GetWindowSize(width, height);
        tqCQuorlinShareObj::CreateShareObj();
        PL_DC dc = nullptr;
        ASSERT_EQ(pl_IDC_PrepareDC(nullptr, &dc), 0x40300000u);
        scene_script::PaintScene(dc, width, height);
        EXPECT_EQ(pl_IDC_Update(dc, nullptr, nullptr), 0x80300000u) << "the flush's answer";
        pl_IDC_ReleaseDC(dc);
        framework::FreeAllSingletons();
        tqCQuorlinShareObj::DeleteShareObj();
    });
    ASSERT_GT(width, 0);
    const std::string folder = host.DeviceFolder() + "/";
    ASSERT_TRUE(host.Snapshot(folder + "scene.png"));
    EXPECT_TRUE(MatchesCairosScene(folder + "scene.png", folder, width, height));
    host.Call([&] {
        delete frame;
        xbaGlVarMgr_finalize();
    });
}

}  // namespace
