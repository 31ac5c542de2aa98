// The quick texts against the real store, judged by the sqlite3 shell: the list's limit, the
// add form's blank test and overwrite question, the delete form's marks, a chosen text in
// the chat input, each store write failing in turn, and the three forms' looks.
#include <cstdlib>

#include "app_fixture.h"
#include "imforms/chat_screen_form.h"
#include "imforms/quick_text_forms.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/golden.h"

namespace im::test {

namespace {

using Kwd::Base::String;

std::string QuickGolden(const std::string& name) { return std::string(DRUVAN_GOLDEN_DIR) + "/" + name; }

// The CI run samples the fault sweeps; QUICK_TEXT_FAULT_STRIDE=1 fails every step.
long FaultStride()
{
    const char* stride = std::getenv("QUICK_TEXT_FAULT_STRIDE");
    return stride != nullptr && std::atol(stride) > 0 ? std::atol(stride) : 3;
}

}  // namespace

class ImQuickTexts : public ImApp {
protected:
    void SetUp() override
    {
        ImApp::SetUp();
        AnswerAccounts({EngineAccount(3, "me", "me@x", "msn", 283, 0, 1)});
        AnswerRoster({Entry("amy@x", "amy")});
        Start();
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_BUDDYLIST; }));
        ASSERT_TRUE(WaitForText("amy"));
        ASSERT_TRUE(TapText("amy"));
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN && Chat() != nullptr; }));
    }
    IMUI_ChatScreen* Chat() { return dynamic_cast<IMUI_ChatScreen*>(app->FormManager()->pBaseForm); }
    template <typename Form>
    Form* Shown()
    {
        return dynamic_cast<Form*>(app->FormManager()->pBaseForm);
    }
    void Store(const std::vector<std::string>& texts)
    {
        OnApp([&] {
            for (const std::string& text : texts) {
                ASSERT_EQ(
                    app->Controller()->dm->InsertQuickText(MSGTYPE_MSN, 3, String("me@x"), String(text.c_str()), false),
                    0);
            }
        });
    }
    // The stored quick texts, oldest first, as sqlite3 reads them.
    std::vector<std::string> Stored()
    {
        std::vector<std::string> texts;
        for (const json& row : device->Rows("SELECT text_body FROM QuickText_Table ORDER BY list_ID")) {
            texts.push_back(row["text_body"]);
        }
        return texts;
    }
    // The chat input holds `input` when the quick-text list opens.
    // The footer's back button.
    void Back()
    {
        OnApp([&] {
            UIBaseForm* form = app->FormManager()->pBaseForm;
            dynamic_cast<Kwd::Ui::Controls::IFormBackEventListener*>(form)->OnFormBackRequested(*form);
        });
    }
    void OpenList(const std::string& input = std::string())
    {
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN && Chat() != nullptr; }));
        OnApp([&] {
            Chat()->Input()->SetText(String(input.c_str()));
            Chat()->OnActionPerformed(*Chat(), EVENT_MOVE_QUICKTEXT);
        });
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT && Shown<IMUI_QuickText>() != nullptr; }));
    }
    void Act(int actionId)
    {
        OnApp([&] {
            UIBaseForm* form = app->FormManager()->pBaseForm;
            dynamic_cast<Kwd::Ui::IActionEventListener*>(form)->OnActionPerformed(*form, actionId);
        });
    }
    // An action whose handler waits in a modal box.
    void PostAct(int actionId)
    {
        Post([this, actionId] {
            UIBaseForm* form = app->FormManager()->pBaseForm;
            if (auto* listener = dynamic_cast<Kwd::Ui::IActionEventListener*>(form)) {
                listener->OnActionPerformed(*form, actionId);
            }
        });
    }
    // The add form, its keypad put away unless `keypad` (it would cover the boxes' buttons).
    void OpenAdd(bool keypad = false)
    {
        Act(EVENT_QUICKTEXT_ADD);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXTADD && Shown<IMUI_QuickTextAdd>() != nullptr; }));
        if (!keypad) {
            OnApp([&] { Shown<IMUI_QuickTextAdd>()->Panel()->CloseOverlayWindow(); });
        }
    }
    void Type(const std::string& text)
    {
        OnApp([&] { Shown<IMUI_QuickTextAdd>()->Field()->SetText(String(text.c_str())); });
    }
    // Taps the line: its text as the list draws it.
    void Mark(int row)
    {
        std::string text;
        OnApp([&] {
            auto* form = Shown<IMUI_QuickTextDelete>();
            const auto* entry =
                row == 0 ? nullptr
                         : dynamic_cast<const Entry_QuickText*>(app->Controller()->QuickTextList.GetAt(row - 1));
            text = row == 0 ? std::string("Select all") : entry->GetTextBody().ToUtf8();
            ASSERT_NE(form, nullptr);
        });
        ASSERT_TRUE(TapText(text));
        Advance(100);
    }
    std::string ChatInput()
    {
        std::string text;
        OnApp([&] { text = Chat()->Input()->GetText().ToUtf8(); });
        return text;
    }
};

