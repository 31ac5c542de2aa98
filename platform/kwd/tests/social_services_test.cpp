#include <gtest/gtest.h>

#include <chrono>

#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "kwd/host/social.h"
#include "kwd/host/write_faults.h"
#include "kwd/social/services/buddy_service.h"
#include "kwd/social/services/privacy_manager.h"
#include "kwd/social/services/sns_authenticator.h"
#include "kwd/social/services/profile_service.h"
#include "kwd/social/services/sns_gateway.h"
#include "kwdhost/fork_server.h"
#include "kwdhost/host.h"

using namespace Kwd;
using namespace Kwd::Social::Services;
using Kwd::Host::SocialPerson;
using Kwd::Host::SocialService;

namespace {

// One answer as a listener heard it: the request, its result and error code, and what it
// carried in words ("ann,bob" for people, a profile's name and phone, a level).
struct Answer {
    RequestId reqId;
    result r;
    std::string errorCode;
    std::string carried;
};

std::string Names(Base::Collection::IList* list, const std::function<std::string(Base::Object*)>& nameOf)
{
    if (list == nullptr) {
        return "null";
    }
    std::string names;
    for (int i = 0; i < list->GetCount(); ++i) {
        names += (i ? "," : "") + nameOf(list->GetAt(i));
    }
    list->RemoveAll(true);
    delete list;
    return names;
}

std::string Describe(BasicProfile* basic, ContactProfile* contact)
{
    std::string text = basic ? basic->GetValue(BASIC_PROFILE_NAME).ToUtf8() : "-";
    if (contact) {
        for (const Social::PhoneNumber& phone : contact->GetPhoneNumbers()) {
            text += " " + phone.GetPhoneNumber().ToUtf8();
        }
        for (const Base::String& email : contact->GetEmails()) {
            text += " " + email.ToUtf8();
        }
    }
    delete basic;
    delete contact;
    return text;
}

struct Listener : ISnsGatewayListener,
                  ISnsPeopleListener,
                  ISnsPostListener,
                  IBuddyServiceListener,
                  IProfileServiceListener,
                  IPrivacyManagerListener {
    std::vector<Answer> answers;
    std::vector<bool> hasNext;
    SnsPagingParam lastPaging;

    void Heard(RequestId id, result r, const Base::String& code, std::string carried)
    {
        answers.push_back({id, r, code.ToUtf8(), std::move(carried)});
    }

    void OnSnsLoggedInStatusReceived(RequestId id, const Base::String&, bool loggedIn, result r,
                                     const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, loggedIn ? "in" : "out");
    }
    void OnMySnsBuddiesReceivedN(RequestId id, Base::Collection::IList* profiles, bool next, SnsPagingParam& paging,
                                 result r, const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, Names(profiles, [](Base::Object* o) {
                  auto* p = static_cast<SnsProfile*>(o);
                  std::string photo = p->GetPhotoUrls().empty() ? "" : "@" + p->GetPhotoUrls()[0].ToUtf8();
                  return p->GetSnsUserId().ToUtf8() + photo;
              }));
        hasNext.push_back(next);
        lastPaging = paging;
    }
    void OnSnsPostPublished(RequestId id, const Base::String& postId, result r, const Base::String& code,
                            const Base::String&) override
    {
        Heard(id, r, code, postId.ToUtf8());
    }
    void OnBuddiesReceivedN(RequestId id, Base::Collection::IList* buddies, int page, int, int pages, int total,
                            result r, const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code,
              Names(buddies, [](Base::Object* o) { return static_cast<Buddy*>(o)->GetUserName().ToUtf8(); }) + " " +
                  std::to_string(page) + "/" + std::to_string(pages) + " of " + std::to_string(total));
    }
    void OnSentBuddyRequestsReceivedN(RequestId id, Base::Collection::IList* requests, int, int, int, int, result r,
                                      const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, Names(requests, [](Base::Object* o) {
                  return static_cast<SentBuddyRequest*>(o)->GetReceiverId().ToUtf8();
              }));
    }
    void OnReceivedBuddyRequestsReceivedN(RequestId id, Base::Collection::IList* requests, int, int, int, int, result r,
                                          const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, Names(requests, [](Base::Object* o) {
                  return static_cast<ReceivedBuddyRequest*>(o)->GetRequesterId().ToUtf8();
              }));
    }
    void OnSentBuddyRequestCanceled(RequestId id, result r, const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, "");
    }
    void OnBuddyResponseSent(RequestId id, result r, const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, "");
    }
    void OnBuddyRequestSent(RequestId id, result r, const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, "");
    }
    void OnBuddyDeleted(RequestId id, result r, const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, "");
    }
    void OnMyProfileReceived(RequestId id, BasicProfile* basic, PersonalProfile* personal, ContactProfile* contact,
                             SocialProfile* social, CustomProfile* custom, result r, const Base::String& code,
                             const Base::String&) override
    {
        EXPECT_TRUE(!personal && !social && !custom);
        Heard(id, r, code, Describe(basic, contact));
    }
    void OnMyProfileUpdated(RequestId id, ProfileType type, Base::Object* profile, result r, const Base::String& code,
                            const Base::String&) override
    {
        std::string kept = type == PROFILE_TYPE_BASIC     ? Describe(static_cast<BasicProfile*>(profile), nullptr)
                           : type == PROFILE_TYPE_CONTACT ? Describe(nullptr, static_cast<ContactProfile*>(profile))
                                                          : (delete profile, std::to_string(type));
        Heard(id, r, code, kept);
    }
    void OnProfileReceived(RequestId id, BasicProfile* basic, PersonalProfile*, ContactProfile* contact, SocialProfile*,
                           CustomProfile*, result r, const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, Describe(basic, contact));
    }
    void OnProfileExposureLevelReceived(RequestId id, ProfileExposureLevel level, result r, const Base::String& code,
                                        const Base::String&) override
    {
        Heard(id, r, code, std::to_string(level));
    }
    void OnProfileExposureLevelUpdated(RequestId id, result r, const Base::String& code, const Base::String&) override
    {
        Heard(id, r, code, "");
    }
};

