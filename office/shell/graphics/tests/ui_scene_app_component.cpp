// The screen scenes' application, built as a component library that the app-host tests put
// beside the Vantor module under the start-up application's name: started, it follows the
// app's screen, draws its scene through the porting API on it (the picture and labels on a
// device that holds the label scene's picture, else the scripted figures), flushes it, notes
// the answers in "/Home/scene.txt" and stays until the host ends the app.
#include <cstdio>
#include <string>
#include <vector>

#include "common/component.h"
#include "framework/tqCQuorlinFramework.h"
#include "kwd/io/file.h"
#include "label_scene.h"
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

std::vector<uint8_t> HomeFile(const char* path)
{
    Kwd::Io::File file;
    std::vector<uint8_t> bytes;
    if (IsFailed(file.Construct(Kwd::Base::String(path), Kwd::Base::String("r")))) {
        return bytes;
    }
    uint8_t chunk[4096];
    for (int got = 0; (got = file.Read(chunk, sizeof chunk)) > 0;) {
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    return bytes;
}

std::string Paint(PL_DC dc, int width, int height)
{
    const std::vector<uint8_t> picture = HomeFile(label_scene::kPicture);
    if (picture.empty()) {
        scene_script::PaintScene(dc, width, height);
        return "";
    }
    const std::string failed = label_scene::Paint(dc, width, height, picture);
    return failed.empty() ? "" : failed + "\n";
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
    notes += Paint(dc, width, height);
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
