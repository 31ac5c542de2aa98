#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "buddies/buddy_manager.h"
#include "buddies/buddy_recommendation.h"
#include "buddy_test_app.h"
#include "kwd/host/social.h"
#include "kwdhost/host.h"
#include "vexel_testing/vexel_fixture_client.h"

using Kwd::RequestId;
using Kwd::Base::String;
using Vexel::BuddyListXmlPageParser;
using Vexel::BuddyServiceAdapter;
using Vexel::BuddyX;
using Vexel::UserInfo;

namespace {

// A buddy manager's adapter posting to the sharing service stand-in's "/buddy/list".
class Recommendation : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Call([&] {
            manager = std::make_unique<Vexel::BuddyManager>(app);
            Vexel::ServiceHeaderValues values{L"Bearer s3cret", L"vexel.app", L"127.0.0.1", L"Vexel/1.0",
                                              L"dev-1",         L"phone",     L"kwd",       L"vexel"};
            Vexel::HttpFields fields;
            Vexel::FillHttpHeader(values, fields);
            Adapter().GetHttpCommandManager().SetTarget(String(fixture.Url("/buddy/list").c_str()), fields);
        });
    }
    void TearDown() override
    {
        host.Call([&] { manager.reset(); });
    }
    BuddyServiceAdapter& Adapter() { return manager->GetBuddyServiceAdapter(); }

    // Asks for a recommendation and waits for the stand-in's answer (9961 or 9960).
    std::vector<RequestId> Ask()
    {
        app.toForm.clear();
        host.Call([&] { Adapter().RequestBuddyRecommendationList(); });
        host.WaitFor([&] {
            return !app.toForm.empty() && (app.toForm.back() == 9961 || app.toForm.back() == 9960 ||
                                           app.toForm.back() == 9813 || app.toForm.back() == 9814);
        });
        return app.toForm;
    }

    // Loads `reply`; the ids listed, in order, with their sources and sent marks.
    std::vector<std::string> Load(const std::string& reply, bool* read = nullptr)
    {
        std::vector<std::string> out;
        host.Call([&] {
            const bool ok = Adapter().LoadBuddyRecommendationLIstFromString(String(reply.c_str()));
            if (read) {
                *read = ok;
            }
            for (const BuddyX& b : Adapter().GetBuddyRecommendationList()) {
                out.push_back(b.GetUserId().ToUtf8() + ":" + std::to_string(b.GetSource()) + ":" +
                              std::to_string(b.GetIndex()) + (b.IsRequestAlreadySent() ? ":sent" : ""));
            }
        });
        return out;
    }

    static std::string Item(const std::string& id, const std::string& name, const std::string& extra = "")
    {
        return "<buddyInfo><userID>" + id + "</userID><userName>" + name + "</userName>" + extra + "</buddyInfo>";
    }
    static std::string Reply(const std::string& items)
    {
        return "<buddyListRes><pageNo>1</pageNo><countPerPage>32</countPerPage><startRow>1</startRow><endRow>9"
               "</endRow><buddyList>" +
               items + "</buddyList></buddyListRes>";
    }

    kwdhost::Host host;
    VexelFixture fixture;
    BuddyTestApp app;
    std::unique_ptr<Vexel::BuddyManager> manager;
};

