// The controller's state machine and tick with the form manager recorded in its place.
#include "core_fixture.h"
#include "kwd/base/collection/array_list.h"

namespace im::test {

TEST_F(ImCore, TheStateStackHoldsAHundredAndGoingBackSkipsPassingStates)
{
    OnUi([&] {
        for (int i = 0; i < ICL_Manager::kStackDepth; ++i) {
            EXPECT_EQ(icl->statePush(STATE_BUDDYLIST), Kwd::E_SUCCESS) << i;
        }
        EXPECT_NE(icl->statePush(STATE_BUDDYLIST), Kwd::E_SUCCESS) << "the 101st is refused";
        icl->state_stack.clear();
        EXPECT_EQ(icl->statePop(), STATE_STARTUP) << "an empty stack stands for leaving";
        // [24, 0, 1, 3, 6] with 6 a passing state: back from 7 lands on the buddy list, as
        // back from adding a buddy (wParam 1, the caches kept).
        icl->state_stack = {STATE_MAX, STATE_STARTUP, STATE_ACCOUNTLIST, STATE_BUDDYLIST, STATE_ADDBUDDY};
        icl->current_state = STATE_CHATSCREEN;
        icl->im_state_prev();
        EXPECT_EQ(icl->current_state, STATE_BUDDYLIST);
        ASSERT_FALSE(forms.forms.empty());
        EXPECT_EQ(forms.forms.back(), std::make_pair(int(STATE_BUDDYLIST), 1));
        icl->im_state_prev();
        EXPECT_EQ(icl->current_state, STATE_ACCOUNTLIST);
        EXPECT_FALSE(icl->TerminateRequested());
        icl->im_state_prev();
        EXPECT_EQ(icl->current_state, STATE_STARTUP);
        EXPECT_TRUE(icl->TerminateRequested()) << "back from the account list ends the app";
    });
}

TEST_F(ImCore, ARosterUpdateWithInvitationsRedrawsTabThenRoster)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    OnUi([&] {
        icl->current_state = STATE_BUDDYLIST;
        Entry_Account* account = AccountOf(1);
        auto* invited = new Entry_Buddy();
        account->InsertInviteBuddyList(invited);
        forms.events.clear();
        icl->InsertEvent(Yx::ADAPTER::YX_API_EVENT_IMROSTERUPDATED, 0, nullptr);
        Tick(*icl);
        EXPECT_EQ(forms.events, (std::vector<int>{EVENT_BUDDYLIST_TABREFRESH, EVENT_BUDDYLIST_ROSTERUPDATED_UPDATE}));
    });
}

TEST_F(ImCore, AFailureOffersRetryForBuddyOperationsAndReplaysTheLastAction)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    struct Row {
        int status;
        const char* text;
        int style;
    };
    const Row rows[] = {
        {YxPROCESS_UNBLOCKBUDDY, "Unable to unblock", IM_MSGBOX_RETRYCANCEL},
        {YxPROCESS_CHANGEMYSTATUS, "Unable to change status", IM_MSGBOX_OK},
        {YxPROCESS_NONE, nullptr, 0},
        {709, nullptr, 0},
    };
    for (const Row& row : rows) {
        OnUi([&] {
            icl->current_state = STATE_BUDDYLIST;
            icl->processRetryEvt = 553;
            icl->processRetrywParam = 4;
            forms.boxes.clear();
            forms.replayed.clear();
            forms.answers = {IM_MSGBOX_RESULT_RETRY};
            icl->yx->imYx_setprocessStatus(row.status);
            icl->InsertEvent(kEventRequestFailed, 0, nullptr);
            Tick(*icl);
            if (row.text == nullptr) {
                EXPECT_TRUE(forms.boxes.empty()) << row.status;
                EXPECT_TRUE(forms.replayed.empty()) << row.status;
                return;
            }
            ASSERT_EQ(forms.boxes.size(), 1u) << row.status;
            EXPECT_EQ(forms.boxes[0].text, row.text);
            EXPECT_EQ(forms.boxes[0].style, row.style);
            EXPECT_EQ(forms.replayed, (std::vector<std::pair<int, int>>{{553, 4}})) << "Retry replays the action";
        });
    }
}

