// The event listener against the fake engine: a large roster and its line-up, roster updates,
// invitations, tickers and status notices, a flood of messages, and the event ring.
#include <algorithm>
#include <deque>
#include <thread>

#include "core_fixture.h"

namespace im::test {
namespace {

using nlohmann::json;
using namespace Yx::ADAPTER;

std::vector<std::string> Nicks(Kwd::Base::Collection::LinkedList* list)
{
    std::vector<std::string> nicks;
    for (int i = 0; i < list->GetCount(); ++i) {
        nicks.push_back(static_cast<Entry_Buddy*>(list->GetAt(i))->GetUserNickName().ToUtf8());
    }
    return nicks;
}

std::string Unescaped(std::string text)
{
    for (std::size_t at; (at = text.find("\\n")) != std::string::npos;) {
        text.replace(at, 2, "\n");
    }
    return text;
}

class ImListener : public ImCore {
protected:
    // Account 3 on `brand`, current, its roster of `entries` taken and lined up.
    void SignedIn(const char* brand, const std::vector<RosterEntry>& entries)
    {
        LoadAccounts({EngineAccount(3, "me", "me@x", brand, 283, 1)});
        Answer("IM.GetRoster", json::array({{{"data", Roster(entries)}}}));
        OnUi([&] { ASSERT_GT(icl->yx->imYx_processGetBuddyList(3), 0); });
        ASSERT_TRUE(AwaitEvent(YxPROCESS_GETBUDDYLIST));
        OnUi([&] {
            Entry_Account* account = AccountOf(3);
            account->Set_ReqBuddy(true);
            icl->lineup_type = 0;
            account->RemoveLineupBuddy();
            account->SetLineupBuddy(0);
        });
        events.clear();
    }
    // Sends an event and waits until the controller event `id` is queued.
    void Deliver(const std::string& cmd, json data, int id)
    {
        Drain();
        events.clear();  // only what this event queues counts
        SendEvent(cmd, std::move(data));
        ASSERT_TRUE(AwaitEvent(id)) << cmd;
    }
};

TEST_F(ImListener, ALargeRosterLandsInRecordsAndLineUps)
{
    std::vector<RosterEntry> entries = {Entry("b@x", "bob", 1), Entry("a@x", "Alice", 2), Entry("c@x", "carl", 7),
                                        Entry("d@x", "dan", 8)};
    for (int i = 0; i < 146; ++i) {
        RosterEntry e = Entry("u" + std::to_string(i) + "@x", "user " + std::to_string(1000 + i), 7);
        e.group = i % 2 == 0 ? "Work" : "Family";
        entries.push_back(e);
    }
    SignedIn("msn", entries);
    GlobalLock lock;
    Entry_Account* account = AccountOf(3);
    EXPECT_EQ(account->buddylist->GetCount(), 150);
    const std::vector<std::string> lineUp = Nicks(account->buddies_List);
    ASSERT_EQ(lineUp.size(), 150u);
    EXPECT_EQ(std::vector<std::string>(lineUp.begin(), lineUp.begin() + 3),
              (std::vector<std::string>{"bob", "Alice", "carl"}));
    EXPECT_EQ(lineUp.back(), "dan") << "a network's own status 8 comes after the offline ones";
    EXPECT_EQ(account->GetGroupName(0), String("My profile"));
    EXPECT_EQ(account->GetGroupName(1), String("Family"));
    EXPECT_EQ(account->GetGroupName(2), String("Other contacts"));
    EXPECT_EQ(account->GetGroupName(3), String("Work"));
    account->CreateSearchList(String("USER 100"), eViewByType_ConversationName);
    EXPECT_EQ(account->search_List->GetCount(), 10);
}

TEST_F(ImListener, GtalkBuddiesGoToTheOnlineAndOfflineGroupsAndABlockedYahooBuddyApart)
{
    RosterEntry work = Entry("w@x", "worker", 2);
    work.group = "Work";
    SignedIn("gmail", {work, Entry("o@x", "off", 7)});
    {
        GlobalLock lock;
        Entry_Account* account = AccountOf(3);
        EXPECT_EQ(account->GetGroupListCount(), 3);
        EXPECT_EQ(account->GetGroupName(1), String("Online"));
        EXPECT_EQ(account->GetGroupName(2), String("Offline"));
        EXPECT_EQ(account->GetGroupIndex(String("Work")), -1);
    }
    TearDown();
    SetUp();
    SignedIn("yahoo", {Entry("blk@x", "blocked", 1, 2, 1), Entry("ok@x", "fine", 1)});
    GlobalLock lock;
    Entry_Account* account = AccountOf(3);
    EXPECT_EQ(Nicks(account->block_List), std::vector<std::string>{"blocked"});
    EXPECT_EQ(Nicks(account->buddies_List), std::vector<std::string>{"fine"});
}

TEST_F(ImListener, ADeleteRequestTakesTheBuddyOutOfEveryListUnlessTheChatIsOnScreen)
{
    SignedIn("msn", {Entry("amy@x", "amy"), Entry("bo@x", "bo")});
    OnUi([&] {
        icl->current_state = STATE_CHATSCREEN;
        AccountOf(3)->InsertConversationList(AccountOf(3)->GetBuddy(String("amy@x")));
    });
    RosterEntry gone = Entry("amy@x", "amy", 1, -1, 0);
    SendEvent("Event.IMRosterUpdated", RosterUpdate(3, {gone}));
    device->host.WaitFor([] { return false; }, std::chrono::milliseconds(300));
    {
        GlobalLock lock;
        EXPECT_NE(AccountOf(3)->GetBuddy(String("amy@x")), nullptr) << "kept while its chat is shown";
        icl->current_state = STATE_BUDDYLIST;
    }
    Deliver("Event.IMRosterUpdated", RosterUpdate(3, {gone}), YX_API_EVENT_IMROSTERUPDATED);
    GlobalLock lock;
    Entry_Account* account = AccountOf(3);
    EXPECT_EQ(account->GetBuddy(String("amy@x")), nullptr);
    for (auto* list :
         {account->buddies_List, account->conversation_List, account->curr_chat_List, account->invite_List}) {
        EXPECT_EQ(Entry_Account::GetBuddy(list, String("amy@x")), nullptr);
    }
    EXPECT_EQ(Nicks(account->buddies_List), std::vector<std::string>{"bo"});
}

TEST_F(ImListener, AnInvitationPostsItsTickerAndWaitsInTheInvitationList)
{
    SignedIn("yahoo", {Entry("amy@x", "amy")});
    Deliver("Event.IMRosterUpdated", RosterUpdate(3, {Entry("B", "Bee", 1, 3, 3)}), YX_API_EVENT_IMROSTERUPDATED);
    const auto rows = Notifications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][4], "6::3::B");
    EXPECT_EQ(Unescaped(rows[0][3]), "Network Y / B\nwants to add you");
    EXPECT_EQ(rows[0][2], "1");
    GlobalLock lock;
    Entry_Account* account = AccountOf(3);
    EXPECT_EQ(account->GetBuddy(String("B")), nullptr) << "an invitation is no buddy yet";
    ASSERT_NE(Entry_Account::GetBuddy(account->invite_List, String("B")), nullptr);
    EXPECT_TRUE(Entry_Account::GetBuddy(account->invite_List, String("B"))->GetRecInviteMsg());
}

