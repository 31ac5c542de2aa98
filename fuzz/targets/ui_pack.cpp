// The viewer UI's resource pack, opened from the device as the application's start opens it:
// when its index and bodies read, every portrait layout is built into a form of its own,
// painted with every view group it holds, turned to landscape and painted again, and the
// form deleted; then the window registry and the toolkit's singletons go as at the end.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/plx.h"
#include "framework/palCShell.h"
#include "framework/tqCQuorlinFramework.h"
#include "harness.h"
#include "pal/palCApplet.h"
#include "pal/palCFont.h"
#include "pal/window_results.h"
#include "pal/pal_classes.h"
#include "shell_graphics/ftFontManager.h"
#include "support/device.h"
#include "support/middleware.h"
#include "test_application.h"
#include "test_host_shell.h"
#include "ui/dvForm.h"
#include "ui/dvResManager.h"
#include "ui/dvSingletonMgr.h"
#include "ui/dvViewGroup.h"
#include "ui/dvWndManager.h"
#include "ui/mfApplication.h"
#include "ui/mfMMIFramework.h"
#include "xba/xbaObject.h"
#include "xba/xbaHostApplet.h"

namespace {

constexpr size_t kPackMaxInput = 1u << 16;

TestHostShell g_shell;

void Turn(bool landscape)
{
    g_shell.width = landscape ? 320 : 240;
    g_shell.height = landscape ? 240 : 320;
}

void PaintGroups(dvViewGroup* group, int depth = 0)
{
    for (; group != nullptr && depth < 64; group = group->GetNextViewGroup()) {
        group->OnPaint(nullptr);
        PaintGroups(group->GetFirstViewGroup(), depth + 1);
    }
}

void BuildEveryLayout(dvResManager& resources, dvWndManager& windows)
{
    std::vector<std::string> ids;
    resources.Layouts(0).ForEach([&](dvViewGroupData& record) { ids.emplace_back(record.id.GetBuffer()); });
    for (const std::string& id : ids) {
        Turn(false);
        auto* form = new dvForm;
        if (form->Create(nullptr, id.c_str()) == 1) {
            PaintGroups(form->GetView());
            Turn(true);
            windows.Pivot();
            PaintGroups(form->GetView());
        }
        delete form;
    }
    Turn(false);
}

// The Korean face the texts are measured and drawn in, where the device keeps it.
void PutTheFont()
{
    const std::filesystem::path folder = fuzz_device::HostFile(kFontFolder);
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", folder / kKoreanFontFile,
                               std::filesystem::copy_options::skip_existing);
}

void RunTheApplication()
{
    g_shell = TestHostShell();
    xbaHostShell::setMaker([]() -> xbaHostShell* { return &g_shell; });
    fuzz_device::Middleware middleware;
    pal::RegisterClasses();
    {
        auto* singletons = new dvSingletonMgr;
        dvSingletonMgr::SetActive(singletons);
        auto* app = new TestApplication;
        app->CreateWindowManager();
        mfMMIFramework::Instance()->SetActiveApplication(app);
        dvWndManager* windows = dvWndManager::instance();
        dvResManager* resources = dvResManager::instance();
        if (windows == nullptr || resources == nullptr) {
            std::abort();
        }
        if (resources->Create() == 1) {
            BuildEveryLayout(*resources, *windows);
        }
        windows->CloseAll();
        app->SetMainFrame(nullptr);
        mfMMIFramework::Instance()->SetActiveApplication(nullptr);
        delete app;
        delete singletons;
        dvSingletonMgr::SetActive(nullptr);
        mfMMIFramework::FreeInstance();
        palCFontManager::StaticFreeInstance();
    }
}

}  // namespace

int FuzzUiPack(const uint8_t* data, size_t size)
{
    if (size > kPackMaxInput) {
        return 0;
    }
    static const bool fontPut = (PutTheFont(), true);
    (void)fontPut;
    std::ofstream(fuzz_device::HostFile(dvResManager::kPackName), std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    fuzz_device::Device().Call([] { RunTheApplication(); });
    return 0;
}
