#include <gtest/gtest.h>

#include "common/pl_results.h"

#include <memory>
#include <string>
#include <vector>

#include "porting_kwd/pl_services.h"
#include "recording_applet.h"
#include "xba/xbaVirtualKeypad.h"

using namespace Kwd::Ui::Controls;
using Lines = std::vector<std::string>;

// The portrait keypad's bottom row.
constexpr struct {
    int x, y;
} kDeleteKey{330, 750}, kActionKey{440, 750};

namespace {

class KeypadTest : public AdapterTest {
protected:
    KeypadTest()
    {
        host.Call([this] {
            EXPECT_TRUE(keypad.Initialize());
            applet->keypad = &keypad;
        });
        EXPECT_EQ((Lines{"4118 (0, 0)"}), Taken());
    }
    ~KeypadTest() override
    {
        // The adapter goes before the form that holds its controls.
        host.Call([this] {
            applet->keypad = nullptr;
            keypad_.reset();
        });
    }
    void Open()
    {
        host.Call([&] { EXPECT_TRUE(keypad.ShowKeypad(true)); });
        EXPECT_EQ((Lines{"4115 sent 1"}), Taken());
    }

    std::unique_ptr<xbaVirtualKeypad> keypad_ = std::make_unique<xbaVirtualKeypad>();
    xbaVirtualKeypad& keypad = *keypad_;
};

TEST_F(KeypadTest, TypedTextReachesTheMiddlewareAsCharactersAndCommits)
{
    Open();
    ASSERT_TRUE(host.Type("a"));
    ASSERT_TRUE(host.Type("b"));
    EXPECT_EQ((Lines{"4116 a", "4118 a", "4116 b"}), Taken());
    // A space commits nothing itself but starts again from the placeholder after its events.
    ASSERT_TRUE(host.Type(" "));
    EXPECT_EQ((Lines{"4118 b", "4116  ", "4118 (0, 0)"}), Taken());
    ASSERT_TRUE(host.Type("c"));
    EXPECT_EQ((Lines{"4116 c"}), Taken());
}

// A vowel moving a final consonant on ends one syllable as it opens the next: one character
// event carries both, for the field to take whole or not at all.
TEST_F(KeypadTest, AFinalConsonantMovingOnComesWithTheSyllableItLeaves)
{
    Open();
    for (const char* composed : {"ㄱ", "그", "글", "그라", "랑"}) {
        ASSERT_TRUE(host.Compose(composed));
    }
    EXPECT_EQ((Lines{"4116 ㄱ", "4116 그", "4116 글", "4116 그라", "4116 랑"}), Taken());
}

TEST_F(KeypadTest, APasteCommitsTheWholeTextAndResets)
{
    Open();
    ASSERT_TRUE(host.Type("hello"));
    EXPECT_EQ((Lines{"4118 (0, 0)", "4118 hello", "4118 (0, 0)"}), Taken());
    // After the reset one letter is a first letter again: nothing earlier to commit.
    ASSERT_TRUE(host.Type("x"));
    EXPECT_EQ((Lines{"4116 x"}), Taken());
}

TEST_F(KeypadTest, DeletingTheOnlyCharacterPostsBackspaceAndKeepsThePlaceholder)
{
    Open();
    ASSERT_TRUE(host.Type("a"));
    Taken();
    ASSERT_TRUE(host.Tap(kDeleteKey.x, kDeleteKey.y));
    EXPECT_EQ((Lines{"4116 <bs>", "4118 (0, 0)"}), Taken());
    // A second delete still meets the placeholder, not an empty control.
    ASSERT_TRUE(host.Tap(kDeleteKey.x, kDeleteKey.y));
    EXPECT_EQ((Lines{"4116 <bs>", "4118 (0, 0)"}), Taken());
    ASSERT_TRUE(host.Type("z"));
    EXPECT_EQ((Lines{"4116 z"}), Taken());
}

// The phone's backspace key deletes as the keypad's delete key: the middleware hears the
// backspace text its edits and documents delete by, never a key of its own.
TEST_F(KeypadTest, ThePhonesBackspaceKeyPostsBackspaceAsTheDeleteKeyDoes)
{
    Open();
    ASSERT_TRUE(host.Type("a"));
    ASSERT_TRUE(host.Type("b"));
    Taken();
    ASSERT_TRUE(host.Key(Kwd::Ui::KEY_BACKSPACE));
    EXPECT_EQ((Lines{"4116 <bs>"}), Taken());
    ASSERT_TRUE(host.Key(Kwd::Ui::KEY_BACKSPACE));
    EXPECT_EQ((Lines{"4116 <bs>", "4118 (0, 0)"}), Taken());
    ASSERT_TRUE(host.Key(Kwd::Ui::KEY_BACKSPACE));
    EXPECT_EQ((Lines{"4116 <bs>", "4118 (0, 0)"}), Taken()) << "the placeholder still meets it";
}

TEST_F(KeypadTest, OnlyTheSearchStylesActionKeyIsPosted)
{
    Open();
    ASSERT_TRUE(host.Tap(kActionKey.x, kActionKey.y));
    EXPECT_EQ(Lines{}, Taken());
    host.Call([&] { keypad.SetKeypadStyle(0x800); });
    ASSERT_TRUE(host.Tap(kActionKey.x, kActionKey.y));
    EXPECT_EQ((Lines{"4120 (0, 0)"}), Taken());
}

TEST_F(KeypadTest, HidingClosesTheKeypadAndResets)
{
    Open();
    host.Call([&] {
        EXPECT_TRUE(keypad.IsKeypadOpened());
        EXPECT_TRUE(keypad.ShowKeypad(false));
        EXPECT_FALSE(keypad.IsKeypadOpened());
    });
    EXPECT_EQ((Lines{"4115 sent 0", "4118 (0, 0)"}), Taken());
}

TEST_F(KeypadTest, StylesPickTheControlAndTheAnsweredStyle)
{
    struct Row {
        int style;
        bool multiLine;
        int answered;
    };
    for (const Row& row :
         {Row{0, false, 2}, Row{0x2000, true, 2}, Row{8, false, 8}, Row{0x2008, true, 8}, Row{0x800 | 8, false, 2}}) {
        host.Call([&] {
            keypad.SetKeypadStyle(row.style);
            int style = 0;
            keypad.GetKeypadStyle(style);
            EXPECT_EQ(row.multiLine, keypad.IsMultiLine()) << row.style;
            EXPECT_EQ(row.answered, style) << row.style;
        });
    }
}

TEST_F(KeypadTest, TheKeypadsRectangleFollowsTheOrientation)
{
    struct Row {
        Kwd::Ui::OrientationStatus status;
        int top, right, bottom;
    };
    for (const Row& row : {Row{Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE, 234, 800, 480},
                           Row{Kwd::Ui::ORIENTATION_STATUS_PORTRAIT, 473, 480, 800}}) {
        ASSERT_TRUE(host.Turn(row.status));
        host.Call([&] {
            int left = -1, top = -1, right = -1, bottom = -1;
            keypad.GetRect(left, top, right, bottom);
            EXPECT_EQ((std::vector<int>{0, row.top, row.right, row.bottom}),
                      (std::vector<int>{left, top, right, bottom}));
        });
    }
}

TEST_F(KeypadTest, ThePortingCallsReachTheHostsKeypad)
{
    host.Call([&] {
        EXPECT_EQ(pl::kOk, pl_IVirtualKeypad_Show(1));
        uint8_t shown = 0;
        pl_IVirtualKeypad_IsShow(&shown);
        EXPECT_EQ(1, shown);
        tq_tagRECT rect{};
        pl_IVirtualKeypad_GetRect(&rect);
        EXPECT_EQ((std::vector<int>{0, 473, 480, 800}),
                  (std::vector<int>{rect.left, rect.top, rect.right, rect.bottom}));
        pl_IVirtualKeypad_SetKeypadStyle(8);
        int32_t style = 0;
        pl_IVirtualKeypad_GetKeypadStyle(&style);
        EXPECT_EQ(8, style);
        pl_IVirtualKeypad_ClearComposing();
        EXPECT_EQ(pl::kOk, pl_IVirtualKeypad_Show(0));
        pl_IVirtualKeypad_IsShow(&shown);
        EXPECT_EQ(0, shown);
    });
    EXPECT_EQ((Lines{"4115 sent 1", "4118 (0, 0)", "4115 sent 0", "4118 (0, 0)"}), Taken());
    // Without the host's keypad nothing is shown, and nothing else fails.
    host.Call([&] {
        applet->keypad = nullptr;
        EXPECT_EQ(pl::kFailed, pl_IVirtualKeypad_Show(1));
        EXPECT_EQ(pl::kOk, pl_IVirtualKeypad_ClearComposing());
        applet->keypad = &keypad;
    });
}

TEST(KeypadWithoutApplet, InitializeFailsAndPostsNothing)
{
    xbaVirtualKeypad keypad;
    EXPECT_FALSE(keypad.Initialize());
    int left = 7, top = 7, right = 7, bottom = 7;
    keypad.GetRect(left, top, right, bottom);
    EXPECT_EQ((std::vector<int>{7, 7, 7, 7}), (std::vector<int>{left, top, right, bottom}));
    EXPECT_FALSE(keypad.ShowKeypad(true));
}

}  // namespace
