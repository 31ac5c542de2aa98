#include "vexel_app_fixture.h"

#include "buddies/buddy_recommendation.h"
#include "forms/form_request.h"
#include "kwd/host/screen.h"
#include "kwd/social/addressbook.h"
#include "kwd/uix/motion.h"

namespace {

// What the form shows: its rows ("name", or "name (requested)"), state message, buttons
// and waiting indicator.
struct FinderScreen {
    std::vector<std::string> rows;  // "name" or "name (requested)"
    std::string state;
    bool send = false;
    bool cancel = false;
    bool facebook = false;
    bool playing = false;
    bool operator==(const FinderScreen& o) const
    {
        return rows == o.rows && state == o.state && send == o.send && cancel == o.cancel && facebook == o.facebook &&
               playing == o.playing;
    }
};

// The find-friends form against the sharing service stand-in: the phone book's people go
// up in the recommendation POST, the service's answer is the list. The pictures are flat
// squares drawn by python3-pil.
class VexelRequest : public VexelApp {
protected:
    VexelRequest() : VexelApp(kSignedInProfile)
    {
        GiveSettings("SHARING_SERVICE_URL=s:" + fixture.Url("") + "\nSERVICE_AUTHORIZATION=s:Bearer fr1ends\n");
        const std::string images = host.HostPath("/Res/Image_480x800");
        std::filesystem::create_directories(images);
        const auto drawn = vorn::tools::run_command(
            "/usr/bin/python3 -c 'import sys\nfrom PIL import Image\n"
            "for name, size, colour in [(\"default_profile_thumbnail.png\", 80, (120, 130, 150)), "
            "(\"00_list_phone_icon.png\", 32, (40, 160, 60)), (\"00_list_facebook_icon.png\", 32, (40, 80, 200)), "
            "(\"00_header_icon_facebook.png\", 52, (60, 90, 220))] + "
            "[(\"processing_ani_%02d.png\" % i, 40, (200, 40 + 20 * i, 40)) for i in range(10)]:\n"
            "    Image.new(\"RGB\", (size, size), colour).save(sys.argv[1] + \"/\" + name)' " +
            vorn::tools::shell_quoted(images));
        EXPECT_EQ(drawn.exit_code, 0) << drawn.err;
    }

    void SetUp() override
    {
        VexelApp::SetUp();
        std::vector<Kwd::Host::SocialPerson> members;
        for (int i = 1; i <= 9; ++i) {
            members.push_back({"u" + std::to_string(i), "Member " + std::to_string(i), "", "", ""});
        }
        Kwd::Host::SetSocialMembers(members);
    }

    void GiveContacts(const std::vector<std::pair<std::string, std::string>>& people)
    {
        OnApp([&] {
            Kwd::Social::Addressbook book;
            ASSERT_EQ(book.Construct(), Kwd::E_SUCCESS);
            for (const auto& [email, phone] : people) {
                Kwd::Social::Contact contact;
                contact.AddEmail(Kwd::Social::Email(0, String(email.c_str())));
                contact.AddPhoneNumber(Kwd::Social::PhoneNumber(2, String(phone.c_str())));
                ASSERT_EQ(book.AddContact(contact), Kwd::E_SUCCESS);
            }
        });
    }

    static std::string Item(const std::string& id, const std::string& name, int index)
    {
        return "<buddyInfo><userID>" + id + "</userID><userName>" + name + "</userName><index>" +
               std::to_string(index) + "</index><isAppUser>Y</isAppUser></buddyInfo>";
    }
    static std::string Reply(const std::string& items)
    {
        return "<buddyListRes><pageNo>1</pageNo><buddyList>" + items + "</buddyList></buddyListRes>";
    }
    void Answer(const nlohmann::json& answers) { fixture.Script("/buddy/list", answers); }

