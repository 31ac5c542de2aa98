// The local IM database "/Home/IM_Data_Db" as the sqlite3 shell sees it: its tables and life
// cycle, accounts and their passwords, line-ups, quick texts and saved conversations.
#include <gtest/gtest.h>

#include "imstore/chat_line.h"
#include "imstore/data_manager.h"
#include "imstore/entry_quick_text.h"
#include "imstore/saved_conversation_entry.h"
#include "kwd/security/protected_storage.h"
#include "support/im_device.h"

namespace im::test {
namespace {

using Kwd::Base::String;
using Kwd::Base::Collection::LinkedList;
using nlohmann::json;

// Texts a statement pasted together would break on.
const char* const kHostileTexts[] = {"o'brien", "say \"hi\"", "'); DROP TABLE x;--", "\xEC\x95\x88\xEB\x85\x95 %s ?"};

class ImDatabase : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(store.InitDatabase(), E_SUCCESS); }

    // A conversation's lines with these bodies.
    static void Lines(LinkedList& lines, std::initializer_list<const char*> bodies, const char* subject = "")
    {
        for (const char* body : bodies) {
            auto* line = new View_SavedConversation;
            Kwd::Base::DateTime when;
            when.SetValue(2011, 3, 1, 9, 0, static_cast<int>(lines.GetCount()));
            line->SetAllData(String(), 7, MSGTYPE_YAHOO, false, String("me@x"), MSG_RECEIVEFROM, String(body),
                             String("bob@x"), String("me@x"), String(subject), when, true, -1);
            lines.Add(*line);
        }
    }
    int Save(const String& title, const char* buddy = "bob@x", bool update = false, const char* account = "me@x")
    {
        LinkedList lines;
        Lines(lines, {"abc", "de"});
        const int id =
            store.InsertConversation(title, MSGTYPE_YAHOO, 7, String(account), String(buddy), false, update, &lines);
        lines.RemoveAll(true);
        return id;
    }
    int Count(const char* table) { return device.Rows(std::string("SELECT count(*) AS n FROM ") + table)[0]["n"]; }

    ImDevice device;
    Data_Manager store;
};

TEST_F(ImDatabase, AFreshDeviceGetsTheSevenTablesTheVersionAndFiveLineUps)
{
    const json tables =
        device.Rows("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name");
    ASSERT_EQ(tables.size(), 7u) << tables.dump();
    const json columns = device.Rows(
        "SELECT m.name AS t, group_concat(p.name || ':' || p.type, ',') AS c FROM sqlite_master m, "
        "pragma_table_info(m.name) p WHERE m.type = 'table' AND m.name NOT LIKE 'sqlite%' GROUP BY m.name "
        "ORDER BY m.name");
    const std::map<std::string, std::string> expected = {
        {"AccountInfo_Table",
         "isp_ID:INTEGER,account_ID:INTEGER,user_ID:TEXT,password:TEXT,status:INTEGER,"
         "auto_signin:INTEGER,save_password:INTEGER,display_order:INTEGER"},
        {"BuddyListView_Table", "isp_ID:INTEGER,lineup_type:INTEGER"},
        {"QuickText_Table", "list_ID:INTEGER,isp_ID:INTEGER,account_ID:INTEGER,account_name:TEXT,text_body:TEXT"},
        {"savedChatID_Table",
         "isp_ID:INTEGER,account_ID:INTEGER,account_name:TEXT,title_count:INTEGER,"
         "from_UserID:TEXT"},
        {"savedChatList_Table",
         "list_ID:INTEGER,title_ID:TEXT,isp_ID:INTEGER,account_ID:INTEGER,account_name:TEXT,"
         "from_UserID:TEXT,lock:INTEGER,msg_size:INTEGER,save_time:TEXT"},
        {"savedChatView_Table",
         "list_ID:INTEGER,title_ID:TEXT,account_ID:INTEGER,isp_ID:INTEGER,lock:INTEGER,"
         "account_name:TEXT,messageType:INTEGER,body:TEXT,fromUserId:TEXT,toUserId:TEXT,"
         "subject:TEXT,time_stamp:TEXT"},
        {"version_Table", "version:TEXT"},
    };
    for (const json& table : columns) {
        EXPECT_EQ(table["c"], expected.at(table["t"])) << table["t"];
    }
    EXPECT_EQ(device.Rows("SELECT version FROM version_Table"), json::parse(R"([{"version":"IM_Version_20100422"}])"));
    EXPECT_EQ(device.Rows("SELECT isp_ID, lineup_type FROM BuddyListView_Table ORDER BY rowid"),
              json::parse(R"([{"isp_ID":0,"lineup_type":0},{"isp_ID":1,"lineup_type":0},{"isp_ID":2,"lineup_type":0},
                              {"isp_ID":3,"lineup_type":0},{"isp_ID":4,"lineup_type":0}])"));
    EXPECT_EQ(device.Rows("PRAGMA integrity_check")[0]["integrity_check"], "ok");
    EXPECT_EQ(store.InitDatabase(), E_SUCCESS) << "a second opening touches nothing";
}

