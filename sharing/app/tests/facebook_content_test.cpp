#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/facebook.h"
#include "content/location.h"
#include "content/web2mobile_content_manager.h"
#include "kwd/host/social.h"
#include "kwdhost/host.h"
#include "tools_common/run_command.h"

using Kwd::RequestId;
using Kwd::Base::String;

namespace {

struct QuietGatewayListener : Kwd::Social::Services::ISnsGatewayListener {
    void OnSnsLoggedInStatusReceived(RequestId, const String&, bool, Kwd::result, const String&, const String&) override
    {}
};

// What a stored content becomes on the wall: the SNS model's post log line (fields from
// the message on, tab-separated: message, title, title link, summary, link text, link,
// images, flashes).
TEST(FacebookContent, EachTypeIsPostedWithItsOwnFields)
{
    kwdhost::Host host;
    Kwd::Host::SetSnsBuddies("facebook", {});
    Vexel::Web2MobileContentManager manager;
    QuietGatewayListener listener;
    Kwd::Social::Services::SnsGateway gateway;
    std::vector<RequestId> events;
    Vexel::FacebookPublisher publisher([&](RequestId id, Kwd::Base::Collection::IList*) { events.push_back(id); });
    host.Call([&] {
        ASSERT_EQ(manager.Construct(), E_SUCCESS);
        manager.SetShareService({L"", L"", L"", L"http://maps.vorn.example/"});
        ASSERT_EQ(gateway.Construct(listener), E_SUCCESS);
        publisher.SetSnsGateway(&gateway);
    });
    const std::string rows =
        "INSERT INTO contents (cntid, typeid, timestamp, hrefpage, hrefcontent, title, itemdesc) VALUES "
        "('u', 1, 1, 'http://p/u', 'http://c/u', 'Link', 'about'),"
        "('i', 2, 1, 'http://p/i', 'http://c/i.jpg', 'Pic', 'seaside'),"
        "('v', 4, 1, 'http://p/v', 'http://c/v.swf', 'Clip', 'fun'),"
        "('m', 5, 1, 'http://p/m', 'http://c/m.png', 'Here', ' {37.5665,126.978} Seoul City Hall '),"
        "('b', 5, 1, 'http://p/b', 'http://c/b.png', 'Bad', 'no braces');";
    ASSERT_EQ(vorn::tools::run_command("sqlite3 -batch " +
                                       vorn::tools::shell_quoted(host.HostPath("/Home/vexel_contents.db3")) + " " +
                                       vorn::tools::shell_quoted(rows))
                  .exit_code,
              0);
    struct Case {
        const wchar_t* id;
        std::string fields;
    };
    const Case cases[] = {
        {L"u", "hi\tLink\thttp://p/u\tabout\tLink\thttp://p/u\t\t"},
        {L"i", "hi\tPic\thttp://p/i\tseaside\tPic\thttp://p/i\thttp://c/i.jpg\t"},
        {L"v", "hi\tClip\thttp://p/v\tfun\tClip\thttp://p/v\t\thttp://p/v http://c/v.swf"},
        {L"m",
         "hi\tHere\thttp://maps.vorn.example/?q=37.5665,126.978\tSeoul City Hall\tHere"
         "\thttp://maps.vorn.example/?q=37.5665,126.978\thttp://c/m.png\t"},
        {L"b", "hi\tBad\thttp://maps.vorn.example/?q=0,0\t\tBad\thttp://maps.vorn.example/?q=0,0\thttp://c/b.png\t"},
        {L"nothing", "hi\t\t\t\t\t\t\t"},
    };
    for (const Case& c : cases) {
        host.Call([&] {
            auto post = manager.MakeFacebookContent(c.id, L"hi");
            ASSERT_NE(post, nullptr);
            EXPECT_EQ(post->GetTarget().ToUtf8(), "");  // the user's own wall
            EXPECT_EQ(publisher.RequestPublishContentToFacebook(*post), E_SUCCESS);
        });
        ASSERT_TRUE(host.RunUntilIdle());
    }
    const std::vector<std::string> log = host.DeviceLog("sns");
    ASSERT_EQ(log.size(), std::size(cases));
    for (std::size_t i = 0; i < log.size(); ++i) {
        const std::string& line = log[i];
        // "post", provider, post id, target, then the fields, then the outcome.
        std::size_t from = 0;
        for (int field = 0; field < 4; ++field) {
            from = line.find('\t', from) + 1;
        }
        const std::size_t outcome = line.rfind('\t');
        EXPECT_EQ(line.substr(from, outcome - from), cases[i].fields) << i;
        EXPECT_EQ(line.substr(outcome + 1), "E_SUCCESS");
    }
    EXPECT_EQ(events, (std::vector<RequestId>{9946, 9948, 9946, 9948, 9946, 9948, 9946, 9948, 9946, 9948, 9946, 9948}));
}

TEST(Location, OnlyABracedPairAndItsAddressRead)
{
    struct Case {
        const wchar_t* text;
        bool read;
        double latitude, longitude;
        const char* address;
    };
    const Case cases[] = {
        {L"{37.5,127.25}Seoul", true, 37.5, 127.25, "Seoul"},
        {L"  { -33.8 , 151.2 }  Sydney Harbour ", true, -33.8, 151.2, "Sydney Harbour"},
        {L"{1,2}", true, 1, 2, ""},
        {L"37.5,127.25 Seoul", false, 0, 0, ""},
        {L"{37.5;127.25}", false, 0, 0, ""},
        {L"{x,1}", false, 0, 0, ""},
        {L"{1,2", false, 0, 0, ""},
        {L"{nan,1}", false, 0, 0, ""},
        {L"", false, 0, 0, ""},
    };
    for (const Case& c : cases) {
        double latitude = 9, longitude = 9;
        String address = L"old";
        EXPECT_EQ(Vexel::ReadLocationAndAddress(c.text, latitude, longitude, address),
                  c.read ? E_SUCCESS : Kwd::E_FAILURE);
        EXPECT_EQ(latitude, c.latitude);
        EXPECT_EQ(longitude, c.longitude);
        EXPECT_EQ(address.ToUtf8(), c.address);
    }
    EXPECT_EQ(Vexel::CoordinatesText(37.5665, -0.1), "37.5665,-0.1");
}

}  // namespace