    // Opens the form as the friends form does (its chain then runs).
    void StartOpening()
    {
        OnApp([] {
            BuddyManager* buddies = Web2Mobile::GetRunning()->GetBuddyManager();
            buddies->GetBuddyServiceAdapter().SetRecommendationBasedOnContact(true);
            buddies->SetDirtySentBuddyRequestList(true);
        });
        Switch(FORM_TYPE_FRIEND_REQUESTS, nullptr, -1, FORM_TYPE_FRIENDS);
    }
    // The same, and waits until its chain has ended.
    void Open()
    {
        StartOpening();
        Settle();
    }
    // Until the form shows no work running (the waiting indicator hidden, nothing in progress).
    void Settle()
    {
        ASSERT_TRUE(host.WaitFor([&] {
            bool settled = false;
            OnApp([&] {
                auto* form = Current<FormRequest>();
                BuddyManager* buddies = Web2Mobile::GetRunning()->GetBuddyManager();
                settled = !form || (!form->IsPlaying() && !buddies->IsProgressingSentBuddyRequestList() &&
                                    !buddies->IsProgressingBuddyRequest() && !buddies->IsProgressingGetBuddyList() &&
                                    !buddies->GetBuddyServiceAdapter().IsProgressingBuddyRecommendationList());
            });
            return settled;
        }));
        host.RunUntilIdle();
    }
    FinderScreen Shown()
    {
        FinderScreen screen;
        OnApp([&] {
            auto* form = Current<FormRequest>();
            ASSERT_NE(form, nullptr);
            for (const auto& item : form->Items()) {
                screen.rows.push_back(item->GetDisplayName().ToUtf8() +
                                      (item->IsRequestAlreadySent() ? " (requested)" : ""));
            }
            screen.state = form->StateText().ToUtf8();
            screen.send = form->GetFooter()->IsItemEnabled(0);
            screen.cancel = form->GetFooter()->IsItemEnabled(1);
            screen.facebook = form->IsFacebookButtonEnabled();
            screen.playing = form->IsPlaying();
        });
        return screen;
    }
    void TapRow(int index)
    {
        Kwd::Graphics::Rectangle area;
        OnApp([&] { area = Current<FormRequest>()->GetClientAreaBounds(); });
        ASSERT_TRUE(host.Tap(240, area.y + 50 + 100 * index));
    }
    void Act(int actionId)
    {
        OnApp([&] {
            auto* form = Current<FormRequest>();
            form->OnActionPerformed(*form, actionId);
        });
    }
    int Posts() { return static_cast<int>(fixture.Requests().size()); }
    int ScreenType()
    {
        int type = -1;
        OnApp([&] { type = Web2Mobile::GetFormMain()->GetCurrentFormType(); });
        return type;
    }