TEST_F(ImDatabase, AFileOfAnotherVersionOrWithoutOneIsMadeAgainEmpty)
{
    const struct {
        const char* name;
        const char* damage;
    } rows[] = {
        {"a later version", "UPDATE version_Table SET version = 'IM_Version_20120101'"},
        {"an empty version table", "DELETE FROM version_Table"},
        {"no version table", "DROP TABLE version_Table"},
        {"a version with a blank", "UPDATE version_Table SET version = 'IM_Version_20100422 '"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Data_Manager old;
        ASSERT_EQ(old.InitDatabase(), E_SUCCESS);
        ASSERT_EQ(old.InsertQuickText(1, 7, String("me"), String("kept?"), true), 0);
        ASSERT_EQ(device.Shell(row.damage), 0);
        Data_Manager reopened;
        ASSERT_EQ(reopened.InitDatabase(), E_SUCCESS);
        EXPECT_EQ(Count("QuickText_Table"), 0);
        EXPECT_EQ(device.Rows("SELECT version FROM version_Table")[0]["version"], "IM_Version_20100422");
        EXPECT_EQ(Count("BuddyListView_Table"), 5);
    }
}

TEST_F(ImDatabase, AClosedStoreRefusesAndTouchesNothing)
{
    Data_Manager closed;
    LinkedList list;
    EXPECT_EQ(closed.InsertAccount(0, 1, String("a"), String("p"), 0, true, true, 0), kImStoreFailure);
    EXPECT_EQ(closed.UpdateAccount(0, 1, String("a"), String("p"), 0, true, true, 0), kImStoreFailure);
    EXPECT_EQ(closed.DeleteAccount(1), kImStoreFailure);
    EXPECT_EQ(closed.DeleteAllAccount(), kImStoreFailure);
    EXPECT_EQ(closed.SetBuddiesLineUpType(0, 1), kImStoreFailure);
    EXPECT_EQ(closed.GetQuickTextList(0, String("a"), &list, true), -1);
    EXPECT_EQ(closed.InsertQuickText(0, 1, String("a"), String("t"), true), -1);
    EXPECT_EQ(closed.DeleteQuickText(1), kImStoreFailure);
    EXPECT_EQ(closed.GetSaveConversationList(0, String("a"), 0, 0, &list), -1);
    EXPECT_EQ(closed.InsertConversation(String("t"), 0, 1, String("a"), String("b"), false, false, &list), -1);
    EXPECT_EQ(closed.DeleteConversation(0, String("a"), String("t")), kImStoreFailure);
    EXPECT_EQ(closed.UpdateLock(0, String("a"), String("t"), true), kImStoreFailure);
    EXPECT_EQ(closed.UpdateTitleID(0, String("a"), String("t"), String("u")), kImStoreFailure);
    EXPECT_EQ(closed.DeleteTable(String("QuickText_Table")), kImStoreFailure);
    EXPECT_EQ(store.DeleteTable(String("sqlite_master")), kImStoreFailure);
    EXPECT_EQ(store.DeleteTable(String("QuickText_Table; DROP TABLE AccountInfo_Table")), kImStoreFailure);
    EXPECT_EQ(store.GetServiceList(nullptr), kImStoreFailure);
    EXPECT_EQ(store.SetServiceList(nullptr), E_SUCCESS);
    EXPECT_EQ(Count("AccountInfo_Table"), 0);
}

TEST_F(ImDatabase, LineUpTypesArePerNetworkAndRangeChecked)
{
    EXPECT_EQ(store.GetBuddiesLineUpType(-1), -2);
    EXPECT_EQ(store.GetBuddiesLineUpType(5), -2);
    EXPECT_EQ(store.GetBuddiesLineUpType(0), 0);
    EXPECT_EQ(store.SetBuddiesLineUpType(0, 2), kImStoreFailure);
    EXPECT_EQ(store.SetBuddiesLineUpType(5, 1), kImStoreFailure);
    EXPECT_EQ(store.SetBuddiesLineUpType(3, 1), E_SUCCESS);
    EXPECT_EQ(store.GetBuddiesLineUpType(3), 1);
    EXPECT_EQ(store.GetBuddiesLineUpType(0), 0);
    ASSERT_EQ(device.Shell("DELETE FROM BuddyListView_Table WHERE isp_ID = 4"), 0);
    EXPECT_EQ(store.GetBuddiesLineUpType(4), 1) << "a network without its row";
}

TEST_F(ImDatabase, AccountsAreOneRowPerIdAndKeepTheirPasswordOutOfTheFile)
{
    const std::string secret = "s3cr3t-p4ss";
    EXPECT_EQ(store.InsertAccount(1, 7, String("me@x"), String(secret.c_str()), 2, true, true, 3), E_SUCCESS);
    EXPECT_EQ(store.InsertAccount(1, 7, String("again@x"), String("other"), 2, true, true, 3), kImStoreExists);
    EXPECT_EQ(store.UpdateAccount(1, 99, String("nobody"), String("x"), 0, false, false, 0), E_SUCCESS);
    EXPECT_EQ(device.Rows("SELECT * FROM AccountInfo_Table"),
              json::parse(R"([{"isp_ID":1,"account_ID":7,"user_ID":"me@x","password":"","status":2,
                               "auto_signin":1,"save_password":1,"display_order":3}])"));
    Kwd::Security::ProtectedStorage storage;
    ASSERT_EQ(storage.Construct(), E_SUCCESS);
    String kept;
    ASSERT_EQ(storage.GetValue(Data_Manager::PasswordEntryName(7), kept), E_SUCCESS);
    EXPECT_EQ(kept, String(secret.c_str()));
    EXPECT_EQ(Data_Manager::PasswordEntryName(7), String("7"));
    EXPECT_TRUE(device.FilesHolding(secret).empty()) << device.FilesHolding(secret)[0];

    MGR_Account accounts;
    ASSERT_EQ(store.GetAccounttList(&accounts), 1);
    EXPECT_EQ(accounts.GetAccount(0)->GetPassword(), String(secret.c_str()));
    EXPECT_EQ(accounts.GetAccount(0)->GetUserID(), String("me@x"));
    EXPECT_TRUE(accounts.GetAccount(0)->GetAutoSignIn());

    EXPECT_EQ(store.DeleteAccount(7), E_SUCCESS);
    EXPECT_EQ(storage.GetValue(Data_Manager::PasswordEntryName(7), kept), Kwd::E_KEY_NOT_FOUND);
    EXPECT_EQ(store.GetAccounttList(&accounts), 0);
    EXPECT_EQ(accounts.GetAccountCount(), 0);
}

