// The app's steps around the middleware: the engine's calls go to the layer's objects once the
// middleware is up and come back before it goes, so that no engine call reaches an object the
// middleware took with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/pl_results.h"
#include "device_fixture.h"
#include "framework/pl_main.h"
#include "framework/tqCQuorlinFramework.h"
#include "pal/engine_back_ends.h"
#include "porting/host_seams.h"

namespace {

class MiddlewareSteps : public DeviceTest {
protected:
    void TearDown() override
    {
        framework::SetMiddlewareSteps({nullptr, nullptr});
        DeviceTest::TearDown();
    }
};

std::vector<std::string> g_steps;

bool MiddlewareUp() { return tqCQuorlinFramework::Instance()->GetMiddlewareFunctions() != nullptr; }

void Started() { g_steps.push_back(MiddlewareUp() ? "started, middleware up" : "started, no middleware"); }

void Finishing() { g_steps.push_back(MiddlewareUp() ? "finishing, middleware up" : "finishing, no middleware"); }

TEST_F(MiddlewareSteps, RunOnceTheMiddlewareIsUpAndBeforeItGoes)
{
    g_steps.clear();
    OnDevice([] {
        framework::SetMiddlewareSteps({Started, Finishing});
        ASSERT_EQ(pl_IMain_InitializeEx(0, 0xF00000, 0xF00000, 0, 0), pl::kOk);
        EXPECT_EQ(g_steps, std::vector<std::string>{"started, middleware up"});
        pl_IMain_Terminate();
    });
    const std::vector<std::string> expected = {"started, middleware up", "finishing, middleware up"};
    EXPECT_EQ(g_steps, expected);
}

TEST_F(MiddlewareSteps, TheAppsStepsPutTheEnginesCallsOnTheLayerAndBack)
{
    const porting::FileBackEnd* hostFiles = porting::FileBackEndInUse();
    OnDevice([&] {
        framework::SetMiddlewareSteps({pal::UseEngineBackEnds, pal::RestoreEngineBackEnds});
        ASSERT_EQ(pl_IMain_InitializeEx(0, 0xF00000, 0xF00000, 0, 0), pl::kOk);
        EXPECT_NE(porting::FileBackEndInUse(), hostFiles);
        EXPECT_NE(porting::CodePageBackEndInUse(), nullptr);
        BFileObject* file = BFopen("./engine.txt", "wb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(BFwrite("on the device", 1, 13, file), 13);
        EXPECT_EQ(BFclose(file), 0);
        pl_IMain_Terminate();
        EXPECT_EQ(porting::FileBackEndInUse(), hostFiles);
        EXPECT_EQ(porting::CodePageBackEndInUse(), nullptr);
    });
    EXPECT_EQ(Bytes("engine.txt"), "on the device") << "the engine's file is the device's";
}

}  // namespace
