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
    // The short field takes two letters, then Korean jamo by jamo: a syllable grows and the
    // next consonant that can end it does; a vowel takes that final consonant to open the next
    // syllable; a vowel after a whole syllable, or a consonant after a vowel or consonant alone
    // (or one that ends no syllable), stands on its own. Full, it refuses a letter and the
    // next jamo. The area takes its whole maximum key by key and refuses the rest; the keypad
    // closes before the shot.
    const std::string script = "wait 300\n" + TapOnField(control_typing::kShort) +
                               "keys Hi\njamo ㅎㅏㄴㄱㅡㄹㅏㅏㄸㅏㄸㄱ\nkeys !\njamo ㄱ\n" +
                               TapOnField(control_typing::kArea) + "keys " + area +
                               "\nkeys  six\nkey BACK\nwait 300\nshot " + shot + "\n";
    const auto run = RunVantorRoad(device, CONTROL_TYPING_APP, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    // Each jamo shows the field as the keypad composes; a character the next jamo leaves as it
    // stands changes nothing.
    std::vector<std::string> expected = {"notify short 4303"};
    for (const char* shown : {"H", "Hi", "Hiㅎ", "Hi하", "Hi한", "Hi한ㄱ", "Hi한그", "Hi한글", "Hi한그라", "Hi한그라ㅏ",
                              "Hi한그라ㅏㄸ", "Hi한그라ㅏ따", "Hi한그라ㅏ따ㄸ", "Hi한그라ㅏ따ㄸㄱ"}) {
        expected.push_back(std::string("notify short 4306 ") + shown);
    }
    expected.push_back("notify area 4303");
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
