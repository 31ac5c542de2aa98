#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "buddies/buddy_manager.h"
#include "buddy_test_app.h"
#include "kwd/host/social.h"
#include "kwd/host/write_faults.h"
#include "kwdhost/host.h"
#include "testing/child_exit.h"
#include "tools_common/run_command.h"
#include "vexel_testing/reader_holding_database.h"
#include "vexel_testing/vexel_fixture_client.h"

using Kwd::RequestId;
using Kwd::Base::String;
using Kwd::Host::SocialPerson;
using Kwd::Host::SocialService;
using Kwd::Host::WriteFaults;
using Vexel::BuddyManager;

namespace {

using Events = std::vector<RequestId>;

// A device with the app's texts and default picture, the social services' scripted state
// and one buddy manager; sqlite3 judges its database.
class Buddies : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(host.HostPath("/Res/strings"));
        std::filesystem::copy_file(std::string(VEXEL_RES) + "/strings/default.xml",
                                   host.HostPath("/Res/strings/default.xml"));
        std::filesystem::create_directories(host.HostPath("/Res/Image_480x800"));
        // The default picture is 7 x 5, so that a test tells it from a photo (80 x 80).
        ASSERT_EQ(vorn::tools::run_command(
                      "/usr/bin/python3 -c 'import sys; from PIL import Image; "
                      "Image.new(\"RGB\", (7, 5)).save(sys.argv[1])' " +
                      vorn::tools::shell_quoted(host.HostPath("/Res/Image_480x800/default_profile_thumbnail.png")))
                      .exit_code,
                  0);
        host.Call([&] { manager = std::make_unique<BuddyManager>(app); });
        dbFile = host.HostPath("/Home/vexel_buddies.db3");
    }
    void TearDown() override
    {
        host.Call([&] { manager.reset(); });
    }

    std::string Sqlite(const std::string& sql)
    {
        auto outcome = vorn::tools::run_command("sqlite3 -batch " + vorn::tools::shell_quoted(dbFile) + " " +
                                                vorn::tools::shell_quoted(sql));
        EXPECT_EQ(outcome.exit_code, 0) << sql << outcome.err;
        return outcome.out;
    }

    // The app-buddy rows: "id|name|ucname|hrefthumb|phone|email|isnew" each line.
    std::string Rows()
    {
        return Sqlite(
            "SELECT userid, fullname, ucfullname, hrefthumb, phonenum, emailaddr, isnew FROM buddies "
            "ORDER BY userid");
    }

    // Runs `call` on the UI thread until the loop is idle; the events it caused.
    std::pair<Events, Events> Run(const std::function<void()>& call)
    {
        app.toApplication.clear();
        app.toForm.clear();
        host.Call(call);
        EXPECT_TRUE(host.RunUntilIdle());
        return {app.toApplication, app.toForm};
    }

    Events Download()
    {
        return Run([&] { manager->RequestBuddyList(); }).first;
    }

    // old1 and old2 as a download stores them, then given photo, phone, e-mail (old2 new).
    void GiveFormerBuddies()
    {
        Kwd::Host::SetBuddies(People({"old1", "old2"}));
        Sqlite("DELETE FROM buddies");
        Download();
        Sqlite(
            "UPDATE buddies SET hrefthumb='http://p/'||substr(userid,4), phonenum='+'||substr(userid,4)||';', "
            "emailaddr=char(96+substr(userid,4))||'@x;', isnew=substr(userid,4)-1");
    }

    static std::vector<SocialPerson> People(const std::vector<std::string>& ids)
    {
        std::vector<SocialPerson> people;
        for (const std::string& id : ids) {
            people.push_back({id, "Name " + id, "", "", ""});
        }
        return people;
    }

    kwdhost::Host host;
    BuddyTestApp app;
    std::unique_ptr<BuddyManager> manager;
    std::string dbFile;
};

TEST_F(Buddies, TheDatabaseHoldsItsThreeTablesAndIndexes)
{
    EXPECT_EQ(Sqlite("SELECT name FROM sqlite_master WHERE type IN ('table','index') AND name NOT LIKE 'sqlite_%' "
                     "ORDER BY name"),
              "buddies\nbuddies_ln\nbuddies_ti\nfacebook_buddies\nfacebook_buddies_ln\nkwd_members\n"
              "kwd_members_ln\n");
}