    VexelFixture fixture;
    SecretPlaces places{host.DeviceFolder()};
};

void PrintTo(const FinderScreen& s, std::ostream* out)
{
    *out << "rows [";
    for (const auto& r : s.rows) {
        *out << r << ", ";
    }
    *out << "] state '" << s.state << "' send " << s.send << " cancel " << s.cancel << " facebook " << s.facebook
         << " playing " << s.playing;
}

// From the friends form: sent requests, the phone book, the recommendation POST (read by
// xml.etree), then the list sorted by name with the pending request marked and no check
// mark; the screen in both orientations.
TEST_F(VexelRequest, ThePhoneBookChainShowsTheRecommendationsInBothOrientations)
{
    GiveContacts({{"zoe@x.example", "+1 555"}, {"a&b<amy@x.example", "+1 666"}, {"bob@x.example", "+1 777"}});
    Answer({{{"body", Reply(Item("u1", "Zoe", 0) + Item("u2", "amy", 1) + Item("u3", "Bob", 2))}}});
    // A request to Bob is pending on the service.
    Kwd::Host::SetBuddies({});
    OnApp([] {
        BuddyManager* buddies = Web2Mobile::GetRunning()->GetBuddyManager();
        buddies->GetBuddyRequestListToBeSent().push_back(L"u3");
        buddies->RequestBuddyRequest();
    });
    host.RunUntilIdle();
    ASSERT_EQ(Kwd::Host::SentBuddyRequests(), std::vector<std::string>{"u3"});

    Open();
    EXPECT_EQ(Shown(), (FinderScreen{{"amy", "Bob (requested)", "Zoe"}, "", false, true, true, false}));
    const auto requests = fixture.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto& users = requests[0]["buddyList"]["users"];
    ASSERT_EQ(users.size(), 3u) << requests[0]["body"];
    std::vector<std::string> emails;
    for (const auto& user : users) {
        emails.push_back(user["email"]);
    }
    std::sort(emails.begin(), emails.end());
    EXPECT_EQ(emails, (std::vector<std::string>{"a&b<amy@x.example", "bob@x.example", "zoe@x.example"}));
    // The application's standard headers, the authorization from its protected setting.
    const auto& headers = requests[0]["headers"];
    EXPECT_EQ(headers["Authorization"], "Bearer fr1ends");
    EXPECT_EQ(headers["Content-Type"], "text/xml; charset=UTF-8");
    EXPECT_EQ(headers["x-kwd-version"], "v1");
    EXPECT_EQ(headers["Host"], fixture.Url("").substr(std::string("http://").size()));
    EXPECT_EQ(headers["Content-Length"], std::to_string(requests[0]["body"].get<std::string>().size()));

    // The pending one takes no tick: Send request stays off.
    TapRow(1);
    EXPECT_FALSE(Shown().send);
    TapRow(2);
    EXPECT_TRUE(Shown().send);
    const std::string portrait = host.DeviceFolder() + "/request.png";
    ASSERT_TRUE(host.Snapshot(portrait));
    EXPECT_TRUE(kwdhost::MatchesGolden(portrait, std::string(VEXEL_GOLDEN_DIR) + "/request.png"));

    ASSERT_TRUE(host.Turn(Kwd::Ui::ORIENTATION_STATUS_LANDSCAPE));
    host.RunUntilIdle();
    EXPECT_EQ(Kwd::Host::Screen::Width(), 800);
    OnApp([] {
        auto* form = Current<FormRequest>();
        EXPECT_EQ(form->List()->GetWidth(), form->GetClientAreaBounds().width);
        EXPECT_TRUE(form->List()->IsItemChecked(2));
    });
    const std::string landscape = host.DeviceFolder() + "/request-landscape.png";
    ASSERT_TRUE(host.Snapshot(landscape));
    EXPECT_TRUE(kwdhost::MatchesGolden(landscape, std::string(VEXEL_GOLDEN_DIR) + "/request_landscape.png"));
    ASSERT_TRUE(host.Turn(Kwd::Ui::ORIENTATION_STATUS_PORTRAIT));
    host.RunUntilIdle();

    // Cancel leaves for the friends form with the recommendations forgotten.
    Act(Marlo::FormHelper::ACTION_CANCEL);
    host.RunUntilIdle();
    EXPECT_EQ(ScreenType(), FORM_TYPE_FRIENDS);
    OnApp([] {
        EXPECT_TRUE(
            Web2Mobile::GetRunning()->GetBuddyManager()->GetBuddyServiceAdapter().GetBuddyRecommendationList().empty());
    });
}

// An empty phone book runs the whole chain to an empty list that says so, without a POST;
// without its layout resource the form makes its state label itself.
TEST_F(VexelRequest, NobodyInThePhoneBookEndsInAnEmptyList)
{
    for (const bool layout : {true, false}) {
        SCOPED_TRACE(layout ? "layout" : "no layout");
        if (!layout) {
            std::filesystem::remove(host.HostPath("/Res/layouts/IDF_FORM_DEFAULT.xml"));
        }
        Open();
        EXPECT_EQ(Shown(), (FinderScreen{{}, "No recommendations found", false, true, true, false}));
        EXPECT_EQ(Posts(), 0);
        Switch(FORM_TYPE_INBOX, nullptr, -1, FORM_TYPE_FRIENDS);
    }
}

// Ticks live by user id: a rebuild keeps them; Cancel in the box sends nothing; OK sends the
// ticked ones in list order, says so, reloads and marks them pending, ticks gone.
TEST_F(VexelRequest, TickedPeopleAreSentRequestsAfterTheBox)
{
    GiveContacts({{"a@x", "+1"}, {"b@x", "+2"}, {"c@x", "+3"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 0) + Item("u2", "Ben", 1) + Item("u3", "Cy", 2))}}});
    Open();
    TapRow(0);
    TapRow(2);
    OnApp([] { Web2Mobile::GetRunning()->SendUserEventToActiveForm(USER_EVENT_REFRESH_SCREEN, nullptr); });
    host.RunUntilIdle();
    OnApp([] {
        auto* form = Current<FormRequest>();
        EXPECT_TRUE(form->List()->IsItemChecked(0));
        EXPECT_FALSE(form->List()->IsItemChecked(1));
        EXPECT_TRUE(form->List()->IsItemChecked(2));
        EXPECT_EQ(form->GetCheckedRequestCount(), 2);
    });
    boxAnswer = 2;
    Act(Marlo::FormHelper::ACTION_OK);
    host.RunUntilIdle();
    EXPECT_TRUE(Kwd::Host::SentBuddyRequests().empty());
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Send friend request?"}));

    boxAnswer = 1;
    Act(Marlo::FormHelper::ACTION_OK);
    Settle();
    EXPECT_EQ(Kwd::Host::SentBuddyRequests(), (std::vector<std::string>{"u1", "u3"}));
    EXPECT_EQ(boxes, (std::vector<std::string>{"|Send friend request?", "|Send friend request?", "|Request sent"}));
    EXPECT_EQ(Shown(), (FinderScreen{{"Ann (requested)", "Ben", "Cy (requested)"}, "", false, true, true, false}));
    OnApp([] { EXPECT_EQ(Current<FormRequest>()->GetCheckedRequestCount(), 0); });
    // Nothing ticked: Send request does nothing, not even the box.
    Act(Marlo::FormHelper::ACTION_OK);
    OnApp([] { Web2Mobile::GetRunning()->SendUserEventToActiveForm(USER_EVENT_SEND_BUDDY_REQUEST, nullptr); });
    host.RunUntilIdle();
    EXPECT_EQ(boxes.size(), 3u);
}

