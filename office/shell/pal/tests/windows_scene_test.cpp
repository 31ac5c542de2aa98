// The road, painting: kwd-apphost runs the Vantor module with the windows scene as its
// start-up application, taps its windows and drags the scroll bar's thumb, and each screen it
// saves matches python3-cairo's drawing of the same stage under kwdhost's golden rule.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "kwdhost/golden.h"
#include "kwdhost/test_folder.h"
#include "tools_common/run_command.h"
#include "vantor_road.h"
#include "windows_scene.h"

namespace {

using vorn::tools::run_command;
using vorn::tools::shell_quoted;

TEST(WindowsScene, EachScreenAfterTheTapsMatchesCairosDrawing)
{
    kwdhost::TestFolder device;
    std::string script = "wait 300\nshot " + device.Path() + "/stage0.png\n";
    const auto shot = [&](int stage) {
        return "wait 600\nshot " + device.Path() + "/stage" + std::to_string(stage) + ".png\n";
    };
    for (int k = 0; k < windows_scene::kDragStage - 1; ++k) {
        const auto& tap = windows_scene::kTaps[k];
        script += "tap " + std::to_string(tap.x) + " " + std::to_string(tap.y) + "\n" + shot(k + 1);
    }
    // The thumb taken kGrab below its top and moved down in 13 steps: the shell hands on the
    // 4th move after a press and every 3rd after it, so the 13th, at the end, arrives.
    const windows_scene::Piece& panel = windows_scene::kPieces[windows_scene::kPanel];
    const windows_scene::Piece& scrolled = windows_scene::kPieces[windows_scene::kScrolled];
    const windows_scene::BarLayout bar = windows_scene::BarAt(windows_scene::kScrolledBy);
    const int x = panel.left + scrolled.left + bar.left + windows_scene::kBarWidth / 2;
    const int y = panel.top + scrolled.top + bar.top + bar.button + bar.offset + windows_scene::kGrab;
    script += "drag " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(x) + " " +
              std::to_string(y + windows_scene::kDragBy) + " 13\n" + shot(windows_scene::kDragStage);
    const auto run = RunVantorRoad(device, WINDOWS_SCENE_APP, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    // The goldens are cairo's, made afresh: never replaced on request.
    unsetenv("KWD_UPDATE_GOLDENS");
    for (int stage = 0; stage < windows_scene::kStages; ++stage) {
        const std::string taken = device.Path() + "/stage" + std::to_string(stage) + ".png";
        const std::string drawn = device.Path() + "/cairo" + std::to_string(stage) + ".png";
        const auto cairo = run_command(std::string(VORN_SYSTEM_PYTHON) + " -c " +
                                       shell_quoted(windows_scene::CairoProgram(stage, 480, 800)) + " " +
                                       shell_quoted(drawn) + " 2>&1");
        ASSERT_EQ(cairo.exit_code, 0) << cairo.out;
        EXPECT_TRUE(kwdhost::MatchesGolden(taken, drawn, 0.005)) << "stage " << stage;
    }
}

}  // namespace