// Pages of 100: 250 buddies come whole in three pages, each new the first time.
TEST_F(Buddies, AListOfThreePagesIsStoredWholeAndEveryoneIsNewAtFirst)
{
    std::vector<std::string> ids;
    for (int i = 0; i < 250; ++i) {
        ids.push_back("b" + std::to_string(1000 + i));
    }
    Kwd::Host::SetBuddies(People(ids));
    EXPECT_EQ(Download(), (Events{9721, 9723}));
    EXPECT_EQ(Sqlite("SELECT count(*), sum(isnew), min(appbuddy), max(appbuddy) FROM buddies"), "250|250|Y|Y\n");
    host.Call([&] {
        EXPECT_EQ(manager->GetNewBuddyCount(), 250);
        EXPECT_FALSE(manager->IsProgressingGetBuddyList());
        EXPECT_TRUE(manager->IsNewBuddy(L"b1249"));
    });
}

// Who is new across downloads: absent before -> new; present and not new -> not new;
// present and new -> still new; gone and back -> new again.
TEST_F(Buddies, NewFlagsFollowThePreviousListAcrossDownloads)
{
    Kwd::Host::SetBuddies(People({"a", "b", "c"}));
    Download();
    host.Call([&] { manager->SetAllBuddiesNotNew(); });
    Kwd::Host::SetBuddies(People({"a", "b", "d"}));
    Download();
    EXPECT_EQ(Sqlite("SELECT userid, isnew FROM buddies ORDER BY userid"), "a|0\nb|0\nd|1\n");
    Kwd::Host::SetBuddies(People({"a", "c", "d"}));
    Download();
    EXPECT_EQ(Sqlite("SELECT userid, isnew FROM buddies ORDER BY userid"), "a|0\nc|1\nd|1\n");
    host.Call([&] {
        EXPECT_EQ(manager->GetNewBuddyCount(), 2);
        EXPECT_TRUE(manager->IsNewBuddy(L"c"));
        EXPECT_FALSE(manager->IsNewBuddy(L"a"));
    });
    Kwd::Host::SetBuddies({});
    EXPECT_EQ(Download(), (Events{9721, 9723}));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM buddies"), "0\n");
}

// Names reach SQL as bound values: quotes stay as they are; a missing name or "N/A N/A"
// becomes the "Unknown" text.
TEST_F(Buddies, NamesAreStoredAsTheyAreOrAsUnknown)
{
    Kwd::Host::SetBuddies({{"q1", "O'Brien \"Bo\"; DROP TABLE buddies;--", "", "", ""},
                           {"q2", "N/A N/A", "", "", ""},
                           {"q3", "", "", "", ""},
                           {"q4", "zed", "", "", ""}});
    Download();
    EXPECT_EQ(Sqlite("SELECT userid, fullname, ucfullname FROM buddies ORDER BY userid"),
              "q1|O'Brien \"Bo\"; DROP TABLE buddies;--|O'BRIEN \"BO\"; DROP TABLE BUDDIES;--\n"
              "q2|Unknown|UNKNOWN\nq3|Unknown|UNKNOWN\nq4|zed|ZED\n");
    host.Call([&] {
        String name;
        EXPECT_TRUE(manager->UserIDtoUserName(L"q4", name));
        EXPECT_EQ(name.ToUtf8(), "zed");
        EXPECT_FALSE(manager->UserIDtoUserName(L"q9", name));
        auto model = manager->GetBuddyItemModel(L"q1");
        ASSERT_TRUE(model);
        EXPECT_TRUE(model->IsAppBuddy());
        EXPECT_TRUE(model->IsNew());
        EXPECT_EQ(manager->GetBuddyItemModel(L"q' OR '1'='1"), nullptr);
    });
}

TEST_F(Buddies, WithoutThePlatformAccountTheDownloadAsksForTheSignIn)
{
    app.signedIn = false;
    Kwd::Host::SetBuddies(People({"a"}));
    EXPECT_EQ(Download(), (Events{9700}));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM buddies"), "0\n");
}

// Fails the service's answers from the page `failAt` on (0: the first call already).
class FailingPages : public BuddyManager {
public:
    FailingPages(Vexel::IBuddyApp& app, int failAt) : BuddyManager(app), failAt_(failAt) {}
    void OnBuddiesReceivedN(RequestId reqId, Kwd::Base::Collection::IList* buddies, int pageNo, int countPerPage,
                            int totalPageCount, int totalCount, Kwd::result r, const String& errorCode,
                            const String& errorMsg) override
    {
        if (pageNo + 1 == failAt_) {
            Kwd::Host::FailSocialCalls(SocialService::Buddy, Kwd::E_SNS_NETWORK_ERROR);
        }
        BuddyManager::OnBuddiesReceivedN(reqId, buddies, pageNo, countPerPage, totalPageCount, totalCount, r, errorCode,
                                         errorMsg);
    }

private:
    int failAt_;
};

