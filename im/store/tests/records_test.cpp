// The in-memory records: an account's line-up, groups, block list and search; its
// conversations and open chats; a buddy's chat lines; the account manager.
#include <gtest/gtest.h>

#include <thread>

#include "imstore/mgr_account.h"
#include "support/im_device.h"

namespace im::test {
namespace {

using Kwd::Base::String;
using Kwd::Base::Collection::LinkedList;

struct BuddyRow {
    const char* id;
    const char* nick;
    int status;
    const char* group = "";
    bool blocked = false;
};

class ImRecords : public ::testing::Test {
protected:
    Entry_Account& Account(int isp, std::initializer_list<BuddyRow> rows)
    {
        account.SetISP(isp);
        account.SetAccountID(3);
        for (const BuddyRow& row : rows) {
            auto* eb = new Entry_Buddy;
            eb->SetBuddyID(String(row.id));
            eb->SetUserNickName(String(row.nick));
            eb->SetStatus(row.status);
            eb->SetGroup(String(row.group));
            eb->SetBlock(row.blocked);
            eb->SetRegister(true);
            account.InsertBuddy(eb);
        }
        return account;
    }
    static std::vector<std::string> Nicks(LinkedList* list)
    {
        std::vector<std::string> nicks;
        for (int i = 0; i < list->GetCount(); ++i) {
            nicks.push_back(static_cast<Entry_Buddy*>(list->GetAt(i))->GetUserNickName().ToUtf8());
        }
        return nicks;
    }
    std::vector<std::string> Groups() const
    {
        std::vector<std::string> names;
        for (int g = 0; g < account.GetGroupListCount(); ++g) {
            names.push_back(account.GetGroupName(g).ToUtf8());
        }
        return names;
    }
    void LineUp(int type)
    {
        account.RemoveLineupBuddy();
        account.SetLineupBuddy(type);
    }