TEST_F(ImCore, AfterASignInElsewhereTheNextResultIsDroppedButMessagesPass)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "yahoo", 283, 1)});
    OnUi([&] {
        icl->current_state = STATE_ACCOUNTLIST;
        icl->state_stack = {STATE_MAX, STATE_STARTUP};
        icl->InsertEvent(YxPROCESS_OVERTAKENEVT, 0, nullptr);
        Tick(*icl);
        EXPECT_TRUE(icl->caOvertaken);
        forms.events.clear();
        icl->InsertEvent(YxPROCESS_GETACCOUNT, 0, nullptr);
        Tick(*icl);
        EXPECT_TRUE(forms.events.empty()) << "the result is dropped";
        EXPECT_FALSE(icl->caOvertaken);
        icl->InsertEvent(YxPROCESS_GETACCOUNT, 0, nullptr);
        Tick(*icl);
        EXPECT_EQ(forms.events, std::vector<int>{EVENT_ACCOUNTLIST_REFRESH});
    });
}

}  // namespace im::test

namespace im::test {

// The buddy actions of the buddy list: each sends its one request and opens its progress
// popup; a disabled network sends nothing and says why; a request that cannot go closes the
// popup it opened and shows the failure box.
TEST_F(ImCore, BuddyActionsSendTheirRequestOrSayWhyNot)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "MSN", 283, 1), EngineAccount(2, "yo", "yo@y", "yahoo", 283, 1)});
    struct Row {
        const char* what;
        int account;
        const char* buddyId;
        bool networkUp;
        std::function<void(ICL_Manager&, Entry_Buddy*)> act;
        const char* request;  // nullptr: nothing sent
        const char* progress;
        bool failureBox;
    };
    auto accept = [](ICL_Manager& c, Entry_Buddy* b) { c.Event_Process_AcceptInvite(1, b); };
    auto decline = [](ICL_Manager& c, Entry_Buddy* b) { c.Event_Process_AcceptInvite(0, b); };
    auto neither = [](ICL_Manager& c, Entry_Buddy* b) { c.Event_Process_AcceptInvite(2, b); };
    auto remove = [](ICL_Manager& c, Entry_Buddy* b) { c.Event_Process_DeleteBuddy(0, b); };
    auto block = [](ICL_Manager& c, Entry_Buddy* b) { c.Event_Process_Block(b); };
    const Row rows[] = {
        {"accept", 1, "bob@x", true, accept, "IM.ModifyRosterEntry", "Accepting invitation...", false},
        {"decline", 1, "bob@x", true, decline, "IM.ModifyRosterEntry", "Declining invitation...", false},
        {"wParam 2", 1, "bob@x", true, neither, nullptr, nullptr, false},
        {"accept offline", 1, "bob@x", false, accept, nullptr, nullptr, false},
        {"remove", 1, "bob@x", true, remove, "IM.ModifyRosterEntry", "Deleting buddy...", false},
        {"remove offline", 1, "bob@x", false, remove, nullptr, nullptr, false},
        {"remove, no id", 1, "", true, remove, nullptr, "Deleting buddy...", true},
        {"block", 1, "bob@x", true, block, "IM.ModifyRosterEntry", "Blocking buddy...", false},
        {"block on Yahoo", 2, "bob@y", true, block, "IM.ModifyRosterEntry", "Blocking buddy...", false},
        {"block, no id", 1, "", true, block, nullptr, "Blocking buddy...", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Entry_Buddy buddy;
        buddy.SetBuddyID(String(row.buddyId));
        const std::size_t since = engine.eventCount();
        OnUi([&] {
            icl->account_Manager->current_account = AccountOf(row.account);
            AccountOf(row.account)->SetnetworkStatus(row.networkUp);
            AccountOf(row.account)->SetNetDisableReason(2);
            icl->yx->imYx_setprocessStatus(YxPROCESS_NONE);
            forms = RecordingForms();
            row.act(*icl, &buddy);
            if (row.account == 2) {
                EXPECT_EQ(icl->yx->imYx_getprocessStatus(), YxPROCESS_REMOVENBLOCK)
                    << "Yahoo removes and blocks at once";
            }
        });
        if (row.request != nullptr) {
            ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", row.request}}, 10000, since).is_null());
        } else {
            device->host.WaitFor([] { return false; }, std::chrono::milliseconds(100));
        }
        EXPECT_EQ(Requests(since), row.request ? std::vector<std::string>{row.request} : std::vector<std::string>{});
        EXPECT_EQ(forms.progress, row.progress ? std::vector<std::string>{row.progress} : std::vector<std::string>{});
        EXPECT_EQ(forms.netReasons, row.networkUp ? std::vector<int>{} : std::vector<int>{2});
        EXPECT_EQ(forms.boxes.size(), row.failureBox ? 1U : 0U);
        EXPECT_EQ(forms.closed, row.failureBox ? 1 : 0) << "the popup opened is closed before the box";
    }
}