// The four services, constructed on the UI thread with one listener.
struct FourServices {
    SnsGateway sns;
    BuddyService buddies;
    ProfileService profiles;
    PrivacyManager privacy;

    void Construct(Listener& l)
    {
        ASSERT_EQ(sns.Construct(l), E_SUCCESS);
        sns.SetSnsPeopleListener(&l);
        sns.SetSnsPostListener(&l);
        ASSERT_EQ(buddies.Construct(l), E_SUCCESS);
        ASSERT_EQ(profiles.Construct(l), E_SUCCESS);
        ASSERT_EQ(privacy.Construct(l), E_SUCCESS);
        ASSERT_EQ(privacy.UseAllUserInfoTypes(), E_SUCCESS);
    }
};

SocialPerson Person(const std::string& id, const std::string& name, const std::string& phone = "",
                    const std::string& email = "")
{
    return SocialPerson{id, name, phone, email, ""};
}

std::vector<std::string> Carried(const Listener& l)
{
    std::vector<std::string> carried;
    for (const Answer& a : l.answers) {
        carried.push_back(a.carried);
    }
    return carried;
}

}  // namespace

TEST(SocialServices, SnsFriendsComePageByPageOnLaterTurns)
{
    kwdhost::Host host;
    std::vector<SocialPerson> friends;
    for (int i = 1; i <= 5; ++i) {
        friends.push_back(Person("f" + std::to_string(i), "Friend"));
    }
    friends[1].photoUrl = "http://pics/f2.jpg";
    Host::SetSnsBuddies("facebook", friends);
    Listener l;
    FourServices s;
    SnsPagingParam paging;
    RequestId req = -1;
    host.Call([&] {
        s.Construct(l);
        ASSERT_EQ(paging.Construct(2), E_SUCCESS);
        ASSERT_EQ(s.sns.GetBuddies(L"facebook", paging, req), E_SUCCESS);
        // Never within the call: apps set their request id after it returns.
        EXPECT_TRUE(l.answers.empty());
    });
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(l.answers.size(), 1u);
    EXPECT_EQ(l.answers[0].reqId, req);
    // Each answer's paging leads to the next page, until none follows.
    while (l.hasNext.back()) {
        host.Call([&] {
            ASSERT_EQ(l.lastPaging.Next(), E_SUCCESS);
            ASSERT_EQ(s.sns.GetBuddies(L"facebook", l.lastPaging, req), E_SUCCESS);
        });
        ASSERT_TRUE(host.RunUntilIdle());
    }
    EXPECT_EQ(Carried(l), (std::vector<std::string>{"f1,f2@http://pics/f2.jpg", "f3,f4", "f5"}));
    EXPECT_EQ(l.hasNext, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(l.lastPaging.Next(), E_OUT_OF_RANGE);
    EXPECT_EQ(l.lastPaging.GetPageNo(), 3);

    // A provider without scripted friends is one the user is not signed in to.
    l.answers.clear();
    host.Call([&] {
        ASSERT_EQ(s.sns.GetLoggedInStatus(L"facebook", req), E_SUCCESS);
        ASSERT_EQ(s.sns.GetLoggedInStatus(L"twitter", req), E_SUCCESS);
        ASSERT_EQ(s.sns.GetBuddies(L"twitter", paging, req), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(l.answers.size(), 3u);
    EXPECT_EQ(Carried(l), (std::vector<std::string>{"in", "out", "null"}));
    EXPECT_EQ(l.answers[1].r, E_SUCCESS);
    EXPECT_EQ(l.answers[2].r, E_INVALID_STATE);
}

TEST(SocialServices, InjectedErrorsReachEveryServicesCaller)
{
    kwdhost::Host host;
    Host::SetSnsBuddies("facebook", {Person("f1", "Ann")});
    Host::SetBuddies({Person("b1", "Bob")});
    Host::SetMyProfile(Person("me", "Me"));
    struct Case {
        SocialService service;
        std::function<result(FourServices&, RequestId&)> call;
    };
    SnsPagingParam paging;
    paging.Construct(16);
    SnsPostInfo post;
    post.SetMessage(L"hello");
    BasicProfile basic;
    std::vector<Case> cases = {
        {SocialService::SnsGateway,
         [&](FourServices& s, RequestId& r) { return s.sns.GetBuddies(L"facebook", paging, r); }},
        {SocialService::SnsGateway,
         [&](FourServices& s, RequestId& r) { return s.sns.PublishPost(L"facebook", post, r); }},
        {SocialService::SnsGateway,
         [&](FourServices& s, RequestId& r) { return s.sns.GetLoggedInStatus(L"facebook", r); }},
        {SocialService::Buddy, [](FourServices& s, RequestId& r) { return s.buddies.GetBuddiesUsingApp(1, 100, r); }},
        {SocialService::Buddy, [](FourServices& s, RequestId& r) { return s.buddies.GetSentBuddyRequests(1, 100, r); }},
        {SocialService::Buddy,
         [](FourServices& s, RequestId& r) { return s.buddies.GetReceivedBuddyRequests(1, 100, r); }},
        {SocialService::Buddy,
         [](FourServices& s, RequestId& r) { return s.buddies.DeleteBuddy(Buddy(L"b1", L""), r); }},
        {SocialService::Profile, [](FourServices& s, RequestId& r) { return s.profiles.GetMyProfile(5, r); }},
        {SocialService::Profile,
         [&](FourServices& s, RequestId& r) {
             return s.profiles.UpdateMyProfiles(r, &basic, nullptr, nullptr, nullptr, nullptr);
         }},
        {SocialService::Profile, [](FourServices& s, RequestId& r) { return s.profiles.GetProfile(L"b1", 5, r); }},
        {SocialService::Privacy, [](FourServices& s, RequestId& r) { return s.privacy.GetProfilesExposureLevel(r); }},
        {SocialService::Privacy,
         [](FourServices& s, RequestId& r) {
             return s.privacy.SetProfilesExposureLevel(PROFILE_EXPOSURE_LEVEL_SEARCHABLE, r);
         }},
    };
    Listener l;
    FourServices s;
    host.Call([&] { s.Construct(l); });
    for (result injected : {E_SNS_NETWORK_ERROR, E_SNS_SERVER_ERROR}) {
        for (std::size_t i = 0; i < cases.size(); ++i) {
            SCOPED_TRACE(std::to_string(i) + " " + GetErrorMessage(injected));
            Host::FailSocialCalls(cases[i].service, injected);
            l.answers.clear();
            RequestId req = -1;
            host.Call([&] { EXPECT_EQ(cases[i].call(s, req), E_SUCCESS); });
            ASSERT_TRUE(host.RunUntilIdle());
            ASSERT_EQ(l.answers.size(), 1u);
            EXPECT_EQ(l.answers[0].reqId, req);
            EXPECT_EQ(l.answers[0].r, injected);
            EXPECT_EQ(l.answers[0].errorCode, GetErrorMessage(injected));
            Host::FailSocialCalls(cases[i].service, E_SUCCESS);
        }
    }
    // Nothing a failed call asked for took place.
    EXPECT_EQ(Host::ProfileExposureLevel(), PROFILE_EXPOSURE_LEVEL_HIDDEN);
    EXPECT_EQ(Host::MyProfile().name, "Me");
    l.answers.clear();
    host.Call([&] {
        RequestId req;
        s.buddies.GetBuddiesUsingApp(1, 100, req);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(Carried(l), std::vector<std::string>{"Bob 1/1 of 1"});
}

TEST(SocialServices, PostsLandInTheSnsLogWithTheirOutcome)
{
    kwdhost::Host host;
    Host::SetSnsBuddies("facebook", {});
    Listener l;
    FourServices s;
    SnsPostInfo post;
    post.SetMessage(L"Look\tat this");
    post.SetTitle(L"Trip", L"http://share/p/1");
    post.SetSummary(L"Seaside");
    post.SetLink(L"Trip", L"http://share/p/1");
    post.AttachImage(L"http://share/c/1.jpg");
    host.Call([&] {
        s.Construct(l);
        RequestId req;
        EXPECT_EQ(s.sns.PublishPost(L"facebook", post, req), E_SUCCESS);
        EXPECT_EQ(s.sns.PublishPost(L"twitter", post, req), E_SUCCESS);
        EXPECT_EQ(s.sns.PublishPost(L"", post, req), E_INVALID_ARG);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(l.answers.size(), 2u);
    EXPECT_EQ(l.answers[0].r, E_SUCCESS);
    EXPECT_EQ(l.answers[0].carried, "post-1");
    // A post that cannot go out is answered as a failure with no id, and still recorded.
    EXPECT_EQ(l.answers[1].r, E_INVALID_STATE);
    EXPECT_EQ(l.answers[1].carried, "");
    EXPECT_EQ(host.DeviceLog("sns"),
              (std::vector<std::string>{
                  "post\tfacebook\tpost-1\t\tLook\\tat this\tTrip\thttp://share/p/1\tSeaside\tTrip\thttp://share/p/1"
                  "\thttp://share/c/1.jpg\t\tE_SUCCESS",
                  "post\ttwitter\t\t\tLook\\tat this\tTrip\thttp://share/p/1\tSeaside\tTrip\thttp://share/p/1"
                  "\thttp://share/c/1.jpg\t\tE_INVALID_STATE"}));
}

TEST(SocialServices, BuddyRequestsAndDeletionsChangeTheScriptedState)
{
    kwdhost::Host host;
    Host::SetBuddies({Person("b1", "Bob"), Person("b2", "Bea"), Person("b3", "Ben")});
    Host::SetSocialMembers({Person("m1", "Mia"), Person("m2", "Max")});
    Host::SetReceivedBuddyRequests({Person("r1", "Rae"), Person("r2", "Roy")});
    Listener l;
    FourServices s;
    host.Call([&] { s.Construct(l); });
    struct Case {
        std::string name;
        std::function<result(FourServices&, RequestId&)> call;
        result answered;
    };
    std::vector<Case> cases = {
        {"request a member", [](FourServices& svc, RequestId& r) { return svc.buddies.RequestBuddy(L"m1", r); },
         E_SUCCESS},
        {"request them again", [](FourServices& svc, RequestId& r) { return svc.buddies.RequestBuddy(L"m1", r); },
         E_OBJ_ALREADY_EXIST},
        {"request a buddy", [](FourServices& svc, RequestId& r) { return svc.buddies.RequestBuddy(L"b1", r); },
         E_OBJ_ALREADY_EXIST},
        {"request a stranger", [](FourServices& svc, RequestId& r) { return svc.buddies.RequestBuddy(L"x9", r); },
         E_OBJ_NOT_FOUND},
        {"delete a buddy",
         [](FourServices& svc, RequestId& r) { return svc.buddies.DeleteBuddy(Buddy(L"b2", L""), r); }, E_SUCCESS},
        {"delete them again",
         [](FourServices& svc, RequestId& r) { return svc.buddies.DeleteBuddy(Buddy(L"b2", L""), r); },
         E_OBJ_NOT_FOUND},
        {"delete a member",
         [](FourServices& svc, RequestId& r) { return svc.buddies.DeleteBuddy(Buddy(L"m2", L""), r); },
         E_OBJ_NOT_FOUND},
        {"request another member", [](FourServices& svc, RequestId& r) { return svc.buddies.RequestBuddy(L"m2", r); },
         E_SUCCESS},
        {"cancel that request",
         [](FourServices& svc, RequestId& r) { return svc.buddies.CancelSentBuddyRequest(SentBuddyRequest(L"m2"), r); },
         E_SUCCESS},
        {"cancel it again",
         [](FourServices& svc, RequestId& r) { return svc.buddies.CancelSentBuddyRequest(SentBuddyRequest(L"m2"), r); },
         E_OBJ_NOT_FOUND},
        {"accept a request",
         [](FourServices& svc, RequestId& r) {
             return svc.buddies.RespondToBuddyRequest(ReceivedBuddyRequest(L"r1", L""), BUDDY_RESPONSE_TYPE_ACCEPT, r);
         },
         E_SUCCESS},
        {"decline a request",
         [](FourServices& svc, RequestId& r) {
             return svc.buddies.RespondToBuddyRequest(ReceivedBuddyRequest(L"r2", L""), BUDDY_RESPONSE_TYPE_DECLINE, r);
         },
         E_SUCCESS},
        {"answer it again",
         [](FourServices& svc, RequestId& r) {
             return svc.buddies.RespondToBuddyRequest(ReceivedBuddyRequest(L"r2", L""), BUDDY_RESPONSE_TYPE_ACCEPT, r);
         },
         E_OBJ_NOT_FOUND},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        l.answers.clear();
        host.Call([&] {
            RequestId req;
            EXPECT_EQ(c.call(s, req), E_SUCCESS);
        });
        ASSERT_TRUE(host.RunUntilIdle());
        ASSERT_EQ(l.answers.size(), 1u);
        EXPECT_EQ(l.answers[0].r, c.answered);
    }
    EXPECT_EQ(Host::SentBuddyRequests(), std::vector<std::string>{"m1"});
    l.answers.clear();
    host.Call([&] {
        RequestId req;
        s.buddies.GetBuddiesUsingApp(1, 1, req);
        s.buddies.GetBuddiesUsingApp(2, 1, req);
        s.buddies.GetBuddiesUsingApp(3, 1, req);
        s.buddies.GetSentBuddyRequests(1, 1000, req);
        s.buddies.GetReceivedBuddyRequests(1, 100, req);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    // Bea was deleted; Rae, whose request was accepted, is a buddy now.
    EXPECT_EQ(Carried(l), (std::vector<std::string>{"Bob 1/3 of 3", "Ben 2/3 of 3", "Rae 3/3 of 3", "m1", ""}));
}

TEST(SocialServices, OwnProfileAndExposureRoundTrip)
{
    kwdhost::Host host;
    Host::SetMyProfile(Person("me", "Ann Lee", "+4912345", "ann@example.org"));
    Host::SetBuddies({Person("b1", "Bob", "", "bob@example.org")});
    Listener l;
    FourServices s;
    BasicProfile basic;
    ContactProfile contact;
    PersonalProfile personal;
    host.Call([&] {
        s.Construct(l);
        RequestId req;
        ASSERT_EQ(s.profiles.GetMyProfile(PROFILE_TYPE_BASIC | PROFILE_TYPE_CONTACT, req), E_SUCCESS);
        ASSERT_EQ(s.profiles.GetMyProfile(PROFILE_TYPE_BASIC, req), E_SUCCESS);
        ASSERT_EQ(s.profiles.GetProfile(L"b1", 5, req), E_SUCCESS);
        ASSERT_EQ(s.profiles.GetProfile(L"x9", 5, req), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(Carried(l),
              (std::vector<std::string>{"Ann Lee +4912345 ann@example.org", "Ann Lee", "Bob bob@example.org", "-"}));
    EXPECT_EQ(l.answers[3].r, E_OBJ_NOT_FOUND);

    // An update answers once per profile it names; the ones the service keeps none of fail.
    basic.SetValue(BASIC_PROFILE_NAME, L"Ann Berg");
    contact.PhoneNumbers().emplace_back(2, L"+4955555");
    l.answers.clear();
    host.Call([&] {
        RequestId req;
        ASSERT_EQ(s.profiles.UpdateMyProfiles(req, &basic, &personal, &contact, nullptr, nullptr), E_SUCCESS);
        ASSERT_EQ(s.privacy.SetProfilesExposureLevel(PROFILE_EXPOSURE_LEVEL_SEARCHABLE, req), E_SUCCESS);
        ASSERT_EQ(s.privacy.GetProfilesExposureLevel(req), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(Carried(l), (std::vector<std::string>{"Ann Berg", "- +4955555", "2", "", "2"}));
    EXPECT_EQ(l.answers[2].r, E_UNSUPPORTED_OPERATION);
    EXPECT_EQ(Host::MyProfile().name, "Ann Berg");
    EXPECT_EQ(Host::MyProfile().phoneNumber, "+4955555");
    EXPECT_EQ(Host::MyProfile().email, "");
    EXPECT_EQ(Host::ProfileExposureLevel(), PROFILE_EXPOSURE_LEVEL_SEARCHABLE);
}

TEST(SocialServices, BadCallsAreRefusedAtOnceAndAnswerNothing)
{
    kwdhost::Host host;
    Listener l;
    FourServices unconstructed;
    FourServices s;
    SnsPagingParam paging;
    SnsPagingParam unconstructedPaging;
    BasicProfile basic;
    RequestId req = -1;
    EXPECT_EQ(paging.Construct(0), E_INVALID_ARG);
    EXPECT_EQ(unconstructedPaging.Next(), E_INVALID_STATE);
    ASSERT_EQ(paging.Construct(16), E_SUCCESS);
    // Constructed off the loop's thread, nothing could answer.
    EXPECT_EQ(unconstructed.sns.Construct(l), E_INVALID_STATE);
    PrivacyManager undeclared;
    host.Call([&] {
        s.Construct(l);
        ASSERT_EQ(undeclared.Construct(l), E_SUCCESS);
        struct Case {
            const char* name;
            result got;
            result expected;
        };
        std::vector<Case> cases = {
            {"sns before construct", unconstructed.sns.GetBuddies(L"facebook", paging, req), E_INVALID_STATE},
            {"post before construct", unconstructed.sns.PublishPost(L"facebook", SnsPostInfo(), req), E_INVALID_STATE},
            {"buddies before construct", unconstructed.buddies.GetBuddiesUsingApp(1, 1, req), E_INVALID_STATE},
            {"profile before construct", unconstructed.profiles.GetMyProfile(5, req), E_INVALID_STATE},
            {"privacy before construct", unconstructed.privacy.UseAllUserInfoTypes(), E_INVALID_STATE},
            {"construct twice", s.buddies.Construct(l), E_INVALID_STATE},
            {"no provider", s.sns.GetBuddies(L"", paging, req), E_INVALID_ARG},
            {"unconstructed paging", s.sns.GetBuddies(L"facebook", unconstructedPaging, req), E_INVALID_ARG},
            {"page 0", s.buddies.GetBuddiesUsingApp(0, 10, req), E_INVALID_ARG},
            {"no items a page", s.buddies.GetSentBuddyRequests(1, 0, req), E_INVALID_ARG},
            {"no user", s.buddies.RequestBuddy(L"", req), E_INVALID_ARG},
            {"no buddy", s.buddies.DeleteBuddy(Buddy(), req), E_INVALID_ARG},
            {"bad response",
             s.buddies.RespondToBuddyRequest(ReceivedBuddyRequest(L"r1", L""), static_cast<BuddyResponseType>(7), req),
             E_INVALID_ARG},
            {"empty mask", s.profiles.GetMyProfile(0, req), E_INVALID_ARG},
            {"unknown mask", s.profiles.GetMyProfile(64, req), E_INVALID_ARG},
            {"no user profile", s.profiles.GetProfile(L"", 5, req), E_INVALID_ARG},
            {"no profiles", s.profiles.UpdateMyProfiles(req, nullptr, nullptr, nullptr, nullptr, nullptr),
             E_INVALID_ARG},
            {"bad level", s.privacy.SetProfilesExposureLevel(static_cast<ProfileExposureLevel>(3), req), E_INVALID_ARG},
        };
        for (const Case& c : cases) {
            EXPECT_EQ(c.got, c.expected) << c.name;
        }
        EXPECT_EQ(basic.SetValue(BASIC_PROFILE_VALUE_COUNT, L"x"), E_INVALID_ARG);
        EXPECT_EQ(basic.GetValue(-1), Base::String());
        EXPECT_EQ(req, -1) << "a refused call made a request";
        // Exposure calls of an app that did not declare its use of the user's information.
        ASSERT_EQ(undeclared.GetProfilesExposureLevel(req), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    ASSERT_EQ(l.answers.size(), 1u);
    EXPECT_EQ(l.answers[0].r, E_INVALID_STATE);
}

TEST(SocialServices, AnAnswerForAServiceDeletedMeanwhileIsDropped)
{
    kwdhost::Host host;
    Host::SetSnsBuddies("facebook", {Person("f1", "Ann")});
    Host::SetMyProfile(Person("me", "Me"));
    Listener l;
    auto s = std::make_unique<FourServices>();
    SnsPagingParam paging;
    paging.Construct(16);
    BasicProfile basic;
    host.Call([&] {
        s->Construct(l);
        RequestId req;
        s->sns.GetBuddies(L"facebook", paging, req);
        s->buddies.GetBuddiesUsingApp(1, 10, req);
        s->profiles.UpdateMyProfiles(req, &basic, nullptr, nullptr, nullptr, nullptr);
        s->privacy.GetProfilesExposureLevel(req);
        s.reset();
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_TRUE(l.answers.empty());
}

TEST(SocialServices, RemovingAStoredSignInSignsTheGatewayOut)
{
    // Signed in as the profile says, and where friends are scripted.
    kwdhost::Host host("[sns]\ntwitter=1\nmyspace=0\n");
    Host::SetSnsBuddies("facebook", {Person("f1", "Ann")});
    EXPECT_TRUE(Host::SnsSignedIn("twitter"));
    EXPECT_FALSE(Host::SnsSignedIn("myspace"));
    Host::SetSnsSignedIn("myspace", true);
    EXPECT_TRUE(Host::SnsSignedIn("myspace"));
    SnsAuthenticator unbuilt;
    EXPECT_EQ(unbuilt.RemoveAuthResult(L"facebook"), E_INVALID_STATE);
    SnsAuthenticator authenticator;
    ASSERT_EQ(authenticator.Construct(), E_SUCCESS);
    EXPECT_EQ(authenticator.Construct(), E_INVALID_STATE);
    EXPECT_EQ(authenticator.RemoveAuthResult(L""), E_INVALID_ARG);
    EXPECT_TRUE(Host::SnsSignedIn("facebook"));

    // An injected failure keeps the sign-in; once lifted, the removal holds, and removing
    // again (or a provider never signed in to) is no error.
    Host::FailSocialCalls(SocialService::SnsAuthenticator, E_SYSTEM);
    EXPECT_EQ(authenticator.RemoveAuthResult(L"facebook"), E_SYSTEM);
    EXPECT_TRUE(Host::SnsSignedIn("facebook"));
    Host::FailSocialCalls(SocialService::SnsAuthenticator, E_SUCCESS);
    // A removal that cannot be kept is no removal.
    Host::WriteFaults::Reset();
    Host::WriteFaults::FailAt(1, E_STORAGE_FULL);
    EXPECT_EQ(authenticator.RemoveAuthResult(L"facebook"), E_STORAGE_FULL);
    Host::WriteFaults::FailAt(0);
    EXPECT_TRUE(Host::SnsSignedIn("facebook"));
    for (const wchar_t* provider : {L"facebook", L"facebook", L"myspace"}) {
        EXPECT_EQ(authenticator.RemoveAuthResult(provider), E_SUCCESS);
    }
    EXPECT_FALSE(Host::SnsSignedIn("facebook"));
    EXPECT_FALSE(Host::SnsSignedIn("myspace"));
    EXPECT_TRUE(Host::SnsSignedIn("twitter"));
    // Kept for the device (its other processes and later runs), over what the profile says.
    std::ifstream kept(host.DeviceFolder() + "/sns.ini");
    const std::string file(std::istreambuf_iterator<char>(kept), {});
    EXPECT_NE(file.find("facebook=0"), std::string::npos) << file;

    Listener l;
    FourServices s;
    SnsPagingParam paging;
    RequestId req = -1;
    host.Call([&] {
        s.Construct(l);
        ASSERT_EQ(paging.Construct(2), E_SUCCESS);
        ASSERT_EQ(s.sns.GetLoggedInStatus(L"facebook", req), E_SUCCESS);
        ASSERT_EQ(s.sns.GetBuddies(L"facebook", paging, req), E_SUCCESS);
        ASSERT_EQ(s.sns.GetLoggedInStatus(L"twitter", req), E_SUCCESS);
    });
    ASSERT_TRUE(host.RunUntilIdle());
    EXPECT_EQ(Carried(l), (std::vector<std::string>{"out", "null", "in"}));
    EXPECT_EQ(l.answers[1].r, E_INVALID_STATE);
}

// Facebook's sign-in forgotten with a cut at the argument's step, in a child of the fork
// server (this process has the device's UI thread); 1 for a refusal.
constexpr char kSignOutJob[] = "social-sign-out";
constexpr std::chrono::milliseconds kSignOutCutCap{120000};

static int SignOutCut(const std::string& argument)
{
    long step = 0;
    SnsAuthenticator authenticator;
    if (!kwdhost::OpenCutDevice(argument, "kwdtest", step) || authenticator.Construct() != E_SUCCESS) {
        return 2;
    }
    Host::WriteFaults::Reset();
    Host::WriteFaults::CutAt(step);
    return IsFailed(authenticator.RemoveAuthResult(L"facebook")) ? 1 : 0;
}

const bool kSignOutJobRegistered = kwdhost::RegisterForkJob(kSignOutJob, SignOutCut);

// Forgetting a sign-in with a write failing or the process ending at each step: a failure is
// reported and keeps the sign-in, and the file left behind holds the sign-in or its removal
// whole, never neither and never the other provider's entry lost.
TEST(SocialServices, ARemovalFailedOrCutAtAnyStepKeepsTheSignInOrForgetsItWhole)
{
    kwdhost::Host host;
    SnsAuthenticator authenticator;
    ASSERT_EQ(authenticator.Construct(), E_SUCCESS);
    auto signInBoth = [] {
        Host::SetSnsSignedIn("facebook", true);
        Host::SetSnsSignedIn("twitter", true);
    };
    signInBoth();
    // A name the file cannot hold is refused, and cannot reach another provider's entry.
    for (const wchar_t* hostile : {L"x\ntwitter=0", L"twitter=0", L"[signins]", L"a\rb", L" "}) {
        EXPECT_EQ(authenticator.RemoveAuthResult(hostile), E_INVALID_ARG) << Base::String(hostile).ToUtf8();
        EXPECT_TRUE(Host::SnsSignedIn("twitter"));
    }
    Host::WriteFaults::Reset();
    ASSERT_EQ(authenticator.RemoveAuthResult(L"facebook"), E_SUCCESS);
    const long steps = Host::WriteFaults::Steps();
    ASSERT_GT(steps, 0);
    for (long n = 1; n <= steps; ++n) {
        SCOPED_TRACE("failing step " + std::to_string(n));
        signInBoth();
        Host::WriteFaults::Reset();
        Host::WriteFaults::FailAt(n, E_STORAGE_FULL);
        const result r = authenticator.RemoveAuthResult(L"facebook");
        Host::WriteFaults::FailAt(0);
        EXPECT_EQ(r, E_STORAGE_FULL);
        EXPECT_TRUE(Host::SnsSignedIn("facebook"));
        EXPECT_TRUE(Host::SnsSignedIn("twitter"));
    }
    // Nothing to forget needs no write, so none can fail.
    Host::SetSnsSignedIn("myspace", false);
    Host::WriteFaults::Reset();
    Host::WriteFaults::FailAt(1, E_STORAGE_FULL);
    EXPECT_EQ(authenticator.RemoveAuthResult(L"myspace"), E_SUCCESS);
    EXPECT_EQ(authenticator.RemoveAuthResult(L"orkut"), E_SUCCESS);
    Host::WriteFaults::FailAt(0);
    bool sawRemoval = false;
    for (long step = 1; !sawRemoval; ++step) {
        ASSERT_LE(step, steps + 1);
        SCOPED_TRACE("cut at step " + std::to_string(step));
        signInBoth();
        const kwdhost::ProgramRun run =
            kwdhost::RunForkJob(kSignOutJob, kwdhost::CutArgument(step, host.DeviceFolder()), kSignOutCutCap);
        const bool cut = run.exitCode == Host::WriteFaults::kCutExitCode;
        ASSERT_TRUE(cut || run.exitCode == 0) << run.exitCode << " " << run.error;
        EXPECT_TRUE(Host::SnsSignedIn("twitter"));
        if (!cut) {
            EXPECT_FALSE(Host::SnsSignedIn("facebook"));
            sawRemoval = true;
        }
    }
}

// The gateway's blocking sign-in takes only the account the host scripted, from any thread,
// and keeps it for the device; a sign-out forgets it; an injected failure or a write that
// cannot be kept changes nothing.
TEST(SocialServices, BlockingSignInsTakeTheScriptedAccountOnly)
{
    kwdhost::Host host;
    Host::SetSnsAccount("facebook", "ann@x.example", "pw");
    Listener l;
    FourServices s;
    host.Call([&] { s.Construct(l); });
    SnsGateway unbuilt;
    EXPECT_EQ(unbuilt.SignIn(L"facebook", L"ann@x.example", L"pw"), E_INVALID_STATE);
    const std::tuple<const wchar_t*, const wchar_t*, const wchar_t*, result> refused[] = {
        {L"", L"ann@x.example", L"pw", E_INVALID_ARG},
        {L"facebook", L"", L"pw", E_INVALID_ARG},
        {L"facebook", L"ann@x.example", L"", E_INVALID_ARG},
        {L"facebook", L"ann@x.example", L"PW", E_ILLEGAL_ACCESS},
        {L"facebook", L"bob@x.example", L"pw", E_ILLEGAL_ACCESS},
        {L"twitter", L"ann@x.example", L"pw", E_ILLEGAL_ACCESS},
    };
    // From a thread of its own, as a worker calls it.
    std::thread([&] {
        for (const auto& [provider, login, password, r] : refused) {
            EXPECT_EQ(s.sns.SignIn(provider, login, password), r);
        }
    }).join();
    EXPECT_FALSE(Host::SnsSignedIn("facebook"));
    Host::WriteFaults::Reset();
    Host::WriteFaults::FailAt(1, E_STORAGE_FULL);
    EXPECT_EQ(s.sns.SignIn(L"facebook", L"ann@x.example", L"pw"), E_STORAGE_FULL);
    Host::WriteFaults::FailAt(0);
    EXPECT_FALSE(Host::SnsSignedIn("facebook"));
    EXPECT_EQ(s.sns.SignIn(L"facebook", L"ann@x.example", L"pw"), E_SUCCESS);
    EXPECT_TRUE(Host::SnsSignedIn("facebook"));
    Host::FailSocialCalls(SocialService::SnsGateway, E_SNS_NETWORK_ERROR);
    EXPECT_EQ(s.sns.SignOut(L"facebook"), E_SNS_NETWORK_ERROR);
    EXPECT_TRUE(Host::SnsSignedIn("facebook"));
    Host::FailSocialCalls(SocialService::SnsGateway, E_SUCCESS);
    EXPECT_EQ(s.sns.SignOut(L"facebook"), E_SUCCESS);
    EXPECT_EQ(s.sns.SignOut(L"facebook"), E_SUCCESS);
    EXPECT_FALSE(Host::SnsSignedIn("facebook"));
    // The log names the outcomes, never a password.
    std::ifstream log(host.DeviceFolder() + "/logs/sns.log");
    const std::string lines(std::istreambuf_iterator<char>(log), {});
    EXPECT_NE(lines.find("refused"), std::string::npos);
    EXPECT_EQ(lines.find("\tpw"), std::string::npos);
}