TEST_F(ImDatabase, AClearPasswordOfAnOlderFileMovesToProtectedStorageOnFirstRead)
{
    ASSERT_EQ(device.Shell("INSERT INTO AccountInfo_Table VALUES (0, 5, 'old@x', 'legacy-secret', 1, 1, 1, 0)"), 0);
    MGR_Account accounts;
    ASSERT_EQ(store.GetAccounttList(&accounts), 1);
    EXPECT_EQ(accounts.GetAccount(0)->GetPassword(), String("legacy-secret"));
    EXPECT_EQ(device.Rows("SELECT password FROM AccountInfo_Table")[0]["password"], "");
    Kwd::Security::ProtectedStorage storage;
    ASSERT_EQ(storage.Construct(), E_SUCCESS);
    String kept;
    ASSERT_EQ(storage.GetValue(String("5"), kept), E_SUCCESS);
    EXPECT_EQ(kept, String("legacy-secret"));
    EXPECT_TRUE(device.FilesHolding("legacy-secret").empty()) << "the blanked text stays in the file's free space";
    ASSERT_EQ(store.GetAccounttList(&accounts), 1);
    EXPECT_EQ(accounts.GetAccount(0)->GetPassword(), String("legacy-secret"));
}

TEST_F(ImDatabase, QuickTextsWithAnyCharacterAreStoredFoundAndDeletedExactly)
{
    for (const char* text : kHostileTexts) {
        EXPECT_EQ(store.InsertQuickText(MSGTYPE_AIM, 7, String(text), String(text), false), 0) << text;
        EXPECT_EQ(store.InsertQuickText(MSGTYPE_AIM, 7, String(text), String(text), false), -2) << text;
    }
    EXPECT_EQ(store.InsertQuickText(MSGTYPE_AIM, 7, String("o'brien"), String("O'BRIEN"), false), 0)
        << "letter case makes another text";
    EXPECT_EQ(store.InsertQuickText(MSGTYPE_AIM, 7, String("o'brien"), String("o'brien"), true), 0)
        << "overwrite stores a second copy";
    EXPECT_EQ(Count("QuickText_Table"), 6);
    LinkedList texts;
    ASSERT_EQ(store.GetQuickTextList(MSGTYPE_AIM, String(kHostileTexts[2]), &texts, false), 1);
    const auto* found = static_cast<Entry_QuickText*>(texts.GetAt(0));
    EXPECT_EQ(found->GetTextBody(), String(kHostileTexts[2]));
    EXPECT_EQ(found->GetListID(), 3);
    EXPECT_EQ(store.GetQuickTextList(MSGTYPE_AIM, String("nobody"), &texts, true), 6) << "all accounts, in id order";
    EXPECT_EQ(static_cast<Entry_QuickText*>(texts.GetAt(5))->GetListID(), 6);
    EXPECT_EQ(store.DeleteAllQuickText(MSGTYPE_AIM, String("o'brien")), E_SUCCESS);
    EXPECT_EQ(store.DeleteQuickText(3), E_SUCCESS);
    EXPECT_EQ(device.Rows("SELECT text_body FROM QuickText_Table ORDER BY list_ID"),
              json::array({{{"text_body", kHostileTexts[1]}}, {{"text_body", kHostileTexts[3]}}}));
    EXPECT_EQ(store.DeleteAccountQuickText(7), E_SUCCESS);
    EXPECT_EQ(Count("QuickText_Table"), 0);
    texts.RemoveAll(true);
}