// Blocking a buddy in a chat ends the chat first and blocks once the end is confirmed; ending
// a chat with someone off the buddy list asks to add them: No ends it, Yes adds first.
// An end asked while a save waits for the chat's lines waits for the save; a failed wait
// drops both, and the next end goes out at once.
TEST_F(ImCore, AnEndAskedWhileASaveWaitsFollowsTheSave)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "msn", 283, 1)});
    Entry_Buddy* bob = nullptr;
    std::size_t since = engine.eventCount();
    OnUi([&] {
        bob = new Entry_Buddy();
        bob->SetBuddyID(String("bob@x"));
        bob->SetRegister(true);
        bob->SetInChat(true);
        AccountOf(1)->InsertBuddy(bob);
        AccountOf(1)->InsertConversationList(bob);
        icl->current_state = STATE_BUDDYLIST;
        icl->Event_Process_SaveConversation(bob);
        icl->Event_Process_EndConversation(bob, true);
        EXPECT_EQ(icl->endAfterSaveBuddyID, String("bob@x"));
    });
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.GetMessageThread"}}, 10000, since).is_null());
    EXPECT_TRUE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 300, since).is_null())
        << "the end waits for the save";
    OnUi([&] {
        icl->yx->imYx_setprocessStatus(YxPROCESS_NONE);
        icl->InsertEvent(kEventRequestFailed, 0, nullptr);
        Tick(*icl);
        EXPECT_TRUE(icl->endAfterSaveBuddyID.IsEmpty());
        EXPECT_EQ(icl->nextChatStep, NEXT_NONE);
        since = engine.eventCount();
        icl->Event_Process_EndConversation(bob, true);
    });
    EXPECT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 10000, since).is_null())
        << "after the failure an end is not held back";
}

