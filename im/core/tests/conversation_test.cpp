// The controller's saved conversations and quick texts against the local database on the
// device, judged by the sqlite3 shell.
#include "core_fixture.h"
#include "imstore/chat_line.h"
#include "imstore/entry_quick_text.h"
#include "imstore/saved_conversation_entry.h"
#include "kwd/host/write_faults.h"

namespace im::test {

namespace {

using Kwd::Base::Collection::LinkedList;

class ImConversations : public ImCore {
protected:
    void SetUp() override
    {
        ImCore::SetUp();
        LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
        OnUi([&] {
            icl->dm = std::make_unique<Data_Manager>();
            ASSERT_EQ(icl->dm->InitDatabase(), E_SUCCESS);
            bob = new Entry_Buddy();
            bob->SetBuddyID(String("bob@x"));
            bob->SetRegister(true);
            AccountOf(1)->InsertBuddy(bob);
            AccountOf(1)->SetChatBuddyID(String("bob@x"));
            icl->current_state = STATE_BUDDYLIST;
        });
    }
    void Say(const char* body)
    {
        auto* line = new View_SavedConversation();
        Kwd::Base::DateTime when;
        when.SetValue(2011, 3, 1, 9, 0, bob->GetBuddyChatCount());
        line->SetAllData(String(), 1, MSGTYPE_YAHOO, false, String("me@x"), MSG_RECEIVEFROM, String(body),
                         String("bob@x"), String("me@x"), String(), when, true, -1);
        bob->InsertBuddyChat(line);
    }
    // The stored titles of the account's saved conversations, in the order they were stored.
    std::vector<std::string> Titles() const
    {
        std::vector<std::string> titles;
        for (const auto& row : device->Rows("SELECT title_ID FROM savedChatList_Table ORDER BY list_ID")) {
            titles.push_back(row["title_ID"]);
        }
        return titles;
    }
    void Save(const char* base)
    {
        OnUi([&] {
            bob->SetSaveTitle(String(base));
            icl->icl_process_saveConversation(bob);
        });
    }

    Entry_Buddy* bob = nullptr;
};

}  // namespace

TEST_F(ImConversations, SavedTitlesGetTheFirstFreeNumberAndChatlessSavesStoreNothing)
{
    Save("chat");
    EXPECT_TRUE(Titles().empty()) << "no chat lines, nothing stored";
    OnUi([&] { Say("hi"); });
    Save("chat");
    Save("chat");
    Save("chat");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"chat", "chat_1", "chat_2"}));
    // With "chat" and "chat_2" stored, the next is "chat_1": the scan starts again after a clash.
    ASSERT_EQ(device->Shell("DELETE FROM savedChatList_Table WHERE title_ID = 'chat_1'"), 0);
    Save("chat");
    EXPECT_EQ(Titles(), (std::vector<std::string>{"chat", "chat_2", "chat_1"}));
    OnUi([&] { EXPECT_EQ(bob->GetSaveTitle().ToUtf8(), "chat_1") << "the buddy keeps the title it was saved as"; });
}

TEST_F(ImConversations, TheFiftiethSavedConversationIsTheLastAndYesOpensTheDeleteScreen)
{
    OnUi([&] { Say("hi"); });
    for (int i = 0; i < 49; ++i) {
        ASSERT_EQ(device->Shell("INSERT INTO savedChatList_Table (title_ID, isp_ID, account_ID, account_name, "
                                "from_UserID, lock, msg_size, save_time) VALUES ('old" +
                                std::to_string(i) + "', 1, 1, 'me@x', 'bob@x', 0, 1, '2011-03-01 09:00:00')"),
                  0);
    }
    Save("chat");
    ASSERT_EQ(Titles().size(), 50U) << "the fiftieth is stored";
    EXPECT_TRUE(forms.boxes.empty());
    for (const int answer : {IM_MSGBOX_RESULT_NO, IM_MSGBOX_RESULT_YES}) {
        OnUi([&] {
            forms = RecordingForms();
            forms.answers = {answer};
        });
        Save("more");
        EXPECT_EQ(Titles().size(), 50U) << "the fifty-first is refused";
        ASSERT_EQ(forms.boxes.size(), 1U);
        EXPECT_EQ(forms.boxes[0].style, IM_MSGBOX_YESNO);
        EXPECT_EQ(forms.forms.empty(), answer == IM_MSGBOX_RESULT_NO);
        if (answer == IM_MSGBOX_RESULT_YES) {
            EXPECT_EQ(forms.forms.back().first, STATE_DELETECONVERSATION);
        }
    }
}

