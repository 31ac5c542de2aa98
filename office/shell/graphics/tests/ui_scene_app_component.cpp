// The screen scene's application, built as a component library that the app-host test puts
// beside the Vantor module under the start-up application's name: started, it follows the
// app's screen, draws the scripted scene through the porting API on it, flushes it, notes
// the answers in "/Home/scene.txt" and stays until the host ends the app.
#include <cstdio>
#include <string>

#include "common/component.h"
#include "framework/tqCQuorlinFramework.h"
#include "kwd/io/file.h"
#include "screen_scene.h"
#include "test_application.h"
#include "xba/xbaHostApplet.h"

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

class SceneApplication final : public CountedTestApplication {
public:
    tqResult Start(int, int) override
    {
        Note(DrawScene());
        return 0x40300000u;
    }
    tqResult End(int, int) override { return 0x40300000u; }
};

}  // namespace

extern "C" __attribute__((visibility("default"))) int CreateRazUruzedAppComponent(tqComponentLoadRecord* record)
{
    return LoadTestApplication<SceneApplication>(record, reinterpret_cast<const void*>(&CreateRazUruzedAppComponent));
}