TEST_F(ImCore, EndingAChatAsksToAddStrangersAndABlockWaitsForTheEnd)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "msn", 283, 1)});
    Entry_Buddy* bob = nullptr;
    OnUi([&] {
        bob = new Entry_Buddy();
        bob->SetBuddyID(String("bob@x"));
        bob->SetRegister(true);
        bob->SetInChat(true);
        AccountOf(1)->InsertBuddy(bob);
        AccountOf(1)->InsertConversationList(bob);
        icl->current_state = STATE_BUDDYLIST;
        icl->processRetrylParam = bob;
        icl->Event_Process_Block(bob);
    });
    std::size_t since = 0;
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 10000).is_null());
    OnUi([&] {
        EXPECT_EQ(forms.progress, std::vector<std::string>{"Closing conversation..."});
        since = engine.eventCount();
        icl->InsertEvent(YxPROCESS_ENDCONVERSATION, 0, nullptr);
        Tick(*icl);
        EXPECT_FALSE(bob->GetInChat());
        EXPECT_FALSE(AccountOf(1)->SearchConversationList(bob));
        EXPECT_EQ(forms.events, std::vector<int>{EVENT_BUDDYLIST_END_CONVERSATION_UPDATE});
        EXPECT_FALSE(icl->nowBlockBuddy);
        EXPECT_EQ(curEdit_Buddy, nullptr);
    });
    ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.ModifyRosterEntry"}}, 10000, since).is_null())
        << "the block follows the confirmed end";

    for (const int answer : {IM_MSGBOX_RESULT_NO, IM_MSGBOX_RESULT_YES}) {
        SCOPED_TRACE(answer);
        auto* stranger = new Entry_Buddy();
        stranger->SetBuddyID(String(answer == IM_MSGBOX_RESULT_YES ? "eve@x" : "dan@x"));
        since = engine.eventCount();
        OnUi([&] {
            forms = RecordingForms();
            forms.answers = {answer};
            icl->yx->imYx_setprocessStatus(YxPROCESS_NONE);
            AccountOf(1)->InsertBuddy(stranger);
            icl->Event_Process_EndConversation(stranger, true);
            ASSERT_EQ(forms.boxes.size(), 1U);
            EXPECT_EQ(forms.boxes[0].text, "Add " + stranger->GetBuddyID().ToUtf8() + " to buddies?");
            EXPECT_EQ(curEdit_Buddy, stranger);
        });
        const char* expected = answer == IM_MSGBOX_RESULT_YES ? "IM.ModifyRosterEntry" : "IM.ClearThread";
        ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", expected}}, 10000, since).is_null());
        EXPECT_EQ(Requests(since), std::vector<std::string>{expected});
        EXPECT_EQ(forms.progress, std::vector<std::string>{answer == IM_MSGBOX_RESULT_YES ? "Adding buddy..."
                                                                                          : "Closing conversation..."});
        if (answer != IM_MSGBOX_RESULT_YES) {
            continue;
        }
        // The add confirmed ends the chat; the end confirmed takes it off the list. (The
        // engine's own answers are taken off the ring first: the tick runs the ones queued here.)
        ASSERT_TRUE(AwaitEvent(YxPROCESS_ADDBUDDY));
        Drain();
        since = engine.eventCount();
        OnUi([&] {
            stranger->SetInChat(true);
            AccountOf(1)->InsertConversationList(stranger);
            icl->yx->imYx_setprocessStatus(YxPROCESS_NONE);
            icl->InsertEvent(YxPROCESS_ADDBUDDY, 0, nullptr);
            Tick(*icl);
            EXPECT_EQ(forms.events.back(), EVENT_BUDDYLIST_ADD_BUDDY_UPDATE);
        });
        ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.ClearThread"}}, 10000, since).is_null());
        OnUi([&] {
            icl->InsertEvent(YxPROCESS_ENDCONVERSATION, 0, nullptr);
            Tick(*icl);
            EXPECT_FALSE(AccountOf(1)->SearchConversationList(stranger)) << "the ended chat leaves the list";
            EXPECT_FALSE(stranger->GetInChat());
            EXPECT_EQ(curEdit_Buddy, nullptr);
        });
    }
}

}  // namespace im::test

