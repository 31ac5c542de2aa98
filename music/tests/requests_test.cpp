#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "kwd/host/write_faults.h"
#include "music/data/data_manager.h"
#include "music/request/request_manager.h"
#include "music_harness.h"

using Kwd::Base::String;
using nlohmann::json;

namespace {

std::string OkResponseXml(const std::string& inner)
{
    return "<?xml version=\"1.0\"?>\n<response status=\"ok\">" + inner + "</response>";
}

std::string TrackXml(const std::string& id, const std::string& price = "0.79")
{
    return "<track id=\"" + id + "\"><title>T" + id +
           "</title><artist id=\"a1\"><name>Ann</name></artist>"
           "<release id=\"r1\"><title>R</title><image>http://img/x_50.jpg</image></release>"
           "<price><currency>GBP</currency><value>" +
           price + "</value><formattedPrice>" + price + " GBP</formattedPrice></price></track>";
}

std::string ReleaseTracks(int first, int count, int total)
{
    std::string tracks =
        "<tracks><page>1</page><pageSize>200</pageSize><totalItems>" + std::to_string(total) + "</totalItems>";
    for (int i = first; i < first + count; ++i) {
        tracks += TrackXml("t" + std::to_string(i));
    }
    return OkResponseXml(tracks + "</tracks>");
}

std::string Chart(int entries)
{
    std::string chart = "<chart>";
    for (int i = 0; i < entries; ++i) {
        chart += "<chartItem><position>" + std::to_string(i + 1) + "</position><change>up</change>" +
                 TrackXml("c" + std::to_string(i)) + "</chartItem>";
    }
    return OkResponseXml(chart + "</chart>");
}

json Reply(const std::string& body, int status = 200) { return {{"body", body}, {"status", status}}; }

std::string FirstParam(const json& request, const std::string& name)
{
    for (const auto& pair : request["params"]) {
        if (pair[0] == name) {
            return pair[1];
        }
    }
    return "<absent>";
}

class MusicRequests : public testing::Test {
protected:
    RequestManager& Manager() { return *RequestManager::ms_this; }
    DataManager& Data() { return *DataManager::ms_this; }
    // Runs `call` on the UI thread and waits for the listeners to hear `events` in all.
    std::vector<std::string> Run(const std::function<void()>& call, std::size_t events = 1)
    {
        h.OnUi(call);
        EXPECT_TRUE(h.WaitForEvents(events));
        return h.recorder.Lines();
    }
    std::string Last() { return h.recorder.Lines().back(); }
    void GiveAccessToken()
    {
        h.fixture.Control({{"cmd", "credentials"}, {"tokens", {{"AT1", "at-secret+/="}}}});
        h.OnUi([this] {
            Data().SetOauthAccessToken(String("AT1"));
            Data().SetOauthAccessTokenSecret(String("at-secret+/="));
        });
    }

    MusicHarness h;
};

}  // namespace

TEST_F(MusicRequests, ChartRepliesComeFromTheCacheUntilOneHasNoEntry)
{
    h.OnUi([this] { Manager().SetCacheOn(REQUEST_TOP_TRACK, true); });
    h.fixture.Script("/1.2/track/chart", {Reply(Chart(3)), Reply(Chart(0)), Reply(Chart(2))});
    Run([this] { Manager().RequestTopTrack(String("20261219")); });
    Run([this] { Manager().RequestTopTrack(String("20261219")); }, 2);
    EXPECT_EQ(h.recorder.Lines(), (std::vector<std::string>{"completed 3", "completed 3"}));
    ASSERT_EQ(h.fixture.RequestsTo("/1.2/track/chart").size(), 1u);
    EXPECT_EQ(FirstParam(h.fixture.RequestsTo("/1.2/track/chart")[0], "toDate"), "20261219");
    EXPECT_EQ(FirstParam(h.fixture.RequestsTo("/1.2/track/chart")[0], "country"), "GB");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetTopTrackCount(), 3);
        EXPECT_EQ(Data().GetTrack(String("c1"))->strImageSmall.ToUtf8(), "http://img/x_100.jpg");
        EXPECT_EQ(Data().GetTrack(String("c1"))->strImageBig.ToUtf8(), "http://img/x_350.jpg");
    });

    // An empty chart is error 1003, and its reply does not stay in the cache.
    Run([this] { Manager().RequestTopTrack(String("20261212")); }, 3);
    EXPECT_EQ(Last(), "error 3 0");
    h.OnUi([this] { EXPECT_EQ(Data().GetErrorCode().ToUtf8(), "1003"); });
    Run([this] { Manager().RequestTopTrack(String("20261212")); }, 4);
    EXPECT_EQ(Last(), "completed 3");
    EXPECT_EQ(h.fixture.RequestsTo("/1.2/track/chart").size(), 3u);
}

