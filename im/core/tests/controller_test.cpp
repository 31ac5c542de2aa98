// The controller's state machine and tick with the form manager recorded in its place.
#include "core_fixture.h"
#include "kwd/runtime/timer.h"

namespace im::test {

namespace {

// One tick of the controller, as its timer would run it.
void Tick(ICL_Manager& icl)
{
    Kwd::Base::Runtime::Timer timer;
    timer.Construct(icl);
    icl.OnTimerExpired(timer);
    timer.Cancel();
}

}  // namespace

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