// The former buddies as a download finds them: with photo, phone and e-mail.
constexpr const char* kFormerRows =
    "old1|Name old1|NAME OLD1|http://p/1|+1;|a@x;|0\n"
    "old2|Name old2|NAME OLD2|http://p/2|+2;|b@x;|1\n";

// A failed page (the first, a middle one, the last) leaves the former buddies whole.
TEST_F(Buddies, AFailedPageLeavesTheFormerBuddiesWhole)
{
    std::vector<std::string> ids;
    for (int i = 0; i < 250; ++i) {
        ids.push_back("n" + std::to_string(i));
    }
    for (int failAt : {1, 2, 3}) {
        SCOPED_TRACE(failAt);
        Kwd::Host::FailSocialCalls(SocialService::Buddy, Kwd::E_SUCCESS);
        Kwd::Host::SetBuddies(People({"old1", "old2"}));
        host.Call([&] { manager = std::make_unique<FailingPages>(app, 0); });
        Download();
        Sqlite(
            "UPDATE buddies SET hrefthumb='http://p/'||substr(userid,4), phonenum='+'||substr(userid,4)||';', "
            "emailaddr=char(96+substr(userid,4))||'@x;', isnew=substr(userid,4)-1");
        ASSERT_EQ(Rows(), kFormerRows);
        Kwd::Host::SetBuddies(People(ids));
        if (failAt == 1) {
            Kwd::Host::FailSocialCalls(SocialService::Buddy, Kwd::E_SNS_SERVER_ERROR);
        }
        host.Call([&] { manager = std::make_unique<FailingPages>(app, failAt); });
        EXPECT_EQ(Download(), (Events{9721, 9722}));
        EXPECT_EQ(Rows(), kFormerRows);
        host.Call([&] { EXPECT_FALSE(manager->IsProgressingGetBuddyList()); });
    }
}

// The service's answer to one page, as a faulty service gives it: no buddies (an empty list
// or none at all), fewer pages counted than the buddies need, buddies of an earlier page
// again in place of its own, or another count of buddies than the first page's.
class ShortPages : public BuddyManager {
public:
    enum class Fault { EmptyList, NoList, TooFewPages, RepeatsPageOne, CountGrows, CountShrinks };
    ShortPages(Vexel::IBuddyApp& app, int page, Fault fault) : BuddyManager(app), page_(page), fault_(fault) {}
    void OnBuddiesReceivedN(RequestId reqId, Kwd::Base::Collection::IList* buddies, int pageNo, int countPerPage,
                            int totalPageCount, int totalCount, Kwd::result r, const String& errorCode,
                            const String& errorMsg) override
    {
        if (pageNo == page_ && (fault_ == Fault::EmptyList || fault_ == Fault::NoList)) {
            buddies->RemoveAll(true);
            if (fault_ == Fault::NoList) {
                delete buddies;
                buddies = nullptr;
            }
        }
        if (pageNo == page_ && fault_ == Fault::RepeatsPageOne) {
            // The page's first ten buddies are page one's again: still a full page.
            for (int i = 0; i < 10; ++i) {
                const std::string id = "n" + std::to_string(i);
                buddies->SetAt(*new Kwd::Social::Services::Buddy(String(id.c_str()), String(("Name " + id).c_str())), i,
                               true);
            }
        }
        if (pageNo >= page_ && fault_ == Fault::CountGrows) {
            totalCount += 1;
        }
        if (pageNo >= page_ && fault_ == Fault::CountShrinks) {
            totalCount -= 1;
        }
        if (fault_ == Fault::TooFewPages) {
            totalPageCount = page_;
        }
        BuddyManager::OnBuddiesReceivedN(reqId, buddies, pageNo, countPerPage, totalPageCount, totalCount, r, errorCode,
                                         errorMsg);
    }

private:
    int page_;
    Fault fault_;
};

