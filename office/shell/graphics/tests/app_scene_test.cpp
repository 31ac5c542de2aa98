// The road as an app: kwd-apphost runs the Vantor module on a fresh device, its start-up
// application (the scene component under the start-up name) draws the scripted scene through
// the porting API on the app's screen, and the screen kwd-apphost saves when the app ends
// matches python3-cairo's rendering of the scene under kwdhost's golden rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "kwdhost/test_folder.h"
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

TEST(AppScene, TheScreenAnAppDrewMatchesCairosRendering)
{
    namespace fs = std::filesystem;
    kwdhost::TestFolder device;
    kwdhost::TestFolder modules;
    const fs::path built = fs::path(VANTOR_MODULE).parent_path();
    fs::create_symlink(built / "libvantor.so", fs::path(modules.Path()) / "libvantor.so");
    fs::create_symlink(SCENE_APP_MODULE, fs::path(modules.Path()) / "libRazUruzedApp.so");
    // The screen is saved as the host ends the app, once the app showed it and a moment passed.
    const std::string screen = device.Path() + "/screen.png";
    std::ofstream(modules.File("script.txt")) << "wait 100\n";
    const auto run = run_command(std::string(KWD_APPHOST) + " --device " + shell_quoted(device.Path()) + " --screen " +
                                 shell_quoted(screen) + " --input " + shell_quoted(modules.File("script.txt")) + " " +
                                 shell_quoted(modules.File("libvantor.so")) + " 2>&1");
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(FoundFile(device.Path(), "scene.txt"), "prepare 40300000\nupdate 80300000\nsize 480 800\n") << run.out;
    EXPECT_TRUE(MatchesCairosScene(screen, device.Path(), 480, 800));
}

}  // namespace