// Forty contacts: one POST of the first 32, read back by xml.etree with the texts intact
// (an "&", a "<" or a closing tag in them cannot break or forge the body), with the
// application's standard headers.
TEST_F(Recommendation, TheRequestCarriesAtMost32PeopleIntactWithTheStandardHeaders)
{
    for (int i = 1; i <= 40; ++i) {
        const std::string n = std::to_string(i);
        auto info = std::make_unique<UserInfo>(String(("a&b<" + n + "@x.example^c@y").c_str()),
                                               String(("+1 " + n + "</phoneNumber><index>9").c_str()),
                                               Vexel::USER_SOURCE_PHONEBOOK);
        info->SetIndex(i);
        app.contacts.push_back(std::move(info));
    }
    EXPECT_EQ(Ask(), (std::vector<RequestId>{9811, 9961}));
    const auto requests = fixture.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& request = requests[0];
    EXPECT_EQ(request["method"], "POST");
    EXPECT_EQ(request["path"], "/buddy/list");
    const auto& users = request["buddyList"]["users"];
    ASSERT_EQ(users.size(), 32u) << request["body"];
    EXPECT_EQ(request["buddyList"]["other"].size(), 0u);
    for (int i = 0; i < 32; ++i) {
        const std::string n = std::to_string(i + 1);
        EXPECT_EQ(users[i]["index"], n);
        EXPECT_EQ(users[i]["email"], "a&b<" + n + "@x.example^c@y");
        EXPECT_EQ(users[i]["phoneNumber"], "+1 " + n + "</phoneNumber><index>9");
    }
    const auto& headers = request["headers"];
    EXPECT_EQ(headers["Authorization"], "Bearer s3cret");
    EXPECT_EQ(headers["x-kwd-appId"], "vexel.app");
    EXPECT_EQ(headers["x-kwd-version"], "v1");
    EXPECT_EQ(headers["Content-Type"], "text/xml; charset=UTF-8");
    EXPECT_EQ(headers["User-Agent"], "Vexel/1.0");
    EXPECT_EQ(headers["x-kwd-deviceId"], "dev-1");
    EXPECT_EQ(headers["x-kwd-deviceType"], "phone");
    EXPECT_EQ(headers["x-kwd-platformType"], "kwd");
    EXPECT_EQ(headers["x-kwd-serviceType"], "vexel");
    EXPECT_EQ(headers["Content-Length"], std::to_string(request["body"].get<std::string>().size()));
    host.Call([&] { EXPECT_TRUE(Adapter().IsProgressingBuddyRecommendationList()); });
}

// A phone-book text with a control character that XML cannot carry leaves the body
// readable: the character is dropped, the people all go up.
TEST_F(Recommendation, ControlCharactersCannotBreakTheBody)
{
    app.contacts.push_back(
        std::make_unique<UserInfo>(L"a\x01"
                                   L"b@x",
                                   L"+1\x0b 2", Vexel::USER_SOURCE_PHONEBOOK));
    app.contacts.push_back(std::make_unique<UserInfo>(L"c@x\tq", L"+3", Vexel::USER_SOURCE_PHONEBOOK));
    EXPECT_EQ(Ask(), (std::vector<RequestId>{9811, 9961}));
    const auto requests = fixture.Requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_TRUE(requests[0]["buddyList"].contains("users")) << requests[0]["buddyList"];
    const auto& users = requests[0]["buddyList"]["users"];
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0]["email"], "ab@x");
    EXPECT_EQ(users[0]["phoneNumber"], "+1 2");
    EXPECT_EQ(users[1]["email"], "c@x\tq");
}

TEST_F(Recommendation, TheBodyIsWrittenAsTheServiceReadsIt)
{
    app.contacts.push_back(std::make_unique<UserInfo>(L"e@x", L"+1", Vexel::USER_SOURCE_PHONEBOOK));
    app.contacts.back()->SetIndex(7);
    host.Call([&] {
        Adapter().LoadUserInfoListToUpload();
        String body;
        Adapter().MakeBuddyRecommendationRequestXml(body);
        EXPECT_EQ(body.ToUtf8(),
                  "<buddyListReq><userList><userInfo><index>7</index><email>e@x</email><phoneNumber>+1"
                  "</phoneNumber></userInfo></userList> </buddyListReq>");
    });
}

// Nothing to upload is success at once; Facebook records without e-mail and phone stay home.
TEST_F(Recommendation, OnlyPeopleWithAnAddressAreUploaded)
{
    EXPECT_EQ(Ask(), (std::vector<RequestId>{9813}));
    app.facebook.push_back(std::make_unique<UserInfo>(L"", L"", Vexel::USER_SOURCE_FACEBOOK));
    app.facebook.push_back(std::make_unique<UserInfo>(L"", L"+7", Vexel::USER_SOURCE_FACEBOOK));
    host.Call([&] { Adapter().SetRecommendationBasedOnContact(false); });
    EXPECT_EQ(Ask(), (std::vector<RequestId>{9811, 9961}));
    const auto users = fixture.Requests()[0]["buddyList"]["users"];
    ASSERT_EQ(users.size(), 1u);
    EXPECT_EQ(users[0]["phoneNumber"], "+7");
}

