// The screen scene's application, built as a component library that the app-host test puts
// beside the Vantor module under the start-up application's name: started, it follows the
// app's screen, draws the scripted scene through the porting API on it, flushes it, notes
// the answers in "/Home/scene.txt" and stays until the host ends the app.
#include <cstdio>
#include <string>

#include "common/component.h"
#include "framework/pl_link.h"
#include "framework/tqCQuorlinFramework.h"
#include "kwd/io/file.h"
#include "porting/host_seams.h"
#include "screen_scene.h"
#include "test_application.h"
#include "xba/xbaHostApplet.h"
#include "xba/xbaObject.h"

namespace {

void Note(const std::string& line)
{
    Kwd::Io::File file;
    if (!IsFailed(file.Construct(Kwd::Base::String("/Home/scene.txt"), Kwd::Base::String("a")))) {
        file.Write(line.data(), static_cast<int>(line.size()));
    }
}

// As "<what> <answer>", e.g. "prepare 40300000".
std::string Answer(const char* what, tqResult result)
{
    char line[48];
    std::snprintf(line, sizeof line, "%s %08x\n", what, result);
    return line;
}

std::string DrawScene()
{
    xbaHostApplet* applet = xbaHostApplet::instance();
    if (applet == nullptr) {
        return "screen none\n";
    }
    uint16_t width = 0, height = 0;
    applet->GetWindowSize(width, height);
    PL_DC dc = nullptr;
    std::string notes = Answer("prepare", pl_IDC_PrepareDC(nullptr, &dc));
    if (dc == nullptr) {
        return notes;
    }
    scene_script::PaintScene(dc, width, height);
    notes += Answer("update", pl_IDC_Update(dc, nullptr, nullptr));
    pl_IDC_ReleaseDC(dc);
    return notes + "size " + std::to_string(width) + " " + std::to_string(height) + "\n";
}

class SceneApplication final : public common_IApplication {
public:
    tqResult AddRef() override
    {
        ++refs_;
        return 0x40000000u;
    }
    tqResult Release() override
    {
        if (--refs_ <= 0) {
            delete this;
        }
        return 0x40000000u;
    }
    tqResult Start(int, int) override
    {
        Note(DrawScene());
        return 0x40300000u;
    }
    tqResult End(int, int) override { return 0x40300000u; }

private:
    int refs_ = 0;
};

class SceneComponent final : public common_IComponent {
public:
    SceneComponent() : common_IComponent("RazUruzedApp") {}
    tqResult CreateInstance(ECLSID id, void** out) override
    {
        *out = id == 1 ? static_cast<common_IUnknown*>(new SceneApplication) : nullptr;
        return *out != nullptr ? 0x40300000u : 0x80100000u;
    }
    tqResult RegisterClass(tqCLSIDRegistry* registry, const char* library) override
    {
        return RegisterTestApplication(registry, library);
    }
    tqResult UnregisterClass(tqCLSIDRegistry*) override { return 0x40300000u; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    if (record == nullptr) {
        return 0;
    }
    tqCQuorlinShareObj::AttachShareObj(record->shareObj);
    porting::FollowSeamState(static_cast<porting::SeamState*>(record->portingSeams));
    // The screen is the app's: its applet and its frame buffers in its global variables.
    xbaHostApplet::setInstance(static_cast<xbaHostApplet*>(record->hostApplet));
    xbaGlVarMgr_follow(static_cast<xbaGlVarContainer*>(record->hostGlobals));
    framework::SetComponentFolderBeside(reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
    record->component = new SceneComponent;
    return record->component != nullptr ? 1 : 0;
}