// Until the service's count of buddies is in, a page without buddies (the first, a middle
// one, the last), a page count that ends early, a page repeating buddies already in or a
// count that changes between pages leaves the former buddies whole and fails.
TEST_F(Buddies, APageShortOfTheCountedBuddiesLeavesTheFormerBuddiesWhole)
{
    struct Case {
        const char* name;
        int page;
        ShortPages::Fault fault;
    };
    const Case cases[] = {
        {"the first page empty", 1, ShortPages::Fault::EmptyList},
        {"a middle page empty", 2, ShortPages::Fault::EmptyList},
        {"the last page empty", 3, ShortPages::Fault::EmptyList},
        {"a middle page without a list", 2, ShortPages::Fault::NoList},
        {"two pages counted for 250 buddies", 2, ShortPages::Fault::TooFewPages},
        {"a middle page repeating buddies of the first", 2, ShortPages::Fault::RepeatsPageOne},
        {"the last page repeating buddies of the first", 3, ShortPages::Fault::RepeatsPageOne},
        {"one buddy more counted from the second page", 2, ShortPages::Fault::CountGrows},
        {"one buddy fewer counted from the second page", 2, ShortPages::Fault::CountShrinks},
        {"one buddy fewer counted on the last page", 3, ShortPages::Fault::CountShrinks},
    };
    std::vector<std::string> ids;
    for (int i = 0; i < 250; ++i) {
        ids.push_back("n" + std::to_string(i));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.Call([&] { manager = std::make_unique<BuddyManager>(app); });
        GiveFormerBuddies();
        ASSERT_EQ(Rows(), kFormerRows);
        Kwd::Host::SetBuddies(People(ids));
        host.Call([&] { manager = std::make_unique<ShortPages>(app, c.page, c.fault); });
        EXPECT_EQ(Download(), (Events{9721, 9722}));
        EXPECT_EQ(Rows(), kFormerRows);
        host.Call([&] { EXPECT_FALSE(manager->IsProgressingGetBuddyList()); });
    }
    // The whole list after them: stored, the failed downloads changed nothing of the flags.
    host.Call([&] { manager = std::make_unique<BuddyManager>(app); });
    EXPECT_EQ(Download(), (Events{9721, 9723}));
    EXPECT_EQ(Sqlite("SELECT count(*) FROM buddies"), "250\n");
}

// A write failing at any step of the download's one write leaves the former buddies whole
// (and reports 9722), or the new list whole (9723).
TEST_F(Buddies, AFailedWriteAtAnyStepLeavesTheFormerBuddiesOrTheNewList)
{
    bool finished = false;
    for (long step = 1; !finished; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 60);
        GiveFormerBuddies();
        Kwd::Host::SetBuddies(People({"old2", "new3", "new4"}));
        host.Call([&] {
            WriteFaults::Reset();
            WriteFaults::FailAt(step);
        });
        const Events events = Download();
        host.Call([] { WriteFaults::Reset(); });
        const std::string rows = Rows();
        if (events == Events{9721, 9723}) {
            EXPECT_EQ(rows,
                      "new3|Name new3|NAME NEW3||||1\nnew4|Name new4|NAME NEW4||||1\nold2|Name old2|NAME "
                      "OLD2||||1\n");
            finished = true;
        } else {
            EXPECT_EQ(events, (Events{9721, 9722}));
            EXPECT_EQ(rows, kFormerRows);
        }
    }
}

// A power cut at any step of the write leaves, once the database is opened again, the
// former buddies whole or the new list whole: never a mix, never an empty table.
TEST_F(Buddies, APowerCutAtAnyStepLeavesTheFormerBuddiesOrTheNewList)
{
    const std::string newRows = "new3|Name new3|NAME NEW3||||1\nnew4|Name new4|NAME NEW4||||1\n";
    bool finished = false;
    for (long step = 1; !finished; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 60);
        GiveFormerBuddies();
        int code = -1;
        host.Call([&] {
            const pid_t child = fork();
            if (child == 0) {
                BuddyManager cut(app);
                WriteFaults::Reset();
                WriteFaults::CutAt(step);
                const std::vector<Kwd::Social::Services::Buddy> next{{L"new3", L"Name new3"}, {L"new4", L"Name new4"}};
                _exit(IsFailed(cut.InsertOrReplaceBuddiesToDB(next)) ? 1 : 0);
            }
            code = child_wait::ExitCode(child, "the buddies' write cut at step " + std::to_string(step)).value_or(-1);
        });
        ASSERT_GE(code, 0) << "the child did not exit";
        const bool cut = code == WriteFaults::kCutExitCode;
        ASSERT_TRUE(cut || code == 0) << code;
        finished = !cut;
        host.Call([&] { manager = std::make_unique<BuddyManager>(app); });
        const std::string rows = Rows();
        if (cut) {
            EXPECT_TRUE(rows == kFormerRows || rows == newRows) << rows;
        } else {
            EXPECT_EQ(rows, newRows);
        }
    }
}

