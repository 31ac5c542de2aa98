// The engine's test programs, run a second time as they run inside the app: with
// VORN_ENGINE_ON_DEVICE set, every test runs on a kwdhost device's UI thread with the
// middleware up, the code-page plug-in linked, a Korean locale (CP949, the phone's) and the
// engine's file and code-page calls on the layer's objects. The device's home folder is the
// temporary and the working folder, and VORN_ENGINE_HOME names it for the tests' scratch
// folders, so that their files are the device's.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "framework/palCFile.h"
#include "framework/pl_link.h"
#include "framework/tqCQuorlinFramework.h"
#include "kwdhost/host.h"
#include "langplugin/pluginLangComponent.h"
#include "pal/palCLanguageEx.h"
#include "pal/engine_back_ends.h"
#include "xba/xbaObject.h"

namespace {

constexpr auto kKoreanLocale = static_cast<__ENET_MIMECHARSET>(40);

int OnDevice()
{
    kwdhost::Host host;
    const std::string home = host.HostPath("/Home");
    std::filesystem::create_directories(home);
    setenv("TMPDIR", home.c_str(), 1);
    setenv("VORN_ENGINE_HOME", home.c_str(), 1);
    if (chdir(home.c_str()) != 0) {
        return 2;
    }
    framework::LinkComponent("langplugin", CreatelangpluginComponent);
    int failed = 1;
    host.Call([&] {
        tqCQuorlinShareObj::CreateShareObj();
        tqCQuorlinFramework* framework = tqCQuorlinFramework::Instance();
        if (framework == nullptr || framework->InitializeMiddleware(0xF00000, 0xF00000, 0, 0) != framework::kOk) {
            return;
        }
        pal::UseEngineBackEnds();
        palCLanguageEx* language = palCLanguageEx::Instance();
        if (language == nullptr) {
            return;
        }
        language->SetCharsetForLocale(kKoreanLocale);
        failed = RUN_ALL_TESTS();
        pal::RestoreEngineBackEnds();
        framework->FinalizeMiddleware();
        palCFileManager::StaticFreeInstance();
        xbaGlVarMgr_finalize();
        tqCQuorlinShareObj::DeleteShareObj();
    });
    framework::LinkComponent("langplugin", nullptr);
    return failed;
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return std::getenv("VORN_ENGINE_ON_DEVICE") != nullptr ? OnDevice() : RUN_ALL_TESTS();
}