TEST_F(ImQuickTexts, NineteenLetAddOpenAndTwentyAskTheLimitQuestion)
{
    OpenList();
    ASSERT_TRUE(WaitForText("No quick texts"));
    OnApp([&] {
        EXPECT_TRUE(Shown<IMUI_QuickText>()->GetFooter()->IsItemEnabled(0));
        EXPECT_FALSE(Shown<IMUI_QuickText>()->GetFooter()->IsItemEnabled(1)) << "nothing to delete";
    });
    std::vector<std::string> texts;
    for (int i = 0; i < 19; ++i) {
        texts.push_back("text " + std::to_string(i));
    }
    Store(texts);
    Back();
    OpenList();
    OpenAdd(true);
    OnApp([&] { EXPECT_TRUE(Shown<IMUI_QuickTextAdd>()->Field()->IsKeypadOpened()) << "the keypad is up"; });
    Act(EVENT_BACK);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));

    Store({"text 19"});
    Back();
    OpenList();
    PostAct(EVENT_QUICKTEXT_ADD);
    ASSERT_TRUE(WaitForText("Maximum number of saved conversations reached. Delete some?"));
    ASSERT_TRUE(TapText("No"));
    Advance(200);
    EXPECT_EQ(State(), STATE_QUICKTEXT);
    PostAct(EVENT_QUICKTEXT_ADD);
    ASSERT_TRUE(WaitForText("Maximum number of saved conversations reached. Delete some?"));
    ASSERT_TRUE(TapText("Yes"));
    EXPECT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT_DELETE; }));
    EXPECT_EQ(Stored().size(), 20u) << "the add form never opened";
}

TEST_F(ImQuickTexts, AddStoresTheTextAsTypedAndOverwritesADuplicateOnce)
{
    OpenList();
    OpenAdd();
    OnApp([&] { EXPECT_EQ(Shown<IMUI_QuickTextAdd>()->Field()->GetLimitLength(), 250); });
    // Blank texts are refused with their message and nothing is stored.
    for (const char* blank : {"", "   ", " \r\n "}) {
        SCOPED_TRACE(testing::PrintToString(std::string(blank)));
        Type(blank);
        PostAct(EVENT_QUICKTEXTADD_SAVE);
        ASSERT_TRUE(WaitForText("Enter quick text"));
        Advance(100);
        ASSERT_TRUE(TapText("OK"));
        ASSERT_TRUE(WaitFor([&] { return !Shows("Enter quick text"); }));
        EXPECT_EQ(State(), STATE_QUICKTEXTADD);
    }
    EXPECT_TRUE(Stored().empty());
    Type(" see you ");
    Act(EVENT_QUICKTEXTADD_SAVE);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
    EXPECT_EQ(Stored().back(), " see you ") << "spaces at either end stay";
    const std::size_t before = Stored().size();

    // The same text again: the question; No keeps the form and the text, Yes goes back.
    OpenAdd();
    Type(" see you ");
    Act(EVENT_QUICKTEXTADD_SAVE);
    ASSERT_TRUE(WaitForText("Already in use. Overwrite?"));
    Advance(100);
    ASSERT_TRUE(TapText("No"));
    ASSERT_TRUE(WaitFor([&] { return !Shows("Already in use. Overwrite?"); }));
    EXPECT_EQ(State(), STATE_QUICKTEXTADD);
    OnApp([&] { EXPECT_EQ(Shown<IMUI_QuickTextAdd>()->Field()->GetText().ToUtf8(), " see you "); });
    Act(EVENT_QUICKTEXTADD_SAVE);
    ASSERT_TRUE(WaitForText("Already in use. Overwrite?"));
    Advance(100);
    ASSERT_TRUE(TapText("Yes"));
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
    EXPECT_EQ(Stored().size(), before) << "one copy";

    // A trailing space more is another text.
    OpenAdd();
    Type(" see you  ");
    Act(EVENT_QUICKTEXTADD_SAVE);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
    EXPECT_EQ(Stored().size(), before + 1);
    ASSERT_TRUE(WaitForText(" see you  "));

    // Cancel stores nothing.
    OpenAdd();
    Type("never");
    Act(EVENT_BACK);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
    EXPECT_EQ(Stored().size(), before + 1);
}

