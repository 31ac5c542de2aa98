// The road as an app: kwd-apphost runs the Vantor module on a fresh device, its start-up
// application (a scene component under the start-up name) draws its scene through the porting
// API on the app's screen, and the screen kwd-apphost saves when the app ends matches the
// independent rendering (python3-cairo's figures; Pillow's picture under freetype-py's
// labels) under kwdhost's golden rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kwdhost/test_folder.h"
#include "label_scene.h"
#include "scene_judge.h"
#include "tools_common/run_command.h"

namespace {

using vorn::tools::run_command;
using vorn::tools::shell_quoted;

std::string FoundFile(const std::string& folder, const std::string& name)
{
    const auto found = run_command("find " + shell_quoted(folder) + " -name " + shell_quoted(name));
    const std::string path = found.out.substr(0, found.out.find('\n'));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs kwd-apphost on `device` with the Vantor module and `app` as its start-up application;
// the screen is saved as the host ends the app, once the app showed it and a moment passed.
std::string RunApp(const kwdhost::TestFolder& device, const std::string& app, const std::string& screen)
{
    namespace fs = std::filesystem;
    kwdhost::TestFolder modules;
    const fs::path built = fs::path(VANTOR_MODULE).parent_path();
    fs::create_symlink(built / "libvantor.so", fs::path(modules.Path()) / "libvantor.so");
    fs::create_symlink(app, fs::path(modules.Path()) / "libRazUruzedApp.so");
    std::ofstream(modules.File("script.txt")) << "wait 100\n";
    const auto run = run_command(std::string(KWD_APPHOST) + " --device " + shell_quoted(device.Path()) + " --screen " +
                                 shell_quoted(screen) + " --input " + shell_quoted(modules.File("script.txt")) + " " +
                                 shell_quoted(modules.File("libvantor.so")) + " 2>&1");
    EXPECT_EQ(run.exit_code, 0) << run.out;
    return FoundFile(device.Path(), "scene.txt");
}

constexpr const char* kShown = "prepare 40300000\nupdate 80300000\nsize 480 800\n";

TEST(AppScene, TheScreenAnAppDrewMatchesCairosRendering)
{
    kwdhost::TestFolder device;
    const std::string screen = device.Path() + "/screen.png";
    EXPECT_EQ(RunApp(device, SCENE_APP_MODULE, screen), kShown);
    EXPECT_TRUE(MatchesCairosScene(screen, device.Path(), 480, 800));
}

// A picture Pillow wrote and two labels, Korean and English, in the device's fonts: the screen
// is Pillow's placing of the picture under freetype-py's glyphs of the same faces and sizes.
TEST(AppScene, APictureAndLabelsMatchPillowAndFreeTypePy)
{
    namespace fs = std::filesystem;
    kwdhost::TestFolder device;
    const fs::path home = fs::path(device.Path()) / "apps" / "vantor" / "Home";
    const fs::path fonts = home / "fontresource";
    fs::create_directories(fonts);
    fs::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", fonts / "hohanguel.ttf");
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", fonts / "DejaVuArabic.ttf");
    const std::string picture = (home / "picture.png").string();
    const auto made = run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                                  shell_quoted("import sys\nfrom PIL import Image\nim = Image.new('RGB', (64, 48))\n"
                                               "im.putdata([(x * 4, y * 5, 255 - x * 2) for y in range(48) "
                                               "for x in range(64)])\nim.save(sys.argv[1])\n") +
                                  " " + shell_quoted(picture) + " 2>&1");
    ASSERT_EQ(made.exit_code, 0) << made.out;
    const std::string screen = device.Path() + "/screen.png";
    EXPECT_EQ(RunApp(device, SCENE_APP_MODULE, screen), kShown);
    const std::string judged = device.Path() + "/judged.png";
    const auto judge = run_command(
        std::string(VORN_SYSTEM_PYTHON) + " " + GRADIENT_JUDGES_DIR + "/label_scene_judge.py " + shell_quoted(judged) +
        " 480 800 " + shell_quoted(picture) + " " + std::to_string(label_scene::kPictureX) + " " +
        std::to_string(label_scene::kPictureY) + label_scene::JudgeArguments(fonts.string()) + " 2>&1");
    ASSERT_EQ(judge.exit_code, 0) << judge.out;
    unsetenv("KWD_UPDATE_GOLDENS");
    EXPECT_TRUE(kwdhost::MatchesGolden(screen, judged, 0.0005));
}

}  // namespace