// A post that cannot go out (no address; one already open) is 9814; a dropped connection
// reaches the form as 9960.
TEST_F(Recommendation, FailedPostsAreReported)
{
    app.contacts.push_back(std::make_unique<UserInfo>(L"e@x", L"+1", Vexel::USER_SOURCE_PHONEBOOK));
    fixture.Script("/buddy/list", {{{"drop", true}}});
    EXPECT_EQ(Ask(), (std::vector<RequestId>{9811, 9960}));
    host.Call([&] {
        Adapter().SetProgressingBuddyRecommendationList(false);
        Adapter().GetHttpCommandManager().SetTarget(L"", {});
    });
    EXPECT_EQ(Ask(), (std::vector<RequestId>{9814}));
    host.Call([&] { EXPECT_FALSE(Adapter().IsProgressingBuddyRecommendationList()); });
}

// Reply rows: only app users with a decimal index stay; the user's own id is skipped, and
// so is a row without a user id (no request could reach it); targetLoginID's last one wins;
// repeated texts join.
TEST_F(Recommendation, RepliesKeepOnlyTheAppUsersTheyCanRead)
{
    bool read = false;
    const std::string reply =
        Reply(Item("u1", "Zed", "<index>3</index><isAppUser>Y</isAppUser>") + Item("u2", "bad", "<index>x3</index>") +
              Item("u3", "no", "<isAppUser>n</isAppUser>") + Item("u4", "NO", "<isAppUser>N</isAppUser>") +
              Item("u5", "amy") + Item("me", "Myself", "<index>1</index>") + Item("u1", "again", "<index>4</index>") +
              Item("", "Aaron", "<index>5</index>") + Item(" ", "Abe", "<index>6</index>") +
              "<buddyInfo><userName>Al</userName></buddyInfo>" +
              Item("u6", "<![CDATA[B&b]]>",
                   "<index>12</index><index>3</index><targetLoginID>l1</targetLoginID>"
                   "<targetLoginID>l2</targetLoginID><other>x</other>"));
    EXPECT_EQ(Load(reply, &read), (std::vector<std::string>{"u5:1:0", "u6:1:123", "u1:1:3"}));
    EXPECT_TRUE(read);
    EXPECT_EQ(app.toForm.back(), 9813);
    host.Call([&] {
        const auto& list = Adapter().GetBuddyRecommendationList();
        EXPECT_EQ(list[1].GetUserName().ToUtf8(), "B&b");
        EXPECT_EQ(list[1].GetLoginID().ToUtf8(), "l2");
        EXPECT_EQ(Adapter().GetIndexInRecommendationBuddyList(L"u1"), 2);
        EXPECT_EQ(Adapter().GetIndexInRecommendationBuddyList(L"u2"), -1);
    });
}