TEST_F(ImQuickTexts, DeletingMarkedLinesDeletesExactlyThose)
{
    Store({"one", "two", "three", "four"});
    OpenList();
    Act(EVENT_MOVE_QUICKTEXT_DELETE);
    ASSERT_TRUE(WaitFor([&] { return Shown<IMUI_QuickTextDelete>() != nullptr; }));
    ASSERT_TRUE(WaitForText("No items selected"));
    OnApp([&] { EXPECT_FALSE(Shown<IMUI_QuickTextDelete>()->GetFooter()->IsItemEnabled(0)); });
    Mark(2);
    ASSERT_TRUE(WaitForText("1 item selected"));
    Mark(4);
    ASSERT_TRUE(WaitForText("2 items selected"));
    // A turn keeps the marks.
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 800; }));
    ASSERT_TRUE(WaitForText("2 items selected"));
    ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));
    ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 480; }));
    Act(EVENT_QUICKTEXT_DELETE);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
    EXPECT_EQ(Stored(), (std::vector<std::string>{"one", "three"}));

    // The select-all line marks both; Delete empties the account.
    Act(EVENT_MOVE_QUICKTEXT_DELETE);
    ASSERT_TRUE(WaitFor([&] { return Shown<IMUI_QuickTextDelete>() != nullptr; }));
    Mark(0);
    ASSERT_TRUE(WaitForText("2 items selected"));
    Act(EVENT_QUICKTEXT_DELETE);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
    EXPECT_TRUE(Stored().empty());
    ASSERT_TRUE(WaitForText("No quick texts"));
}

TEST_F(ImQuickTexts, AChosenTextLandsAtTheCursorCutAtTwoHundredFifty)
{
    Store({"QT", std::string(10, 'q')});
    struct Case {
        std::string input;
        int text;  // which quick text is tapped
        std::string chat;
    };
    const Case cases[] = {
        {"abc", 0, "abcQT"},
        {"", 0, "QT"},
        {std::string(245, 'a'), 1, std::string(245, 'a') + std::string(5, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chat.size());
        OpenList(c.input);
        OnApp([&] {
            auto* form = Shown<IMUI_QuickText>();
            const int id = form->QuickTextList()->GetItemIdAt(c.text);
            form->OnItemStateChanged(*form->QuickTextList(), c.text, id, Kwd::Ui::ITEM_SELECTED);
        });
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN && Chat() != nullptr; }));
        EXPECT_EQ(ChatInput(), c.chat);
    }
    // Back brings the input as it was, without a quick text.
    OpenList("xyz");
    Back();
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_CHATSCREEN && Chat() != nullptr; }));
    EXPECT_EQ(ChatInput(), "xyz");
}