TEST_F(MusicRequests, AZeroByteCacheFileGoesToTheNetwork)
{
    h.OnUi([this] { Manager().SetCacheOn(REQUEST_TOP_TRACK, true); });
    h.fixture.Script("/1.2/track/chart", {Reply(Chart(1)), Reply(Chart(2))});
    Run([this] { Manager().RequestTopTrack(String("20261219")); });
    ASSERT_EQ(Last(), "completed 3");
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(h.HostPath("/Home/Share/cache/data"))) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().size(), 44u);
    std::filesystem::resize_file(files[0], 0);
    Run([this] { Manager().RequestTopTrack(String("20261219")); }, 2);
    EXPECT_EQ(Last(), "completed 3");
    EXPECT_EQ(h.fixture.RequestsTo("/1.2/track/chart").size(), 2u);
    h.OnUi([this] { EXPECT_EQ(Data().GetTopTrackCount(), 2); });
}

TEST_F(MusicRequests, ARefusedReplyDoesNotStayInTheCache)
{
    // Replies that pass the status check but that the call refuses: a status that is not
    // "ok", none, a root that is not the reply's.
    const std::string refused[] = {"<response status=\"fine\"/>", "<response/>", "<html>\n<body>x</body></html>"};
    h.OnUi([this] { Manager().SetCacheOn(REQUEST_TRACK, true); });
    std::size_t heard = 0, sent = 0;
    for (const std::string& reply : refused) {
        SCOPED_TRACE(reply);
        h.fixture.Script("/1.2/track/details", json::array({Reply(reply), Reply(OkResponseXml(TrackXml("x")))}));
        Run([this] { Manager().RequestTrack(String("x"), 1); }, ++heard);
        EXPECT_EQ(Last().rfind("error 8 ", 0), 0u) << Last();
        Run([this] { Manager().RequestTrack(String("x"), 1); }, ++heard);
        EXPECT_EQ(Last(), "completed 8");
        sent += 2;
        EXPECT_EQ(h.fixture.RequestsTo("/1.2/track/details").size(), sent);
        // Served from the cache once it held a good reply.
        Run([this] { Manager().RequestTrack(String("x"), 1); }, ++heard);
        EXPECT_EQ(Last(), "completed 8");
        EXPECT_EQ(h.fixture.RequestsTo("/1.2/track/details").size(), sent);
        std::filesystem::remove_all(h.HostPath("/Home/Share/cache/data"));
    }
}

TEST_F(MusicRequests, ReleaseTracksPageUpToTheTotalAndCompleteOnce)
{
    h.fixture.Script("/1.2/release/tracks", {Reply(ReleaseTracks(0, 200, 250)), Reply(ReleaseTracks(200, 50, 250)),
                                             Reply(ReleaseTracks(0, 0, 250))});
    Run([this] { Manager().RequestTrackUnderAlbum(String("r1"), 1, 7); });
    auto events = h.recorder.Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].line, "completed 10");
    EXPECT_EQ(events[0].data.iPage, 2);
    EXPECT_EQ(events[0].data.iIndex, -1);
    auto sent = h.fixture.RequestsTo("/1.2/release/tracks");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(FirstParam(sent[0], "page"), "1");
    EXPECT_EQ(FirstParam(sent[1], "page"), "2");
    EXPECT_EQ(FirstParam(sent[1], "pageSize"), "200");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetTrackCountUnderAlbum(), 250);
        EXPECT_EQ(Data().GetTrackUnderAlbumTotal(), 250);
        EXPECT_FLOAT_EQ(Data().GetTrack(String("t249"))->fPrice, 0.79f);
    });
    // A page that adds nothing ends the paging.
    Run([this] { Manager().RequestTrackToAddAlbum(String("r1"), 1, -1); }, 2);
    EXPECT_EQ(Last(), "completed 11");
    EXPECT_EQ(h.fixture.RequestsTo("/1.2/release/tracks").size(), 3u);
}