// Hostile or broken replies: false, no event, the flag cleared, nothing read from outside.
TEST_F(Recommendation, ARepliesThatCannotBeReadGiveFalseAndNoEvent)
{
    std::filesystem::create_directories(host.HostPath("/Home"));
    const std::string secretFile = host.HostPath("/Home/secret.txt");
    {
        std::ofstream(secretFile) << "TOPSECRET";
    }
    const std::string entity =
        "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secretFile + "\">]>" + Reply(Item("u1", "&x;"));
    // Entities that expand to a gigabyte: refused, not expanded.
    std::string laughs = "<!DOCTYPE r [<!ENTITY e0 \"lollollol\">";
    for (int i = 1; i < 10; ++i) {
        laughs += "<!ENTITY e" + std::to_string(i) + " \"";
        for (int k = 0; k < 10; ++k) {
            laughs += "&e" + std::to_string(i - 1) + ";";
        }
        laughs += "\">";
    }
    laughs += "]>" + Reply(Item("u1", "&e9;"));
    const std::pair<std::string, bool> cases[] = {
        {laughs, false},
        {"not xml at all", false},
        {"<buddyListRes><buddyList>", false},
        {"", false},
        {entity, true},
        {"<other><buddyList>" + Item("u1", "a") + "</buddyList></other>", true},
    };
    for (const auto& [reply, readable] : cases) {
        SCOPED_TRACE(reply);
        host.Call([&] { Adapter().SetProgressingBuddyRecommendationList(true); });
        app.toForm.clear();
        bool read = true;
        const auto ids = Load(reply, &read);
        EXPECT_EQ(read, readable);
        EXPECT_EQ(app.toForm, readable ? std::vector<RequestId>{9813} : std::vector<RequestId>{});
        host.Call([&] { EXPECT_FALSE(Adapter().IsProgressingBuddyRecommendationList()); });
        for (const std::string& id : ids) {
            EXPECT_EQ(id.find("TOPSECRET"), std::string::npos);
        }
        host.Call([&] {
            for (const BuddyX& b : Adapter().GetBuddyRecommendationList()) {
                EXPECT_EQ(b.GetUserName().ToUtf8().find("TOPSECRET"), std::string::npos);
            }
        });
    }
    host.Call([&] {
        BuddyListXmlPageParser parser;
        std::vector<BuddyX> out{BuddyX(L"old", L"", Vexel::USER_SOURCE_BUDDY, true)};
        String error;
        EXPECT_FALSE(parser.GetBuddyXList(L"<<", Vexel::USER_SOURCE_PHONEBOOK, out, error));
        EXPECT_EQ(error.ToUtf8(), "Failed to parse xml doc!");
        EXPECT_TRUE(out.empty());
    });
}

// A phone-book reply replaces the list; Facebook replies add to it, each person once,
// counting the new Facebook entries; requests already sent are marked.
TEST_F(Recommendation, FacebookRepliesAddEachPersonOnce)
{
    Load(Reply(Item("p1", "Pat", "<index>1</index>")));
    host.Call([&] { Adapter().SetRecommendationBasedOnContact(false); });
    EXPECT_EQ(Load(Reply(Item("f1", "Fay", "<index>2</index>") + Item("p1", "Pat", "<index>1</index>"))),
              (std::vector<std::string>{"f1:0:2", "p1:1:1"}));
    host.Call([&] { EXPECT_EQ(Adapter().GetNewAddedFacebookBuddyBasedRecCount(), 1); });
    EXPECT_EQ(Load(Reply(Item("f1", "Fay", "<index>2</index>"))), (std::vector<std::string>{"f1:0:2", "p1:1:1"}));
    host.Call([&] { EXPECT_EQ(Adapter().GetNewAddedFacebookBuddyBasedRecCount(), 0); });

    Kwd::Host::SetSocialMembers({{"f1", "Fay", "", "", ""}});
    host.Call([&] { manager->GetBuddyRequestListToBeSent() = {L"f1"}; });
    host.Call([&] { manager->RequestBuddyRequest(); });
    host.RunUntilIdle();
    host.Call([&] { manager->RequestSentBuddyRequestList(); });
    host.RunUntilIdle();
    EXPECT_EQ(Load(Reply(Item("f2", "Al", "<index>5</index>"))),
              (std::vector<std::string>{"f2:0:5", "f1:0:2:sent", "p1:1:1"}));
    host.Call([&] { Adapter().SetRecommendationBasedOnContact(true); });
    EXPECT_EQ(Load(Reply(Item("p9", "Pia", "<index>1</index>"))), (std::vector<std::string>{"p9:1:1"}));
    host.Call([&] { EXPECT_EQ(Adapter().GetNewAddedFacebookBuddyBasedRecCount(), 0); });

    // People already buddies leave the list.
    Kwd::Host::SetBuddies({{"p9", "Pia", "", "", ""}});
    host.Call([&] { manager->RequestBuddyList(); });
    host.RunUntilIdle();
    host.Call([&] {
        Adapter().RemoveMyBuddyListFromBuddyRecommendationList();
        EXPECT_TRUE(Adapter().GetBuddyRecommendationList().empty());
    });
}

}  // namespace