// Each network call failing, and hostile answers: the first two failures restart the chain
// silently, the third shows the failure; nothing is left running, Send request off.
TEST_F(VexelRequest, EachFailingCallIsRetriedTwiceThenShown)
{
    struct Case {
        const char* name;
        nlohmann::json answers;
        bool buddyServiceFails;
        const char* shown;
        int posts;
    };
    const Case cases[] = {
        {"sent-request list",
         {{{"body", Reply(Item("u1", "Ann", 0))}}},
         true,
         "Network connection error. Try again later.",
         0},
        {"dropped connection", {{{"drop", true}}}, false, "Network delayed. Try again later.", 3},
        {"not XML", {{{"body", "<html>gateway</html"}}}, false, "Network delayed. Try again later.", 3},
        {"server error with a list",
         {{{"status", 500}, {"body", Reply(Item("u1", "Ann", 0))}}},
         false,
         "Network delayed. Try again later.",
         3},
        {"cut mid-body",
         {{{"body", Reply(Item("u1", "Ann", 0) + Item("u2", "Ben", 1))}, {"cut", 60}}},
         false,
         "Network delayed. Try again later.",
         3},
        {"truncated list",
         {{{"body", "<buddyListRes><buddyList><buddyInfo><userID>u1"}}},
         false,
         "Network delayed. Try again later.",
         3},
    };
    GiveContacts({{"a@x", "+1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fixture.Control({{"cmd", "clear"}});
        Answer(c.answers);
        Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::Buddy,
                                   c.buddyServiceFails ? Kwd::E_SNS_NETWORK_ERROR : Kwd::E_SUCCESS);
        fixture.Control({{"cmd", "clear"}});
        Open();
        EXPECT_EQ(Shown(), (FinderScreen{{}, c.shown, false, true, true, false}));
        EXPECT_EQ(Posts(), c.posts);
        OnApp([] { EXPECT_EQ(Current<FormRequest>()->GetRetryCount(), 3); });
        Switch(FORM_TYPE_FRIENDS, nullptr, -1, -1);
    }
    // An outside entity is never read: the name stays empty of the file.
    const std::string entity = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>" + Reply(Item("u1", "&x;", 0));
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::Buddy, Kwd::E_SUCCESS);
    Answer({{{"body", entity}}});
    Open();
    for (const std::string& row : Shown().rows) {
        EXPECT_EQ(row.find("root"), std::string::npos) << row;
    }
}

