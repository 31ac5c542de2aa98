// The road: kwd-apphost runs the Vantor module with the controls' road application as its
// start-up application; its taps and keys reach the controls through the app platform, and
// the notifications the controls send come back exactly, in order.
#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "control_road.h"
#include "kwdhost/test_folder.h"
#include "shell_graphics/ftFontManager.h"
#include "vantor_road.h"

namespace {

using control_road::kPlaces;

// The phone's OK and clear keys, by their keypad codes.
constexpr const char* kOkKey = "key 3\nwait 200\n";
constexpr const char* kClearKey = "key 4\nwait 200\n";
constexpr const char* kDownKey = "key 21\nwait 200\n";
// The portrait keypad's delete key.
constexpr const char* kKeypadDelete = "tap 330 750\nwait 200\n";
// A tap on the empty screen, above the keypad: the focus moves on to the next control.
constexpr const char* kNextControl = "tap 465 400\nwait 200\n";

std::string TapOn(int index)
{
    const control_road::Place& p = kPlaces[index];
    return "tap " + std::to_string(p.left + p.width / 2) + " " + std::to_string(p.top + p.height / 2) + "\nwait 200\n";
}

// The lines of `out` that start with one of `prefixes`, in order.
std::vector<std::string> LinesOf(const std::string& out, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        for (const char* prefix : prefixes) {
            if (line.rfind(prefix, 0) == 0) {
                lines.push_back(line);
                break;
            }
        }
    }
    return lines;
}

TEST(ControlRoad, TapsAndKeysBringTheControlsNotificationsInOrder)
{
    kwdhost::TestFolder device;
    // The device's Korean face, which the alert lays out its lines in.
    const std::filesystem::path fonts = std::filesystem::path(device.Path()) / "apps" / "vantor" / "Home" / kFontFolder;
    std::filesystem::create_directories(fonts);
    std::filesystem::copy_file("/usr/share/fonts/truetype/nanum/NanumGothic.ttf", fonts / kKoreanFontFile);
    std::string script = "wait 300\n";
    for (int k = 0; k < 3; ++k) {
        script += TapOn(control_road::kCheck);
    }
    script += TapOn(control_road::kDimmed);
    // The button opens an alert: clear tells it, OK ends it and a tap closes it.
    script += std::string(kNextControl) + kOkKey + kClearKey + kOkKey + kNextControl;
    script += std::string(kNextControl) + kOkKey + kClearKey;
    // Items chosen, one of them again, and the focus moved down past the last.
    script += std::string(kNextControl) + kOkKey + kDownKey + kOkKey + kOkKey + kDownKey + kDownKey;
    // Opened and cancelled by a tap on the box, then opened and chosen by OK.
    script += TapOn(control_road::kCombo) + TapOn(control_road::kCombo) + TapOn(control_road::kCombo) + kOkKey;
    // Each bar's two arrows, then its track before and after the thumb.
    for (bool vertical : {true, false}) {
        const control_road::Place& pane = control_road::kPane;
        const int length = (vertical ? pane.height : pane.width) - control_road::kBarWidth;
        for (int along : {5, length - 5, length / 8, length * 7 / 8}) {
            const int x = pane.left + (vertical ? pane.width - control_road::kBarWidth / 2 : along);
            const int y = pane.top + (vertical ? along : pane.height - control_road::kBarWidth / 2);
            script += "tap " + std::to_string(x) + " " + std::to_string(y) + "\nwait 200\n";
        }
    }
    // The edit box opens the keypad as it takes the focus: keys typed one by one change its
    // text once each (the next key commits the one before as it stands), text pasted past the
    // maximum is cut, the keypad's delete key and the clear key take characters back, and
    // clear on the empty field tells it. A tap on the read-only field does not focus it; moving the focus onto it
    // ends its editing at once.
    script += TapOn(control_road::kEdit) + "keys Hi\nwait 200\n" + "text 한글ab\nwait 200\n" + kKeypadDelete;
    for (int k = 0; k < 4; ++k) {
        script += kClearKey;
    }
    script += TapOn(control_road::kLocked) + kNextControl;
    const auto run = RunVantorRoad(device, CONTROL_ROAD_APP, script);
    ASSERT_EQ(run.exit_code, 0) << run.out;
    EXPECT_EQ(LinesOf(run.out, {"reset "}), std::vector<std::string>{"reset dimmed 1"})
        << "a disabled box keeps its tick on ResetState";
    // A tap on the dimmed box tells nothing. The button's alert hears clear (0x4603) and OK
    // (0x4602), and tells its going (0x4601). A multiple-choice list with boxes: OK ticks (0x4401)
    // and unticks (0x4406) the focused item, each time with 0x4404; down moves the focus (0x4405)
    // and past the last item ends (0x4407) and is done (0x4403), as it is on losing the focus.
    // The combo box's list takes the focus (0x4405) as it opens (0x4850) and tells its choice
    // (0x4403, 0x4400) after it closed (0x4851); a tap on the box cancels (0x4402). The edit
    // box is ready (0x4303) as it takes the focus and tells each change of its text (0x4306).
    const std::vector<std::string> expected = {
        "notify check 4400 1",   "notify check 4400 2",     "notify check 4400 1",
        "focus button",          "notify button 4500",      "notify box 4603",
        "notify box 4602",       "notify box 4601",         "focus spin",
        "notify spin 4900",      "notify spin 4901",        "focus list",
        "notify list 4401 0",    "notify list 4404 0",      "notify list 4405 1",
        "notify list 4401 1",    "notify list 4404 1",      "notify list 4406 1",
        "notify list 4404 1",    "notify list 4405 2",      "notify list 4407 1",
        "notify list 4403 -1",   "notify combo 4405",       "notify list 4403 -1",
        "notify combo 4850",     "notify combo 4851",       "notify combo 4402",
        "notify combo 4405",     "notify combo 4850",       "notify combo 4851",
        "notify combo 4403",     "notify combo 4400",       "notify vbar 4100 4000",
        "notify vbar 4100 4001", "notify vbar 4100 4002",   "notify vbar 4100 4003",
        "notify hbar 4200 4004", "notify hbar 4200 4005",   "notify hbar 4200 4006",
        "notify hbar 4200 4007", "notify edit 4303",        "notify edit 4306 H",
        "notify edit 4306 Hi",   "notify edit 4306 Hi한글", "notify edit 4306 Hi한",
        "notify edit 4306 Hi",   "notify edit 4306 H",      "notify edit 4306 ",
        "notify edit 430a",      "notify locked 4300",      "focus locked",
    };
    // The notifications and the focus moves, in order.
    EXPECT_EQ(LinesOf(run.out, {"notify ", "focus "}), expected) << run.out;
}

}  // namespace