TEST_F(MusicRequests, PriceSearchEndsAtTheReleasesLastPage)
{
    h.fixture.Script("/1.2/release/tracks", {Reply(ReleaseTracks(0, 200, 250)), Reply(ReleaseTracks(200, 50, 250)),
                                             Reply(ReleaseTracks(0, 200, 250)), Reply(ReleaseTracks(200, 50, 250))});
    Run([this] { Manager().RequestTrackPrice(String("r1"), String("nowhere"), 3, 1, 2, 5); });
    EXPECT_EQ(Last(), "error 9 1");
    EXPECT_EQ(h.fixture.RequestsTo("/1.2/release/tracks").size(), 2u);

    Run([this] { Manager().RequestTrackPrice(String("r1"), String("t230"), 3, 1, 2, 5); }, 2);
    auto found = h.recorder.Events().back();
    EXPECT_EQ(found.line, "completed 9");
    EXPECT_EQ(found.data.iPage, 2);
    EXPECT_EQ(found.data.iIndex, 3);
    EXPECT_EQ(found.data.iGroupIndex, -1);
    EXPECT_EQ(found.data.iItemIndex, -1);
    EXPECT_EQ(found.data.strParam3.ToUtf8(), "GBP");
    EXPECT_EQ(found.data.strParam4.ToUtf8(), "0.79 GBP");
    EXPECT_FLOAT_EQ(found.data.fPrice, 0.79f);
}

TEST_F(MusicRequests, ServerAndHttpFailuresReachTheListenerWithTheirKind)
{
    struct Row {
        json answer;
        std::string heard;
    };
    const std::string error7001 =
        "<response status=\"error\"><error code=\"7001\"><errorMessage>No such "
        "basket</errorMessage></error></response>";
    const Row rows[] = {
        {Reply(error7001), "error 8 0"},
        {Reply(OkResponseXml(""), 401), "error 8 5"},
        {Reply(OkResponseXml(""), 404), "error 8 0"},
        {Reply(OkResponseXml(""), 500), "error 8 0"},
        {Reply(OkResponseXml(TrackXml("x")), 203), "completed 8"},
        {Reply(""), "error 8 0"},
        {Reply("<response status=\"fine\"/>"), "error 8 1"},
        {Reply("not xml"), "error 8 1"},
    };
    std::size_t heard = 0;
    for (const Row& row : rows) {
        h.fixture.Script("/1.2/track/details", json::array({row.answer}));
        Run([this] { Manager().RequestTrack(String("x"), 1); }, ++heard);
        EXPECT_EQ(Last(), row.heard) << row.answer.dump();
    }
    h.OnUi([this] {
        EXPECT_EQ(Data().GetErrorCode().ToUtf8(), "7001");
        EXPECT_EQ(Data().GetErrorMessage().ToUtf8(), "No such basket");
    });
}

TEST_F(MusicRequests, ThreeRedirectsAreFollowedAndAFourthFails)
{
    const std::string path = "/1.2/track/details";
    json hop = {{"status", 302}, {"location", h.Base() + path + "?trackid=x"}, {"body", ""}};
    h.fixture.Script(path, {hop, hop, hop, Reply(OkResponseXml(TrackXml("x")))});
    Run([this] { Manager().RequestTrack(String("x"), 1); });
    EXPECT_EQ(Last(), "completed 8");
    EXPECT_EQ(h.fixture.RequestsTo(path).size(), 4u);
    h.fixture.Script(path, {hop, hop, hop, hop, Reply(OkResponseXml(TrackXml("x")))});
    Run([this] { Manager().RequestTrack(String("x"), 1); }, 2);
    EXPECT_EQ(Last(), "error 8 1");
    EXPECT_EQ(h.fixture.RequestsTo(path).size(), 8u);
}