// A refused buddy request reloads the sent list: no "Request sent", nobody marked pending.
TEST_F(VexelRequest, ARefusedRequestIsNotReportedAsSent)
{
    GiveContacts({{"a@x", "+1"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 0))}}});
    Open();
    TapRow(0);
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::Buddy, Kwd::E_SNS_SERVER_ERROR);
    Act(Marlo::FormHelper::ACTION_OK);
    Settle();
    EXPECT_TRUE(Kwd::Host::SentBuddyRequests().empty());
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "|Request sent"), 0);
    const FinderScreen screen = Shown();
    EXPECT_EQ(screen.rows, std::vector<std::string>{"Ann"});
    EXPECT_FALSE(screen.playing);
    // The tick stays: once the service takes requests again, the same tap sends it.
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::Buddy, Kwd::E_SUCCESS);
    OnApp([] { Web2Mobile::GetRunning()->SendUserEventToActiveForm(USER_EVENT_REFRESH_SCREEN, nullptr); });
    host.RunUntilIdle();
    Act(Marlo::FormHelper::ACTION_OK);
    Settle();
    EXPECT_EQ(Kwd::Host::SentBuddyRequests(), std::vector<std::string>{"u1"});
    EXPECT_EQ(boxes.back(), "|Request sent");
    OnApp([] { EXPECT_EQ(Web2Mobile::GetRunning()->GetBuddyManager()->GetBuddyRequestListSentFailure().size(), 0u); });
}

// The Facebook button: signed out, the sign-in form (back to this one); signed in, the
// Facebook friends go up and the box counts the new ones (one, then several).
TEST_F(VexelRequest, TheFacebookButtonSignsInOrImportsTheFriends)
{
    Open();
    Act(Marlo::FormHelper::ACTION_HEADER_FACEBOOK);
    host.RunUntilIdle();
    int previous = -1;
    OnApp([&] { previous = Web2Mobile::GetFormMain()->GetPreviousFormType(); });
    EXPECT_EQ(ScreenType(), FORM_TYPE_FACEBOOK_SIGNIN);
    EXPECT_EQ(previous, FORM_TYPE_FRIEND_REQUESTS);

    const struct {
        std::vector<Kwd::Host::SocialPerson> friends;
        std::string items;
        std::string box;
    } cases[] = {
        {{{"f1", "Fay", "+1 9", "fay@f.example", ""}}, Item("u7", "Fay", 0), "|1 friend added to your list"},
        {{{"f1", "Fay", "+1 9", "fay@f.example", ""}, {"f2", "Gus", "+1 8", "gus@f.example", ""}},
         Item("u7", "Fay", 0) + Item("u8", "Gus", 1) + Item("u9", "Hal", 2),
         "|3 friends added to your list"},
    };
    for (const auto& c : cases) {
        boxes.clear();
        Kwd::Host::SetSnsBuddies("facebook", c.friends);
        OnApp([] {
            Web2Mobile::GetRunning()->SetSignedInFacebook(true);
            Web2Mobile::GetRunning()->GetFacebookImporter()->SetDirtyFacebookBuddyList(true);
            Web2Mobile::GetRunning()->GetBuddyManager()->GetBuddyServiceAdapter().RemoveBuddyRecommendationList();
        });
        Answer({{{"body", Reply(c.items)}}});
        Switch(FORM_TYPE_FRIENDS, nullptr, -1, -1);
        Settle();
        boxes.clear();
        OnApp([] {
            Web2Mobile::GetRunning()->GetBuddyManager()->GetBuddyServiceAdapter().SetRecommendationBasedOnContact(
                false);
        });
        Switch(FORM_TYPE_FRIEND_REQUESTS, nullptr, 1, FORM_TYPE_FRIENDS);
        Settle();
        EXPECT_EQ(boxes, std::vector<std::string>{c.box});
        const auto requests = fixture.Requests();
        ASSERT_FALSE(requests.empty());
        EXPECT_EQ(requests.back()["buddyList"]["users"].size(), c.friends.size());
        EXPECT_EQ(requests.back()["buddyList"]["users"][0]["email"], "fay@f.example");
    }
}