// Another reader of the database (python3's sqlite3) holds it while a write commits: the
// commit is refused and the write fails, leaving the former rows; once the reader is gone
// the next write goes through (a refused commit must not keep the transaction open).
TEST_F(Buddies, ACommitRefusedByAnotherReaderFailsOnlyThatWrite)
{
    struct Write {
        const char* name;
        std::function<bool()> write;  // true when it reported success
        std::string table;
    };
    const Write writes[] = {
        {"buddy list",
         [&] {
             Kwd::Host::SetBuddies(People({"new3"}));
             return Download() == Events{9721, 9723};
         },
         "SELECT userid FROM buddies ORDER BY userid"},
        {"facebook friends",
         [&] {
             app.facebook.clear();
             app.facebook.push_back(std::make_unique<Vexel::UserInfo>(L"f@x", L"+1", Vexel::USER_SOURCE_FACEBOOK));
             bool saved = false;
             host.Call([&] { saved = !IsFailed(manager->SaveFacebookBuddiesToDB()); });
             return saved;
         },
         "SELECT email FROM facebook_buddies"},
    };
    for (const Write& w : writes) {
        SCOPED_TRACE(w.name);
        GiveFormerBuddies();
        Sqlite("DELETE FROM facebook_buddies; INSERT INTO facebook_buddies (email) VALUES ('old@x')");
        const std::string before = Sqlite(w.table);
        std::optional<ReaderHoldingDatabase> reader(std::in_place, dbFile);
        ASSERT_TRUE(reader->Holding());
        EXPECT_FALSE(w.write());
        reader.reset();
        EXPECT_EQ(Sqlite(w.table), before);
        EXPECT_TRUE(w.write());
        EXPECT_NE(Sqlite(w.table), before);
    }
}

// Index letters, and the groups of the friends form.
TEST_F(Buddies, IndexLettersAndGroups)
{
    const std::pair<const wchar_t*, wchar_t> letters[] = {
        {L"  zed", L'Z'},    {L"", L'#'},         {L"\u00C9mile", L'#'}, {L"1st", L'#'},
        {L"\uAE40", 0x1100}, {L"\uAE4C", 0x1100}, {L"\uB098", 0x1102},   {L"\uB530", 0x1103},
        {L"\uD7A3", 0x1112}, {L"\u3131", L'#'},   {L"bob", L'B'},
    };
    host.Call([&] {
        for (const auto& [name, letter] : letters) {
            wchar_t got = 0;
            manager->GetLocalizedFirstChar(name, got);
            EXPECT_EQ(static_cast<int>(got), static_cast<int>(letter)) << String(name).ToUtf8();
        }
    });
    app.korean = false;
    host.Call([&] {
        wchar_t got = 0;
        manager->GetLocalizedFirstChar(L"\uAE40", got);
        EXPECT_EQ(got, L'#');
    });
    app.korean = true;
    Kwd::Host::SetBuddies({{"b1", "Bob", "", "", ""},
                           {"b2", "alice", "", "", ""},
                           {"b3", "\xEA\xB9\x80 Kim", "", "", ""},
                           {"b4", "\xEA\xB9\x8C Kka", "", "", ""},
                           {"b5", "1st", "", "", ""}});
    Download();
    host.Call([&] {
        manager->ClearNewBuddyList();
        manager->AddToNewBuddyIdList(L"b1");
        manager->AddToNewBuddyIdList(L"b1");
        std::vector<String> groups;
        manager->GetBuddyCategory(groups);
        std::vector<std::string> texts;
        for (const String& g : groups) {
            texts.push_back(g.ToUtf8());
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"New", "\xE1\x84\x80", "A", "B", "#"}));
        auto b = manager->GetBuddies(L"B");
        ASSERT_TRUE(b);
        ASSERT_EQ(b->size(), 1u);
        EXPECT_EQ((*b)[0].userId.ToUtf8(), "b1");
        auto all = manager->GetBuddies(L" ");
        ASSERT_TRUE(all);
        EXPECT_EQ(all->size(), 5u);
        auto fresh = manager->GetBuddies(L"New");
        ASSERT_TRUE(fresh);
        ASSERT_EQ(fresh->size(), 1u);
        EXPECT_EQ((*fresh)[0].name.ToUtf8(), "Bob");
        EXPECT_TRUE(manager->RemoveNewBuddy(L"b1"));
        EXPECT_FALSE(manager->RemoveNewBuddy(L"b1"));
        EXPECT_EQ(manager->GetBuddies(L"New"), nullptr);
    });
}

