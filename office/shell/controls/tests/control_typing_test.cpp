// Typing on the phone's keypad under kwd-apphost, through the control road: Korean composed jamo
// by jamo, English key by key, the maximum length refusing the rest, a multi-line box wrapping
// by word as it is typed and scrolling its rows when the caret passes its bottom edge. The
// boxes' notifications come back in order; tesseract reads the rows the multi-line box shows
// and the shot is held against its golden.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "control_typing.h"
#include "kwdhost/golden.h"
#include "kwdhost/test_folder.h"
#include "shell_graphics/ftFontManager.h"
#include "tools_common/run_command.h"
#include "vantor_road.h"

namespace {

// Wider than the multi-line box's scroll bar, which tesseract would read as a letter.
constexpr int kAreaBarSide = 12;

std::string TapOnField(int index)
{
    const control_typing::Place& p = control_typing::kPlaces[index];
    return "tap " + std::to_string(p.left + p.width / 2) + " " + std::to_string(p.top + p.height / 2) + "\nwait 200\n";
}

std::vector<std::string> ChangeLines(const std::string& out)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("notify ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

TEST(ControlTyping, TheKeypadComposesKoreanWrapsAndScrollsUpToTheMaximum)
{
    kwdhost::TestFolder device;
    const std::filesystem::path fonts = std::filesystem::path(device.Path()) / "apps" / "vantor" / "Home" / kFontFolder;
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", fonts / kKoreanFontFile);
    const std::string area = "one two three four five";
    const std::string shot = device.File("typing.png");
    // The short field takes two letters and three syllables composed jamo by jamo (the last
    // vowel takes the final consonant before it to open a syllable); full, it refuses a letter
    // and the next syllable's first jamo. The area takes its whole maximum
    // key by key and refuses the rest; the keypad closes before the shot.
    const std::string script = "wait 300\n" + TapOnField(control_typing::kShort) +
                               "keys Hi\njamo ㅎㅏㄴㄱㅡㄹㅏ\nkeys !\njamo ㄱ\n" + TapOnField(control_typing::kArea) +
                               "keys " + area + "\nkeys  six\nkey BACK\nwait 300\nshot " + shot + "\n";
    const auto run = RunVantorRoad(device, CONTROL_TYPING_APP, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    // Each jamo shows the syllable as it grows; the next syllable's first jamo leaves the one
    // before as it stands, which changes nothing.
    std::vector<std::string> expected = {
        "notify short 4303",        "notify short 4306 H",        "notify short 4306 Hi",
        "notify short 4306 Hiㅎ",   "notify short 4306 Hi하",     "notify short 4306 Hi한",
        "notify short 4306 Hi한ㄱ", "notify short 4306 Hi한그",   "notify short 4306 Hi한글",
        "notify short 4306 Hi한그", "notify short 4306 Hi한그라", "notify area 4303",
    };
    for (size_t n = 1; n <= area.size(); ++n) {
        expected.push_back("notify area 4306 " + area.substr(0, n));
    }
    EXPECT_EQ(ChangeLines(run.out), expected) << run.out;
    // The area's text side, left of its bar: scrolled to keep the caret shown, its last two
    // rows as the word wrap breaks them.
    const control_typing::Place& box = control_typing::kPlaces[control_typing::kArea];
    using vorn::tools::shell_quoted;
    const auto judged = vorn::tools::run_command(
        std::string(VORN_SYSTEM_PYTHON) + " " + shell_quoted(CONTROLS_TESTS_DIR "/edit_rows_judge.py") + " " +
        shell_quoted(shot) + " " + std::to_string(box.left) + " " + std::to_string(box.top) + " " +
        std::to_string(box.left + box.width - 1 - kAreaBarSide) + " " + std::to_string(box.top + box.height - 1) +
        " 'three four' five");
    EXPECT_EQ(judged.exit_code, 0) << judged.out;
    // The Korean syllables as composed, and the rest, as the screen shows them: no pixel off,
    // since one refused character is a few dozen.
    EXPECT_TRUE(kwdhost::MatchesGolden(shot, std::string(CONTROLS_TESTS_DIR) + "/golden/typing.png", 0.0));
}

}  // namespace