namespace im::test {

// The own presence, display name and personal message: each sends one request with the
// edited copy and its progress text; the confirmation copies the edit into the account and
// goes back.
TEST_F(ImCore, OwnEditsSendTheEditedCopyAndTheConfirmationTakesItOver)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "MSN", 283, 1), EngineAccount(2, "yo", "yo@y", "yahoo", 283, 1)});
    struct Row {
        const char* what;
        int account;
        void (ICL_Manager::*act)(void*);
        const char* request;
        const char* progress;
    };
    const Row rows[] = {
        {"status", 1, &ICL_Manager::Event_Process_ChangeMyStatus, "IM.SetPresence", "Updating my status..."},
        {"message", 1, &ICL_Manager::Event_Process_ChangePersonalMessage, "IM.SetPresence",
         "Updating personal message..."},
        {"Yahoo message", 2, &ICL_Manager::Event_Process_ChangePersonalMessage, "IM.SetPresence",
         "Updating my status message..."},
        {"name", 1, &ICL_Manager::Event_Process_SetOwnerRoster, "IM.SetOwnerRoster", "Updating display name..."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Entry_Account edited;
        const std::size_t since = engine.eventCount();
        OnUi([&] {
            forms = RecordingForms();
            icl->yx->imYx_setprocessStatus(YxPROCESS_NONE);
            icl->account_Manager->current_account = AccountOf(row.account);
            edited.SetAllData(*AccountOf(row.account));
            edited.SetStatusText(String("away a bit"));
            edited.SetDisplayName(String("Me Two"));
            (icl.get()->*row.act)(&edited);
            EXPECT_EQ(forms.progress, std::vector<std::string>{row.progress});
            // The controller holds its own copy: the form's goes with the form, before the answer.
            ASSERT_NE(icl->tempEntryAccount, nullptr);
            EXPECT_NE(icl->tempEntryAccount, &edited);
            edited.SetStatusText(String("gone"));
            edited.SetDisplayName(String("gone"));
        });
        ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", row.request}}, 10000, since).is_null());
        OnUi([&] {
            icl->state_stack = {STATE_STARTUP, STATE_ACCOUNTLIST, STATE_BUDDYLIST};
            icl->current_state = STATE_SETTINGSTATUS;
            icl->InsertEvent(YxPROCESS_CHANGEMYSTATUS, 0, nullptr);
            Tick(*icl);
            EXPECT_EQ(AccountOf(row.account)->GetStatusText().ToUtf8(), "away a bit");
            EXPECT_EQ(AccountOf(row.account)->GetDisplayName().ToUtf8(), "Me Two");
            EXPECT_EQ(forms.closed, 1);
            EXPECT_EQ(icl->current_state, STATE_BUDDYLIST);
            icl->tempEntryAccount = nullptr;
        });
    }
}

// Unblocking three buddies: three requests; only the third answer closes the popup and goes
// back. Adding or blocking a typed buddy: cancel drops the typed buddy.
TEST_F(ImCore, UnblocksCountDownToTheLastAnswerAndCancelledAddsDropTheTypedBuddy)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "MSN", 283, 1)});
    std::vector<std::unique_ptr<Entry_Buddy>> blocked;
    auto* list = new Kwd::Base::Collection::ArrayList();
    for (const char* id : {"a@x", "b@x", "c@x"}) {
        blocked.push_back(std::make_unique<Entry_Buddy>());
        blocked.back()->SetBuddyID(String(id));
        list->Add(*blocked.back());
    }
    const std::size_t since = engine.eventCount();
    OnUi([&] {
        forms.unblockCount = 3;
        icl->Event_Process_Unblock(list);
        EXPECT_EQ(forms.progress, std::vector<std::string>{"Unblocking buddy..."});
    });
    ASSERT_TRUE(device->host.WaitFor([&] { return Requests(since).size() == 3; }));
    OnUi([&] {
        icl->state_stack = {STATE_STARTUP, STATE_ACCOUNTLIST, STATE_BUDDYLIST, STATE_BLOCKLIST};
        icl->current_state = STATE_UNBLOCKLIST;
        for (int answer = 1; answer <= 3; ++answer) {
            icl->InsertEvent(YxPROCESS_UNBLOCKBUDDY, 0, nullptr);
            Tick(*icl);
            EXPECT_EQ(forms.closed, answer == 3 ? 1 : 0) << answer;
            EXPECT_EQ(icl->current_state, answer == 3 ? STATE_BLOCKLIST : STATE_UNBLOCKLIST) << answer;
        }
    });

    for (const bool blocking : {false, true}) {
        SCOPED_TRACE(blocking);
        OnUi([&] {
            forms = RecordingForms();
            icl->state_stack = {STATE_STARTUP, STATE_ACCOUNTLIST, STATE_BUDDYLIST};
            icl->current_state = blocking ? STATE_ADDBLOCKBUDDY : STATE_ADDBUDDY;
            icl->account_Manager->CreateTempBuddy();
            Entry_Buddy* typed = icl->account_Manager->temp_buddy;
            blocking ? icl->Event_Process_AddBlockBuddyDone(0, typed) : icl->Event_Process_AddBuddyDone(0, typed);
            EXPECT_EQ(icl->account_Manager->temp_buddy, nullptr);
            EXPECT_EQ(icl->current_state, blocking ? STATE_BUDDYLIST : STATE_ADDBUDDY)
                << "a cancelled block goes back; a cancelled add leaves that to its form";
        });
    }
}