// A shake while work runs changes nothing; once idle it restarts the chain.
TEST_F(VexelRequest, AShakeRestartsOnlyWhenNothingRuns)
{
    GiveContacts({{"a@x", "+1"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 0))}, {"delay_ms", 400}}});
    Open();
    ASSERT_EQ(Posts(), 1);
    OnApp([] {
        auto* form = Current<FormRequest>();
        form->OnShakeDetected(Kwd::Uix::MOTION_ENDED);
        Web2Mobile::GetRunning()->SendUserEventToActiveForm(USER_EVENT_GET_RECOMMENDATION, nullptr);
    });
    // While the POST is open the shake and the Facebook button are refused.
    OnApp([] {
        auto* form = Current<FormRequest>();
        form->OnShakeDetected(Kwd::Uix::MOTION_ENDED);
        EXPECT_FALSE(form->IsFacebookButtonEnabled());
        form->OnActionPerformed(*form, Marlo::FormHelper::ACTION_HEADER_FACEBOOK);
    });
    EXPECT_EQ(ScreenType(), FORM_TYPE_FRIEND_REQUESTS);
    Settle();
    EXPECT_EQ(Posts(), 2);
    // Idle again: a shake (its end; its start does nothing) asks once more.
    OnApp([] {
        Current<FormRequest>()->OnShakeDetected(Kwd::Uix::MOTION_STARTED);
        Current<FormRequest>()->OnShakeDetected(Kwd::Uix::MOTION_ENDED);
    });
    Settle();
    EXPECT_EQ(Posts(), 3);
    EXPECT_EQ(Shown().rows, std::vector<std::string>{"Ann"});
}

// Debug mode: names carry their index, a pending request has a Cancel context item that
// cancels it on the service; the handlers write the debug log.
TEST_F(VexelRequest, InDebugModeAPendingRequestCanBeCancelled)
{
    GiveContacts({{"a@x", "+1"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 4))}}});
    OnApp([] {
        Web2Mobile::GetRunning()->SetDebugMode(true);
        BuddyManager* buddies = Web2Mobile::GetRunning()->GetBuddyManager();
        buddies->GetBuddyRequestListToBeSent().push_back(L"u1");
        buddies->RequestBuddyRequest();
    });
    host.RunUntilIdle();
    Open();
    EXPECT_EQ(Shown().rows, std::vector<std::string>{"Ann (requested)"});
    // The name carries the index, in the grey of a pending request, over its orange note.
    std::vector<std::string> drawn;
    OnApp([&] {
        for (const auto& text : Kwd::Host::Screen::TextTrace()) {
            if (text.text == "Ann(4)" || text.text == "Already requested") {
                drawn.push_back(text.text + " " + std::to_string(text.red) + "," + std::to_string(text.green) + "," +
                                std::to_string(text.blue));
            }
        }
    });
    EXPECT_EQ(drawn, (std::vector<std::string>{"Ann(4) 144,148,159", "Already requested 252,90,23"}));
    OnApp([] {
        auto* form = Current<FormRequest>();
        std::unique_ptr<Kwd::Ui::Controls::ListItemBase> item(form->CreateItem(0, 480));
        ASSERT_NE(item->GetContextItem(), nullptr);
        EXPECT_EQ(item->GetContextItem()->Elements().at(0).id, FormRequest::kContextCancel);
        Kwd::Ui::Controls::ListView list;
        form->OnListViewContextItemStateChanged(list, 0, FormRequest::kContextCancel,
                                                Kwd::Ui::Controls::LIST_CONTEXT_ITEM_STATUS_SELECTED);
    });
    Settle();
    EXPECT_TRUE(Kwd::Host::SentBuddyRequests().empty());
    EXPECT_EQ(Shown().rows, std::vector<std::string>{"Ann"});
    std::ifstream log(host.HostPath("/Home/log/vexellog.txt"));
    const std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The log keeps its last line only.
    EXPECT_NE(text.find("  FormRequest::OnHandle"), std::string::npos) << text;
    // Bodies and replies are logged in debug mode, the authorization never.
    EXPECT_EQ(places.Holding("fr1ends"), std::vector<std::string>{});
}

}  // namespace