TEST_F(ImDatabase, AConversationIsSavedWithItsSizeLinesAndCounter)
{
    const int first = Save(String("bob_01"));
    ASSERT_GT(first, 0);
    EXPECT_EQ(device.Rows("SELECT title_ID, isp_ID, account_ID, account_name, from_UserID, lock, msg_size, "
                          "length(save_time) AS t FROM savedChatList_Table"),
              json::parse(R"([{"title_ID":"bob_01","isp_ID":1,"account_ID":7,"account_name":"me@x",
                               "from_UserID":"bob@x","lock":0,"msg_size":10,"t":23}])"));
    EXPECT_EQ(device.Rows("SELECT list_ID, body, subject, messageType FROM savedChatView_Table ORDER BY rowid"),
              json::parse("[{\"list_ID\":" + std::to_string(first) +
                          R"(,"body":"abc","subject":"subject","messageType":3},{"list_ID":)" + std::to_string(first) +
                          R"(,"body":"de","subject":"subject","messageType":3}])"));
    EXPECT_EQ(device.Rows("SELECT title_count FROM savedChatID_Table"), json::parse(R"([{"title_count":1}])"));

    EXPECT_EQ(Save(String("bob_01")), -2) << "the title is taken";
    const int replaced = Save(String("bob_01"), "bob@x", true);
    EXPECT_GT(replaced, first);
    EXPECT_EQ(Count("savedChatList_Table"), 1);
    EXPECT_EQ(Count("savedChatView_Table"), 2);
    EXPECT_EQ(device.Rows("SELECT title_count FROM savedChatID_Table")[0]["title_count"], 1);

    LinkedList empty;
    EXPECT_GT(store.InsertConversation(String("none"), MSGTYPE_YAHOO, 7, String("me@x"), String("amy@x"), false, false,
                                       &empty),
              replaced);
    EXPECT_EQ(device.Rows("SELECT msg_size FROM savedChatList_Table WHERE title_ID = 'none'")[0]["msg_size"], 0);
    EXPECT_EQ(store.InsertConversation(String("x"), 1, 7, String("me@x"), String("b"), false, false, nullptr), -1);

    LinkedList withSubject;
    Lines(withSubject, {"x"}, "topic");
    ASSERT_GT(store.InsertConversation(String("s"), MSGTYPE_YAHOO, 7, String("me@x"), String("cy@x"), false, false,
                                       &withSubject),
              0);
    withSubject.RemoveAll(true);
    EXPECT_EQ(device.Rows("SELECT subject FROM savedChatView_Table WHERE title_ID = 's'")[0]["subject"], "topic");
}