TEST_F(MusicRequests, ARedirectToALocationThatCannotBeSentFailsWithKindOne)
{
    const std::string path = "/1.2/track/details";
    const char* locations[] = {"nowhere", "", "http://", "ftp://127.0.0.1/x", "//127.0.0.1/x", "http://bad host/x"};
    std::size_t heard = 0;
    for (const char* location : locations) {
        h.fixture.Script(path, json::array({{{"status", 302}, {"location", location}, {"body", ""}}}));
        Run([this] { Manager().RequestTrack(String("x"), 1); }, ++heard);
        EXPECT_EQ(Last(), "error 8 1") << location;
    }
    h.host.RunUntilIdle();
    EXPECT_EQ(h.recorder.Lines().size(), heard);
    // Each call reached the stand-in once: nothing was sent after the redirect.
    EXPECT_EQ(h.fixture.Requests().size(), std::size(locations));
}

TEST_F(MusicRequests, ASignedOrPostedCallIsNeverRedirectedOffItsHttpsHost)
{
    GiveAccessToken();
    const std::string path = "/1.2/user/payment/card/delete";
    const json offHost[] = {
        {{"status", 307}, {"location", "https://localhost:" + std::to_string(h.fixture.Port()) + path}},
        {{"status", 307}, {"location", h.Base("http") + path}},
        {{"status", 302}, {"location", "/1.2/elsewhere"}},
    };
    std::size_t heard = 0;
    for (const json& answer : offHost) {
        h.fixture.Script(path, json::array({answer}));
        Run([this] { Manager().RequestDeletePaymentCard(String("c1")); }, ++heard);
        EXPECT_EQ(Last(), "error 33 1") << answer.dump();
    }
    EXPECT_EQ(h.fixture.RequestsTo(path).size(), 3u);
    EXPECT_TRUE(h.fixture.RequestsTo("/1.2/elsewhere").empty());
    // Its own https host is followed, with the body.
    h.fixture.Script(path,
                     json::array({{{"status", 307}, {"location", h.Base("https") + "/1.2/user/payment/card/select"}}}));
    Run([this] { Manager().RequestDeletePaymentCard(String("c1")); }, ++heard);
    auto followed = h.fixture.RequestsTo("/1.2/user/payment/card/select");
    ASSERT_EQ(followed.size(), 1u);
    EXPECT_EQ(followed[0]["method"], "POST");
    EXPECT_EQ(FirstParam(followed[0], "cardId"), "c1");
}

TEST_F(MusicRequests, ATimeOutResendsACatalogueCallTwiceAndAPurchaseNever)
{
    json hold = {{"kind", "hold"}};
    h.fixture.Script("/1.2/track/details", {hold, hold, hold});
    h.OnUi([this] { Manager().RequestTrack(String("x"), 1); });
    for (std::size_t sends = 1; sends <= 3; ++sends) {
        ASSERT_TRUE(h.host.WaitFor([&] { return h.fixture.RequestsTo("/1.2/track/details").size() == sends; }));
        EXPECT_TRUE(h.recorder.Lines().empty());
        h.host.Advance(30000);
    }
    ASSERT_TRUE(h.WaitForEvents(1));
    EXPECT_EQ(Last(), "error 8 6");

    GiveAccessToken();
    h.fixture.Script("/1.2/user/purchase/item", {hold, hold});
    h.OnUi([this] { Manager().RequestBuyNow(String("t1"), String("r1"), 0.99f); });
    ASSERT_TRUE(h.host.WaitFor([&] { return h.fixture.RequestsTo("/1.2/user/purchase/item").size() == 1u; }));
    h.host.Advance(30000);
    ASSERT_TRUE(h.WaitForEvents(2));
    EXPECT_EQ(Last(), "error 43 6");
    h.host.Advance(60000);
    h.host.RunUntilIdle();
    EXPECT_EQ(h.fixture.RequestsTo("/1.2/user/purchase/item").size(), 1u);
    h.fixture.Release();
}

