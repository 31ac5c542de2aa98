// The controls' gallery under kwd-apphost at 100 % and 150 %: text typed through the keypad,
// the screen's shot read by tesseract and judged by Pillow (every label, button text and the
// typed text; the check box's mark and the list's selected row where their rectangles say),
// then held against its golden.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "control_gallery.h"
#include "kwdhost/golden.h"
#include "kwdhost/test_folder.h"
#include "shell_graphics/ftFontManager.h"
#include "tools_common/run_command.h"
#include "vantor_road.h"

namespace {

class ControlGallery : public testing::TestWithParam<int> {};

TEST_P(ControlGallery, TesseractAndPillowFindEveryControlWhereItSits)
{
    const int percent = GetParam();
    kwdhost::TestFolder device;
    const std::filesystem::path fonts = std::filesystem::path(device.Path()) / "apps" / "vantor" / "Home" / kFontFolder;
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", fonts / kKoreanFontFile);
    ASSERT_EQ(setenv(control_gallery::kScaleVariable, std::to_string(percent).c_str(), 1), 0);
    const control_gallery::Place& edit = control_gallery::kPlaces[control_gallery::kEdit];
    const std::string shot = device.File("gallery.png");
    // The keypad opens on the edit box, takes the text and closes again before the shot.
    const std::string script = "wait 300\ntap " + std::to_string((edit.left + edit.width / 2) * percent / 100) + " " +
                               std::to_string((edit.top + edit.height / 2) * percent / 100) +
                               "\nwait 200\ntext Typed\nwait 200\nkey BACK\nwait 300\nshot " + shot + "\n";
    const auto run = RunVantorRoad(device, CONTROL_GALLERY_APP, script);
    unsetenv(control_gallery::kScaleVariable);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    std::ofstream(device.File("places.txt")) << run.out;

    using vorn::tools::shell_quoted;
    const auto judged = vorn::tools::run_command(
        std::string(VORN_SYSTEM_PYTHON) + " " + shell_quoted(CONTROLS_TESTS_DIR "/gallery_judge.py") + " " +
        shell_quoted(shot) + " " + shell_quoted(device.File("places.txt")) + " Settings Cancel Monday Tuesday Typed");
    EXPECT_EQ(judged.exit_code, 0) << judged.out;
    EXPECT_TRUE(kwdhost::MatchesGolden(
        shot, std::string(CONTROLS_TESTS_DIR) + "/golden/gallery-" + std::to_string(percent) + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Scales, ControlGallery, testing::Values(100, 150),
                         [](const testing::TestParamInfo<int>& info) { return "At" + std::to_string(info.param); });

}  // namespace