TEST_F(ImDatabase, AProtectedConversationSurvivesDeletionAndIsNeverReplaced)
{
    ASSERT_GT(Save(String("keep")), 0);
    EXPECT_EQ(store.UpdateLock(MSGTYPE_YAHOO, String("me@x"), String("keep"), true), E_SUCCESS);
    EXPECT_EQ(store.DeleteConversation(MSGTYPE_YAHOO, String("me@x"), String("keep")), E_SUCCESS);
    EXPECT_EQ(Count("savedChatList_Table"), 1);
    EXPECT_EQ(device.Rows("SELECT count(*) AS n FROM savedChatView_Table WHERE lock = 1")[0]["n"], 2);
    EXPECT_EQ(Save(String("keep")), -3);
    EXPECT_EQ(Save(String("keep"), "bob@x", true), -3) << "replacing would leave two of one title";
    LinkedList view;
    EXPECT_EQ(store.GetSaveConversationView(MSGTYPE_YAHOO, String("me@x"), String("keep"), &view), E_SUCCESS);
    ASSERT_EQ(view.GetCount(), 2);
    const auto* line = static_cast<View_SavedConversation*>(view.GetAt(0));
    EXPECT_TRUE(line->GetLock());
    EXPECT_TRUE(line->GetDisplay());
    EXPECT_EQ(line->GetIpcToken(), -1);
    EXPECT_EQ(line->GetBody(), String("abc"));
    view.RemoveAll(true);

    EXPECT_EQ(store.UpdateLock(MSGTYPE_YAHOO, String("me@x"), String("keep"), false), E_SUCCESS);
    EXPECT_EQ(store.DeleteConversation(MSGTYPE_YAHOO, String("me@x"), String("keep")), E_SUCCESS);
    EXPECT_EQ(Count("savedChatList_Table") + Count("savedChatView_Table") + Count("savedChatID_Table"), 0)
        << "the last conversation with the buddy takes its counter along";
    EXPECT_EQ(store.CreateTitleID(MSGTYPE_YAHOO, 7, String("me@x"), String("bob@x")), String("bob_01"));
}

TEST_F(ImDatabase, DefaultTitlesCountOnAndSkipTakenOnes)
{
    EXPECT_EQ(store.CreateTitleID(MSGTYPE_YAHOO, 7, String("me@x"), String("bob@x")), String("bob_01"));
    ASSERT_EQ(device.Shell("INSERT INTO savedChatID_Table VALUES (1, 7, 'me@x', 9, 'bob@x')"), 0);
    EXPECT_EQ(store.CreateTitleID(MSGTYPE_YAHOO, 7, String("me@x"), String("bob@x")), String("bob_10"));
    ASSERT_GT(Save(String("bob_10"), "carl@x"), 0);
    EXPECT_EQ(store.CreateTitleID(MSGTYPE_YAHOO, 7, String("me@x"), String("bob@x")), String("bob_11"));
    EXPECT_EQ(device.Rows("SELECT title_count FROM savedChatID_Table WHERE from_UserID = 'carl@x'")[0]["title_count"],
              2)
        << "the taken title's buddy counts it";
    EXPECT_EQ(store.CreateTitleID(MSGTYPE_YAHOO, 7, String("me@x"), String("no-at-sign")), String("no-at-sign_01"));
}