namespace {

// A buddy-list download that fails (after the application's two retries) rebuilds the list
// as a success does and then says it failed.
TEST_F(VexelRequest, AFailedBuddyListDownloadIsReported)
{
    GiveContacts({{"a@x", "+1"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 0))}}});
    Open();
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::Buddy, Kwd::E_SNS_NETWORK_ERROR);
    OnApp([] { Web2Mobile::GetRunning()->SendUserEventToActiveForm(USER_EVENT_GET_BUDDY_LIST, nullptr); });
    Settle();
    EXPECT_EQ(boxes, std::vector<std::string>{"|Network connection error. Try again later."});
    EXPECT_EQ(Shown(), (FinderScreen{{"Ann"}, "", false, true, true, false}));
}

// A Facebook import that keeps failing is tried three times; the chain then goes on with
// what the importer holds (nobody): no POST, an empty list that says so.
TEST_F(VexelRequest, AFailingFacebookImportStillEndsTheChain)
{
    Kwd::Host::SetSnsBuddies("facebook", {{"f1", "Fay", "+1 9", "fay@f.example", ""}});
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::SnsGateway, Kwd::E_SNS_NETWORK_ERROR);
    OnApp([] {
        Web2Mobile::GetRunning()->SetSignedInFacebook(true);
        Web2Mobile::GetRunning()->GetBuddyManager()->GetBuddyServiceAdapter().SetRecommendationBasedOnContact(false);
    });
    Switch(FORM_TYPE_FRIEND_REQUESTS, nullptr, -1, FORM_TYPE_FRIENDS);
    Settle();
    EXPECT_EQ(Shown(), (FinderScreen{{}, "No recommendations found", false, true, true, false}));
    EXPECT_EQ(Posts(), 0);
    OnApp([] { EXPECT_EQ(Current<FormRequest>()->GetRetryCount(), 0) << "reset by the recommendation's end"; });
    EXPECT_TRUE(boxes.empty());
}

}  // namespace

namespace {

// Opened again while the POST is open, the form shows that work's progress and takes its
// answer: no second POST.
TEST_F(VexelRequest, ReopenedWhileWorkRunsItShowsThatWork)
{
    GiveContacts({{"a@x", "+1"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 0))}, {"delay_ms", 600}}});
    StartOpening();
    ASSERT_TRUE(host.WaitFor([&] {
        bool asked = false;
        OnApp([&] {
            asked = Web2Mobile::GetRunning()
                        ->GetBuddyManager()
                        ->GetBuddyServiceAdapter()
                        .IsProgressingBuddyRecommendationList();
        });
        return asked;
    }));
    Switch(FORM_TYPE_INBOX, nullptr, -1, FORM_TYPE_FRIENDS);
    Switch(FORM_TYPE_FRIEND_REQUESTS, nullptr, -1, FORM_TYPE_FRIENDS);
    host.RunUntilIdle();
    EXPECT_TRUE(Shown().playing);
    Settle();
    EXPECT_EQ(Shown(), (FinderScreen{{"Ann"}, "", false, true, true, false}));
    EXPECT_EQ(Posts(), 1);
}

}  // namespace

