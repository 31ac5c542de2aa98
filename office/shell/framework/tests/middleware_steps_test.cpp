// The app's steps around the middleware: the engine's calls go to the layer's objects once the
// middleware is up and come back before it goes, so that no engine call reaches an object the
// middleware took with it.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/pl_results.h"
#include "device_fixture.h"
#include "engine/ev_comp_obj.h"
#include "engine/lifecycle.h"
#include "framework/pl_link.h"
#include "framework/palConfiguration.h"
#include "framework/pl_main.h"
#include "framework/tqCQuorlinFramework.h"
#include "pal/engine_back_ends.h"
#include "local_function.h"
#include "porting/host_seams.h"
#include "vantor/ph_CGlVarMgr.h"
#include "vantor/xbaApplet.h"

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

// The host can end the app while its middleware is up (the start-up application's end not yet
// come back as an event): closing the applet ends the middleware, which writes what its services
// kept (the font cache settings into the configuration's file); one the event already ended is
// not ended again.
TEST_F(MiddlewareSteps, ClosingTheAppletEndsTheMiddlewareOnce)
{
    for (const bool endedByEvent : {false, true}) {
        g_steps.clear();
        std::filesystem::remove(HostFile(palConfiguration::kFile));
        OnDevice([endedByEvent] {
            framework::SetMiddlewareSteps({Started, Finishing});
            ph_CApplet* applet = ph_CApplet::instance();
            ph_CGlVarMgr_initialize(nullptr);
            ASSERT_EQ(pl_IMain_InitializeEx(0, 0xF00000, 0xF00000, 0, 0), pl::kOk);
            efIConfiguration* settings = palConfiguration::Instance();
            ASSERT_NE(settings, nullptr);
            palAcessRight* right = nullptr;
            const uint8_t off = 0;
            ASSERT_TRUE(common::Succeeded(settings->GetAccessRight("FONT_SETTING", "USE_BITMAP_CACHE", &right)));
            ASSERT_TRUE(common::Succeeded(settings->SetValue(right, kConfigBoolean, &off, 1)));
            if (endedByEvent) {
                OnTerminateStartUpApp(0, 0);
                PAL_HOST_EVENT key{4106, 5, 0};
                pl_IMain_PostEvent(&key);
                EXPECT_FALSE(framework::MiddlewareRunning()) << "the event ended it";
            }
            EXPECT_EQ(framework::MiddlewareRunning(), !endedByEvent);
            delete applet;  // as its frame does when the host ends the app
            ph_CApplet::destroyInstance();
            EXPECT_FALSE(framework::MiddlewareRunning());
            EXPECT_EQ(tqCQuorlinShareObj::Attached(), nullptr) << "the middleware took its record with it";
        });
        const std::vector<std::string> once = {"started, middleware up", "finishing, middleware up"};
        EXPECT_EQ(g_steps, once) << (endedByEvent ? "ended by the event" : "left up");
        EXPECT_NE(Bytes(palConfiguration::kFile).find("USE_BITMAP_CACHE=bool:false"), std::string::npos)
            << (endedByEvent ? "ended by the event" : "left up");
    }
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

// The engine's library, loaded by the middleware from the built modules, on the app's steps: its
// own file and code-page calls reach the device through the layer's objects, and an engine left
// started (no finalize request came) takes its folder down as the middleware ends, while the
// device's files still live. The order put back (the singletons or the app's step first), the
// folder stays on the device or the engine reaches objects already gone.
TEST_F(MiddlewareSteps, AnEngineLeftStartedEndsWhileTheLayersObjectsLive)
{
    const std::string modules = std::filesystem::path(VANTOR_MODULE).parent_path();
    std::string folder;
    OnDevice([&] {
        framework::SetComponentFolder(modules);
        framework::SetMiddlewareSteps({pal::UseEngineBackEnds, pal::RestoreEngineBackEnds});
        ASSERT_EQ(pl_IMain_InitializeEx(0, 0xF00000, 0xF00000, 0, 0), pl::kOk);
        evIEditorView* engine = nullptr;
        ASSERT_EQ(tqCQuorlinFramework::Instance()->CreateInstance(0xC001, reinterpret_cast<void**>(&engine)),
                  0x40100000u);
        ASSERT_NE(engine, nullptr);
        EXPECT_EQ(engine->IInitialize(320, 480, 0, 0, 0, 16, 0, [](void*) {}), evcomp::kOk);
        engine->Release();

        void* library = dlopen((modules + "/libEditorViewerComp.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(library, nullptr);
        const LocalFunctions functions(library);
        auto* makeFolder = functions.Find<decltype(TqMakeEngineTempDirectory)>("TqMakeEngineTempDirectory");
        auto* folderPath = functions.Find<decltype(TqEngineTempDirectory)>("TqEngineTempDirectory");
        auto* toWide = functions.Find<decltype(BMultiByteToWideChar)>("BMultiByteToWideChar");
        ASSERT_TRUE(makeFolder != nullptr && folderPath != nullptr && toWide != nullptr);
        EXPECT_EQ(makeFolder(), 1);
        folder = folderPath();
        uint16_t unit[2] = {};
        EXPECT_EQ(toWide(65001, "\xEA\xB0\x80", 3, unit, 2), 1);
        EXPECT_EQ(unit[0], 0xAC00);
        dlclose(library);

        pl_IMain_Terminate();
        framework::SetComponentFolder(".");
    });
    ASSERT_FALSE(folder.empty());
    const std::string onDevice = HostFile(std::filesystem::path(folder).filename());
    EXPECT_FALSE(std::filesystem::exists(onDevice)) << onDevice << " (the engine's folder " << folder << ")";
    EXPECT_FALSE(std::filesystem::exists(folder)) << "the engine's folder went to the host's files";
}

}  // namespace