// An added buddy, in the add screen: back to the buddy list, which is told whom it invited.
TEST_F(ImCore, AnAddedBuddyGoesBackAndNamesTheInvitedBuddy)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "MSN", 283, 1)});
    OnUi([&] {
        forms.added = "new@x";
        icl->state_stack = {STATE_STARTUP, STATE_ACCOUNTLIST, STATE_BUDDYLIST};
        icl->current_state = STATE_ADDBUDDY;
        icl->InsertEvent(YxPROCESS_ADDBUDDY, 0, nullptr);
        Tick(*icl);
        EXPECT_EQ(icl->current_state, STATE_BUDDYLIST);
        EXPECT_EQ(forms.invited, "new@x");
        EXPECT_EQ(forms.events.back(), EVENT_BUDDYLIST_ADD_BUDDY_UPDATE);
    });
}

}  // namespace im::test

namespace im::test {

// A tapped buddy opens its chat at once; one already in a chat asks for its thread first,
// and the chat opens when the thread arrives.
TEST_F(ImCore, OpeningAConversationAsksForTheThreadOfARunningChat)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "MSN", 283, 1)});
    for (const bool inChat : {false, true}) {
        SCOPED_TRACE(inChat);
        Entry_Buddy* buddy = nullptr;
        const std::size_t since = engine.eventCount();
        OnUi([&] {
            forms = RecordingForms();
            buddy = new Entry_Buddy();
            buddy->SetBuddyID(String(inChat ? "ann@x" : "bea@x"));
            buddy->SetInChat(inChat);
            AccountOf(1)->InsertBuddy(buddy);
            AccountOf(1)->SetChatBuddyID(buddy->GetBuddyID());
            AccountOf(1)->SetChatBuddy(buddy);
            icl->state_stack = {STATE_STARTUP, STATE_ACCOUNTLIST};
            icl->current_state = STATE_BUDDYLIST;
            icl->nextChatStep = NEXT_NONE;
            icl->yx->imYx_setprocessStatus(YxPROCESS_NONE);
            icl->Event_Process_SelectedConversationItem();
            EXPECT_EQ(icl->current_state, inChat ? STATE_BUDDYLIST : STATE_CHATSCREEN);
            EXPECT_TRUE(buddy->GetInChat());
            EXPECT_EQ(AccountOf(1)->SearchConversationList(buddy), !inChat);
        });
        if (inChat) {
            ASSERT_FALSE(engine.wait({{"kind", "request"}, {"cmd", "IM.GetMessageThread"}}, 10000, since).is_null());
            OnUi([&] {
                EXPECT_EQ(icl->nextChatStep, NEXT_CHATSCREEN);
                icl->InsertEvent(YxPROCESS_GETMESSAGETHREAD, 0, nullptr);
                Tick(*icl);
                EXPECT_EQ(icl->current_state, STATE_CHATSCREEN) << "the chat opens with its thread";
            });
        }
    }
}

}  // namespace im::test

namespace im::test {

// A network back: the reconnected box outside the start-up and account list, with the
// title status redrawn where the screen shows it.
TEST_F(ImCore, ANetworkBackSaysSoOutsideTheAccountList)
{
    LoadAccounts({EngineAccount(1, "me", "me@x", "MSN", 283, 1)});
    struct Row {
        int state;
        bool box;
        bool redraw;
    };
    const Row rows[] = {{STATE_STARTUP, false, false},
                        {STATE_ACCOUNTLIST, false, false},
                        {STATE_BUDDYLIST, true, true},
                        {STATE_CHATSCREEN, true, true},
                        {STATE_SETTING, true, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.state);
        OnUi([&] {
            forms = RecordingForms();
            icl->current_state = row.state;
            icl->InsertEvent(YxPROCESS_NETWORKENABLE, 0, nullptr);
            Tick(*icl);
            EXPECT_EQ(forms.networkBoxes.size(), row.box ? 1U : 0U);
            EXPECT_EQ(forms.events, row.redraw ? std::vector<int>{EVENT_TITLE_STATUS_UPDATE} : std::vector<int>{});
        });
    }
}

}  // namespace im::test