// A store write failing at each step of an add and of a delete: the store keeps each text
// whole or not at all, a write that did not happen says so, and the list shown after is
// what the store holds.
TEST_F(ImQuickTexts, AStoreWriteFailingAtEachStepLosesNothingAndSaysSo)
{
    const std::string kWriteFailed = "Unable to operate";
    Store({"keep", "drop"});
    OpenList();
    long addSteps = 0;
    OnApp([&] {
        Kwd::Host::WriteFaults::Reset();
        app->Controller()->dm->InsertQuickText(MSGTYPE_MSN, 3, String("me@x"), String("probe"), false);
        addSteps = Kwd::Host::WriteFaults::Steps();
    });
    ASSERT_EQ(device->Shell("DELETE FROM QuickText_Table WHERE text_body='probe'"), 0);
    ASSERT_GT(addSteps, 0);
    for (long step = 1; step <= addSteps; step += FaultStride()) {
        SCOPED_TRACE(step);
        const std::string text = "new " + std::to_string(step);
        OpenAdd();
        Type(text);
        OnApp([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
        });
        PostAct(EVENT_QUICKTEXTADD_SAVE);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT || Shows(kWriteFailed); }));
        OnApp([&] { Kwd::Host::WriteFaults::FailAt(0); });
        const std::vector<std::string> stored = Stored();
        const bool kept = std::find(stored.begin(), stored.end(), text) != stored.end();
        if (kept) {
            EXPECT_EQ(State(), STATE_QUICKTEXT);
            EXPECT_FALSE(Shows(kWriteFailed));
        } else {
            ASSERT_TRUE(Shows(kWriteFailed)) << "a failed save says so";
            ASSERT_TRUE(TapText("OK"));
            EXPECT_EQ(State(), STATE_QUICKTEXTADD) << "a failed save keeps the form and its text";
            OnApp([&] { EXPECT_EQ(Shown<IMUI_QuickTextAdd>()->Field()->GetText().ToUtf8(), text); });
            Act(EVENT_BACK);
            ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
        }
        EXPECT_EQ(std::count(stored.begin(), stored.end(), text), kept ? 1 : 0);
    }
    // Delete "drop" with each step failing: it is there or gone, "keep" stays.
    for (long step = 1; step <= 6; step += FaultStride()) {
        SCOPED_TRACE(step);
        if (Stored().size() < 2) {
            Store({"drop"});
            Back();
            OpenList();
        }
        Act(EVENT_MOVE_QUICKTEXT_DELETE);
        ASSERT_TRUE(WaitFor([&] { return Shown<IMUI_QuickTextDelete>() != nullptr; }));
        Mark(2);
        OnApp([&] {
            Kwd::Host::WriteFaults::Reset();
            Kwd::Host::WriteFaults::FailAt(step);
        });
        PostAct(EVENT_QUICKTEXT_DELETE);
        ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
        Advance(200);
        OnApp([&] { Kwd::Host::WriteFaults::FailAt(0); });
        const std::vector<std::string> stored = Stored();
        EXPECT_EQ(stored.front(), "keep");
        if (stored.size() == 2) {
            EXPECT_TRUE(Shows(kWriteFailed)) << "a failed delete says so";
        }
        if (Shows(kWriteFailed)) {
            ASSERT_TRUE(TapText("OK"));
        }
        std::vector<std::string> shown;
        OnApp([&] {
            auto* list = Shown<IMUI_QuickText>()->QuickTextList();
            EXPECT_EQ(list->GetItemCount(), static_cast<int>(stored.size())) << "the list is the store";
        });
    }
}

TEST_F(ImQuickTexts, EachFormLooksAsItsGoldens)
{
    Store({"On my way", "Call you later", "See you soon"});
    OpenList();
    const auto looks = [&](const std::string& name) {
        Advance(200);
        ASSERT_TRUE(device->host.Snapshot(Shot(name + ".png")));
        EXPECT_TRUE(kwdhost::MatchesGolden(Shot(name + ".png"), QuickGolden(name + ".png")));
        ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
        ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 800; }));
        Advance(200);
        ASSERT_TRUE(device->host.Snapshot(Shot(name + "_landscape.png")));
        EXPECT_TRUE(kwdhost::MatchesGolden(Shot(name + "_landscape.png"), QuickGolden(name + "_landscape.png")));
        ASSERT_TRUE(device->host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));
        ASSERT_TRUE(WaitFor([&] { return Kwd::Host::Screen::Width() == 480; }));
    };
    ASSERT_TRUE(WaitForText("Call you later"));
    looks("quick_text");
    OpenAdd();
    ASSERT_TRUE(WaitForText("Enter text"));
    looks("quick_text_add");
    Act(EVENT_BACK);
    ASSERT_TRUE(WaitFor([&] { return State() == STATE_QUICKTEXT; }));
    Act(EVENT_MOVE_QUICKTEXT_DELETE);
    ASSERT_TRUE(WaitFor([&] { return Shown<IMUI_QuickTextDelete>() != nullptr; }));
    Mark(2);
    ASSERT_TRUE(WaitForText("1 item selected"));
    looks("quick_text_delete");
}

}  // namespace im::test