    ImDevice device;
    Entry_Account account;
};

using Names = std::vector<std::string>;

TEST_F(ImRecords, TheLineUpRunsByRankThenNicknameWithoutCase)
{
    Account(MSGTYPE_MSN, {{"b", "bob", 1}, {"a", "Alice", 2}, {"c", "carl", 7}, {"d", "dan", 8}, {"x", "x", 10}});
    LineUp(0);
    EXPECT_EQ(Nicks(account.buddies_List), (Names{"bob", "Alice", "carl", "dan"})) << "status 10 is not lined up";
    LineUp(1);
    EXPECT_EQ(Nicks(account.buddies_List), (Names{"bob", "Alice", "dan"}));
    EXPECT_EQ(Groups(), (Names{"My profile", "Other contacts"}));
}

TEST_F(ImRecords, EqualRanksOrderByNicknameAndKeepArrivalOnEqualNames)
{
    Account(MSGTYPE_YAHOO, {{"1", "Bob", 1}, {"2", "alice", 1}, {"3", "bob", 1}});
    LineUp(0);
    EXPECT_EQ(Nicks(account.buddies_List), (Names{"alice", "Bob", "bob"}));
}

TEST_F(ImRecords, BlockedBuddiesAreListedApartAndLinedUpOnlyWhereTheNetworkShowsThem)
{
    const struct {
        int isp;
        Names lineUp;
    } rows[] = {{MSGTYPE_YAHOO, {"amy"}}, {MSGTYPE_MSN, {"amy", "zed"}}, {MSGTYPE_ICQ, {"amy"}}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.isp);
        Entry_Account fresh;
        account.RemoveAllBuddy();
        account.buddylist->RemoveAll(true);
        Account(row.isp, {{"z", "zed", 1, "", true}, {"a", "amy", 1}});
        LineUp(0);
        EXPECT_EQ(Nicks(account.block_List), (Names{"zed"}));
        EXPECT_EQ(Nicks(account.buddies_List), row.lineUp);
    }
}

TEST_F(ImRecords, EachNetworkLinesUpItsOwnStatusesIntoItsOwnGroups)
{
    Account(MSGTYPE_ICQ, {{"1", "eleven", 11}, {"2", "twelve", 12}});
    LineUp(0);
    EXPECT_EQ(Nicks(account.buddies_List), (Names{"eleven"}));
    EXPECT_EQ(Groups(), (Names{"My profile", "General"}));

    Entry_Account& gtalk = account;
    gtalk.RemoveAllBuddy();
    gtalk.buddylist->RemoveAll(true);
    Account(MSGTYPE_GTALK, {{"1", "eight", 8, "Work"}, {"2", "nine", 9}, {"3", "gone", 7, "Work"}});
    LineUp(0);
    EXPECT_EQ(Nicks(account.buddies_List), (Names{"gone", "eight"}));
    EXPECT_EQ(Groups(), (Names{"My profile", "Online", "Offline"})) << "no group named Work";
    gtalk.RemoveAllBuddy();
    LineUp(1);
    EXPECT_EQ(Groups(), (Names{"My profile", "Online"}));
}

TEST_F(ImRecords, GroupsFollowTheProfileGroupInNameOrder)
{
    Account(MSGTYPE_MSN, {{"1", "one", 1, "Work"}, {"2", "two", 1, "Family"}});
    LineUp(0);
    EXPECT_EQ(Groups(), (Names{"My profile", "Family", "Work"}));
    auto* early = new Entry_Buddy;
    early->SetBuddyID(String("3"));
    early->SetUserNickName(String("three"));
    early->SetStatus(1);
    early->SetRegister(true);
    early->SetGroup(String("AAA"));
    account.InsertBuddy(early);
    account.UpdateLineupBuddy(0, early);
    EXPECT_EQ(Groups(), (Names{"My profile", "AAA", "Family", "Work"}));
    EXPECT_FALSE(account.InsertGroupName(String("Work")));
    int group = 0;
    int member = 0;
    account.GetBuddiesGroupNBuddy(String("2"), group, member);
    EXPECT_EQ(group, 2);
    EXPECT_EQ(member, 0);
    account.GetBuddiesGroupNBuddy(String("nobody"), group, member);
    EXPECT_EQ(group, -1);
    EXPECT_EQ(member, -1);
}

TEST_F(ImRecords, TheSearchMatchesTheStartOfTheNameOrTheStatusText)
{
    Account(MSGTYPE_MSN, {{"j@x", "john", 1}, {"k@x", "kim", 1}, {"m@x", "mojo", 1}});
    account.GetBuddy(String("k@x"))->SetStatusText(String("Joking"));
    LineUp(0);
    account.CreateSearchList(String("JO"), eViewByType_ConversationName);
    EXPECT_EQ(Nicks(account.search_List), (Names{"john", "kim"}));
    account.CreateSearchList(String("M@"), eViewByType_UserId);
    EXPECT_EQ(Nicks(account.search_List), (Names{"mojo"}));
}

TEST_F(ImRecords, AtMostNineChatsAreOpenAndAClosedOneBringsBackTheNewest)
{
    Account(MSGTYPE_MSN, {});
    for (int i = 0; i < 10; ++i) {
        auto* eb = new Entry_Buddy;
        eb->SetBuddyID(String(std::to_string(i).c_str()));
        eb->SetUserNickName(String(std::to_string(i).c_str()));
        eb->SetLastChatTime(String(("2011-03-01 09:00:0" + std::to_string(i)).c_str()));
        account.InsertBuddy(eb);
        account.InsertConversationList(eb);
        account.InsertConversationList(eb);
    }
    EXPECT_EQ(account.conversation_List->GetCount(), 10);
    EXPECT_EQ(Nicks(account.curr_chat_List), (Names{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    account.RemoveConversationList(String("4"));
    EXPECT_EQ(Nicks(account.curr_chat_List), (Names{"0", "1", "2", "3", "5", "6", "7", "8", "9"}))
        << "the conversation that was not open comes back in its place";
}

TEST_F(ImRecords, RemovingAllBuddiesEmptiesTheDerivedListsAndKeepsTheEntries)
{
    Account(MSGTYPE_MSN, {{"1", "one", 1}, {"2", "two", 1, "", true}});
    LineUp(0);
    auto* line = new View_SavedConversation;
    line->SetIpcToken(7);
    account.GetBuddy(1)->InsertBuddyChat(line);
    account.InsertConversationList(account.GetBuddy(0));
    account.RemoveAllBuddy();
    for (LinkedList* list : {account.buddies_List, account.block_List, account.conversation_List,
                             account.curr_chat_List, account.group_List}) {
        EXPECT_EQ(list->GetCount(), 0);
    }
    EXPECT_EQ(account.buddylist->GetCount(), 2);
    EXPECT_EQ(account.GetBuddy(1)->GetBuddyChatCount(), 0);
    EXPECT_EQ(account.SearchChatString(7), String());
}

TEST_F(ImRecords, ARemovedBuddyLeavesNoListReferringToIt)
{
    Account(MSGTYPE_MSN, {{"1", "one", 1}, {"2", "two", 1}});
    LineUp(0);
    account.CreateSearchList(String("t"), eViewByType_ConversationName);
    account.InsertConversationList(account.GetBuddy(String("2")));
    ASSERT_TRUE(account.RemoveBuddy(String("2")));
    for (LinkedList* list :
         {account.buddies_List, account.search_List, account.conversation_List, account.curr_chat_List}) {
        EXPECT_EQ(Entry_Account::GetBuddy(list, String("2")), nullptr);
    }
    EXPECT_FALSE(account.RemoveBuddy(String("")));
    EXPECT_FALSE(account.RemoveBuddy(String("2")));
}

TEST_F(ImRecords, ChatLinesAreFoundByTokenAndHandedOverOnce)
{
    Entry_Buddy buddy;
    for (int i = 0; i < 3; ++i) {
        auto* line = new View_SavedConversation;
        line->SetAllData(String(), 1, 0, false, String(), MSG_RECEIVEFROM + i % 2, String(std::to_string(i).c_str()),
                         String(), String(), String(), Kwd::Base::DateTime(), i == 0, 10 + i);
        buddy.InsertBuddyChat(line);
    }
    EXPECT_EQ(buddy.GetBuddyChat(99), nullptr);
    ASSERT_NE(buddy.GetBuddyChat(12), nullptr);
    EXPECT_EQ(buddy.GetBuddyChat(12)->GetIndex(), 2);
    EXPECT_EQ(buddy.GetNotDisplayChatCount(), 2);
    int type = -1;
    EXPECT_EQ(buddy.GetNotDisplayChatText(type), String("1"));
    EXPECT_EQ(type, MSG_RECEIVEFROM + 1);
    EXPECT_EQ(buddy.GetNotDisplayChatText(type), String("2"));
    type = -5;
    EXPECT_EQ(buddy.GetNotDisplayChatText(type), String());
    EXPECT_EQ(type, -5);
    buddy.SetLastistChatData("engine's last");
    EXPECT_EQ(buddy.GetLastBuddyChat(), String("engine's last"));
    buddy.RemoveAllBuddyChat();
    EXPECT_EQ(buddy.GetLastBuddyChat(), String());
}

TEST_F(ImRecords, TheManagerFindsAccountsAndCopiesThroughItsTemporaryOne)
{
    MGR_Account accounts;
    for (int id : {1, 2}) {
        auto* a = new Entry_Account;
        a->SetAccountID(id);
        a->SetISP(MSGTYPE_YAHOO);
        a->SetUserID(String(("u" + std::to_string(id)).c_str()));
        a->SetPresetStatus(id == 1 ? 2 : 0);
        accounts.InsertAccount(a);
    }
    int count = 0;
    EXPECT_EQ(accounts.GetAccountfromISP(MSGTYPE_YAHOO, count)->GetAccountID(), 1);
    EXPECT_EQ(count, 2);
    accounts.GetAccount(0)->SetPresetStatus(0);
    EXPECT_EQ(accounts.GetAccountfromISP(MSGTYPE_YAHOO, count)->GetAccountID(), 2);
    EXPECT_EQ(accounts.GetAccountfromISP(MSGTYPE_AIM, count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(accounts.GetAccount(5), nullptr);
    EXPECT_EQ(accounts.GetAccountIndex(9), -1);
    EXPECT_FALSE(accounts.RemoveAccountfromAID(9));

    accounts.current_account_index = 1;
    accounts.GetAccount(1)->SetPassword(String("pw"));
    accounts.CreateTempAccount();
    accounts.CreateTempAccount();
    ASSERT_TRUE(accounts.MoveCurrentToTempAccount());
    EXPECT_EQ(accounts.temp_account->GetPassword(), String("pw"));
    accounts.temp_account->SetSavePassword(false);
    ASSERT_TRUE(accounts.MoveTempToCurrentAccount());
    EXPECT_EQ(accounts.GetAccount(1)->GetPassword(), String()) << "an unsaved password is not copied";
    accounts.current_account = accounts.GetAccount(1);
    EXPECT_TRUE(accounts.RemoveAccount(String("u2")));
    EXPECT_EQ(accounts.current_account, nullptr) << "no reference to a released account";
}

TEST_F(ImRecords, NewRecordsStartEmpty)
{
    const Entry_Account fresh;
    EXPECT_EQ(fresh.GetISP(), MSGTYPE_NONE);
    EXPECT_EQ(fresh.GetAccountID(), -1);
    EXPECT_TRUE(fresh.GetnetworkStatus());
    EXPECT_NE(fresh.GetSelfBuddy(), nullptr);
    const View_SavedConversation line;
    EXPECT_EQ(line.GetIsp(), -1);
    EXPECT_EQ(line.GetIpcToken(), 0);
    const Entry_Buddy buddy;
    EXPECT_EQ(buddy.GetMainIndex(), -1);
    EXPECT_EQ(buddy.GetSubIndex(), -1);
}

}  // namespace
}  // namespace im::test

namespace im::test {
namespace {

// A lock held while the app swaps g_MUTEX (start-up, shut-down, a test's failing lock) is
// released on the mutex it took: a release through the new one left the old one locked,
// and the next tick waited on it for good.
TEST(ImGlobalLock, ReleasesTheMutexItTookWhateverGMutexNamesByThen)
{
    Kwd::Base::Runtime::Mutex taken, other;
    ASSERT_FALSE(IsFailed(taken.Create()));
    ASSERT_FALSE(IsFailed(other.Create()));
    Kwd::Base::Runtime::Mutex* const before = g_MUTEX;
    g_MUTEX = &taken;
    {
        GlobalLock lock;
        ASSERT_TRUE(lock.Held());
        g_MUTEX = &other;
    }
    g_MUTEX = before;
    // Tried from another thread: the mutex lets its holder take it again.
    bool free = false;
    std::thread([&] {
        free = !IsFailed(taken.TryToAcquire());
        if (free)
            taken.Release();
    }).join();
    EXPECT_TRUE(free) << "the mutex the lock took is still held";
}

}  // namespace
}  // namespace im::test