// Buddy requests: the batch goes on past one that cannot start, and ends with 9817 when
// at least one went out.
TEST_F(Buddies, RequestBatches)
{
    Kwd::Host::SetSocialMembers(People({"m1", "m2", "m3"}));
    struct Case {
        std::vector<std::string> ids;
        Events events;
        std::vector<std::string> success;
        std::vector<std::string> failure;
    };
    const Case cases[] = {
        {{"m1", "", "m3"}, {9816, 9817}, {"m1", "m3"}, {""}},
        {{"x1", "x2", "x3"}, {9816, 9818}, {}, {"x1", "x2", "x3"}},
        {{"", "m2"}, {9818}, {}, {}},
        {{}, {9817}, {}, {}},
        {{"m2", "m2"}, {9816, 9817}, {"m2"}, {"m2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ids.size());
        Kwd::Host::SetSocialMembers(People({"m1", "m2", "m3"}));
        host.Call([&] {
            manager = std::make_unique<BuddyManager>(app);
            for (const std::string& id : c.ids) {
                manager->GetBuddyRequestListToBeSent().push_back(String(id.c_str()));
            }
        });
        EXPECT_EQ(Run([&] { manager->RequestBuddyRequest(); }).second, c.events);
        host.Call([&] {
            std::vector<std::string> success, failure;
            for (const String& s : manager->GetBuddyRequestListSentSuccess()) {
                success.push_back(s.ToUtf8());
            }
            for (const String& s : manager->GetBuddyRequestListSentFailure()) {
                failure.push_back(s.ToUtf8());
            }
            EXPECT_EQ(success, c.success);
            EXPECT_EQ(failure, c.failure);
            EXPECT_FALSE(manager->IsProgressingBuddyRequest());
        });
    }
}

TEST_F(Buddies, SentRequestsAreListedAndCancelled)
{
    Kwd::Host::SetSocialMembers(People({"m1", "m2"}));
    host.Call([&] { manager->GetBuddyRequestListToBeSent() = {L"m1", L"m2"}; });
    Run([&] { manager->RequestBuddyRequest(); });
    EXPECT_EQ(Run([&] { manager->RequestSentBuddyRequestList(); }).second, (Events{9799, 9800}));
    host.Call([&] {
        EXPECT_TRUE(manager->IsAlreadySentBuddyRequest(L"m2"));
        EXPECT_FALSE(manager->IsAlreadySentBuddyRequest(L"m3"));
    });
    EXPECT_EQ(Run([&] { manager->RequestCancelBuddyRequest(*manager->FindSentBuddyRequest(L"m1")); }).second,
              (Events{9820, 9821}));
    EXPECT_EQ(Kwd::Host::SentBuddyRequests(), std::vector<std::string>{"m2"});
    const Kwd::Social::Services::SentBuddyRequest gone(L"m1");
    EXPECT_EQ(Run([&] { manager->RequestCancelBuddyRequest(gone); }).second, (Events{9820, 9822}));
    Kwd::Host::FailSocialCalls(SocialService::Buddy, Kwd::E_SNS_NETWORK_ERROR);
    EXPECT_EQ(Run([&] { manager->RequestSentBuddyRequestList(); }).second, (Events{9799, 9801}));
}

// Answers: none to give is success without a call; a refused answer empties the list.
TEST_F(Buddies, AnswersToReceivedRequests)
{
    Kwd::Host::SetReceivedBuddyRequests(People({"r1", "r2", "r3"}));
    EXPECT_EQ(Run([&] { manager->RequestRespondToBuddyRequest(); }).second, (Events{9825}));
    host.Call([&] { EXPECT_FALSE(manager->IsProgressingRespondToBuddyRequest()); });

    app.requesterFromPush = L" r2 ";
    EXPECT_EQ(Run([&] { manager->RequestReceivedBuddyRequestList(); }).first, (Events{9725, 9727, 9983}));
    EXPECT_TRUE(app.requesterFromPush.IsEmpty());
    host.Call([&] {
        EXPECT_EQ(manager->GetReceivedBuddyRequestCount(), 3);
        manager->GetBuddyRequestListToBeResponded() = manager->GetReceivedBuddyRequestList();
        manager->GetBuddyRequestListToBeResponded().erase(manager->GetBuddyRequestListToBeResponded().begin() + 1);
    });
    EXPECT_EQ(Run([&] { manager->RequestRespondToBuddyRequest(); }).second, (Events{9824, 9825}));
    Download();
    EXPECT_EQ(Sqlite("SELECT userid FROM buddies ORDER BY userid"), "r1\nr3\n");

    // r1 is answered already: the service refuses, the rest is dropped.
    host.Call([&] {
        manager->SetRequestRespondType(Kwd::Social::Services::BUDDY_RESPONSE_TYPE_DECLINE);
        manager->GetBuddyRequestListToBeResponded() = manager->GetReceivedBuddyRequestList();
    });
    EXPECT_EQ(Run([&] { manager->RequestRespondToBuddyRequest(); }).second, (Events{9824, 9826}));
    host.Call([&] { EXPECT_TRUE(manager->GetBuddyRequestListToBeResponded().empty()); });

    // An answer that cannot start (a record without a requester id), first or after one
    // that went out, ends the batch and empties the list: the next answer is the user's
    // next choice only.
    using Kwd::Social::Services::ReceivedBuddyRequest;
    Kwd::Host::SetReceivedBuddyRequests(People({"r4", "r5"}));
    const std::vector<std::vector<ReceivedBuddyRequest>> broken = {
        {{L"", L"Nobody"}, {L"r4", L"r4"}},
        {{L"r4", L"r4"}, {L"", L"Nobody"}, {L"r5", L"r5"}},
    };
    for (const auto& answers : broken) {
        SCOPED_TRACE(answers.size());
        Kwd::Host::SetReceivedBuddyRequests(People({"r4", "r5"}));
        host.Call([&] {
            manager->SetRequestRespondType(Kwd::Social::Services::BUDDY_RESPONSE_TYPE_ACCEPT);
            manager->GetBuddyRequestListToBeResponded() = answers;
        });
        const Events events = Run([&] { manager->RequestRespondToBuddyRequest(); }).second;
        EXPECT_EQ(events.back(), 9826);
        host.Call([&] { EXPECT_TRUE(manager->GetBuddyRequestListToBeResponded().empty()); });
        host.Call([&] {
            manager->SetRequestRespondType(Kwd::Social::Services::BUDDY_RESPONSE_TYPE_DECLINE);
            manager->GetBuddyRequestListToBeResponded().push_back(ReceivedBuddyRequest(L"r5", L"r5"));
        });
        EXPECT_EQ(Run([&] { manager->RequestRespondToBuddyRequest(); }).second, (Events{9824, 9825}));
    }

    Kwd::Host::FailSocialCalls(SocialService::Buddy, Kwd::E_SNS_SERVER_ERROR);
    EXPECT_EQ(Run([&] { manager->RequestReceivedBuddyRequestList(); }).first, (Events{9725, 9726}));
}

TEST_F(Buddies, DeletingABuddy)
{
    Kwd::Host::SetBuddies(People({"a", "b"}));
    const std::pair<const wchar_t*, Events> cases[] = {
        {L"  ", {9829}},
        {L" a ", {9828, 9829}},
        {L"a", {9828, 9830}},
    };
    for (const auto& [id, events] : cases) {
        host.Call([&, userId = id] { manager->SetRequestDeleteBuddy(userId); });
        EXPECT_EQ(Run([&] { manager->RequestDeleteBuddy(); }).first, events) << String(id).ToUtf8();
        host.Call([&] { EXPECT_TRUE(manager->GetRequestDeleteBuddy().IsEmpty()); });
    }
    Download();
    EXPECT_EQ(Sqlite("SELECT userid FROM buddies"), "b\n");
}

// Profiles land in the rows; photos in "/Home/P/<id>_kwd.jpg" (80 x 80, judged by PIL); a
// photo held past its time-out, or under an unsafe id, leaves none and the default picture.
TEST_F(Buddies, ProfilesAndPhotos)
{
    VexelFixture fixture;
    fixture.Script("/p/slow.jpg",
                   {{{"delay_ms", 3000}, {"image", {{"format", "JPEG"}, {"width", 40}, {"height", 30}}}}});
    fixture.Script("/p/ann.jpg", {{{"image", {{"format", "PNG"}, {"width", 160}, {"height", 120}}}}});
    fixture.Script("/p/bad.jpg", {{{"status", 404}}});
    Kwd::Host::SetBuddies({{"ann", "Ann", "+100", "ann@x.example", fixture.Url("/p/ann.jpg")},
                           {"slow", "Slow", "", "", fixture.Url("/p/slow.jpg")},
                           {"bad", "Bad", "", "", fixture.Url("/p/bad.jpg")},
                           {"..", "Dots", "", "", fixture.Url("/p/ann.jpg")},
                           {"none", "None", "", "", ""}});
    Download();
    EXPECT_EQ(Run([&] { manager->RequestBuddyProfiles(); }).first, (Events{9975, 9976}));
    EXPECT_EQ(Sqlite("SELECT userid, fullname, phonenum, emailaddr, filepath FROM buddies WHERE userid IN "
                     "('ann','..') ORDER BY userid"),
              "..|Dots|||\nann|Ann|+100;|ann@x.example;|/Home/P/ann_kwd.jpg\n");

    app.toApplication.clear();
    host.Call([&] { manager->RequestDownloadBuddyPhotoUrls(); });
    // "bad" answers 404, then "slow" is held past its 30 s on the platform clock.
    ASSERT_TRUE(host.WaitFor([&] {
        for (const auto& request : fixture.Requests()) {
            if (request["path"] == "/p/slow.jpg") {
                return true;
            }
        }
        return false;
    }));
    host.Advance(30001);
    ASSERT_TRUE(host.WaitFor([&] { return !manager->IsProgressingDownloadBuddyPhotoUrls(); }));
    EXPECT_EQ(app.toApplication, (Events{9979, 9980}));
    auto judged = vorn::tools::run_command(
        "/usr/bin/python3 -c 'import sys; from PIL import Image; i = Image.open(sys.argv[1]); "
        "print(i.format, i.size[0], i.size[1])' " +
        vorn::tools::shell_quoted(host.HostPath("/Home/P/ann_kwd.jpg")));
    EXPECT_EQ(judged.out, "JPEG 80 80\n");
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(host.HostPath("/Home/P"))) {
        files.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(files, std::vector<std::string>{"ann_kwd.jpg"});
    host.Call([&] {
        for (const auto& [id, width] : std::vector<std::pair<const wchar_t*, int>>{
                 {L"ann", 80}, {L"slow", 7}, {L"bad", 7}, {L"..", 7}, {L"../P/ann", 7}}) {
            std::unique_ptr<Kwd::Graphics::Bitmap> photo(manager->GetBuddyOrKwdMemberProfileImage(id));
            ASSERT_TRUE(photo) << String(id).ToUtf8();
            EXPECT_EQ(photo->GetWidth(), width) << String(id).ToUtf8();
        }
    });
}

// Requesters' profiles go to kwd_members (lists joined by ";"); a failed one fails the batch.
TEST_F(Buddies, RequesterProfilesGoToTheMembers)
{
    Kwd::Host::SetSocialMembers({{"r1", "Rae", "+1", "r@x", "http://p/r1"}, {"r2", "Roy", "", "", ""}});
    Kwd::Host::SetReceivedBuddyRequests({{"r1", "Rae", "", "", ""}, {"r2", "Roy", "", "", ""}});
    Run([&] { manager->RequestReceivedBuddyRequestList(); });
    EXPECT_EQ(Run([&] { manager->RequestBuddyRequesterProfiles(); }).first, (Events{10001, 10002}));
    EXPECT_EQ(Sqlite("SELECT * FROM kwd_members ORDER BY userid"),
              "r1|Rae|RAE|http://p/r1|/Home/P/r1_kwd.jpg|+1|r@x\nr2|Roy|ROY||/Home/P/r2_kwd.jpg||\n");
    Kwd::Host::FailSocialCalls(SocialService::Profile, Kwd::E_SNS_NETWORK_ERROR);
    EXPECT_EQ(Run([&] { manager->RequestBuddyRequesterProfiles(); }).first, (Events{10001, 10003}));
    EXPECT_EQ(Run([&] { manager->RequestBuddyProfile(L"r1"); }).first, (Events{9971, 9973}));
}

TEST_F(Buddies, FacebookFriendsReplaceTheirTable)
{
    app.facebook.push_back(
        std::make_unique<Vexel::UserInfo>(L"f@x^g@x", L"+1^+2", Vexel::USER_SOURCE_FACEBOOK, L"http://p/f'1"));
    app.facebook.push_back(std::make_unique<Vexel::UserInfo>(L"h@x", L"", Vexel::USER_SOURCE_FACEBOOK));
    host.Call([&] { EXPECT_EQ(manager->SaveFacebookBuddiesToDB(), E_SUCCESS); });
    host.Call([&] { EXPECT_EQ(manager->SaveFacebookBuddiesToDB(), E_SUCCESS); });
    EXPECT_EQ(Sqlite("SELECT email, phonenum, profileurl01, name IS NULL FROM facebook_buddies ORDER BY id"),
              "f@x^g@x|+1^+2|http://p/f'1|1\nh@x|||1\n");
    // A write failing at any step fails the save and keeps the former rows, or saves the new.
    app.facebook.pop_back();
    for (long step = 1;; ++step) {
        SCOPED_TRACE(step);
        ASSERT_LT(step, 40);
        Kwd::result r = E_SUCCESS;
        host.Call([&] {
            WriteFaults::Reset();
            WriteFaults::FailAt(step);
            r = manager->SaveFacebookBuddiesToDB();
            WriteFaults::Reset();
        });
        if (r == E_SUCCESS) {
            EXPECT_EQ(Sqlite("SELECT email FROM facebook_buddies"), "f@x^g@x\n");
            break;
        }
        EXPECT_EQ(r, Kwd::E_FAILURE);
        EXPECT_EQ(Sqlite("SELECT count(*) FROM facebook_buddies"), "2\n");
    }
    host.Call([&] { EXPECT_EQ(manager->DelFacebookBuddiesFromDB(), E_SUCCESS); });
    EXPECT_EQ(Sqlite("SELECT count(*) FROM facebook_buddies"), "0\n");
}

}  // namespace