namespace {

// Left while the POST was open, the form never read its answer: opened again it asks anew
// instead of waiting for an answer that already came.
TEST_F(VexelRequest, AnAnswerThatCameWhileAwayIsAskedAgain)
{
    GiveContacts({{"a@x", "+1"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 0))}, {"delay_ms", 300}}});
    StartOpening();
    auto posting = [&] {
        bool open = false;
        OnApp([&] {
            open = Web2Mobile::GetRunning()
                       ->GetBuddyManager()
                       ->GetBuddyServiceAdapter()
                       .GetHttpCommandManager()
                       .IsPostOpen();
        });
        return open;
    };
    ASSERT_TRUE(host.WaitFor(posting));
    Act(Marlo::FormHelper::ACTION_OK);  // Send request: off, nothing happens
    Switch(FORM_TYPE_INBOX, nullptr, -1, FORM_TYPE_FRIENDS);
    ASSERT_TRUE(host.WaitFor([&] { return !posting(); }));
    host.RunUntilIdle();
    OnApp([] {
        BuddyManager* buddies = Web2Mobile::GetRunning()->GetBuddyManager();
        buddies->SetDirtySentBuddyRequestList(true);
    });
    Switch(FORM_TYPE_FRIEND_REQUESTS, nullptr, -1, FORM_TYPE_FRIENDS);
    Settle();
    EXPECT_EQ(Shown(), (FinderScreen{{"Ann"}, "", false, true, true, false}));
    EXPECT_EQ(Posts(), 2);
}

}  // namespace

namespace {

// Requests went out, then the service fails the reloads (sent list and buddy list): the
// user is still told they were sent, and the form ends idle with the failure shown.
TEST_F(VexelRequest, SentRequestsAreReportedWhenTheReloadsFail)
{
    GiveContacts({{"a@x", "+1"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 0))}}});
    Open();
    TapRow(0);
    boxes.clear();
    Kwd::Host::FailSocialCalls(Kwd::Host::SocialService::Buddy, Kwd::E_SNS_NETWORK_ERROR);
    OnApp([] { Web2Mobile::GetRunning()->SendUserEventToActiveForm(USER_EVENT_BUDDY_REQUEST_DONE, nullptr); });
    Settle();
    host.RunUntilIdle();
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "|Request sent"), 1) << testing::PrintToString(boxes);
    const FinderScreen screen = Shown();
    EXPECT_FALSE(screen.playing);
    EXPECT_TRUE(screen.cancel);
    EXPECT_TRUE(screen.facebook);
    OnApp([] { EXPECT_EQ(Current<FormRequest>()->GetRetryCount(), 3); });
}

}  // namespace

namespace {

// A service address that carries a user and password: the recommendation still reaches the
// service, the credential goes in no header but the one the address gives (not the Host),
// and no file but the protected storage, nor any log line, holds it.
TEST_F(VexelRequest, AServiceAddressWithACredentialKeepsItOutOfTheHostHeader)
{
    Stop();
    GiveSettings("SHARING_SERVICE_URL=s:http://vexel:sh4re-pw@" +
                 fixture.Url("").substr(std::string("http://").size()) + "\nSERVICE_AUTHORIZATION=s:Bearer fr1ends\n");
    Start();
    OnApp([] { Web2Mobile::GetRunning()->SetDebugMode(true); });
    GiveContacts({{"a@x", "+1"}});
    Answer({{{"body", Reply(Item("u1", "Ann", 0))}}});
    Open();
    EXPECT_EQ(Shown().rows, std::vector<std::string>{"Ann"});
    const auto requests = fixture.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0]["headers"]["Host"], fixture.Url("").substr(std::string("http://").size()));
    Stop();
    EXPECT_EQ(places.Holding("sh4re-pw"), std::vector<std::string>{});
}

}  // namespace