TEST_F(ImDatabase, HostileTitlesAndNamesAreSavedListedRenamedAndDeletedExactly)
{
    for (const char* text : kHostileTexts) {
        SCOPED_TRACE(text);
        ASSERT_GT(Save(String(text), text, false, text), 0);
        LinkedList list;
        ASSERT_EQ(store.GetSaveConversationList(MSGTYPE_YAHOO, String(text), 0, 0, &list), 1);
        const auto* entry = static_cast<List_SavedConversation*>(list.GetAt(0));
        EXPECT_EQ(entry->GetTitleId(), String(text));
        EXPECT_EQ(entry->GetFromUserID(), String(text));
        EXPECT_EQ(entry->GetMsgSize(), 10);
        EXPECT_EQ(store.GetTitleID(entry->GetListID()), String(text));
        EXPECT_EQ(store.GetSaveConversationAccountID(entry->GetListID()), 7);
        list.RemoveAll(true);
        const String renamed = String(text) + String("'2");
        EXPECT_EQ(store.UpdateTitleID(MSGTYPE_YAHOO, String(text), String(text), renamed), E_SUCCESS);
        EXPECT_EQ(store.UpdateTitleID(MSGTYPE_YAHOO, String(text), String("other"), renamed), kImStoreExists);
        LinkedList view;
        EXPECT_EQ(store.GetSaveConversationView(MSGTYPE_YAHOO, String(text), renamed, &view), E_SUCCESS);
        EXPECT_EQ(view.GetCount(), 2);
        view.RemoveAll(true);
        EXPECT_EQ(store.DeleteConversation(MSGTYPE_YAHOO, String(text), renamed), E_SUCCESS);
    }
    EXPECT_EQ(Count("savedChatList_Table") + Count("savedChatView_Table") + Count("savedChatID_Table"), 0);
    EXPECT_EQ(store.GetTitleID(12345), String());
    EXPECT_EQ(store.GetSaveConversationAccountID(12345), -1);
    const json tables =
        device.Rows("SELECT count(*) AS n FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%'");
    EXPECT_EQ(tables[0]["n"], 7);
}

TEST_F(ImDatabase, TheListFollowsTheStoresOrderNotTheCallersArgument)
{
    LinkedList big;
    Lines(big, {"a long body here"});
    ASSERT_GT(store.InsertConversation(String("b-title"), MSGTYPE_YAHOO, 7, String("me@x"), String("zed@x"), false,
                                       false, &big),
              0);
    big.RemoveAll(true);
    ASSERT_GT(Save(String("c-title"), "amy@x"), 0);
    ASSERT_GT(Save(String("a-title"), "moe@x"), 0);
    const struct {
        int order;
        std::vector<const char*> titles;
    } rows[] = {
        {FIELD_DATE, {"a-title", "c-title", "b-title"}},  // one clock time: newest id first
        {FIELD_TITLE, {"a-title", "b-title", "c-title"}}, {FIELD_NAME, {"c-title", "a-title", "b-title"}},
        {FIELD_SIZE, {"c-title", "a-title", "b-title"}},  {7, {"a-title", "c-title", "b-title"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.order);
        EXPECT_EQ(store.SetSaveConversationListOrder(row.order), E_SUCCESS);
        LinkedList list;
        ASSERT_EQ(store.GetSaveConversationList(MSGTYPE_YAHOO, String("me@x"), FIELD_TITLE, 0, &list), 3);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(static_cast<List_SavedConversation*>(list.GetAt(i))->GetTitleId(), String(row.titles[i]));
        }
        list.RemoveAll(true);
    }
    ASSERT_EQ(store.UpdateLock(MSGTYPE_YAHOO, String("me@x"), String("a-title"), true), E_SUCCESS);
    LinkedList unlocked;
    EXPECT_EQ(store.GetSaveConversationList(MSGTYPE_YAHOO, String("me@x"), 0, 1, &unlocked), 2);
    unlocked.RemoveAll(true);
    EXPECT_EQ(store.DeleteAccountConversation(7), E_SUCCESS);
    EXPECT_EQ(Count("savedChatList_Table") + Count("savedChatView_Table") + Count("savedChatID_Table"), 0)
        << "protected ones go with their account";
}

}  // namespace
}  // namespace im::test
