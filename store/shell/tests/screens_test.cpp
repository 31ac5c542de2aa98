// What the store shows: the splash, the wait popup and the error popup, against goldens; and
// the app's shared object, which exports KwdMain and runs under kwd-apphost.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "kwdhost/golden.h"
#include "shell/gostra_popup_base.h"
#include "shell_harness.h"
#include "tools_common/run_command.h"

namespace {

std::string Golden(const std::string& name) { return std::string(GOSTRA_GOLDEN_DIR) + "/" + name; }

// In the test's own device folder: kept, with a golden's diff, when the test fails.
std::string Shot(ShellHarness& shell, const std::string& name) { return shell.host.DeviceFolder() + "/" + name; }

}  // namespace

TEST(StoreScreens, SplashWaitAndErrorPopupsLookAsTheirGoldens)
{
    ShellSetup setup;
    // Both answers are held: the splash stays up with its waiting animation, which the first
    // answer to land hides (the retrieving count is one for both requests).
    const nlohmann::json held = nlohmann::json::array({{{"kind", "hold"}}});
    setup.answers = {{"countrySearchEx", held}, {"termInformation", held}};
    ShellHarness shell(setup);
    shell.WaitFor([&] {
        return shell.RequestsNamed("termInformation").size() == 1 && shell.RequestsNamed("countrySearchEx").size() == 1;
    });
    shell.host.RunUntilIdle();
    ASSERT_TRUE(shell.host.Snapshot(Shot(shell, "splash.png")));
    // The waiting animation is some 550 pixels, one frame's step some 80: a share of 0.0005
    // tells a missing animation from another frame.
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot(shell, "splash.png"), Golden("splash.png"), 0.0005));

    Kwd::Graphics::Dimension size;
    shell.OnApp([&] {
        GostraViewManager::Existing()->OpenPopup(GOSTRA_POPUP_WAIT, nullptr);
        size = GostraViewManager::Existing()->CurrentPopup()->PopupSize();
    });
    EXPECT_EQ(size.width, 406);
    EXPECT_EQ(size.height, 220);
    shell.host.RunUntilIdle();
    ASSERT_TRUE(shell.host.Snapshot(Shot(shell, "wait.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot(shell, "wait.png"), Golden("wait_popup.png")));

    shell.OnApp([&] { GostraViewManager::Existing()->OpenErrorMessageBox(65291, Kwd::Base::String()); });
    shell.host.RunUntilIdle();
    ASSERT_TRUE(shell.host.Snapshot(Shot(shell, "error.png")));
    EXPECT_TRUE(kwdhost::MatchesGolden(Shot(shell, "error.png"), Golden("error_popup_ff0b.png")));
    shell.fixture.Release();
}

TEST(StoreApp, ExportsKwdMainAndEndsByItselfWithoutItsConfiguration)
{
    const auto symbols = vorn::tools::run_command(std::string("readelf --dyn-syms -W ") + GOSTRA_APP);
    EXPECT_NE(symbols.out.find(" KwdMain"), std::string::npos);
    std::string folder = testing::TempDir() + "gostra-apphost-XXXXXX";
    ASSERT_NE(::mkdtemp(folder.data()), nullptr) << folder;
    const std::string device = folder + "/device";
    const auto run = vorn::tools::run_command(std::string(KWD_APPHOST) + " --device " + device + " --app-id gostra " +
                                              GOSTRA_APP + " 2>&1");
    EXPECT_NE(run.out.find("Application finished."), std::string::npos) << run.out;
    std::filesystem::remove_all(folder);
}