// What a message thread's arrival finishes, by the step that asked for it.
TEST_F(ImConversations, AMessageThreadFinishesTheStepThatAskedForIt)
{
    struct Row {
        const char* what;
        int step;
        bool lines;
        int shownState;  // -1: no form change
        std::size_t boxes;
        std::size_t stored;
    };
    const Row rows[] = {
        {"none", NEXT_NONE, true, -1, 0, 0},
        {"chat screen", NEXT_CHATSCREEN, false, STATE_CHATSCREEN, 0, 0},
        {"save without lines", NEXT_SAVECONVERSATION, false, -1, 1, 0},
        {"save", NEXT_SAVECONVERSATION, true, -1, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        OnUi([&] {
            forms = RecordingForms();
            icl->current_state = STATE_BUDDYLIST;
            icl->nextChatStep = row.step;
            bob->RemoveAllBuddyChat();
            if (row.lines) {
                Say("hi");
            }
            bob->SetSaveTitle(String("t"));
            icl->InsertEvent(YxPROCESS_GETMESSAGETHREAD, 0, nullptr);
            Tick(*icl);
            EXPECT_EQ(forms.forms.empty(), row.shownState == -1);
            if (row.shownState != -1 && !forms.forms.empty()) {
                EXPECT_EQ(forms.forms.back().first, row.shownState);
            }
            EXPECT_EQ(forms.boxes.size(), row.boxes);
            EXPECT_EQ(forms.closed, row.step == NEXT_SAVECONVERSATION ? 1 : 0);
        });
        EXPECT_EQ(Titles().size(), row.stored);
    }
}

// A save and the end that follows it (the end popup's Save), with the store's write failing at
// each step in turn, the chat's lines held here or waited for from the engine: either the
// chat is stored whole and ends, or nothing of it is stored, the failure is said, the chat
// keeps its lines and no end goes out. The first run that reaches no fault stores and ends.
TEST_F(ImConversations, ASaveFailingAtAnyWriteStoresNothingAndEndsNothing)
{
    using Kwd::Host::WriteFaults;
    const auto storedLines = [&] {
        return device->Rows("SELECT count(*) AS n FROM savedChatView_Table")[0]["n"].get<int>();
    };
    OnUi([&] { AccountOf(1)->InsertConversationList(bob); });
    for (const bool waitedFor : {false, true}) {
        SCOPED_TRACE(waitedFor ? "lines from the engine" : "lines held");
        ASSERT_EQ(device->Shell("DELETE FROM savedChatList_Table; DELETE FROM savedChatView_Table"), 0);
        const std::size_t since = engine.eventCount();
        bool stored = false;
        for (long n = 1; !stored; ++n) {
            SCOPED_TRACE(n);
            long steps = 0;
            OnUi([&] {
                forms = RecordingForms();
                bob->RemoveAllBuddyChat();
                Say("one");
                Say("two");
                bob->SetInChat(true);
                bob->SetSaveTitle(String("t"));
                WriteFaults::Reset();
                WriteFaults::FailAt(n);
                if (waitedFor) {
                    icl->nextChatStep = NEXT_SAVECONVERSATION;
                    icl->Event_Process_EndConversation(bob, true);  // held for the save
                    icl->InsertEvent(YxPROCESS_GETMESSAGETHREAD, 0, nullptr);
                    Tick(*icl);
                } else {
                    icl->Event_Process_SaveConversation(bob);
                }
                steps = WriteFaults::Steps();
                WriteFaults::FailAt(0);
                stored = !Titles().empty();
                if (!stored) {
                    EXPECT_EQ(bob->GetBuddyChatCount(), 2) << "the chat keeps its lines";
                    EXPECT_EQ(forms.boxes.size(), 1U) << "the failure is said";
                    EXPECT_TRUE(icl->endAfterSaveBuddyID.IsEmpty()) << "the held end is dropped";
                    if (!waitedFor) {
                        EXPECT_EQ(icl->unsavedBuddyID, String("bob@x")) << "the popup is told not to end";
                    }
                } else if (!waitedFor) {
                    EXPECT_TRUE(icl->unsavedBuddyID.IsEmpty());
                }
            });
            EXPECT_EQ(storedLines(), stored ? 2 : 0) << "stored whole or not at all";
            if (!stored) {
                ASSERT_LE(n, steps) << "a save that met no fault stored nothing";
            }
        }
        if (waitedFor) {
            ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 10000, since).is_null());
            const auto sent = Requests(since);
            EXPECT_EQ(std::count(sent.begin(), sent.end(), "IM.ClearThread"), 1) << "only the stored chat ends";
        }
    }
}

