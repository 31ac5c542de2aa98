#include <atomic>
#include <memory>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <string>
#include <vector>

#include "kwd/host/clock.h"
#include "kwd/host/screen.h"
#include "kwd/net/socket.h"
#include "kwd/runtime/timer.h"
#include "kwd/ui/controls/button.h"
#include "kwd/ui/controls/edit.h"
#include "kwd/ui/controls/form.h"
#include "kwd/ui/controls/panel.h"
#include "kwd/ui/controls/popup.h"
#include "ui_fixture.h"

using namespace Kwd::Ui;
using namespace Kwd::Ui::Controls;
using Kwd::E_SUCCESS;
using Kwd::Base::String;
using Kwd::Graphics::Point;
using Kwd::Graphics::Rectangle;

namespace {

// Everything the controls tell, in order, as lines.
struct Recorder : IActionEventListener,
                  ITouchEventListener,
                  ITextEventListener,
                  IKeypadEventListener,
                  IKeyEventListener,
                  IScrollPanelEventListener {
    void OnActionPerformed(const Control&, int actionId) override { Log("action " + std::to_string(actionId)); }
    void OnTouchPressed(const Control&, const Point& p, const TouchEventInfo& info) override
    {
        Log("pressed", p);
        sensed.push_back(info.GetSensedTime());
    }
    void OnTouchLongPressed(const Control&, const Point& p, const TouchEventInfo&) override { Log("long", p); }
    void OnTouchReleased(const Control&, const Point& p, const TouchEventInfo& info) override
    {
        Log("released", p);
        sensed.push_back(info.GetSensedTime());
        // A busy app: the clock runs on while the lift is handled.
        Kwd::Host::Clock::SetVirtualTicks(Kwd::Host::Clock::Ticks() + releaseTakes);
    }
    void OnTouchMoved(const Control&, const Point&, const TouchEventInfo&) override { ++moves; }
    void OnTouchDoublePressed(const Control&, const Point& p, const TouchEventInfo&) override { Log("double", p); }
    void OnTouchFocusIn(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusOut(const Control&, const Point&, const TouchEventInfo&) override { Log("focus out"); }
    void OnTextValueChanged(const Control& source) override
    {
        Log("text " + static_cast<const EditBase&>(source).GetText().ToUtf8());
    }
    void OnTextValueChangeCanceled(const Control&) override { Log("text canceled"); }
    void OnKeypadWillOpen(Control&) override { Log("keypad will open"); }
    void OnKeypadOpened(Control&) override { Log("keypad opened"); }
    void OnKeypadClosed(Control&) override { Log("keypad closed"); }
    void OnKeypadActionPerformed(Control&, KeypadAction action) override
    {
        Log("keypad action " + std::to_string(action));
    }
    void OnKeyPressed(const Control&, KeyCode key) override { Log("key pressed " + std::to_string(key)); }
    void OnKeyReleased(const Control&, KeyCode key) override { Log("key released " + std::to_string(key)); }
    void OnKeyLongPressed(const Control&, KeyCode) override {}
    void OnOverlayControlCreated(const Control&) override { Log("overlay created"); }
    void OnOverlayControlOpened(const Control&) override { Log("overlay opened"); }
    void OnOverlayControlClosed(const Control&) override { Log("overlay closed"); }
    void OnOtherControlSelected(const Control&) override { Log("other selected"); }

    void Log(const std::string& line, const Point& p)
    {
        Log(line + " " + std::to_string(p.x) + "," + std::to_string(p.y));
    }
    void Log(const std::string& line) { lines.push_back(line); }
    std::vector<std::string> lines;
    int moves = 0;
    long long releaseTakes = 0;
    std::vector<long long> sensed;  // each press's and lift's, as its listeners are told
};

class InputTest : public UiTest {
protected:
    InputTest()
    {
        host.Call([this] {
            form = new Form();
            form->Construct(FORM_STYLE_INDICATOR | FORM_STYLE_HEADER | FORM_STYLE_FOOTER);
            frame->AddControl(*form);
            form->SetOrientation(ORIENTATION_AUTOMATIC_FOUR_DIRECTION);
        });
    }
    std::vector<std::string> Lines()
    {
        std::vector<std::string> lines;
        host.Call([&] { lines.swap(recorder.lines); });
        return lines;
    }
    using Lines_ = std::vector<std::string>;
    // A field of at most three characters, heard by the recorder, with the keypad opened on it.
    EditField* OpenShortField()
    {
        EditField* field = nullptr;
        host.Call([&] {
            field = new EditField();
            field->Construct(Rectangle(20, 20, 440, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 3);
            field->AddTextEventListener(recorder);
            form->AddControl(*field);
        });
        EXPECT_TRUE(host.Tap(100, 180));
        Lines();
        return field;
    }

    Form* form = nullptr;
    Recorder recorder;
};

TEST_F(InputTest, TapsAreHitTestedThroughTheControlTree)
{
    host.Call([&] {
        auto* panel = new Panel();
        panel->Construct(Rectangle(40, 100, 400, 300));  // client area: screen y 210 to 510
        form->AddControl(*panel);
        auto* button = new Button();
        button->Construct(Rectangle(50, 50, 200, 80), L"Go");
        button->SetActionId(7);
        button->AddActionEventListener(recorder);
        button->AddTouchEventListener(recorder);
        panel->AddControl(*button);
        panel->AddTouchEventListener(recorder);
    });
    // The button lies at screen (90, 260) to (290, 340).
    ASSERT_TRUE(host.Tap(100, 270));
    EXPECT_EQ((Lines_{"pressed 10,10", "action 7", "released 10,10"}), Lines());
    // Beside it, the panel gets the touch and no action fires.
    ASSERT_TRUE(host.Tap(300, 270));
    EXPECT_EQ((Lines_{"pressed 260,60", "released 260,60"}), Lines());
    // Lifted away from the button: no action.
    ASSERT_TRUE(host.Press(100, 270));
    ASSERT_TRUE(host.Release(100, 450));
    EXPECT_EQ((Lines_{"pressed 10,10", "released 10,190"}), Lines());
}

// What each touch event says of its finger and of the fingers down, as the control lists them.
struct Fingers : ITouchEventListener {
    void Log(const char* what, const Control& source, const TouchEventInfo& info)
    {
        std::string line = std::string(what) + " " + std::to_string(info.GetPointId()) + ":";
        Kwd::Base::Collection::IList* list = source.GetTouchInfoListN();
        for (int k = 0; k < list->GetCount(); ++k) {
            const auto* touch = static_cast<const TouchInfo*>(list->GetAt(k));
            line += " " + std::to_string(touch->id) + "@" + std::to_string(touch->position.x) + "," +
                    std::to_string(touch->position.y);
        }
        list->RemoveAll(true);
        delete list;
        lines.push_back(line);
    }
    void OnTouchPressed(const Control& c, const Point&, const TouchEventInfo& i) override { Log("pressed", c, i); }
    void OnTouchMoved(const Control& c, const Point&, const TouchEventInfo& i) override { Log("moved", c, i); }
    void OnTouchReleased(const Control& c, const Point&, const TouchEventInfo& i) override { Log("released", c, i); }
    void OnTouchLongPressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchDoublePressed(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusIn(const Control&, const Point&, const TouchEventInfo&) override {}
    void OnTouchFocusOut(const Control&, const Point&, const TouchEventInfo&) override {}
    std::vector<std::string> lines;
};

TEST_F(InputTest, ASecondFingerReachesOnlyAControlThatTakesSeveral)
{
    Fingers fingers;
    Panel* panel = nullptr;
    host.Call([&] {
        panel = new Panel();
        panel->Construct(Rectangle(0, 0, 480, 400));  // client area from screen y 110
        panel->AddTouchEventListener(fingers);
        form->AddControl(*panel);
    });
    ASSERT_TRUE(host.Pinch(200, 300, 300, 210, 320, 250, 2));
    std::vector<std::string> lines;
    host.Call([&] { lines.swap(fingers.lines); });
    EXPECT_EQ((Lines_{"pressed 0: 0@200,190", "released 0:"}), lines) << "a control of one point sees one finger";

    host.Call([&] { panel->SetMultipointTouchEnabled(true); });
    ASSERT_TRUE(host.Pinch(200, 300, 300, 210, 320, 250, 2));
    host.Call([&] { lines.swap(fingers.lines); });
    EXPECT_EQ((Lines_{"pressed 0: 0@200,190", "pressed 1: 0@200,190 1@300,100", "moved 1: 0@200,190 1@310,120",
                      "moved 1: 0@200,190 1@320,140", "released 1: 0@200,190", "released 0:"}),
              lines);
}

// The first finger lifted while the second is down: the second is lifted with it, so that a
// control never keeps a finger the screen no longer routes to it.
TEST_F(InputTest, AFingerLiftedFirstTakesTheSecondWithIt)
{
    using Kwd::Host::Screen::SecondTouch;
    Fingers fingers;
    host.Call([&] {
        auto* panel = new Panel();
        panel->Construct(Rectangle(0, 0, 480, 400));
        panel->SetMultipointTouchEnabled(true);
        panel->AddTouchEventListener(fingers);
        form->AddControl(*panel);
    });
    ASSERT_TRUE(host.Press(200, 300));
    ASSERT_TRUE(SecondTouch(Kwd::Ui::TOUCH_PRESSED, 300, 210) && host.RunUntilIdle());
    ASSERT_TRUE(host.Release(200, 300));
    ASSERT_TRUE(SecondTouch(Kwd::Ui::TOUCH_MOVED, 310, 220) && host.RunUntilIdle());
    ASSERT_TRUE(SecondTouch(Kwd::Ui::TOUCH_RELEASED, 310, 220) && host.RunUntilIdle());
    std::vector<std::string> lines;
    host.Call([&] { lines.swap(fingers.lines); });
    EXPECT_EQ(
        (Lines_{"pressed 0: 0@200,190", "pressed 1: 0@200,190 1@300,100", "released 0: 1@300,100", "released 1:"}),
        lines);
}

TEST_F(InputTest, LongPressFiresOnTheClockAndDoublePressIsSeen)
{
    host.Call([&] {
        auto* button = new Button();
        button->Construct(Rectangle(0, 0, 480, 200), L"Hold");
        button->AddTouchEventListener(recorder);
        form->AddControl(*button);
    });
    ASSERT_TRUE(host.Press(100, 200));
    ASSERT_TRUE(host.Advance(700));
    EXPECT_EQ((Lines_{"pressed 100,90"}), Lines());
    ASSERT_TRUE(host.Advance(200));
    ASSERT_TRUE(host.Release(100, 200));
    EXPECT_EQ((Lines_{"long 100,90", "released 100,90"}), Lines());
    ASSERT_TRUE(host.Advance(1000));
    ASSERT_TRUE(host.Tap(100, 200));
    ASSERT_TRUE(host.Tap(102, 201));
    EXPECT_EQ((Lines_{"pressed 100,90", "released 100,90", "pressed 102,91", "double 102,91", "released 102,91"}),
              Lines());
}

// Two taps are a double press by when the panel sensed them: a lift the app takes a second to
// handle does not part two taps sensed close together, and two sensed apart stay two.
TEST_F(InputTest, ADoublePressGoesByWhenTheFingersCameNotByWhenTheyWereHandled)
{
    host.Call([&] {
        auto* button = new Button();
        button->Construct(Rectangle(0, 0, 480, 200), L"Twice");
        button->AddTouchEventListener(recorder);
        form->AddControl(*button);
    });
    recorder.releaseTakes = 1000;
    const struct {
        long long apart;
        Lines_ seen;
    } cases[] = {
        {100, {"pressed 100,90", "released 100,90", "pressed 102,91", "double 102,91", "released 102,91"}},
        {400, {"pressed 100,90", "released 100,90", "pressed 102,91", "released 102,91"}},
    };
    namespace Panel = Kwd::Host::Screen;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.apart);
        ASSERT_TRUE(host.Advance(2000));
        // Sensed from the UI thread, so that none is handled before all four are in.
        bool sensed = false;
        long long first = 0;
        recorder.sensed.clear();
        host.Call([&] {
            first = Kwd::Host::Clock::Ticks();
            sensed = Panel::Touch(TOUCH_PRESSED, 100, 200) && Panel::Touch(TOUCH_RELEASED, 100, 200);
            Kwd::Host::Clock::SetVirtualTicks(first + c.apart);
            sensed = sensed && Panel::Touch(TOUCH_PRESSED, 102, 201) && Panel::Touch(TOUCH_RELEASED, 102, 201);
        });
        ASSERT_TRUE(sensed);
        ASSERT_TRUE(host.RunUntilIdle());
        EXPECT_EQ(c.seen, Lines());
        // Listeners are told when each finger came, for what times a finger after them.
        const std::vector<long long> sensedAt = {first, first, first + c.apart, first + c.apart};
        EXPECT_EQ(recorder.sensed, sensedAt);
    }
}

TEST_F(InputTest, EditFieldOpensTheOverlayKeypadAndShrinksTheClientArea)
{
    EditField* field = nullptr;
    host.Call([&] {
        auto* panel = new ScrollPanel();
        panel->Construct(Rectangle(0, 0, 480, 614));
        panel->AddScrollPanelEventListener(recorder);
        form->AddControl(*panel);
        field = new EditField();
        field->Construct(Rectangle(20, 20, 440, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 10);
        field->SetKeypadAction(KEYPAD_ACTION_DONE);
        field->AddTextEventListener(recorder);
        field->AddKeypadEventListener(recorder);
        panel->AddControl(*field);
    });
    ASSERT_TRUE(host.Tap(100, 180));
    EXPECT_EQ((Lines_{"keypad will open", "keypad opened", "overlay created", "overlay opened"}), Lines());
    host.Call([&] {
        EXPECT_TRUE(field->IsKeypadOpened());
        EXPECT_EQ(Rectangle(0, 110, 480, 363), form->GetClientAreaBounds());
    });
    ASSERT_TRUE(host.Type("hello"));
    EXPECT_EQ((Lines_{"text hello"}), Lines());
    // The keypad's keys type too: its first row starts at y 473; "q" is its first key.
    ASSERT_TRUE(host.Tap(5, 480));
    // The length limit (10) cuts what does not fit.
    ASSERT_TRUE(host.Type(" world"));
    EXPECT_EQ((Lines_{"text helloq", "text helloq wor"}), Lines());
    host.Call([&] { EXPECT_EQ(10, field->GetTextLength()); });
    // The action key (bottom right).
    ASSERT_TRUE(host.Tap(470, 790));
    EXPECT_EQ((Lines_{"keypad action 8"}), Lines());
    ASSERT_TRUE(host.Turn(ORIENTATION_STATUS_LANDSCAPE));
    host.Call([&] { EXPECT_EQ(Rectangle(0, 104, 800, 130), form->GetClientAreaBounds()); });
    ASSERT_TRUE(host.Key(KEY_BACK));
    EXPECT_EQ((Lines_{"keypad closed", "overlay closed"}), Lines());
    host.Call([&] {
        EXPECT_FALSE(field->IsKeypadOpened());
        EXPECT_EQ(Rectangle(0, 104, 800, 312), form->GetClientAreaBounds());
    });
}

// The phone's backspace key, while the keypad edits a field, deletes there as the keypad's
// delete key does (a character being composed too), and the form never hears it; with
// the keypad closed it is a key like any other.
TEST_F(InputTest, TheBackspaceKeyDeletesInTheFieldTheKeypadEdits)
{
    EditField* field = OpenShortField();
    host.Call([&] { form->AddKeyEventListener(recorder); });
    ASSERT_TRUE(host.Type("ab"));
    ASSERT_TRUE(host.Compose("c"));
    Lines();
    for (const char* left : {"text ab", "text a", "text "}) {
        ASSERT_TRUE(host.Key(KEY_BACKSPACE));
        EXPECT_EQ((Lines_{left}), Lines());
    }
    ASSERT_TRUE(host.Key(KEY_BACKSPACE));
    EXPECT_EQ((Lines_{}), Lines()) << "an empty field has nothing to delete";
    ASSERT_TRUE(host.Key(KEY_BACK));
    Lines();
    ASSERT_TRUE(host.Key(KEY_BACKSPACE));
    EXPECT_EQ((Lines_{"key pressed 17", "key released 17"}), Lines());
    host.Call([&] {
        EXPECT_EQ(0, field->GetTextLength());
        form->RemoveKeyEventListener(recorder);
    });
}

// The keypad's action key of an edit area whose action is Enter starts a new line there before
// the listeners hear the action, and so does the phone's enter key while the keypad is open;
// a field's, or an area's with another action, only tells the action. The form hears neither.
TEST_F(InputTest, TheEnterKeyOfAnEditAreasKeypadStartsANewLine)
{
    struct Case {
        const char* what;
        bool area;
        KeypadAction action;
        Lines_ tapped;
    };
    const Case cases[] = {
        {"an area with the Enter action", true, KEYPAD_ACTION_ENTER, {"text a\n", "keypad action 0"}},
        {"an area with the done action", true, KEYPAD_ACTION_DONE, {"keypad action 8"}},
        {"a field with the Enter action", false, KEYPAD_ACTION_ENTER, {"keypad action 0"}},
    };
    host.Call([&] { form->AddKeyEventListener(recorder); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EditBase* edit = nullptr;
        host.Call([&] {
            if (c.area) {
                auto* area = new EditArea();
                area->Construct(Rectangle(20, 20, 440, 100), INPUT_STYLE_OVERLAY, 20);
                edit = area;
            } else {
                auto* field = new EditField();
                field->Construct(Rectangle(20, 20, 440, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 20);
                edit = field;
            }
            edit->SetKeypadAction(c.action);
            edit->AddTextEventListener(recorder);
            edit->AddKeypadEventListener(recorder);
            form->AddControl(*edit);
        });
        ASSERT_TRUE(host.Tap(100, 180));
        ASSERT_TRUE(host.Type("a"));
        Lines();
        ASSERT_TRUE(host.Tap(470, 790));
        EXPECT_EQ(c.tapped, Lines()) << "the keypad's action key";
        ASSERT_TRUE(host.Key(KEY_ENTER));
        Lines_ keyed = c.tapped;
        if (c.area && c.action == KEYPAD_ACTION_ENTER) {
            keyed.front() = "text a\n\n";
        }
        EXPECT_EQ(keyed, Lines()) << "the phone's enter key";
        host.Call([&] {
            EXPECT_EQ(c.area && c.action == KEYPAD_ACTION_ENTER ? 3 : 1, edit->GetTextLength());
            edit->HideKeypad();
            form->RemoveControl(*edit);
        });
        Lines();
    }
    host.Call([&] { form->RemoveKeyEventListener(recorder); });
}

// The keypad composes a character in place: each step shows the character grown from the one
// before, an ended composition leaves it, and at the limit a composed character still changes
// while a new one is refused.
TEST_F(InputTest, TheKeypadsCompositionReplacesOnlyTheCharacterBeingComposed)
{
    EditField* field = OpenShortField();
    struct Step {
        bool typed;
        const char* text;
    };
    for (const Step& step :
         {Step{true, "a"}, Step{false, "ㅎ"}, Step{false, "하"}, Step{false, "한"}, Step{false, ""}, Step{false, "ㄱ"},
          Step{false, "그"}, Step{false, "글"}, Step{false, ""}, Step{true, "b"}, Step{false, "ㄹ"}}) {
        ASSERT_TRUE(step.typed ? host.Type(step.text) : host.Compose(step.text));
    }
    EXPECT_EQ((Lines_{"text a", "text aㅎ", "text a하", "text a한", "text a한ㄱ", "text a한그", "text a한글"}),
              Lines());
    // A text the program sets (which tells no listener) is composed no further.
    host.Call([&] { field->SetText(String(L"xy")); });
    ASSERT_TRUE(host.Compose("ㄹ"));
    host.Call([&] { field->SetText(String(L"p")); });
    ASSERT_TRUE(host.Compose("z"));
    EXPECT_EQ((Lines_{"text xyㄹ", "text pz"}), Lines());
}

// At the limit, a composition that would not fit whole changes nothing and ends: the final
// consonant a vowel moves on to open the next syllable stays where it was, what is composed on
// from the refused syllable replaces nothing, and no surrogate pair is cut, composed or typed.
TEST_F(InputTest, TheKeypadsCompositionAtTheLimitChangesAllOrNothing)
{
    EditField* field = OpenShortField();
    for (const char* composed : {"ㄱ", "그", "글"}) {
        ASSERT_TRUE(host.Compose(composed));
    }
    // Room for the syllable the final leaves and the one it opens: both, the last composed on.
    ASSERT_TRUE(host.Compose("그라"));
    ASSERT_TRUE(host.Compose("랑"));
    EXPECT_EQ((Lines_{"text ㄱ", "text 그", "text 글", "text 그라", "text 그랑"}), Lines());
    host.Call([&] { field->SetText(String(L"a")); });
    ASSERT_TRUE(host.Type("b"));
    for (const char* composed : {"ㄱ", "그", "글", "그라", "랑", "", "\xF0\x9F\x98\x80"}) {
        ASSERT_TRUE(host.Compose(composed));
    }
    ASSERT_TRUE(host.Type("\xF0\x9F\x98\x80"));
    ASSERT_TRUE(host.Compose("ㄹ"));
    EXPECT_EQ((Lines_{"text ab", "text abㄱ", "text ab그", "text ab글"}), Lines());
    host.Call([&] { EXPECT_EQ(field->GetText().ToUtf8(), "ab글"); });
    // One unit of room left: a pair, composed or typed, is refused whole.
    host.Call([&] { field->SetText(String(L"xy")); });
    ASSERT_TRUE(host.Compose("\xF0\x9F\x98\x80"));
    ASSERT_TRUE(host.Type("\xF0\x9F\x98\x80"));
    EXPECT_EQ(Lines_{}, Lines());
    host.Call([&] { EXPECT_EQ(field->GetText().ToUtf8(), "xy"); });
}

TEST_F(InputTest, TheClearButtonEmptiesTheFieldOnlyWhenEnabledShownAndTappedWhole)
{
    // The field spans x 20..460, y 130..210 on the screen (the client area starts at y 110):
    // its clear button is the 64-pixel square at its right end.
    EditField* field = nullptr;
    host.Call([&] {
        field = new EditField();
        field->Construct(Rectangle(20, 20, 440, 80), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 10);
        field->SetText(String(L"abc"));
        field->AddTextEventListener(recorder);
        form->AddControl(*field);
    });
    const auto text = [&] {
        std::string now;
        host.Call([&] { now = field->GetText().ToUtf8(); });
        return now;
    };
    // Not enabled: the right end is field like the rest, and opens the keypad.
    ASSERT_TRUE(host.Tap(430, 170));
    EXPECT_EQ("abc", text());
    host.Call([&] {
        EXPECT_TRUE(field->IsKeypadOpened());
        field->HideKeypad();
        field->SetClearButtonEnabled(true);
    });
    Lines();
    // A press that starts on the text and slides onto the button clears nothing.
    ASSERT_TRUE(host.Drag(200, 170, 430, 170));
    EXPECT_EQ("abc", text());
    host.Call([&] { field->HideKeypad(); });
    ASSERT_TRUE(host.Tap(430, 170));
    EXPECT_EQ("", text());
    EXPECT_EQ((Lines_{"text "}), Lines()) << "told as typing is";
    host.Call([&] { EXPECT_FALSE(field->IsKeypadOpened()); });
    // Empty, the button is gone: the same place opens the keypad.
    ASSERT_TRUE(host.Tap(430, 170));
    host.Call([&] { EXPECT_TRUE(field->IsKeypadOpened()); });
    EXPECT_EQ("", text());
}

TEST_F(InputTest, TheKeypadsCommandButtonsTakeTheBottomRowOnlyWhenBothAreSetAndShown)
{
    EditField* field = nullptr;
    host.Call([&] {
        field = new EditField();
        field->Construct(Rectangle(20, 20, 440, 100), EDIT_FIELD_STYLE_EMAIL, INPUT_STYLE_OVERLAY, false, 10);
        field->AddActionEventListener(recorder);
        field->AddKeypadEventListener(recorder);
        form->AddControl(*field);
        field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_LEFT, String(L"Go"), 100);
    });
    ASSERT_TRUE(host.Tap(100, 180));
    Lines();
    struct Row {
        const char* name;
        bool right, shown;
        int x;
        Lines_ heard;
    };
    // The bottom row is at y 716 to 797; its left end is the hide key or the left command, its
    // right end the action key or the right command.
    const Row rows[] = {
        {"one button: the plain keypad's action key", false, true, 470, {"keypad action 0"}},
        {"both: the left command", true, true, 10, {"action 100"}},
        {"both: the right command", true, true, 470, {"action 200"}},
        {"hidden: the plain keypad's action key", true, false, 470, {"keypad action 0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        host.Call([&] {
            if (row.right) {
                field->SetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT, String(L"Cancel"), 200);
            }
            field->SetOverlayKeypadCommandButtonVisible(row.shown);
        });
        ASSERT_TRUE(host.Tap(row.x, 760));
        EXPECT_EQ(row.heard, Lines());
    }
    host.Call([&] {
        EXPECT_EQ(String(L"Cancel"), field->GetOverlayKeypadCommandButton(COMMAND_BUTTON_POSITION_RIGHT));
        EXPECT_TRUE(field->IsKeypadOpened());
        field->SetInputModeCategory(13, true);
        field->SetInputModeCategory(4, false);
        EXPECT_EQ(9, field->GetInputModeCategory());
    });
}

TEST_F(InputTest, AMessageBoxOverTheKeypadTakesItsTapsAndTheBackKey)
{
    EditField* field = nullptr;
    host.Call([&] {
        field = new EditField();
        field->Construct(Rectangle(20, 20, 440, 100), EDIT_FIELD_STYLE_NORMAL, INPUT_STYLE_OVERLAY, false, 10);
        field->AddTextEventListener(recorder);
        form->AddControl(*field);
    });
    ASSERT_TRUE(host.Tap(100, 180));
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back key" : "tap");
        std::atomic<int> answer{-1};
        std::atomic<bool> showing{false};
        std::thread app([&] {
            host.Call([&] {
                showing = true;
                MessageBox box;
                box.Construct(L"", L"Stop?", MSGBOX_STYLE_OK);
                int result = -1;
                box.ShowAndWait(result);
                answer = result;
            });
        });
        ASSERT_TRUE(host.WaitFor([&] { return showing.load(); }));
        host.Call([] {});
        // The box's OK (y 478 to 558) lies over the keypad's first rows (from y 473).
        byBack ? host.Key(KEY_BACK) : host.Tap(240, 520);
        if (answer == -1) {
            host.Key(KEY_BACK);  // closes the keypad of a platform that lets it take the box's input
            host.Key(KEY_BACK);
        }
        app.join();
        EXPECT_EQ(byBack ? MSGBOX_RESULT_CLOSE : MSGBOX_RESULT_OK, answer.load());
        host.Call([&] {
            EXPECT_TRUE(field->IsKeypadOpened());
            EXPECT_TRUE(field->GetText().IsEmpty());
        });
    }
}

TEST_F(InputTest, DragMovesAScrollPanelAndCancelsThePress)
{
    ScrollPanel* panel = nullptr;
    host.Call([&] {
        panel = new ScrollPanel();
        panel->Construct(Rectangle(0, 0, 480, 614));
        form->AddControl(*panel);
        for (int i = 0; i < 10; ++i) {
            auto* button = new Button();
            button->Construct(Rectangle(20, i * 150, 440, 120), L"Row");
            button->SetActionId(i);
            button->AddActionEventListener(recorder);
            button->AddTouchEventListener(recorder);
            panel->AddControl(*button);
        }
    });
    ASSERT_TRUE(host.Drag(240, 600, 240, 300));
    host.Call([&] { EXPECT_EQ(300, panel->GetScrollPosition()); });
    EXPECT_EQ((Lines_{"pressed 220,40", "focus out"}), Lines());
    ASSERT_TRUE(host.Drag(240, 300, 240, -2000));
    host.Call([&] { EXPECT_EQ(10 * 150 - 30 - 614, panel->GetScrollPosition()); });
    Lines();
    // Taps now reach the rows moved under the finger: row 9 sits at 1350 - 856 = 494.
    ASSERT_TRUE(host.Tap(240, 110 + 500));
    EXPECT_EQ((Lines_{"pressed 220,6", "action 9", "released 220,6"}), Lines());
}

// A listener that answers the message box from inside the nested loop's events.
struct Ticker : Kwd::Base::Runtime::ITimerEventListener {
    void OnTimerExpired(Kwd::Base::Runtime::Timer&) override { ++fired; }
    int fired = 0;
};

TEST_F(InputTest, MessageBoxReturnsTheButtonPressedWhileEventsKeepComing)
{
    std::atomic<int> answer{-1};
    Ticker ticker;
    Kwd::Base::Runtime::Timer timer;
    std::atomic<bool> showing{false};
    host.Call([&] { ASSERT_EQ(E_SUCCESS, timer.Construct(ticker)); });
    std::thread app([&] {
        host.Call([&] {
            timer.Start(500);
            showing = true;
            MessageBox box;
            box.Construct(L"Question", L"Go on?", MSGBOX_STYLE_YESNO);
            int result = -1;
            EXPECT_EQ(E_SUCCESS, box.ShowAndWait(result));
            answer = result;
        });
    });
    // The UI thread now waits in the box; the clock and other events still run there.
    ASSERT_TRUE(host.WaitFor([&] { return showing.load(); }));
    ASSERT_TRUE(host.Snapshot(Scratch("box.png")));
    ASSERT_TRUE(host.Advance(600));
    EXPECT_EQ(1, ticker.fired);
    EXPECT_EQ(-1, answer);
    // A tap beside the box's buttons answers nothing.
    ASSERT_TRUE(host.Tap(240, 700));
    EXPECT_EQ(-1, answer);
    // Buttons of a 440 x 340 box centred in portrait (y 230 to 570): "No" is the right half
    // of its bottom row.
    host.Tap(350, 520);
    if (answer == -1) {
        host.Key(KEY_BACK);  // ends the wait, so that the test fails rather than hangs
    }
    app.join();
    EXPECT_EQ(MSGBOX_RESULT_NO, answer);
}

// Counts the datagrams that reach a socket's listener.
struct Arrivals : Kwd::Net::Sockets::ISocketEventListener {
    void OnSocketConnected(Kwd::Net::Sockets::Socket&) override {}
    void OnSocketClosed(Kwd::Net::Sockets::Socket&, Kwd::Net::Sockets::NetSocketClosedReason) override {}
    void OnSocketReadyToReceive(Kwd::Net::Sockets::Socket& socket) override
    {
        char byte;
        int got = 0;
        socket.Receive(&byte, 1, got);
        count += got;
    }
    void OnSocketReadyToSend(Kwd::Net::Sockets::Socket&) override {}
    void OnSocketAccept(Kwd::Net::Sockets::Socket&) override {}
    std::atomic<int> count{0};
};

TEST_F(InputTest, SocketEventsArriveWhileAMessageBoxWaits)
{
    using namespace Kwd::Net::Sockets;
    Arrivals arrivals;
    Socket socket;
    unsigned short port = 0;
    host.Call([&] {
        ASSERT_EQ(E_SUCCESS, socket.Construct(NET_SOCKET_AF_LOCAL, NET_SOCKET_TYPE_DATAGRAM, NET_SOCKET_PROTOCOL_UDP));
        ASSERT_EQ(E_SUCCESS, socket.Bind(Kwd::Net::NetEndPoint(Kwd::Net::Ip4Address(L"127.0.0.1"), 0)));
        socket.AddSocketListener(arrivals);
        ASSERT_EQ(E_SUCCESS, socket.AsyncSelectByListener(2));
        std::unique_ptr<Kwd::Net::NetEndPoint> local(socket.GetLocalEndPointN());
        port = local->GetPort();
    });
    std::atomic<bool> showing{false};
    std::atomic<int> answer{-1};
    std::thread app([&] {
        host.Call([&] {
            MessageBox box;
            box.Construct(L"", L"Waiting", MSGBOX_STYLE_OK);
            showing = true;
            int result = -1;
            box.ShowAndWait(result);
            answer = result;
        });
    });
    ASSERT_TRUE(host.WaitFor([&] { return showing.load(); }));
    int peer = ::socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(1, sendto(peer, "x", 1, 0, reinterpret_cast<sockaddr*>(&to), sizeof to));
    close(peer);
    EXPECT_TRUE(host.WaitFor([&] { return arrivals.count == 1; }, std::chrono::seconds(10)));
    EXPECT_EQ(-1, answer);
    host.Key(KEY_BACK);
    app.join();
    EXPECT_EQ(MSGBOX_RESULT_CLOSE, answer);
    host.Call([&] { socket.Close(); });
}

TEST_F(InputTest, MessageBoxTimesOutOnTheClock)
{
    int answer = -1;
    std::atomic<bool> showing{false};
    std::thread app([&] {
        host.Call([&] {
            MessageBox box;
            box.Construct(L"", L"Saved", MSGBOX_STYLE_NONE, 3000);
            showing = true;
            box.ShowAndWait(answer);
        });
    });
    ASSERT_TRUE(host.WaitFor([&] { return showing.load(); }));
    ASSERT_TRUE(host.Advance(2999));
    EXPECT_EQ(-1, answer);
    ASSERT_TRUE(host.Advance(1));
    app.join();
    EXPECT_EQ(MSGBOX_RESULT_CLOSE, answer);
}

// A popup deleted by the app while it waits modally: the wait ends and nothing of the popup
// is touched again, not even by the finger that pressed it.
struct PopupDeleter : Kwd::Base::Runtime::ITimerEventListener {
    void OnTimerExpired(Kwd::Base::Runtime::Timer&) override { delete popup; }
    Popup* popup = nullptr;
};

TEST_F(InputTest, APopupDeletedDuringItsModalWaitIsNotTouchedAgain)
{
    PopupDeleter deleter;
    Kwd::Base::Runtime::Timer timer;
    std::atomic<bool> waiting{false};
    Kwd::result waited = E_SUCCESS;
    int answer = -1;
    host.Call([&] { timer.Construct(deleter); });
    std::thread app([&] {
        host.Call([&] {
            deleter.popup = new Popup();
            deleter.popup->Construct(true, Kwd::Graphics::Dimension(400, 300));
            timer.Start(1000);
            waiting = true;
            waited = deleter.popup->DoModal(answer);
        });
    });
    ASSERT_TRUE(host.WaitFor([&] { return waiting.load(); }));
    ASSERT_TRUE(host.Press(240, 400));
    ASSERT_TRUE(host.Advance(1000));
    app.join();
    EXPECT_EQ(Kwd::E_INVALID_STATE, waited);
    EXPECT_EQ(MSGBOX_RESULT_CLOSE, answer);
    ASSERT_TRUE(host.Release(240, 400));
    ASSERT_TRUE(host.Snapshot(Scratch("after.png")));
}

}  // namespace

namespace {

// Removes the form's other listener from the button, and deletes it, when tapped; or
// removes the button itself.
struct Remover : IActionEventListener {
    void OnActionPerformed(const Control&, int) override
    {
        if (other) {
            button->RemoveActionEventListener(*other);
            other.reset();
        }
        if (removeButton) {
            form->RemoveControl(*button);
        }
    }
    Form* form = nullptr;
    Button* button = nullptr;
    std::unique_ptr<Recorder> other;
    bool removeButton = false;
};

TEST_F(InputTest, AListenerRemovedByAnotherIsNotToldAndAButtonMayRemoveItself)
{
    Remover remover;
    host.Call([&] {
        remover.form = form;
        remover.button = new Button();
        remover.button->Construct(Rectangle(0, 0, 200, 100), L"Go");
        form->AddControl(*remover.button);
        remover.other = std::make_unique<Recorder>();
        remover.button->AddActionEventListener(remover);
        remover.button->AddActionEventListener(*remover.other);
        remover.button->AddTouchEventListener(recorder);
    });
    Rectangle client;
    host.Call([&] { client = form->GetClientAreaBounds(); });
    ASSERT_TRUE(host.Tap(client.x + 50, client.y + 50));
    host.Call([&] { remover.removeButton = true; });
    ASSERT_TRUE(host.Tap(client.x + 50, client.y + 50));
    host.Call([&] { EXPECT_EQ(0, form->GetControlCount()); });
    ASSERT_TRUE(host.Snapshot(Scratch("removed.png")));
}

}  // namespace