TEST_F(MusicRequests, SevenHeldCallsRunSixAtOnce)
{
    json hold = {{"kind", "hold"}, {"then", Reply(OkResponseXml(TrackXml("x")))}};
    h.fixture.Script("/1.2/track/details", json::array({hold, hold, hold, hold, hold, hold, hold}));
    h.OnUi([this] {
        for (int i = 0; i < 7; ++i) {
            Manager().RequestTrack(String("x"), i);
        }
    });
    ASSERT_TRUE(h.host.WaitFor([&] { return h.fixture.InFlight() == 6; }));
    h.host.RunUntilIdle();
    EXPECT_EQ(h.fixture.RequestsTo("/1.2/track/details").size(), 6u);
    h.fixture.Release();
    ASSERT_TRUE(h.WaitForEvents(6));
    // The seventh waits for a release after its arrival: one sent before would pass it by.
    ASSERT_TRUE(h.host.WaitFor([&] { return h.fixture.RequestsTo("/1.2/track/details").size() == 7u; }));
    h.fixture.Release();
    ASSERT_TRUE(h.WaitForEvents(7));
    EXPECT_EQ(h.fixture.MaxInFlight(), 6);
    EXPECT_EQ(h.recorder.Lines(), std::vector<std::string>(7, "completed 8"));
}

TEST_F(MusicRequests, RemovingTheLastListenerEndsTheTransferSilently)
{
    h.fixture.Script("/1.2/track/details",
                     json::array({{{"kind", "hold"}, {"then", Reply(OkResponseXml(TrackXml("x")))}}}));
    h.OnUi([this] { Manager().RequestTrack(String("x"), 1); });
    ASSERT_TRUE(h.host.WaitFor([&] { return h.fixture.InFlight() == 1; }));
    int running = -1;
    h.OnUi([&] {
        Manager().RemoveRequestEventListener(h.recorder);
        running = Manager().RunningCount();
    });
    EXPECT_EQ(running, 0);
    h.fixture.Release();
    ASSERT_TRUE(h.host.WaitFor([&] { return h.fixture.InFlight() == 0; }));
    h.host.RunUntilIdle();
    EXPECT_TRUE(h.recorder.Lines().empty());
}

// A listener that, at one step of a call, cancels it or takes itself off the call.
class Canceller : public IRequestEventListener {
public:
    enum Step { kHeader, kCompleted, kError };
    Canceller(Step step, std::function<void()> action) : step_(step), action_(std::move(action)) {}
    void OnRequestHeaderCompleted(RequestType, RequestData*) override { At(kHeader); }
    void OnRequestProgress(RequestType, long, long, RequestData*) override {}
    void OnRequestCompleted(RequestType, RequestData*) override { At(kCompleted); }
    void OnRequestErrorOccurred(RequestType, RequestError, RequestData*) override { At(kError); }
    int heard = 0;

private:
    void At(Step step)
    {
        ++heard;
        if (step == step_) {
            action_();
        }
    }
    Step step_;
    std::function<void()> action_;
};