TEST_F(ImConversations, LockDeleteAndQuickTextsChangeTheStoreAsAsked)
{
    OnUi([&] { Say("hi"); });
    Save("a");
    Save("b");
    const auto locked = [&](const char* title) {
        return device->Rows(std::string("SELECT lock FROM savedChatList_Table WHERE title_ID = '") + title + "'");
    };
    OnUi([&] {
        String title("a");
        icl->Event_Process_ConversationUpdateLock(1, &title);
        String missing("zz");
        icl->Event_Process_ConversationUpdateLock(0, &missing);
    });
    EXPECT_EQ(locked("a"), nlohmann::json::parse(R"([{"lock":1}])"));
    OnUi([&] {
        EXPECT_EQ(forms.events.front(), EVENT_SAVEDCONVERSATIONVIEW_LOCK_UPDATE);
        icl->state_stack = {STATE_STARTUP, STATE_ACCOUNTLIST, STATE_BUDDYLIST};
        icl->current_state = STATE_SAVEDCONVERSATIONVIEW;
        String title("b");
        icl->Event_Process_DeleteConversation(&title);
        EXPECT_EQ(icl->current_state, STATE_BUDDYLIST) << "back once deleted";
    });
    EXPECT_EQ(Titles(), std::vector<std::string>{"a"});

    // Quick texts: all marked is one delete-all, some marked go one by one, none marked none.
    for (const char* marks : {"", "01", "11"}) {
        SCOPED_TRACE(marks);
        ASSERT_EQ(device->Shell("DELETE FROM QuickText_Table"), 0);
        OnUi([&] {
            for (const char* text : {"yes", "no"}) {
                icl->state_stack = {STATE_STARTUP, STATE_BUDDYLIST};
                icl->current_state = STATE_QUICKTEXTADD;
                String body(text);
                icl->im_event_process(EVENT_QUICKTEXTADD_SAVE, 0, &body);
                EXPECT_EQ(icl->current_state, STATE_BUDDYLIST) << "back once added";
            }
            LinkedList shown;
            icl->dm->GetQuickTextList(MSGTYPE_YAHOO, String("me@x"), &shown, false);
            ASSERT_EQ(shown.GetCount(), 2);
            int marked = 0;
            for (int i = 0; i < 2; ++i) {
                const bool mark = marks[0] != '\0' && marks[i] == '1';
                static_cast<Entry_QuickText*>(shown.GetAt(i))->SetDelTarget(mark);
                marked += mark ? 1 : 0;
            }
            icl->state_stack = {STATE_STARTUP, STATE_BUDDYLIST};
            icl->current_state = STATE_QUICKTEXT_DELETE;
            icl->Event_Process_DeleteQuickText(marked, &shown);
            EXPECT_EQ(icl->current_state, STATE_BUDDYLIST);
            shown.RemoveAll(true);
        });
        const auto left = device->Rows("SELECT count(*) AS n FROM QuickText_Table");
        EXPECT_EQ(left[0]["n"], std::string(marks) == "" ? 2 : std::string(marks) == "01" ? 1 : 0);
    }
}

// A quick text chosen goes to the chat input: alone when it was empty, at the cursor else.
TEST_F(ImConversations, AChosenQuickTextLandsAtTheChatInputsCursor)
{
    struct Row {
        const char* typed;
        int cursor;
        const char* expected;
    };
    const Row rows[] = {{"", 0, "ok"}, {"ab", 1, "aokb"}, {"ab", 9, "abok"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        OnUi([&] {
            forms = RecordingForms();
            icl->state_stack = {STATE_STARTUP, STATE_ACCOUNTLIST, STATE_BUDDYLIST, STATE_CHATSCREEN};
            icl->current_state = STATE_QUICKTEXT;
            icl->QuickTextString = String(row.typed);
            icl->iQuickTextCursorPosition = row.cursor;
            String chosen("ok");
            icl->im_event_process(EVENT_QUICKTEXT_LIST_SELECT, 0, &chosen);
            ASSERT_EQ(forms.forms.size(), 1U);
            EXPECT_EQ(forms.forms[0], std::make_pair(int(STATE_CHATSCREEN), int(TYPE_ENTERFROM_QUICKTEXT)));
            EXPECT_EQ(static_cast<String*>(forms.formArgs[0])->ToUtf8(), row.expected);
        });
    }
}

}  // namespace im::test
