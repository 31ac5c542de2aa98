#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/facebook.h"
#include "kwd/host/social.h"
#include "kwdhost/host.h"

using Kwd::RequestId;
using Kwd::Host::SocialPerson;
using Kwd::Host::SocialService;
using Kwd::Social::Services::SnsGateway;
using Kwd::Social::Services::SnsPostInfo;
using Vexel::FacebookContactImporter;
using Vexel::FacebookPublisher;

namespace {

struct NoGatewayListener : Kwd::Social::Services::ISnsGatewayListener {
    void OnSnsLoggedInStatusReceived(RequestId, const Kwd::Base::String&, bool, Kwd::result, const Kwd::Base::String&,
                                     const Kwd::Base::String&) override
    {}
};

// The SNS gateway of the device model, with an importer and a publisher on it, and the
// events they posted.
class Facebook : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.Call([&] {
            ASSERT_EQ(gateway.Construct(listener), E_SUCCESS);
            importer.SetSnsGateway(&gateway);
            publisher.SetSnsGateway(&gateway);
        });
    }

    std::vector<RequestId> Run(const std::function<void()>& call)
    {
        events.clear();
        host.Call(call);
        EXPECT_TRUE(host.RunUntilIdle());
        return events;
    }

    std::vector<std::string> Friends()
    {
        std::vector<std::string> out;
        host.Call([&] {
            for (const auto& info : importer.GetFacebookBuddyList()) {
                out.push_back(std::to_string(info->GetIndex()) + ":" + info->GetEmails().ToUtf8() + "/" +
                              info->GetPhones().ToUtf8());
            }
        });
        return out;
    }

    static std::vector<SocialPerson> People(int count)
    {
        std::vector<SocialPerson> people;
        for (int i = 1; i <= count; ++i) {
            const std::string n = std::to_string(i);
            people.push_back({"f" + n, "F" + n, "+1" + n, "f" + n + "@x.example", "http://photo/" + n});
        }
        return people;
    }

    kwdhost::Host host;
    std::vector<RequestId> events;
    NoGatewayListener listener;
    SnsGateway gateway;
    Vexel::UserEventSink sink = [this](RequestId id, Kwd::Base::Collection::IList*) { events.push_back(id); };
    FacebookContactImporter importer{sink};
    FacebookPublisher publisher{sink};
};

TEST_F(Facebook, FortyFriendsComeInThreePagesNumberedInArrivalOrder)
{
    auto people = People(40);
    people[4].email.clear();  // no e-mail: no record, no index
    people[9].phoneNumber.clear();
    Kwd::Host::SetSnsBuddies("facebook", people);
    EXPECT_EQ(Run([&] { EXPECT_EQ(importer.RequestFacebookBuddyList(), E_SUCCESS); }),
              (std::vector<RequestId>{9807, 9808}));
    const auto friends = Friends();
    ASSERT_EQ(friends.size(), 38u);
    EXPECT_EQ(friends.front(), "1:f1@x.example/+11");
    EXPECT_EQ(friends[4], "5:f6@x.example/+16");
    EXPECT_EQ(friends[8], "9:f11@x.example/+111");
    EXPECT_EQ(friends.back(), "38:f40@x.example/+140");
    host.Call([&] {
        EXPECT_EQ(importer.GetFacebookBuddyList()[0]->GetPhotoURL().ToUtf8(), "http://photo/1");
        EXPECT_EQ(importer.GetFacebookBuddyList()[0]->GetSource(), Vexel::USER_SOURCE_FACEBOOK);
        EXPECT_FALSE(importer.IsDirtyFacebookBuddyList());
    });
    // A second request serves the list held, without asking the gateway.
    Kwd::Host::SetSnsBuddies("facebook", People(3));
    EXPECT_EQ(Run([&] { importer.RequestFacebookBuddyList(); }), std::vector<RequestId>{9808});
    EXPECT_EQ(Friends().size(), 38u);
}

TEST_F(Facebook, ARunningDownloadIsNotStartedTwice)
{
    Kwd::Host::SetSnsBuddies("facebook", People(20));
    EXPECT_EQ(Run([&] {
                  importer.RequestFacebookBuddyList();
                  EXPECT_TRUE(importer.IsProgressingFacebookBuddyList());
                  importer.RequestFacebookBuddyList();
              }),
              (std::vector<RequestId>{9807, 9807, 9808}));
    EXPECT_EQ(Friends().size(), 20u);
}

// A failed download keeps the list dirty: the partial list is never served as complete.
TEST_F(Facebook, AFailedDownloadIsAskedForAgain)
{
    Kwd::Host::SetSnsBuddies("facebook", People(20));
    Kwd::Host::FailSocialCalls(SocialService::SnsGateway, Kwd::E_SNS_NETWORK_ERROR);
    EXPECT_EQ(Run([&] { importer.RequestFacebookBuddyList(); }), (std::vector<RequestId>{9807, 9809}));
    host.Call([&] {
        EXPECT_TRUE(importer.IsDirtyFacebookBuddyList());
        EXPECT_FALSE(importer.IsProgressingFacebookBuddyList());
    });
    Kwd::Host::FailSocialCalls(SocialService::SnsGateway, Kwd::E_SUCCESS);
    EXPECT_EQ(Run([&] { importer.RequestFacebookBuddyList(); }), (std::vector<RequestId>{9807, 9808}));
    EXPECT_EQ(Friends().size(), 20u);
}

TEST_F(Facebook, WithoutAGatewayNothingStarts)
{
    FacebookContactImporter lone(sink);
    FacebookPublisher lonePublisher(sink);
    SnsPostInfo post;
    EXPECT_EQ(Run([&] {
                  EXPECT_EQ(lone.RequestFacebookBuddyList(), Kwd::E_FAILURE);
                  EXPECT_EQ(lonePublisher.RequestPublishContentToFacebook(post), Kwd::E_FAILURE);
              }),
              (std::vector<RequestId>{9809, 9947}));
    EXPECT_EQ(host.DeviceLog("sns"), std::vector<std::string>{});
}

TEST_F(Facebook, PublishingTwiceInARowPublishesOnce)
{
    Kwd::Host::SetSnsBuddies("facebook", {});  // the account is there
    SnsPostInfo post;
    post.SetMessage(L"look");
    EXPECT_EQ(Run([&] {
                  EXPECT_EQ(publisher.RequestPublishContentToFacebook(post), E_SUCCESS);
                  EXPECT_EQ(publisher.RequestPublishContentToFacebook(post), E_SUCCESS);
              }),
              (std::vector<RequestId>{9946, 9946, 9948}));
    EXPECT_EQ(host.DeviceLog("sns").size(), 1u);
    host.Call([&] { EXPECT_FALSE(publisher.IsProgressingPublishContentToFacebook()); });

    Kwd::Host::FailSocialCalls(SocialService::SnsGateway, Kwd::E_SNS_SERVER_ERROR);
    EXPECT_EQ(Run([&] { publisher.RequestPublishContentToFacebook(post); }), (std::vector<RequestId>{9946, 9947}));
    Kwd::Host::FailSocialCalls(SocialService::SnsGateway, Kwd::E_SUCCESS);
}

}  // namespace