TEST_F(MusicRequests, ACancellationAtEachStepEndsTheCallSilentlyAndFreesItsSlot)
{
    struct Row {
        const char* name;
        std::function<void(RequestManager&, Canceller&)> cancel;
    };
    const Row rows[] = {
        {"remove the type's listeners",
         [](RequestManager& m, Canceller&) { m.RemoveAllRequestEventListener(REQUEST_TRACK); }},
        {"remove the type's requests", [](RequestManager& m, Canceller&) { m.RemoveRequest(REQUEST_TRACK); }},
        {"remove every request", [](RequestManager& m, Canceller&) { m.RemoveAllRequest(false); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        h.fixture.Control({{"cmd", "reset"}});
        h.fixture.Script("/1.2/track/details", json::array({Reply(OkResponseXml(TrackXml("x")))}));
        std::unique_ptr<Canceller> canceller;
        canceller = std::make_unique<Canceller>(Canceller::kHeader, [&] { row.cancel(Manager(), *canceller); });
        std::size_t before = h.recorder.Lines().size();
        h.OnUi([&] {
            // First of the call's listeners, so that another is still to be called after it.
            Manager().RemoveRequestEventListener(REQUEST_TRACK, h.recorder);
            Manager().AddRequestEventListener(REQUEST_TRACK, *canceller);
            Manager().AddRequestEventListener(REQUEST_TRACK, h.recorder);
            Manager().RequestTrack(String("x"), 1);
        });
        ASSERT_TRUE(h.host.WaitFor([&] { return canceller->heard > 0; }));
        h.host.RunUntilIdle();
        int running = -1;
        h.OnUi([&] {
            running = Manager().RunningCount();
            Manager().RemoveRequestEventListener(*canceller);
            Manager().RemoveRequestEventListener(REQUEST_TRACK, h.recorder);
            Manager().AddRequestEventListener(REQUEST_TRACK, h.recorder);
        });
        EXPECT_EQ(canceller->heard, 1);  // the header, and nothing after the cancellation
        EXPECT_EQ(running, 0);
        EXPECT_EQ(h.recorder.Lines().size(), before);
        // The scheduler goes on: the next call runs and completes.
        h.fixture.Script("/1.2/track/details", json::array({Reply(OkResponseXml(TrackXml("x")))}));
        Run([this] { Manager().RequestTrack(String("x"), 1); }, before + 1);
        EXPECT_EQ(Last(), "completed 8");
    }
}

TEST_F(MusicRequests, AListenerLeavingInItsFinalCallbackLetsTheOthersHearIt)
{
    const Canceller::Step steps[] = {Canceller::kCompleted, Canceller::kError};
    std::size_t heard = 0;
    for (Canceller::Step step : steps) {
        std::unique_ptr<Canceller> leaver;
        leaver = std::make_unique<Canceller>(step, [&] { Manager().RemoveRequestEventListener(*leaver); });
        h.OnUi([&] {
            Manager().RemoveRequestEventListener(h.recorder);
            Manager().AddRequestEventListener(REQUEST_TRACK, *leaver);
            Manager().AddRequestEventListener(REQUEST_TRACK, h.recorder);
        });
        h.fixture.Script(
            "/1.2/track/details",
            json::array({step == Canceller::kCompleted ? Reply(OkResponseXml(TrackXml("x"))) : Reply("", 500)}));
        Run([this] { Manager().RequestTrack(String("x"), 1); }, ++heard);
        EXPECT_EQ(Last(), step == Canceller::kCompleted ? "completed 8" : "error 8 0");
    }
}

TEST_F(MusicRequests, BuyNowSendsTwoDecimalsSignedAndKeepsNoReplyFile)
{
    GiveAccessToken();
    const std::string purchase = OkResponseXml(
        "<purchase id=\"p9\"><purchaseDate>2026-12-19</purchaseDate><lockerReleases><lockerRelease>"
        "<release id=\"r1\"><title>R</title></release><lockerTracks><lockerTrack><track id=\"t1\"/>"
        "<downloadUrls><downloadUrl><url>http://d/1</url><format id=\"17\"><fileFormat>MP3</fileFormat></format>"
        "</downloadUrl><downloadUrl><url>http://d/2</url><format id=\"17\"><fileFormat>AAC</fileFormat></format>"
        "</downloadUrl></downloadUrls></lockerTrack></lockerTracks></lockerRelease></lockerReleases></purchase>");
    h.fixture.Script("/1.2/user/purchase/item", json::array({Reply(purchase)}));
    Run([this] { Manager().RequestBuyNow(String("t1"), String("r1"), 1.5f); });
    EXPECT_EQ(Last(), "completed 43");
    auto sent = h.fixture.RequestsTo("/1.2/user/purchase/item");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0]["oauth"]["ok"]) << sent[0]["oauth"].dump();
    EXPECT_EQ(FirstParam(sent[0], "price"), "1.50");
    EXPECT_EQ(FirstParam(sent[0], "releaseId"), "r1");
    EXPECT_EQ(FirstParam(sent[0], "trackId"), "t1");
    EXPECT_EQ(FirstParam(sent[0], "oauth_token"), "AT1");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetPurchaseId().ToUtf8(), "p9");
        LockerRelease* release = Data().GetPurchaseRelease(String("r1"));
        ASSERT_NE(release, nullptr);
        ASSERT_EQ(release->mapTracks.count("t1"), 1u);
        EXPECT_EQ(release->mapTracks["t1"]->mapDownloadUrls.size(), 1u);
        EXPECT_EQ(release->mapTracks["t1"]->mapDownloadUrls["17"]->strUrl.ToUtf8(), "http://d/1");
    });
    EXPECT_FALSE(std::filesystem::exists(h.HostPath("/Home/Share/PurchaseBuyNowRequest.txt")));
}