TEST_F(ImListener, AMessageTickerIsCutAndLaunchesTheChat)
{
    SignedIn("yahoo", {Entry("B", "Bee")});
    OnUi([&] {
        icl->current_state = STATE_ACCOUNTLIST;
        icl->account_Manager->current_account = nullptr;
    });
    const std::string body(200, 'x');
    Deliver("Event.IMNewMessage", NewMessage(3, "B", body), YX_API_EVENT_IMNEWMESSAGE);
    const auto rows = Notifications();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][4], "4::3::B");
    const std::string text = Unescaped(rows[0][3]);
    EXPECT_EQ(text.size(), 127u);
    EXPECT_EQ(text.substr(0, 15), "Network Y / B\nx");
    SendEvent("Event.IMNewMessage", NewMessage(99, "B", "to nobody"));
    OnUi([] {});
    device->host.WaitFor([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(Notifications().size(), 1u) << "an account without a record";
}

TEST_F(ImListener, AStatusChangeInTheChatOnScreenAddsANoticeLine)
{
    const std::string longNick(60, 'n');
    SignedIn("msn", {Entry("B", longNick, 1)});
    OnUi([&] {
        Entry_Account* account = AccountOf(3);
        Entry_Buddy* buddy = account->GetBuddy(String("B"));
        buddy->SetInChat(true);
        account->SetChatBuddyID(String("B"));
        icl->current_state = STATE_CHATSCREEN;
    });
    Deliver("Event.IMRosterUpdated", RosterUpdate(3, {Entry("B", longNick, 6)}), YX_API_EVENT_IMROSTERUPDATED);
    Deliver("Event.IMRosterUpdated", RosterUpdate(3, {Entry("B", longNick, 2)}), YX_API_EVENT_IMROSTERUPDATED);
    GlobalLock lock;
    Entry_Buddy* buddy = AccountOf(3)->GetBuddy(String("B"));
    ASSERT_EQ(buddy->GetBuddyChatCount(), 2);
    EXPECT_EQ(buddy->GetBuddyChatAt(0)->GetMessageType(), MSG_STATUS_OFFLINE);
    EXPECT_EQ(buddy->GetBuddyChatAt(0)->GetBody(), String((std::string(50, 'n') + "... is offline").c_str()));
    EXPECT_EQ(buddy->GetBuddyChatAt(1)->GetMessageType(), MSG_STATUS_ONLINE);
    EXPECT_EQ(chgStatBuddyID, String("B"));
}

TEST_F(ImListener, AThousandMessagesLandOnceInOrderAndEverySendReachesItsLine)
{
    SignedIn("yahoo", {Entry("B", "Bee")});
    OnUi([&] {
        AccountOf(3)->SetChatBuddyID(String("B"));
        icl->current_state = STATE_CHATSCREEN;
    });
    Answer("IM.ResetUnreadMessageCount", json::array({{{"result", 0}}}));
    constexpr int kMessages = 1000;
    constexpr int kSends = 50;
    std::vector<int> tokens;
    std::thread engineSide([&] {
        for (int i = 0; i < kMessages; ++i) {
            SendEvent("Event.IMNewMessage", NewMessage(3, "B", "m" + std::to_string(i)));
        }
    });
    for (int i = 0; i < kSends; ++i) {
        OnUi([&] {
            const int token = icl->yx->imYx_processSendMessage(3, String("B"), String("s"));
            ASSERT_GT(token, 0);
            tokens.push_back(token);
            auto* line = new View_SavedConversation;
            line->SetAllData(String(), 3, 1, false, String("me@x"), MSG_SENDING, String("s"), String("me@x"),
                             String("B"), String(), Kwd::Base::DateTime(), true, token);
            AccountOf(3)->GetBuddy(String("B"))->InsertBuddyChat(line);
        });
        Drain();
    }
    engineSide.join();
    // The test plays the timer tick: each taken confirmation marks its line sent.
    auto applied = [&] {
        GlobalLock lock;
        EventPacket event;
        while (icl->TakeEvent(event)) {
            if (event.GetEventID() == YxPROCESS_SENDMESSAGE) {
                if (View_SavedConversation* line =
                        AccountOf(3)->GetBuddy(String("B"))->GetBuddyChat(event.GetwParam())) {
                    line->SetMessageType(MSG_SENDTO);
                }
            }
            events.push_back(event);
        }
        int received = 0;
        int sending = 0;
        Entry_Buddy* buddy = AccountOf(3)->GetBuddy(String("B"));
        for (int i = 0; i < buddy->GetBuddyChatCount(); ++i) {
            received += buddy->GetBuddyChatAt(i)->GetMessageType() == MSG_RECEIVEFROM ? 1 : 0;
            sending += buddy->GetBuddyChatAt(i)->GetMessageType() == MSG_SENDING ? 1 : 0;
        }
        return received == kMessages && sending == 0;
    };
    // Confirmations taken by Drain above went to `events`: mark their lines too.
    {
        GlobalLock lock;
        for (const EventPacket& e : events) {
            if (e.GetEventID() == YxPROCESS_SENDMESSAGE) {
                if (View_SavedConversation* line = AccountOf(3)->GetBuddy(String("B"))->GetBuddyChat(e.GetwParam())) {
                    line->SetMessageType(MSG_SENDTO);
                }
            }
        }
    }
    ASSERT_TRUE(device->host.WaitFor(applied, std::chrono::seconds(60)));
    GlobalLock lock;
    Entry_Buddy* buddy = AccountOf(3)->GetBuddy(String("B"));
    int next = 0;
    for (int i = 0; i < buddy->GetBuddyChatCount(); ++i) {
        const View_SavedConversation* line = buddy->GetBuddyChatAt(i);
        if (line->GetMessageType() == MSG_RECEIVEFROM) {
            EXPECT_EQ(line->GetBody(), String(("m" + std::to_string(next)).c_str()));
            ++next;
        }
    }
    EXPECT_EQ(next, kMessages);
    for (int token : tokens) {
        EXPECT_TRUE(Seen(YxPROCESS_SENDMESSAGE, token)) << token;
    }
}

TEST_F(ImListener, EngineStatesBecomeRecordsAndControllerEvents)
{
    LoadAccounts({EngineAccount(3, "me", "me@x", "yahoo", 283, 1, 1)});
    auto gateway = [](int account, int raw) {
        return Map({{1077272, "ipc_dcAccountId", Short(account)},
                    {1077278, "ipc_dcData", Map({{1078290, "im_gatewayStatus", Int(raw)}})}});
    };
    Deliver("Event.IMGatewayStatus", gateway(3, 8), YxPROCESS_NETWORKDISABLE);
    {
        GlobalLock lock;
        EXPECT_FALSE(AccountOf(3)->GetnetworkStatus());
        EXPECT_EQ(AccountOf(3)->GetNetDisableReason(), YX_UNREACHABLE_LOW_BATTERY);
        EXPECT_EQ(AccountOf(3)->GetPresetStatus(), YX_IM_MODE_OFFLINE);
    }
    Deliver("Event.IMGatewayStatus", gateway(3, 1), YxPROCESS_NETWORKENABLE);
    Deliver("Event.IMGatewayStatus", gateway(3, 3), YxPROCESS_OVERTAKENEVT);
    Deliver("Event.IMGatewayStatus", gateway(3, 5), YxPROCESS_DRUVANERROR);
    {
        GlobalLock lock;
        EXPECT_EQ(AccountOf(3)->GetPresetStatus(), 7);
    }
    const std::size_t since = engine.eventCount();
    SendEvent("Event.IMOperationMode", OperationMode(3, 1));
    EXPECT_EQ(RequestData("IM.SetOperationMode", since), List({Short(3), Short(2)}))
        << "the current account inactive with nothing awaited goes online at once";
    Deliver("Event.ClientNotification",
            Map({{1077270, "ipc_notifEvtType", Int(12)},
                 {1077271, "ipc_notifEvtData", Map({{0, nullptr, Int(7)}, {1, nullptr, Short(283)}})}}),
            YxPROCESS_ADDACCOUNT_FROM_EVENT);
    Deliver("Event.ClientNotification",
            Map({{1077270, "ipc_notifEvtType", Int(14)}, {1077271, "ipc_notifEvtData", Int(3)}}),
            YxPROCESS_REMOVEACCOUNT);
    Deliver("Event.ClientNotification", Map({{1077270, "ipc_notifEvtType", Int(10)}}), YxPROCESS_DATAWIPE);
    GlobalLock lock;
    EXPECT_EQ(icl->m_removedid, 3);
}

TEST(ImEventRing, AFullRingNeverOverwritesAQueuedEventAndMergesRepeatedRefreshes)
{
    ICL_Manager icl(LAUNCH_NORMAL, 0, 0, Kwd::Base::String());
    for (int token = 1; token <= 150; ++token) {
        EXPECT_EQ(icl.InsertEvent(YxPROCESS_SENDMESSAGE, token, nullptr), E_SUCCESS);
    }
    for (int i = 0; i < 30; ++i) {
        icl.InsertEvent(YX_API_EVENT_IMROSTERUPDATED, 0, nullptr);
        icl.InsertEvent(YX_API_EVENT_IMNEWMESSAGE, 0, nullptr);
    }
    EXPECT_EQ(icl.QueuedEventCount(), 152);
    EventPacket event;
    for (int token = 1; token <= 150; ++token) {
        ASSERT_TRUE(icl.TakeEvent(event));
        EXPECT_EQ(event.GetEventID(), YxPROCESS_SENDMESSAGE);
        EXPECT_EQ(event.GetwParam(), token) << "in order, none lost";
    }
    ASSERT_TRUE(icl.TakeEvent(event));
    EXPECT_EQ(event.GetEventID(), YX_API_EVENT_IMROSTERUPDATED);
    icl.InsertEvent(YX_API_EVENT_IMROSTERUPDATED, 0, nullptr);
    ASSERT_TRUE(icl.TakeEvent(event));
    EXPECT_EQ(event.GetEventID(), YX_API_EVENT_IMNEWMESSAGE);
    ASSERT_TRUE(icl.TakeEvent(event));
    EXPECT_EQ(event.GetEventID(), YX_API_EVENT_IMROSTERUPDATED) << "a refresh after its taking is queued again";
    EXPECT_FALSE(icl.TakeEvent(event));
    icl.InsertEvent(kEventRequestFailed, 0, nullptr);
    icl.InsertEvent(kEventRequestFailed, 0, nullptr);
    EXPECT_EQ(icl.QueuedEventCount(), 2) << "each failure is told";
    EXPECT_EQ(icl.icl_GetBuddyUnreadMessageCount(nullptr), 0);
}

// The network's state changes each reach the controller in their order: gone, back and gone
// again is never told as gone, then back.
TEST(ImEventRing, NetworkChangesAreNeverMergedOutOfOrder)
{
    ICL_Manager icl(LAUNCH_NORMAL, 0, 0, Kwd::Base::String());
    const int changes[] = {YxPROCESS_NETWORKDISABLE, YxPROCESS_NETWORKENABLE, YxPROCESS_NETWORKDISABLE,
                           YxPROCESS_NETWORKENABLE};
    for (int id : changes) {
        icl.InsertEvent(id, 0, nullptr);
    }
    EventPacket event;
    for (int id : changes) {
        ASSERT_TRUE(icl.TakeEvent(event));
        EXPECT_EQ(event.GetEventID(), id);
    }
    EXPECT_FALSE(icl.TakeEvent(event));
}

// Inserts and takes interleaved over many rounds of the ring, past its end and back: what is
// taken is what a plain queue with the same merging gives.
TEST(ImEventRing, InterleavedInsertsAndTakesMatchAPlainQueue)
{
    ICL_Manager icl(LAUNCH_NORMAL, 0, 0, Kwd::Base::String());
    std::deque<std::pair<int, int>> model;
    const int kinds[] = {YX_API_EVENT_IMNEWMESSAGE, YX_API_EVENT_IMROSTERUPDATED, YxPROCESS_IMOPERATIONREDRAW,
                         YxPROCESS_SENDMESSAGE, kEventRequestFailed};
    unsigned state = 12345;
    auto next = [&] { return (state = state * 1103515245u + 12345u) >> 16; };
    int token = 0;
    std::size_t deepest = 0;
    for (int round = 0; round < 20000; ++round) {
        // Bursts of inserts outrun the takes for a while, then the takes catch up.
        const bool insert = (round / 500) % 2 == 0 ? next() % 10 != 0 : next() % 4 == 0;
        if (insert) {
            const int id = kinds[next() % 5];
            const int wParam = id == YxPROCESS_SENDMESSAGE ? ++token : 0;
            icl.InsertEvent(id, wParam, nullptr);
            const bool merged = id != YxPROCESS_SENDMESSAGE && id != kEventRequestFailed &&
                                std::find(model.begin(), model.end(), std::make_pair(id, 0)) != model.end();
            if (!merged) {
                model.emplace_back(id, wParam);
            }
        } else {
            EventPacket event;
            ASSERT_EQ(icl.TakeEvent(event), !model.empty()) << "round " << round;
            if (!model.empty()) {
                ASSERT_EQ(std::make_pair(event.GetEventID(), event.GetwParam()), model.front()) << "round " << round;
                model.pop_front();
            }
        }
        ASSERT_EQ(icl.QueuedEventCount(), static_cast<int>(model.size()));
        deepest = std::max(deepest, model.size());
    }
    EXPECT_GT(deepest, static_cast<std::size_t>(ICL_Manager::kRingSize)) << "the bursts overran the ring";
}

}  // namespace
}  // namespace im::test