TEST_F(MusicRequests, BasketInfoSavesTheBasketIdAndRefillsTheItems)
{
    const std::string basket = OkResponseXml(
        "<basket id=\"ignored\"><price><currency>GBP</currency><value>1.58</value><formattedPrice>1.58 GBP"
        "</formattedPrice></price><basketItems><basketItem id=\"i1\"><type>track</type><itemName>A &amp; B"
        "</itemName><trackId>t1</trackId><releaseId>r1</releaseId></basketItem><basketItem id=\"i1\"/>"
        "<basketItem id=\"i2\"><type>release</type></basketItem></basketItems></basket>");
    h.fixture.Script("/1.2/basket", json::array({Reply(basket), Reply(basket)}));
    h.OnUi([this] { Data().SetBasketID(String("B<1>")); });
    Run([this] { Manager().RequestBasketInfo(String("B<1>")); });
    EXPECT_EQ(Last(), "completed 16");
    h.OnUi([this] {
        EXPECT_EQ(Data().GetBasketItemCount(), 2);
        EXPECT_EQ(Data().GetBasketItem(0)->strItemName.ToUtf8(), "A & B");
        EXPECT_EQ(Data().GetBasketFormattedPrice().ToUtf8(), "1.58 GBP");
        EXPECT_TRUE(Data().IsBasketLoaded());
        Data().SetBasketID(String());
        EXPECT_TRUE(Data().LoadBasket(String("/Home/basket.xml")));
        EXPECT_EQ(Data().GetBasketID().ToUtf8(), "B<1>");
    });
    EXPECT_EQ(FirstParam(h.fixture.RequestsTo("/1.2/basket")[0], "basketid"), "B<1>");
    // Without a basket id nothing is saved: error 9.
    h.OnUi([this] { Data().SetBasketID(String()); });
    Run([this] { Manager().RequestBasketInfo(String("B1")); }, 2);
    EXPECT_EQ(Last(), "error 16 9");
}

TEST_F(MusicRequests, AddToBasketSendsTheTrackIdOnlyForOneTrack)
{
    h.fixture.Script("/1.2/basket/additem", json::array({Reply(OkResponseXml("")), Reply(OkResponseXml(""))}));
    Run([this] { Manager().RequestAddToBasket(String("B1"), String("r1"), String(), 1, -1, -1); });
    Run([this] { Manager().RequestAddToBasket(String("B1"), String("r1"), String("t7"), 1, -1, -1); }, 2);
    auto sent = h.fixture.RequestsTo("/1.2/basket/additem");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["query"], "basketid=B1&releaseid=r1&oauth_consumer_key=orvanekey&country=GB");
    EXPECT_EQ(sent[1]["query"], "basketid=B1&releaseid=r1&trackid=t7&oauth_consumer_key=orvanekey&country=GB");
}

TEST_F(MusicRequests, ASignedCallResentAfterATimeOutIsSignedAnew)
{
    h.fixture.Script("/1.2/oauth/requesttoken", json::array({{{"kind", "hold"}}}));
    h.OnUi([this] { Manager().RequestOauthToken(); });
    ASSERT_TRUE(h.host.WaitFor([&] { return h.fixture.RequestsTo("/1.2/oauth/requesttoken").size() == 1u; }));
    h.host.Advance(1000);
    h.host.Advance(29000);
    ASSERT_TRUE(h.WaitForEvents(1));
    EXPECT_EQ(Last(), "completed 26");
    auto sent = h.fixture.RequestsTo("/1.2/oauth/requesttoken");
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_TRUE(sent[0]["oauth"]["ok"]);
    EXPECT_TRUE(sent[1]["oauth"]["ok"]) << sent[1]["oauth"]["reason"];
    EXPECT_NE(FirstParam(sent[0], "oauth_nonce"), FirstParam(sent[1], "oauth_nonce"));
    EXPECT_NE(FirstParam(sent[0], "oauth_timestamp"), FirstParam(sent[1], "oauth_timestamp"));
    h.fixture.Release();
}

TEST_F(MusicRequests, LockerPagesChooseMp3AndCardsKeepOneDefault)
{
    GiveAccessToken();
    const std::string locker = OkResponseXml(
        "<locker><lockerReleases>"
        "<lockerRelease><release id=\"r1\"/><lockerTracks>"
        "<lockerTrack><track id=\"t1\"><title>One</title></track><remainingDownloads>2</remainingDownloads>"
        "<downloadUrls><downloadUrl><url>http://d/aac</url><format><fileFormat>aac</fileFormat></format></downloadUrl>"
        "<downloadUrl><url>http://d/mp3</url><format><fileFormat>mp3</fileFormat><bitRate>320</bitRate></format>"
        "</downloadUrl></downloadUrls></lockerTrack>"
        "<lockerTrack><track id=\"t2\"/><remainingDownloads>0</remainingDownloads><downloadUrls>"
        "<downloadUrl><url>http://d/none</url></downloadUrl>"
        "<downloadUrl><url></url><format><fileFormat>AAC</fileFormat></format></downloadUrl>"
        "<downloadUrl><url>http://d/aac2</url><format><fileFormat>AAC</fileFormat></format></downloadUrl>"
        "</downloadUrls></lockerTrack></lockerTracks></lockerRelease>"
        "<lockerRelease><release id=\"r1\"/><lockerTracks><lockerTrack><track id=\"t3\"/></lockerTrack>"
        "</lockerTracks></lockerRelease><lockerRelease/>"
        "</lockerReleases></locker>");
    const std::string cards = OkResponseXml(
        "<cards><card id=\"A\"><last4digits>1111</last4digits><default>true</default></card>"
        "<card id=\"A\"><last4digits>9999</last4digits></card>"
        "<card id=\"B\"><default>TRUE</default></card></cards>");
    h.fixture.Script("/1.2/user/locker", json::array({Reply(locker)}));
    h.fixture.Script("/1.2/user/payment/card", json::array({Reply(cards)}));
    Run([this] { Manager().RequestUserLocker(1, String()); });
    EXPECT_EQ(h.recorder.Events().back().data.iTotal, 3);
    Run([this] { Manager().RequestActivePaymentCardList(); }, 2);
    h.OnUi([this] { Data().SetCurrentCardID(String("B")); });
    Run([this] { Manager().RequestSelectDefaultCard(String("B")); }, 3);
    EXPECT_EQ(h.recorder.Lines(), (std::vector<std::string>{"completed 29", "completed 35", "completed 34"}));
    h.OnUi([this] {
        // r1 once (the release without an id lists nothing), its counts covering t3 listed again.
        EXPECT_EQ(Data().GetPurchasedAlbumCount(), 1);
        EXPECT_EQ(Data().GetPurchasedTrackCount(), 3);
        PurchasedTrackInfo* one = Data().GetPurchasedTrackInfoByTrackId(String("t1"));
        EXPECT_EQ(one->strFileFormat.ToUtf8(), "MP3");
        EXPECT_EQ(one->strDownloadUrl.ToUtf8(), "http://d/mp3");
        EXPECT_EQ(one->iBitRate, 320);
        PurchasedTrackInfo* two = Data().GetPurchasedTrackInfoByTrackId(String("t2"));
        EXPECT_EQ(two->strDownloadUrl.ToUtf8(), "http://d/aac2");
        EXPECT_EQ(two->eStatus, PurchasedTrackInfo::NO_DOWNLOADS_LEFT);
        EXPECT_EQ(Data().GetPurchasedAlbumInfoByAlbumId(String("r1"))->iTrackCount, 3);
        EXPECT_EQ(Data().GetPurchasedAlbumInfoByAlbumId(String("r1"))->iDoneCount, 2);  // t2 and t3: none left
        ASSERT_EQ(Data().GetUserCardCount(), 2);
        EXPECT_EQ(Data().GetUserCard(String("A"))->strLast4Digits.ToUtf8(), "1111");
        EXPECT_FALSE(Data().GetUserCard(String("A"))->bDefault);
        EXPECT_TRUE(Data().GetUserCard(String("B"))->bDefault);
    });
    auto sent = h.fixture.RequestsTo("/1.2/user/locker");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(FirstParam(sent[0], "pagesize"), "10");
    EXPECT_EQ(FirstParam(sent[0], "sort"), "<absent>");
}
